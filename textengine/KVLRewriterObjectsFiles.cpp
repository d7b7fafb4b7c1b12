// The converter's file side: loading a file into the working text, the plain-text and lines models,
// the line-break conversion, and saving with its result status.
//
// Design note on memory: a converted file is held as LoadedText (needed to tell whether anything
// changed) and Text, and nothing else the size of the file is kept alive at the same time where it
// can be avoided. Loading reads the file once, detecting and decoding it, and fills both texts piece
// by piece as it goes. The line-break conversion rewrites Text in place when the new break is not
// longer than the old one (the common CR LF to LF case) instead of splitting it into lines and
// joining them again; both give the same text, since splitting at a separator and joining with
// another replaces every occurrence found from left to right. A UTF-8 target is written straight
// from Text; every other target is encoded once, which is also how a save that would lose characters
// is caught before anything is written, and its signature is written in front of it, not copied in.
#include "textengine/KVLRewriterObjects.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "platform/TextBlocks.h"
#include "platform/Utf8.h"
#include "textengine/KVLRegExprEngine.h"
#include "textengine/KVLTextFilesInternal.h"

namespace rs {

namespace {

    // Where the first character that target cannot hold begins in text (valid UTF-8), or npos where
    // it holds them all. The text is encoded in blocks cut at a character's start, and only the block
    // that loses a character is walked one character at a time, so that the search costs about one
    // more encoding of the text before that character.
    size_t FirstUnwritable(std::string_view text, CodePageId target)
    {
        constexpr size_t kBlock = size_t(1) << 16;
        const auto loses = [target](std::string_view piece) {
            uint64_t lost = 0;
            (void)EncodeTextContent(piece, target, false, &lost);
            return lost > 0;
        };
        for (size_t start = 0; start < text.size();) {
            size_t end = text.size();
            if (end - start > kBlock)
                end = CodePointStart(text, start + kBlock);
            if (loses(text.substr(start, end - start))) {
                for (size_t at = start; at < end;) {
                    const uint32_t length = DecodeCodePoint(text, at).length;
                    if (loses(text.substr(at, length)))
                        return at;
                    at += length;
                }
            }
            start = end;
        }
        return std::string_view::npos;
    }

    // How often chars (a line break, which never overlaps itself) occurs in text.
    uint64_t Occurrences(std::string_view text, std::string_view chars)
    {
        uint64_t count = 0;
        if (chars.empty())
            return count;
        for (size_t at = text.find(chars); at != std::string_view::npos; at = text.find(chars, at + chars.size()))
            ++count;
        return count;
    }

} // namespace

std::string EncodingLossReason(
    std::string_view text, CodePageId target, std::string_view lineBreak, uint64_t linesBefore)
{
    if (!IsValidUTF8(text))
        return kReasonUndecodable;
    const size_t first = FirstUnwritable(text, target);
    if (first == std::string_view::npos)
        return kReasonUnmappable;
    // The break is to blame only where it is the first character lost: all of the text before its
    // first occurrence is written whole.
    if (!lineBreak.empty() && text.substr(first).starts_with(lineBreak)) {
        for (const TLineBreakStyle& style : kLineBreakStyles) {
            if (style.chars != lineBreak)
                continue;
            // The style's long name ends with its code points in brackets: "(U+0085)".
            const std::string_view name(style.name);
            const size_t open = name.rfind('(');
            const std::string points
                = open == std::string_view::npos ? std::string() : " " + std::string(name.substr(open));
            return "the line break " + std::string(style.code) + points + " cannot be written in "
                + CodePageToMessageName(target);
        }
    }
    char point[16];
    std::snprintf(point, sizeof point, "U+%04X", unsigned(DecodeCodePoint(text, first).value));
    const uint64_t line = linesBefore + Occurrences(text.substr(0, first), lineBreak) + 1;
    return "the character " + std::string(point) + " (line " + std::to_string(line) + ") cannot be written in "
        + CodePageToMessageName(target);
}

std::string ForeignMarkReason(CodePageId mark, CodePageId named)
{
    return "the file starts with the byte-order mark of " + CodePageToMessageName(mark)
        + ", not of the encoding named (" + CodePageToMessageName(named) + ")";
}

namespace {

