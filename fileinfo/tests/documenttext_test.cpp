// The document readers' text as the file holds it: RTF information groups with escaped braces,
// nested groups (in groups read and groups passed over), the words that stand for characters, the
// character set words and every \ansicpg; HTML names in any letter case, declared charsets and titles laid
// out over lines; office XML parts in every declared encoding. Where exiftool reads a value alike it
// serves as the oracle (skipped without it); the byte forms of the pages come from Python's codecs.
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLDocumentTextDecoding.h"
#include "platform/NamedEncodings.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rs {
namespace {

    bool ConverterPresent() { return CanDecodeCodePageNumber(932) && CanDecodeNamedEncoding("koi8-r"); }

    // The RTF form of a page's bytes: ASCII letters as they are, every other byte as \'hh.
    std::string RtfEscaped(std::string_view bytes)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        for (const char c : bytes) {
            const auto b = uint8_t(c);
            if (b >= 0x20 && b < 0x7F && c != '\\' && c != '{' && c != '}') {
                out += c;
            } else {
                out += "\\'";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
        }
        return out;
    }

    TEST(DocumentText, RtfInformationGroupsTakeTheirWholeText)
    {
        struct TCase
        {
            const char* name;
            const char* rtf;
            const char* title;
        };
        // exiftool 12.57 gives the first three as "Br{ace} and }", "Bold {part} end" and "a{*x}b":
        // it keeps the braces of nested groups and the marked destinations.
        const TCase cases[] = {
            { "escaped braces", "{\\rtf1{\\info{\\title Br\\{ace\\} and \\}}{\\author A}}}", "Br{ace} and }" },
            { "a nested group", "{\\rtf1{\\info{\\title Bold {\\b part} end}{\\author A}}}", "Bold part end" },
            { "a marked destination gives nothing", "{\\rtf1{\\info{\\title a{\\*\\bkmkstart x}b}}}", "ab" },
            { "a nested group at the end", "{\\rtf1{\\info{\\title {\\i Only}}}}\\par}", "Only" },
            { "a backslash before the closing brace", "{\\rtf1{\\info{\\title a\\\\}{\\author B}}}", "a\\" },
            { "binary data holds no braces", "{\\rtf1{\\info{\\title a\\bin2 }{b}}}", "ab" },
            { "an unclosed group runs to the end", "{\\rtf1{\\info{\\title Open {\\b x", "Open x" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TDocumentInfo rtf;
            rtf.ReadRTFText(c.rtf);
            EXPECT_EQ(rtf.MetaTitle(), c.title);
        }
        // The groups after a nested one are still read, numbers and dates included.
        TDocumentInfo info;
        info.ReadRTFText("{\\rtf1{\\info{\\title A {\\b b}}{\\author J\\{x\\}}{\\creatim\\yr2021\\mo2}"
                         "{\\nofpages4}{\\version2}{\\edmins3}}{\\title body text}}");
        EXPECT_EQ(info.MetaTitle(), "A b");
        EXPECT_EQ(info.MetaAuthor(), "J{x}");
        EXPECT_EQ(info.MetaCreated(), "yr2021\\mo2");
        EXPECT_EQ(info.PageCount(), 4);
        EXPECT_EQ(info.Revision(), 2);
        EXPECT_EQ(info.EditingTime(), 180);
    }

    // Groups nested deep inside the information group are each read once, not once for every level
    // around them: a walk that measured every group it enters ran for minutes on this megabyte.
    TEST(DocumentText, RtfDeeplyNestedGroupsAreReadOnce)
    {
        constexpr size_t kDepth = 200000;
        std::string rtf = "{\\rtf1{\\info";
        for (size_t i = 0; i < kDepth; ++i)
            rtf += "{\\zz ";
        rtf += "{\\title Deep}";
        rtf.append(kDepth, '}');
        rtf += "}}";
        TDocumentInfo info;
        info.ReadRTFText(rtf);
        EXPECT_EQ(info.MetaTitle(), "Deep");
    }

    // A taken group is passed over whole: the groups nested in it are its text, never groups of their
    // own. A walk that went on inside it would hand on every nested group (the author below, and each
    // of the nested titles, whose decoding would read the rest of the text again every time).
    TEST(DocumentText, RtfGroupsNestedInATakenGroupAreItsText)
    {
        TDocumentInfo info;
        info.ReadRTFText("{\\rtf1{\\info{\\title Title {\\author Inner}}}}");
        EXPECT_EQ(info.MetaTitle(), "Title Inner");
        EXPECT_EQ(info.MetaAuthor(), "");

        constexpr size_t kDepth = 16000;
        std::string rtf = "{\\rtf1{\\info";
        for (size_t i = 0; i < kDepth; ++i)
            rtf += "{\\title t";
        rtf.append(kDepth, '}');
        rtf += "{\\author A}}}";
        std::string_view header;
        std::vector<std::string> handedOn;
        ForEachRTFInfoEntry(rtf, header, [&](const TRTFInfoEntry& entry) {
            handedOn.emplace_back(entry.word);
            return entry.word == "title" || entry.word == "author";
        });
        EXPECT_EQ(handedOn, (std::vector<std::string> { "title", "author" }));
        info.ReadRTFText(rtf);
        // The outer title holds all the nested ones' text, up to the cap of a value.
        EXPECT_EQ(info.MetaTitle().size(), std::min(kDepth, kMaxDocumentValueBytes));
        EXPECT_EQ(info.MetaTitle().find_first_not_of('t'), std::string::npos);
        EXPECT_EQ(info.MetaAuthor(), "A");
    }

    TEST(DocumentText, RtfWordsAndSymbolsThatStandForACharacterGiveIt)
    {
        struct TCase
        {
            const char* title; // as written in the information group
            const char* text;
        };
        const TCase cases[] = {
            { "Don\\rquote t", "Don’t" },
            { "a\\emdash b\\endash c\\lquote d\\rquote e\\ldblquote f\\rdblquote g\\bullet h", "a—b–c‘d’e“f”g•h" },
            { "a\\enspace b\\emspace c\\qmspace d", "a\u2002b\u2003c\u2005d" },
            { "a\\~b\\-c\\_d", "a\u00A0b\u00ADc\u2011d" },
            { "a\\tab b", "a\tb" },
            { "a\\ltrmark b\\rtlmark c", "a\u200Eb\u200Fc" },
            { "a\\zwj b\\zwnj c\\zwbo d\\zwnbo e", "a\u200Db\u200Cc\u200Bd\u2060e" },
            // The required breaks separate the lines of a value; a break at either end is trimmed.
            { "one\\line two\\par three\\page four\\column five\\sect six\\par", "one\ntwo\nthree\nfour\nfive\nsix" },
            // The breaks a writer's layout made, and the words that only format, give nothing.
            { "a\\softline b\\softpage c\\pard\\plain d\\linex0 e", "abcde" },
            // A symbol word after \uN stands in for it and counts as one of the characters skipped.
            { "Don\\u8217\\rquote t", "Don’t" },
            { "\\uc2\\u8212\\emdash\\endash x", "—x" },
            { "\\uc0\\u8212\\emdash x", "——x" },
            { "\\u8212\\-x", "—x" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.title);
            TDocumentInfo info;
            info.ReadRTFText(std::string("{\\rtf1\\ansi{\\info{\\title ") + c.title + "}}x}");
            EXPECT_EQ(info.MetaTitle(), c.text);
        }
    }

    // The symbols exiftool decodes (it drops the spaces, marks and breaks, and gives the control
    // symbols' characters as written), each in the author, where the value holds it whole.
    TEST(DocumentText, RtfSymbolWordsAgreeWithExiftool)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        testing::TTempFolder folder;
        const std::string rtf = "{\\rtf1\\ansi{\\info{\\title Don\\rquote t}{\\author a\\emdash b\\endash "
                                "c\\lquote d\\rquote e\\ldblquote f\\rdblquote g\\bullet }}x}";
        const std::optional<std::string> oracle
            = testing::RunOnBytes(folder, "cp in in.rtf && exiftool -s3 -Title -Author in.rtf > out", rtf);
        ASSERT_TRUE(oracle.has_value());
        TDocumentInfo info;
        info.ReadRTFText(rtf);
        EXPECT_EQ(info.MetaTitle() + "\n" + info.MetaAuthor() + "\n", *oracle);
        EXPECT_EQ(info.MetaAuthor(), "a—b–c‘d’e“f”g•");
    }

