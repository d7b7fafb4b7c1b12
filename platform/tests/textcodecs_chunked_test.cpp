// Tests of the conversions on texts much longer than the pieces they are filled in: converting a
// long text must give exactly the concatenation of converting it in short parts cut where no
// character can be cut (before an ASCII byte or unit), also with malformed sequences and unpaired
// surrogates at the pieces' edges. The short conversions are checked against reference conversions
// in textcodecs_test. Also the atomic write of a content much larger than its write-back steps.
#include "platform/SafeFile.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf16.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace rs {
namespace {

    constexpr size_t kLong = 300000;

    // Parts of text ending before an ASCII byte, each short enough to be converted as one piece.
    std::vector<std::string_view> ShortParts(std::string_view text, std::mt19937& random)
    {
        std::vector<std::string_view> parts;
        size_t start = 0;
        for (size_t i = 1; i < text.size(); ++i) {
            if (static_cast<unsigned char>(text[i]) < 0x80 && i - start > 200 + random() % 2000) {
                parts.push_back(text.substr(start, i - start));
                start = i;
            }
        }
        parts.push_back(text.substr(start));
        return parts;
    }

    std::string LongUtf8(std::mt19937& random, bool malformed)
    {
        static const char* const kValid[]
            = { "a", "hello world, ", "\xC3\xA9", "\xD0\x96", "\xE6\x96\x87", "\xF0\x9F\x98\x80", "x" };
        static const char* const kBad[] = { "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF8", "\xC2" };
        std::string text;
        while (text.size() < kLong) {
            text += kValid[random() % std::size(kValid)];
            if (malformed && random() % 50 == 0)
                text += kBad[random() % std::size(kBad)];
        }
        return text;
    }

    TEST(ConversionInPieces, Utf8ToUtf16GivesWhatShortPartsGive)
    {
        std::mt19937 random(21);
        for (const bool malformed : { false, true }) {
            SCOPED_TRACE(malformed ? "malformed" : "valid");
            const std::string text = LongUtf8(random, malformed);
            std::u16string expected;
            std::string expectedBytes[2];
            uint64_t expectedReplaced = 0;
            for (std::string_view part : ShortParts(text, random)) {
                uint64_t replaced = 0;
                expected += UTF8ToUTF16(part, &replaced);
                expectedReplaced += replaced;
                for (const bool bigEndian : { false, true })
                    expectedBytes[bigEndian] += UTF8ToUTF16Bytes(part, bigEndian);
            }
            uint64_t replaced = 0;
            EXPECT_EQ(UTF8ToUTF16(text, &replaced), expected);
            EXPECT_EQ(replaced, expectedReplaced);
            EXPECT_EQ(malformed, replaced > 0);
            for (const bool bigEndian : { false, true })
                EXPECT_EQ(UTF8ToUTF16Bytes(text, bigEndian), expectedBytes[bigEndian]);
        }
    }

    // A writer's room keeps what it held before; the encoding over it is still exactly the whole
    // conversion's, and a room large enough is not moved.
    TEST(ConversionInPieces, Utf16BytesEncodedIntoAKeptRoomAreTheWholeConversions)
    {
        std::mt19937 random(22);
        std::string room;
        for (const bool malformed : { false, true }) {
            const std::string text = LongUtf8(random, malformed);
            for (const std::string_view part : { std::string_view(text), std::string_view(text).substr(0, 1000),
                     std::string_view(), std::string_view("\xF0\x9F\x98", 3) }) {
                SCOPED_TRACE(std::string(malformed ? "malformed, " : "valid, ") + std::to_string(part.size()));
                for (const bool bigEndian : { false, true }) {
                    const char* before = room.data();
                    const bool fits = room.size() >= part.size() * 2 + 64;
                    uint64_t expectedReplaced = 0;
                    const std::string expected = UTF8ToUTF16Bytes(part, bigEndian, &expectedReplaced);
                    uint64_t replaced = 0;
                    EXPECT_EQ(EncodeUTF8AsUTF16BytesInto(room, part, bigEndian, &replaced), expected);
                    EXPECT_EQ(replaced, expectedReplaced);
                    if (fits) {
                        EXPECT_EQ(room.data(), before);
                    }
                }
            }
        }
    }

    TEST(ConversionInPieces, Utf16ToUtf8GivesWhatShortPartsGive)
    {
        std::mt19937 random(22);
        for (const bool lone : { false, true }) {
            SCOPED_TRACE(lone ? "with unpaired surrogates" : "well-formed");
            // Mostly pairs and three-byte units, so that many pieces end next to a surrogate.
            std::u16string units;
            while (units.size() < kLong) {
                switch (random() % 5) {
                case 0:
                    units += u"ab ";
                    break;
                case 1:
                    units += u"\u00E9\u0416";
                    break;
                case 2:
                    units += u"\u6587\uE000";
                    break;
                default:
                    units += u"\U0001F600";
                }
                if (lone && random() % 40 == 0)
                    units.push_back(static_cast<char16_t>(0xD800 + random() % 0x800));
            }
            std::string expected;
            size_t start = 0;
            for (size_t i = 1; i <= units.size(); ++i) {
                if (i == units.size() || (units[i] < 0x80 && i - start > 100 + random() % 1000)) {
                    expected += UTF16ToUTF8(std::u16string_view(units).substr(start, i - start));
                    start = i;
                }
            }
            EXPECT_EQ(UTF16ToUTF8(units), expected);
            std::string bytes(reinterpret_cast<const char*>(units.data()), units.size() * 2);
            EXPECT_EQ(UTF16BytesToUTF8(bytes, false), expected);
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
            EXPECT_EQ(UTF16BytesToUTF8(bytes, true), expected);
        }
    }

    TEST(ConversionInPieces, SingleBytePagesGiveWhatShortPartsGive)
    {
        std::mt19937 random(23);
        std::string bytes;
        while (bytes.size() < kLong)
            bytes.push_back(static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 0x80 : 0x20 + random() % 0x5F));
        for (uint32_t page : { kCodePageWindows1252, kCodePageWindows1251 }) {
            SCOPED_TRACE(page);
            std::string expected;
            for (size_t start = 0; start < bytes.size(); start += 1000)
                expected += DecodeSingleByte(std::string_view(bytes).substr(start, 1000), page);
            EXPECT_EQ(DecodeSingleByte(bytes, page), expected);
            EXPECT_LE(expected.size(), DecodedSingleByteBound(bytes));
            std::string appended = "head";
            AppendDecodedSingleByte(appended, bytes, page);
            EXPECT_EQ(appended, "head" + expected);
        }
    }

    TEST(AtomicWrite, WritesContentLargerThanItsWritebackStepsWhole)
    {
        const testing::TTempFolder folder("rs-pieces");
        const std::string path = folder / "big.txt";
        std::mt19937 random(24);
        std::string first(9 << 20, '\0');
        for (char& c : first)
            c = static_cast<char>('a' + random() % 26);
        const std::string second(20 << 20, 'z');
        const std::string_view pieces[] = { first, second };
        EXPECT_TRUE(WriteFileAtomically(path, pieces));
        EXPECT_TRUE(testing::ReadBytes(path) == first + second);
    }

} // namespace
} // namespace rs
