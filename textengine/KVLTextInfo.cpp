// Text statistics of one file; see KVLTextInfo.h.
#include "textengine/KVLTextInfo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "foundation/KVLBasic.h"
#include "platform/SafeFile.h"
#include "platform/TextBlocks.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesInternal.h"
#include "textengine/KVLTextFilesScan.h"
#include "textengine/KVLTextFilesUtf7Internal.h"

namespace rs {

namespace {

    bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

    // The length of the sequence that begins with a byte at pos when it is complete, else 1.
    size_t SequenceLength(const unsigned char* bytes, size_t pos, size_t size)
    {
        const unsigned char lead = bytes[pos];
        size_t length = 1;
        if (lead >= 0xC0 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF7)
            length = 4;
        if (length == 1 || size - pos < length)
            return 1;
        for (size_t i = 1; i < length; ++i) {
            if (!IsContinuation(bytes[pos + i]))
                return 1;
        }
        return length;
    }

    // Code points of a UTF-8 text by the counting walk of the file list: a lead byte followed by
    // enough continuation bytes is one character; any other byte, stray or broken, is one by itself.
    // Where every lead byte has exactly its continuation bytes and nothing else is above 0x7F (any
    // decoded text, nearly every file), that is one character per byte that is no continuation
    // byte, which blocks of 16 bytes count at memory speed; the walk serves the other texts. It
    // reads eight bytes at a time and jumps straight to the first byte above 0x7F in them.
    int64_t CountCharacters(std::string_view text)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        if (TEncodingScanner::HasUtf8Structure(bytes, size)) {
            uint64_t continuations = 0;
            uint64_t fourByteLeads = 0;
            textblocks::CountUtf8Classes(bytes, size, continuations, fourByteLeads);
            return static_cast<int64_t>(size - continuations);
        }
        int64_t count = 0;
        size_t pos = 0;
        if constexpr (std::endian::native == std::endian::little) {
            while (size - pos >= 8) {
                uint64_t word;
                std::memcpy(&word, bytes + pos, 8);
                const uint64_t high = word & 0x8080808080808080ULL;
                if (high == 0) {
                    count += 8;
                    pos += 8;
                    continue;
                }
                const auto ascii = static_cast<size_t>(std::countr_zero(high) / 8);
                count += static_cast<int64_t>(ascii) + 1;
                pos += ascii;
                pos += SequenceLength(bytes, pos, size);
            }
        }
        while (pos < size) {
            ++count;
            pos += SequenceLength(bytes, pos, size);
        }
        return count;
    }

    // Words of a text of any length. The word count is a sum of one term per pair of neighbouring
    // bytes and one each for the first and the last byte, so the counts of two pieces add up to that
    // of the whole once the pair at their seam is put in and the end and start terms it replaces are
    // taken out: exactly what the counts of the two seam bytes together and alone give.
    int64_t CountWordsInPieces(std::string_view text, size_t piece)
    {
        int64_t words = 0;
        for (size_t pos = 0; pos < text.size(); pos += piece) {
            words += CountWords(text.substr(pos, piece));
            if (pos > 0) {
                const std::string_view seam = text.substr(pos - 1, 2);
                words += int64_t { CountWords(seam) } - CountWords(seam.substr(0, 1)) - CountWords(seam.substr(1, 1));
            }
        }
        return words;
    }

    constexpr char16_t kUnitMark = 0xFEFF;
    bool IsFirstSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

    // Decodes a file piece by piece into the text that reading it whole gives: the same signature
    // skipped at its start, the same characters. A piece is decoded up to a point that decoding the
    // whole file also passes as a unit: UTF-16 after whole units and never between the two units of
    // a surrogate pair, UTF-32 after whole units; UTF-7 carries its open run and its bits from piece
    // to piece and keeps a first surrogate back for its second; the other encodings decode each
    // byte alone.
    class TTextPieceDecoder
    {
    public:
        explicit TTextPieceDecoder(CodePageId id)
            : m_id(id)
        { }