    struct TPageText
    {
        uint32_t page;
        std::string bytes; // Python's codecs, as the RTF writer would escape them
        const char* text;
        bool exiftoolReads; // exiftool decodes the single-byte pages only
    };

    const TPageText kPageTexts[] = {
        { 1250,
            "\xA3\xF3"
            "d\x9F \x8Elu\x9Dou\xE8k\xFD",
            "Łódź Žluťoučký", true },
        { 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет", true },
        { 1252, "Caf\xE9 \x93q\x94", "Café “q”", true },
        { 1253, "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", "Καλημέρα", true },
        { 1254, "\xDEi\xFEli \xDD\xF0ne", "Şişli İğne", true },
        { 1255, "\xF9\xEC\xE5\xED", "שלום", true },
        { 1256, "\xE3\xD1\xCD\xC8\xC7", "مرحبا", true },
        { 1257, "\xC0\xFEuolas \xCBgl\xEB", "Ąžuolas Ėglė", true },
        // Windows-1258 writes the tone as a combining mark after the letter; the converter joins
        // them into the one character.
        { 1258, "Ti\xEA\xECng", "Tiếng", false },
        { 874, "\xC0\xD2\xC9\xD2\xE4\xB7\xC2", "ภาษาไทย", true },
        // The second byte of 表 is 0x5C, the backslash.
        { 932, "\x93\xFA\x96{\x8C\xEA\x82\xCC\x95\\\x91\xE8", "日本語の表題", false },
        { 936, "\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2", "中文标题", false },
        { 949, "\xC7\xD1\xB1\xB9\xBE\xEE \xC1\xA6\xB8\xF1", "한국어 제목", false },
        { 950,
            "\xA4\xA4\xA4\xE5\xBC\xD0\xC3"
            "D",
            "中文標題", false },
    };

    TEST(DocumentText, RtfEscapesReadInEveryDeclaredCodePage)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        for (const TPageText& c : kPageTexts) {
            SCOPED_TRACE(c.page);
            const std::string header = "{\\rtf1\\ansi\\ansicpg" + std::to_string(c.page);
            TDocumentInfo rtf;
            rtf.ReadRTFText(header + "{\\info{\\title " + RtfEscaped(c.bytes) + "}}x}");
            EXPECT_EQ(rtf.MetaTitle(), c.text);
            // Writers put the second byte of a double-byte character as the character itself when it
            // is one of the ASCII range, escaping only the backslash and the braces.
            std::string written;
            for (size_t i = 0; i < c.bytes.size(); ++i) {
                const char b = c.bytes[i];
                if (i > 0 && (uint8_t(c.bytes[i - 1]) & 0x80) && uint8_t(b) >= 0x40 && uint8_t(b) < 0x80)
                    written += b == '\\' || b == '{' || b == '}' ? std::string("\\") + b : std::string(1, b);
                else
                    written += RtfEscaped(std::string(1, b));
            }
            rtf.ReadRTFText(header + "{\\info{\\title " + written + "}}x}");
            EXPECT_EQ(rtf.MetaTitle(), c.text);
        }
        // No code page, or one that cannot be converted: Windows-1252.
        TDocumentInfo rtf;
        rtf.ReadRTFText("{\\rtf1\\ansi{\\info{\\title Caf\\'e9}}}");
        EXPECT_EQ(rtf.MetaTitle(), "Café");
        rtf.ReadRTFText("{\\rtf1\\ansi\\ansicpg4711{\\info{\\title Caf\\'e9}}}");
        EXPECT_EQ(rtf.MetaTitle(), "Café");
    }

