// The everyday text helpers: trimming by byte sets, whitespace reduction, padding,
// searching and replacing (FastReplaceAll is the replace-all of nearly every subsystem, so it works on
// whole buffers), word counting, digit and letter picking, undoing the line-break escapes of settings
// values, word wrapping, and the test that tells text from binary content.
#include "foundation/KVLBasicText.h"
#include "foundation/KVLBasic.h"

#include "platform/Ascii.h"
#include "platform/TextBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace rs {

namespace {

    bool IsBlankOrControl(char byte) { return static_cast<unsigned char>(byte) <= 32; }

    // Offset of the first occurrence of a non-empty needle at or after pos, or npos.
    size_t FindBytes(std::string_view text, size_t pos, std::string_view needle)
    {
        const size_t at = textblocks::FindBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(), pos,
            reinterpret_cast<const unsigned char*>(needle.data()), needle.size());
        return at == text.size() ? std::string_view::npos : at;
    }

} // namespace

std::string TrimCharSet(std::string_view text, const TByteSet& bytes)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && bytes.test(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && bytes.test(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string TrimRightCharSet(std::string_view text, const TByteSet& bytes)
{
    size_t end = text.size();
    while (end > 0 && bytes.test(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(0, end));
}

std::string TrimControlAndSpace(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string ReduceSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i > 0 && text[i - 1] == ' ')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

std::string CollapseWhitespace(std::string_view text, bool lineBreaks, bool spaces, bool tabs)
{
    // The text's own line-break style, chosen once.
    std::string_view lineBreak = "\n";
    if (text.find("\r\n") != std::string_view::npos)
        lineBreak = "\r\n";
    else if (text.find('\r') != std::string_view::npos)
        lineBreak = "\r";

    // One pass with two states.
    std::string out;
    out.reserve(text.size());
    bool afterBlank = true;
    bool afterBreak = true;
    for (const char byte : text) {
        if ((byte == ' ' && spaces) || (byte == '\t' && tabs)) {
            if (!afterBlank)
                out.push_back(byte);
            afterBlank = true;
            afterBreak = false;
        } else if ((byte == '\r' || byte == '\n') && lineBreaks) {
            if (!afterBreak)
                out.append(lineBreak);
            afterBlank = true;
            afterBreak = true;
        } else {
            out.push_back(byte);
            afterBlank = false;
            afterBreak = false;
        }
    }
    return out;
}

std::string PadLeft(std::string_view text, char pad, int32_t width)
{
    const size_t length = CodePointCount(text);
    if (width <= 0 || length >= static_cast<size_t>(width))
        return std::string(text);
    std::string out(static_cast<size_t>(width) - length, pad);
    out.append(text);
    return out;
}

bool HasSubstring(std::string_view text, std::string_view part, bool ignoreCase)
{
    if (part.empty())
        return false;
    if (ignoreCase)
        return UTF8UpperCase(text).find(UTF8UpperCase(part)) != std::string::npos;
    return text.find(part) != std::string_view::npos;
}

bool UpperCaseKeepsLengths(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const TCodePoint cp = DecodeCodePoint(text, pos);
        if (cp.valid && CodePointToUTF8(UpperCaseCodePoint(cp.value)).size() != cp.length)
            return false;
        pos += cp.length;
    }
    return true;
}

namespace {

    // The upper-case working copy of ReplaceTextUTF8. Upper-casing may change a character's byte
    // length ("ı" is two bytes, "I" one); then positions found in the copy are carried back to the
    // text through a map instead of being applied as they are, so an occurrence always cuts out
    // exactly the characters that matched. When no length changes, which is nearly always, the
    // positions line up and the map stays empty.
    struct TCaseFoldedCopy
    {
        std::string Upper;
        // For each byte of Upper: the text offset of the character it belongs to; one more entry
        // for the end. Empty when every offset is its own.
        std::vector<size_t> TextOffset;

        explicit TCaseFoldedCopy(std::string_view text)
        {
            Upper = UTF8UpperCase(text);
            if (Upper.size() == text.size() && UpperCaseKeepsLengths(text))
                return;
            TextOffset.reserve(Upper.size() + 1);
            size_t pos = 0;
            while (pos < text.size()) {
                const TCodePoint cp = DecodeCodePoint(text, pos);
                const size_t mapped = cp.valid ? CodePointToUTF8(UpperCaseCodePoint(cp.value)).size() : cp.length;
                TextOffset.insert(TextOffset.end(), mapped, pos);
                pos += cp.length;
            }
            TextOffset.push_back(text.size());
        }

        // Text offset where an occurrence starting at Upper offset pos begins.
        [[nodiscard]] size_t StartInText(size_t pos) const { return TextOffset.empty() ? pos : TextOffset[pos]; }

        // Text offset where an occurrence ending before Upper offset pos ends: a cut inside a
        // character's upper-case form takes the whole character.
        [[nodiscard]] size_t EndInText(size_t pos) const
        {
            if (TextOffset.empty())
                return pos;
            if (pos == 0 || pos >= Upper.size() || TextOffset[pos] != TextOffset[pos - 1])
                return TextOffset[std::min(pos, Upper.size())];
            const size_t owner = TextOffset[pos];
            while (pos < Upper.size() && TextOffset[pos] == owner)
                ++pos;
            return TextOffset[pos];
        }
    };

} // namespace

std::string ReplaceTextUTF8(std::string_view text, std::string_view oldText, std::string_view newText, int32_t flags)
{
    if (oldText.empty())
        return std::string(text);
    const bool all = (flags & 1) != 0;
    const bool ignoreCase = (flags & 2) != 0;
    if (!ignoreCase) {
        if (all)
            return FastReplaceAll(text, oldText, newText);
        const size_t at = text.find(oldText);
        if (at == std::string_view::npos)
            return std::string(text);
        std::string out(text.substr(0, at));
        out.append(newText);
        out.append(text.substr(at + oldText.size()));
        return out;
    }

    const TCaseFoldedCopy copy(text);
    const std::string oldUpper = UTF8UpperCase(oldText);
    std::string out;
    out.reserve(text.size());
    size_t searchFrom = 0; // in the working copy
    size_t copiedTo = 0; // in the text
    for (;;) {
        const size_t at = copy.Upper.find(oldUpper, searchFrom);
        if (at == std::string::npos)
            break;
        const size_t start = std::max(copy.StartInText(at), copiedTo);
        const size_t end = std::max(copy.EndInText(at + oldUpper.size()), start);
        out.append(text.substr(copiedTo, start - copiedTo));
        out.append(newText);
        copiedTo = end;
        searchFrom = at + oldUpper.size();
        if (!all)
            break;
    }
    out.append(text.substr(copiedTo));
    return out;
}

std::string FastReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText)
{
    const size_t oldSize = oldText.size();
    if (oldSize == 0 || text.size() < oldSize)
        return std::string(text);

    // Equal lengths: one copy, occurrences overwritten in place.
    if (newText.size() == oldSize) {
        std::string out(text);
        for (size_t at = FindBytes(text, 0, oldText); at != std::string_view::npos;
             at = FindBytes(text, at + oldSize, oldText))
            std::memcpy(out.data() + at, newText.data(), oldSize);
        return out;
    }

    // Other lengths: the occurrences are counted first, so the result is allocated once at
    // its final size and filled with block copies between them.
    size_t count = 0;
    for (size_t at = FindBytes(text, 0, oldText); at != std::string_view::npos;
         at = FindBytes(text, at + oldSize, oldText))
        ++count;
    if (count == 0)
        return std::string(text);
    std::string out;
    out.resize(text.size() - count * oldSize + count * newText.size());
    char* write = out.data();
    size_t copiedTo = 0;
    for (size_t at = FindBytes(text, 0, oldText); at != std::string_view::npos;
         at = FindBytes(text, at + oldSize, oldText)) {
        std::memcpy(write, text.data() + copiedTo, at - copiedTo);
        write += at - copiedTo;
        if (!newText.empty())
            std::memcpy(write, newText.data(), newText.size());
        write += newText.size();
        copiedTo = at + oldSize;
    }
    std::memcpy(write, text.data() + copiedTo, text.size() - copiedTo);
    return out;
}

void FastReplaceAllInPlace(std::string& text, std::string_view oldText, std::string_view newText)
{
    const size_t oldSize = oldText.size();
    if (oldSize == 0)
        return;
    size_t at = FindBytes(text, 0, oldText);
    if (at == std::string_view::npos)
        return;
    if (newText.size() > oldSize) {
        text = FastReplaceAll(text, oldText, newText);
        return;
    }
    // The write position never passes the read position, so the text is compacted in one pass.
    char* data = text.data();
    size_t write = at;
    size_t read = at;
    while (at != std::string_view::npos) {
        std::memmove(data + write, data + read, at - read);
        write += at - read;
        if (!newText.empty())
            std::memcpy(data + write, newText.data(), newText.size());
        write += newText.size();
        read = at + oldSize;
        at = FindBytes(text, read, oldText);
    }
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + text.size() - read);
}

