// Decoding by a declared encoding name or a Windows code page number: the own tables and the C
// library's converter behind one function, what is refused, and how damaged bytes read.
#include "platform/NamedEncodings.h"

#include <gtest/gtest.h>

#include <string>

namespace rs {
namespace {

    // The converter's pages need the C library's conversion modules; a system without them is
    // skipped, never passed.
    bool ConverterPresent() { return CanDecodeCodePageNumber(1254) && CanDecodeNamedEncoding("koi8-r"); }

    struct TPageCase
    {
        uint32_t page;
        const char* name;
        std::string bytes;
        std::string text;
    };

    // The byte forms come from Python's codecs.
    const TPageCase kPages[] = {
        { 1250, "windows-1250", "\x8A\x9A", "Šš" },
        { 1251, "windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет" },
        { 1252, "windows-1252", "\x80\x93", "€“" },
        { 1253, "windows-1253", "\xC1\xE8\xDE\xED\xE1", "Αθήνα" },
        { 1254, "windows-1254", "\xDEi\xFEli \xDD\xF0ne", "Şişli İğne" },
        { 1255, "windows-1255", "\xF9\xEC\xE5\xED", "שלום" },
        { 1256, "windows-1256", "\xDA\xD1\xC8\xED", "عربي" },
        { 1257, "windows-1257", "\xC0\xFEuolas", "Ąžuolas" },
        { 1258, "windows-1258", "Vi\xEA\xF2t", "Việt" },
        { 874, "windows-874", "\xC0\xD2\xC9\xD2\xE4\xB7\xC2", "ภาษาไทย" },
        { 932, "shift_jis", "\x93\xFA\x96{\x8C\xEA", "日本語" },
        { 936, "gbk", "\xD6\xD0\xCE\xC4", "中文" },
        { 949, "euc-kr", "\xC7\xD1\xB1\xB9\xBE\xEE", "한국어" },
        { 950, "big5", "\xA4\xA4\xA4\xE5", "中文" },
        { 28595, "iso-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2", "Привет" },
        { 28597, "iso-8859-7", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", "Καλημέρα" },
        { 20866, "koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет" },
        { 28591, "iso-8859-1", "caf\xE9", "café" },
        { 28592, "iso-8859-2", "\xB1", "ą" },
        { 65001, "utf-8", "caf\xC3\xA9", "café" },
        { 1200, "utf-16le", std::string("c\0\xE9\0", 4), "cé" },
        { 1201, "utf-16be", std::string("\0c\0\xE9", 4), "cé" },
    };

    TEST(NamedEncodings, EveryPageDecodesByNumberAndByName)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        for (const TPageCase& c : kPages) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(CanDecodeCodePageNumber(c.page));
            EXPECT_TRUE(CanDecodeNamedEncoding(c.name));
            EXPECT_EQ(DecodeCodePageNumber(c.bytes, c.page), c.text);
            EXPECT_EQ(DecodeNamedEncoding(c.bytes, c.name), c.text);
        }
    }