    // Replaces every occurrence of from (found left to right, without overlap) by to. When to is not
    // longer than from, the text is compacted in place and never reallocated.
    void ReplaceAllOccurrences(std::string& text, std::string_view from, std::string_view to)
    {
        if (from.empty())
            return;
        if (from.size() == 2 && from[0] != from[1] && to.size() <= 1) {
            text.resize(textblocks::CompactPairs(text.data(), text.size(), from[0], from[1], to));
            return;
        }
        size_t hit = text.find(from);
        if (hit == std::string::npos)
            return;
        if (to.size() <= from.size()) {
            char* data = text.data();
            size_t write = hit;
            size_t read = hit;
            while (hit != std::string::npos) {
                std::memcpy(data + write, to.data(), to.size());
                write += to.size();
                read = hit + from.size();
                hit = text.find(from, read);
                const size_t end = hit == std::string::npos ? text.size() : hit;
                std::memmove(data + write, data + read, end - read);
                write += end - read;
            }
            text.resize(write);
            return;
        }
        size_t count = 0;
        for (size_t at = hit; at != std::string::npos; at = text.find(from, at + from.size()))
            ++count;
        std::string result;
        result.reserve(text.size() + count * (to.size() - from.size()));
        size_t start = 0;
        for (size_t at = hit; at != std::string::npos; at = text.find(from, start)) {
            result.append(text, start, at - start);
            result.append(to);
            start = at + from.size();
        }
        result.append(text, start, std::string::npos);
        text.swap(result);
    }

