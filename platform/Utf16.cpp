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

#include <algorithm>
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

    template <bool BigEndian> struct TUnitStore
    {
        unsigned char* p;
        void Ascii16(const unsigned char* bytes, unsigned count)
        {
            WidenStore16<BigEndian>(bytes, p);
            p += 2 * count;
        }
#if RS_TEXTBLOCKS_SSSE3
        // Stores 16 bytes of which the first count units count.
        void Units8(TUnitBlock units, unsigned count)
        {
            StoreUnitBlock<BigEndian>(p, units);
            p += 2 * count;
        }
#endif
        void Unit(char32_t u)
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

    bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

    // Decodes characters from in one by one with branches on the lead byte (a branchless decoder
    // would make every step wait for the length of the one before): while they are outside ASCII
    // (they come in runs, the words of a script) or fewer than 16 bytes are left, or only one when
    // the block step can take over. False at a malformed sequence.
    template <bool oneOnly, class Store>
    [[gnu::always_inline]] inline bool ScalarUtf8Run(const unsigned char*& in, const unsigned char* end, Store& out)
    {
        do {
            const unsigned char b0 = in[0];
            if (b0 < 0x80) {
                out.Unit(b0);
                in += 1;
            } else if (b0 < 0xE0) {
                if (b0 < 0xC2 || end - in < 2 || !IsContinuation(in[1]))
                    return false;
                out.Unit((char32_t(b0 & 0x1F) << 6) | (in[1] & 0x3F));
                in += 2;
            } else if (b0 < 0xF0) {
                if (end - in < 3 || !IsContinuation(in[1]) || !IsContinuation(in[2]))
                    return false;
                const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(in[1] & 0x3F) << 6) | (in[2] & 0x3F);
                if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                    return false;
                out.Unit(cp);
                in += 3;
            } else {
                if (b0 > 0xF4 || end - in < 4 || !IsContinuation(in[1]) || !IsContinuation(in[2])
                    || !IsContinuation(in[3]))
                    return false;
                const char32_t cp = (char32_t(b0 & 0x07) << 18) | (char32_t(in[1] & 0x3F) << 12)
                    | (char32_t(in[2] & 0x3F) << 6) | (in[3] & 0x3F);
                if (cp < 0x10000 || cp > 0x10FFFF)
                    return false;
                out.Unit(0xD800 + ((cp - 0x10000) >> 10));
                out.Unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
                in += 4;
            }
        } while (in < end && (in[0] >= 0x80 || end - in < 16) && !(oneOnly && end - in >= 16));
        return true;
    }

    // Converts well-formed UTF-8; false at the first malformed sequence, with the output incomplete.
    // Runs of ASCII go 16 bytes at a time, the rest through ScalarUtf8Run.
    template <class Store> bool Utf8ToUnitsPlain(const unsigned char* in, const unsigned char* end, Store& out)
    {
        while (in < end) {
            if (end - in >= 16) {
                const unsigned ascii = AsciiPrefix16(in);
                out.Ascii16(in, ascii);
                in += ascii;
                if (ascii == 16)
                    continue;
            }
            if (!ScalarUtf8Run<false>(in, end, out))
                return false;
        }
        return true;
    }

#if RS_TEXTBLOCKS_SSSE3
    // The same with the characters between ASCII runs taken eight bytes at a time by Utf8Block8,
    // compiled for SSSE3 so that the block step is inlined; what it refuses goes one character at
    // a time.
    template <class Store>
    __attribute__((target("ssse3"))) bool Utf8ToUnitsWithBlocks(
        const unsigned char* in, const unsigned char* end, Store& out)
    {
        while (in < end) {
            if (end - in >= 16) {
                const unsigned ascii = AsciiPrefix16(in);
                out.Ascii16(in, ascii);
                in += ascii;
                if (ascii == 16)
                    continue;
                if (end - in >= 16) {
                    TUnitBlock units {};
                    unsigned count = 0;
                    if (const unsigned used = Utf8Block8(in, units, count)) {
                        out.Units8(units, count);
                        in += used;
                        continue;
                    }
                }
            }
            if (!ScalarUtf8Run<true>(in, end, out))
                return false;
        }
        return true;
    }
