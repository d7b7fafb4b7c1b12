// The one home of the text hot paths' SIMD kernels: how many of the next 16 bytes (or 8 UTF-16
// units) are ASCII, widening and narrowing stores, counting byte classes, word ends and one byte,
// the binary-content and UTF-8 structure tests, the in-place compaction of two-byte line breaks, and
// the SSSE3 block steps of the UTF-8 <-> UTF-16 codec. SSE2 does them in a few instructions on
// x86-64; elsewhere, and in builds made with RS_NO_SIMD (which CI tests so that the plain paths stay
// right), plain loops stand in, which compilers vectorise. No other text code writes intrinsics (the
// hash hardware paths live with the hashes, in checksums/HashHardware.cpp).
// Stores write whole blocks, so their targets need room for a full block past the part that counts.
// Every kernel with a plain loop of its own keeps that loop as XxxPlain, compiled in every build:
// it is what the kernel gives, the kernel's own form where SIMD is off, and what tests hold the
// SIMD form to.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__) && !defined(RS_NO_SIMD)
#define RS_TEXTBLOCKS_SSE2 1
#include <emmintrin.h>
#if defined(__x86_64__)
// The SSSE3 steps are compiled for that instruction set alone and chosen at run time (HaveSsse3).
#define RS_TEXTBLOCKS_SSSE3 1
#include <tmmintrin.h>
#endif
#endif

namespace rs::textblocks {

inline unsigned AsciiPrefix16Plain(const unsigned char* p)
{
    for (unsigned i = 0; i < 16; ++i) {
        if (p[i] >= 0x80)
            return i;
    }
    return 16;
}

// The number of leading bytes below 0x80 among the 16 at p (16 when all are).
inline unsigned AsciiPrefix16(const unsigned char* p)
{
#if RS_TEXTBLOCKS_SSE2
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return mask == 0 ? 16u : static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(mask)));
#else
    return AsciiPrefix16Plain(p);
#endif
}

inline unsigned HighBitMask16Plain(const unsigned char* p)
{
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(p[i] >> 7) << i;
    return mask;
}

// A bit for every byte of 0x80 and above among the 16 at p, the first byte in bit 0.
inline unsigned HighBitMask16(const unsigned char* p)
{
#if RS_TEXTBLOCKS_SSE2
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
#else
    return HighBitMask16Plain(p);
#endif
}

