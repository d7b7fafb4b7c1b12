// Encoding detection: which CodePageId a file is written in, and whether it starts with a
// byte-order mark.
//
// Design: the decision is made from the bytes alone, in a fixed order: the signatures at the start,
// then the pattern of zero bytes by index modulo 4, then whether any byte is 80 or above, then a
// structural UTF-8 check. The zero count and the UTF-8 check are two small state machines fed the
// file in chunks (TEncodingScanner), so a file of any size is detected in bounded memory, and reading
// stops as soon as both have reached their verdict (the zero count stops at a byte of 80 or above
// past index 500, the UTF-8 check at its first misfit). The zero count skips blocks of 16 plain bytes
// at once, and the UTF-8 check looks at 16 positions at once (see checkUtf8), so valid text scans at
// close to memory speed whatever its script. The reader feeds the same scanner while it reads a file
// into memory, so that a UTF-8 file is read only once.
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

#include "platform/SafeFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs {

namespace {

    constexpr uint64_t kZeroCountLimit = 500; // a byte of 80 or above past this index ends the zero count
    constexpr size_t kChunkSize = 1 << 18;

#if !defined(__SSE2__)
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    constexpr uint64_t kLowBits = 0x0101010101010101ULL;

    uint64_t load64(const unsigned char* p)
    {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    // True when some byte of the word is zero.
    bool hasZeroByte(uint64_t word) { return ((word - kLowBits) & ~word & kHighBits) != 0; }
#endif

    // The id of the signature the file starts with, or -1.
    CodePageId signatureOf(const unsigned char* p, size_t size)
    {
        const auto startsWith = [&](std::initializer_list<unsigned char> bytes) {
            if (size < bytes.size())
                return false;
            size_t i = 0;
            for (unsigned char b : bytes) {
                if (p[i++] != b)
                    return false;
            }
            return true;
        };
        if (startsWith({ 0xEF, 0xBB, 0xBF }))
            return cpUTF8Bom;
        if (startsWith({ 0x2B, 0x2F, 0x76 }) && size >= 4
            && (p[3] == 0x38 || p[3] == 0x39 || p[3] == 0x2B || p[3] == 0x2F))
            return cpUTF7;
        if (startsWith({ 0xFF, 0xFE, 0x00, 0x00 }))
            return cpUTF32LE;
        if (startsWith({ 0x00, 0x00, 0xFE, 0xFF }))
            return cpUTF32BE;
        if (startsWith({ 0xFF, 0xFE }))
            return cpUTF16LE;
        if (startsWith({ 0xFE, 0xFF }))
            return cpUTF16BE;
        if (startsWith({ 0xF7, 0x64, 0x4C }))
            return cpUTF1;
        if (startsWith({ 0x0E, 0xFE, 0xFF }))
            return cpSCSU;
        if (startsWith({ 0xFB, 0xEE, 0x28 }))
            return cpBOCU1;
        if (startsWith({ 0xDD, 0x73, 0x66, 0x73 }))
            return cpUTFEBCDIC;
        if (startsWith({ 0x84, 0x31, 0x95, 0x33 }))
            return cpGB18030;
        return -1;
    }

    // True when none of the 16 bytes is zero or 80 and above.
    bool plainBlock16(const unsigned char* p)
    {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) == 0;
#else
        const uint64_t a = load64(p);
        const uint64_t b = load64(p + 8);
        return ((a | b) & kHighBits) == 0 && !hasZeroByte(a) && !hasZeroByte(b);
#endif
    }

    // Whether the byte after last1, last2, last3 (the three before it, nearest first) must be a
    // continuation byte: it lies inside the sequence of one of them.
    bool required(unsigned char last1, unsigned char last2, unsigned char last3)
    {
        return last1 >= 0xC0 || last2 >= 0xE0 || last3 >= 0xF0;
    }

    uint32_t withOffset(CodePageId id, bool fromSignature, bool addBomOffset)
    {
        return static_cast<uint32_t>(id) + ((fromSignature && addBomOffset) ? kBomOffset : 0);
    }

} // namespace

// ---- TEncodingScanner ----------------------------------------------------------------------------

void TEncodingScanner::Feed(const unsigned char* p, size_t size)
{
    for (size_t i = 0; m_index + i < sizeof m_head && i < size; ++i)
        m_head[m_index + i] = p[i];
    if (m_counting)
        countZeros(p, size);
    if (m_checkingUtf8)
        checkUtf8(p, size);
    m_index += size;
}

