// The lines of a list file read whole, against which the line reader is checked by its tests and its
// fuzz target: the encoding detected on all of the file's bytes (a verdict of UTF-16 or UTF-32 by
// zero bytes alone yielding to the bytes where most of their lines hold none), the text decoded at
// once and split at every CR, LF and CR LF when it holds one, else at the characters of the style
// that line-break detection finds; a break at the very end begins no further line. Each line is
// numbered and trimmed as the reader gives it, and one too long to be a path comes without its text.
// A file read in a single-byte page and split at CR and LF (or not at all) gives each line's own
// bytes too, split and trimmed alike, where they differ from its text and are not too long.
#pragma once

#include "filelist/FileListLineReader.h"
#include "foundation/KVLBasic.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

#include <algorithm>

#include <string>
#include <vector>

namespace rs::testing {

inline std::vector<TListFileLine> ListFileLinesReadWhole(const std::string& bytes)
{
    auto id = CodePageId(DetectTextEncodingOfBytes(bytes, false));
    // UTF-16 or UTF-32 by the zero bytes alone, on bytes that are UTF-8: the bytes are the text
    // when more of their lines (split at each CR and LF byte, empty ones not counted) hold no zero
    // byte than hold one.
    const bool wide = id == cpUTF16LE || id == cpUTF16BE || id == cpUTF32LE || id == cpUTF32BE;
    if (wide && DetectTextEncodingOfBytes(bytes, true) < kBomOffset
        && TEncodingScanner::HasUtf8Structure(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        int64_t balance = 0;
        size_t start = 0;
        while (start <= bytes.size()) {
            const size_t end = std::min(bytes.find('\n', start), bytes.find('\r', start));
            const std::string_view line
                = std::string_view(bytes).substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty())
                balance += line.find('\0') == std::string_view::npos ? 1 : -1;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (balance > 0)
            id = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }) ? cpASCII : cpUTF8;
    }
    const std::string text = DecodeTextBytes(bytes, id);
    const LineBreakId style = DetectLineBreak(text);
    const bool crOrLf = style == lbCRLF || style == lbLF || style == lbCR;
    const std::string chars = style == lbNone ? std::string() : LineBreakToChars(style);
    std::vector<std::string> parts(1);
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        if (crOrLf && text[pos] == '\r')
            length = text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
        else if (crOrLf && text[pos] == '\n')
            length = 1;
        else if (!crOrLf && !chars.empty() && text.compare(pos, chars.size(), chars) == 0)
            length = chars.size();
        if (length == 0) {
            parts.back() += text[pos++];
            continue;
        }
        parts.emplace_back();
        pos += length;
    }
    if (parts.back().empty())
        parts.pop_back();
    const bool singleByte = id == cpASCII || id == cpWindowsAnsi || id == cpWindows1250 || id == cpWindows1251
        || id == cpWindows1252 || id == cpWindows1253 || id == cpISO88591 || id == cpISO88592;
    std::vector<std::string> byteParts(1);
    if (singleByte && (crOrLf || style == lbNone)) {
        for (size_t pos = 0; pos < bytes.size(); ++pos) {
            if (crOrLf && (bytes[pos] == '\r' || bytes[pos] == '\n')) {
                if (bytes.compare(pos, 2, "\r\n") == 0)
                    ++pos;
                byteParts.emplace_back();
                continue;
            }
            byteParts.back() += bytes[pos];
        }
        if (byteParts.back().empty())
            byteParts.pop_back();
    }
    std::vector<TListFileLine> lines;
    for (size_t k = 0; k < parts.size(); ++k) {
        TListFileLine& line = lines.emplace_back();
        line.Number = int64_t(k + 1);
        line.Text = TrimControlAndSpace(parts[k]);
        line.TooLong = line.Text.size() >= kListFileLineLimit;
        if (line.TooLong)
            line.Text.clear();
        if (singleByte && k < byteParts.size()) {
            std::string own = TrimControlAndSpace(byteParts[k]);
            if (own != line.Text && own.size() < kListFileLineLimit)
                line.Bytes = std::move(own);
        }
    }
    return lines;
}

} // namespace rs::testing
