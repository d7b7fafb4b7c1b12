// The PDF information reader on written fixtures and crafted cross-reference data: pages, the
// information dictionary through tables, updates and compressed streams, and the caps that keep a
// crafted file's reading bounded.
#include "fileinfo/KVLDocumentInfoPDF.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLPDFSecurity.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rs {
namespace {

    std::string Document(const std::string& name) { return std::string(RS_TEST_DATA_DIR) + "/documents/" + name; }

    using namespace std::string_literals;

    TBytes AsBytes(const std::string& text) { return TBytes(text.begin(), text.end()); }

    TEST(PDFInfo, ReadsTheInformationDictionary)
    {
        TDocumentInfoPDF pdf(Document("plain.pdf"));
        EXPECT_EQ(pdf.PageCount(), 2);
        EXPECT_EQ(pdf.PDFVersion(), "1.4");
        EXPECT_EQ(pdf.MetaTitle(), "Annual (draft) report");
        EXPECT_EQ(pdf.MetaAuthor(), "J\xC3\xBCrgen \xC3\x96lz"); // UTF-16 with its mark
        EXPECT_EQ(pdf.MetaSubject(), "Plans");
        EXPECT_EQ(pdf.MetaCreatedWith(), "our writer");
        EXPECT_EQ(pdf.MetaCreated(), "2020-05-04 10:11:12");
        EXPECT_EQ(pdf.MetaModified(), "0000-00-00 00:00:00");
    }

    TEST(PDFInfo, XmpFillsWhatTheInformationDictionaryLeavesEmptyThroughDeepMarkup)
    {
        // The packet nests its title 300 elements deep and has 300 more beside it.
        TDocumentInfoPDF pdf(Document("deep_xmp.pdf"));
        EXPECT_EQ(pdf.PageCount(), 1);
        EXPECT_EQ(pdf.MetaTitle(), "Deep XMP");
        EXPECT_EQ(pdf.MetaAuthor(), "Ana \xC3\xA9"); // UTF-8 with its mark
        EXPECT_EQ(pdf.MetaCreatedWith(), "p");
        EXPECT_EQ(pdf.MetaModified(), "2021-02-03 04:05:06");
    }

