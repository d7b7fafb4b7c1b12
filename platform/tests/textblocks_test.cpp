// Every SIMD kernel of the text blocks against its plain loop, at every length from 0 to a few
// hundred bytes (and a few long ones, past the counters' refills) and every alignment of its input
// within 64 bytes, over bytes drawn towards the classes the kernels tell apart. In a build without
// SIMD the kernels are their plain loops, and the test holds them to themselves. The kernels that
// only skip ahead for the caller's plain loop (the block copy before a zero byte, the skip over
// blocks outside byte ranges) are held to what their plain callers need, and the SSSE3 steps of
// the UTF-8 <-> UTF-16 codec to a scalar decoder and encoder.
#include "platform/TextBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace rs::textblocks {
namespace {

    constexpr size_t kAlignments = 64;
    constexpr size_t kShortest = 0;
    constexpr size_t kLongest = 300;
    // Past 255 blocks of 16 bytes and 8000 blocks of 8 units, where the counters are summed.
    constexpr size_t kLongLengths[] = { 4079, 4080, 4097, 64000 * 2 + 17, 70001 };

    // Bytes of every class the kernels tell apart, in one of three mixes: mostly ASCII text with
    // rare others, dense in every class, and pure ASCII.
    std::vector<unsigned char> Bytes(size_t size, int mix, std::mt19937& random)
    {
        static const unsigned char kSpecial[] = { 0x00, 0x01, 0x09, 0x0A, 0x0D, 0x15, 0x1A, 0x1B, 0x1F, 0x20, 0x7F,
            0x80, 0x85, 0xBF, 0xC0, 0xC1, 0xC2, 0xD0, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF7, 0xF8, 0xFF };
        std::vector<unsigned char> bytes(size);
        for (unsigned char& b : bytes) {
            const unsigned draw = random() % 100;
            if (mix == 2 || (mix == 0 && draw < 97))
                b = static_cast<unsigned char>('a' + random() % 26);
            else if (draw < 50)
                b = kSpecial[random() % std::size(kSpecial)];
            else
                b = static_cast<unsigned char>(random());
        }
        return bytes;
    }

    struct alignas(64) TBlock
    {
        unsigned char b[64];
    };

    // size bytes of room that begin offset bytes past a 64-byte boundary.
    unsigned char* AlignedRoom(std::vector<TBlock>& room, size_t offset, size_t size)
    {
        room.assign((offset + size) / 64 + 2, TBlock {});
        return reinterpret_cast<unsigned char*>(room.data()) + offset;
    }

    // Calls check(p, length, mix) for every length and alignment, with p in a 64-byte aligned
    // buffer that has readable room before and after it (the kernels load whole blocks).
    template <class Check> void ForEveryLengthAndAlignment(Check check)
    {
        std::mt19937 random(7);
        std::vector<size_t> lengths;
        for (size_t length = kShortest; length <= kLongest; ++length)
            lengths.push_back(length);
        lengths.insert(lengths.end(), std::begin(kLongLengths), std::end(kLongLengths));
        for (int mix = 0; mix < 3; ++mix) {
            for (const size_t length : lengths) {
                const size_t alignments = length > kLongest ? 4 : kAlignments;
                const std::vector<unsigned char> bytes = Bytes(length + kAlignments + 128, mix, random);
                std::vector<TBlock> buffer;
                unsigned char* base = AlignedRoom(buffer, 0, bytes.size());
                std::memcpy(base, bytes.data(), bytes.size());
                // 64 readable bytes before p, and more than a block after its end.
                for (size_t offset = 0; offset < alignments; ++offset)
                    check(base + 64 + offset, length, mix);
            }
        }
    }

