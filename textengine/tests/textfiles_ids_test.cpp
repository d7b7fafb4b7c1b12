// Tests of the encoding and line-break vocabularies: names in their three forms, the parsers that
// read them back, the choice lists, and the line-break toolkit (detect, characters, split, count).
#include "textengine/KVLTextFiles.h"

#include "textengine/KVLTextFilesInternal.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace rs {
namespace {

    TEST(CodePageNames, GivesTheThreeFormsWithUnknownSpelledAsItIs)
    {
        // The second argument of CodePageToName picks the form: true gives the display name, false
        // the settings name. For -1 these are "Unknown" and "UNKOWN", and the test pins both
        // spellings exactly as the code produces them.
        EXPECT_EQ(CodePageToName(-1, true), "Unknown");
        EXPECT_EQ(CodePageToName(-1, false), "UNKOWN");
        // Id 4 has no descriptor (see FindEncoding below), so its ISO name falls back to the same
        // unknown spelling as the settings form.
        EXPECT_EQ(CodePageToIsoName(4), "UNKOWN");
        EXPECT_EQ(CodePageToName(64999, false), "UTF-7 ANSI");
        EXPECT_EQ(CodePageToName(2, true), "Auto Detect");
        EXPECT_EQ(CodePageToName(1252, true), "WINDOWS-1252 (Western European)");
        EXPECT_EQ(CodePageToIsoName(88592), "ISO-8859-2");
        EXPECT_EQ(CodePageToIsoName(1200), "UTF-16LE");
        // The BOM flag changes the name only when it is true: UTF-8 with the flag gains " BOM",
        // while UTF-16BE without it keeps the plain ISO name.
        EXPECT_EQ(CodePageToIsoNameWithBom(65001, true), "UTF-8 BOM");
        EXPECT_EQ(CodePageToIsoNameWithBom(1201, false), "UTF-16BE");
    }

    TEST(NameToCodePage, ReadsEveryNameBackExceptTheSharedIsoNames)
    {
        // The list holds each id that has a name of its own, the signature-only ones included; 4
        // and -1 are left out because they only name the unknown case.
        const CodePageId ids[] = { 0, 1, 2, 3, 5, 100, 101, 102, 103, 1200, 1201, 1250, 1251, 1252, 1253, 12000, 12001,
            54936, 64999, 65000, 65001, 65002, 88591, 88592 };
        for (CodePageId id : ids) {
            SCOPED_TRACE(CodePageToName(id, true));
            // The display form and the settings form must both parse back to the same id, so
            // renaming either form has to be matched in NameToCodePage.
            EXPECT_EQ(NameToCodePage(CodePageToName(id, true)), id);
            EXPECT_EQ(NameToCodePage(CodePageToName(id, false)), id);
            // "UTF-7" and "UTF-8" stand for two ids each and read as the plain one.
            const CodePageId fromIso = id == 64999 ? 65000 : (id == 65002 ? 65001 : id);
            EXPECT_EQ(NameToCodePage(CodePageToIsoName(id)), fromIso);
            // Every name listed for an id reads back as that id.
            for (const std::string& name : CodePageNameList(id))
                EXPECT_EQ(NameToCodePage(name), id) << name;
        }
        // "UTF-8 BOM" reads back as the BOM id 65002. The UTF-16LE name with the flag gives 65001,
        // the same value an unmatched name yields in the next test.
        EXPECT_EQ(NameToCodePage(CodePageToIsoNameWithBom(65001, true)), 65002);
        EXPECT_EQ(NameToCodePage(CodePageToIsoNameWithBom(1200, true)), 65001);
    }

    TEST(NameToCodePage, IgnoresCaseBlanksAndPunctuationButNotDigitsAlone)
    {
        // Each case that matches no name gives 65001, including the empty text and bare numbers
        // such as "1252" or "cp1252", so digits are not read as an id. "ASCII7-BIT" is matched as
        // a name and gives 0.
        const struct
        {
            const char* text;
            CodePageId expected;
        } cases[] = {
            { "  utf-16 (le) ", 1200 },
            { "Latin-1 (ISO 8859-1)", 88591 },
            { "\tWin_1251\r\n", 1251 },
            { "utf_32 big endian", 12001 },
            { "cp1252", 65001 },
            { "1252", 65001 },
            { "65001", 65001 },
            { "", 65001 },
            { "ASCII7-BIT", 0 },
        };
        for (const auto& c : cases) {
            // The text is quoted in the trace so that leading and trailing blanks show in a
            // failure message.
            SCOPED_TRACE(std::string("'") + c.text + "'");
            EXPECT_EQ(NameToCodePage(c.text), c.expected);
        }
    }

    TEST(ChoiceLists, OfferTheirIdsInDisplayOrder)
    {
        // Seeding the list with 99 checks that GetSelectableCodePages replaces the contents rather
        // than appending to them. The expected order is the display order, not numeric order.
        TIntArray list { 99 };
        GetSelectableCodePages(list);
        EXPECT_EQ(list,
            (TIntArray {
                0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001, 64999, 65002 }));
        // With false only the three common styles are offered. The true call reuses the same list,
        // so it too must clear it first, and it adds the rarer styles after the common ones.
        GetLineBreakList(false, list);
        EXPECT_EQ(list, (TIntArray { 1310, 10, 13 }));
        GetLineBreakList(true, list);
        EXPECT_EQ(list, (TIntArray { 1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11 }));
    }

