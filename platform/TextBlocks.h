// Block primitives of the text hot paths: how many of the next 16 bytes (or 8 UTF-16 units) are
// ASCII, and storing 16 ASCII bytes widened to UTF-16 units or 8 units narrowed to bytes. SSE2 does
// them in a few instructions on x86-64; elsewhere plain loops stand in, which compilers vectorise.
// Stores write whole blocks, so their targets need room for a full block past the part that counts.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs::textblocks {

// The number of leading bytes below 80 among the 16 at p (16 when all are).
inline unsigned AsciiPrefix16(const unsigned char* p)
{
#if defined(__SSE2__)
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return mask == 0 ? 16u : static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(mask)));
#else
    for (unsigned i = 0; i < 16; ++i) {
        if (p[i] >= 0x80)
            return i;
    }
    return 16;
#endif
}

// A bit for every byte of 80 and above among the 16 at p, the first byte in bit 0.
inline unsigned HighBitMask16(const unsigned char* p)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(p[i] >> 7) << i;
    return mask;
#endif
}

// The number of bytes of 80 and above. The lanes count in 8-bit counters that are summed every 255
// blocks: a popcount per block would be a library call on processors without the instruction.
inline uint64_t CountHighBytes(const unsigned char* p, size_t size)
{
    uint64_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        __m128i acc = zero;
        const size_t blocks = std::min<size_t>((size - i) / 16, 255);
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            acc = _mm_sub_epi8(acc, _mm_cmplt_epi8(v, zero));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<uint64_t>(_mm_cvtsi128_si32(sums))
            + static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < size; ++i)
        count += p[i] >> 7;
    return count;
}

// Stores the 16 bytes at p as 16 UTF-16 units (32 bytes at out), little- or big-endian.
template <bool BigEndian> inline void WidenStore16(const unsigned char* p, unsigned char* out)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_unpacklo_epi8(bytes, zero);
    __m128i high = _mm_unpackhi_epi8(bytes, zero);
    if constexpr (BigEndian) {
        low = _mm_slli_epi16(low, 8);
        high = _mm_slli_epi16(high, 8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
#else
    for (unsigned i = 0; i < 16; ++i) {
        out[2 * i + (BigEndian ? 1 : 0)] = p[i];
        out[2 * i + (BigEndian ? 0 : 1)] = 0;
    }
#endif
}

// The number of leading units below 80 among the 8 UTF-16 units (16 bytes) at p (8 when all are).
template <bool BigEndian> inline unsigned AsciiUnitPrefix8(const unsigned char* p)
{
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i highBits = _mm_set1_epi16(BigEndian ? static_cast<short>(0x80FF) : static_cast<short>(0xFF80));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), _mm_setzero_si128());
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ascii));
    return mask == 0xFFFF ? 8u : static_cast<unsigned>(std::countr_one(mask)) / 2;
#else
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned unit = BigEndian ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8);
        if (unit >= 0x80)
            return i;
    }
    return 8;
#endif
}

// Stores the low bytes of the 8 UTF-16 units at p as 8 bytes at out (meaningful for ASCII units).
template <bool BigEndian> inline void NarrowStore8(const unsigned char* p, unsigned char* out)
{
#if defined(__SSE2__)
    __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (BigEndian)
        units = _mm_srli_epi16(units, 8);
    else
        units = _mm_and_si128(units, _mm_set1_epi16(0x00FF));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
#else
    for (unsigned i = 0; i < 8; ++i)
        out[i] = p[2 * i + (BigEndian ? 1 : 0)];
#endif
}

// Counts, over the bytes, the continuation bytes (80 to BF) and the bytes F0 and above: for valid
// UTF-8 the UTF-16 length is size - continuations + fourByteLeads.
inline void CountUtf8Classes(const unsigned char* p, size_t size, uint64_t& continuations, uint64_t& fourByteLeads)
{
    size_t i = 0;
    uint64_t cont = 0;
    uint64_t four = 0;
#if defined(__SSE2__)
    const __m128i contLimit = _mm_set1_epi8(-64); // signed: 80..BF are -128..-65
    const __m128i fourLimit = _mm_set1_epi8(-17); // signed: F0..FF are -16..-1
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        // 8-bit lane counters, emptied before they can overflow.
        __m128i contAcc = zero;
        __m128i fourAcc = zero;
        const size_t blocks = std::min<size_t>((size - i) / 16, 255);
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            contAcc = _mm_sub_epi8(contAcc, _mm_cmplt_epi8(v, contLimit));
            fourAcc = _mm_sub_epi8(fourAcc, _mm_and_si128(_mm_cmpgt_epi8(v, fourLimit), _mm_cmplt_epi8(v, zero)));
        }
        const __m128i contSum = _mm_sad_epu8(contAcc, zero);
        const __m128i fourSum = _mm_sad_epu8(fourAcc, zero);
        cont += static_cast<uint64_t>(_mm_cvtsi128_si32(contSum))
            + static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(contSum, 8)));
        four += static_cast<uint64_t>(_mm_cvtsi128_si32(fourSum))
            + static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(fourSum, 8)));
    }
#endif
    for (; i < size; ++i) {
        cont += (p[i] & 0xC0) == 0x80;
        four += p[i] >= 0xF0;
    }
    continuations = cont;
    fourByteLeads = four;
}

// The UTF-8 length of well-formed UTF-16 (every surrogate in a pair): one byte per unit, one more
// per unit from 80, one more per unit from 800, one less per surrogate (a pair makes four bytes).
template <bool BigEndian> inline uint64_t Utf8LengthOfUnits(const unsigned char* p, size_t count)
{
    size_t i = 0;
    uint64_t total = count;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask80 = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i mask800 = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i ones = _mm_set1_epi16(1);
    while (count - i >= 8) {
        // Each lane changes by -1 to +2 per block; 8000 blocks stay within 16 bits.
        __m128i acc = zero;
        const size_t blocks = std::min<size_t>((count - i) / 8, 8000);
        for (size_t b = 0; b < blocks; ++b, i += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
            if constexpr (BigEndian)
                v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            const __m128i below80 = _mm_cmpeq_epi16(_mm_and_si128(v, mask80), zero);
            const __m128i high = _mm_and_si128(v, mask800);
            const __m128i below800 = _mm_cmpeq_epi16(high, zero);
            const __m128i isSurrogate = _mm_cmpeq_epi16(high, surrogate);
            // below80 and below800 are -1 where they hold; a unit adds 2 + below80 + below800.
            acc = _mm_add_epi16(acc, _mm_add_epi16(below80, below800));
            acc = _mm_add_epi16(acc, _mm_add_epi16(_mm_add_epi16(ones, ones), isSurrogate));
        }
        const __m128i sums = _mm_madd_epi16(acc, ones);
        int32_t lanes[4];
        std::memcpy(lanes, &sums, sizeof lanes);
        total += static_cast<uint64_t>(static_cast<int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3]);
    }
#endif
    for (; i < count; ++i) {
        const unsigned unit = BigEndian ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8);
        total += (unit >= 0x80) + (unit >= 0x800) - ((unit & 0xF800) == 0xD800);
    }
    return total;
}

} // namespace rs::textblocks
