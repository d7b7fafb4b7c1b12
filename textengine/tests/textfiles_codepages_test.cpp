// Tests of the single-byte code pages against independent tools: every byte of every page decoded,
// and every code point up to U+2FFF encoded, compared with Python's codecs and with iconv; the rule
// for bytes a Windows page leaves undefined; and the choice of the system's ANSI code page.
// Its tests run as 4 ctest entries side by side (see rs_add_gtest).
// ctest shards: 4
#include "textengine/KVLTextFiles.h"

#include "platform/SingleByteCodePages.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace rs {
namespace {

    using testing::TTempFolder;

    struct TPage
    {
        CodePageId id; // the id files are read and written with
        uint32_t windowsPage;
        const char* python;
        const char* iconv;
        std::set<int> undefined; // bytes the published page leaves undefined
    };

    const TPage kPages[] = {
        { 88591, 28591, "latin-1", "ISO-8859-1", {} },
        { 88592, 28592, "iso8859-2", "ISO-8859-2", {} },
        { 1250, 1250, "cp1250", "CP1250", { 0x81, 0x83, 0x88, 0x90, 0x98 } },
        { 1251, 1251, "cp1251", "CP1251", { 0x98 } },
        { 1252, 1252, "cp1252", "CP1252", { 0x81, 0x8D, 0x8F, 0x90, 0x9D } },
        { 1253, 1253, "cp1253", "CP1253",
            { 0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2, 0xFF } },
    };

    std::string AllBytes()
    {
        std::string bytes;
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
        return bytes;
    }

    std::string DefinedBytes(const TPage& page)
    {
        std::string bytes;
        for (int b = 0; b < 256; ++b) {
            if (!page.undefined.contains(b))
                bytes.push_back(static_cast<char>(b));
        }
        return bytes;
    }

    // Every code point from U+0001 to U+2FFF (surrogates have none) except the ones that only the
    // undefined bytes of the page stand for, as UTF-8.
    std::string CodePointsUpTo2FFF(const TPage& page)
    {
        std::set<char32_t> skip;
        for (int b : page.undefined)
            skip.insert(SingleByteDecodeTable(page.windowsPage)[b]);
        std::string text;
        for (char32_t cp = 1; cp < 0x3000; ++cp) {
            if (!skip.contains(cp))
                AppendCodePoint(text, cp);
        }
        return text;
    }