#if RS_TEXTBLOCKS_SSE2
// The sum of the 16 byte-wide counters of a block.
inline uint64_t SumByteLanes(__m128i counters)
{
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    return static_cast<uint64_t>(_mm_cvtsi128_si32(sums))
        + static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// Counts marked bytes 16 at a time from i (at most end) while 16 bytes remain before end:
// mark(p + i, counters) subtracts each of its K marks (0xFF in every counted byte) from counters[k].
// The counters are 8-bit lanes summed every 255 blocks, before they can overflow: a popcount per
// block would be a library call on processors without the instruction. i ends at the first byte
// not counted, where the caller's plain loop goes on.
template <size_t K, typename Mark>
inline void CountMarkedBlocks(const unsigned char* p, size_t& i, size_t end, uint64_t (&counts)[K], Mark mark)
{
    while (end - i >= 16) {
        __m128i counters[K];
        for (__m128i& counter : counters)
            counter = _mm_setzero_si128();
        const size_t blocks = std::min<size_t>((end - i) / 16, 255);
        for (size_t b = 0; b < blocks; ++b, i += 16)
            mark(p + i, counters);
        for (size_t k = 0; k < K; ++k)
            counts[k] += SumByteLanes(counters[k]);
    }
}

inline __m128i LoadBlock(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

inline uint64_t CountHighBytesPlain(const unsigned char* p, size_t size)
{
    uint64_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += p[i] >> 7;
    return count;
}

// The number of bytes of 0x80 and above.
inline uint64_t CountHighBytes(const unsigned char* p, size_t size)
{
    uint64_t counts[1] = { 0 };
    size_t i = 0;
#if RS_TEXTBLOCKS_SSE2
    CountMarkedBlocks(p, i, size, counts, [](const unsigned char* block, __m128i(&counters)[1]) {
        counters[0] = _mm_sub_epi8(counters[0], _mm_cmplt_epi8(LoadBlock(block), _mm_setzero_si128()));
    });
#endif
    return counts[0] + CountHighBytesPlain(p + i, size - i);
}

inline uint64_t CountBytePlain(const unsigned char* p, size_t size, unsigned char byte)
{
    uint64_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += p[i] == byte ? 1 : 0;
    return count;
}

// How often byte occurs.
inline uint64_t CountByte(const unsigned char* p, size_t size, unsigned char byte)
{
    uint64_t counts[1] = { 0 };
    size_t i = 0;
#if RS_TEXTBLOCKS_SSE2
    const __m128i needle = _mm_set1_epi8(static_cast<char>(byte));
    CountMarkedBlocks(p, i, size, counts, [needle](const unsigned char* block, __m128i(&counters)[1]) {
        counters[0] = _mm_sub_epi8(counters[0], _mm_cmpeq_epi8(LoadBlock(block), needle));
    });
#endif
    return counts[0] + CountBytePlain(p + i, size - i, byte);
}

inline uint64_t CountRunStartsOfPlain(const unsigned char* p, size_t size, std::string_view members)
{
    std::array<uint8_t, 256> isMember {};
    for (const char member : members)
        isMember[static_cast<unsigned char>(member)] = 1;
    uint64_t count = 0;
    for (size_t i = 1; i < size; ++i)
        count += isMember[p[i]] & (isMember[p[i - 1]] ^ 1u);
    return count;
}

// The positions from 1 where a byte of members follows a byte that is none of them: where runs of
// members begin, except at position 0. Word counting passes its separators: a word ends wherever a
// separator follows a word byte.
inline uint64_t CountRunStartsOf(const unsigned char* p, size_t size, std::string_view members)
{
    uint64_t counts[1] = { 0 };
    size_t i = 1;
    if (size < 1)
        return 0;
#if RS_TEXTBLOCKS_SSE2
    const auto memberMarks = [members](const unsigned char* block) {
        const __m128i v = LoadBlock(block);
        __m128i any = _mm_setzero_si128();
        for (const char member : members)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(member)));
        return any;
    };
    CountMarkedBlocks(p, i, size, counts, [&memberMarks](const unsigned char* block, __m128i(&counters)[1]) {
        counters[0] = _mm_sub_epi8(counters[0], _mm_andnot_si128(memberMarks(block - 1), memberMarks(block)));
    });
#endif
    // The plain loop goes on from i, looking back at the byte before it.
    return counts[0] + CountRunStartsOfPlain(p + i - 1, size - i + 1, members);
}

inline bool HasControlBytesOutsideTextPlain(const unsigned char* p, size_t size)
{
    static constexpr uint32_t kOutsideText = ~((0x1Fu << 9) | (1u << 21) | (1u << 26));
    for (size_t i = 0; i < size; ++i) {
        if (p[i] < 32 && ((kOutsideText >> p[i]) & 1u) != 0)
            return true;
    }
    return false;
}

// Whether some byte below 0x20 is none of 0x09 to 0x0D, 0x15 and 0x1A: the control bytes that
// occur in real text files (0x15 and the old end-of-file mark 0x1A among them).
inline bool HasControlBytesOutsideText(const unsigned char* p, size_t size)
{
    size_t i = 0;
#if RS_TEXTBLOCKS_SSE2
    const __m128i below32Limit = _mm_set1_epi8(31);
    for (; size - i >= 16; i += 16) {
        const __m128i v = LoadBlock(p + i);
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, below32Limit), below32Limit);
        // 0x09 to 0x0D as one range: v - 9 at most 4 without wrapping.
        const __m128i fromTab = _mm_sub_epi8(v, _mm_set1_epi8(9));
        const __m128i textRange = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
        const __m128i textByte = _mm_or_si128(
            textRange, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(21)), _mm_cmpeq_epi8(v, _mm_set1_epi8(26))));
        if (_mm_movemask_epi8(_mm_andnot_si128(textByte, control)) != 0)
            return true;
    }
#endif
    return HasControlBytesOutsideTextPlain(p + i, size - i);
}

inline bool IsPlainAsciiBlock16Plain(const unsigned char* p)
{
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    constexpr uint64_t kLowBits = 0x0101010101010101ULL;
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 8, sizeof b);
    const auto hasZeroByte = [](uint64_t word) { return ((word - kLowBits) & ~word & kHighBits) != 0; };
    return ((a | b) & kHighBits) == 0 && !hasZeroByte(a) && !hasZeroByte(b);
}

// True when none of the 16 bytes at p is zero or 0x80 and above.
inline bool IsPlainAsciiBlock16(const unsigned char* p)
{
#if RS_TEXTBLOCKS_SSE2
    const __m128i v = LoadBlock(p);
    return (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) == 0;
#else
    return IsPlainAsciiBlock16Plain(p);
#endif
}