#endif

    template <class Store> bool WellFormedUtf8ToUnits(const unsigned char* in, const unsigned char* end, Store& out)
    {
#if RS_TEXTBLOCKS_SSSE3
        if (HaveSsse3())
            return Utf8ToUnitsWithBlocks(in, end, out);
#endif
        return Utf8ToUnitsPlain(in, end, out);
    }

    struct TUnitCounter
    {
        size_t count = 0;
        void Unit(char32_t) { ++count; }
    };

    // The exact walk, for input with malformed sequences; gives the number it replaced.
    template <class Sink> uint64_t AnyUtf8ToUnits(const unsigned char* in, const unsigned char* end, Sink& sink)
    {
        uint64_t replaced = 0;
        while (in < end) {
            const TUTF8Sequence seq = ReadUTF8Sequence(in, end);
            in += seq.length;
            if (!seq.valid) {
                sink.Unit(u'?');
                ++replaced;
            } else if (seq.value < 0x10000) {
                sink.Unit(seq.value);
            } else {
                sink.Unit(0xD800 + ((seq.value - 0x10000) >> 10));
                sink.Unit(0xDC00 + ((seq.value - 0x10000) & 0x3FF));
            }
        }
        return replaced;
    }

    // The length of a piece: the first kPieceBytes bytes (or half as many units) of what is left.
    constexpr size_t kPieceBytes = size_t(1) << 16;

    // The number of elements of Result (bytes of std::string, units of std::u16string) per unit.
    template <class Result> constexpr size_t kElementsPerUnit = sizeof(typename Result::value_type) == 1 ? 2 : 1;
    template <class Result> constexpr size_t kSlackElements = kSlackBytes / sizeof(typename Result::value_type);

    // Where a piece of UTF-8 that should end before end (< size) may end: before the last byte
    // among end - 3 to end that is no continuation byte, since no sequence reaches past such a byte;
    // when all four are continuation bytes, none of them belongs to a sequence that began before.
    size_t Utf8PieceEnd(const unsigned char* in, size_t end)
    {
        for (size_t back = 0; back <= 3; ++back) {
            if (!IsContinuation(in[end - back]))
                return end - back;
        }
        return end;
    }

    // Appends one piece; gives the number of malformed sequences it replaced.
    template <bool BigEndian, class Result> uint64_t AppendUtf8Piece(Result& out, const unsigned char* in, size_t size)
    {
        constexpr size_t perUnit = kElementsPerUnit<Result>;
        uint64_t continuations = 0;
        uint64_t fourByteLeads = 0;
        CountUtf8Classes(in, size, continuations, fourByteLeads);
        const size_t units = size - continuations + fourByteLeads;
        const size_t old = out.size();
        TUnitStore<BigEndian> store { reinterpret_cast<unsigned char*>(
            ExtendText(out, units * perUnit + kSlackElements<Result>)) };
        if (WellFormedUtf8ToUnits(in, in + size, store)) {
            assert(store.p == reinterpret_cast<unsigned char*>(out.data() + old) + units * 2);
            out.resize(old + units * perUnit);
            return 0;
        }

        TUnitCounter counter;
        AnyUtf8ToUnits(in, in + size, counter);
        out.resize(old);
        TUnitStore<BigEndian> exact { reinterpret_cast<unsigned char*>(
            ExtendText(out, counter.count * perUnit + kSlackElements<Result>)) };
        const uint64_t bad = AnyUtf8ToUnits(in, in + size, exact);
        out.resize(old + counter.count * perUnit);
        return bad;
    }

    // Converts into a string of bytes (Result = std::string) or of units (std::u16string).
    template <bool BigEndian, class Result> Result Utf8ToUnitsInto(std::string_view text, uint64_t* replaced)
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
            const size_t end = size - start > kPieceBytes ? Utf8PieceEnd(in, start + kPieceBytes) : size;
            bad += AppendUtf8Piece<BigEndian>(out, in + start, end - start);
            start = end;
        }
        if (replaced)
            *replaced = bad;
        return out;
    }

    // Makes room hold at least size bytes, keeping what it holds; only the growth is cleared.
    void GrowRoom(std::string& room, size_t size)
    {
        if (room.size() < size)
            room.resize(std::max(size, room.size() * 2));
    }

    // Encodes text into room from its start, piece by piece as Utf8ToUnitsInto does; gives the length.
    template <bool BigEndian>
    size_t Utf8ToUnitBytesInRoom(std::string& room, const unsigned char* in, size_t size, uint64_t& bad)
    {
        size_t length = 0;
        for (size_t start = 0; start < size;) {
            const size_t end = size - start > kPieceBytes ? Utf8PieceEnd(in, start + kPieceBytes) : size;
            const unsigned char* piece = in + start;
            const size_t pieceSize = end - start;
            uint64_t continuations = 0;
            uint64_t fourByteLeads = 0;
            CountUtf8Classes(piece, pieceSize, continuations, fourByteLeads);
            const size_t units = pieceSize - continuations + fourByteLeads;
            GrowRoom(room, length + units * 2 + kSlackBytes);
            TUnitStore<BigEndian> store { reinterpret_cast<unsigned char*>(room.data()) + length };
            if (WellFormedUtf8ToUnits(piece, piece + pieceSize, store)) {
                length += units * 2;
            } else {
                TUnitCounter counter;
                AnyUtf8ToUnits(piece, piece + pieceSize, counter);
                GrowRoom(room, length + counter.count * 2 + kSlackBytes);
                TUnitStore<BigEndian> exact { reinterpret_cast<unsigned char*>(room.data()) + length };
                bad += AnyUtf8ToUnits(piece, piece + pieceSize, exact);
                length += counter.count * 2;
            }
            start = end;
        }
        return length;
    }

    template <bool BigEndian> char32_t UnitAt(const unsigned char* p, size_t i)
    {
        return BigEndian ? (char32_t(p[2 * i]) << 8) | p[2 * i + 1] : p[2 * i] | (char32_t(p[2 * i + 1]) << 8);
    }

    unsigned char* PutUtf8(unsigned char* dst, char32_t cp)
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

    // Converts units i to blockEnd one at a time (a pair may reach one unit past blockEnd); false
    // at an unpaired surrogate. Units outside ASCII are written without branching on their length:
    // all forms are computed, one is chosen and stored as four bytes, of which only its length
    // counts.
    template <bool BigEndian>
    [[gnu::always_inline]] inline bool ScalarUnits(
        const unsigned char* p, size_t count, size_t& i, size_t blockEnd, unsigned char*& dst)
    {
        while (i < blockEnd) {
            const char32_t u = UnitAt<BigEndian>(p, i);
            if ((u & 0xF800) == 0xD800) {
                const char32_t low = i + 1 < count ? UnitAt<BigEndian>(p, i + 1) : 0;
                if (u > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                    return false;
                dst = PutUtf8(dst, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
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
    // of eight ASCII units are narrowed at once, the rest goes through ScalarUnits.
    template <bool BigEndian> bool UnitsToUtf8Plain(const unsigned char* p, size_t count, unsigned char*& dst)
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
            if (!ScalarUnits<BigEndian>(p, count, i, blockEnd, dst))
                return false;
        }
        return true;
    }

#if RS_TEXTBLOCKS_SSSE3
    // The same with the SSSE3 block steps for blocks below U+0800 and blocks without surrogates,
    // compiled for SSSE3 so that they are inlined.
    template <bool BigEndian>
    __attribute__((target("ssse3"))) bool UnitsToUtf8WithBlocks(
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
                const TUnitBlock units = LoadUnits8<BigEndian>(p + 2 * i);
                if (AllBelow800(units)) {
                    dst += UnitsBelow800ToUtf8(units, dst);
                    i += 8;
                    continue;
                }
                if (NoSurrogates(units)) {
                    dst += UnitsWithoutSurrogatesToUtf8(units, dst);
                    i += 8;
                    continue;
                }
                blockEnd = i + 8;
            }
            if (!ScalarUnits<BigEndian>(p, count, i, blockEnd, dst))
                return false;
        }
        return true;
    }
#endif

    template <bool BigEndian> bool WellFormedUnitsToUtf8(const unsigned char* p, size_t count, unsigned char*& dst)
    {
#if RS_TEXTBLOCKS_SSSE3
        if (HaveSsse3())
            return UnitsToUtf8WithBlocks<BigEndian>(p, count, dst);
#endif
        return UnitsToUtf8Plain<BigEndian>(p, count, dst);
    }

    // The exact walk: an unpaired surrogate becomes "?" and is counted in replaced. Writes when dst
    // is given; gives the length.
    template <bool BigEndian>
    size_t AnyUnitsToUtf8(const unsigned char* p, size_t count, unsigned char* dst, uint64_t& replaced)
    {
        size_t length = 0;
        unsigned char scratch[4];
        for (size_t i = 0; i < count;) {
            char32_t cp = UnitAt<BigEndian>(p, i++);
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                const char32_t low = i < count ? UnitAt<BigEndian>(p, i) : 0;
                if (cp <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                } else {
                    cp = '?'; // an unpaired surrogate has no UTF-8 form
                    ++replaced;
                }
            }
            unsigned char* target = dst ? dst + length : scratch;
            length += static_cast<size_t>(PutUtf8(target, cp) - target);
        }
        return length;
    }

    // Appends one piece of units; gives the number of unpaired surrogates it replaced. The count of a
    // unit is at least its exact length (a lone surrogate counts two bytes and becomes one), so the
    // exact path fits in the room of the fast one. Only a piece on which the fast path gave up is
    // walked again, so counting costs well-formed input nothing.
    template <bool BigEndian> uint64_t AppendUnitsPiece(std::string& out, const unsigned char* p, size_t count)
    {
        const size_t size = Utf8LengthOfUnits<BigEndian>(p, count);
        const size_t old = out.size();
        auto* start = reinterpret_cast<unsigned char*>(ExtendText(out, size + kSlackBytes));
        unsigned char* dst = start;
        if (WellFormedUnitsToUtf8<BigEndian>(p, count, dst)) {
            assert(dst == start + size);
            out.resize(old + size);
            return 0;
        }
        uint64_t replaced = 0;
        out.resize(old + AnyUnitsToUtf8<BigEndian>(p, count, start, replaced));
        return replaced;
    }

    template <bool BigEndian> uint64_t AppendUnitsToUtf8(std::string& out, const unsigned char* p, size_t count)
    {
        constexpr size_t pieceUnits = kPieceBytes / 2;
        uint64_t replaced = 0;
        for (size_t start = 0; start < count;) {
            size_t end = count - start > pieceUnits ? start + pieceUnits : count;
            // A pair stays in one piece.
            if (end < count && (UnitAt<BigEndian>(p, end - 1) & 0xFC00) == 0xD800)
                --end;
            replaced += AppendUnitsPiece<BigEndian>(out, p + 2 * start, end - start);
            start = end;
        }
        return replaced;
    }

    template <bool BigEndian> std::string UnitsToUtf8(const unsigned char* p, size_t count, uint64_t* replaced)
    {
        std::string out;
        ReserveLargeText(out, Utf8LengthOfUnits<BigEndian>(p, count) + kSlackBytes);
        const uint64_t lost = AppendUnitsToUtf8<BigEndian>(out, p, count);
        if (replaced)
            *replaced = lost;
        return out;
    }

} // namespace