    // Whether the file's bytes are exactly prefix followed by body; read in blocks, so a large file
    // costs no memory of its size. A file that cannot be read holds nothing known.
    bool FileHoldsExactly(const std::string& fileName, std::string_view prefix, std::string_view body)
    {
        try {
            std::optional<TFileReader> file = TFileReader::Open(fileName);
            if (!file || file->Size() != prefix.size() + body.size())
                return false;
            std::vector<char> block(size_t(1) << 20);
            size_t offset = 0;
            while (true) {
                const size_t got = file->Read(block.data(), block.size());
                if (got == 0)
                    break;
                // The expected bytes at offset come from the prefix first, then from the body.
                const char* bytes = block.data();
                size_t left = got;
                while (left > 0) {
                    const std::string_view expected
                        = offset < prefix.size() ? prefix.substr(offset) : body.substr(offset - prefix.size());
                    const size_t take = std::min(left, expected.size());
                    if (take == 0 || std::memcmp(bytes, expected.data(), take) != 0)
                        return false;
                    bytes += take;
                    left -= take;
                    offset += take;
                }
            }
            return offset == prefix.size() + body.size();
        } catch (const EFileError&) {
            return false;
        }
    }

} // namespace

bool TRewriterObj::LoadFromFile(const std::string& fileName)
{
    // Folders, pipes and devices count as missing, as everywhere in the program; a path that may not
    // be searched is no missing file but one that cannot be read.
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return false;
    (void)LoadFromOpenedFile(*file, fileName);
    return true;
}

TReadState TRewriterObj::LoadFromOpenedFile(TFileReader& file, const std::string& fileName)
{
    // Read everything into locals first, so that a file that cannot be read (which raises
    // EFileError to the caller) leaves the previous file's state whole. One reading detects and
    // decodes, and fills the second text as it goes.
    CodePageId detected = 0;
    bool bom = false;
    // What detection found is noted whatever the read setting; KEEP on the writing side writes the
    // encoding the text was read with, which is the user's where a read encoding was given.
    const auto readSetting = static_cast<CodePageId>(CodePageRead);
    std::string text;
    std::string loaded;
    uint64_t lost = 0;
    ReadOpenedTextFileDetected(file, fileName, readSetting, detected, bom, text, &loaded, &lost);
    const CodePageId decodeWith = CodePageRead == kRewriterCodePageAuto ? detected : readSetting;

    FileName = fileName;
    DetectedCodePage = detected;
    DetectedBOM = bom;
    m_decodedWith = decodeWith;
    m_decodeLost = lost;
    DetectedLineBreak = DetectLineBreak(text);
    TextModel = kTextModelPlain;
    LoadedText = std::move(loaded);
    // With the file join on, every load starts a new joined text; further files are added to it.
    m_joinStepsFailed = false;
    if (ActionFilesJoin) {
        Text.clear();
        FileJoinAppend(std::move(text));
    } else {
        Text = std::move(text);
    }
    return file.ReadState();
}

TConversionStatus TRewriterObj::SaveToFile(const std::string& fileName)
{
    // A joined text runs the steps as a whole only when they are asked for after the join. A
    // search that was given up found nothing, so its step would leave text unchanged that it was
    // meant to change: the file fails instead.
    const uint64_t givenUpBefore = RegExprSearchesGivenUp();
    if ((!ActionFilesJoin || FileJoinActionsAfter) && !Process())
        return convStatusProcessingFailed;
    if (RegExprSearchesGivenUp() != givenUpBefore) {
        FailureReason = kReasonSearchGaveUp;
        return convStatusProcessingFailed;
    }
    if (m_joinStepsFailed)
        return convStatusProcessingFailed;

    // The encoding and BOM flag to write with, and whether the encoding counts as changed. KEEP
    // writes the encoding the text was read with: a user who names the encoding a file is in and
    // asks to keep it gets that encoding, not a guess that detection made from the bytes.
    const CodePageId writeCodePage
        = CodePageWrite == kRewriterCodePageKeep ? m_decodedWith : static_cast<CodePageId>(CodePageWrite);
    bool writeBom = true;
    if (CodePageWriteBOM == kBomOptionOmit)
        writeBom = false;
    else if (CodePageWriteBOM == kBomOptionKeep)
        // Read in an encoding named, only that encoding's own mark is a mark to keep.
        writeBom = DetectedBOM
            && (CodePageRead == kRewriterCodePageAuto || IsOwnByteOrderMark(m_decodedWith, DetectedCodePage));
    const bool encodingChanged = CodePageWrite != kRewriterCodePageKeep || CodePageWriteBOM != kBomOptionKeep;

    // A file read in the encoding the user named that starts with the byte-order mark of another
    // form is in that other form: its mark would be written as text, or another mark put in front
    // of its bytes, and a line break written inside its units. It stays as it is.
    if (CodePageRead != kRewriterCodePageAuto && DetectedBOM) {
        if (const CodePageId mark = ForeignByteOrderMark(m_decodedWith, DetectedCodePage); mark >= 0) {
            FailureReason = ForeignMarkReason(mark, m_decodedWith);
            return convStatusProcessingFailed;
        }
    }

    // A text that lost part of the file on reading (a unit read as "?", bytes dropped after the last
    // whole unit) would carry that loss into the target, and in place the original would be gone.
    if (m_decodeLost > 0) {
        FailureReason = kReasonUndecodable;
        return convStatusProcessingFailed;
    }

    // The text is written as plain text; asked to save only what changed, an unchanged text in an
    // unchanged encoding is left as it is.
    SetTextModel(kTextModelPlain);
    const bool textChanged = Text != LoadedText;
    if (SaveOnlyIfChanged && !encodingChanged && !textChanged)
        return convStatusNotChanged;

    // A file in an encoding that can only be recognised, not decoded, is held as its raw bytes: it can
    // be written back as it was (KEEP), but any conversion of those bytes would be a guess.
    if (IsSignatureOnlyEncoding(m_decodedWith) && (writeCodePage != m_decodedWith || textChanged))
        return convStatusProcessingFailed;
    // An id without an encoder would only put its label on the text's UTF-8 bytes. The one write it
    // allows is the file kept as it was read, above.
    const bool keptAsRead = CodePageWrite == kRewriterCodePageKeep && IsSignatureOnlyEncoding(writeCodePage)
        && writeCodePage == m_decodedWith && !textChanged;
    if (!IsWritableCodePage(writeCodePage) && !keptAsRead)
        return convStatusProcessingFailed;

    // Every target but UTF-8 is encoded here once, so that a text the target cannot hold is refused
    // before the old file is touched; UTF-8 holds every text and is written straight from Text.
    const bool utf8Target = writeCodePage == cpUTF8 || writeCodePage == cpUTF8Bom;
    TEncodedText encoded;
    if (!utf8Target) {
        uint64_t lost = 0;
        encoded = EncodeTextContent(Text, writeCodePage, writeBom, &lost);
        if (lost > 0) {
            FailureReason = EncodingLossReason(Text, writeCodePage, GetLineBreakCharsWrite());
            return convStatusProcessingFailed;
        }
    }
    const std::string_view prefix = utf8Target ? (writeBom ? kBomUTF8 : std::string_view()) : encoded.signature;
    const std::string_view body = utf8Target ? std::string_view(Text) : std::string_view(encoded.body);

    // "Not changed" is only true when the bytes about to be written are those of the source; the
    // source is compared before writing, since the target may be the source itself.
    const bool sameBytesAsSource
        = !encodingChanged && !textChanged && !FileName.empty() && FileHoldsExactly(FileName, prefix, body);

    // The file split writes pieces of the text, each of which must reach its file whole, as the
    // text would; without a separator it writes the text as a whole, as below. A piece's name that is
    // taken counts as an existing target: unless replacing it was allowed, no piece is written. The
    // pieces are new files, so writing any of them is a change.
    if (ActionFileSplit && !FileSplitText.empty()) {
        const auto pieces = FileSplitPieces(fileName);
        if (RegExprSearchesGivenUp() != givenUpBefore) {
            FailureReason = kReasonSearchGaveUp;
            return convStatusProcessingFailed;
        }
        if (!utf8Target) {
            for (const auto& piece : pieces) {
                uint64_t lost = 0;
                (void)EncodeTextContent(piece.second, writeCodePage, writeBom, &lost);
                if (lost > 0) {
                    FailureReason = EncodingLossReason(piece.second, writeCodePage, GetLineBreakCharsWrite());
                    return convStatusProcessingFailed;
                }
            }
        }
        if (!FileSplitPiecesMayBeWritten(pieces))
            return convStatusFileExists;
        bool allWritten = true;
        for (const auto& [name, piece] : pieces) {
            if (allWritten)
                allWritten = WriteTextFile(piece, name, writeCodePage, writeBom);
        }
        if (!allWritten)
            return convStatusSavingFailed;
        return pieces.empty() ? convStatusNotChanged : convStatusChanged;
    }
    // The encoded bytes are written as they are, behind their signature; UTF-8 is Text itself.
    const bool written
        = utf8Target ? WriteTextFile(Text, fileName, writeCodePage, writeBom) : WriteEncodedTextFile(encoded, fileName);
    if (!written)
        return convStatusSavingFailed;

    // "Not changed" only where the bytes written are the source's own.
    return sameBytesAsSource ? convStatusNotChanged : convStatusChanged;
}

bool TRewriterObj::SetTextModel(uint8_t model)
{
    if (model == TextModel)
        return true;
    // A model without a form would leave no text to save.
    const auto known = [](uint8_t form) { return form >= kTextModelPlain && form <= kTextModelDOM; };
    if (!known(model) || !known(TextModel))
        return false;
    const auto plainOrLines = [](uint8_t form) { return form == kTextModelPlain || form == kTextModelLines; };
    if (!plainOrLines(model) || !plainOrLines(TextModel))
        return SwitchWithDocuments(model);

    if (model == kTextModelLines) {
        Lines.clear();
        Explode(Lines, GetLineBreakCharsRead(), Text);
    } else {
        // Joining: no lines give the empty text, more than one are separated by the writing break.
        const std::string separator = GetLineBreakCharsWrite();
        size_t size = 0;
        for (const std::string& line : Lines)
            size += line.size();
        if (!Lines.empty())
            size += (Lines.size() - 1) * separator.size();
        std::string joined;
        joined.reserve(size);
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (i > 0)
                joined += separator;
            joined += Lines[i];
        }
        Text = std::move(joined);
    }
    TextModel = model;
    return true;
}

void TRewriterObj::ConvertLineBreaks()
{
    if (LineBreakWrite == kRewriterLineBreakKeep || static_cast<LineBreakId>(LineBreakWrite) == DetectedLineBreak)
        return;
    if (TextModel == kTextModelPlain) {
        // The same text as splitting at the reading break and joining with the writing one.
        ReplaceAllOccurrences(Text, GetLineBreakCharsRead(), GetLineBreakCharsWrite());
        return;
    }
    // In the lines model the text is already split at the reading break: joining converts it. The
    // table and the tree are written out as text and split first.
    if (SetTextModel(kTextModelLines))
        SetTextModel(kTextModelPlain);
}

std::string TRewriterObj::GetLineBreakCharsRead() const
{
    return LineBreakToChars(
        LineBreakRead == kRewriterLineBreakAuto ? DetectedLineBreak : static_cast<LineBreakId>(LineBreakRead));
}

std::string TRewriterObj::GetLineBreakCharsWrite() const
{
    return LineBreakToChars(
        LineBreakWrite == kRewriterLineBreakKeep ? DetectedLineBreak : static_cast<LineBreakId>(LineBreakWrite));
}

} // namespace rs