inline bool KeepsUtf8Structure16Plain(const unsigned char* p)
{
    for (int k = 0; k < 16; ++k) {
        const bool asked = p[k - 1] >= 0xC0 || p[k - 2] >= 0xE0 || p[k - 3] >= 0xF0;
        const bool continuation = (p[k] & 0xC0) == 0x80;
        if (continuation != asked || p[k] >= 0xF8)
            return false;
    }
    return true;
}

// Whether the 16 bytes at p keep the structure of UTF-8, looking back at the three bytes before p
// (which must be readable): a continuation byte (0x80 to 0xBF) exactly where a lead before it asks
// for one (0xC0 and up one byte back, 0xE0 and up two back, 0xF0 and up three back), and no byte
// from 0xF8. Overlong forms and code-point ranges are not checked here.
inline bool KeepsUtf8Structure16(const unsigned char* p)
{
#if RS_TEXTBLOCKS_SSE2
    const __m128i contLimit = _mm_set1_epi8(-64); // signed: 0x80..0xBF are -128..-65
    const __m128i zero = _mm_setzero_si128();
    const __m128i current = LoadBlock(p);
    const __m128i asked = _mm_or_si128(_mm_subs_epu8(LoadBlock(p - 1), _mm_set1_epi8(char(0xBF))),
        _mm_or_si128(_mm_subs_epu8(LoadBlock(p - 2), _mm_set1_epi8(char(0xDF))),
            _mm_subs_epu8(LoadBlock(p - 3), _mm_set1_epi8(char(0xEF)))));
    const __m128i notAsked = _mm_cmpeq_epi8(asked, zero);
    const __m128i continuation = _mm_cmplt_epi8(current, contLimit);
    // Exactly one of the two is set where the position is right.
    const __m128i wrong = _mm_cmpeq_epi8(_mm_xor_si128(continuation, notAsked), zero);
    const __m128i tooHigh = _mm_subs_epu8(current, _mm_set1_epi8(char(0xF7)));
    const __m128i bad = _mm_or_si128(wrong, _mm_cmpeq_epi8(_mm_cmpeq_epi8(tooHigh, zero), zero));
    return _mm_movemask_epi8(bad) == 0;
#else
    return KeepsUtf8Structure16Plain(p);
#endif
}

// The plain form of CompactPairs.
inline size_t CompactPairsPlain(char* data, size_t size, char first, char second, std::string_view to)
{
    size_t read = 0;
    size_t write = 0;
    while (read < size) {
        if (read + 1 < size && data[read] == first && data[read + 1] == second) {
            if (!to.empty())
                data[write++] = to[0];
            read += 2;
        } else {
            data[write++] = data[read++];
        }
    }
    return write;
}

// Replaces, in place, every pair of the two different bytes first and second (a CR LF or NEL line
// break) by to, one byte or none, and gives the new length. 16 bytes at a time: a block without
// the pair is stored whole at the write position, and a block with pairs is stored in runs from
// a copy of it. The write position never passes the read position, but a 16-byte store reaches
// up to 16 bytes past it; so the next block is always loaded before the current one is stored,
// and the stores never reach the block after that.
inline size_t CompactPairs(char* data, size_t size, char first, char second, std::string_view to)
{
#if RS_TEXTBLOCKS_SSE2
    if (size < 32)
        return CompactPairsPlain(data, size, first, second, to);
    const __m128i firsts = _mm_set1_epi8(first);
    const __m128i seconds = _mm_set1_epi8(second);
    size_t read = 0;
    size_t write = 0;
    unsigned skip = 0; // the second byte of a pair that ended the block before
    __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    alignas(16) unsigned char block[32];
    for (; size - read >= 32; read += 16) {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + read + 16));
        const __m128i following = _mm_or_si128(_mm_srli_si128(current, 1), _mm_slli_si128(next, 15));
        unsigned pairs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(current, firsts), _mm_cmpeq_epi8(following, seconds))));
        if (pairs == 0 && skip == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(data + write), current);
            write += 16;
            current = next;
            continue;
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(block), current);
        _mm_store_si128(reinterpret_cast<__m128i*>(block + 16), next);
        unsigned done = skip;
        while (pairs != 0) {
            const auto k = static_cast<unsigned>(std::countr_zero(pairs));
            pairs &= pairs - 1;
            std::memcpy(data + write, block + done, 16);
            write += k - done;
            if (!to.empty())
                data[write++] = to[0];
            done = k + 2;
        }
        if (done < 16) {
            std::memcpy(data + write, block + done, 16);
            write += 16 - done;
        }
        skip = done > 16 ? done - 16 : 0;
        current = next;
    }
    // The last bytes (fewer than 32) from a copy: the stores above may have reached into the
    // first 16 of them, which current still holds.
    unsigned char tail[32];
    const size_t left = size - read;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tail), current);
    if (left > 16)
        std::memcpy(tail + 16, data + read + 16, left - 16);
    for (size_t i = skip; i < left;) {
        if (i + 1 < left && tail[i] == static_cast<unsigned char>(first)
            && tail[i + 1] == static_cast<unsigned char>(second)) {
            if (!to.empty())
                data[write++] = to[0];
            i += 2;
        } else {
            data[write++] = static_cast<char>(tail[i++]);
        }
    }
    return write;
