// Tests of the block-wise UTF-16 and single-byte conversions against plain one-character-at-a-time
// reference conversions written here from the rules, on random input that puts ASCII runs, every
// sequence length, malformed sequences and unpaired surrogates at every offset of the 16-byte and
// 8-unit blocks, in both byte orders.
#include "platform/SingleByteCodePages.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace rs {
namespace {

    // UTF-16 units as bytes in either order.
    std::string UnitBytes(const std::u16string& units, bool bigEndian)
    {
        std::string bytes;
        for (char16_t u : units) {
            // Each unit is split into its high and low byte and written in the order asked for:
            // 0x00E9 gives "\xE9\x00" little-endian and "\x00\xE9" big-endian.
            const char high = static_cast<char>(u >> 8);
            const char low = static_cast<char>(u & 0xFF);
            bytes += bigEndian ? std::string { high, low } : std::string { low, high };
        }
        return bytes;
    }

    std::string referenceUnitsToUtf8(const std::u16string& units, uint64_t* replaced = nullptr)
    {
        std::string out;
        uint64_t unpaired = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            char32_t cp = units[i];
            // A lead surrogate followed by a trail surrogate forms one code point, and the ++i
            // consumes the trail. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. Any other surrogate, lead or trail, becomes one '?' and is counted.
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
                && units[i + 1] <= 0xDFFF)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
            else if (cp >= 0xD800 && cp <= 0xDFFF) {
                cp = '?';
                ++unpaired;
            }
            AppendCodePoint(out, cp);
        }
        // The count is optional and is stored only when a place for it is given.
        if (replaced)
            *replaced = unpaired;
        return out;
    }

    // The rule of Utf16.h: a malformed sequence is the lead byte with the continuation bytes that
    // follow it, up to as many as it announces, and becomes one "?".
    std::u16string ReferenceUtf8ToUnits(const std::string& text, uint64_t& replaced)
    {
        std::u16string out;
        replaced = 0;
        for (size_t i = 0; i < text.size();) {
            const TCodePoint cp = DecodeCodePoint(text, i);
            if (cp.valid) {
                if (cp.value < 0x10000) {
                    out.push_back(static_cast<char16_t>(cp.value));
                } else {
                    // A code point above the BMP is split back into a pair. For example, 0x1F600 -
                    // 0x10000 = 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200
                    // gives DE00.
                    out.push_back(static_cast<char16_t>(0xD800 + ((cp.value - 0x10000) >> 10)));
                    out.push_back(static_cast<char16_t>(0xDC00 + ((cp.value - 0x10000) & 0x3FF)));
                }
                i += cp.length;
                continue;
            }
            const auto lead = static_cast<unsigned char>(text[i]);
            // This is how many continuation bytes the lead byte announces: F0..F7 three, E0..EF
            // two, C0..DF one, and anything else none (a stray continuation byte, or F8..FF).
            const size_t announced = lead >= 0xF0 && lead <= 0xF7
                ? 3
                : (lead >= 0xE0 && lead <= 0xEF ? 2 : (lead >= 0xC0 && lead <= 0xDF ? 1 : 0));
            size_t length = 1;
            // The lead byte takes at most the announced number of continuation bytes, and fewer at
            // the end of the text or before a byte that is not a continuation byte. "\xE2\x82" at
            // the end is two bytes and one '?'; "\xC0\xAF" is two bytes and one '?'; "\xF8" is one
            // byte and one '?'.
            while (length <= announced && i + length < text.size()
                && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                ++length;
            out.push_back(u'?');
            ++replaced;
            i += length;
        }
        return out;
    }

    std::u16string RandomUnits(std::mt19937& random, size_t length)
    {
        std::u16string units;
        while (units.size() < length) {
            // Units come in runs of 1 to 12 of one kind. Kinds 0-2 give printable ASCII, 3-4 the
            // two-byte range 0x80..0x7FF, 5 the range 0x800..0x77FF, and 6 a valid pair. Kind 7
            // gives a surrogate only one time in four, and the others give 0xE000..0xFFFF. A run
            // may overshoot the asked length, since a pair adds two units.
            const unsigned kind = random() % 10;
            const size_t run = 1 + random() % 12;
            for (size_t k = 0; k < run; ++k) {
                switch (kind) {
                case 0:
                case 1:
                case 2:
                    units.push_back(static_cast<char16_t>(0x20 + random() % 0x5F));
                    break;
                case 3:
                case 4:
                    units.push_back(static_cast<char16_t>(0x80 + random() % 0x780));
                    break;
                case 5:
                    units.push_back(static_cast<char16_t>(0x800 + random() % 0x7000));
                    break;
                case 6: {
                    const uint32_t v = random() % 0x100000;
                    units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
                    units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
                    break;
                }
                case 7:
                    if (random() % 4 == 0) // an unpaired surrogate now and then
                        units.push_back(static_cast<char16_t>(0xD800 + random() % 0x800));
                    break;
                default:
                    units.push_back(static_cast<char16_t>(0xE000 + random() % 0x2000));
                }
            }
        }
        return units;
    }

    TEST(Utf16BlockConversion, MatchesTheReferenceAtEveryBlockOffset)
    {
        std::mt19937 random(11);
        for (int round = 0; round < 400; ++round) {
            // Lengths are 0 to 99 units, so empty input is among the cases.
            const std::u16string units = RandomUnits(random, random() % 100);
            uint64_t expectedLost = 0;
            const std::string expected = referenceUnitsToUtf8(units, &expectedLost);
            for (const bool bigEndian : { false, true }) {
                SCOPED_TRACE(testing::Message() << "round " << round << (bigEndian ? " BE" : " LE"));
                // The count starts at 99, so a conversion that leaves it unwritten fails the
                // comparison unless the expected count is 99.
                uint64_t lost = 99;
                EXPECT_EQ(UTF16BytesToUTF8(UnitBytes(units, bigEndian), bigEndian, &lost), expected);
                EXPECT_EQ(lost, expectedLost);
                // An odd last byte is dropped, and counted with the unpaired surrogates.
                EXPECT_EQ(UTF16BytesToUTF8(UnitBytes(units, bigEndian) + 'x', bigEndian, &lost), expected);
                EXPECT_EQ(lost, expectedLost + 1);
            }
            uint64_t lost = 99;
            EXPECT_EQ(UTF16ToUTF8(units, &lost), expected);
            EXPECT_EQ(lost, expectedLost);
        }
    }

    TEST(Utf8BlockConversion, MatchesTheReferenceOnValidAndMalformedText)
    {
        std::mt19937 random(5);
        // The last piece is 17 ASCII bytes, one more than a 16-byte block, so an ASCII run can
        // fill a whole block.
        static const char* const kPieces[]
            = { "a", "hello world, ", "\xC3\xA9", "\xD0\x96", "\xE6\x96\x87", "\xF0\x9F\x98\x80", "\x80", "\xC0\xAF",
                  "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xF8", "\xFF", "\xC2", "xxxxxxxxxxxxxxxxx" };
        for (int round = 0; round < 400; ++round) {
            std::string text;
            // Zero to 39 pieces are joined, so the text may be empty.
            const size_t pieces = random() % 40;
            for (size_t k = 0; k < pieces; ++k)
                text += kPieces[random() % std::size(kPieces)];
            uint64_t expectedReplaced = 0;
            const std::u16string expected = ReferenceUtf8ToUnits(text, expectedReplaced);
            SCOPED_TRACE(testing::Message() << "round " << round);
            uint64_t replaced = 99;
            EXPECT_EQ(UTF8ToUTF16(text, &replaced), expected);
            EXPECT_EQ(replaced, expectedReplaced);
            for (const bool bigEndian : { false, true }) {
                // The same count variable is reused, so each byte-order conversion must overwrite
                // the count left by the call before it.
                EXPECT_EQ(UTF8ToUTF16Bytes(text, bigEndian, &replaced), UnitBytes(expected, bigEndian));
                EXPECT_EQ(replaced, expectedReplaced);
            }
        }
    }

    TEST(SingleByteBlockConversion, MatchesTheTableByteByByte)
    {
        std::mt19937 random(9);
        for (uint32_t page : { kCodePageLatin1, kCodePageLatin2, kCodePageWindows1250, kCodePageWindows1251,
                 kCodePageWindows1252, kCodePageWindows1253 }) {
            const char16_t* table = SingleByteDecodeTable(page);
            // Without a table the remaining rounds of the test would index a null pointer, so the
            // test stops here.
            ASSERT_NE(table, nullptr);
            for (int round = 0; round < 100; ++round) {
                std::string bytes;
                const size_t length = random() % 80;
                // Mostly ASCII, so that blocks of 16 hold anything from no high byte to all.
                const unsigned density = 1 + random() % 8;
                for (size_t k = 0; k < length; ++k)
                    bytes.push_back(
                        static_cast<char>(random() % density == 0 ? 0x80 + random() % 0x80 : random() % 0x80));
                std::string expected;
                for (unsigned char b : bytes)
                    AppendCodePoint(expected, table[b]);
                SCOPED_TRACE(testing::Message() << "page " << page << " round " << round);
                EXPECT_EQ(DecodeSingleByte(bytes, page), expected);
                // Encoding back with Drop must give the original bytes. This requires that each
                // character decoded from these bytes maps back to the byte it came from.
                EXPECT_EQ(EncodeSingleByte(expected, page, TUnmappable::Drop), bytes);
            }
        }
    }

} // namespace
} // namespace rs