    TEST(SingleBytePages, DecodeEveryDefinedByteAsPythonsCodecs)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 not available";
        TTempFolder folder;
        for (const TPage& page : kPages) {
            SCOPED_TRACE(page.python);
            const auto expected = testing::RunPython(folder,
                std::string("open('out', 'wb').write(open('in', 'rb').read().decode('") + page.python
                    + "').encode('utf-8'))\n",
                DefinedBytes(page));
            ASSERT_TRUE(expected);
            EXPECT_EQ(DecodeTextBytes(DefinedBytes(page), page.id), *expected);
        }
    }

    TEST(SingleBytePages, DecodeEveryDefinedByteAsIconv)
    {
        if (!testing::ToolAvailable("iconv"))
            GTEST_SKIP() << "iconv not available";
        TTempFolder folder;
        for (const TPage& page : kPages) {
            SCOPED_TRACE(page.iconv);
            const auto expected = testing::RunOnBytes(
                folder, std::string("iconv -f ") + page.iconv + " -t UTF-8 in > out", DefinedBytes(page));
            ASSERT_TRUE(expected);
            EXPECT_EQ(DecodeTextBytes(DefinedBytes(page), page.id), *expected);
        }
    }

    TEST(SingleBytePages, EncodeEveryCodePointAsPythonsCodecs)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 not available";
        TTempFolder folder;
        for (const TPage& page : kPages) {
            SCOPED_TRACE(page.python);
            const std::string text = CodePointsUpTo2FFF(page);
            // ISO 8859 pages write "?" for a character they lack; Windows pages leave it out.
            const bool windows = page.windowsPage < 2000;
            const auto expected = testing::RunPython(folder,
                std::string("t = open('in', 'rb').read().decode('utf-8')\n") + "open('out', 'wb').write(t.encode('"
                    + page.python + "', '" + (windows ? "ignore" : "replace") + "'))\n",
                text);
            ASSERT_TRUE(expected);
            uint64_t unmappable = 0;
            EXPECT_EQ(EncodeTextBytes(text, page.id, kWithoutBom, &unmappable), *expected);
            // Every code point of the text is one character; all but the page's 255 (256 less
            // U+0000, not in the text) have no byte.
            EXPECT_EQ(unmappable, CodePointCount(text) - (255 - page.undefined.size()));
        }
    }

    TEST(SingleBytePages, EncodeEveryCodePointAsIconv)
    {
        if (!testing::ToolAvailable("iconv"))
            GTEST_SKIP() << "iconv not available";
        TTempFolder folder;
        for (const TPage& page : kPages) {
            if (page.windowsPage > 2000)
                continue; // iconv -c drops what ISO pages would write as "?"
            SCOPED_TRACE(page.iconv);
            const std::string text = CodePointsUpTo2FFF(page);
            const auto expected = testing::RunOnBytes(
                folder, std::string("iconv -c -f UTF-8 -t ") + page.iconv + " in > out || test -s out", text);
            ASSERT_TRUE(expected);
            EXPECT_EQ(EncodeTextBytes(text, page.id, kWithoutBom), *expected);
        }
    }

    TEST(SingleBytePages, UndefinedWindowsBytesKeepTheirValueBothWays)
    {
        for (const TPage& page : kPages) {
            SCOPED_TRACE(page.python);
            for (int b : page.undefined) {
                const std::string byte(1, static_cast<char>(b));
                char32_t expected = static_cast<char32_t>(b);
                if (page.id == 1253 && b == 0xD2)
                    expected = 0x03A2;
                if (page.id == 1253 && b == 0xFF)
                    expected = 0x03CF;
                const std::string decoded = DecodeTextBytes(byte, page.id);
                EXPECT_EQ(decoded, CodePointToUTF8(expected)) << "byte " << b;
                EXPECT_EQ(EncodeTextBytes(decoded, page.id, kWithoutBom), byte) << "byte " << b;
            }
            // The whole page round-trips, so nothing read is ever lost on writing it back.
            EXPECT_EQ(EncodeTextBytes(DecodeTextBytes(AllBytes(), page.id), page.id, kWithoutBom), AllBytes());
        }
        EXPECT_EQ(DecodeTextBytes("\x81", cpWindows1252), "\xC2\x81");
        EXPECT_EQ(DecodeTextBytes("\xD2", cpWindows1253), "\xCE\xA2");
    }

    TEST(SingleBytePages, ReadAsciiAsLatin1AndWriteItWithQuestionMarks)
    {
        EXPECT_EQ(DecodeTextBytes(AllBytes(), cpASCII), DecodeTextBytes(AllBytes(), cpISO88591));
        uint64_t unmappable = 0;
        EXPECT_EQ(EncodeTextBytes("\xC3\xA9", cpASCII, kWithoutBom, &unmappable), "??");
        EXPECT_EQ(unmappable, 1u);
        EXPECT_EQ(EncodeTextBytes("a\xE2\x82\xAC"
                                  "b",
                      cpASCII, kWithoutBom),
            "a???b");
        // A malformed sequence becomes one "?" on its way through UTF-16.
        EXPECT_EQ(EncodeTextBytes("a\xE2\x82"
                                  "b\xC0\xAF",
                      cpASCII, kWithoutBom, &unmappable),
            "a?b?");
        EXPECT_EQ(unmappable, 2u);
        EXPECT_EQ(EncodeTextBytes("\xCE\xA9", cpISO88591, kWithoutBom, &unmappable), "?");
        EXPECT_EQ(unmappable, 1u);
    }

    using TEnvironment = rs::testing::TEnvironmentGuard;

    TEST(SystemAnsiCodePage, FollowsTheLocaleLanguageLikeWindows)
    {
        const struct
        {
            const char* locale;
            uint32_t expected;
        } cases[] = {
            { "ru_RU.UTF-8", 1251 },
            { "uk_UA", 1251 },
            { "sr_RS", 1251 },
            { "sr_RS@latin", 1250 },
            { "pl_PL.UTF-8", 1250 },
            { "cs_CZ", 1250 },
            { "el_GR.UTF-8", 1253 },
            { "de_DE.UTF-8", 1252 },
            { "C", 1252 },
            { "", 1252 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.locale);
            EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.expected);
        }
    }

    TEST(SystemAnsiCodePage, TakesTheEnvironmentOverrideAndServesId1)
    {
        const TEnvironment all("LC_ALL", "el_GR.UTF-8");
        {
            const TEnvironment forced("RUNESHIFT_ANSI_CODEPAGE", std::nullopt);
            EXPECT_EQ(SystemAnsiCodePage(), 1253u);
        }
        const TEnvironment forced("RUNESHIFT_ANSI_CODEPAGE", "1251");
        EXPECT_EQ(SystemAnsiCodePage(), 1251u);
        EXPECT_EQ(DecodeTextBytes("\xC0", cpWindowsAnsi), "\xD0\x90"); // Cyrillic A
        uint64_t unmappable = 0;
        // Pure ASCII goes out unchanged; a character the page lacks becomes "?".
        EXPECT_EQ(EncodeTextBytes("abc", cpWindowsAnsi, kWithoutBom, &unmappable), "abc");
        EXPECT_EQ(EncodeTextBytes("\xD0\x90\xCE\xA9", cpWindowsAnsi, kWithoutBom, &unmappable), "\xC0?");
        EXPECT_EQ(unmappable, 1u);
        {
            const TEnvironment bogus("RUNESHIFT_ANSI_CODEPAGE", "437");
            EXPECT_EQ(SystemAnsiCodePage(), 1253u);
        }
    }

} // namespace
} // namespace rs
