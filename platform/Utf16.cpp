// UTF-8 to UTF-16 and back; see Utf16.h.
//
// Every conversion runs twice over its input with the same walk: once with a sink that only counts
// the output, once with a sink that writes into the result allocated at its exact size. That keeps
// memory at the size of the result for files of any size. Runs of ASCII are handled eight bytes (or
// four UTF-16 units) at a time, which is what most text consists of.
#include "platform/Utf16.h"

#include <bit>
#include <cstring>

namespace rs {

namespace {

    // The ASCII fast paths read and widen 64-bit words as their bytes lie in memory.
    static_assert(std::endian::native == std::endian::little, "the ASCII fast paths assume a little-endian host");

    constexpr uint64_t kHighBits = 0x8080808080808080ULL;

    uint64_t load64(const unsigned char* p)
    {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    // Spreads four bytes to four 16-bit lanes: 0xDDCCBBAA becomes 0x00DD00CC00BB00AA.
    uint64_t widen(uint64_t x)
    {
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
        return (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
    }

    // Gathers the low bytes of four 16-bit lanes: the inverse of widen.
    uint32_t narrow(uint64_t x)
    {
        x &= 0x00FF00FF00FF00FFULL;
        x = (x | (x >> 8)) & 0x0000FFFF0000FFFFULL;
        return static_cast<uint32_t>(x | (x >> 16));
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
        while (length <= need && p + length < end && (p[length] & 0xC0) == 0x80) {
            value = (value << 6) | (p[length] & 0x3F);
            ++length;
        }
        if (length <= need || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return { lead, length, false };
        return { value, length, true };
    }

    // Sinks of UTF-16 units.
    struct UnitCounter
    {
        size_t count = 0;
        void ascii8(uint64_t) { count += 8; }
        void unit(char16_t) { ++count; }
    };

    struct UnitWriter
    {
        char16_t* p;
        void ascii8(uint64_t word)
        {
            const uint64_t lanes[2] = { widen(word & 0xFFFFFFFFu), widen(word >> 32) };
            std::memcpy(p, lanes, 16);
            p += 8;
        }
        void unit(char16_t u) { *p++ = u; }
    };

    template <bool BigEndian>
    struct ByteUnitWriter
    {
        unsigned char* p;
        void ascii8(uint64_t word)
        {
            uint64_t lanes[2] = { widen(word & 0xFFFFFFFFu), widen(word >> 32) };
            if constexpr (BigEndian) {
                lanes[0] <<= 8;
                lanes[1] <<= 8;
            }
            std::memcpy(p, lanes, 16);
            p += 16;
        }
        void unit(char16_t u)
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

    template <class Sink>
    uint64_t utf8ToUnits(std::string_view text, Sink& sink)
    {
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = in + text.size();
        uint64_t replaced = 0;
        while (in < end) {
            if (end - in >= 8) {
                const uint64_t word = load64(in);
                if ((word & kHighBits) == 0) {
                    sink.ascii8(word);
                    in += 8;
                    continue;
                }
            }
            if (*in < 0x80) {
                sink.unit(*in++);
                continue;
            }
            const Sequence seq = readSequence(in, end);
            in += seq.length;
            if (!seq.valid) {
                sink.unit(u'?');
                ++replaced;
            } else if (seq.value < 0x10000) {
                sink.unit(static_cast<char16_t>(seq.value));
            } else {
                const char32_t v = seq.value - 0x10000;
                sink.unit(static_cast<char16_t>(0xD800 + (v >> 10)));
                sink.unit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            }
        }
        return replaced;
    }

    // Sources of UTF-16 units: in memory, or as bytes in either order.
    struct MemoryUnits
    {
        const char16_t* units;
        size_t count;
        char16_t at(size_t i) const { return units[i]; }
        // Four units starting at i in the little-endian lane layout of widen.
        uint64_t lanes4(size_t i) const
        {
            uint64_t word;
            std::memcpy(&word, units + i, 8);
            return word;
        }
    };

    template <bool BigEndian>
    struct ByteUnits
    {
        const unsigned char* bytes;
        size_t count;
        char16_t at(size_t i) const
        {
            const unsigned char* p = bytes + 2 * i;
            return BigEndian ? static_cast<char16_t>((p[0] << 8) | p[1]) : static_cast<char16_t>(p[0] | (p[1] << 8));
        }
        uint64_t lanes4(size_t i) const
        {
            const uint64_t word = load64(bytes + 2 * i);
            if constexpr (BigEndian)
                return ((word >> 8) & 0x00FF00FF00FF00FFULL) | ((word << 8) & 0xFF00FF00FF00FF00ULL);
            return word;
        }
    };

    // Sinks of UTF-8 bytes.
    struct ByteCounter
    {
        size_t count = 0;
        void ascii4(uint32_t) { count += 4; }
        void bytes(const char* data, size_t n)
        {
            (void)data;
            count += n;
        }
        void byte(char) { ++count; }
    };

    struct ByteWriter
    {
        char* p;
        void ascii4(uint32_t four)
        {
            std::memcpy(p, &four, 4);
            p += 4;
        }
        void bytes(const char* data, size_t n)
        {
            std::memcpy(p, data, n);
            p += n;
        }
        void byte(char c) { *p++ = c; }
    };

    template <class Source, class Sink>
    void unitsToUtf8(const Source& source, Sink& sink)
    {
        const size_t count = source.count;
        size_t i = 0;
        while (i < count) {
            if (count - i >= 4) {
                const uint64_t lanes = source.lanes4(i);
                if ((lanes & 0xFF80FF80FF80FF80ULL) == 0) {
                    sink.ascii4(narrow(lanes));
                    i += 4;
                    continue;
                }
            }
            const char32_t u = source.at(i++);
            if (u < 0x80) {
                sink.byte(static_cast<char>(u));
            } else if (u < 0x800) {
                const char out[2] = { static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)) };
                sink.bytes(out, 2);
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                const char32_t low = i < count ? source.at(i) : 0;
                if (u <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                    ++i;
                    const char32_t v = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    const char out[4] = { static_cast<char>(0xF0 | (v >> 18)),
                        static_cast<char>(0x80 | ((v >> 12) & 0x3F)), static_cast<char>(0x80 | ((v >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (v & 0x3F)) };
                    sink.bytes(out, 4);
                } else {
                    sink.byte('?'); // an unpaired surrogate has no UTF-8 form
                }
            } else {
                const char out[3] = { static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (u & 0x3F)) };
                sink.bytes(out, 3);
            }
        }
    }

    template <class Source>
    std::string unitsToUtf8String(const Source& source)
    {
        ByteCounter counter;
        unitsToUtf8(source, counter);
        std::string out;
        out.resize(counter.count);
        ByteWriter writer { out.data() };
        unitsToUtf8(source, writer);
        return out;
    }

    template <bool BigEndian>
    std::string utf8ToUnitBytes(std::string_view text, uint64_t* replaced)
    {
        UnitCounter counter;
        utf8ToUnits(text, counter);
        std::string out;
        out.resize(counter.count * 2);
        ByteUnitWriter<BigEndian> writer { reinterpret_cast<unsigned char*>(out.data()) };
        const uint64_t bad = utf8ToUnits(text, writer);
        if (replaced)
            *replaced = bad;
        return out;
    }

} // namespace

std::u16string UTF8ToUTF16(std::string_view text, uint64_t* replaced)
{
    UnitCounter counter;
    utf8ToUnits(text, counter);
    std::u16string out;
    out.resize(counter.count);
    UnitWriter writer { out.data() };
    const uint64_t bad = utf8ToUnits(text, writer);
    if (replaced)
        *replaced = bad;
    return out;
}

std::string UTF16ToUTF8(std::u16string_view units)
{
    return unitsToUtf8String(MemoryUnits { units.data(), units.size() });
}

std::string UTF8ToUTF16Bytes(std::string_view text, bool bigEndian, uint64_t* replaced)
{
    return bigEndian ? utf8ToUnitBytes<true>(text, replaced) : utf8ToUnitBytes<false>(text, replaced);
}

std::string UTF16BytesToUTF8(std::string_view bytes, bool bigEndian)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size() / 2;
    return bigEndian ? unitsToUtf8String(ByteUnits<true> { data, count })
                     : unitsToUtf8String(ByteUnits<false> { data, count });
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