namespace {

    constexpr std::string_view kWordSeparators = "\n\r !.?";

} // namespace

int32_t CountWords(std::string_view text)
{
    // Word counts run over whole files for the list's columns, so the count has no branch per byte:
    // a word ends wherever a separator follows a word byte, and a last word without a separator
    // behind it counts too.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    uint64_t words = textblocks::CountRunStartsOf(p, text.size(), kWordSeparators);
    if (!text.empty() && kWordSeparators.find(text.back()) == std::string_view::npos)
        ++words;
    return static_cast<int32_t>(words);
}

std::string ExtractFirstDigits(std::string_view text)
{
    const auto first = std::find_if(text.begin(), text.end(), IsAsciiDigit<char>);
    const auto last = std::find_if_not(first, text.end(), IsAsciiDigit<char>);
    return std::string(first, last);
}

std::string FilterAlphaNum(
    std::string_view text, bool digits, bool upperLetters, bool lowerLetters, bool upperCaseResult)
{
    std::string out;
    for (const char byte : text) {
        const bool keep = (digits && IsAsciiDigit(byte)) || (upperLetters && IsAsciiUpper(byte))
            || (lowerLetters && IsAsciiLower(byte));
        if (!keep)
            continue;
        out.push_back(upperCaseResult ? AsciiToUpper(byte) : byte);
    }
    return out;
}