#else
    return CompactPairsPlain(data, size, first, second, to);
#endif
}

// Copies from in to out whole blocks of 16 bytes that hold no zero byte, up to the first block that
// holds one or the last bytes that make no whole block, and gives the number of bytes copied; the
// caller copies the rest. With findCandidates, the same pass calls onCandidate(position) for every
// position where first stands and last stands lastOffset bytes further on (within size), in order,
// until it returns false: where a known literal may begin. A copy far larger than the caches (32 MiB
// and more, to a 16-byte aligned target) is written past them: the stores then need not read the
// old content of the target first, which is a third of the memory traffic otherwise.
template <typename OnCandidate>
inline size_t CopyBlocksBeforeNul(unsigned char* out, const unsigned char* in, size_t size, bool findCandidates,
    unsigned char first, unsigned char last, size_t lastOffset, OnCandidate onCandidate)
{
    size_t i = 0;
#if RS_TEXTBLOCKS_SSE2
    constexpr size_t kStreamingCopyMinLength = size_t(32) << 20;
    const __m128i zero = _mm_setzero_si128();
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
    const __m128i lasts = _mm_set1_epi8(static_cast<char>(last));
    const bool stream = size >= kStreamingCopyMinLength && (reinterpret_cast<uintptr_t>(out) & 15) == 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i block = LoadBlock(in + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0)
            break; // the zero byte is in this block: the caller's plain loop finds it
        if (stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), block);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
        if (!findCandidates)
            continue;
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, firsts)));
        if (mask != 0 && i + lastOffset + 16 <= size)
            mask &= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(LoadBlock(in + i + lastOffset), lasts)));
        for (; mask != 0 && findCandidates; mask &= mask - 1)
            findCandidates = onCandidate(i + static_cast<size_t>(std::countr_zero(mask)));
    }
    if (stream)
        _mm_sfence(); // the streamed stores reach memory before anyone reads them
#else
    (void)out;
    (void)in;
    (void)size;
    (void)findCandidates;
    (void)first;
    (void)last;
    (void)lastOffset;
    (void)onCandidate;
#endif
    return i;
}

// Skips, 16 bytes at a time, the whole blocks from pos (before length) that hold no byte of the
// ranges [first, second] (at most three of them) and gives the position of the first byte that lies
// in one, or where fewer than 16 bytes remain: the caller's plain loop goes on from there. Without
// SIMD it gives pos.
inline size_t SkipBlocksOutsideRanges(
    const unsigned char* p, size_t pos, size_t length, const std::pair<uint8_t, uint8_t>* ranges, size_t rangeCount)
{
#if RS_TEXTBLOCKS_SSE2
    // A byte c lies in [low, high] when (c - low) mod 256 is at most high - low.
    __m128i lows[3];
    __m128i spans[3];
    rangeCount = std::min<size_t>(rangeCount, 3);
    for (size_t r = 0; r < rangeCount; ++r) {
        lows[r] = _mm_set1_epi8(static_cast<char>(ranges[r].first));
        spans[r] = _mm_set1_epi8(static_cast<char>(ranges[r].second - ranges[r].first));
    }
    for (; pos + 16 <= length; pos += 16) {
        const __m128i block = LoadBlock(p + pos);
        unsigned mask = 0;
        for (size_t r = 0; r < rangeCount; ++r) {
            const __m128i offset = _mm_sub_epi8(block, lows[r]);
            mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, spans[r]), offset)));
        }
        if (mask != 0)
            return pos + static_cast<size_t>(std::countr_zero(mask));
    }
