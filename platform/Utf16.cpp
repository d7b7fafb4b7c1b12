// UTF-8 to UTF-16 and back; see Utf16.h.
//
// Design: each direction has a fast path for well-formed input and an exact path for the rest. The
// result is sized once from a block count of byte (or unit) classes, which is exact for well-formed
// input, and then filled piece by piece: each piece of some ten thousand characters is counted again
// while it is in the cache, the result grows by that much (clearing only those bytes) and the fast
// path converts it in one pass: runs of ASCII go 16 bytes (or 8 units) at a time through the block
// primitives, and the characters between them are decoded without any per-byte table, eight bytes
// (or units) at a time where the processor has SSSE3 and the block holds no four-byte sequence (or
// surrogate), else one by one. Each fast loop is compiled with those block steps and without them,
// and the processor picks one at run time. The fast path gives up at the first malformed sequence
// (or unpaired surrogate), and the exact path then walks that piece twice, once counting and once
// writing, replacing what is malformed by "?". Pieces end only where no sequence (or surrogate pair)
// is cut, so converting them one by one gives the same result as converting the whole; malformed
// input is rare, so the cost of its second walk does not matter.
#include "platform/Utf16.h"

#include "platform/LargeBuffers.h"
#include "platform/TextBlocks.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <tmmintrin.h>
#endif

#include <bit>
#include <cassert>
#include <cstring>

namespace rs {

namespace {

    using namespace textblocks;

    // The block stores write whole blocks past the part that counts; results keep this much room.
    constexpr size_t kSlackBytes = kConversionSlack;
    static_assert(kSlackBytes >= 32);

    // Stores UTF-16 units as bytes in either order; on this little-endian host a std::u16string's
    // memory is the little-endian form.
    static_assert(std::endian::native == std::endian::little, "UTF-16 memory is written as little-endian bytes");

    template <bool BigEndian> struct UnitStore
    {
        unsigned char* p;
        void ascii16(const unsigned char* bytes, unsigned count)
        {
            WidenStore16<BigEndian>(bytes, p);
            p += 2 * count;
        }
#if defined(__x86_64__) && defined(__SSE2__)
        // Stores 16 bytes of which the first count units count.
        void units8(__m128i units, unsigned count)
        {
            if constexpr (BigEndian)
                units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), units);
            p += 2 * count;
        }
#endif
        void unit(char32_t u)
        {
            if constexpr (BigEndian) {
                p[0] = static_cast<unsigned char>(u >> 8);
                p[1] = static_cast<unsigned char>(u);
            } else {
                p[0] = static_cast<unsigned char>(u);
                p[1] = static_cast<unsigned char>(u >> 8);
            }
            p += 2;
        }
    };

    bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

#if defined(__x86_64__) && defined(__SSE2__)
    bool haveSsse3()
    {
        static const bool have = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3") != 0;
        }();
        return have;
    }

    // Which 16-bit lanes a mask of eight bits keeps, packed to the front (as byte shuffles), and
    // how many.
    struct LaneCompactions
    {
        alignas(16) uint8_t shuffle[256][16];
        uint8_t count[256];
    };

    constexpr LaneCompactions makeLaneCompactions()
    {
        LaneCompactions table {};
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

    constexpr LaneCompactions kLaneCompactions = makeLaneCompactions();

    // The characters that begin at the first eight of the 16 bytes at in (which begins a character)
    // as UTF-16 in one step where the processor has SSSE3, for text of one-, two- and three-byte
    // sequences (Latin, Greek, Cyrillic, CJK and the rest of the basic plane): in each of eight
    // 16-bit lanes the unit that a sequence starting at that byte would give is computed from the
    // byte and the two after it, the lanes of continuation bytes are dropped by a shuffle, and the
    // rest are stored. The block is taken only when every rule of the scalar decoder holds for the
    // bytes it uses (continuation bytes exactly where a lead asks for them, no lead C0, C1 or from
    // F0, no overlong three-byte form, no surrogate); otherwise it gives 0 and the scalar decoder,
    // which knows what to do with the rest, goes on. Gives the bytes used: 8 plus the continuation
    // bytes of a character that began among them and reaches past them.
    [[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned utf8Block(
        const unsigned char* in, __m128i& units, unsigned& count)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i zero = _mm_setzero_si128();
        // Signed compares: 80..BF are -128..-65, C0 and above are -64..-1.
        const __m128i continuation = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64));
        const __m128i lead = _mm_and_si128(_mm_cmplt_epi8(bytes, zero), _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-65)));
        const __m128i lead3 = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-33)); // E0 and above (as 80..FF are negative)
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
            _mm_or_si128(_mm_cmpeq_epi16(threeHigh, zero),
                _mm_cmpeq_epi16(threeHigh, _mm_set1_epi16(static_cast<short>(0xD800)))));
        if (_mm_movemask_epi8(badThree) != 0)
            return 0;
        const __m128i value = _mm_or_si128(_mm_and_si128(isAscii, b0),
            _mm_andnot_si128(isAscii, _mm_or_si128(_mm_and_si128(isThree, three), _mm_andnot_si128(isThree, two))));

        const unsigned starts = ~static_cast<unsigned>(_mm_movemask_epi8(continuation)) & 0xFF;
        units = _mm_shuffle_epi8(
            value, _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneCompactions.shuffle[starts])));
        count = kLaneCompactions.count[starts];
        const unsigned tail = static_cast<unsigned>(_mm_movemask_epi8(continuation)) >> 8;
        return 8 + (tail & 1) + ((tail & 3) == 3);
    }