    // The character set words name the page of \'hh bytes where no \ansicpg names one.
    const struct TCharacterSetCase
    {
        const char* header;
        const char* title;
    } kCharacterSets[] = {
        { "\\mac", "Café Ç È ú" },
        { "\\pc", "CafÄ é Θ £" },
        { "\\pca", "CafÄ é Ú £" },
        { "\\ansi", "CafŽ ‚ é œ" },
        { "", "CafŽ ‚ é œ" },
        { "\\mac\\ansicpg1251", "CafЋ ‚ й њ" },
        { "\\ansicpg1251\\mac", "CafЋ ‚ й њ" },
        // A page that cannot be converted leaves the character set's.
        { "\\mac\\ansicpg4711", "Café Ç È ú" },
        // Words that begin alike are other words.
        { "\\macx\\pcb\\pcab", "CafŽ ‚ é œ" },
    };
    const char* const kCharacterSetBytes = "Caf\\'8e \\'82 \\'e9 \\'9c";

    TEST(DocumentText, RtfCharacterSetWordsNameThePageWithoutAnsicpg)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        for (const TCharacterSetCase& c : kCharacterSets) {
            SCOPED_TRACE(c.header);
            TDocumentInfo info;
            info.ReadRTFText(std::string("{\\rtf1") + c.header + "{\\info{\\title " + kCharacterSetBytes + "}}x}");
            EXPECT_EQ(info.MetaTitle(), c.title);
        }
    }

    TEST(DocumentText, RtfCharacterSetsAgreeWithExiftool)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        testing::TTempFolder folder;
        for (const char* header : { "\\mac", "\\pc", "\\pca", "\\ansi", "\\mac\\ansicpg1251" }) {
            SCOPED_TRACE(header);
            const std::string rtf = std::string("{\\rtf1") + header + "{\\info{\\title " + kCharacterSetBytes + "}}x}";
            const std::optional<std::string> oracle
                = testing::RunOnBytes(folder, "cp in in.rtf && exiftool -s3 -Title in.rtf > out", rtf);
            ASSERT_TRUE(oracle.has_value());
            TDocumentInfo info;
            info.ReadRTFText(rtf);
            EXPECT_EQ(info.MetaTitle() + "\n", *oracle);
        }
    }

    TEST(DocumentText, RtfCodePagesAgreeWithExiftool)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        testing::TTempFolder folder;
        for (const TPageText& c : kPageTexts) {
            if (!c.exiftoolReads)
                continue;
            SCOPED_TRACE(c.page);
            const std::string rtf = "{\\rtf1\\ansi\\ansicpg" + std::to_string(c.page) + "{\\info{\\title "
                + RtfEscaped(c.bytes) + "}{\\author Br\\{ace\\}}}x}";
            const std::optional<std::string> oracle
                = testing::RunOnBytes(folder, "cp in in.rtf && exiftool -s3 -Title -Author in.rtf > out", rtf);
            ASSERT_TRUE(oracle.has_value());
            TDocumentInfo info;
            info.ReadRTFText(rtf);
            EXPECT_EQ(info.MetaTitle() + "\n" + info.MetaAuthor() + "\n", *oracle);
        }
    }

    TEST(DocumentText, HtmlNamesMatchInAnyLetterCase)
    {
        struct TCase
        {
            const char* html;
            const char* title;
            const char* author;
            const char* keywords;
        };
        const TCase cases[] = {
            { "<HTML><HEAD><TITLE>Upper</TITLE><META NAME=\"AUTHOR\" CONTENT=\"Ann\"></HEAD></HTML>", "Upper", "Ann",
                "" },
            { "<Title>Mixed</Title><Meta Name=\"Author\" Content=\"Bo\"><meta name=\"KeyWords\" content=\"k\">",
                "Mixed", "Bo", "k" },
            { "<title>lower</title><meta name=\"author\" content=\"Cy\">", "lower", "Cy", "" },
            { "<tItLe>T</TiTlE ><META name=\"DC.Creator\" content=\"Dee\">", "T", "Dee", "" },
            // Values without quotes, as HTML allows them.
            { "<title>u</title><meta name=author content=Zed><meta name = 'keywords' content = \"a b\">", "u", "Zed",
                "a b" },
            // The end tag in another letter case still ends the title.
            { "<TITLE>a</title><title>b</TITLE>", "a", "", "" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.html);
            TDocumentInfo html;
            html.ReadHTMLText(c.html);
            EXPECT_EQ(html.MetaTitle(), c.title);
            EXPECT_EQ(html.MetaAuthor(), c.author);
            EXPECT_EQ(html.MetaKeywords(), c.keywords);
        }
    }

    TEST(DocumentText, HtmlTitleLaidOutOverLinesIsOneLine)
    {
        struct TCase
        {
            const char* html;
            const char* title;
        };
        // exiftool 12.57 agrees on the line breaks and keeps a tab; a tab lays the source out too.
        const TCase cases[] = {
            { "<title>Annual\n\t  report  two</title>", "Annual report  two" },
            { "<title>\n  Indented\r\n  title\n</title>", "Indented title" },
            { "<title>a\tb</title>", "a b" },
            { "<title>two  blanks stay</title>", "two  blanks stay" },
            { "<title>a&#10;b</title>", "a\nb" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.html);
            TDocumentInfo html;
            html.ReadHTMLText(c.html);
            EXPECT_EQ(html.MetaTitle(), c.title);
        }
    }

    TEST(DocumentText, HtmlDecodesByItsDeclaredCharsetWhereItHasNoMark)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        const std::string cyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет" in Windows-1251
        struct TCase
        {
            const char* name;
            std::string bytes;
            const char* title;
        };
        const TCase cases[] = {
            { "meta charset", "<html><head><meta charset=\"windows-1251\"><title>" + cyrillic + "</title>", "Привет" },
            { "meta charset without quotes, in upper case", "<HEAD><META CHARSET=Windows-1251><TITLE>" + cyrillic,
                "Привет" },
            { "http-equiv content type",
                "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"><title>" + cyrillic
                    + "</title>",
                "Привет" },
            { "http-equiv with the charset quoted",
                "<meta HTTP-EQUIV=\"content-type\" CONTENT='text/html; Charset=\"KOI8-R\"'><title>"
                "\xF0\xD2\xC9\xD7\xC5\xD4</title>",
                "Привет" },
            { "Shift_JIS", "<meta charset=\"Shift_JIS\"><title>\x93\xFA\x96{\x8C\xEA</title>", "日本語" },
            { "ISO 8859-1 is read as Windows-1252", "<meta charset=\"iso-8859-1\"><title>\x93q\x94 caf\xE9</title>",
                "“q” café" },
            { "a declared UTF-16 in ASCII bytes is UTF-8", "<meta charset=\"utf-16\"><title>caf\xC3\xA9</title>",
                "café" },
            { "the first declaration wins",
                "<meta charset=\"windows-1251\"><meta charset=\"koi8-r\"><title>" + cyrillic + "</title>", "Привет" },
            { "a commented declaration is none", "<!-- <meta charset=\"koi8-r\"> --><title>caf\xC3\xA9</title>",
                "café" },
            { "an unknown charset leaves detection", "<meta charset=\"x-unknown\"><title>caf\xC3\xA9</title>", "café" },
            { "the mark wins over the declaration",
                "\xEF\xBB\xBF<meta charset=\"windows-1251\"><title>caf\xC3\xA9</title>", "café" },
            { "no declaration: detection", "<title>caf\xC3\xA9</title>", "café" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TDocumentInfo html;
            html.ReadHTMLBytes(c.bytes);
            EXPECT_EQ(html.MetaTitle(), c.title);
        }
        // Through the file as the list reads it.
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "page.HTM",
            "<!DOCTYPE html>\n<html><head>\n<meta charset=\"windows-1251\">\n<TITLE>" + cyrillic
                + "\n</TITLE>\n<META NAME=\"Author\" CONTENT=\"" + cyrillic + "\"></head></html>\n");
        TDocumentInfo file;
        ASSERT_TRUE(file.ReadFile(folder / "page.HTM"));
        EXPECT_EQ(file.MetaTitle(), "Привет");
        EXPECT_EQ(file.MetaAuthor(), "Привет");
    }

    TEST(DocumentText, OfficePartsInEveryDeclaredEncoding)
    {
        if (!ConverterPresent())
            GTEST_SKIP() << "the C library's conversion modules are not installed";
        struct TCase
        {
            const char* encoding;
            std::string bytes;
            const char* text;
        };
        const TCase cases[] = {
            { "ISO-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2", "Привет" },
            { "ISO-8859-7", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", "Καλημέρα" },
            { "KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет" },
            { "windows-1254", "\xDEi\xFEli", "Şişli" },
            { "Shift_JIS", "\x93\xFA\x96{", "日本" },
            { "windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет" },
            { "ISO-8859-2", "\xB1", "ą" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.encoding);
            const std::string declaration = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>";
            TDocumentInfo docx;
            docx.ReadDOCXParts(declaration + "<cp:coreProperties><dc:title>" + c.bytes
                    + "</dc:title><dcterms:created>2024-01-02T03:04:05Z</dcterms:created></cp:coreProperties>",
                declaration + "<Properties><Application>" + c.bytes
                    + "</Application><Pages>4</Pages><Words>12</Words></Properties>");
            EXPECT_EQ(docx.MetaTitle(), c.text);
            EXPECT_EQ(docx.MetaApplication(), c.text);
            EXPECT_EQ(docx.MetaCreated(), "2024-01-02T03:04:05Z");
            EXPECT_EQ(docx.PageCount(), 4);
            EXPECT_EQ(docx.WordCount(), 12);
            TDocumentInfo odt;
            odt.ReadODTMeta(declaration + "<office:meta><dc:title>" + c.bytes + "</dc:title><meta:generator>" + c.bytes
                + "</meta:generator><meta:document-statistic meta:page-count=\"4\"/></office:meta>");
            EXPECT_EQ(odt.MetaTitle(), c.text);
            EXPECT_EQ(odt.MetaApplication(), c.text);
            EXPECT_EQ(odt.PageCount(), 4);
        }
        // A part in an encoding that cannot be converted keeps what is plain ASCII: the counts, the
        // dates and the texts without other bytes.
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>";
        TDocumentInfo docx;
        docx.ReadDOCXParts(declaration
                + "<cp:coreProperties><dc:title>Caf\xE9</dc:title><dc:creator>Ann &amp; &#233;</dc:creator>"
                  "<dcterms:modified>2024-05-06T07:08:09Z</dcterms:modified></cp:coreProperties>",
            declaration + "<Properties><Application>Writer \xE9</Application><Pages>4</Pages></Properties>");
        EXPECT_EQ(docx.MetaTitle(), "");
        EXPECT_EQ(docx.MetaAuthor(), "Ann & é");
        EXPECT_EQ(docx.MetaModified(), "2024-05-06T07:08:09Z");
        EXPECT_EQ(docx.MetaApplication(), "");
        EXPECT_EQ(docx.PageCount(), 4);
        TDocumentInfo odt;
        odt.ReadODTMeta(declaration
            + "<office:meta><dc:title>T\xE9</dc:title><meta:generator>Gen</meta:generator>"
              "<meta:document-statistic meta:page-count=\"3\"/></office:meta>");
        EXPECT_EQ(odt.MetaTitle(), "");
        EXPECT_EQ(odt.MetaApplication(), "Gen");
        EXPECT_EQ(odt.PageCount(), 3);
    }

} // namespace
} // namespace rs