#else
    (void)p;
    (void)length;
    (void)ranges;
    (void)rangeCount;
#endif
    return pos;
}

inline size_t FindBytesPlain(
    const unsigned char* p, size_t size, size_t pos, const unsigned char* needle, size_t length)
{
    if (length == 0)
        return pos <= size ? pos : size;
    if (pos > size)
        return size;
    while (size - pos >= length) {
        const void* hit = std::memchr(p + pos, needle[0], size - pos - length + 1);
        if (hit == nullptr)
            return size;
        const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(hit) - p);
        if (std::memcmp(p + at + 1, needle + 1, length - 1) == 0)
            return at;
        pos = at + 1;
    }
    return size;
}

// The first position from pos where the needle stands in the size bytes at p, or size when it
// stands nowhere; an empty needle stands at pos. Candidates are where the needle's first and last
// bytes both stand, 16 positions at a time: the first byte alone is a poor filter where texts share
// lead bytes (UTF-8 Cyrillic begins half its bytes with 0xD0 or 0xD1), the pair is a good one.
inline size_t FindBytes(const unsigned char* p, size_t size, size_t pos, const unsigned char* needle, size_t length)
{
    if (length == 0)
        return pos <= size ? pos : size;
    if (pos > size || size - pos < length)
        return size;
#if RS_TEXTBLOCKS_SSE2
    if (length >= 2) {
        // A third byte (the second of the needle) filters candidates further for longer needles;
        // the rest is compared inline, since most needles are a few bytes long.
        const size_t lastOffset = length - 1;
        const __m128i firsts = _mm_set1_epi8(static_cast<char>(needle[0]));
        const __m128i seconds = _mm_set1_epi8(static_cast<char>(needle[1]));
        const __m128i lasts = _mm_set1_epi8(static_cast<char>(needle[lastOffset]));
        for (; size - pos >= lastOffset + 16; pos += 16) {
            __m128i candidates = _mm_and_si128(
                _mm_cmpeq_epi8(LoadBlock(p + pos), firsts), _mm_cmpeq_epi8(LoadBlock(p + pos + lastOffset), lasts));
            if (length > 2)
                candidates = _mm_and_si128(candidates, _mm_cmpeq_epi8(LoadBlock(p + pos + 1), seconds));
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(candidates)); mask != 0; mask &= mask - 1) {
                const size_t at = pos + static_cast<size_t>(std::countr_zero(mask));
                size_t k = 2;
                while (k < lastOffset && p[at + k] == needle[k])
                    ++k;
                if (k >= lastOffset)
                    return at;
            }
        }
    }
#endif
    return FindBytesPlain(p, size, pos, needle, length);
}

template <bool BigEndian> inline void WidenStore16Plain(const unsigned char* p, unsigned char* out)
{
    for (unsigned i = 0; i < 16; ++i) {
        out[2 * i + (BigEndian ? 1 : 0)] = p[i];
        out[2 * i + (BigEndian ? 0 : 1)] = 0;
    }
}

// Stores the 16 bytes at p as 16 UTF-16 units (32 bytes at out), little- or big-endian.
template <bool BigEndian> inline void WidenStore16(const unsigned char* p, unsigned char* out)
{
#if RS_TEXTBLOCKS_SSE2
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
    WidenStore16Plain<BigEndian>(p, out);
#endif
}

template <bool BigEndian> inline unsigned AsciiUnitPrefix8Plain(const unsigned char* p)
{
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned unit = BigEndian ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8);
        if (unit >= 0x80)
            return i;
    }
    return 8;
}

// The number of leading units below 0x80 among the 8 UTF-16 units (16 bytes) at p (8 when all are).
template <bool BigEndian> inline unsigned AsciiUnitPrefix8(const unsigned char* p)
{
#if RS_TEXTBLOCKS_SSE2
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i highBits = _mm_set1_epi16(BigEndian ? static_cast<short>(0x80FF) : static_cast<short>(0xFF80));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), _mm_setzero_si128());
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ascii));
    return mask == 0xFFFF ? 8u : static_cast<unsigned>(std::countr_one(mask)) / 2;
#else
    return AsciiUnitPrefix8Plain<BigEndian>(p);
#endif
}

template <bool BigEndian> inline void NarrowStore8Plain(const unsigned char* p, unsigned char* out)
{
    for (unsigned i = 0; i < 8; ++i)
        out[i] = p[2 * i + (BigEndian ? 1 : 0)];
}