        // Appends the text of bytes to out and gives the number of bytes taken; the rest must come
        // again in front of the next piece. first: the bytes start the file; atEnd: nothing follows.
        size_t Decode(std::string_view bytes, bool first, bool atEnd, std::string& out)
        {
            size_t skipped = 0;
            if (first) {
                const std::string_view mark = Signature();
                if (bytes.starts_with(mark))
                    skipped = mark.size();
                m_dropFirstMark = (m_id == cpUTF7 || m_id == cpUTF7Ansi) && skipped == 0;
            }
            const std::string_view data = bytes.substr(skipped);
            if (m_id == cpUTF16LE || m_id == cpUTF16BE) {
                size_t keep = 0;
                if (!atEnd) {
                    keep = data.size() % 2;
                    if (data.size() - keep >= 2) {
                        const auto* last = reinterpret_cast<const unsigned char*>(data.data() + data.size() - keep - 2);
                        const unsigned high = m_id == cpUTF16BE ? last[0] : last[1];
                        if ((high & 0xFC) == 0xD8)
                            keep += 2;
                    }
                }
                // An odd last byte of the file is no unit and is left out.
                (void)AppendUTF16BytesAsUTF8(out, data.substr(0, data.size() - keep), m_id == cpUTF16BE);
                return bytes.size() - keep;
            }
            if (m_id == cpUTF32LE || m_id == cpUTF32BE) {
                const auto* p = reinterpret_cast<const unsigned char*>(data.data());
                const size_t units = data.size() / 4;
                for (size_t i = 0; i < units; ++i, p += 4) {
                    const uint32_t value = m_id == cpUTF32BE
                        ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                        : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                    AppendCodePoint(out, char32_t(value)); // "?" for surrogates and values above U+10FFFF
                }
                // One to three bytes after the last unit of the file are left out.
                return atEnd ? bytes.size() : skipped + units * 4;
            }
            if (m_id == cpUTF7 || m_id == cpUTF7Ansi) {
                DecodeUTF7Piece(data, m_utf7, m_units);
                // The mark that a signature without its closing '-' shares with the first run is the
                // file's, not the text's.
                if (m_dropFirstMark && !m_units.empty()) {
                    if (m_units.front() == kUnitMark)
                        m_units.erase(0, 1);
                    m_dropFirstMark = false;
                }
                const bool waits = !atEnd && !m_units.empty() && IsFirstSurrogate(m_units.back());
                const std::u16string_view ready
                    = std::u16string_view(m_units).substr(0, m_units.size() - (waits ? 1 : 0));
                out += UTF16ToUTF8(ready);
                m_units.erase(0, ready.size());
                return bytes.size();
            }
            if (IsSingleBytePageId(m_id))
                AppendDecodedSingleByte(out, data, SingleBytePage(m_id));
            else
                out += data;
            return bytes.size();
        }

    private:
        // The signature that reading skips at the start of a file of this encoding.
        [[nodiscard]] std::string_view Signature() const
        {
            // UTF-7 carries its mark inside the text; a single-byte page has none; every other
            // encoding without a mark of its own is read after the UTF-8 one.
            if (m_id == cpUTF7 || m_id == cpUTF7Ansi)
                return kBomUTF7;
            if (IsSingleBytePageId(m_id))
                return {};
            const std::string_view written = WrittenSignature(m_id);
            return written.empty() ? kBomUTF8 : written;
        }

        CodePageId m_id;
        TUTF7DecodeState m_utf7;
        std::u16string m_units;
        bool m_dropFirstMark = false;
    };

    constexpr size_t kNoStyle = std::size(kLineBreakStyles);

    // The counts of a text fed in pieces, equal to those of the whole text. Pieces end only where
    // the counting walk starts a character (before a byte that is no continuation byte, or after
    // three continuation bytes in a row) and never between CR and LF, so that no character and no
    // line break is split; words add up with the pair of bytes at each seam (see
    // CountWordsInPieces). A line-break style counts when it is the first present in the order
    // DetectLineBreak tests them, so only the styles up to the first found so far are counted.
    class TPieceCounter
    {
    public:
        // The longest first part of text that may be counted as a piece while more text follows.
        [[nodiscard]] static size_t SafeCut(std::string_view text)
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            for (size_t cut = text.size(); cut-- > 0 && text.size() - cut <= 8;) {
                if (cut == 0)
                    break;
                if (!IsContinuation(bytes[cut]))
                    return bytes[cut] == '\n' && bytes[cut - 1] == '\r' ? (cut - 1 > 0 ? cut - 1 : 0) : cut;
                if (cut >= 3 && IsContinuation(bytes[cut - 1]) && IsContinuation(bytes[cut - 2])
                    && IsContinuation(bytes[cut - 3]))
                    return cut;
            }
            return 0;
        }

        void Count(std::string_view piece)
        {
            if (piece.empty())
                return;
            m_size += piece.size();
            m_chars += CountCharacters(piece);
            m_words += CountWords(piece);
            if (m_hasLast) {
                const char seam[2] = { m_last, piece.front() };
                const std::string_view pair(seam, 2);
                m_words += int64_t { CountWords(pair) } - CountWords(pair.substr(0, 1)) - CountWords(pair.substr(1, 1));
            }
            m_last = piece.back();
            m_hasLast = true;
            for (size_t style = 0; style < kNoStyle && style <= m_first; ++style) {
                const int64_t breaks = CountLineBreaks(piece, kLineBreakStyles[style].id);
                m_breaks[style] += breaks;
                if (breaks > 0 && style < m_first)
                    m_first = style;
            }
        }

        [[nodiscard]] int64_t Chars() const { return m_chars; }
        [[nodiscard]] int64_t Words() const { return m_words; }
        [[nodiscard]] LineBreakId LineBreak() const
        {
            return m_first == kNoStyle ? lbNone : kLineBreakStyles[m_first].id;
        }
        // Only breaks of the detected style count, and a break at the very end opens a last, empty line.
        [[nodiscard]] int64_t Lines() const
        {
            return m_size == 0 ? 0 : (m_first == kNoStyle ? 0 : m_breaks[m_first]) + 1;
        }