bool TEncodingScanner::Decided() const
{
    // The signatures are known from the first four bytes; the content tests once both have stopped.
    return (m_index >= sizeof m_head && signature() >= 0) || (!m_counting && !m_checkingUtf8);
}

uint32_t TEncodingScanner::Result(bool addBomOffset) const
{
    if (m_index <= 1)
        return cpASCII; // an empty file is ASCII
    if (const CodePageId id = signature(); id >= 0)
        return withOffset(id, true, addBomOffset);
    const auto set = [&](int k) { return m_zeros[k] > 0; };
    CodePageId id = cpWindowsAnsi;
    if (!set(0) && set(1) && !set(2) && set(3))
        id = cpUTF16LE;
    else if (set(0) && !set(1) && set(2) && !set(3))
        id = cpUTF16BE;
    else if (!set(0) && set(1) && set(2) && set(3))
        id = cpUTF32LE;
    else if (set(0) && set(1) && set(2) && !set(3))
        id = cpUTF32BE;
    else if (m_sevenBit)
        id = cpASCII;
    // A sequence cut off by the end of the file misses a continuation byte.
    else if (m_utf8Valid && !required(m_last1, m_last2, m_last3))
        id = cpUTF8;
    return withOffset(id, false, addBomOffset);
}

int32_t TEncodingScanner::signature() const
{
    return signatureOf(m_head, static_cast<size_t>(std::min<uint64_t>(m_index, sizeof m_head)));
}

void TEncodingScanner::countZeros(const unsigned char* p, size_t size)
{
    size_t i = 0;
    while (i < size) {
        if (size - i >= 16 && plainBlock16(p + i)) {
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
// earlier lead byte asks for one, and no byte may be F8 or above. That holds for every byte exactly
// when the walk of leads and continuations succeeds, and it needs no state but the three bytes
// before, so 16 positions are checked at once.
bool TEncodingScanner::scalarCheck(unsigned char byte)
{
    const bool continuation = (byte & 0xC0) == 0x80;
    if (continuation != required(m_last1, m_last2, m_last3) || byte >= 0xF8)
        return false;
    m_last3 = m_last2;
    m_last2 = m_last1;
    m_last1 = byte;
    return true;
}

void TEncodingScanner::checkUtf8(const unsigned char* p, size_t size)
{
    size_t i = 0;
    // The first bytes of a chunk look back into the previous one.
    for (; i < size && i < 3; ++i) {
        if (!scalarCheck(p[i]))
            return fail();
    }
#if defined(__SSE2__)
    if (size - i >= 16) {
        const __m128i contLimit = _mm_set1_epi8(-64); // signed: 80..BF are -128..-65
        const __m128i zero = _mm_setzero_si128();
        for (; size - i >= 16; i += 16) {
            const auto load = [&](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
            const __m128i current = load(i);
            const __m128i asked = _mm_or_si128(_mm_subs_epu8(load(i - 1), _mm_set1_epi8(char(0xBF))),
                _mm_or_si128(_mm_subs_epu8(load(i - 2), _mm_set1_epi8(char(0xDF))),
                    _mm_subs_epu8(load(i - 3), _mm_set1_epi8(char(0xEF)))));
            const __m128i notAsked = _mm_cmpeq_epi8(asked, zero);
            const __m128i continuation = _mm_cmplt_epi8(current, contLimit);
            // Exactly one of the two is set where the position is right.
            const __m128i wrong = _mm_cmpeq_epi8(_mm_xor_si128(continuation, notAsked), zero);
            const __m128i tooHigh = _mm_subs_epu8(current, _mm_set1_epi8(char(0xF7)));
            const __m128i bad = _mm_or_si128(wrong, _mm_cmpeq_epi8(_mm_cmpeq_epi8(tooHigh, zero), zero));
            if (_mm_movemask_epi8(bad) != 0)
                return fail();
        }
        m_last1 = p[i - 1];
        m_last2 = p[i - 2];
        m_last3 = p[i - 3];
    }
#endif
    for (; i < size; ++i) {
        if (!scalarCheck(p[i]))
            return fail();
    }
}

bool TEncodingScanner::HasUtf8Structure(const unsigned char* p, size_t size)
{
    TEncodingScanner scanner;
    scanner.checkUtf8(p, size);
    return scanner.m_utf8Valid && !required(scanner.m_last1, scanner.m_last2, scanner.m_last3);
}

void TEncodingScanner::fail()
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
