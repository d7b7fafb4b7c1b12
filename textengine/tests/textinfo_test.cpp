// Text statistics: the values of each fixture file, binary files, the character walk over broken
// UTF-8, and the object's life cycle.
#include "textengine/KVLTextInfo.h"

#include "foundation/KVLBasic.h"
#include "platform/FileErrors.h"
#include "platform/TextIds.h"
#include "testsupport/TestSupport.h"
#include "textinfo_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rs {
namespace {

    // One row per fixture file. The fields hold the values TTextInfo reports after LoadFromFile,
    // and counted holds LoadFromFile's return value.
    struct TFixtureCase
    {
        const char* file;
        uint32_t encoding;
        bool bom;
        uint32_t lineBreak;
        int32_t lines;
        int32_t chars;
        int32_t words;
        bool counted;
    };

    // The two binary fixtures report 5 for both encoding and line break, zero counts and false
    // from LoadFromFile. crlf_with_bare_lf.txt gives the same 2 lines as crlf.txt even though it
    // has an extra bare LF, because only breaks of the detected style are counted.
    TEST(TTextInfo, GivesEncodingBomLineBreakAndCountsOfEachFixture)
    {
        const TFixtureCase cases[] = {
            { "empty.txt", 0, false, 0, 0, 0, 0, true },
            { "utf8_bom_e_acute.txt", cpUTF8Bom, true, 0, 1, 1, 1, true },
            { "crlf.txt", 0, false, 1310, 2, 4, 2, true },
            { "crlf_with_bare_lf.txt", 0, false, 1310, 2, 6, 3, true },
            { "trailing_lf.txt", 0, false, 10, 2, 2, 1, true },
            { "latin1_two_bytes.txt", 1, false, 0, 1, 2, 1, true },
            { "latin1_one_byte.txt", 0, false, 0, 1, 1, 1, true },
            { "utf16be_no_bom.txt", 1201, false, 10, 2, 3, 1, true },
            { "utf7_bom.txt", 65000, true, 0, 1, 2, 1, true },
            { "utf32le_bom_cr.txt", 12000, true, 13, 2, 2, 1, true },
            { "words.txt", 0, false, 1310, 2, 32, 6, true },
            { "nel.txt", 65001, false, 10085, 3, 4, 1, true },
            { "ctrl_z_is_text.txt", 65001, false, 1310, 2, 6, 1, true },
            // Recognised by its signature only: the raw bytes are counted by the walk.
            { "gb18030.txt", 54936, true, 1310, 2, 10, 1, true },
            { "zero_byte.txt", 5, false, 5, 0, 0, 0, false },
            { "utf16le_with_nul.txt", 5, true, 5, 0, 0, 0, false },
        };
        // Each case gets a fresh object, so no value carries over from the fixture before it.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            TTextInfo info;
            EXPECT_EQ(info.LoadFromFile(std::string(RS_TEST_DATA_DIR) + "/textinfo/" + c.file), c.counted);
            EXPECT_EQ(info.Encoding(), c.encoding);
            EXPECT_EQ(info.BOM(), c.bom);
            EXPECT_EQ(info.LineBreak(), c.lineBreak);
            EXPECT_EQ(info.Lines(), c.lines);
            EXPECT_EQ(info.Chars(), c.chars);
            EXPECT_EQ(info.Words(), c.words);
        }
    }

    // With no line break found, both short forms give "UNKOWN", spelled as the code returns it. A
    // binary file gives "BINARY" for its encoding and both break forms. The long form of a break
    // adds the systems that use it and its code point.
    TEST(TTextInfo, NamesItsValuesInTheShortForms)
    {
        const std::string data = std::string(RS_TEST_DATA_DIR) + "/textinfo/";
        TTextInfo bom(data + "utf8_bom_e_acute.txt");
        EXPECT_EQ(bom.EncodingAsStr(), "UTF-8 BOM");
        EXPECT_EQ(bom.LineBreakAsISOStr(), "UNKOWN");
        EXPECT_EQ(bom.LineBreakAsStr(), "UNKOWN");
        TTextInfo binary(data + "zero_byte.txt");
        EXPECT_EQ(binary.EncodingAsStr(), "BINARY");
        EXPECT_EQ(binary.LineBreakAsStr(), "BINARY");
        EXPECT_EQ(binary.LineBreakAsISOStr(), "BINARY");
        TTextInfo utf16(data + "utf16be_no_bom.txt");
        EXPECT_EQ(utf16.EncodingAsStr(), "UTF-16 BE");
        EXPECT_EQ(utf16.LineBreakAsISOStr(), "LF");
        EXPECT_EQ(utf16.LineBreakAsStr(), "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)");
    }

    // A file that does not exist leaves the constructor's defaults, including Tag at 0. On an
    // object already loaded, a missing file or a folder makes LoadFromFile return false and keeps
    // the earlier values: encoding 12000 and 2 lines. A successful load replaces them, and neither
    // loading nor Clear touches Tag.
    TEST(TTextInfo, AMissingFileLeavesTheValuesAndTheTagAlone)
    {
        const std::string data = std::string(RS_TEST_DATA_DIR) + "/textinfo/";
        TTextInfo missing(data + "missing.txt");
        EXPECT_EQ(missing.Encoding(), 0u);
        EXPECT_EQ(missing.LineBreak(), 0u);
        EXPECT_EQ(missing.Lines(), 0);
        EXPECT_FALSE(missing.BOM());
        EXPECT_EQ(missing.Tag, 0);

        TTextInfo info(data + "utf32le_bom_cr.txt");
        info.Tag = 7;
        EXPECT_FALSE(info.LoadFromFile(data + "missing.txt"));
        EXPECT_FALSE(info.LoadFromFile(data));
        EXPECT_EQ(info.Encoding(), 12000u);
        EXPECT_EQ(info.Lines(), 2);
        EXPECT_TRUE(info.LoadFromFile(data + "crlf.txt"));
        EXPECT_EQ(info.Tag, 7);
        EXPECT_FALSE(info.BOM());
        info.Clear();
        EXPECT_EQ(info.Chars(), 0);
        EXPECT_EQ(info.LineBreak(), 0u);
        EXPECT_EQ(info.Tag, 7);
    }

    // A file that exists but cannot be read throws EFileError, whereas a missing file only returns
    // false. An empty path from FindUnreadableRegularFile means no such file was found, so the
    // test is skipped.
    TEST(TTextInfo, AFileThatExistsButCannotBeReadRaisesAFileError)
    {
        const std::string unreadable = testing::FindUnreadableRegularFile();
        if (unreadable.empty())
            GTEST_SKIP() << "no unreadable regular file on this machine";
        TTextInfo info;
        EXPECT_THROW((void)info.LoadFromFile(unreadable), EFileError);
    }

    struct TWalkCase
    {
        const char* name;
        std::string text;
        int32_t chars;
    };

    // A byte counts together with its sequence only when a lead byte is followed by all its
    // continuation bytes; every other byte counts as one. So "\xE2\x82A" is 3 and "\xF8" with four
    // continuations is 5. Overlong and surrogate forms still count as one, since only the byte
    // pattern is checked. In the last case the three-byte sequence starts at byte 7 and crosses
    // into the second block of eight: 7 + 1 + 3 = 11.
    TEST(TTextInfo, CountsEveryByteThatStartsNoCompleteSequenceAsOneCharacter)
    {
        const TWalkCase cases[] = {
            { "ASCII longer than a word", "abcdefghijklmnopq", 17 },
            { "two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3 },
            { "lead without continuation",
                "\xC3"
                "A",
                2 },
            { "truncated three-byte sequence",
                "\xE2\x82"
                "A",
                3 },
            { "sequence cut by the end", "abcdefgh\xF0\x9F\x98", 11 },
            { "stray continuation bytes", "\x80\xBF", 2 },
            { "overlong form still counts as one", "\xC0\x80", 1 },
            { "lead bytes above F7", "\xF8\x80\x80\x80\x80", 5 },
            { "surrogate form counts as one", "\xED\xA0\x80", 1 },
            { "line breaks count", "a\r\nb", 4 },
            { "sequence across eight-byte blocks", "abcdefg\xE2\x82\xACxyz", 11 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TTextInfo info;
            EXPECT_TRUE(info.AnalyseText(c.text));
            EXPECT_EQ(info.Chars(), c.chars);
        }
    }

    TEST(TTextInfo, CountsCharactersOfRandomBytesAsTheWalkDefinesThem)
    {
        // Mostly ASCII with lead and continuation bytes mixed in, so that sequences start, break and
        // cross the eight-byte blocks at every offset.
        const unsigned char pool[]
            = { 'a', 'b', ' ', '\n', 0x80, 0xBF, 0xC3, 0xDF, 0xE2, 0xEF, 0xF0, 0xF7, 0xF8, 0xFF };
        // The state takes a 64-bit linear congruential step before the length and before each
        // byte, and the upper bits are used after >> 33. A text is 0 to 39 bytes long, each byte
        // 'x' two times in three and a pool byte otherwise.
        uint64_t state = 12345;
        for (int round = 0; round < 2000; ++round) {
            std::string text;
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const size_t length = (state >> 33) % 40;
            for (size_t i = 0; i < length; ++i) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                const uint64_t draw = state >> 33;
                text.push_back(static_cast<char>(draw % 3 == 0 ? pool[(draw / 3) % std::size(pool)] : 'x'));
            }
            SCOPED_TRACE(::testing::PrintToString(text));
            TTextInfo info;
            ASSERT_TRUE(info.AnalyseText(text));
            ASSERT_EQ(info.Chars(), PlainCharacterWalk(text));
        }
    }

    // With "a\nb\r\nc" the style is CR LF and the bare LF is not counted, giving 2 lines. "\n\n"
    // gives 3 lines because the empty line after the last break counts too. An empty text has 0
    // lines and break 0. Two U+2028 separators give 3 lines in the same way.
    TEST(TTextInfo, CountsOnlyLinesOfTheDetectedStyle)
    {
        TTextInfo info;
        ASSERT_TRUE(info.AnalyseText("a\nb\r\nc"));
        EXPECT_EQ(info.LineBreak(), 1310u);
        EXPECT_EQ(info.Lines(), 2);
        ASSERT_TRUE(info.AnalyseText("\n\n"));
        EXPECT_EQ(info.Lines(), 3);
        ASSERT_TRUE(info.AnalyseText(""));
        EXPECT_EQ(info.Lines(), 0);
        EXPECT_EQ(info.LineBreak(), 0u);
        ASSERT_TRUE(info.AnalyseText("one\xE2\x80\xA8two\xE2\x80\xA8"));
        EXPECT_EQ(info.LineBreak(), 12028u);
        EXPECT_EQ(info.Lines(), 3);
    }

    // Opens the counting seam: counting in small pieces and storing counts too large for the fields.
    class TCountingTextInfo : public TTextInfo
    {
    public:
        using TTextInfo::CountText;
        using TTextInfo::StoreCounts;
        using TTextInfo::TTextCounts;
    };

    // CountText splits the text into pieces of the given size, and a piece size of 1 puts a border
    // between every pair of bytes. The piece totals must equal CountWords over the whole text.
    TEST(TTextInfo, CountsWordsInPiecesAsInTheWholeText)
    {
        // Texts larger than the word counter's 32-bit result are counted in pieces; every kind of
        // seam (word|word, word|separator, separator|word, separator|separator) must add up exactly.
        std::mt19937 random(7);
        const char pool[] = { 'a', 'b', ' ', '.', '\n', '\r', '!', '?', '\t' };
        for (int round = 0; round < 300; ++round) {
            std::string text(random() % 40, ' ');
            for (char& c : text)
                c = pool[random() % std::size(pool)];
            SCOPED_TRACE(::testing::PrintToString(text));
            for (const size_t piece : { 1, 2, 3, 7, 64 })
                ASSERT_EQ(TCountingTextInfo::CountText(text, piece).Words, CountWords(text)) << "piece " << piece;
        }
    }

    // StoreCounts gives any count above 2147483647 as 2147483647 instead of cutting it to 32 bits.
    // Cut to 32 bits, 4294967296 + 5 would read as 5 and 2147483648 as a negative number.
    // LineBreak is stored unchanged.
    TEST(TTextInfo, StoresCountsBeyondTheFieldsAsTheLargestTheyHold)
    {
        struct TCase
        {
            int64_t count;
            int32_t stored;
        };
        const TCase cases[] = {
            { 0, 0 },
            { 2147483647, 2147483647 },
            { 2147483648, 2147483647 },
            { 4294967296 + 5, 2147483647 },
            { 6000000000, 2147483647 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.count);
            TCountingTextInfo info;
            TCountingTextInfo::TTextCounts counts;
            counts.Chars = c.count;
            counts.Words = c.count;
            counts.Lines = c.count;
            counts.LineBreak = 10;
            info.StoreCounts(counts);
            EXPECT_EQ(info.Chars(), c.stored);
            EXPECT_EQ(info.Words(), c.stored);
            EXPECT_EQ(info.Lines(), c.stored);
            EXPECT_EQ(info.LineBreak(), 10u);
        }
    }

} // namespace
} // namespace rs
