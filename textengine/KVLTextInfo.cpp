// Text statistics of one file; see KVLTextInfo.h.
#include "textengine/KVLTextInfo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "foundation/KVLBasic.h"
#include "platform/SafeFile.h"
#include "platform/TextBlocks.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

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

bool TTextInfo::LoadFromFile(const std::string& fileName)
{
    // Folders, pipes and devices count as missing, as everywhere in the program.
    if (!RegularFileExists(fileName))
        return false;
    Clear();

    CodePageId encoding = 0;
    std::string text;
    // One reading detects and decodes.
    if (!ReadTextFileDetected(fileName, cpAuto, encoding, m_bom, text))
        return false;
    m_encoding = static_cast<uint32_t>(encoding);

    // Binary content is marked, not counted; the BOM flag keeps what detection found.
    if (HasBinaryChars(text)) {
        m_encoding = static_cast<uint32_t>(cpBinary);
        m_lineBreak = static_cast<uint32_t>(lbBinary);
        return false;
    }
    return AnalyseText(text);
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