    // The one description of each encoding agrees with itself: one descriptor per id, the choosers
    // offer exactly the ids that are written, a decoder and an encoder come together (the bytes of
    // the others are the text), and only such ids are recognised by their signature alone.
    TEST(EncodingDescriptors, DescribeEachIdOnceAndConsistently)
    {
        // The chooser's list is the reference for writability: an id counts as writable exactly
        // when it appears once in this list.
        TIntArray offered;
        GetSelectableCodePages(offered);
        std::set<CodePageId> ids;
        for (const TEncodingDescriptor& encoding : kEncodings) {
            SCOPED_TRACE(encoding.id);
            // insert returns false for an id already seen, so a second descriptor for one id fails
            // here.
            EXPECT_TRUE(ids.insert(encoding.id).second);
            // FindEncoding must return the address of the table entry itself, so a lookup and the
            // table agree on every field.
            EXPECT_EQ(FindEncoding(encoding.id), &encoding);
            EXPECT_EQ(encoding.writable, std::count(offered.begin(), offered.end(), encoding.id) == 1);
            // Decoder and encoder are present or absent together. When both are absent the bytes
            // are taken as the text, which is what BytesAreText reports.
            EXPECT_EQ(encoding.decoder == decoderNone, encoding.encoder == encoderNone);
            EXPECT_EQ(BytesAreText(encoding.id), encoding.decoder == decoderNone);
            // A signature-only entry must be one whose bytes are the text and that no chooser
            // offers.
            EXPECT_TRUE(!encoding.signatureOnly || (BytesAreText(encoding.id) && !encoding.writable));
            EXPECT_EQ(IsWritableCodePage(encoding.id), encoding.writable);
        }
        // An id missing from the table gets no descriptor, counts as bytes-are-text and is not
        // writable.
        EXPECT_EQ(FindEncoding(4), nullptr);
        EXPECT_TRUE(BytesAreText(4));
        EXPECT_FALSE(IsWritableCodePage(4));
        // SingleBytePage maps the enumerators to a page: Windows-1251 to 1251, ASCII to the
        // Latin-1 page, and the Windows ANSI id to whatever page the system reports.
        EXPECT_EQ(SingleBytePage(cpWindows1251), 1251u);
        EXPECT_EQ(SingleBytePage(cpASCII), kCodePageLatin1);
        EXPECT_EQ(SingleBytePage(cpWindowsAnsi), SystemAnsiCodePage());
    }

