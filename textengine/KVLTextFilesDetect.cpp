// Encoding detection: which CodePageId a file is written in, and whether it starts with a
// byte-order mark.
//
// Design: the decision is made from the bytes alone, in a fixed order: the signatures at the start,
// then the pattern of zero bytes by index modulo 4, then whether any byte is 0x80 or above, then a
// structural UTF-8 check. A zero pattern names UTF-16 or UTF-32 only where the file's units in that
// form are all code points: no encoding is detected in which the bytes are invalid. The pattern of
// UTF-32 also fits UTF-16 of the same byte order whose ASCII leaves zeros at the odd indexes and
// some other unit a zero at an even one (the second unit of U+1F600, 0xDE00, in UTF-16LE): where
// the UTF-32 units are no code points, that UTF-16 is weighed next. A pattern none of whose forms
// holds goes on to the 7-bit and UTF-8 tests. The unit checks run along with the others and end
// once the zero count rules their form out, so that text in no such form costs nothing past it. The zero count and the
// UTF-8 check are two small state machines fed the file in chunks (TEncodingScanner), so a file of any size is detected
// in bounded memory, and reading stops as soon as both have reached their verdict (the zero count stops at a byte of
// 0x80 or above past index 500, the UTF-8 check at its first misfit). The zero count skips blocks of 16 plain bytes at
// once, and the UTF-8 check looks at 16 positions at once (see CheckUtf8), so valid text scans at close to memory speed
// whatever its script. The reader feeds the same scanner while it reads a file into memory, so that a UTF-8 file is
// read only once.
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

#include "platform/SafeFile.h"
#include "platform/TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace rs {

namespace {

    constexpr uint64_t kZeroCountLimit = 500; // a byte of 0x80 or above past this index ends the zero count
    constexpr size_t kChunkSize = 1 << 18;

    // The id of the signature the file starts with, or -1.
    CodePageId SignatureOf(const unsigned char* p, size_t size)
    {
        const std::string_view head(reinterpret_cast<const char*>(p), size);
        for (const TTextSignature& known : kTextSignatures) {
            if (head.starts_with(known.bytes))
                return known.id;
        }
        if (head.starts_with(kUTF7SignatureStart) && size > kUTF7SignatureStart.size()
            && kUTF7SignatureFourth.find(head[kUTF7SignatureStart.size()]) != std::string_view::npos)
            return cpUTF7;
        return -1;
    }

    // Whether the byte after last1, last2, last3 (the three before it, nearest first) must be a
    // continuation byte: it lies inside the sequence of one of them.
    bool Required(unsigned char last1, unsigned char last2, unsigned char last3)
    {
        return last1 >= 0xC0 || last2 >= 0xE0 || last3 >= 0xF0;
    }

    uint32_t WithOffset(CodePageId id, bool fromSignature, bool addBomOffset)
    {
        return static_cast<uint32_t>(id) + ((fromSignature && addBomOffset) ? kBomOffset : 0);
    }

    // Whether a UTF-32 unit is a code point: at most U+10FFFF and no surrogate.
    bool IsCodePoint(uint32_t value) { return value <= 0x10FFFF && (value & 0xFFFFF800) != 0xD800; }

    // Whether any of the 16 bytes at p is 0xD8 to 0xDF, the high byte of every UTF-16 surrogate.
    bool HoldsSurrogateByte16(const unsigned char* p)
    {
        constexpr uint64_t kMask = 0xF8F8F8F8F8F8F8F8ULL;
        constexpr uint64_t kSurrogate = 0xD8D8D8D8D8D8D8D8ULL;
        constexpr uint64_t kLowBits = 0x0101010101010101ULL;
        constexpr uint64_t kHighBits = 0x8080808080808080ULL;
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, p, sizeof a);
        std::memcpy(&b, p + 8, sizeof b);
        // A byte of the range becomes zero.
        const auto hasZeroByte = [](uint64_t word) { return ((word - kLowBits) & ~word & kHighBits) != 0; };
        return hasZeroByte((a & kMask) ^ kSurrogate) || hasZeroByte((b & kMask) ^ kSurrogate);
    }

} // namespace

// ---- TEncodingScanner ----------------------------------------------------------------------------

void TEncodingScanner::Feed(const unsigned char* p, size_t size)
{
    for (size_t i = 0; m_index + i < sizeof m_head && i < size; ++i)
        m_head[m_index + i] = p[i];
    if (m_counting)
        CountZeros(p, size);
    if (m_checkingUtf8)
        CheckUtf8(p, size);
    if (m_unitChecks != 0) {
        PruneUnitChecks();
        if (m_unitChecks != 0)
            CheckUnits(p, size);
    }
    m_index += size;
}

bool TEncodingScanner::Decided() const
{
    if (m_index >= sizeof m_head && Signature() >= 0)
        return true;
    return !m_counting && !m_checkingUtf8 && m_unitChecks == 0;
}

bool TEncodingScanner::DecidedUpToUnits() const
{
    // The signatures are known from the first four bytes; the content tests once all have stopped.
    return (m_index >= sizeof m_head && Signature() >= 0) || (!m_counting && !m_checkingUtf8);
}