    TEST(PDFInfo, IncrementalUpdateKeepsTheOlderInfoAndTheNewestObject)
    {
        TDocumentInfoPDF pdf(Document("updated.pdf"));
        EXPECT_EQ(pdf.PageCount(), 2); // the page tree's count: a redefined page is one page
        EXPECT_EQ(pdf.MetaTitle(), "Annual (draft) report");
        const TXRefEntry* page = pdf.Table().Find(3);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Offset, 757);
    }

    TEST(PDFInfo, CompressedCrossReferenceStreamRowsAreRead)
    {
        TDocumentInfoPDF pdf(Document("objstreams.pdf"));
        EXPECT_EQ(pdf.PageCount(), 1); // the page tree, inside the compressed object stream
        EXPECT_EQ(pdf.MetaTitle(), "Streamed");
        EXPECT_EQ(pdf.MetaAuthor(), "Compressed Writer");
        ASSERT_NE(pdf.Table().Find(5), nullptr);
        EXPECT_EQ(pdf.Table().Find(5)->Kind, "x");
    }

    TEST(PDFInfo, ShortFilesAndMissingMarksGivePagesOnly)
    {
        TMemoryByteStream tiny(AsBytes("%PDF-1.7\n/Type /Page\n"));
        TDocumentInfoPDF pdf;
        EXPECT_TRUE(pdf.ReadStream(tiny));
        EXPECT_EQ(pdf.PageCount(), 1);
        EXPECT_EQ(pdf.PDFVersion(), "");
        TMemoryByteStream tail(AsBytes("%PDF-1.7\n/Type/Page /Type/Pages\nstartxref\n9\n%%EOF" + std::string(40, ' ')));
        EXPECT_TRUE(pdf.ReadStream(tail));
        EXPECT_EQ(pdf.PageCount(), 1);
        EXPECT_EQ(pdf.PDFVersion(), "1.7");
        EXPECT_EQ(pdf.Table().Length(), 0);
        EXPECT_FALSE(pdf.ReadFile(Document("missing.pdf")));
    }

    TEST(PDFInfo, PageMarksAcrossPieceBordersCountOnce)
    {
        for (size_t shift = 0; shift < 16; ++shift) {
            std::string file(65536 - 12 + shift, ' ');
            file += "/Type /Page ";
            file += std::string(100, ' ') + "/Type /Page";
            TMemoryByteStream memory(AsBytes(file));
            TDocumentInfoPDF pdf;
            pdf.ReadOutMetaInfo = false;
            EXPECT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.PageCount(), 1) << shift; // the last one has nothing after it
        }
    }

    // A file whose last section is the given text, placed after a header.
    std::string WithSection(const std::string& section, const std::string& before = {})
    {
        const std::string head = "%PDF-1.4\n" + before;
        return head + section + "\nstartxref\n" + std::to_string(head.size()) + "\n%%EOF\n";
    }

    TEST(PDFInfo, CraftedCrossReferenceDataStaysWithinTheCaps)
    {
        // A subsection numbered near 2^31 and one beyond what PDF allows: nothing allocated for them.
        {
            TMemoryByteStream memory(AsBytes(WithSection(
                "xref\n2000000000 1\n0000000009 00000 n\r\n8388607 1\n0000000009 00000 n\r\ntrailer\n<< /Size 3 >>")));
            TDocumentInfoPDF pdf;
            EXPECT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.Table().Count(), 1u);
            EXPECT_EQ(pdf.Table().Length(), 8388608);
        }
        // A section whose /Prev names itself is read once.
        {
            const std::string section = "xref\n0 1\n0000000000 65535 f\r\ntrailer\n<< /Size 1 /Prev 9 >>";
            TMemoryByteStream memory(AsBytes(WithSection(section)));
            TCountingByteStream counted(memory);
            TDocumentInfoPDF pdf;
            EXPECT_TRUE(pdf.ReadStream(counted));
            EXPECT_LE(counted.BytesRead, 4 * memory.Size());
        }
        // Cross-reference streams with a negative width, and with rows of zeros.
        for (const char* widths : { "[-3 1 1]", "[1 2 1]", "[1 2]" }) {
            SCOPED_TRACE(widths);
            const std::string rows(40, '\0');
            uLongf packedSize = compressBound(rows.size());
            std::string packed(packedSize, '\0');
            ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                          reinterpret_cast<const Bytef*>(rows.data()), rows.size()),
                Z_OK);
            packed.resize(packedSize);
            const std::string section = "7 0 obj\n<< /Type /XRef /W " + std::string(widths)
                + " /Filter /FlateDecode /Predictor 12 /Length " + std::to_string(packed.size()) + " >>\nstream\n"
                + packed + "\nendstream\nendobj";
            TMemoryByteStream memory(AsBytes(WithSection(section)));
            TDocumentInfoPDF pdf;
            EXPECT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.Table().Count(), 1u); // only the stream object itself
        }
    }

    TEST(PDFInfo, InflatedStreamBeyondTheCapGivesNoRows)
    {
        const std::string rows(TDocumentInfoPDF::kMaxTextBytes + 4, '\x02');
        uLongf packedSize = compressBound(rows.size());
        std::string packed(packedSize, '\0');
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 9),
            Z_OK);
        packed.resize(packedSize);
        const std::string section = "7 0 obj\n<< /Type /XRef /W [1 1 2] /Filter /FlateDecode /Predictor 1 /Length "
            + std::to_string(packed.size()) + " >>\nstream\n" + packed + "\nendstream\nendobj";
        TMemoryByteStream memory(AsBytes(WithSection(section)));
        TDocumentInfoPDF pdf;
        EXPECT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.Table().Count(), 1u);
    }

    TEST(PDFInfo, StringsAndDictionaryNumbers)
    {
        EXPECT_EQ(DecodePDFString("(caf\xE9 \\351)"), "caf\xC3\xA9 \xC3\xA9");
        EXPECT_EQ(DecodePDFString("<FEFF0041004>"), "A@");
        EXPECT_EQ(DecodePDFString("/Name"), "/Name");
        const TXRefTrailer trailer
            = ParseTrailerDictionary("/Info 12 0 R /Prev 99999999999 /Length 15 0 R /W [1 2 1] /Index[0 10]");
        EXPECT_EQ(trailer.Info, 12);
        EXPECT_EQ(trailer.Prev, 0); // a digit run out of range counts as 0
        EXPECT_EQ(trailer.Length, 15);
        EXPECT_EQ(trailer.W, (TIntArray { 1, 2, 1 }));
        EXPECT_EQ(trailer.Index, (TIntArray { 0, 10 }));
    }

    TEST(PDFInfo, TextStringsLoseTheByteOrderMarkThatSaysHowTheyAreRead)
    {
        // A title that begins with the mark would sort apart from the others and miss every
        // starts-with filter.
        struct TCase
        {
            const char* name;
            const char* string;
            const char* text;
        };
        const TCase cases[] = {
            { "PDFDocEncoding, literal", "(Caf\xE9 report)", "Caf\xC3\xA9 report" },
            { "PDFDocEncoding, hexadecimal", "<436166E984>", "Caf\xC3\xA9\xE2\x80\x94" },
            { "UTF-16BE with mark", "<FEFF0043006100660065>", "Cafe" },
            { "UTF-16BE with mark, no text after it", "<FEFF>", "" },
            { "UTF-16LE with mark", "<FFFE43006100>", "Ca" },
            { "UTF-8 with mark", "<EFBBBF436166C3A9>", "Caf\xC3\xA9" },
            { "a second mark is text", "<FEFFFEFF0041>",
                "\xEF\xBB\xBF"
                "A" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(DecodePDFString(c.string), c.text);
        }
        const std::string info = std::string("1 0 obj\n<< /Title <FEFF00540069> /Author <EFBBBF416E61> >>\nendobj\n");
        const std::string text = "%PDF-1.4\n" + info + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n"
            + "trailer\n<< /Size 2 /Info 1 0 R >>\nstartxref\n" + std::to_string(9 + info.size()) + "\n%%EOF\n";
        TMemoryByteStream memory(AsBytes(text));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "Ti");
        EXPECT_EQ(pdf.MetaAuthor(), "Ana");
    }

    TEST(PDFInfo, LiteralStringsDecodeEveryEscapeAndReadPDFDocEncoding)
    {
        // Only escaped parentheses were decoded, and the bytes were read as ISO 8859-1: the octal
        // escapes of a title stayed as written, and so did the mark of a UTF-16 title written as a
        // literal, as TeX tools do.
        struct TCase
        {
            const char* name;
            std::string string;
            std::string text;
        };
        const TCase cases[] = {
            { "octal escapes", "(Caf\\351 cr\\350me)", "Caf\xC3\xA9 cr\xC3\xA8me" },
            { "UTF-16BE with its mark as escapes", "(\\376\\377\\000C\\000a\\000f\\000\\351)", "Caf\xC3\xA9" },
            { "UTF-16BE mark alone", "(\\376\\377)", "" },
            { "UTF-8 with its mark as escapes", "(\\357\\273\\277Caf\\303\\251)", "Caf\xC3\xA9" },
            { "the named escapes", "(\\n\\r\\t\\b\\f\\(\\)\\\\)", "\n\r\t\b\f()\\" },
            { "one to three octal digits, then digits", "(\\0612|\\61a|\\6|\\1234|\\08)",
                "12|1a|\x06|S4|\x00"
                "8"s },
            { "octal beyond a byte keeps its low 8 bits", "(\\777\\400)", "\xC3\xBF\x00"s },
            { "another escaped byte is itself", "(\\q\\%\\\xE9)", "q%\xC3\xA9" },
            { "an escape unfinished at the end", "(abc\\)", "abc" },
            { "an escaped line end continues the line", "(a\\\r\nb\\\nc\\\rd)", "abcd" },
            { "an unescaped line end is one LF", "(a\r\nb\rc\nd)", "a\nb\nc\nd" },
            { "nested parentheses", "(a (b (c)) d)", "a (b (c)) d" },
            { "PDFDocEncoding, not ISO 8859-1",
                "(A\x84"
                "B \\204 \\240)",
                "A\xE2\x80\x94"
                "B \xE2\x80\x94 \xE2\x82\xAC" },
            // Breve, tilde, bullet, z caron; 0x9F, 0xAD and 0x7F name no character and keep their
            // own code points.
            { "the bytes that differ and the undefined ones", "(\x18\x1F\x80\x9E\x9F\xAD\x7F\xFF)",
                "\xCB\x98\xCB\x9C\xE2\x80\xA2\xC5\xBE\xC2\x9F\xC2\xAD\x7F\xC3\xBF" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(DecodePDFString(c.string), c.text);
        }
    }

    // A PDF file of the given objects (numbered from 1) with a cross-reference table and a trailer
    // naming the catalog and the information dictionary.
    std::string PdfWithObjects(const std::vector<std::string>& objects, int root, int info)
    {
        std::string text = "%PDF-1.4\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(text.size());
            text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const size_t xref = text.size();
        text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const size_t offset : offsets) {
            const std::string digits = std::to_string(offset);
            text += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
        }
        text += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " + std::to_string(root)
            + " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return text;
    }

    // A PDF file whose catalog names an XMP metadata stream of the packet, with the information
    // dictionary given.
    std::string PdfWithXmp(const std::string& packet, const std::string& info = "<< >>")
    {
        const std::string metadata
            = "<< /Type /Metadata /Length " + std::to_string(packet.size()) + " >>\nstream\n" + packet + "\nendstream";
        return PdfWithObjects({ "<< /Type /Catalog /Metadata 2 0 R >>", metadata, info }, 1, 3);
    }

    TEST(PDFInfo, InformationValuesEndWhereTheirStringsEnd)
    {
        // An escaped backslash before ")" ends a literal, and balanced parentheses and '>' do not:
        // each of these ran a value into the next key, or ended it early.
        const std::string info = "<< /Title (Tom \\(and\\) Jerry \\\\) /Author (a (b) c) /Subject (x > y) "
                                 "/Keywords (k) /Creator (\\)) >>";
        TMemoryByteStream memory(AsBytes(PdfWithObjects({ info }, 0, 1)));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "Tom (and) Jerry \\");
        EXPECT_EQ(pdf.MetaAuthor(), "a (b) c");
        EXPECT_EQ(pdf.MetaSubject(), "x > y");
        EXPECT_EQ(pdf.MetaKeywords(), "k");
        EXPECT_EQ(pdf.MetaApplication(), ")");
    }

    TEST(PDFInfo, HexadecimalStringsIgnoreWhiteSpaceBetweenTheirDigits)
    {
        // Each blank, tab, line end or form feed became a zero byte, so a wrapped title read as
        // garbage after its first line.
        struct TCase
        {
            const char* name;
            std::string string;
            std::string text;
        };
        const TCase cases[] = {
            { "blanks and a line end between digits", "<48 65 6C\n6C 6F>", "Hello" },
            { "white space around the digits", "< \t48656C6C6F\r\n>", "Hello" },
            { "a blank inside a byte's two digits", "<4 865 6\f C>", "Hel" },
            { "NUL is white space too",
                "<48\x00"
                "65>"s,
                "He" },
            { "the UTF-16BE mark split across a line", "<FE\r\nFF 0041\t0042>", "AB" },
            { "an odd last digit is followed by 0", "<FE FF 00 41 00 4>", "A@" },
            { "only white space", "< \n >", "" },
            // A wrapped Greek title: "Ελληνικά".
            { "a UTF-16BE title over three lines", "<FEFF0395 03BB03BB\n03B703BD\r\n03B903BA03AC>",
                "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(DecodePDFString(c.string), c.text);
        }
        TMemoryByteStream memory(AsBytes(PdfWithObjects({ "<< /Title <FEFF 0048\n0069> >>" }, 0, 1)));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "Hi");
    }

    TEST(PDFInfo, StringsAfterTheUtf8MarkAreValidUtf8)
    {
        // Bytes that are no UTF-8 went into the list unchecked; each piece of them is U+FFFD now.
        const std::string mark = "\xEF\xBB\xBF";
        const std::string bad = "\xEF\xBF\xBD";
        struct TCase
        {
            const char* name;
            std::string bytes;
            std::string text;
        };
        const TCase cases[] = {
            { "a byte that begins nothing", "ok\xFFx", "ok" + bad + "x" },
            { "an overlong slash", "\xC0\xAF/", bad + bad + "/" },
            { "an overlong three-byte form", "\xE0\x80\xAF", bad + bad + bad },
            { "a surrogate", "\xED\xA0\x80", bad + bad + bad },
            { "beyond U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad },
            { "a sequence cut by a letter", "a\xE2\x82x", "a" + bad + "x" },
            { "a sequence cut by the end", "ab\xF0\x9F\x98", "ab" + bad },
            { "valid text stays", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(DecodePDFString("(" + mark + c.bytes + ")"), c.text);
            std::string hex = "<";
            for (const char byte : mark + c.bytes)
                hex += "0123456789ABCDEF"[uint8_t(byte) >> 4], hex += "0123456789ABCDEF"[uint8_t(byte) & 15];
            EXPECT_EQ(DecodePDFString(hex + ">"), c.text);
        }
        EXPECT_EQ(DecodePDFString("(\\357\\273\\277ok\\377x)"), "ok" + bad + "x");
    }

    TEST(PDFInfo, InformationKeysAfterValuesOfOtherKindsAreRead)
    {
        // The reading ended at the first value that was no string, so a title after /Trapped /False
        // (which producers commonly write) or after a number was lost.
        const char* const dictionaries[] = {
            "<< /Trapped /False /Title (T) /Author (A) >>",
            "<< /Count 3 /Title (T) /Real -1.5 /Author (A) >>",
            "<< /On true /Off false /None null /Title (T) /Author (A) >>",
            "<< /List [1 (x\\)]) <41> [/N (])] << /K 1 >>] /Title (T) /Author (A) >>",
            "<< /Inner << /Title (inner) /Deeper << /K [1 2] /S (>>) >> >> /Title (T) /Author (A) >>",
            "<< /Ref 12 0 R /Title (T) /Next 7 0 R /Author (A) >>",
            "<< /Page 12 /Title (T) /Sizes [3 4] /Author <41> >>",
            "<<\n/Title (T) % a comment (with a parenthesis\n/Author (A)>>",
            "<</Trapped/False/Title(T)/Flags 3/Author<41>>>",
        };
        for (const char* dictionary : dictionaries) {
            SCOPED_TRACE(dictionary);
            TMemoryByteStream memory(AsBytes(PdfWithObjects({ dictionary }, 0, 1)));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.MetaTitle(), "T");
            EXPECT_EQ(pdf.MetaAuthor(), "A");
        }
        // A value cut short by the end of the object ends the reading with what came before it.
        TMemoryByteStream cut(AsBytes(PdfWithObjects({ "<< /Title (T) /List [1 2 /Author (A)" }, 0, 1)));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(cut));
        EXPECT_EQ(pdf.MetaTitle(), "T");
        EXPECT_EQ(pdf.MetaAuthor(), "");
    }

    TEST(PDFInfo, XmpValuesInCDATASectionsAreUnwrapped)
    {
        // A CDATA section was taken for a tag, so the value came out empty.
        const std::string packet = "<x:xmpmeta><rdf:RDF><rdf:Description>"
                                   "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\"><![CDATA[Salt & pepper]]>"
                                   "</rdf:li></rdf:Alt></dc:title>"
                                   "<dc:creator><rdf:Seq><rdf:li><![CDATA[a <b> c]]></rdf:li></rdf:Seq></dc:creator>"
                                   "<dc:subject><![CDATA[x <![CDATA[y]]>z]]></dc:subject>"
                                   "<pdf:Keywords><![CDATA[k1]]> &amp; <![CDATA[&amp;]]></pdf:Keywords>"
                                   "<xmp:CreatorTool><![CDATA[]]></xmp:CreatorTool>"
                                   "<xmp:CreateDate><![CDATA[2020-05-04T10:11:12+02:00]]></xmp:CreateDate>"
                                   "<pdf:Producer><![CDATA[unclosed</pdf:Producer>"
                                   "</rdf:Description></rdf:RDF></x:xmpmeta>";
        TMemoryByteStream memory(AsBytes(PdfWithXmp(packet, "<< /Trapped /False >>")));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "Salt & pepper");
        EXPECT_EQ(pdf.MetaAuthor(), "a <b> c");
        // Sections do not nest: the first "]]>" ends one, and what follows is text.
        EXPECT_EQ(pdf.MetaSubject(), "x <![CDATA[yz]]>");
        EXPECT_EQ(pdf.MetaKeywords(), "k1 & &amp;");
        EXPECT_EQ(pdf.MetaApplication(), "");
        // A section that no "]]>" closes is read as far as the markup goes.
        EXPECT_EQ(pdf.MetaCreatedWith(), "unclosed");
        EXPECT_EQ(pdf.MetaCreated(), "2020-05-04 10:11:12");
    }

    TEST(PDFInfo, XmpValuesAndTheVersionAreValidUtf8)
    {
        // The packet's bytes and the header's version went out as the file held them; a date cut to
        // 19 bytes could end inside a character.
        const std::string packet = "<x:xmpmeta><dc:title>bad \xFF\xC0\xAF end</dc:title>"
                                   "<xmp:ModifyDate>2020-05-04T10:11:1\xC3\xA9\xC3\xA9</xmp:ModifyDate></x:xmpmeta>";
        std::string file = PdfWithXmp(packet);
        file.replace(5, 3, "1.\xFF");
        TMemoryByteStream memory(AsBytes(file));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end");
        EXPECT_EQ(pdf.MetaModified(), "2020-05-04 10:11:1");
        EXPECT_EQ(pdf.PDFVersion(), "1.\xEF\xBF\xBD");
    }

    TEST(PDFInfo, XmpValuesDecodeTheirReferences)
    {
        // The packet's values kept their references as written, while the office files' values
        // decoded them. XML knows five names; HTML's are no references here.
        const std::string packet = "<x:xmpmeta><rdf:RDF><rdf:Description>"
                                   "<dc:title><rdf:Alt><rdf:li>Tom &amp; Jerry &#8212;&#x2014; &lt;3&gt;</rdf:li>"
                                   "</rdf:Alt></dc:title>"
                                   "<dc:creator><rdf:Seq><rdf:li>&eacute; &#0; &#xD800; &#x110000; &amp</rdf:li>"
                                   "</rdf:Seq></dc:creator>"
                                   "</rdf:Description></rdf:RDF></x:xmpmeta>";
        TMemoryByteStream memory(AsBytes(PdfWithXmp(packet, "<< /Producer (p) >>")));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "Tom & Jerry \xE2\x80\x94\xE2\x80\x94 <3>");
        EXPECT_EQ(pdf.MetaAuthor(), "&eacute; &#0; &#xD800; &#x110000; &amp");
        EXPECT_EQ(pdf.MetaCreatedWith(), "p");
    }

    TEST(PDFInfo, ExiftoolUpdateWrittenAsPlainCrossReferenceStreamWins)
    {
        // exiftool -Title=New -Author=B on objstreams.pdf: its update ends with a cross-reference
        // stream of rows /W [1 4 2] without a filter, which was not read, so the superseded
        // values showed.
        TDocumentInfoPDF pdf(Document("exiftool_edited.pdf"));
        EXPECT_EQ(pdf.MetaTitle(), "New");
        EXPECT_EQ(pdf.MetaAuthor(), "B");
        ASSERT_NE(pdf.Table().Find(5), nullptr);
        EXPECT_EQ(pdf.Table().Find(5)->Offset, 582);
    }

    // Rows packed with a predictor as a writer would: the PNG predictors with their own filter type
    // (10 and 15 cycle through all five), the TIFF one as differences of neighbouring bytes.
    std::string Predicted(const std::string& rows, size_t rowBytes, int predictor)
    {
        if (predictor == 0)
            return rows;
        std::string out;
        for (size_t row = 0; row * rowBytes < rows.size(); ++row) {
            const auto at = [&](size_t r, size_t i) -> int { return uint8_t(rows[r * rowBytes + i]); };
            if (predictor == 2) {
                for (size_t i = 0; i < rowBytes; ++i)
                    out += char(at(row, i) - (i > 0 ? at(row, i - 1) : 0));
                continue;
            }
            const int filter = predictor == 10 || predictor == 15 ? int(row % 5) : predictor - 10;
            out += char(filter);
            for (size_t i = 0; i < rowBytes; ++i) {
                const int a = i > 0 ? at(row, i - 1) : 0;
                const int b = row > 0 ? at(row - 1, i) : 0;
                const int c = row > 0 && i > 0 ? at(row - 1, i - 1) : 0;
                const int p = a + b - c;
                const int paeth = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c)
                    ? a
                    : (std::abs(p - b) <= std::abs(p - c) ? b : c);
                const int predicted[] = { 0, a, b, (a + b) / 2, paeth };
                out += char(at(row, i) - predicted[filter]);
            }
        }
        return out;
    }

    std::string Packed(const std::string& data)
    {
        uLongf size = compressBound(data.size());
        std::string packed(size, '\0');
        if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                data.size())
            != Z_OK)
            return {};
        packed.resize(size);
        return packed;
    }

    // A big-endian field of the width.
    std::string Field(uint64_t value, int width)
    {
        std::string out;
        for (int i = width - 1; i >= 0; --i)
            out += char(i >= 8 ? 0 : uint8_t(value >> (8 * i)));
        return out;
    }

    TEST(PDFInfo, CrossReferenceStreamsWithEveryFilterPredictorAndWidth)
    {
        // Objects 1 and 2 (catalog, information), then the stream 3 that lists objects 0 to 3.
        const std::string head = "%PDF-1.5\n";
        const std::string catalog = "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
        const std::string info = "2 0 obj\n<< /Title (Listed) >>\nendobj\n";
        const size_t offsets[]
            = { 0, head.size(), head.size() + catalog.size(), head.size() + catalog.size() + info.size() };
        struct TWidths
        {
            int type, offset, generation;
        };
        for (const TWidths w : { TWidths { 1, 2, 1 }, TWidths { 1, 4, 2 }, TWidths { 0, 3, 0 }, TWidths { 2, 9, 1 } }) {
            std::string rows;
            for (int number = 0; number < 4; ++number) {
                if (w.type > 0)
                    rows += Field(number == 0 ? 0 : 1, w.type);
                rows += Field(offsets[number], w.offset) + Field(number == 0 ? 65535 : 0, w.generation);
            }
            const size_t rowBytes = size_t(w.type + w.offset + w.generation);
            for (const bool flate : { false, true }) {
                for (const int predictor : { 0, 1, 2, 10, 11, 12, 13, 14, 15 }) {
                    SCOPED_TRACE(std::to_string(w.type) + " " + std::to_string(w.offset) + " "
                        + std::to_string(w.generation) + (flate ? " flate " : " plain ") + std::to_string(predictor));
                    const std::string plain = Predicted(rows, rowBytes, predictor == 1 ? 0 : predictor);
                    const std::string data = flate ? Packed(plain) : plain;
                    std::string dictionary = "<< /Type /XRef /Size 4 /Root 1 0 R /Info 2 0 R /W ["
                        + std::to_string(w.type) + " " + std::to_string(w.offset) + " " + std::to_string(w.generation)
                        + "]";
                    if (flate)
                        dictionary += " /Filter /FlateDecode";
                    if (predictor > 0)
                        dictionary += " /DecodeParms << /Predictor " + std::to_string(predictor) + " /Columns "
                            + std::to_string(rowBytes) + " >>";
                    dictionary += " /Length " + std::to_string(data.size()) + " >>";
                    const std::string file = head + catalog + info + "3 0 obj\n" + dictionary + "\nstream\n" + data
                        + "\nendstream\nendobj\nstartxref\n" + std::to_string(offsets[3]) + "\n%%EOF\n";
                    TMemoryByteStream memory(AsBytes(file));
                    TDocumentInfoPDF pdf;
                    ASSERT_TRUE(pdf.ReadStream(memory));
                    EXPECT_EQ(pdf.MetaTitle(), "Listed");
                    ASSERT_NE(pdf.Table().Find(2), nullptr);
                    EXPECT_EQ(pdf.Table().Find(2)->Offset, int64_t(offsets[2]));
                }
            }
        }
    }

    TEST(PDFInfo, InformationValuesByReferenceEscapedNameOrWithKeywordsInStrings)
    {
        struct TCase
        {
            const char* name;
            std::vector<std::string> objects;
            const char* title;
            const char* author;
        };
        const TCase cases[] = {
            { "values in objects of their own, one pointing at itself",
                { "<< /Title 2 0 R /Author 3 0 R /Subject 1 0 R >>", "(Referenced title)", "<FEFF00C9>" },
                "Referenced title", "\xC3\x89" },
            { "a reference to an object that is no string, or to none",
                { "<< /Title 2 0 R /Author 9 0 R >>", "<< /K 1 >>" }, "", "" },
            { "keys with name escapes", { "<< /Ti#74le (T) /#41uth#6fr (A) >>" }, "T", "A" },
            { "endobj in a string", { "<< /Title (before endobj after) /Author (A) >>" }, "before endobj after", "A" },
            { "stream and % in strings", { "<< /Subject (a stream) /Title (50% off) /Author (endstream) >>" },
                "50% off", "endstream" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream memory(AsBytes(PdfWithObjects(c.objects, 0, 1)));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.MetaTitle(), c.title);
            EXPECT_EQ(pdf.MetaAuthor(), c.author);
        }
    }

    TEST(PDFInfo, InformationDictionaryInsideAnObjectStream)
    {
        // Object 2 (the information) and 3 (its title's string) sit in the object stream 4; object 5
        // claims to sit in stream 5 itself and object 6 in stream 5, which must end at once.
        const std::string objects = "<< /Title 3 0 R /Author (In a stream) >> (Streamed title)";
        const std::string header = "2 0 3 41 ";
        const std::string streamData = header + objects;
        const std::string packed = Packed(streamData);
        const std::string head = "%PDF-1.5\n";
        const std::string catalog = "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
        const std::string container = "4 0 obj\n<< /Type /ObjStm /N 2 /First " + std::to_string(header.size())
            + " /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed
            + "\nendstream\nendobj\n";
        const size_t xref = head.size() + catalog.size() + container.size();
        std::string rows;
        const auto row = [&](int type, uint64_t second, int third) {
            rows += Field(uint64_t(type), 1) + Field(second, 4) + Field(uint64_t(third), 2);
        };
        row(0, 0, 65535);
        row(1, head.size(), 0);
        row(2, 4, 0);
        row(2, 4, 1);
        row(1, head.size() + catalog.size(), 0);
        row(2, 5, 0);
        row(2, 5, 0);
        for (const int info : { 2, 5, 6 }) {
            SCOPED_TRACE(info);
            const std::string file = head + catalog + container
                + "7 0 obj\n<< /Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R /Info " + std::to_string(info)
                + " 0 R /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows
                + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
            TMemoryByteStream memory(AsBytes(file));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.MetaTitle(), info == 2 ? "Streamed title" : "");
            EXPECT_EQ(pdf.MetaAuthor(), info == 2 ? "In a stream" : "");
        }
    }

    TEST(PDFInfo, TheNewestOfSeveralIncrementalUpdatesWins)
    {
        // A table, an update as an unfiltered cross-reference stream, and an update as a table again,
        // each redefining the information dictionary 2.
        std::string file = "%PDF-1.5\n";
        const auto object = [&](int number, const std::string& text) {
            const size_t at = file.size();
            file += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
            return at;
        };
        const auto entry = [](size_t offset) {
            const std::string digits = std::to_string(offset);
            return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
        };
        const size_t catalog = object(1, "<< /Type /Catalog >>");
        const size_t first = object(2, "<< /Title (First) /Author (A1) >>");
        const size_t table = file.size();
        file += "xref\n0 3\n0000000000 65535 f \n" + entry(catalog) + entry(first)
            + "trailer\n<< /Size 3 /Root 1 0 R /Info 2 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        const size_t second = object(2, "<< /Title (Second) /Author (A2) >>");
        const size_t stream = file.size();
        const std::string rows
            = Field(1, 1) + Field(second, 4) + Field(0, 2) + Field(1, 1) + Field(stream, 4) + Field(0, 2);
        file += "3 0 obj\n<< /Type /XRef /Size 4 /W [1 4 2] /Index [2 2] /Root 1 0 R /Info 2 0 R /Prev "
            + std::to_string(table) + " /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows
            + "\nendstream\nendobj\nstartxref\n" + std::to_string(stream) + "\n%%EOF\n";
        const size_t third = object(2, "<< /Title (Third) >>");
        const size_t last = file.size();
        file += "xref\n2 1\n" + entry(third) + "trailer\n<< /Size 4 /Root 1 0 R /Info 2 0 R /Prev "
            + std::to_string(stream) + " >>\nstartxref\n" + std::to_string(last) + "\n%%EOF\n";
        TMemoryByteStream memory(AsBytes(file));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaTitle(), "Third");
        EXPECT_EQ(pdf.MetaAuthor(), "");
        ASSERT_NE(pdf.Table().Find(3), nullptr);
        EXPECT_EQ(pdf.Table().Find(3)->Offset, int64_t(stream));
    }

    TEST(PDFInfo, XmpLanguageAlternativesAndAttributeProperties)
    {
        // The entries of an alternative were joined ("Deutscher Titel Default title"), and a property
        // written as an attribute of its description was not read.
        struct TCase
        {
            const char* name;
            const char* description;
            const char* title;
            const char* producer;
        };
        const TCase cases[] = {
            { "x-default among others",
                "<rdf:Description><dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Deutscher Titel</rdf:li>"
                "<rdf:li xml:lang=\"x-default\">Default title</rdf:li></rdf:Alt></dc:title></rdf:Description>",
                "Default title", "" },
            { "no x-default: the first",
                "<rdf:Description><dc:title><rdf:Alt><rdf:li xml:lang='fr'>Titre &amp; co</rdf:li>"
                "<rdf:li xml:lang='de'>Titel</rdf:li></rdf:Alt></dc:title></rdf:Description>",
                "Titre & co", "" },
            { "properties as attributes",
                "<rdf:Description rdf:about=\"\" pdf:Producer=\"Attr &amp; Co\" dc:format=\"application/pdf\"/>"
                "<rdf:Description xmp:CreateDate='2021-02-03T04:05:06Z'><dc:title>Element</dc:title></rdf:Description>",
                "Element", "Attr & Co" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string packet = std::string("<x:xmpmeta><rdf:RDF>") + c.description + "</rdf:RDF></x:xmpmeta>";
            TMemoryByteStream memory(AsBytes(PdfWithXmp(packet)));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.MetaTitle(), c.title);
            EXPECT_EQ(pdf.MetaCreatedWith(), c.producer);
        }
    }

    // ---- The page tree ----

    // A PDF written piece by piece: objects in the file, objects packed into object streams, and
    // sections of cross-reference data as tables or streams, each naming what was written since the
    // one before (an incremental update), with the trailer entries given.
    class TPdfWriter
    {
    public:
        explicit TPdfWriter(const std::string& version = "1.5")
        {
            m_text = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
        }

        void Object(int number, const std::string& body)
        {
            m_direct[number] = m_text.size();
            m_text += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        }
        // An object stream of the given number holding the objects, in their order; seal, when
        // given, encrypts its bytes once they are packed.
        void ObjectStream(int number, const std::vector<std::pair<int, std::string>>& objects,
            const std::function<std::string(const std::string&)>& seal = {})
        {
            std::string header, bodies;
            for (size_t i = 0; i < objects.size(); ++i) {
                header += std::to_string(objects[i].first) + " " + std::to_string(bodies.size()) + " ";
                bodies += objects[i].second + "\n";
                m_packed[objects[i].first] = { number, int(i) };
            }
            const std::string packed = seal ? seal(Packed(header + bodies)) : Packed(header + bodies);
            Object(number,
                "<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " + std::to_string(header.size())
                    + " /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed
                    + "\nendstream");
        }
        // A table of the objects written in the file since the last section.
        void Table(const std::string& trailer)
        {
            const size_t at = m_text.size();
            m_text += "xref\n0 1\n0000000000 65535 f\r\n";
            for (const auto& [number, offset] : m_direct) {
                const std::string digits = std::to_string(offset);
                m_text
                    += std::to_string(number) + " 1\n" + std::string(10 - digits.size(), '0') + digits + " 00000 n\r\n";
            }
            m_text += "trailer\n<< " + trailer + Prev() + " >>\n";
            EndSection(at);
        }
        // A cross-reference stream of everything written since the last section, the packed
        // objects among it, numbered number; with keepAsHidden it is no section of the chain but
        // the stream that a hybrid file's next table names with /XRefStm.
        size_t Stream(int number, const std::string& trailer, bool keepAsHidden = false)
        {
            const size_t at = m_text.size();
            std::map<int, std::string> rows;
            for (const auto& [n, offset] : m_direct)
                rows[n] = Field(1, 1) + Field(offset, 4) + Field(0, 1);
            for (const auto& [n, place] : m_packed)
                rows[n] = Field(2, 1) + Field(uint64_t(place.first), 4) + Field(uint64_t(place.second), 1);
            rows[number] = Field(1, 1) + Field(at, 4) + Field(0, 1);
            std::string index, data;
            for (const auto& [n, row] : rows) {
                index += std::to_string(n) + " 1 ";
                data += row;
            }
            const std::string packed = Packed(data);
            m_text += std::to_string(number) + " 0 obj\n<< /Type /XRef /W [1 4 1] /Index [" + index + "] " + trailer
                + (keepAsHidden ? std::string() : Prev()) + " /Filter /FlateDecode /Length "
                + std::to_string(packed.size()) + " >>\nstream\n" + packed + "\nendstream\nendobj\n";
            if (keepAsHidden) {
                m_direct.clear();
                m_packed.clear();
            } else {
                EndSection(at);
            }
            return at;
        }
        [[nodiscard]] std::string Text() const { return m_text + "startxref\n" + std::to_string(m_last) + "\n%%EOF\n"; }

    private:
        std::string Prev() const { return m_last == 0 ? std::string() : " /Prev " + std::to_string(m_last); }
        void EndSection(size_t at)
        {
            m_last = at;
            m_direct.clear();
            m_packed.clear();
            m_text += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
        }

        std::string m_text;
        std::map<int, size_t> m_direct;
        std::map<int, std::pair<int, int>> m_packed;
        size_t m_last = 0;
    };

    // A page tree node of the kids (object numbers) and count.
    std::string PagesNode(const std::vector<int>& kids, const std::string& count)
    {
        std::string list;
        for (const int kid : kids)
            list += std::to_string(kid) + " 0 R ";
        return "<< /Type /Pages /Kids [" + list + "]" + (count.empty() ? "" : " /Count " + count) + " >>";
    }
    const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";

    // The catalog as object 1 and a page tree of one node, object 2, over the pages given, each
    // written as an object of its own.
    void FlatPageTree(TPdfWriter& w, const std::vector<int>& pages, const std::string& count)
    {
        w.Object(1, kCatalog);
        w.Object(2, PagesNode(pages, count));
        for (const int page : pages)
            w.Object(page, kPage);
    }

    struct TPageCase
    {
        const char* name;
        std::string file;
        int32_t pages;
        bool oracle; // qpdf and exiftool read the same count
    };

    std::vector<TPageCase> PageCases()
    {
        std::vector<TPageCase> cases;
        {
            // Three pages inside an object stream, the catalog outside it.
            TPdfWriter w;
            w.Object(1, kCatalog);
            w.ObjectStream(6, { { 2, PagesNode({ 3, 4, 5 }, "3") }, { 3, kPage }, { 4, kPage }, { 5, kPage } });
            w.Stream(7, "/Size 8 /Root 1 0 R");
            cases.push_back({ "pages in an object stream", w.Text(), 3, true });
        }
        {
            // An update that rewrites both pages: still two.
            TPdfWriter w("1.4");
            FlatPageTree(w, { 3, 4 }, "2");
            w.Table("/Size 5 /Root 1 0 R");
            w.Object(3, kPage);
            w.Object(4, kPage);
            w.Table("/Size 5 /Root 1 0 R");
            cases.push_back({ "an update rewriting both pages", w.Text(), 2, true });
        }
        {
            // An update that removes the third page from the tree.
            TPdfWriter w("1.4");
            FlatPageTree(w, { 3, 4, 5 }, "3");
            w.Table("/Size 6 /Root 1 0 R");
            w.Object(2, PagesNode({ 3, 4 }, "2"));
            w.Table("/Size 6 /Root 1 0 R");
            cases.push_back({ "an update removing a page", w.Text(), 2, true });
        }
        {
            // A title that reads like a page object.
            TPdfWriter w("1.4");
            FlatPageTree(w, { 3 }, "1");
            w.Object(4, "<< /Title (/Type /Page) /Subject (/Type/Page) >>");
            w.Table("/Size 5 /Root 1 0 R /Info 4 0 R");
            cases.push_back({ "a title holding a page mark", w.Text(), 1, true });
        }
        {
            // The catalog and the whole tree inside an object stream.
            TPdfWriter w;
            w.ObjectStream(7, { { 1, kCatalog }, { 2, PagesNode({ 3, 4 }, "2") }, { 3, kPage }, { 4, kPage } });
            w.Stream(8, "/Size 9 /Root 1 0 R");
            cases.push_back({ "a catalog inside an object stream", w.Text(), 2, true });
        }
        {
            // A hybrid file: the table names the catalog, and the page tree sits in an object stream
            // that only the cross-reference stream named by /XRefStm knows.
            TPdfWriter w;
            w.Object(1, kCatalog);
            w.ObjectStream(
                6, { { 2, PagesNode({ 3, 4, 5, 9 }, "4") }, { 3, kPage }, { 4, kPage }, { 5, kPage }, { 9, kPage } });
            const size_t hidden = w.Stream(7, "/Size 10", true);
            w.Object(1, kCatalog);
            w.Table("/Size 10 /Root 1 0 R /XRefStm " + std::to_string(hidden));
            cases.push_back({ "a hybrid file", w.Text(), 4, true });
        }
        {
            // A tree without /Count: its leaves, through an intermediate node, are counted; a kid
            // that leads back up is passed over.
            TPdfWriter w("1.4");
            w.Object(1, kCatalog);
            w.Object(2, PagesNode({ 3, 6 }, ""));
            w.Object(3, kPage);
            w.Object(6, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 2 0 R 6 0 R] >>");
            w.Object(4, kPage);
            w.Object(5, kPage);
            w.Table("/Size 7 /Root 1 0 R");
            cases.push_back({ "a tree without a count, looping back", w.Text(), 3, false });
        }
        {
            // A count beyond the objects the file holds is not believed.
            TPdfWriter w("1.4");
            FlatPageTree(w, { 3, 4 }, "1000000000");
            w.Table("/Size 5 /Root 1 0 R");
            cases.push_back({ "a count beyond the objects", w.Text(), 2, false });
        }
        {
            // A chain of 300 nodes without counts, each with one page: the nodes below the depth
            // bound are not followed, so the pages down to that depth count.
            TPdfWriter w("1.4");
            w.Object(1, kCatalog);
            for (int level = 0; level < 300; ++level) {
                const int node = level == 0 ? 2 : 1000 + level;
                w.Object(node, PagesNode({ 3000 + level, 1000 + level + 1 }, ""));
                w.Object(3000 + level, kPage);
            }
            w.Table("/Size 3300 /Root 1 0 R");
            cases.push_back({ "a chain deeper than the bound", w.Text(), TDocumentInfoPDF::kMaxPageTreeDepth, false });
        }
        {
            // A count given by reference.
            TPdfWriter w("1.4");
            w.Object(1, kCatalog);
            w.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 5 0 R >>");
            w.Object(3, kPage);
            w.Object(5, "1");
            w.Table("/Size 6 /Root 1 0 R");
            cases.push_back({ "a count by reference", w.Text(), 1, false });
        }
        {
            // A catalog that names no object the file holds: the page marks count.
            TPdfWriter w("1.4");
            w.Object(1, "<< /Type /Catalog /Pages 9 0 R >>");
            w.Object(3, kPage);
            w.Object(4, "<< /Type /Page >>");
            w.Table("/Size 5 /Root 1 0 R");
            cases.push_back({ "no tree: the marks", w.Text(), 2, false });
        }
        return cases;
    }

    TEST(PDFInfo, PageCountComesFromTheNewestPageTree)
    {
        for (const TPageCase& c : PageCases()) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream memory(AsBytes(c.file));
            TCountingByteStream counting(memory);
            for (const bool meta : { true, false }) {
                TDocumentInfoPDF pdf;
                pdf.ReadOutMetaInfo = meta;
                EXPECT_TRUE(pdf.ReadStream(counting));
                EXPECT_EQ(pdf.PageCount(), c.pages);
            }
            EXPECT_LE(counting.HighestEnd, c.file.size());
        }
    }

    TEST(PDFInfo, PageCountsAgreeWithQpdfAndExiftool)
    {
        const bool qpdf = testing::ToolAvailable("qpdf");
        const bool exiftool = testing::ToolAvailable("exiftool");
        if (!qpdf && !exiftool)
            GTEST_SKIP() << "neither qpdf nor exiftool is installed";
        const testing::TTempFolder folder;
        for (const TPageCase& c : PageCases()) {
            if (!c.oracle)
                continue;
            SCOPED_TRACE(c.name);
            if (qpdf) {
                const std::optional<std::string> out
                    = testing::RunOnBytes(folder, "qpdf --show-npages in > out", c.file);
                ASSERT_TRUE(out.has_value());
                EXPECT_EQ(*out, std::to_string(c.pages) + "\n");
            }
            if (exiftool) {
                const std::optional<std::string> out
                    = testing::RunOnBytes(folder, "cp in in.pdf && exiftool -s3 -PageCount in.pdf > out", c.file);
                ASSERT_TRUE(out.has_value());
                EXPECT_EQ(*out, std::to_string(c.pages) + "\n");
            }
        }
    }

    // A page tree of one node over kids pages, the pages spread over streams object streams so that
    // each kid lies in another stream than the one before; with inOrder the kids are listed stream by
    // stream instead.
    std::string AlternatingPageTree(int kids, int streams, bool withCount, bool inOrder = false)
    {
        TPdfWriter w;
        w.Object(1, kCatalog);
        std::vector<int> order;
        for (int s = 0; s < (inOrder ? streams : 1); ++s)
            for (int kid = 0; kid < kids; ++kid)
                if (!inOrder || kid % streams == s)
                    order.push_back(10 + kid);
        w.Object(2, PagesNode(order, withCount ? std::to_string(kids) : ""));
        const int firstStream = 10 + kids;
        for (int s = 0; s < streams; ++s) {
            std::vector<std::pair<int, std::string>> members;
            for (int kid = s; kid < kids; kid += streams)
                members.emplace_back(10 + kid, kPage);
            w.ObjectStream(firstStream + s, members);
        }
        w.Stream(firstStream + streams, "/Size " + std::to_string(firstStream + streams + 1) + " /Root 1 0 R");
        return w.Text();
    }

    TEST(PDFInfo, PageTreesAlternatingAmongObjectStreamsReadEachStreamOnce)
    {
        // Each switch between streams read and inflated the stream again: a tree of 16,000 kids in two
        // streams took a minute. Every stream is read once now, whatever the order of the kids; the
        // bytes read stay within a small multiple of the file.
        struct TCase
        {
            int kids, streams;
            bool count, inOrder;
        };
        const TCase cases[] = { { 16000, 2, false, false }, { 6000, 3, true, false }, { 8000, 16, false, false },
            { 4000, 5, false, true } };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.kids) + " kids in " + std::to_string(c.streams) + " streams");
            const std::string file = AlternatingPageTree(c.kids, c.streams, c.count, c.inOrder);
            TMemoryByteStream memory(AsBytes(file));
            TCountingByteStream counting(memory);
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(counting));
            EXPECT_EQ(pdf.PageCount(), c.kids);
            EXPECT_LE(counting.BytesRead, 3 * file.size());
        }
    }

    // The object streams kept for a file hold at most the bound together: a stream that passes it
    // lets go of those kept before it, and is counted afresh. Four streams of one size read in turn
    // under a bound of two always keep the two read last: never more, and never fewer, as they would
    // where the count of what is kept went wrong.
    TEST(PDFInfo, KeptObjectStreamsStayWithinTheirBound)
    {
        const std::string file = AlternatingPageTree(80, 4, false, true);
        const auto read = [&] {
            TMemoryByteStream memory(AsBytes(file));
            TDocumentInfoPDF pdf;
            EXPECT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.PageCount(), 80);
            return pdf.HeldObjectStreams();
        };
        const std::map<int64_t, size_t> unbounded = read();
        ASSERT_EQ(unbounded.size(), 4u);
        const size_t one = unbounded.begin()->second;
        for (const auto& [number, bytes] : unbounded)
            ASSERT_EQ(bytes, one) << "stream " << number;
        struct TRestore
        {
            ~TRestore() { TDocumentInfoPDF::SetMaxHeldObjectStreamBytesForTesting(0); }
        } restore;
        TDocumentInfoPDF::SetMaxHeldObjectStreamBytesForTesting(2 * one);
        const std::map<int64_t, size_t> bounded = read();
        EXPECT_EQ(bounded.size(), 2u);
        for (const auto& [number, bytes] : bounded)
            EXPECT_EQ(bytes, one) << "stream " << number;
    }

    TEST(PDFInfo, FilesThatAskForMoreReadingThanTheirBytesAllowGiveTheirPageMarks)
    {
        // Three thousand numbers name one kid whose dictionary never closes, so that each read of it
        // runs to the end of the file; and three thousand name one value of an object stream. Either
        // file is read only so far; its pages are then counted through their marks in the raw file:
        // a page written outside the tree, and the unclosed kid where it lies in the file.
        const std::string open = "<< /Type /Page /Resources << " + std::string(200000, ' ');
        for (const bool packed : { false, true }) {
            SCOPED_TRACE(packed ? "in an object stream" : "in the file");
            TPdfWriter w("1.5");
            w.Object(1, kCatalog);
            std::vector<int> kids;
            for (int kid = 0; kid < 3000; ++kid)
                kids.push_back(10 + kid);
            w.Object(2, PagesNode(kids, ""));
            w.Object(5, "<< /Type /Page >>");
            std::string text;
            if (packed) {
                std::string header;
                for (const int kid : kids)
                    header += std::to_string(kid) + " 0 ";
                const std::string data = Packed(header + "[" + std::string(200000, '0') + "]");
                w.Object(9,
                    "<< /Type /ObjStm /N 3000 /First " + std::to_string(header.size())
                        + " /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data
                        + "\nendstream");
            } else {
                w.Object(10, open);
            }
            // The other numbers name the same place as the first.
            text = w.Text();
            const size_t last = text.rfind("startxref");
            const size_t at = text.rfind(packed ? "9 0 obj" : "10 0 obj");
            std::string rows = Field(0, 1) + Field(0, 4) + Field(0, 1);
            std::string index = "0 1 1 1 2 1 5 1 9 1 10 3000 ";
            rows += Field(1, 1) + Field(text.find("1 0 obj"), 4) + Field(0, 1);
            rows += Field(1, 1) + Field(text.find("2 0 obj"), 4) + Field(0, 1);
            rows += Field(1, 1) + Field(text.find("5 0 obj"), 4) + Field(0, 1);
            rows += Field(1, 1) + Field(at, 4) + Field(0, 1);
            for (int kid = 0; kid < 3000; ++kid)
                rows += packed ? Field(2, 1) + Field(9, 4) + Field(0, 1) : Field(1, 1) + Field(at, 4) + Field(0, 1);
            text.resize(last);
            const size_t xref = text.size();
            text += "20000 0 obj\n<< /Type /XRef /Size 20001 /W [1 4 1] /Index [" + index + "] /Root 1 0 R /Length "
                + std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n"
                + std::to_string(xref) + "\n%%EOF\n";
            TMemoryByteStream memory(AsBytes(text));
            TCountingByteStream counting(memory);
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(counting));
            EXPECT_EQ(pdf.PageCount(), packed ? 1 : 2);
            EXPECT_LE(counting.BytesRead,
                TDocumentInfoPDF::kReadBytesPerFileFloor + (TDocumentInfoPDF::kReadBytesPerFileByte + 2) * text.size());
        }
    }

    // A cross-reference stream of a few kilobytes that inflates to a row of one byte for every object
    // number there is: each entry of the table counts against what the file may make the reader read,
    // so the table stops far below the millions of rows (a gigabyte of memory) and the page is
    // counted through its mark.
    TEST(PDFInfo, ACrossReferenceStreamOfEveryNumberFillsTheTableOnlyAsFarAsTheFileMayMakeItRead)
    {
        const int rows = int(TXRefTable::kMaxObjectNumber);
        const std::string data = Packed(std::string(size_t(rows), '\x01'));
        const std::string page = "%PDF-1.5\n1 0 obj\n<< /Type /Page >>\nendobj\n";
        const std::string text = page + "2 0 obj\n<< /Type /XRef /Size " + std::to_string(rows)
            + " /W [1 0 0] /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data
            + "\nendstream\nendobj\nstartxref\n" + std::to_string(page.size()) + "\n%%EOF\n";
        TMemoryByteStream memory(AsBytes(text));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        const uint64_t allowed
            = TDocumentInfoPDF::kReadBytesPerFileFloor + TDocumentInfoPDF::kReadBytesPerFileByte * text.size();
        EXPECT_LE(pdf.Table().Count(), allowed / TDocumentInfoPDF::kReadBytesPerTableEntry);
        EXPECT_EQ(pdf.PageCount(), 1);
    }

    TEST(PDFInfo, XmpListsJoinTheirItemsWithoutTheLayout)
    {
        // Laid out on several lines, as exiftool writes a packet, the creators read
        // "First Creator \n     Second".
        const std::string packet
            = "<x:xmpmeta><rdf:RDF><rdf:Description>\n  <dc:creator>\n   <rdf:Seq>\n"
              "    <rdf:li>First Creator</rdf:li>\n    <rdf:li>\n      Second\n    </rdf:li>\n"
              "    <rdf:li/>\n    <rdf:li><![CDATA[Third </rdf:li> part]]></rdf:li>\n   </rdf:Seq>\n"
              "  </dc:creator>\n  <dc:subject>\n   <rdf:Bag>\n    <rdf:li>alpha</rdf:li>\n"
              "    <rdf:li>beta &amp; gamma</rdf:li>\n   </rdf:Bag>\n  </dc:subject>\n"
              "  <dc:title>\n   <rdf:Alt>\n    <rdf:li xml:lang=\"x-default\">One</rdf:li>\n"
              "   </rdf:Alt>\n  </dc:title>\n</rdf:Description></rdf:RDF></x:xmpmeta>";
        TMemoryByteStream memory(AsBytes(PdfWithXmp(packet)));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadStream(memory));
        EXPECT_EQ(pdf.MetaAuthor(), "First Creator; Second; Third </rdf:li> part");
        EXPECT_EQ(pdf.MetaSubject(), "alpha; beta & gamma");
        EXPECT_EQ(pdf.MetaTitle(), "One");
    }

    TEST(PDFInfo, XmpListsAgreeWithExiftool)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        // exiftool writes the creators and keywords into the packet and removes the information
        // dictionary's author and subject, so that the packet's values are the ones read.
        testing::TTempFolder folder;
        const std::optional<std::string> edited = testing::RunOnBytes(folder,
            "cp in e.pdf && exiftool -q -overwrite_original -PDF:Author= -PDF:Subject= "
            "'-XMP-dc:Creator=First Creator' -XMP-dc:Creator=Second -XMP-dc:Subject=alpha "
            "'-XMP-dc:Subject=beta gamma' e.pdf && cp e.pdf out",
            testing::ReadBytes(std::string(RS_TEST_DATA_DIR) + "/documents/plain.pdf"));
        ASSERT_TRUE(edited.has_value());
        const std::optional<std::string> oracle
            = testing::RunOnBytes(folder, "exiftool -sep '; ' -s3 -XMP-dc:Creator -XMP-dc:Subject e.pdf > out", "");
        ASSERT_TRUE(oracle.has_value());
        EXPECT_EQ(*oracle, "First Creator; Second\nalpha; beta gamma\n");
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFile(folder / "e.pdf"));
        EXPECT_EQ(pdf.MetaAuthor() + "\n" + pdf.MetaSubject() + "\n", *oracle);
    }

    // ---- Encrypted files ----

    // The primitives through OpenSSL alone, so that the writer below shares no code with the reader
    // but RC4, which the vectors check first.
    std::string OsslDigest(const EVP_MD* md, const std::string& data)
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_Digest(data.data(), data.size(), out, &size, md, nullptr);
        return std::string(reinterpret_cast<char*>(out), size);
    }

    std::string OsslAES(bool encrypt, const std::string& key, const std::string& iv, const std::string& data)
    {
        const EVP_CIPHER* cipher = key.size() == 16 ? (iv.empty() ? EVP_aes_128_ecb() : EVP_aes_128_cbc())
                                                    : (iv.empty() ? EVP_aes_256_ecb() : EVP_aes_256_cbc());
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(context, cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
            iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0);
        EVP_CIPHER_CTX_set_padding(context, 0);
        std::string out(data.size() + 32, '\0');
        int written = 0, last = 0;
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
        EVP_CIPHER_CTX_free(context);
        out.resize(size_t(written + last));
        return out;
    }

    std::string HexOf(const std::string& bytes)
    {
        std::string hex = "<";
        for (const char c : bytes) {
            hex += "0123456789abcdef"[uint8_t(c) >> 4];
            hex += "0123456789abcdef"[uint8_t(c) & 15];
        }
        return hex + ">";
    }

    TEST(PDFInfo, RC4MatchesItsPublishedVectors)
    {
        // The first bytes of the key stream for the 40-bit and the 128-bit key of the published test
        // vectors (keys 0x0102030405 and 0x0102...10).
        EXPECT_EQ(testing::Hex(pdf::RC4("\x01\x02\x03\x04\x05", std::string(8, '\0'))), "B2 39 63 05 F0 3D C0 27");
        EXPECT_EQ(testing::Hex(pdf::RC4(
                      "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", std::string(8, '\0'))),
            "9A C7 CC 9A 60 9D 1E F7");
        EXPECT_EQ(pdf::RC4("Key", pdf::RC4("Key", "Plaintext")), "Plaintext");
    }

    TEST(PDFInfo, AESAgreesWithOpenSSL)
    {
        // The examples of the standard, then random keys, vectors and texts of up to ten blocks in
        // each direction and mode.
        const std::string plain = "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF"s;
        std::string key;
        for (int i = 0; i < 32; ++i)
            key += char(i);
        const std::string zero(16, '\0');
        EXPECT_EQ(testing::Hex(pdf::AESEncryptCBC(key.substr(0, 16), zero, plain).value_or("")),
            "69 C4 E0 D8 6A 7B 04 30 D8 CD B7 80 70 B4 C5 5A");
        EXPECT_EQ(testing::Hex(pdf::AESEncryptCBC(key, zero, plain).value_or("")),
            "8E A2 B7 CA 51 67 45 BF EA FC 49 90 4B 49 60 89");
        uint32_t seed = 12345;
        const auto random = [&](size_t size) {
            std::string bytes;
            for (size_t i = 0; i < size; ++i) {
                seed = seed * 1103515245 + 12345;
                bytes += char(seed >> 16);
            }
            return bytes;
        };
        for (int round = 0; round < 200; ++round) {
            const std::string k = random(round % 2 == 0 ? 16 : 32), iv = random(16),
                              data = random(16 * size_t(round % 11));
            SCOPED_TRACE(round);
            const std::string cbc = OsslAES(true, k, iv, data);
            EXPECT_EQ(pdf::AESEncryptCBC(k, iv, data), cbc);
            EXPECT_EQ(pdf::AESDecryptCBC(k, iv, cbc), data);
            EXPECT_EQ(pdf::AESDecryptECB(k, OsslAES(true, k, "", data)), data);
        }
        EXPECT_FALSE(pdf::AESDecryptCBC(key.substr(0, 24), zero, plain));
        EXPECT_FALSE(pdf::AESDecryptCBC(key.substr(0, 16), zero, plain.substr(0, 15)));
        EXPECT_FALSE(pdf::AESDecryptCBC(key.substr(0, 16), zero.substr(0, 8), plain));
    }

    enum TCryptKind { ckRC4, ckAESV2, ckAESV3 };

    struct TEncryptedCase
    {
        const char* name;
        int v, r, bits;
        TCryptKind kind;
        bool encryptMetadata;
        std::string userPassword;
        bool compressMetadata;
        bool packed = false; // the information in an object stream, and a cross-reference stream
        bool lengthByReference = false; // the metadata stream's length in an object of its own
    };

    const std::string kPadding
        = "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08\x2E\x2E\x00\xB6\xD0\x68"
          "\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A"s;
    const std::string kEncryptedTitle = "\u00DCn\u00EFc\u00F8d\u00E9 l\u00E4tin";
    const std::string kEncryptedAuthor = "\u00D8le \u00D8rsted";

    // The text as UTF-16 big-endian after its byte-order mark.
    std::string Utf16Be(std::u16string_view text)
    {
        std::string out = "\xFE\xFF";
        for (const char16_t c : text) {
            out += char(c >> 8);
            out += char(c & 0xFF);
        }
        return out;
    }

    // The hash of the revision 6, written as the format describes it, through OpenSSL.
    std::string Revision6Hash(const std::string& password, const std::string& salt)
    {
        std::string k = OsslDigest(EVP_sha256(), password + salt);
        for (int round = 1;; ++round) {
            std::string k1;
            for (int i = 0; i < 64; ++i)
                k1 += password + k;
            const std::string e = OsslAES(true, k.substr(0, 16), k.substr(16, 16), k1);
            int sum = 0;
            for (int i = 0; i < 16; ++i)
                sum += uint8_t(e[size_t(i)]);
            k = OsslDigest(sum % 3 == 0 ? EVP_sha256() : sum % 3 == 1 ? EVP_sha384() : EVP_sha512(), e);
            if (round >= 64 && uint8_t(e.back()) <= round - 32)
                break;
        }
        return k.substr(0, 32);
    }

    // A file of two pages whose information (title, author and a date, the title by reference) and
    // metadata (the subject) are encrypted as the case says, with the user password it gives; the
    // extra entries stand first in the encryption dictionary.
    std::string EncryptedPdf(const TEncryptedCase& c, const std::string& encryptExtra = {})
    {
        const std::string id = "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF\x00"s;
        const std::string owner(32, '\x5A');
        const int32_t permissions = -3904;
        std::string key;
        // The entries given first win over the writer's own.
        std::string encrypt = "<<" + encryptExtra + " /Filter /Standard /V " + std::to_string(c.v) + " /R "
            + std::to_string(c.r) + " /Length " + std::to_string(c.bits) + " /P " + std::to_string(permissions);
        if (c.r <= 4) {
            const size_t n = size_t(c.bits / 8);
            const std::string padded = (c.userPassword + kPadding).substr(0, 32);
            std::string p;
            for (int i = 0; i < 4; ++i)
                p += char(uint8_t(uint32_t(permissions) >> (8 * i)));
            key = OsslDigest(
                EVP_md5(), padded + owner + p + id + (c.encryptMetadata || c.r < 4 ? "" : "\xFF\xFF\xFF\xFF"))
                      .substr(0, n);
            if (c.r >= 3)
                for (int i = 0; i < 50; ++i)
                    key = OsslDigest(EVP_md5(), key).substr(0, n);
            std::string u;
            if (c.r == 2) {
                u = pdf::RC4(key, kPadding);
            } else {
                u = OsslDigest(EVP_md5(), kPadding + id);
                for (int i = 0; i <= 19; ++i) {
                    std::string roundKey = key;
                    for (char& ch : roundKey)
                        ch = char(uint8_t(ch) ^ uint8_t(i));
                    u = pdf::RC4(roundKey, u);
                }
                u += std::string(16, '\0');
            }
            encrypt += " /O " + HexOf(owner) + " /U " + HexOf(u);
        } else {
            key = std::string(32, '\x42');
            const std::string validation = "vsaltvsa", keySalt = "ksaltksa";
            const std::string u = Revision6Hash(c.userPassword, validation) + validation + keySalt;
            const std::string ue = OsslAES(true, Revision6Hash(c.userPassword, keySalt), std::string(16, '\0'), key);
            std::string perms;
            for (int i = 0; i < 4; ++i)
                perms += char(uint8_t(uint32_t(permissions) >> (8 * i)));
            perms += "\xFF\xFF\xFF\xFF"s + (c.encryptMetadata ? "T" : "F") + "adb" + "0123";
            encrypt += " /O " + HexOf(std::string(48, '\x33')) + " /U " + HexOf(u) + " /OE "
                + HexOf(std::string(32, '\x44')) + " /UE " + HexOf(ue) + " /Perms "
                + HexOf(OsslAES(true, key, "", perms));
        }
        if (c.v >= 4) {
            const char* method = c.kind == ckRC4 ? "/V2" : c.kind == ckAESV2 ? "/AESV2" : "/AESV3";
            encrypt += " /CF << /StdCF << /CFM "s + method + " /AuthEvent /DocOpen /Length "
                + std::to_string(c.bits / 8) + " >> >> /StmF /StdCF /StrF /StdCF";
            if (!c.encryptMetadata)
                encrypt += " /EncryptMetadata false";
        }
        encrypt += " >>";
        const auto crypt = [&](int number, const std::string& plain) {
            if (c.kind == ckRC4 || c.kind == ckAESV2) {
                std::string input = key + char(number) + '\0' + '\0' + '\0' + '\0';
                if (c.kind == ckAESV2)
                    input += "sAlT";
                const std::string objectKey
                    = OsslDigest(EVP_md5(), input).substr(0, std::min<size_t>(key.size() + 5, 16));
                if (c.kind == ckRC4)
                    return pdf::RC4(objectKey, plain);
                const std::string iv = "0123456789abcdef";
                const size_t pad = 16 - plain.size() % 16;
                return iv + OsslAES(true, objectKey, iv, plain + std::string(pad, char(pad)));
            }
            const std::string iv = "fedcba9876543210";
            const size_t pad = 16 - plain.size() % 16;
            return iv + OsslAES(true, key, iv, plain + std::string(pad, char(pad)));
        };
        const std::string packet
            = "<x:xmpmeta><rdf:RDF><rdf:Description><dc:subject><rdf:Bag><rdf:li>Geheim</rdf:li>"
              "<rdf:li>XMP</rdf:li></rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
        std::string stored = c.compressMetadata ? Packed(packet) : packet;
        if (c.encryptMetadata)
            stored = crypt(5, stored);
        TPdfWriter w("1.6");
        w.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>");
        w.Object(2, PagesNode({ 3, 6 }, "2"));
        w.Object(3, kPage);
        // Strings in an object stream are encrypted with the stream alone.
        const auto string
            = [&](int number, const std::string& text) { return HexOf(c.packed ? text : crypt(number, text)); };
        const std::string info = "<< /Title 8 0 R /Author " + string(4, Utf16Be(u"\u00D8le \u00D8rsted"))
            + " /CreationDate " + string(4, "D:20240102030405Z") + " >>";
        const std::string title = string(8, Utf16Be(u"\u00DCn\u00EFc\u00F8d\u00E9 l\u00E4tin"));
        if (c.packed)
            w.ObjectStream(9, { { 4, info }, { 8, title } }, [&](const std::string& data) { return crypt(9, data); });
        else
            w.Object(4, info);
        w.Object(5,
            "<< /Type /Metadata /Subtype /XML " + std::string(c.compressMetadata ? "/Filter /FlateDecode " : "")
                + "/Length " + (c.lengthByReference ? "11 0 R" : std::to_string(stored.size())) + " >>\nstream\n"
                + stored + "\nendstream");
        if (c.lengthByReference)
            w.Object(11, std::to_string(stored.size()));
        w.Object(6, kPage);
        w.Object(7, encrypt);
        const std::string trailer = "/Root 1 0 R /Info 4 0 R /Encrypt 7 0 R /ID [" + HexOf(id) + HexOf(id) + "]";
        if (c.packed) {
            w.Stream(10, "/Size 12 " + trailer);
        } else {
            w.Object(8, title);
            w.Table("/Size 12 " + trailer);
        }
        return w.Text();
    }

    TEST(PDFInfo, EncryptedFilesThatOpenWithoutAPasswordAreDecrypted)
    {
        // Every value read as ciphertext ("ðﬁdÃâUıö$Ec˚…" for the title), and encrypted metadata gave
        // nothing. Each revision with the empty user password reads as written; a user password hides
        // every text value and keeps the pages.
        const TEncryptedCase cases[] = {
            { "RC4 40, revision 2", 1, 2, 40, ckRC4, true, "", false },
            { "RC4 128, revision 3", 2, 3, 128, ckRC4, true, "", false },
            { "RC4 128 through a crypt filter", 4, 4, 128, ckRC4, true, "", true },
            { "AES-128", 4, 4, 128, ckAESV2, true, "", true },
            { "AES-128, metadata clear", 4, 4, 128, ckAESV2, false, "", false },
            { "AES-256, revision 6", 5, 6, 256, ckAESV3, true, "", true },
            { "AES-256, revision 6, metadata clear", 5, 6, 256, ckAESV3, false, "", true },
            { "RC4 128 in an object stream", 2, 3, 128, ckRC4, true, "", false, true },
            { "AES-128 in an object stream", 4, 4, 128, ckAESV2, true, "", true, true },
            { "AES-256 in an object stream", 5, 6, 256, ckAESV3, true, "", false, true },
            { "AES-128, the metadata's length by reference", 4, 4, 128, ckAESV2, true, "", false, false, true },
            { "RC4 40 with a user password", 1, 2, 40, ckRC4, true, "user", false },
            { "AES-128 with a user password", 4, 4, 128, ckAESV2, true, "user", false },
            { "AES-256 with a user password", 5, 6, 256, ckAESV3, true, "user", false },
            { "AES-256 with a user password, metadata clear", 5, 6, 256, ckAESV3, false, "user", false },
        };
        for (const TEncryptedCase& c : cases) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream memory(AsBytes(EncryptedPdf(c)));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.PageCount(), 2);
            EXPECT_EQ(pdf.PDFVersion(), "1.6");
            const bool open = c.userPassword.empty();
            EXPECT_EQ(pdf.MetaTitle(), open ? kEncryptedTitle : "");
            EXPECT_EQ(pdf.MetaAuthor(), open ? kEncryptedAuthor : "");
            EXPECT_EQ(pdf.MetaCreated(), open ? "2024-01-02 03:04:05" : "");
            EXPECT_EQ(pdf.MetaSubject(), open ? "Geheim; XMP" : "");
        }
    }

    TEST(PDFInfo, EncryptionDictionariesWrittenInOtherFormsAreRead)
    {
        // The trailer may hold the dictionary itself in place of a reference to it, and some writers
        // give the permissions as an unsigned number (here the same bits as -3904).
        for (const bool inTrailer : { true, false }) {
            SCOPED_TRACE(inTrailer ? "in the trailer" : "unsigned permissions");
            const TEncryptedCase aes = { "", 4, 4, 128, ckAESV2, true, "", false };
            std::string file = EncryptedPdf(aes, inTrailer ? "" : " /P 4294963392");
            if (inTrailer) {
                const size_t at = file.find("7 0 obj\n");
                const std::string dictionary = file.substr(at + 8, file.find("\nendobj", at) - at - 8);
                file.replace(file.find("/Encrypt 7 0 R"), 14, "/Encrypt " + dictionary);
            }
            TMemoryByteStream memory(AsBytes(file));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.MetaTitle(), kEncryptedTitle);
            EXPECT_EQ(pdf.MetaSubject(), "Geheim; XMP");
        }
    }

    TEST(PDFInfo, EncryptionDictionariesOutsideTheFormatGiveNoText)
    {
        // Values of the wrong size or kind, a handler other than the standard one, a crypt filter
        // that none defines: no key, so no text, and never the ciphertext; the pages stay.
        const TEncryptedCase aes = { "", 4, 4, 128, ckAESV2, true, "", false };
        const TEncryptedCase aes256 = { "", 5, 6, 256, ckAESV3, true, "", false };
        // Named, not written inside the table: g++ 12 at -O3 takes a case built in place there for
        // one read before it is made (-Wmaybe-uninitialized).
        const TEncryptedCase rc4 = { "", 2, 3, 128, ckRC4, true, "", false };
        struct TCase
        {
            const char* name;
            TEncryptedCase crypt;
            std::string extra;
        };
        const TCase cases[] = {
            { "short /O", aes, " /O <0102>" },
            { "short /U", aes, " /U <0102>" },
            { "short /UE", aes256, " /UE <0102>" },
            { "short /U of revision 6", aes256, " /U <" + std::string(90, 'a') + ">" },
            { "short /Perms", aes256, " /Perms <0102>" },
            { "wrong /Perms", aes256, " /Perms <" + std::string(32, '0') + ">" },
            { "a /Length beyond 128", rc4, " /Length 4096" },
            { "another handler", aes, " /Filter /Adobe.PubSec" },
            { "a version without its revision", aes, " /R 3" },
            { "an undefined string filter", aes, " /StrF /Other" },
            { "a method of no name", aes, " /CF << /StdCF << /CFM /Unknown >> >>" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream memory(AsBytes(EncryptedPdf(c.crypt, c.extra)));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.PageCount(), 2);
            EXPECT_EQ(pdf.MetaTitle() + pdf.MetaAuthor() + pdf.MetaSubject() + pdf.MetaCreated(), "");
        }
    }

    TEST(PDFInfo, IdentityCryptFiltersLeaveTheirBytesAsTheyAre)
    {
        // Strings and streams that the identity filter names are written in the clear: through the
        // file's string and stream filters, or through a crypt filter that the metadata stream names
        // first among its own filters (where the file's stream filter would decrypt it, and the
        // title, which here is clear, reads as nothing).
        struct TCase
        {
            std::string filters, metadataFilters;
            bool compressed, titleClear;
        };
        const TCase cases[] = {
            { " /StrF /Identity /StmF /Identity", "", false, true },
            { " /CF << /StdCF << /CFM /None >> >>", "", false, true },
            { "", "/Filter /Crypt", false, false },
            { "", "/Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null]", true, false },
            { " /CF << /StdCF << /CFM /AESV2 >> /Clear << /CFM /None >> >>",
                "/Filter [/Crypt] /DecodeParms << /Type /CryptFilterDecodeParms /Name /Clear >>", false, false },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.filters + c.metadataFilters);
            std::string file = EncryptedPdf({ "", 4, 4, 128, ckAESV2, true, "", false }, c.filters);
            // The writer encrypted them all the same: put clear values in their place.
            TPdfWriter w("1.6");
            w.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>");
            w.Object(2, PagesNode({ 3 }, "1"));
            w.Object(3, kPage);
            w.Object(4, "<< /Title (Clear title) >>");
            const std::string text = "<x:xmpmeta><dc:subject>Clear subject</dc:subject></x:xmpmeta>";
            const std::string packet = c.compressed ? Packed(text) : text;
            w.Object(5,
                "<< /Type /Metadata " + c.metadataFilters + " /Length " + std::to_string(packet.size())
                    + " >>\nstream\n" + packet + "\nendstream");
            const size_t encryptAt = file.find("7 0 obj\n");
            w.Object(7, file.substr(encryptAt + 8, file.find("\nendobj", encryptAt) - encryptAt - 8));
            const size_t idAt = file.find("/ID [");
            w.Table(
                "/Size 9 /Root 1 0 R /Info 4 0 R /Encrypt 7 0 R " + file.substr(idAt, file.find(']', idAt) + 1 - idAt));
            TMemoryByteStream memory(AsBytes(w.Text()));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.MetaTitle(), c.titleClear ? "Clear title" : "");
            EXPECT_EQ(pdf.MetaSubject(), "Clear subject");
        }
    }

    TEST(PDFInfo, EncryptedFilesAgreeWithQpdfAndExiftool)
    {
        if (!testing::ToolAvailable("qpdf"))
            GTEST_SKIP() << "qpdf is not installed: it writes the encrypted files";
        const bool exiftool = testing::ToolAvailable("exiftool");
        // The plain file: two pages, the title and author as UTF-16, and the subject in the metadata.
        const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                   "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                                   "rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:subject><rdf:Bag>"
                                   "<rdf:li>Geheim</rdf:li><rdf:li>XMP</rdf:li></rdf:Bag></dc:subject>"
                                   "</rdf:Description></rdf:RDF></x:xmpmeta>";
        TPdfWriter w("1.6");
        w.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>");
        w.Object(2, PagesNode({ 3, 6 }, "2"));
        w.Object(3, kPage);
        w.Object(4,
            "<< /Title " + HexOf(Utf16Be(u"\u00DCn\u00EFc\u00F8d\u00E9 l\u00E4tin")) + " /Author "
                + HexOf(Utf16Be(u"\u00D8le \u00D8rsted")) + " /CreationDate (D:20240102030405Z) >>");
        w.Object(5,
            "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) + " >>\nstream\n" + packet
                + "\nendstream");
        w.Object(6, kPage);
        w.Table("/Size 7 /Root 1 0 R /Info 4 0 R");
        const std::string base = w.Text();
        // exiftool takes seconds for each file of the revision 6, so it reads one of them.
        struct TCase
        {
            const char* arguments;
            bool open;
            bool exiftool = true;
        };
        const TCase cases[] = {
            { "--allow-weak-crypto --encrypt '' '' 40 --", true },
            { "--allow-weak-crypto --encrypt '' '' 128 --use-aes=n --", true },
            { "--allow-weak-crypto --encrypt '' '' 128 --use-aes=n --cleartext-metadata --", true },
            { "--encrypt '' '' 128 --use-aes=y --", true },
            { "--encrypt '' '' 128 --use-aes=y --cleartext-metadata --", true },
            { "--object-streams=generate --encrypt '' '' 128 --use-aes=y --", true },
            { "--encrypt '' '' 256 --", true },
            { "--encrypt '' '' 256 --cleartext-metadata --", true, false },
            { "--object-streams=generate --encrypt '' '' 256 --", true, false },
            { "--allow-weak-crypto --encrypt '' '' 256 --force-R5 --", true },
            { "--allow-weak-crypto --encrypt user owner 40 --", false },
            { "--allow-weak-crypto --encrypt user owner 128 --use-aes=n --", false },
            { "--encrypt user owner 128 --use-aes=y --", false },
            { "--encrypt user owner 256 --", false },
            { "--encrypt user owner 256 --cleartext-metadata --", false },
        };
        // exiftool reads all the files that open in one run, one line each.
        const testing::TTempFolder folder;
        std::string names, ours;
        int index = 0;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.arguments);
            const std::optional<std::string> file
                = testing::RunOnBytes(folder, std::string("qpdf ") + c.arguments + " in out", base);
            ASSERT_TRUE(file.has_value());
            ASSERT_NE(file->find("/Encrypt"), std::string::npos);
            TMemoryByteStream memory(AsBytes(*file));
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadStream(memory));
            EXPECT_EQ(pdf.PageCount(), 2);
            EXPECT_EQ(pdf.MetaTitle(), c.open ? kEncryptedTitle : "");
            EXPECT_EQ(pdf.MetaAuthor(), c.open ? kEncryptedAuthor : "");
            EXPECT_EQ(pdf.MetaSubject(), c.open ? "Geheim; XMP" : "");
            EXPECT_EQ(pdf.MetaCreated(), c.open ? "2024-01-02 03:04:05" : "");
            if (c.open && c.exiftool) {
                const std::string name = "e" + std::to_string(index++) + ".pdf";
                testing::WriteBytes(folder / name, *file);
                names += " " + name;
                ours += pdf.MetaTitle() + "|" + pdf.MetaAuthor() + "|" + pdf.MetaSubject() + "\n";
            }
        }
        if (exiftool) {
            const std::optional<std::string> oracle = testing::RunOnBytes(
                folder, "exiftool -q -sep '; ' -p '$Title|$Author|$XMP-dc:Subject'" + names + " > out", "");
            ASSERT_TRUE(oracle.has_value());
            EXPECT_EQ(*oracle, ours);
        }
    }

} // namespace
} // namespace rs
