// UTF-8 to UTF-16 and back; see Utf16.h.
//
// Design: each direction has a fast path for well-formed input and an exact path for the rest. The
// fast path sizes its result from a block count of byte (or unit) classes, which is exact for
// well-formed input, then converts in one pass: runs of ASCII go 16 bytes (or 8 units) at a time
// through the block primitives, and the characters between them are decoded without any per-byte
// table. It gives up at the first malformed sequence (or unpaired surrogate), and the exact path
// then walks the input twice, once counting and once writing, replacing what is malformed by "?".
// Malformed input is rare, so its cost does not matter; the result is the same either way.
#include "platform/Utf16.h"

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
    constexpr size_t kSlackBytes = 32;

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

    // Converts well-formed UTF-8; false at the first malformed sequence, with the output incomplete.
    // Between ASCII blocks the characters are decoded with branches on the lead byte: a branchless
    // decoder would make every step wait for the length of the one before.
    template <class Store> bool wellFormedUtf8ToUnits(const unsigned char* in, const unsigned char* end, Store& out)
    {
        while (in < end) {
            if (end - in >= 16) {
                const unsigned ascii = AsciiPrefix16(in);
                out.ascii16(in, ascii);
                in += ascii;
                if (ascii == 16)
                    continue;
            }
            // Characters outside ASCII come in runs (words of a script); the tail is done here too.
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
            } while (in < end && (in[0] >= 0x80 || end - in < 16));
        }
        return true;
    }

    struct Sequence
    {
        char32_t value;
        uint32_t length;
        bool valid;
    };

    // The UTF-8 sequence at p (p < end). A malformed one takes its lead byte and the continuation
    // bytes that follow it, up to as many as the lead byte announces, so that it becomes one "?".
    Sequence readSequence(const unsigned char* p, const unsigned char* end)
    {
        const unsigned char lead = p[0];
        uint32_t need;
        char32_t value;
        char32_t minimum;
        if (lead < 0x80) {
            return { lead, 1, true };
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            need = 1;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            need = 3;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            return { lead, 1, false };
        }
        uint32_t length = 1;
        while (length <= need && p + length < end && isContinuation(p[length])) {
            value = (value << 6) | (p[length] & 0x3F);
            ++length;
        }
        if (length <= need || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return { lead, length, false };
        return { value, length, true };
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
            const Sequence seq = readSequence(in, end);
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

    // Converts into a string of bytes (Result = std::string) or of units (std::u16string).
    template <bool BigEndian, class Result> Result utf8ToUnitsInto(std::string_view text, uint64_t* replaced)
    {
        constexpr size_t unitSize = sizeof(typename Result::value_type) == 1 ? 2 : 1;
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = in + text.size();
        if (replaced)
            *replaced = 0;

        uint64_t continuations = 0;
        uint64_t fourByteLeads = 0;
        CountUtf8Classes(in, text.size(), continuations, fourByteLeads);
        const size_t units = text.size() - continuations + fourByteLeads;
        Result out;
        out.resize(units * unitSize + kSlackBytes);
        UnitStore<BigEndian> store { reinterpret_cast<unsigned char*>(out.data()) };
        if (wellFormedUtf8ToUnits(in, end, store)) {
            assert(store.p == reinterpret_cast<unsigned char*>(out.data()) + units * 2);
            out.resize(units * unitSize);
            return out;
        }

        UnitCounter counter;
        anyUtf8ToUnits(in, end, counter);
        out.assign(counter.count * unitSize + kSlackBytes, 0);
        UnitStore<BigEndian> exact { reinterpret_cast<unsigned char*>(out.data()) };
        const uint64_t bad = anyUtf8ToUnits(in, end, exact);
        out.resize(counter.count * unitSize);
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

    bool haveSsse3()
    {
        static const bool have = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("ssse3") != 0;
        }();
        return have;
    }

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
    __attribute__((target("ssse3"))) unsigned unitsBelow800ToUtf8(__m128i units, unsigned char* out)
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
#endif

    // Converts well-formed UTF-16 (every surrogate paired); false at an unpaired surrogate. Units
    // outside ASCII are written without branching on their length: all forms are computed, one is
    // chosen and stored as four bytes, of which only its length counts.
    template <bool BigEndian> bool wellFormedUnitsToUtf8(const unsigned char* p, size_t count, unsigned char*& dst)
    {
#if defined(__x86_64__) && defined(__SSE2__)
        const bool twoByteBlocks = haveSsse3();
#endif
        size_t i = 0;
        while (i < count) {
            size_t blockEnd = count;
            if (count - i >= 8) {
                const unsigned ascii = AsciiUnitPrefix8<BigEndian>(p + 2 * i);
                if (ascii == 8) {
                    NarrowStore8<BigEndian>(p + 2 * i, dst);
                    dst += 8;
                    i += 8;
                    continue;
                }
#if defined(__x86_64__) && defined(__SSE2__)
                if (twoByteBlocks) {
                    const __m128i units = loadUnits8<BigEndian>(p + 2 * i);
                    if (allBelow800(units)) {
                        dst += unitsBelow800ToUtf8(units, dst);
                        i += 8;
                        continue;
                    }
                }
#endif
                blockEnd = i + 8;
            }
            // One unit at a time to the end of the block (a pair may reach into the next).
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
                const uint32_t three
                    = (0xE0 | (u >> 12)) | ((0x80 | ((u >> 6) & 0x3F)) << 8) | ((0x80 | (u & 0x3F)) << 16);
                const uint32_t form = u < 0x80 ? u : (u < 0x800 ? two : three);
                std::memcpy(dst, &form, 4);
                dst += 1 + (u >= 0x80) + (u >= 0x800);
                i += 1;
            }
        }
        return true;
    }

    // The exact walk: an unpaired surrogate becomes "?". Writes when dst is given; gives the length.
    template <bool BigEndian> size_t anyUnitsToUtf8(const unsigned char* p, size_t count, unsigned char* dst)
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
                }
            }
            unsigned char* target = dst ? dst + length : scratch;
            length += static_cast<size_t>(putUtf8(target, cp) - target);
        }
        return length;
    }

    template <bool BigEndian> std::string unitsToUtf8(const unsigned char* p, size_t count)
    {
        const size_t size = Utf8LengthOfUnits<BigEndian>(p, count);
        std::string out;
        out.resize(size + kSlackBytes);
        auto* dst = reinterpret_cast<unsigned char*>(out.data());
        if (wellFormedUnitsToUtf8<BigEndian>(p, count, dst)) {
            assert(dst == reinterpret_cast<unsigned char*>(out.data()) + size);
            out.resize(size);
            return out;
        }
        const size_t exact = anyUnitsToUtf8<BigEndian>(p, count, nullptr);
        out.assign(exact, '\0');
        anyUnitsToUtf8<BigEndian>(p, count, reinterpret_cast<unsigned char*>(out.data()));
        return out;
    }

} // namespace

std::u16string UTF8ToUTF16(std::string_view text, uint64_t* replaced)
{
    return utf8ToUnitsInto<false, std::u16string>(text, replaced);
}

std::string UTF16ToUTF8(std::u16string_view units)
{
    return unitsToUtf8<false>(reinterpret_cast<const unsigned char*>(units.data()), units.size());
}

std::string UTF8ToUTF16Bytes(std::string_view text, bool bigEndian, uint64_t* replaced)
{
    return bigEndian ? utf8ToUnitsInto<true, std::string>(text, replaced)
                     : utf8ToUnitsInto<false, std::string>(text, replaced);
}

std::string UTF16BytesToUTF8(std::string_view bytes, bool bigEndian)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size() / 2;
    return bigEndian ? unitsToUtf8<true>(data, count) : unitsToUtf8<false>(data, count);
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
        const Sequence seq = readSequence(in, end);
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