// Stores the low bytes of the 8 UTF-16 units at p as 8 bytes at out (meaningful for ASCII units).
template <bool BigEndian> inline void NarrowStore8(const unsigned char* p, unsigned char* out)
{
#if RS_TEXTBLOCKS_SSE2
    __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (BigEndian)
        units = _mm_srli_epi16(units, 8);
    else
        units = _mm_and_si128(units, _mm_set1_epi16(0x00FF));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
#else
    NarrowStore8Plain<BigEndian>(p, out);
#endif
}

inline void CountUtf8ClassesPlain(const unsigned char* p, size_t size, uint64_t& continuations, uint64_t& fourByteLeads)
{
    continuations = 0;
    fourByteLeads = 0;
    for (size_t i = 0; i < size; ++i) {
        continuations += (p[i] & 0xC0) == 0x80;
        fourByteLeads += p[i] >= 0xF0;
    }
}

// Counts, over the bytes, the continuation bytes (0x80 to 0xBF) and the bytes 0xF0 and above: for valid
// UTF-8 the UTF-16 length is size - continuations + fourByteLeads.
inline void CountUtf8Classes(const unsigned char* p, size_t size, uint64_t& continuations, uint64_t& fourByteLeads)
{
    size_t i = 0;
    uint64_t counts[2] = { 0, 0 };
#if RS_TEXTBLOCKS_SSE2
    CountMarkedBlocks(p, i, size, counts, [](const unsigned char* block, __m128i(&counters)[2]) {
        const __m128i v = LoadBlock(block);
        const __m128i zero = _mm_setzero_si128();
        // Signed compares: 0x80..0xBF are -128..-65, 0xF0..0xFF are -16..-1.
        counters[0] = _mm_sub_epi8(counters[0], _mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
        counters[1]
            = _mm_sub_epi8(counters[1], _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-17)), _mm_cmplt_epi8(v, zero)));
    });
#endif
    CountUtf8ClassesPlain(p + i, size - i, continuations, fourByteLeads);
    continuations += counts[0];
    fourByteLeads += counts[1];
}

template <bool BigEndian> inline uint64_t Utf8LengthOfUnitsPlain(const unsigned char* p, size_t count)
{
    uint64_t total = count;
    for (size_t i = 0; i < count; ++i) {
        const unsigned unit = BigEndian ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8);
        total += (unit >= 0x80) + (unit >= 0x800) - ((unit & 0xF800) == 0xD800);
    }
    return total;
}

// The UTF-8 length of well-formed UTF-16 (every surrogate in a pair): one byte per unit, one more
// per unit from U+0080, one more per unit from U+0800, one less per surrogate (a pair makes four bytes).
template <bool BigEndian> inline uint64_t Utf8LengthOfUnits(const unsigned char* p, size_t count)
{
    size_t i = 0;
    uint64_t total = 0;
#if RS_TEXTBLOCKS_SSE2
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
    // The blocks added their units' extra bytes only; the units themselves count one each.
    return total + i + Utf8LengthOfUnitsPlain<BigEndian>(p + 2 * i, count - i);
}

#if RS_TEXTBLOCKS_SSSE3
// ---- The SSSE3 block steps of the UTF-8 <-> UTF-16 codec ----

// Eight UTF-16 units in the 16-bit lanes of a register, little-endian.
using TUnitBlock = __m128i;

// Stores the eight units of a block at out in the byte order asked for.
template <bool BigEndian> inline void StoreUnitBlock(unsigned char* out, TUnitBlock units)
{
    if constexpr (BigEndian)
        units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
}

inline bool HaveSsse3()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return have;
}

// Which 16-bit lanes a mask of eight bits keeps, packed to the front (as byte shuffles), and
// how many.
struct TLaneCompactions
{
    alignas(16) uint8_t shuffle[256][16];
    uint8_t count[256];
};

constexpr TLaneCompactions MakeLaneCompactions()
{
    TLaneCompactions table {};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned n = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (mask & (1u << lane)) {
                table.shuffle[mask][2 * n] = static_cast<uint8_t>(2 * lane);
                table.shuffle[mask][2 * n + 1] = static_cast<uint8_t>(2 * lane + 1);
                ++n;
            }
        }
        table.count[mask] = static_cast<uint8_t>(n);
        for (unsigned k = 2 * n; k < 16; ++k)
            table.shuffle[mask][k] = 0x80;
    }
    return table;
}

inline constexpr TLaneCompactions kLaneCompactions = MakeLaneCompactions();