    TEST(DetectLineBreak, FindsTheFirstStylePresentInTestOrder)
    {
        const struct
        {
            const char* name;
            std::string text;
            LineBreakId expected;
        } cases[] = {
            { "one LF then one CR LF", "a\nb\r\nc", 1310 },
            { "LF and CR without a pair", "a\rb\nc", 10 },
            { "CR only", "a\rb", 13 },
            { "NL byte",
                "a\x15"
                "b",
                21 },
            { "form feed",
                "a\x0C"
                "b",
                10000 },
            { "NEL as two bytes",
                "a\xC2\x85"
                "b",
                10085 },
            { "a lone 85 byte is no NEL",
                "a\x85"
                "b",
                0 },
            { "LS",
                "a\xE2\x80\xA8"
                "b",
                12028 },
            { "PS",
                "a\xE2\x80\xA9"
                "b",
                12029 },
            { "VT",
                "a\x0B"
                "b",
                11 },
            { "FF wins over NEL", "\xC2\x85\x0C", 10000 },
            { "none", "abc", 0 },
            { "empty", "", 0 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(DetectLineBreak(c.text), c.expected);
        }
        // With no break in the text, the characters fall back to CR LF.
        EXPECT_EQ(DetectLineBreakChars("abc"), "\r\n");
    }

    TEST(LineBreakToChars, GivesCrLfOutsideTheStylesAndLfForTheSystemBreak)
    {
        // Each style gives its own bytes. Every other id gives CR LF, whether a setting such as 2,
        // 3 or 5, an encoding number like 65001, zero, a negative value or an unknown one.
        EXPECT_EQ(LineBreakToChars(1310), "\r\n");
        EXPECT_EQ(LineBreakToChars(21), "\x15");
        EXPECT_EQ(LineBreakToChars(10085), "\xC2\x85");
        EXPECT_EQ(LineBreakToChars(12029), "\xE2\x80\xA9");
        EXPECT_EQ(LineBreakToChars(0), "\r\n");
        EXPECT_EQ(LineBreakToChars(99), "\r\n");
        EXPECT_EQ(LineBreakToChars(2), "\r\n");
        EXPECT_EQ(LineBreakToChars(3), "\r\n");
        EXPECT_EQ(LineBreakToChars(5), "\r\n");
        EXPECT_EQ(LineBreakToChars(65001), "\r\n");
        EXPECT_EQ(LineBreakToChars(-1), "\r\n");
        // The platform's own break on this system is LF.
        EXPECT_EQ(LineBreakToChars(4), "\n");
    }

    TEST(LineBreakNames, DifferOnlyForSettingsAndUnknownValues)
    {
        // For a real style the display and settings names are the same. Only settings such as 2,
        // and unknown values, have a distinct settings spelling.
        EXPECT_EQ(LineBreakToName(10, true), LineBreakToName(10, false));
        EXPECT_EQ(LineBreakToName(12028, true), "LS - Unicode Line Seperator (U+2028)");
        EXPECT_EQ(LineBreakToName(2, true), "Auto Detect");
        EXPECT_EQ(LineBreakToName(2, false), "AUTO");
        EXPECT_EQ(LineBreakToName(4, true), "System");
        EXPECT_EQ(LineBreakToName(5, true), "BINARY");
        EXPECT_EQ(LineBreakToName(0, true), "Unknown");
        EXPECT_EQ(LineBreakToName(77, false), "UNKOWN");
        // The ISO form names setting 3 "KEEP" and gives the unknown spelling for negative ids.
        EXPECT_EQ(LineBreakToIsoName(1310), "CRLF");
        EXPECT_EQ(LineBreakToIsoName(3), "KEEP");
        EXPECT_EQ(LineBreakToIsoName(-5), "UNKOWN");
    }

    TEST(NameToLineBreak, ReadsCodesAndFullNamesButNotTheLongAutoName)
    {
        const struct
        {
            const char* text;
            LineBreakId expected;
        } cases[] = {
            { "crlf - windows", 1310 },
            { "Keep", 3 },
            { "System", 4 },
            { " auto ", 2 },
            { "AutoDetect", 2 },
            { "Auto Detect", 65001 },
            { "C R", 65001 },
            { "", 65001 },
        };
        // "AutoDetect" and " auto " read as 2. "Auto Detect", the display name of 2, and "C R"
        // match nothing and give 65001, so the display name of 2 does not read back, unlike the
        // style names checked below.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("'") + c.text + "'");
            EXPECT_EQ(NameToLineBreak(c.text), c.expected);
        }
        // For each break style, both the display name and the ISO name must read back to the id.
        const LineBreakId styles[] = { 1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11 };
        for (LineBreakId id : styles) {
            SCOPED_TRACE(id);
            EXPECT_EQ(NameToLineBreak(LineBreakToName(id, true)), id);
            EXPECT_EQ(NameToLineBreak(LineBreakToIsoName(id)), id);
        }
        // What no keyword matches is a positive id, so it survives being stored unsigned, and shows as
        // unknown.
        EXPECT_EQ(lbUnknown, 65001);
        EXPECT_EQ(static_cast<uint32_t>(NameToLineBreak("no such style")), 65001u);
        // The unmatched result shows as "Unknown" in display form and as the unknown spelling in
        // ISO form.
        EXPECT_EQ(LineBreakToName(NameToLineBreak("no such style"), true), "Unknown");
        EXPECT_EQ(LineBreakToIsoName(NameToLineBreak("no such style")), "UNKOWN");
    }

    TEST(SplitAtDetectedLineBreak, SplitsOnlyAtTheDetectedStyle)
    {
        TStrArray list;
        // A break at the end yields a trailing empty piece, so "a\nb\n" gives three, and the
        // returned count equals the number of pieces.
        EXPECT_EQ(SplitAtDetectedLineBreak(list, "a\nb\n"), 3);
        EXPECT_EQ(list, (TStrArray { "a", "b", "" }));
        list.clear();
        // CR LF is found first, so the lone LF stays inside the second piece.
        EXPECT_EQ(SplitAtDetectedLineBreak(list, "a\r\nb\nc"), 2);
        EXPECT_EQ(list, (TStrArray { "a", "b\nc" }));
        list.clear();
        EXPECT_EQ(SplitAtDetectedLineBreak(list, "no break"), 1);
        EXPECT_EQ(list, (TStrArray { "no break" }));
    }

    TEST(CountLineBreaks, CountsTheCharactersOfTheStyle)
    {
        // Only the style's own sequence counts, so the trailing LF is not counted as a CR LF. With
        // style 10, the LF inside a CR LF does count.
        EXPECT_EQ(CountLineBreaks("a\r\nb\r\nc\n", 1310), 2);
        EXPECT_EQ(CountLineBreaks("", 1310), 0);
        EXPECT_EQ(CountLineBreaks("a\r\nb", 10), 1);
        EXPECT_EQ(CountLineBreaks("\r\r\r", 13), 3);
        // A multi-byte break counts once per sequence, not once per byte.
        EXPECT_EQ(CountLineBreaks("x\xE2\x80\xA8y\xE2\x80\xA8", 12028), 2);
        EXPECT_EQ(CountLineBreaks("a\r\nb", 99), 1); // unknown ids count CR LF
    }

} // namespace
} // namespace rs