#endif

    // Decodes characters from in one by one with branches on the lead byte (a branchless decoder
    // would make every step wait for the length of the one before): while they are outside ASCII
    // (they come in runs, the words of a script) or fewer than 16 bytes are left, or only one when
    // the block step can take over. False at a malformed sequence.
    template <bool oneOnly, class Store>
    [[gnu::always_inline]] inline bool scalarUtf8Run(const unsigned char*& in, const unsigned char* end, Store& out)
    {
        do {
            const unsigned char b0 = in[0];
            if (b0 < 0x80) {
                out.unit(b0);
                in += 1;
            } else if (b0 < 0xE0) {
                if (b0 < 0xC2 || end - in < 2 || !isContinuation(in[1]))
                    return false;
                out.unit((char32_t(b0 & 0x1F) << 6) | (in[1] & 0x3F));
                in += 2;
            } else if (b0 < 0xF0) {
                if (end - in < 3 || !isContinuation(in[1]) || !isContinuation(in[2]))
                    return false;
                const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(in[1] & 0x3F) << 6) | (in[2] & 0x3F);
                if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                    return false;
                out.unit(cp);
                in += 3;
            } else {
                if (b0 > 0xF4 || end - in < 4 || !isContinuation(in[1]) || !isContinuation(in[2])
                    || !isContinuation(in[3]))
                    return false;
                const char32_t cp = (char32_t(b0 & 0x07) << 18) | (char32_t(in[1] & 0x3F) << 12)
                    | (char32_t(in[2] & 0x3F) << 6) | (in[3] & 0x3F);
                if (cp < 0x10000 || cp > 0x10FFFF)
                    return false;
                out.unit(0xD800 + ((cp - 0x10000) >> 10));
                out.unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
                in += 4;
            }
        } while (in < end && (in[0] >= 0x80 || end - in < 16) && !(oneOnly && end - in >= 16));
        return true;
    }

    // Converts well-formed UTF-8; false at the first malformed sequence, with the output incomplete.
    // Runs of ASCII go 16 bytes at a time, the rest through scalarUtf8Run.
    template <class Store> bool utf8ToUnitsPlain(const unsigned char* in, const unsigned char* end, Store& out)
    {
        while (in < end) {
            if (end - in >= 16) {
                const unsigned ascii = AsciiPrefix16(in);
                out.ascii16(in, ascii);
                in += ascii;
                if (ascii == 16)
                    continue;
            }
            if (!scalarUtf8Run<false>(in, end, out))
                return false;
        }
        return true;
    }

#if defined(__x86_64__) && defined(__SSE2__)
    // The same with the characters between ASCII runs taken eight bytes at a time by utf8Block,
    // compiled for SSSE3 so that the block step is inlined; what it refuses goes one character at
    // a time.
    template <class Store>
    __attribute__((target("ssse3"))) bool utf8ToUnitsWithBlocks(
        const unsigned char* in, const unsigned char* end, Store& out)
    {
        while (in < end) {
            if (end - in >= 16) {
                const unsigned ascii = AsciiPrefix16(in);
                out.ascii16(in, ascii);
                in += ascii;
                if (ascii == 16)
                    continue;
                if (end - in >= 16) {
                    __m128i units = _mm_setzero_si128();
                    unsigned count = 0;
                    if (const unsigned used = utf8Block(in, units, count)) {
                        out.units8(units, count);
                        in += used;
                        continue;
                    }
                }
            }
            if (!scalarUtf8Run<true>(in, end, out))
                return false;
        }
        return true;
    }