    TEST(TextBlocks, CountingKernelsGiveWhatTheirPlainLoopsGive)
    {
        ForEveryLengthAndAlignment([](const unsigned char* p, size_t size, int) {
            ASSERT_EQ(CountHighBytes(p, size), CountHighBytesPlain(p, size)) << size;
            for (const unsigned char byte : { 0x0A, 0x00, 0xC3, 0x61 })
                ASSERT_EQ(CountByte(p, size, byte), CountBytePlain(p, size, byte)) << size;
            for (const std::string_view members : { std::string_view(" \t\r\n"), std::string_view("a"),
                     std::string_view("\0\x80", 2), std::string_view() })
                ASSERT_EQ(CountRunStartsOf(p, size, members), CountRunStartsOfPlain(p, size, members)) << size;
            ASSERT_EQ(HasControlBytesOutsideText(p, size), HasControlBytesOutsideTextPlain(p, size)) << size;
            uint64_t continuations = 1;
            uint64_t fourByteLeads = 1;
            uint64_t plainContinuations = 2;
            uint64_t plainFourByteLeads = 2;
            CountUtf8Classes(p, size, continuations, fourByteLeads);
            CountUtf8ClassesPlain(p, size, plainContinuations, plainFourByteLeads);
            ASSERT_EQ(continuations, plainContinuations) << size;
            ASSERT_EQ(fourByteLeads, plainFourByteLeads) << size;
            ASSERT_EQ(Utf8LengthOfUnits<false>(p, size / 2), Utf8LengthOfUnitsPlain<false>(p, size / 2)) << size;
            ASSERT_EQ(Utf8LengthOfUnits<true>(p, size / 2), Utf8LengthOfUnitsPlain<true>(p, size / 2)) << size;
        });
    }

    TEST(TextBlocks, BlockKernelsGiveWhatTheirPlainLoopsGive)
    {
        // The blocks at every alignment, with three readable bytes before them.
        ForEveryLengthAndAlignment([](const unsigned char* p, size_t size, int) {
            if (size != 16 && size != 40 && size != kLongest)
                return;
            for (const unsigned char* block = p + 3; block + 16 <= p + size; block += 13) {
                ASSERT_EQ(AsciiPrefix16(block), AsciiPrefix16Plain(block));
                ASSERT_EQ(HighBitMask16(block), HighBitMask16Plain(block));
                ASSERT_EQ(IsPlainAsciiBlock16(block), IsPlainAsciiBlock16Plain(block));
                ASSERT_EQ(KeepsUtf8Structure16(block), KeepsUtf8Structure16Plain(block));
                ASSERT_EQ(AsciiUnitPrefix8<false>(block), AsciiUnitPrefix8Plain<false>(block));
                ASSERT_EQ(AsciiUnitPrefix8<true>(block), AsciiUnitPrefix8Plain<true>(block));
                unsigned char wide[2][32];
                unsigned char narrow[2][8];
                WidenStore16<false>(block, wide[0]);
                WidenStore16Plain<false>(block, wide[1]);
                ASSERT_EQ(std::memcmp(wide[0], wide[1], 32), 0);
                WidenStore16<true>(block, wide[0]);
                WidenStore16Plain<true>(block, wide[1]);
                ASSERT_EQ(std::memcmp(wide[0], wide[1], 32), 0);
                NarrowStore8<false>(block, narrow[0]);
                NarrowStore8Plain<false>(block, narrow[1]);
                ASSERT_EQ(std::memcmp(narrow[0], narrow[1], 8), 0);
                NarrowStore8<true>(block, narrow[0]);
                NarrowStore8Plain<true>(block, narrow[1]);
                ASSERT_EQ(std::memcmp(narrow[0], narrow[1], 8), 0);
            }
        });
    }

    TEST(TextBlocks, CompactingPairsAndFindingBytesGiveWhatTheirPlainLoopsGive)
    {
        std::mt19937 random(11);
        ForEveryLengthAndAlignment([&random](const unsigned char* p, size_t size, int mix) {
            // A pair of bytes that occurs in the mix, and its replacements.
            const auto [first, second] = mix == 2 ? std::pair('a', 'b') : std::pair('\r', '\n');
            for (const std::string_view to : { std::string_view(), std::string_view("\n") }) {
                std::string data(reinterpret_cast<const char*>(p), size);
                for (size_t i = 0; i + 1 < size; i += 7 + random() % 30) {
                    data[i] = first;
                    data[i + 1] = second;
                }
                std::string plain = data;
                // The kernel works in place at the input's own alignment.
                std::vector<TBlock> room;
                char* at = reinterpret_cast<char*>(AlignedRoom(room, reinterpret_cast<uintptr_t>(p) & 63, size));
                std::memcpy(at, data.data(), size);
                const size_t length = CompactPairs(at, size, first, second, to);
                const size_t plainLength = CompactPairsPlain(plain.data(), size, first, second, to);
                ASSERT_EQ(std::string(at, length), plain.substr(0, plainLength)) << size;
            }
            for (size_t needleLength = 0; needleLength <= 5 && needleLength <= size; ++needleLength) {
                const size_t from = size > needleLength ? random() % (size - needleLength + 1) : 0;
                unsigned char needle[5];
                std::memcpy(needle, p + from, needleLength);
                if (needleLength > 0 && random() % 3 == 0)
                    needle[needleLength - 1] ^= 0x40; // mostly found nowhere
                for (const size_t pos : { size_t(0), from / 2, from, size, size + 1 })
                    ASSERT_EQ(FindBytes(p, size, pos, needle, needleLength),
                        FindBytesPlain(p, size, pos, needle, needleLength))
                        << size << " " << needleLength << " " << pos;
            }
        });
    }