std::u16string UTF8ToUTF16(std::string_view text, uint64_t* replaced)
{
    return Utf8ToUnitsInto<false, std::u16string>(text, replaced);
}

std::string UTF16ToUTF8(std::u16string_view units, uint64_t* replaced)
{
    return UnitsToUtf8<false>(reinterpret_cast<const unsigned char*>(units.data()), units.size(), replaced);
}

std::string UTF8ToUTF16Bytes(std::string_view text, bool bigEndian, uint64_t* replaced)
{
    return bigEndian ? Utf8ToUnitsInto<true, std::string>(text, replaced)
                     : Utf8ToUnitsInto<false, std::string>(text, replaced);
}

std::string_view EncodeUTF8AsUTF16BytesInto(
    std::string& room, std::string_view text, bool bigEndian, uint64_t* replaced)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    uint64_t bad = 0;
    const size_t length = bigEndian ? Utf8ToUnitBytesInRoom<true>(room, in, text.size(), bad)
                                    : Utf8ToUnitBytesInRoom<false>(room, in, text.size(), bad);
    if (replaced)
        *replaced = bad;
    return std::string_view(room.data(), length);
}

std::string UTF16BytesToUTF8(std::string_view bytes, bool bigEndian, uint64_t* lost)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size() / 2;
    std::string text = bigEndian ? UnitsToUtf8<true>(data, count, lost) : UnitsToUtf8<false>(data, count, lost);
    if (lost)
        *lost += bytes.size() % 2;
    return text;
}

uint64_t AppendUTF16BytesAsUTF8(std::string& text, std::string_view bytes, bool bigEndian)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t count = bytes.size() / 2;
    return bigEndian ? AppendUnitsToUtf8<true>(text, data, count) : AppendUnitsToUtf8<false>(text, data, count);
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