#endif

    template <class Store> bool wellFormedUtf8ToUnits(const unsigned char* in, const unsigned char* end, Store& out)
    {
#if defined(__x86_64__) && defined(__SSE2__)
        if (haveSsse3())
            return utf8ToUnitsWithBlocks(in, end, out);
#endif
        return utf8ToUnitsPlain(in, end, out);
    }

    struct UnitCounter
    {
        size_t count = 0;
        void unit(char32_t) { ++count; }
    };

    // The exact walk, for input with malformed sequences; gives the number it replaced.
    template <class Sink> uint64_t anyUtf8ToUnits(const unsigned char* in, const unsigned char* end, Sink& sink)
    {
        uint64_t replaced = 0;
        while (in < end) {
            const TUTF8Sequence seq = ReadUTF8Sequence(in, end);
            in += seq.length;
            if (!seq.valid) {
                sink.unit(u'?');
                ++replaced;
            } else if (seq.value < 0x10000) {
                sink.unit(seq.value);
            } else {
                sink.unit(0xD800 + ((seq.value - 0x10000) >> 10));
                sink.unit(0xDC00 + ((seq.value - 0x10000) & 0x3FF));
            }
        }
        return replaced;
    }

    // The length of a piece: the first pieceBytes (or units) of what is left.
    constexpr size_t kPieceBytes = size_t(1) << 16;

    // The number of elements of Result (bytes of std::string, units of std::u16string) per unit.
    template <class Result> constexpr size_t kElementsPerUnit = sizeof(typename Result::value_type) == 1 ? 2 : 1;
    template <class Result> constexpr size_t kSlackElements = kSlackBytes / sizeof(typename Result::value_type);

    // Where a piece of UTF-8 that should end before end (< size) may end: before the last byte
    // among end - 3 to end that is no continuation byte, since no sequence reaches past such a byte;
    // when all four are continuation bytes, none of them belongs to a sequence that began before.
    size_t utf8PieceEnd(const unsigned char* in, size_t end)
    {
        for (size_t back = 0; back <= 3; ++back) {
            if (!isContinuation(in[end - back]))
                return end - back;
        }
        return end;
    }

    // Appends one piece; gives the number of malformed sequences it replaced.
    template <bool BigEndian, class Result> uint64_t appendUtf8Piece(Result& out, const unsigned char* in, size_t size)
    {
        constexpr size_t perUnit = kElementsPerUnit<Result>;
        uint64_t continuations = 0;
        uint64_t fourByteLeads = 0;
        CountUtf8Classes(in, size, continuations, fourByteLeads);
        const size_t units = size - continuations + fourByteLeads;
        const size_t old = out.size();
        UnitStore<BigEndian> store { reinterpret_cast<unsigned char*>(
            ExtendText(out, units * perUnit + kSlackElements<Result>)) };
        if (wellFormedUtf8ToUnits(in, in + size, store)) {
            assert(store.p == reinterpret_cast<unsigned char*>(out.data() + old) + units * 2);
            out.resize(old + units * perUnit);
            return 0;
        }

        UnitCounter counter;
        anyUtf8ToUnits(in, in + size, counter);
        out.resize(old);
        UnitStore<BigEndian> exact { reinterpret_cast<unsigned char*>(
            ExtendText(out, counter.count * perUnit + kSlackElements<Result>)) };
        const uint64_t bad = anyUtf8ToUnits(in, in + size, exact);
        out.resize(old + counter.count * perUnit);
        return bad;
    }

    // Converts into a string of bytes (Result = std::string) or of units (std::u16string).
    template <bool BigEndian, class Result> Result utf8ToUnitsInto(std::string_view text, uint64_t* replaced)
    {
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        uint64_t continuations = 0;
        uint64_t fourByteLeads = 0;
        CountUtf8Classes(in, size, continuations, fourByteLeads);
        Result out;
        ReserveLargeText(
            out, (size - continuations + fourByteLeads) * kElementsPerUnit<Result> + kSlackElements<Result>);
        uint64_t bad = 0;
        for (size_t start = 0; start < size;) {
            const size_t end = size - start > kPieceBytes ? utf8PieceEnd(in, start + kPieceBytes) : size;
            bad += appendUtf8Piece<BigEndian>(out, in + start, end - start);
            start = end;
        }
        if (replaced)
            *replaced = bad;
        return out;
    }

    template <bool BigEndian> char32_t unitAt(const unsigned char* p, size_t i)
    {
        return BigEndian ? (char32_t(p[2 * i]) << 8) | p[2 * i + 1] : p[2 * i] | (char32_t(p[2 * i + 1]) << 8);
    }

    unsigned char* putUtf8(unsigned char* dst, char32_t cp)
    {
        if (cp < 0x80) {
            *dst++ = static_cast<unsigned char>(cp);
        } else if (cp < 0x800) {
            *dst++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
            *dst++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *dst++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
            *dst++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *dst++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            *dst++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *dst++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *dst++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *dst++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
        return dst;
    }

#if defined(__x86_64__) && defined(__SSE2__)
    // Eight units below 800 (ASCII mixed with the two-byte scripts: Latin, Greek, Cyrillic, Hebrew,
    // Arabic) become UTF-8 in one step where the processor has SSSE3: each unit's one or two bytes
    // are computed in its 16-bit lane, and a byte shuffle chosen by which lanes take two bytes
    // packs them together. The shuffles are a table of 256, one per pattern of two-byte lanes.
    struct TwoByteShuffles
    {
        alignas(16) uint8_t shuffle[256][16];
        uint8_t length[256];
    };

    constexpr TwoByteShuffles makeTwoByteShuffles()
    {
        TwoByteShuffles table {};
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

    constexpr TwoByteShuffles kTwoByteShuffles = makeTwoByteShuffles();

    // The eight units, in little-endian lanes.
    template <bool BigEndian> __m128i loadUnits8(const unsigned char* p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if constexpr (BigEndian)
            return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        return v;
    }

    bool allBelow800(__m128i units)
    {
        const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
    }

    // Writes 16 bytes at out and gives how many of them count.
    [[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned unitsBelow800ToUtf8(
        __m128i units, unsigned char* out)
    {
        const __m128i ascii
            = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
        // Lead byte 110xxxxx in the low half of each lane, continuation 10xxxxxx in the high half.
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0x00C0));
        const __m128i tail
            = _mm_slli_epi16(_mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
        const __m128i pairs
            = _mm_or_si128(_mm_and_si128(ascii, units), _mm_andnot_si128(ascii, _mm_or_si128(lead, tail)));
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
    // index is four bits "from 80" and four bits "from 800"; only combinations where the second
    // implies the first occur.
    struct ThreeByteShuffles
    {
        alignas(16) uint8_t shuffle[256][16];
        uint8_t length[256];
    };

    constexpr ThreeByteShuffles makeThreeByteShuffles()
    {
        ThreeByteShuffles table {};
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

    constexpr ThreeByteShuffles kThreeByteShuffles = makeThreeByteShuffles();

    bool noSurrogates(__m128i units)
    {
        const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_set1_epi16(static_cast<short>(0xD800)))) == 0;
    }

    // The four units in the 32-bit lanes of u; writes 16 bytes at out and gives how many count.
    [[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned fourUnitsToUtf8(
        __m128i u, unsigned char* out)
    {
        const __m128i low6 = _mm_set1_epi32(0x3F);
        const __m128i tail = _mm_or_si128(_mm_and_si128(u, low6), _mm_set1_epi32(0x80));
        const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(u, 6), low6), _mm_set1_epi32(0x80));
        const __m128i two
            = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 6), _mm_set1_epi32(0xC0)), _mm_slli_epi32(tail, 8));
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
    [[gnu::always_inline]] inline __attribute__((target("ssse3"))) unsigned unitsWithoutSurrogatesToUtf8(
        __m128i units, unsigned char* out)
    {
        const __m128i zero = _mm_setzero_si128();
        const unsigned first = fourUnitsToUtf8(_mm_unpacklo_epi16(units, zero), out);
        return first + fourUnitsToUtf8(_mm_unpackhi_epi16(units, zero), out + first);
    }
#endif

    // Converts units i to blockEnd one at a time (a pair may reach one unit past blockEnd); false
    // at an unpaired surrogate. Units outside ASCII are written without branching on their length:
    // all forms are computed, one is chosen and stored as four bytes, of which only its length
    // counts.
    template <bool BigEndian>
    [[gnu::always_inline]] inline bool scalarUnits(
        const unsigned char* p, size_t count, size_t& i, size_t blockEnd, unsigned char*& dst)
    {
        while (i < blockEnd) {
            const char32_t u = unitAt<BigEndian>(p, i);
            if ((u & 0xF800) == 0xD800) {
                const char32_t low = i + 1 < count ? unitAt<BigEndian>(p, i + 1) : 0;
                if (u > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                    return false;
                dst = putUtf8(dst, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
            const uint32_t two = (0xC0 | (u >> 6)) | ((0x80 | (u & 0x3F)) << 8);
            const uint32_t three = (0xE0 | (u >> 12)) | ((0x80 | ((u >> 6) & 0x3F)) << 8) | ((0x80 | (u & 0x3F)) << 16);
            const uint32_t form = u < 0x80 ? u : (u < 0x800 ? two : three);
            std::memcpy(dst, &form, 4);
            dst += 1 + (u >= 0x80) + (u >= 0x800);
            i += 1;
        }
        return true;
    }

    // Converts well-formed UTF-16 (every surrogate paired); false at an unpaired surrogate. Blocks
    // of eight ASCII units are narrowed at once, the rest goes through scalarUnits.
    template <bool BigEndian> bool unitsToUtf8Plain(const unsigned char* p, size_t count, unsigned char*& dst)
    {
        size_t i = 0;
        while (i < count) {
            size_t blockEnd = count;
            if (count - i >= 8) {
                if (AsciiUnitPrefix8<BigEndian>(p + 2 * i) == 8) {
                    NarrowStore8<BigEndian>(p + 2 * i, dst);
                    dst += 8;
                    i += 8;
                    continue;
                }
                blockEnd = i + 8;
            }
            if (!scalarUnits<BigEndian>(p, count, i, blockEnd, dst))
                return false;
        }
        return true;
    }

#if defined(__x86_64__) && defined(__SSE2__)
    // The same with the SSSE3 block steps for blocks below 800 and blocks without surrogates,
    // compiled for SSSE3 so that they are inlined.
    template <bool BigEndian>
    __attribute__((target("ssse3"))) bool unitsToUtf8WithBlocks(
        const unsigned char* p, size_t count, unsigned char*& dst)
    {
        size_t i = 0;
        while (i < count) {
            size_t blockEnd = count;
            if (count - i >= 8) {
                if (AsciiUnitPrefix8<BigEndian>(p + 2 * i) == 8) {
                    NarrowStore8<BigEndian>(p + 2 * i, dst);
                    dst += 8;
                    i += 8;
                    continue;
                }
                const __m128i units = loadUnits8<BigEndian>(p + 2 * i);
                if (allBelow800(units)) {
                    dst += unitsBelow800ToUtf8(units, dst);
                    i += 8;
                    continue;
                }
                if (noSurrogates(units)) {
                    dst += unitsWithoutSurrogatesToUtf8(units, dst);
                    i += 8;
                    continue;
                }
                blockEnd = i + 8;
            }
            if (!scalarUnits<BigEndian>(p, count, i, blockEnd, dst))
                return false;
        }
        return true;
    }
#endif

    template <bool BigEndian> bool wellFormedUnitsToUtf8(const unsigned char* p, size_t count, unsigned char*& dst)
    {
#if defined(__x86_64__) && defined(__SSE2__)
        if (haveSsse3())
            return unitsToUtf8WithBlocks<BigEndian>(p, count, dst);
#endif
        return unitsToUtf8Plain<BigEndian>(p, count, dst);
    }

    // The exact walk: an unpaired surrogate becomes "?" and is counted in replaced. Writes when dst
    // is given; gives the length.
    template <bool BigEndian>
    size_t anyUnitsToUtf8(const unsigned char* p, size_t count, unsigned char* dst, uint64_t& replaced)
    {
        size_t length = 0;
        unsigned char scratch[4];
        for (size_t i = 0; i < count;) {
            char32_t cp = unitAt<BigEndian>(p, i++);
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                const char32_t low = i < count ? unitAt<BigEndian>(p, i) : 0;
                if (cp <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                } else {
                    cp = '?'; // an unpaired surrogate has no UTF-8 form
                    ++replaced;
                }
            }
            unsigned char* target = dst ? dst + length : scratch;
            length += static_cast<size_t>(putUtf8(target, cp) - target);
        }
        return length;
    }

    // Appends one piece of units; gives the number of unpaired surrogates it replaced. The count of a
    // unit is at least its exact length (a lone surrogate counts two bytes and becomes one), so the
    // exact path fits in the room of the fast one. Only a piece on which the fast path gave up is
    // walked again, so counting costs well-formed input nothing.
    template <bool BigEndian> uint64_t appendUnitsPiece(std::string& out, const unsigned char* p, size_t count)
    {
        const size_t size = Utf8LengthOfUnits<BigEndian>(p, count);
        const size_t old = out.size();
        auto* start = reinterpret_cast<unsigned char*>(ExtendText(out, size + kSlackBytes));
        unsigned char* dst = start;
        if (wellFormedUnitsToUtf8<BigEndian>(p, count, dst)) {
            assert(dst == start + size);
            out.resize(old + size);
            return 0;
        }
        uint64_t replaced = 0;
        out.resize(old + anyUnitsToUtf8<BigEndian>(p, count, start, replaced));
        return replaced;
    }

    template <bool BigEndian> uint64_t appendUnitsToUtf8(std::string& out, const unsigned char* p, size_t count)
    {
        constexpr size_t pieceUnits = kPieceBytes / 2;
        uint64_t replaced = 0;
        for (size_t start = 0; start < count;) {
            size_t end = count - start > pieceUnits ? start + pieceUnits : count;
            // A pair stays in one piece.
            if (end < count && (unitAt<BigEndian>(p, end - 1) & 0xFC00) == 0xD800)
                --end;
            replaced += appendUnitsPiece<BigEndian>(out, p + 2 * start, end - start);
            start = end;
        }
        return replaced;
    }

    template <bool BigEndian> std::string unitsToUtf8(const unsigned char* p, size_t count, uint64_t* replaced)
    {
        std::string out;
        ReserveLargeText(out, Utf8LengthOfUnits<BigEndian>(p, count) + kSlackBytes);
        const uint64_t lost = appendUnitsToUtf8<BigEndian>(out, p, count);
        if (replaced)
            *replaced = lost;
        return out;
    }

} // namespace

std::u16string UTF8ToUTF16(std::string_view text, uint64_t* replaced)
{
    return utf8ToUnitsInto<false, std::u16string>(text, replaced);
}

std::string UTF16ToUTF8(std::u16string_view units, uint64_t* replaced)
{
    return unitsToUtf8<false>(reinterpret_cast<const unsigned char*>(units.data()), units.size(), replaced);
}

std::string UTF8ToUTF16Bytes(std::string_view text, bool bigEndian, uint64_t* replaced)
{
    return bigEndian ? utf8ToUnitsInto<true, std::string>(text, replaced)
                     : utf8ToUnitsInto<false, std::string>(text, replaced);
}

std::string UTF16BytesToUTF8(std::string_view bytes, bool bigEndian, uint64_t* lost)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size() / 2;
    std::string text = bigEndian ? unitsToUtf8<true>(data, count, lost) : unitsToUtf8<false>(data, count, lost);
    if (lost)
        *lost += bytes.size() % 2;
    return text;
}

uint64_t AppendUTF16BytesAsUTF8(std::string& text, std::string_view bytes, bool bigEndian)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size() / 2;
    return bigEndian ? appendUnitsToUtf8<true>(text, data, count) : appendUnitsToUtf8<false>(text, data, count);
}

std::string UTF8ToAsciiWithQuestionMarks(std::string_view text, uint64_t* replaced)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = in + text.size();
    uint64_t changed = 0;
    // A valid character keeps its byte count and a malformed sequence shrinks to one byte.
    std::string out;
    out.resize(text.size());
    char* dst = out.data();
    while (in < end) {
        if (*in < 0x80) {
            *dst++ = static_cast<char>(*in++);
            continue;
        }
        const TUTF8Sequence seq = ReadUTF8Sequence(in, end);
        in += seq.length;
        ++changed;
        const size_t marks = seq.valid ? seq.length : 1;
        std::memset(dst, '?', marks);
        dst += marks;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    if (replaced)
        *replaced = changed;
    return out;
}

} // namespace rs