    private:
        uint64_t m_size = 0;
        int64_t m_chars = 0;
        int64_t m_words = 0;
        int64_t m_breaks[kNoStyle] = {};
        size_t m_first = kNoStyle;
        char m_last = 0;
        bool m_hasLast = false;
    };

    int32_t SaturatedCount(int64_t count)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
    }

} // namespace

TTextInfo::TTextInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        (void)LoadFromFile(fileName);
}

TTextInfo::~TTextInfo() = default;

std::string TTextInfo::EncodingAsStr() const { return CodePageToName(static_cast<CodePageId>(m_encoding), false); }

std::string TTextInfo::LineBreakAsStr() const { return LineBreakToName(static_cast<LineBreakId>(m_lineBreak), false); }

std::string TTextInfo::LineBreakAsISOStr() const { return LineBreakToIsoName(static_cast<LineBreakId>(m_lineBreak)); }

void TTextInfo::Clear()
{
    m_encoding = 0;
    m_lineBreak = 0;
    m_lines = 0;
    m_chars = 0;
    m_words = 0;
    m_bom = false;
}

bool TTextInfo::LoadFromFile(const std::string& fileName) { return LoadFromFileInPieces(fileName, kReadPiece); }

bool TTextInfo::LoadFromFileInPieces(const std::string& fileName, size_t pieceSize)
{
    // Folders, pipes and devices count as missing, as everywhere in the program: the open tells,
    // in the one walk along the name that it reads from.
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return false;
    Clear();
    pieceSize = std::max<size_t>(pieceSize, 16);
    // A decoder keeps at most a few bytes back for the next piece.
    std::vector<char> buffer(pieceSize + 16);

    // The first reading detects the encoding as reading the file whole does, until more bytes
    // cannot change the answer.
    TEncodingScanner scanner;
    for (;;) {
        const size_t got = file->Read(buffer.data(), pieceSize);
        scanner.Feed(reinterpret_cast<const unsigned char*>(buffer.data()), got);
        if (got < pieceSize || scanner.Decided())
            break;
    }
    const uint32_t detected = scanner.Result(true);
    m_bom = detected > kBomOffset;
    const auto encoding = static_cast<CodePageId>(m_bom ? detected - kBomOffset : detected);
    m_encoding = static_cast<uint32_t>(encoding);

    // The second decodes and counts.
    file->Rewind();
    TTextPieceDecoder decoder(encoding);
    TPieceCounter counter;
    std::string text;
    size_t kept = 0;
    bool first = true;
    for (;;) {
        const size_t got = file->Read(buffer.data() + kept, pieceSize);
        const bool atEnd = got < pieceSize;
        const std::string_view bytes(buffer.data(), kept + got);
        const size_t decodedBefore = text.size();
        const size_t taken = decoder.Decode(bytes, first, atEnd, text);
        first = false;
        // Binary content is marked, not counted; the BOM flag keeps what detection found.
        if (HasBinaryChars(std::string_view(text).substr(decodedBefore))) {
            m_encoding = static_cast<uint32_t>(cpBinary);
            m_lineBreak = static_cast<uint32_t>(lbBinary);
            return false;
        }
        const size_t cut = atEnd ? text.size() : TPieceCounter::SafeCut(text);
        counter.Count(std::string_view(text).substr(0, cut));
        text.erase(0, cut);
        if (atEnd)
            break;
        kept = bytes.size() - taken;
        std::memmove(buffer.data(), bytes.data() + taken, kept);
    }
    TTextCounts counts;
    counts.Chars = counter.Chars();
    counts.Words = counter.Words();
    counts.Lines = counter.Lines();
    counts.LineBreak = static_cast<uint32_t>(counter.LineBreak());
    StoreCounts(counts);
    return true;
}

bool TTextInfo::AnalyseText(std::string_view text)
{
    StoreCounts(CountText(text));
    return true;
}

TTextInfo::TTextCounts TTextInfo::CountText(std::string_view text, size_t wordPiece)
{
    TTextCounts counts;
    counts.Chars = CountCharacters(text);
    counts.Words = CountWordsInPieces(text, std::max<size_t>(wordPiece, 1));
    const LineBreakId style = DetectLineBreak(text);
    counts.LineBreak = static_cast<uint32_t>(style);
    // Only breaks of the detected style count, and a break at the very end opens a last, empty line.
    counts.Lines = text.empty() ? 0 : CountLineBreaks(text, style) + 1;
    return counts;
}

void TTextInfo::StoreCounts(const TTextCounts& counts)
{
    m_chars = SaturatedCount(counts.Chars);
    m_words = SaturatedCount(counts.Words);
    m_lineBreak = counts.LineBreak;
    m_lines = SaturatedCount(counts.Lines);
}

} // namespace rs