// The characters that begin at the first eight of the 16 bytes at in (which begins a character)
// as UTF-16 in one step where the processor has SSSE3, for text of one-, two- and three-byte
// sequences (Latin, Greek, Cyrillic, CJK and the rest of the basic plane): in each of eight
// 16-bit lanes the unit that a sequence starting at that byte would give is computed from the
// byte and the two after it, the lanes of continuation bytes are dropped by a shuffle, and the
// rest are stored. The block is taken only when every rule of the scalar decoder holds for the
// bytes it uses (continuation bytes exactly where a lead asks for them, no lead 0xC0, 0xC1 or from
// 0xF0, no overlong three-byte form, no surrogate); otherwise it gives 0 and the scalar decoder,
// which knows what to do with the rest, goes on. Gives the bytes used: 8 plus the continuation
// bytes of a character that began among them and reaches past them.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned Utf8Block8(
    const unsigned char* in, __m128i& units, unsigned& count)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i zero = _mm_setzero_si128();
    // Signed compares: 0x80..0xBF are -128..-65, 0xC0 and above are -64..-1.
    const __m128i continuation = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64));
    const __m128i lead = _mm_and_si128(_mm_cmplt_epi8(bytes, zero), _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-65)));
    const __m128i lead3 = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-33)); // 0xE0 and above (as 0x80..0xFF are negative)
    const __m128i leadFrom3 = _mm_and_si128(lead3, _mm_cmplt_epi8(bytes, zero));
    const __m128i required = _mm_or_si128(_mm_slli_si128(lead, 1), _mm_slli_si128(leadFrom3, 2));
    const unsigned wrong = static_cast<unsigned>(_mm_movemask_epi8(_mm_xor_si128(continuation, required)));
    const __m128i from4 = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17)), _mm_cmplt_epi8(bytes, zero));
    const __m128i overlong2 = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC0))),
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xC1))));
    const unsigned badLead = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(from4, overlong2)));
    // Bytes 0 to 9 are the most a character beginning among the first eight can use.
    if (((wrong | badLead) & 0x3FF) != 0)
        return 0;

    const __m128i b0 = _mm_unpacklo_epi8(bytes, zero);
    const __m128i b1 = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 1), zero);
    const __m128i b2 = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 2), zero);
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i two
        = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), _mm_and_si128(b1, low6));
    const __m128i three = _mm_or_si128(
        _mm_slli_epi16(b0, 12), _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b1, low6), 6), _mm_and_si128(b2, low6)));
    const __m128i isAscii = _mm_cmplt_epi16(b0, _mm_set1_epi16(0x80));
    const __m128i isThree = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF));
    const __m128i threeHigh = _mm_and_si128(three, _mm_set1_epi16(static_cast<short>(0xF800)));
    const __m128i badThree = _mm_and_si128(isThree,
        _mm_or_si128(
            _mm_cmpeq_epi16(threeHigh, zero), _mm_cmpeq_epi16(threeHigh, _mm_set1_epi16(static_cast<short>(0xD800)))));
    if (_mm_movemask_epi8(badThree) != 0)
        return 0;
    const __m128i value = _mm_or_si128(_mm_and_si128(isAscii, b0),
        _mm_andnot_si128(isAscii, _mm_or_si128(_mm_and_si128(isThree, three), _mm_andnot_si128(isThree, two))));

    const unsigned starts = ~static_cast<unsigned>(_mm_movemask_epi8(continuation)) & 0xFF;
    units = _mm_shuffle_epi8(value, _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneCompactions.shuffle[starts])));
    count = kLaneCompactions.count[starts];
    const unsigned tail = static_cast<unsigned>(_mm_movemask_epi8(continuation)) >> 8;
    return 8 + (tail & 1) + ((tail & 3) == 3);
}

// Eight units below U+0800 (ASCII mixed with the two-byte scripts: Latin, Greek, Cyrillic, Hebrew,
// Arabic) become UTF-8 in one step where the processor has SSSE3: each unit's one or two bytes
// are computed in its 16-bit lane, and a byte shuffle chosen by which lanes take two bytes
// packs them together. The shuffles are a table of 256, one per pattern of two-byte lanes.
struct TTwoByteShuffles
{
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr TTwoByteShuffles MakeTwoByteShuffles()
{
    TTwoByteShuffles table {};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        unsigned n = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            table.shuffle[pattern][n++] = static_cast<uint8_t>(2 * lane);
            if (pattern & (1u << lane))
                table.shuffle[pattern][n++] = static_cast<uint8_t>(2 * lane + 1);
        }
        table.length[pattern] = static_cast<uint8_t>(n);
        for (; n < 16; ++n)
            table.shuffle[pattern][n] = 0x80; // a zero byte, past the part that counts
    }
    return table;
}

