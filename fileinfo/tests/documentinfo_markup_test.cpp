// The document readers' one-pass markup reader against the markup document's tree on random
// markup, the office values with references and CDATA decoded, and markup of millions of elements,
// wide and deep, read in memory bounded by the text.
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLDocumentInfoMarkup.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLDocDOM.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rs {
namespace {

    // Checks a one-pass markup value reader against the full document tree, then checks the
    // document-info readers for DOCX, ODT, HTML and RTF. The reader comparison runs fixed
    // tokenizer quirks and thousands of random markups through both sides for every name in this
    // list, and needs equal results for each lookup. The later tests pin down reference and CDATA
    // decoding, where an HTML title ends, the value size cap with valid UTF-8, how XML part
    // encodings are detected, RTF escapes, and clamping of negative counts. A last test reads
    // millions of wide and deep elements inside a fixed address-space limit.
    const char* const kNames[] = { "a", "b", "dc:title", "meta", "title", "x/" };

    // What the tree gives for each name: the first element's inner markup, text and attribute x,
    // and attribute x of every element of the name.
    struct TLookups
    {
        // Each vector holds one entry per name of kNames, in that order, so index i means the same
        // name in every vector and in both helpers.
        std::vector<bool> found;
        std::vector<std::string> inner, text, attribute;
        std::vector<std::vector<std::string>> every;
    };

    // Builds the tree for the markup and records, for each name, what its first element and all
    // its elements give; an absent element yields an empty string, which the reader side must
    // reproduce.
    TLookups ThroughTheTree(const std::string& markup)
    {
        TDocDOM dom;
        // Case sensitivity is switched on both before the load and after it, so the parse and the
        // later name lookups both run with it on; names such as "dc:title" and "TITLE" must not
        // match across case.
        dom.SetCaseSensitive(true);
        dom.LoadFromText(markup);
        dom.SetCaseSensitive(true);
        TLookups lookups;
        for (const char* name : kNames) {
            const TDOMNode* node = dom.GetElementByTagName(name);
            lookups.found.push_back(node != nullptr);
            lookups.inner.push_back(node ? node->GetInnerMarkup() : "");
            // The text of the element's subtree joined with a single blank, the form the reader's
            // text kind is compared against.
            lookups.text.push_back(node ? node->GetText(" ") : "");
            lookups.attribute.push_back(node ? node->GetAttribute("x") : "");
            TDOMNodeArray all;
            // Collects every element of the name in the tree's order; only attribute x of each is
            // kept, so the reader's callbacks must arrive in the same order.
            dom.GetElementsByTagName(name, true, all);
            lookups.every.emplace_back();
            for (const TDOMNode* element : all)
                lookups.every.back().push_back(element->GetAttribute("x"));
        }
        return lookups;
    }

    // Runs the same lookups through two readers, one that wants inner markup (and every element's
    // attributes) and one that wants text. Each reader reads the whole markup once, and the values
    // are then fetched by the index of each Want call.
    TLookups ThroughTheReader(const std::string& markup)
    {
        TMarkupValueReader inner;
        TMarkupValueReader text;
        TLookups lookups;
        // Sized up front because the callbacks below write into every[i] by index while the reader
        // runs, before any other entry is pushed.
        lookups.every.resize(std::size(kNames));
        for (size_t i = 0; i < std::size(kNames); ++i) {
            inner.Want(kNames[i], TMarkupValueReader::mvkInnerMarkup);
            text.Want(kNames[i], TMarkupValueReader::mvkText);
            // The lambda captures i by value so each name's callback appends to its own list; it
            // receives the raw attribute text of each matching element.
            inner.WantEvery(kNames[i], [&lookups, i](const std::string& attributeText) {
                // A detached node is built from the raw attribute text so that attribute x is
                // parsed by the tree's own attribute code, and only the tokenizer is being
                // compared.
                lookups.every[i].push_back(TDOMNode(nullptr, "", dntNode, attributeText).GetAttribute("x"));
            });
        }
        // Both readers are given all their wants before reading; each Read is one pass over the
        // markup.
        inner.Read(markup);
        text.Read(markup);
        // Found, Value and AttributeText take the index in the order the names were wanted, which
        // is the kNames order used above.
        for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) {
            lookups.found.push_back(inner.Found(i));
            lookups.inner.push_back(inner.Value(i));
            lookups.text.push_back(text.Value(i));
            lookups.attribute.push_back(
                inner.Found(i) ? TDOMNode(nullptr, "", dntNode, inner.AttributeText(i)).GetAttribute("x") : "");
        }
        return lookups;
    }

    // Compares the two lookups name by name; ASSERT stops at the first difference, and the traces
    // name both the markup and the name.
    void ExpectSameLookups(const std::string& markup)
    {
        // PrintToString prints the markup quoted and escaped, so newlines and stray brackets in a
        // failing case stay readable.
        SCOPED_TRACE(::testing::PrintToString(markup));
        const TLookups tree = ThroughTheTree(markup);
        const TLookups reader = ThroughTheReader(markup);
        for (size_t i = 0; i < std::size(kNames); ++i) {
            SCOPED_TRACE(kNames[i]);
            ASSERT_EQ(reader.found[i], tree.found[i]);
            ASSERT_EQ(reader.inner[i], tree.inner[i]);
            ASSERT_EQ(reader.text[i], tree.text[i]);
            ASSERT_EQ(reader.attribute[i], tree.attribute[i]);
            ASSERT_EQ(reader.every[i], tree.every[i]);
        }
    }

    TEST(MarkupValueReader, GivesWhatTheTreeGivesForEachQuirkOfTheTokenizer)
    {
        // Each case stresses one tokenizer edge: empty or tagless text, unclosed or stray end
        // tags, doctype and processing instructions, comments (also unterminated), CDATA holding
        // tags, bare brackets, a quoted ">", self-closing tags, a name ending in a slash, a blank
        // after "<", an empty tag, a tab before an attribute, mixed-case attribute names and
        // truncated tags.
        const char* const cases[] = {
            "",
            "plain text",
            "<a x=\"1\"> lead <b>bold</b> tail</a>",
            "<a><b><a x='2'>inner</a></b></a>",
            "<a><b><c>unclosed</a>after",
            "<a></b>stray end</a>",
            "<a>open to the end<b>",
            "<!DOCTYPE html><title>T</title>",
            "text before<?xml?><a>x</a>",
            "<!-- <a>commented</a> --><a x=\"3\">real</a>",
            "<a><!-- c --> after comment</a>",
            "<a><![CDATA[ <b> ]]></a><a>second</a>",
            "<dc:title><![CDATA[A & B]]></dc:title>",
            "<a>1 < 2 > 0</a>",
            "<a x=\"a>b\">quoted bracket</a>",
            "<a/><a x='self'/><a>t</a>",
            "<x/>one</x/>",
            "< a>not a tag</a>",
            "<>empty</>",
            "<a\tx='tab'>t</a>",
            "<meta name=\"Author\" CONTENT=\"c\"><meta x=\"second\">",
            "<a><<b>>",
            "<a>unterminated <b",
            "<!-- never closed <a>x</a>",
            "<title>one</title><title>two</title>",
        };
        for (const char* markup : cases)
            ExpectSameLookups(markup);
    }

    // Random markup is glued from whole tags and from fragments such as "<", "</", "/>" and a lone
    // quoted bracket, so many results are malformed in ways the fixed cases do not list.
    TEST(MarkupValueReader, GivesWhatTheTreeGivesOnRandomMarkup)
    {
        const char* const pieces[] = { "<a>", "</a>", "<b x=\"1\">", "</b>", "<dc:title>", "</dc:title>",
            "<meta x='m'>", "<title>", "</title>", "<a/>", "<x/>", "</x/>", "<!-- c -->", "<!-- <a> -->",
            "<![CDATA[d]]>", "<![CDATA[<a>]]>", "<?p?>", "<!D>", " ", "  t ", "word", "<", ">", "</", "/>", "&amp;",
            "\n", "<a b>", "</>", "<a x=\"q>r\">" };
        // A fixed seed makes the 3000 markups the same on every run, so a failure can be
        // reproduced.
        std::mt19937 random(2024);
        for (int round = 0; round < 3000; ++round) {
            std::string markup;
            // From 0 to 39 pieces, so empty markup also comes up.
            const size_t count = random() % 40;
            for (size_t i = 0; i < count; ++i)
                markup += pieces[random() % std::size(pieces)];
            ExpectSameLookups(markup);
            // An ASSERT in the helper only returns from the helper; checking for a fatal failure
            // here ends the loop at the first failing markup instead of reporting thousands more.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    // Feeds the same content through DOCX core and app parts, an ODT meta part and an HTML title,
    // and compares each decoded value.
    TEST(DocumentInfo, OfficeValuesAndHtmlTitlesDecodeReferences)
    {
        // The value of an office file's element, and of an HTML title (which kept every reference as
        // written); nullptr where the case is about XML alone. HTML knows its own names (no "apos"),
        // and "&#X" as well as "&#x".
        struct TCase
        {
            const char* name;
            const char* content;
            const char* value;
            const char* htmlTitle;
        };
        const TCase cases[] = {
            { "named references", "A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;", "A & B <C> \"D\" 'E'",
                "A & B <C> \"D\" &apos;E&apos;" },
            { "HTML names", "&eacute;t&eacute; &mdash; a&nbsp;b &Eacute;",
                "&eacute;t&eacute; &mdash; a&nbsp;b &Eacute;",
                "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 a\xC2\xA0"
                "b \xC3\x89" },
            { "decimal and hexadecimal references", "caf&#233; &#x20AC;&#X1F600;", "caf\xC3\xA9 \xE2\x82\xAC&#X1F600;",
                "caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80" },
            { "a reference to an astral character", "&#x1F600;", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" },
            { "CDATA is taken as written", "<![CDATA[A &amp; B]]>", "A &amp; B", nullptr },
            { "CDATA with markup inside", "<![CDATA[<b>x</b>]]> &amp; y", "<b>x</b> & y", nullptr },
            { "unknown and broken references stay", "&j; &#0; &#xD800; &#xZZ; & alone &amp",
                "&j; &#0; &#xD800; &#xZZ; & alone &amp", "&j; &#0; &#xD800; &#xZZ; & alone &amp" },
            { "numbers of no character stay", "&#xDFFF; &#1114112; &#x110000; &#123456789; &#-1; &#;",
                "&#xDFFF; &#1114112; &#x110000; &#123456789; &#-1; &#;",
                "&#xDFFF; &#1114112; &#x110000; &#123456789; &#-1; &#;" },
            { "references are decoded once", "&amp;amp;", "&amp;", "&amp;" },
            // HTML reads the numbers 128 to 159 as the Windows-1252 characters of those bytes, where
            // Windows-1252 has one; XML reads them as the C1 controls they name.
            { "references from 128 to 159", "&#128;&#150;&#x9F;&#X8C;", "\xC2\x80\xC2\x96\xC2\x9F&#X8C;",
                "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8\xC5\x92" },
            { "the five that Windows-1252 leaves undefined, and the neighbours",
                "&#129;&#141;&#143;&#144;&#157;&#127;&#160;", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\x7F\xC2\xA0",
                "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\x7F\xC2\xA0" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Wrapping the content as ">content</" lets one string close any opening tag:
            // "<dc:title" + element + "dc:title>" gives "<dc:title>content</dc:title>".
            const std::string element = std::string(">") + c.content + "</";
            TDocumentInfo docx;
            // The same content goes into title, creator and Application; the fixed Pages value
            // checks that decoding in the other elements leaves a plain number readable.
            docx.ReadDOCXParts("<cp:coreProperties><dc:title" + element + "dc:title><dc:creator" + element
                    + "dc:creator></cp:coreProperties>",
                "<Properties><Application" + element + "Application><Pages>3</Pages></Properties>");
            // Title, author and application must all match the XML expectation, so every office
            // text value goes through the same decoding.
            EXPECT_EQ(docx.MetaTitle(), c.value);
            EXPECT_EQ(docx.MetaAuthor(), c.value);
            EXPECT_EQ(docx.MetaApplication(), c.value);
            EXPECT_EQ(docx.PageCount(), 3);
            TDocumentInfo odt;
            odt.ReadODTMeta("<office:meta><dc:title" + element + "dc:title><dc:creator" + element
                + "dc:creator><meta:document-statistic meta:page-count=\"2\"/></office:meta>");
            EXPECT_EQ(odt.MetaTitle(), c.value);
            EXPECT_EQ(odt.MetaAuthor(), c.value);
            EXPECT_EQ(odt.PageCount(), 2);
            // Cases about CDATA have no HTML expectation, since the HTML title is not read as XML.
            if (c.htmlTitle == nullptr)
                continue;
            TDocumentInfo html;
            html.ReadHTMLText(std::string("<html><head><title>") + c.content + "</title></head></html>");
            EXPECT_EQ(html.MetaTitle(), c.htmlTitle);
        }
    }

    // Fixes the extent of an HTML title: the raw text between the start and end tag, inner tags
    // and comments kept, references decoded and outer blanks trimmed. The end tag is matched
    // without case and may carry blanks before ">"; "</titles>" is not an end tag; only the first
    // title counts, and one inside a comment is skipped.
    TEST(DocumentInfo, HtmlTitleIsEverythingBetweenItsTags)
    {
        // The title element holds text only; read as markup, the blank after an inner element was
        // lost ("A <b>bold</b>title").
        struct TCase
        {
            const char* html;
            const char* title;
        };
        const TCase cases[] = {
            { "<title>A <b>bold</b> title</title>", "A <b>bold</b> title" },
            { "<head><title> x <!-- note --> y </title></head>", "x <!-- note --> y" },
            { "<title>a<br/> b <i> c</i> </title>", "a<br/> b <i> c</i>" },
            { "<title>  two  blanks\n inside </title>", "two  blanks inside" },
            { "<title>A &amp; <i>B</i> &#150; C</title>", "A & <i>B</i> \xE2\x80\x93 C" },
            { "<title lang=\"en\">T <b>x</b> y</TITLE >", "T <b>x</b> y" },
            { "<title>a </titles> b</title\n>", "a </titles> b" },
            { "<title>T</title><title>second</title>", "T" },
            { "<!-- <title>no</title> --><title>yes</title>", "yes" },
            // Without an end tag the title ends where the head does: at the first tag that is none of
            // the text-level ones (it ran to the end of the text).
            { "<html><title>Only <b>x</b> y", "Only <b>x</b> y" },
            { "<title>Open title</head><body><p>A long body</p></body>", "Open title" },
            { "<title>Open <i>x</i> 1 < 2 <meta name=a content=b><p>body", "Open <i>x</i> 1 < 2" },
            { "<title>Up<BODY>text", "Up" },
            { "<title/><p>text</p>", "" },
            { "<p>no title</p>", "" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.html);
            TDocumentInfo html;
            html.ReadHTMLText(c.html);
            EXPECT_EQ(html.MetaTitle(), c.title);
        }
    }

    // Checks that each format's reader cuts a value at kMaxDocumentValueBytes, on a character
    // boundary.
    TEST(DocumentInfo, NoValueIsLongerThanTheCapAndEachIsValidUtf8)
    {
        // An HTML title without its end tag gave the rest of a 2 MB page; every reader's values are
        // cut before the character that would cross the cap.
        const std::string body(2 * 1024 * 1024, 'x');
        // Starts with a two-byte character, so a cut must count it as a whole.
        std::string longTitle = "\xC3\xA9" + std::string(kMaxDocumentValueBytes, 'a');
        TDocumentInfo html;
        // With no end tag and no further tag, the title runs into the 2 MB of text and must stop
        // at exactly the cap.
        html.ReadHTMLText("<title>" + body);
        EXPECT_EQ(html.MetaTitle().size(), kMaxDocumentValueBytes);
        // A second read on the same object replaces the values from the first.
        html.ReadHTMLText("<title>a" + longTitle + "</title><meta name=\"author\" content=\"" + longTitle + "\">");
        // "a" (1 byte) plus the two-byte character plus kMax-3 letters is exactly kMax bytes.
        EXPECT_EQ(html.MetaTitle(), "a\xC3\xA9" + std::string(kMaxDocumentValueBytes - 3, 'a'));
        // The two-byte character plus kMax-2 letters is exactly kMax bytes.
        EXPECT_EQ(html.MetaAuthor(), "\xC3\xA9" + std::string(kMaxDocumentValueBytes - 2, 'a'));
        TDocumentInfo rtf;
        rtf.ReadRTFText("{\\rtf1{\\info{\\title " + body + "}{\\author bad \xFF}}}");
        EXPECT_EQ(rtf.MetaTitle().size(), kMaxDocumentValueBytes);
        // The stray byte comes out as the replacement character, so the value stays valid UTF-8.
        EXPECT_EQ(rtf.MetaAuthor(), "bad \xEF\xBF\xBD");
        TDocumentInfo docx;
        // An empty app part is allowed; the title cap still holds for the core part alone.
        docx.ReadDOCXParts("<cp:coreProperties><dc:title>" + body + "</dc:title></cp:coreProperties>", "");
        EXPECT_EQ(docx.MetaTitle().size(), kMaxDocumentValueBytes);
    }

    TEST(DocumentInfo, HtmlMetaValuesDecodeTheirReferences)
    {
        TDocumentInfo html;
        // Meta content gets HTML reference decoding: named, the 150 of the Windows-1252 range, an
        // astral hexadecimal, and an unknown name kept as written.
        html.ReadHTMLText("<head><meta name=\"author\" content=\"Smith &amp; Jones\">"
                          "<meta name=\"keywords\" content=\"caf&eacute;, &#150;, &#x1F600;, &bogus;\">"
                          "<meta name=\"description\" content=\"&lt;b&gt;\"></head>");
        EXPECT_EQ(html.MetaAuthor(), "Smith & Jones");
        EXPECT_EQ(html.MetaKeywords(), "caf\xC3\xA9, \xE2\x80\x93, \xF0\x9F\x98\x80, &bogus;");
        EXPECT_EQ(html.MetaDescription(), "<b>");
    }

    TEST(DocumentInfo, OfficeXmlPartsAreDecodedByTheirMarkOrDeclaration)
    {
        // A part declared in another encoding came out as its raw bytes, and one in UTF-16 as nothing.
        const auto utf16 = [](const std::string& ascii, bool bigEndian, bool mark) {
            std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
            for (const char c : ascii)
                out += bigEndian ? std::string { '\0', c } : std::string { c, '\0' };
            return out;
        };
        // The title holds two raw bytes above 127, so the result shows which single-byte encoding
        // was applied.
        const std::string core = "<cp:coreProperties><dc:title>Caf\xE9 \x80</dc:title></cp:coreProperties>";
        const std::string utf16Core
            = "<cp:coreProperties><dc:title>Caf</dc:title><dc:creator>A</dc:creator></cp:coreProperties>";
        struct TCase
        {
            const char* name;
            std::string part;
            const char* title;
        };
        // The encoding comes from a byte-order mark when present, otherwise from the declaration;
        // UTF-16LE without a mark relies on the declaration alone. An undeclared or invalid UTF-8
        // byte becomes the replacement character, and an encoding that cannot be converted yields
        // an empty title.
        const TCase cases[] = {
            { "ISO 8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + core, "Caf\xC3\xA9 \xC2\x80" },
            { "Windows-1252", "<?xml version='1.0' encoding='windows-1252'?>" + core, "Caf\xC3\xA9 \xE2\x82\xAC" },
            { "UTF-8 declared, with bytes that are none", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + core,
                "Caf\xEF\xBF\xBD \xEF\xBF\xBD" },
            { "UTF-8 mark", "\xEF\xBB\xBF<cp:coreProperties><dc:title>Caf\xC3\xA9</dc:title></cp:coreProperties>",
                "Caf\xC3\xA9" },
            { "UTF-16LE with mark", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + utf16Core, false, true),
                "Caf" },
            { "UTF-16BE with mark", utf16(utf16Core, true, true), "Caf" },
            { "UTF-16LE without mark", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + utf16Core, false, false),
                "Caf" },
            { "an encoding of the converter", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>" + core,
                "Caf\xD0\x98 \xE2\x94\x80" },
            { "an encoding that cannot be converted gives no text of other bytes",
                "<?xml version=\"1.0\" encoding=\"x-unknown\"?>" + core, "" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TDocumentInfo docx;
            docx.ReadDOCXParts(c.part, "");
            EXPECT_EQ(docx.MetaTitle(), c.title);
            TDocumentInfo odt; // the same part as an ODT file's meta.xml
            odt.ReadODTMeta(c.part);
            EXPECT_EQ(odt.MetaTitle(), c.title);
        }
    }

    TEST(DocumentInfo, RtfInformationValuesDecodeTheirEscapes)
    {
        struct TCase
        {
            const char* name;
            const char* rtf;
            const char* title;
        };
        const TCase cases[] = {
            { "Windows-1252 without a code page, \\u with its one fallback",
                "{\\rtf1\\ansi{\\info{\\title Caf\\'e9 \\u1058?}}}", "Caf\xC3\xA9 \xD0\xA2" },
            { "the document's code page", "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'cf\\'f0\\'e8}}}",
                "\xD0\x9F\xD1\x80\xD0\xB8" },
            { "\\uc0 in the header", "{\\rtf1\\uc0{\\info{\\title a\\u1058 b}}}",
                "a\xD0\xA2"
                "b" },
            { "\\uc2 skips an escape and a character", "{\\rtf1{\\info{\\title \\uc2\\u1058\\'3fxy}}}", "\xD0\xA2y" },
            { "a negative \\u and a surrogate pair", "{\\rtf1{\\info{\\title \\u-4064?\\u-10179?\\u-8704?}}}",
                "\xEF\x80\xA0\xF0\x9F\x98\x80" },
            { "escaped symbols", "{\\rtf1{\\info{\\title a\\\\b\\~c \\tab d}}}",
                "a\\b\xC2\xA0"
                "c \td" },
            { "no blank after the key", "{\\rtf1{\\info{\\title\\u1058?x}}}", "\xD0\xA2x" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TDocumentInfo rtf;
            rtf.ReadRTFText(c.rtf);
            EXPECT_EQ(rtf.MetaTitle(), c.title);
        }
        TDocumentInfo dates;
        // With no \ansicpg, \'fc is read in the default code page; the creation time group is kept
        // as its control words without the first backslash.
        dates.ReadRTFText("{\\rtf1{\\info{\\author J\\'fcrgen}{\\creatim\\yr2020\\mo5}}}");
        EXPECT_EQ(dates.MetaAuthor(), "J\xC3\xBCrgen");
        EXPECT_EQ(dates.MetaCreated(), "yr2020\\mo5");
    }

    // Negative counts, revisions and editing times come out as 0, INT_MIN included, while positive
    // values in the same part are read as written.
    TEST(DocumentInfo, OfficeNumbersBelowZeroAreZero)
    {
        // A count, revision or editing time is never negative; it went into the list as written.
        TDocumentInfo docx;
        docx.ReadDOCXParts("<cp:coreProperties><cp:revision>-3</cp:revision></cp:coreProperties>",
            "<Properties><Pages>-1</Pages><Words>-2147483648</Words><TotalTime>-5</TotalTime>"
            "<Characters>7</Characters></Properties>");
        EXPECT_EQ(docx.Revision(), 0);
        EXPECT_EQ(docx.PageCount(), 0);
        EXPECT_EQ(docx.WordCount(), 0);
        EXPECT_EQ(docx.EditingTime(), 0);
        EXPECT_EQ(docx.CharCountWithoutSpaces(), 7);
        TDocumentInfo odt;
        odt.ReadODTMeta("<office:meta><meta:editing-cycles>-4</meta:editing-cycles><meta:document-statistic "
                        "meta:page-count=\"-2\" meta:word-count=\"5\" meta:character-count=\"-9\"/></office:meta>");
        EXPECT_EQ(odt.Revision(), 0);
        EXPECT_EQ(odt.PageCount(), 0);
        EXPECT_EQ(odt.WordCount(), 5);
        // The ODT character-count fills the count with spaces, the DOCX Characters the count
        // without.
        EXPECT_EQ(odt.CharCountWithSpaces(), 0);
    }

    // Reads HTML, ODT and DOCX texts of millions of elements under a 160 MiB address-space limit,
    // far below the size of their trees, so only a reader whose memory grows with the text and
    // path can pass.
    TEST(DocumentInfo, ReadsMillionsOfElementsWideOrDeepInMemoryBoundedByTheText)
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
        // Three million elements side by side and two million nested: the tree of either takes
        // about a gigabyte, the path and the values a few dozen megabytes.
        std::string wide;
        // 3,000,000 × 7 bytes is 21,000,000 bytes, which fits in the 22 MiB reserved, so building
        // the string does not reallocate.
        wide.reserve(22u << 20);
        for (int i = 0; i < 3000000; ++i)
            wide += "<a></a>";
        std::string deep;
        // 2,000,000 × 5 bytes is 10,000,000 bytes, under the 11 MiB reserved; the divs are never
        // closed, so the open path reaches two million levels.
        deep.reserve(11u << 20);
        for (int i = 0; i < 2000000; ++i)
            deep += "<div>";
        // The title comes after the whole body, so the reader must get past every element to find
        // it.
        const std::string html = "<html><head><meta name=\"author\" content=\"Ana\"></head><body>" + wide + deep
            + "</body><title> A &amp; B </title></html>";
        const std::string meta = "<office:meta><dc:title>A &amp; B</dc:title>" + wide + deep
            + "<dc:creator>Ana</dc:creator><meta:document-statistic meta:page-count=\"7\"/></office:meta>";
        // Here the deep nesting comes first and the title sits inside it, before the wide run and
        // the revision.
        const std::string core = "<cp:coreProperties>" + deep + "<dc:title>A &amp; B</dc:title>" + wide
            + "<cp:revision>4</cp:revision></cp:coreProperties>";
        // The lambda's bool and the outcome of the limited run come back as a code: 0 for right
        // values, 1 for wrong ones, 2 for running out of memory, 3 when no limit can be set.
        const int result = testing::RunWithinAddressSpace(size_t(160) << 20, [&] {
            TDocumentInfo info;
            info.ReadHTMLText(html);
            if (info.MetaTitle() != "A & B" || info.MetaAuthor() != "Ana")
                return false;
            info.Clear();
            info.ReadODTMeta(meta);
            if (info.MetaTitle() != "A & B" || info.MetaAuthor() != "Ana" || info.PageCount() != 7)
                return false;
            info.Clear();
            info.ReadDOCXParts(core, "");
            return info.MetaTitle() == "A & B" && info.Revision() == 4;
        });
        // Where the platform cannot limit the address space the test is skipped rather than run
        // unbounded.
        if (result == 3)
            GTEST_SKIP() << "cannot limit the address space here";
        EXPECT_EQ(result, 0) << "1: wrong values, 2: ran out of memory";
#endif
    }

} // namespace
} // namespace rs