    // The skipping kernels give the caller's plain loop a place to go on from: a whole number of
    // blocks before the first byte the loop must see (or, where they skip nothing, the start).
    TEST(TextBlocks, SkippingKernelsStopNoLaterThanTheirPlainLoopsMustGoOn)
    {
        ForEveryLengthAndAlignment([](const unsigned char* p, size_t size, int mix) {
            // The copy before a zero byte: whole blocks without a zero, copied as they are, and the
            // candidates where first and last stand lastOffset apart, in order.
            std::vector<unsigned char> out(size + 16, 0xEE);
            std::vector<size_t> candidates;
            const unsigned char first = mix == 2 ? 'e' : 0x0D;
            const unsigned char last = mix == 2 ? 'a' : 0x0A;
            const size_t copied = CopyBlocksBeforeNul(out.data(), p, size, true, first, last, 1, [&](size_t at) {
                candidates.push_back(at);
                return true;
            });
            const unsigned char* zero = static_cast<const unsigned char*>(std::memchr(p, 0, size));
            const size_t zeroAt = zero ? static_cast<size_t>(zero - p) : size;
            ASSERT_EQ(copied % 16, 0u);
            ASSERT_LE(copied, zeroAt);
#if RS_TEXTBLOCKS_SSE2
            ASSERT_EQ(copied, zeroAt / 16 * 16);
#else
            ASSERT_EQ(copied, 0u);
#endif
            ASSERT_EQ(std::memcmp(out.data(), p, copied), 0);
            // Every place in the copied blocks where the pair stands is a candidate; a candidate may
            // be only where first stands (the caller compares), and they come in order.
            for (size_t k = 0; k < candidates.size(); ++k) {
                ASSERT_LT(candidates[k], copied);
                ASSERT_EQ(p[candidates[k]], first);
                ASSERT_TRUE(k == 0 || candidates[k - 1] < candidates[k]);
            }
            for (size_t i = 0; i < copied; ++i) {
                if (p[i] == first && i + 1 < size && p[i + 1] == last) {
                    ASSERT_NE(std::find(candidates.begin(), candidates.end(), i), candidates.end()) << size << " " << i;
                }
            }

            // The skip over blocks outside the ranges: nothing in range is passed.
            const std::pair<uint8_t, uint8_t> ranges[] = { { 0x00, 0x1F }, { 0x80, 0xBF }, { 'z', 'z' } };
            for (size_t count = 0; count <= 3; ++count) {
                for (const size_t pos : { size_t(0), size / 3 }) {
                    const size_t skipped = SkipBlocksOutsideRanges(p, pos, size, ranges, count);
                    size_t firstInRange = pos;
                    const auto inRange = [&](unsigned char c) {
                        for (size_t r = 0; r < count; ++r) {
                            if (c >= ranges[r].first && c <= ranges[r].second)
                                return true;
                        }
                        return false;
                    };
                    while (firstInRange < size && !inRange(p[firstInRange]))
                        ++firstInRange;
                    ASSERT_GE(skipped, pos);
                    ASSERT_LE(skipped, firstInRange);
#if RS_TEXTBLOCKS_SSE2
                    // It stops at the byte in range, or where fewer than 16 bytes remain.
                    ASSERT_TRUE(skipped == firstInRange || (skipped - pos) % 16 == 0) << size;
                    ASSERT_TRUE(skipped == firstInRange || size - skipped < 16) << size;
#else
                    ASSERT_EQ(skipped, pos);
#endif
                }
            }
        });
    }

#if RS_TEXTBLOCKS_SSSE3
    // The UTF-16 units of the well-formed UTF-8 sequence at p (none for a malformed one), and its
    // length.
    size_t DecodeOne(const unsigned char* p, size_t left, std::vector<uint16_t>& units)
    {
        const unsigned char b = p[0];
        const auto cont = [&](size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
        if (b < 0x80) {
            units.push_back(b);
            return 1;
        }
        if (b >= 0xC2 && b < 0xE0 && cont(1)) {
            units.push_back(static_cast<uint16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
            return 2;
        }
        if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
            const unsigned cp = ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                units.push_back(static_cast<uint16_t>(cp));
                return 3;
            }
        }
        return 0;
    }