    TEST(NamedEncodings, NamesAreMatchedInAnyLetterCaseAndWithoutTheirBlanks)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        EXPECT_EQ(DecodeNamedEncoding("\xCF", " Windows-1251\t"), "П");
        EXPECT_EQ(DecodeNamedEncoding("\xF0", "KOI8-r"), "П");
        EXPECT_EQ(DecodeNamedEncoding("\x93\xFA", "Shift_JIS"), "日");
        EXPECT_EQ(DecodeNamedEncoding("\x93\xFA", "x-sjis"), "日");
        EXPECT_EQ(DecodeNamedEncoding("\xC7\xD1", "ks_c_5601-1987"), "한");
    }

    TEST(NamedEncodings, WhatCannotBeConvertedGivesNothing)
    {
        for (const char* name :
            { "", "  ", "no-such-encoding", "utf-8//IGNORE", "CP1252/TRANSLIT", "a b", "x-user-defined" }) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(CanDecodeNamedEncoding(name));
            EXPECT_FALSE(DecodeNamedEncoding("abc", name).has_value());
        }
        EXPECT_FALSE(CanDecodeCodePageNumber(0));
        EXPECT_FALSE(DecodeCodePageNumber("abc", 0).has_value());
        EXPECT_FALSE(DecodeCodePageNumber("abc", 4711).has_value());
    }

    // A declared name longer than 64 characters (its blanks around not counted) is refused before
    // the converter is asked. The C library's converter passes over the '+' in a name, so "KOI8-R"
    // padded with '+' to any length names KOI8-R to it: the limit alone refuses the longer one.
    TEST(NamedEncodings, NamesOfMoreThanSixtyFourCharactersAreRefused)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        if (!CanDecodeNamedEncoding("KOI8-R++"))
            GTEST_SKIP() << "the converter does not pass over '+' in a name, so no long name names an encoding";
        const auto padded = [](size_t length) { return "KOI8-R" + std::string(length - 6, '+'); };
        EXPECT_EQ(DecodeNamedEncoding("\xF0", padded(64)), "П");
        EXPECT_TRUE(CanDecodeNamedEncoding(padded(64)));
        EXPECT_EQ(DecodeNamedEncoding("\xF0", "  " + padded(64) + "\t\r\n"), "П");
        for (const size_t length : { size_t(65), size_t(66), size_t(1000) }) {
            SCOPED_TRACE(length);
            EXPECT_FALSE(DecodeNamedEncoding("\xF0", padded(length)).has_value());
            EXPECT_FALSE(CanDecodeNamedEncoding(padded(length)));
        }
    }

    TEST(NamedEncodings, BytesThatAreNoTextReadAsReplacementCharacters)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        // A lead byte of Shift_JIS cut off by the end, a byte no Shift_JIS sequence begins with, UTF-8
        // with a stray byte, and a byte that ISO 8859-7 leaves undefined.
        EXPECT_EQ(DecodeCodePageNumber("a\x93", 932), "a\xEF\xBF\xBD");
        EXPECT_EQ(DecodeCodePageNumber("a\xA0z", 932), "a\xEF\xBF\xBDz");
        EXPECT_EQ(DecodeNamedEncoding("a\x85z", "utf-8"), "a\xEF\xBF\xBDz");
        EXPECT_EQ(DecodeNamedEncoding("a\xAEz", "iso-8859-7"), "a\xEF\xBF\xBDz");
        // Windows-1258 holds a letter back for a combining mark that may follow: at the end of the
        // bytes it still comes out.
        EXPECT_EQ(DecodeCodePageNumber("Vi\xEA", 1258), "Viê");
        // A long text goes through the converter piece by piece.
        const std::string many(20000, '\xE9');
        std::string expected;
        for (int i = 0; i < 20000; ++i)
            expected += "щ";
        EXPECT_EQ(DecodeNamedEncoding(many, "koi8-r")->size(), expected.size());
        EXPECT_EQ(DecodeNamedEncoding(many, "iso-8859-5"), expected);
    }

    TEST(NamedEncodings, UnicodeNamesWithoutByteOrderFollowTheMark)
    {
        EXPECT_EQ(DecodeNamedEncoding(std::string("\xFF\xFE"
                                                  "a\0",
                                          4),
                      "UTF-16"),
            "a");
        EXPECT_EQ(DecodeNamedEncoding(std::string("\xFE\xFF\0a", 4), "utf-16"), "a");
        EXPECT_EQ(DecodeNamedEncoding(std::string("\0a", 2), "utf-16"), "a");
        EXPECT_EQ(DecodeNamedEncoding("\xEF\xBB\xBFz", "utf-8"), "z");
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        EXPECT_EQ(DecodeCodePageNumber(std::string("a\0\0\0\xFF\xFF\xFF\xFF"
                                                   "b\0\0\0",
                                           12),
                      12000),
            "a\xEF\xBF\xBD"
            "b");
    }

} // namespace
} // namespace rs