uint32_t TEncodingScanner::Result(bool addBomOffset) const { return Verdict(addBomOffset, true); }

uint32_t TEncodingScanner::ResultSoFar(bool addBomOffset) const { return Verdict(addBomOffset, false); }

uint32_t TEncodingScanner::Verdict(bool addBomOffset, bool ended) const
{
    if (m_index <= 1)
        return cpASCII; // an empty file is ASCII
    if (const CodePageId id = Signature(); id >= 0)
        return WithOffset(id, true, addBomOffset);
    // A first surrogate at the very end has lost its second; before the end the next bytes may
    // bring it.
    uint8_t valid = m_unitsValid;
    if (ended && m_openLE)
        valid &= static_cast<uint8_t>(~unitsUtf16LE);
    if (ended && m_openBE)
        valid &= static_cast<uint8_t>(~unitsUtf16BE);
    const uint8_t forms = PatternForms() & valid;
    CodePageId id = cpWindowsAnsi;
    if (forms & unitsUtf32LE)
        id = cpUTF32LE;
    else if (forms & unitsUtf32BE)
        id = cpUTF32BE;
    else if (forms & unitsUtf16LE)
        id = cpUTF16LE;
    else if (forms & unitsUtf16BE)
        id = cpUTF16BE;
    else if (m_sevenBit)
        id = cpASCII;
    // A sequence cut off by the end of the file misses a continuation byte.
    else if (m_utf8Valid && (!ended || !Required(m_last1, m_last2, m_last3)))
        id = cpUTF8;
    return WithOffset(id, false, addBomOffset);
}

// The forms the zero pattern names, UTF-32 with the UTF-16 of its byte order (see the note at the
// top); none for a pattern outside the table.
uint8_t TEncodingScanner::PatternForms() const
{
    const auto set = [&](int k) { return m_zeros[k] > 0; };
    if (!set(0) && set(1) && !set(2) && set(3))
        return unitsUtf16LE;
    if (set(0) && !set(1) && set(2) && !set(3))
        return unitsUtf16BE;
    if (!set(0) && set(1) && set(2) && set(3))
        return unitsUtf32LE | unitsUtf16LE;
    if (set(0) && set(1) && set(2) && !set(3))
        return unitsUtf32BE | unitsUtf16BE;
    return 0;
}

// The little-endian forms need counter 0 clear, the big-endian ones counter 3; the counters only
// grow, so a form ruled out stays out. Once the count has stopped the pattern is known.
void TEncodingScanner::PruneUnitChecks()
{
    uint8_t live = 0;
    if (m_counting) {
        if (m_zeros[0] == 0)
            live |= unitsUtf16LE | unitsUtf32LE;
        if (m_zeros[3] == 0)
            live |= unitsUtf16BE | unitsUtf32BE;
    } else {
        live = PatternForms();
    }
    m_unitChecks &= live;
}

void TEncodingScanner::DropForms(uint8_t forms)
{
    m_unitsValid &= static_cast<uint8_t>(~forms);
    m_unitChecks &= static_cast<uint8_t>(~forms);
}

void TEncodingScanner::FollowUnit16(unsigned char high, bool& open, uint8_t form)
{
    const unsigned kind = high & 0xFCu;
    if (open) {
        open = false;
        if (kind != 0xDC)
            DropForms(form);
    } else if (kind == 0xD8) {
        open = true;
    } else if (kind == 0xDC) {
        DropForms(form);
    }
}

// The two bytes of a UTF-16 unit, in file order.
void TEncodingScanner::CheckUnits16(unsigned char first, unsigned char second)
{
    if (m_unitChecks & unitsUtf16LE)
        FollowUnit16(second, m_openLE, unitsUtf16LE);
    if (m_unitChecks & unitsUtf16BE)
        FollowUnit16(first, m_openBE, unitsUtf16BE);
}

void TEncodingScanner::CheckUnit32(const unsigned char* unit)
{
    if ((m_unitChecks & unitsUtf32LE)
        && !IsCodePoint(uint32_t(unit[0]) | uint32_t(unit[1]) << 8 | uint32_t(unit[2]) << 16 | uint32_t(unit[3]) << 24))
        DropForms(unitsUtf32LE);
    if ((m_unitChecks & unitsUtf32BE)
        && !IsCodePoint(uint32_t(unit[3]) | uint32_t(unit[2]) << 8 | uint32_t(unit[1]) << 16 | uint32_t(unit[0]) << 24))
        DropForms(unitsUtf32BE);
}

// One byte at a file index: it completes a UTF-16 unit at an odd index and a UTF-32 unit at the
// last index of a group of four. A unit cut off at the end of the file is no unit; its decoder
// reports the bytes as lost.
void TEncodingScanner::TakeUnitByte(unsigned char byte, uint64_t index)
{
    const auto at = static_cast<size_t>(index % 4);
    m_unit[at] = byte;
    if (at % 2 == 1)
        CheckUnits16(m_unit[at - 1], m_unit[at]);
    if (at == 3)
        CheckUnit32(m_unit);
}