    std::string EncodeUnits(const uint16_t* units, size_t count)
    {
        std::string out;
        for (size_t i = 0; i < count; ++i) {
            const unsigned u = units[i];
            if (u < 0x80) {
                out += static_cast<char>(u);
            } else if (u < 0x800) {
                out += static_cast<char>(0xC0 | (u >> 6));
                out += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (u >> 12));
                out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return out;
    }

    __attribute__((target("ssse3"))) void CheckUtf8Block(const unsigned char* in)
    {
        TUnitBlock block {};
        unsigned count = 0;
        const unsigned used = Utf8Block8(in, block, count);
        // A scalar walk over the characters that begin among the first eight bytes.
        std::vector<uint16_t> expected;
        size_t at = 0;
        bool wellFormed = (in[0] & 0xC0) != 0x80;
        while (wellFormed && at < 8) {
            const size_t length = DecodeOne(in + at, 16 - at, expected);
            wellFormed = length != 0;
            at += length;
        }
        if (used == 0)
            return; // refused: the scalar decoder goes on, which is always right
        ASSERT_TRUE(wellFormed);
        ASSERT_EQ(used, at);
        ASSERT_EQ(count, expected.size());
        uint16_t units[8];
        std::memcpy(units, &block, sizeof units);
        for (unsigned k = 0; k < count; ++k)
            ASSERT_EQ(units[k], expected[k]) << k;
    }

    __attribute__((target("ssse3"))) void CheckUnitsToUtf8(const unsigned char* p)
    {
        uint16_t units[8];
        std::memcpy(units, p, sizeof units);
        const TUnitBlock block = LoadUnits8<false>(p);
        unsigned char out[32];
        if (AllBelow800(block)) {
            const unsigned length = UnitsBelow800ToUtf8(block, out);
            ASSERT_EQ(std::string(reinterpret_cast<char*>(out), length), EncodeUnits(units, 8));
        }
        if (NoSurrogates(block)) {
            const unsigned length = UnitsWithoutSurrogatesToUtf8(block, out);
            ASSERT_EQ(std::string(reinterpret_cast<char*>(out), length), EncodeUnits(units, 8));
        }
    }

    TEST(TextBlocks, Ssse3StepsGiveWhatTheScalarCodecGives)
    {
        if (!HaveSsse3())
            GTEST_SKIP() << "the processor has no SSSE3";
        std::mt19937 random(5);
        ForEveryLengthAndAlignment([&random](const unsigned char* p, size_t size, int mix) {
            if (size != 64)
                return;
            // Well-formed text of one-, two- and three-byte characters with a malformed byte now and
            // then, and units of every range.
            static const char* const kChars[]
                = { "a", " ", "\xC3\xA9", "\xD0\x96", "\xE6\x96\x87", "\xEF\xBF\xBD", "\xE0\xA0\x80", "\xDF\xBF" };
            std::string text;
            while (text.size() < 32)
                text += random() % 40 == 0 ? std::string(1, static_cast<char>(p[text.size()]))
                                           : std::string(kChars[random() % std::size(kChars)]);
            unsigned char block[32];
            std::memcpy(block, text.data(), 32);
            CheckUtf8Block(block);
            CheckUtf8Block(p);
            uint16_t units[8];
            for (uint16_t& unit : units) {
                const unsigned range = random() % 4;
                unit = static_cast<uint16_t>(range == 0 ? random() % 0x80
                        : range == 1                    ? 0x80 + random() % 0x780
                        : mix == 1                      ? random() % 0x10000
                                                        : 0x800 + random() % 0xD000);
            }
            CheckUnitsToUtf8(reinterpret_cast<const unsigned char*>(units));
            CheckUnitsToUtf8(p);
        });
    }
#endif

} // namespace
} // namespace rs::textblocks