namespace {

    // One escape letter of UnescapeLineBreaks: backslash+letter becomes the control byte, and a
    // doubled backslash in front of the letter keeps the two characters backslash+letter.
    std::string UnescapeOne(std::string_view text, bool hasDoubled, char letter, char control)
    {
        const std::string escape { '\\', letter };
        const std::string controlText(1, control);
        if (!hasDoubled)
            return FastReplaceAll(text, escape, controlText);
        TStrArray pieces;
        Explode(pieces, std::string { '\\', '\\', letter }, text);
        ReplaceInStrArray(pieces, escape, controlText);
        std::string out;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                out.append(escape);
            out.append(pieces[i]);
        }
        return out;
    }

} // namespace

std::string UnescapeLineBreaks(std::string_view text)
{
    // Nothing to undo.
    if (text.find("\\r") == std::string_view::npos && text.find("\\n") == std::string_view::npos)
        return std::string(text);
    // Both doubled-backslash tests look at the text as it was passed in.
    const bool doubledR = text.find("\\\\r") != std::string_view::npos;
    const bool doubledN = text.find("\\\\n") != std::string_view::npos;
    const std::string afterR = UnescapeOne(text, doubledR, 'r', '\r');
    return UnescapeOne(afterR, doubledN, 'n', '\n');
}

std::string WordWrap(std::string_view text, int32_t width, const TByteSet& breakSet, std::string_view lineBreak)
{
    // A width below 1 would never advance; callers mean at least one byte per line.
    const size_t limit = static_cast<size_t>(std::max(width, 1));
    std::string out;
    out.reserve(text.size() + text.size() / limit * lineBreak.size());
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end;
        if (text.size() - pos <= limit) {
            end = text.size();
        } else {
            // The last break byte within the width, searched backward down to the byte after pos.
            end = 0;
            for (size_t i = pos + limit - 1; i > pos; --i) {
                if (breakSet.test(static_cast<unsigned char>(text[i]))) {
                    end = i + 1;
                    break;
                }
            }
            if (end == 0) {
                // A hard cut never splits a UTF-8 sequence: it backs up to the start of the character
                // that straddles the cut, or takes that whole character when it alone is wider than
                // the width.
                end = pos + limit;
                const size_t start = CodePointStart(text, end);
                if (start > pos)
                    end = start;
                else if (start < end)
                    end = start + DecodeCodePoint(text, start).length;
            }
        }
        if (!first)
            out.append(lineBreak);
        first = false;
        out.append(TrimControlAndSpace(text.substr(pos, end - pos)));
        pos = end;
    }
    return out;
}

TStrArray WordWrapLines(const TStrArray& lines, int32_t width, const TByteSet& breakSet)
{
    TStrArray result;
    result.reserve(lines.size());
    const size_t limit = static_cast<size_t>(std::max(width, 0));
    for (const std::string& line : lines) {
        if (CodePointCount(line) > limit || line.find("\r\n") != std::string::npos)
            ExplodeLines(result, WordWrap(line, width, breakSet, "\r\n"));
        else
            result.push_back(line);
    }
    return result;
}

bool HasBinaryChars(std::string_view text)
{
    // Bytes 0x09 to 0x0D, 0x15 (NAK) and 0x1A (SUB, the old end-of-file mark) occur in real text
    // files; any other control byte marks binary content. Whole files go through here, so the test
    // runs 16 bytes at a time.
    return textblocks::HasControlBytesOutsideText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

} // namespace rs