inline constexpr TTwoByteShuffles kTwoByteShuffles = MakeTwoByteShuffles();

// The eight units, in little-endian lanes.
template <bool BigEndian> inline __m128i LoadUnits8(const unsigned char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (BigEndian)
        return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return v;
}

inline bool AllBelow800(__m128i units)
{
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
}

// Writes 16 bytes at out and gives how many of them count.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned UnitsBelow800ToUtf8(
    __m128i units, unsigned char* out)
{
    const __m128i ascii
        = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
    // Lead byte 110xxxxx in the low half of each lane, continuation 10xxxxxx in the high half.
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0x00C0));
    const __m128i tail
        = _mm_slli_epi16(_mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
    const __m128i pairs = _mm_or_si128(_mm_and_si128(ascii, units), _mm_andnot_si128(ascii, _mm_or_si128(lead, tail)));
    const unsigned pattern = static_cast<unsigned>(_mm_movemask_epi8(
                                 _mm_packs_epi16(_mm_cmpeq_epi16(ascii, _mm_setzero_si128()), _mm_setzero_si128())))
        & 0xFF;
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kTwoByteShuffles.shuffle[pattern]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairs, shuffle));
    return kTwoByteShuffles.length[pattern];
}

// Four units without surrogates (any of them taking three bytes: CJK, most symbols) become UTF-8
// in one step the same way: each unit's one to three bytes are computed in its 32-bit lane, and
// a shuffle chosen by which lanes take two bytes or more and which take three packs them. The
// index is four bits "from U+0080" and four bits "from U+0800"; only combinations where the second
// implies the first occur.
struct TThreeByteShuffles
{
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr TThreeByteShuffles MakeThreeByteShuffles()
{
    TThreeByteShuffles table {};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        unsigned n = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            const unsigned length = 1 + ((pattern >> lane) & 1) + ((pattern >> (lane + 4)) & 1);
            for (unsigned k = 0; k < length; ++k)
                table.shuffle[pattern][n++] = static_cast<uint8_t>(4 * lane + k);
        }
        table.length[pattern] = static_cast<uint8_t>(n);
        for (; n < 16; ++n)
            table.shuffle[pattern][n] = 0x80;
    }
    return table;
}

inline constexpr TThreeByteShuffles kThreeByteShuffles = MakeThreeByteShuffles();

inline bool NoSurrogates(__m128i units)
{
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_set1_epi16(static_cast<short>(0xD800)))) == 0;
}

// The four units in the 32-bit lanes of u; writes 16 bytes at out and gives how many count.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned FourUnitsToUtf8(__m128i u, unsigned char* out)
{
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i tail = _mm_or_si128(_mm_and_si128(u, low6), _mm_set1_epi32(0x80));
    const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(u, 6), low6), _mm_set1_epi32(0x80));
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 6), _mm_set1_epi32(0xC0)), _mm_slli_epi32(tail, 8));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 12), _mm_set1_epi32(0xE0)),
        _mm_or_si128(_mm_slli_epi32(middle, 8), _mm_slli_epi32(tail, 16)));
    const __m128i from80 = _mm_cmpgt_epi32(u, _mm_set1_epi32(0x7F));
    const __m128i from800 = _mm_cmpgt_epi32(u, _mm_set1_epi32(0x7FF));
    const __m128i chosen = _mm_or_si128(_mm_andnot_si128(from80, u),
        _mm_or_si128(_mm_and_si128(from800, three), _mm_andnot_si128(from800, _mm_and_si128(from80, two))));
    const unsigned pattern = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(from80)))
        | (static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(from800))) << 4);
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kThreeByteShuffles.shuffle[pattern]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(chosen, shuffle));
    return kThreeByteShuffles.length[pattern];
}

// Eight units without surrogates; writes up to 28 bytes at out and gives how many count.
[[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned UnitsWithoutSurrogatesToUtf8(
    __m128i units, unsigned char* out)
{
    const __m128i zero = _mm_setzero_si128();
    const unsigned first = FourUnitsToUtf8(_mm_unpacklo_epi16(units, zero), out);
    return first + FourUnitsToUtf8(_mm_unpackhi_epi16(units, zero), out + first);
}
#endif

} // namespace rs::textblocks