void TEncodingScanner::CheckUnits(const unsigned char* p, size_t size)
{
    size_t i = 0;
    for (; i < size && (m_index + i) % 4 != 0; ++i)
        TakeUnitByte(p[i], m_index + i);
    // Whole groups of four from here. Only the UTF-32 forms and a surrogate waiting for its second
    // look at every unit; a UTF-16 unit outside the surrogates is a code point by itself.
    while (size - i >= 16 && m_unitChecks != 0) {
        if ((m_unitChecks & (unitsUtf32LE | unitsUtf32BE)) == 0 && !m_openLE && !m_openBE
            && !HoldsSurrogateByte16(p + i)) {
            i += 16;
            continue;
        }
        for (const size_t end = i + 16; i < end; i += 4) {
            CheckUnits16(p[i], p[i + 1]);
            CheckUnits16(p[i + 2], p[i + 3]);
            CheckUnit32(p + i);
        }
    }
    if (m_unitChecks == 0)
        return;
    for (; i < size; ++i)
        TakeUnitByte(p[i], m_index + i);
}

int32_t TEncodingScanner::Signature() const
{
    return SignatureOf(m_head, static_cast<size_t>(std::min<uint64_t>(m_index, sizeof m_head)));
}

void TEncodingScanner::CountZeros(const unsigned char* p, size_t size)
{
    size_t i = 0;
    while (i < size) {
        if (size - i >= 16 && textblocks::IsPlainAsciiBlock16(p + i)) {
            i += 16;
            continue;
        }
        const size_t stop = std::min(size, i + 16);
        for (; i < stop; ++i) {
            const unsigned char byte = p[i];
            const uint64_t index = m_index + i;
            if (byte >= 0x80) {
                m_sevenBit = false;
                if (index > kZeroCountLimit) {
                    m_counting = false;
                    return;
                }
            } else if (byte == 0) {
                ++m_zeros[index % 4];
            }
        }
    }
}

// The structural check, position by position: a byte must be a continuation byte exactly where an
// earlier lead byte asks for one, and no byte may be 0xF8 or above. That holds for every byte exactly
// when the walk of leads and continuations succeeds, and it needs no state but the three bytes
// before, so 16 positions are checked at once.
bool TEncodingScanner::ScalarCheck(unsigned char byte)
{
    const bool continuation = (byte & 0xC0) == 0x80;
    if (continuation != Required(m_last1, m_last2, m_last3) || byte >= 0xF8)
        return false;
    m_last3 = m_last2;
    m_last2 = m_last1;
    m_last1 = byte;
    return true;
}

void TEncodingScanner::CheckUtf8(const unsigned char* p, size_t size)
{
    size_t i = 0;
    // The first bytes of a chunk look back into the previous one.
    for (; i < size && i < 3; ++i) {
        if (!ScalarCheck(p[i]))
            return Fail();
    }
    if (size - i >= 16) {
        for (; size - i >= 16; i += 16) {
            if (!textblocks::KeepsUtf8Structure16(p + i))
                return Fail();
        }
        m_last1 = p[i - 1];
        m_last2 = p[i - 2];
        m_last3 = p[i - 3];
    }
    for (; i < size; ++i) {
        if (!ScalarCheck(p[i]))
            return Fail();
    }
}

bool TEncodingScanner::HasUtf8Structure(const unsigned char* p, size_t size)
{
    TEncodingScanner scanner;
    scanner.CheckUtf8(p, size);
    return scanner.m_utf8Valid && !Required(scanner.m_last1, scanner.m_last2, scanner.m_last3);
}

bool TEncodingScanner::HoldsUtf8Structure() const { return m_utf8Valid && !Required(m_last1, m_last2, m_last3); }

void TEncodingScanner::Fail()
{
    m_utf8Valid = false;
    m_checkingUtf8 = false;
}

// ---- Detection ---------------------------------------------------------------------------------

uint32_t DetectTextEncodingOfBytes(std::string_view bytes, bool addBomOffset)
{
    TEncodingScanner scanner;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The signature decides before any content is looked at.
    const size_t head = std::min<size_t>(bytes.size(), 4);
    scanner.Feed(p, head);
    if (!scanner.Decided())
        scanner.Feed(p + head, bytes.size() - head);
    return scanner.Result(addBomOffset);
}

uint32_t DetectTextEncoding(const std::string& fileName, bool addBomOffset)
{
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file || file->Size() <= 1)
        return cpASCII;
    std::vector<unsigned char> chunk(static_cast<size_t>(std::min<uint64_t>(file->Size(), kChunkSize)) + 8);
    TEncodingScanner scanner;
    while (const size_t got = file->Read(chunk.data(), chunk.size())) {
        scanner.Feed(chunk.data(), got);
        if (scanner.Decided())
            break;
    }
    return scanner.Result(addBomOffset);
}

bool DetectTextEncoding(const std::string& fileName, CodePageId& id, bool& bom)
{
    const uint32_t result = DetectTextEncoding(fileName, true);
    bom = result > kBomOffset;
    id = static_cast<CodePageId>(bom ? result - kBomOffset : result);
    return true;
}

} // namespace rs
