// Tests of the markup document: selectors as a table over one small page, loading and saving as a
// table, the lookups and removals, a round trip of generated markup, the matcher and the removal
// walks against a plain reading of the selector rules on random trees, and the deep and hostile
// documents that must load, save, match, remove and free without recursion.
#include "textengine/KVLDocDOM.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace rs {
namespace {

    // A node of a loaded document picked by a short path: "" the root, "tag" the first element of
    // that name, "tag/N" its N-th child (from 0).
    TDOMNode* Pick(const TDocDOM& doc, const std::string& path)
    {
        // Without a slash, substr(0, npos) takes the whole path; an empty name gives the root, as
        // GetElementByTagName("") returns it.
        const size_t slash = path.find('/');
        TDOMNode* node = doc.GetElementByTagName(path.substr(0, slash));
        if (node != nullptr && slash != std::string::npos)
            node = node->Child(std::stoi(path.substr(slash + 1)));
        return node;
    }

    // One selector case: the markup, the node picked by Pick, the selector, the case flag and the
    // expected match.
    struct TSelectorCase
    {
        const char* markup;
        const char* node;
        const char* selector;
        bool caseSensitive;
        bool expected;
    };

    // The div holds h1, the text "x", p, a, b, span and br, and a separate top-level P follows the
    // div; the href of b holds the quotes themselves.
    constexpr const char* kPage = "<div id=\"main\" class=\"big note\"><h1>T</h1>x<p class=\"a note\" title=\"xaby\" "
                                  "style=\"font-weight:bold;\">y</p><a href=\"x\" class=\"x\">l</a><b "
                                  "href=\"'x'\"></b><span id=\"x\" class=\"y\"></span><br/></div><P>z</P>";

    TEST(TDOMNode, SelectorsMatchAsTheTableSays)
    {
        // Notable rows: ":first-child" alone fails where "div:first-child" holds, "p.a.note" fails
        // though p has both classes, "[style~=bold]" holds on "font-weight:bold;", and a leading
        // or trailing blank makes a selector match nothing.
        const TSelectorCase cases[] = {
            // Tag names, ids and case.
            { kPage, "P", "p", false, true },
            { kPage, "P", "p", true, false },
            { kPage, "div", "#Main", false, true },
            { kPage, "div", "#Main", true, false },
            { kPage, "div", "#main", true, true },
            // "*" and ":empty" reach the root and text nodes.
            { kPage, "", "*", false, true },
            { kPage, "div/1", "*", false, true },
            { kPage, "div/1", ":empty", false, true },
            { kPage, "br", ":empty", false, true },
            { kPage, "div", ":empty", false, false },
            { kPage, "div", "* > div", false, true },
            { kPage, "p", "* > div", false, false },
            // Combinators.
            { kPage, "p", "div p", false, true },
            { kPage, "p", "div > p", false, true },
            { kPage, "p", "div>p", false, true },
            { kPage, "p", "h1 + p", false, true },
            { kPage, "p", "h1 ~ p", false, true },
            { kPage, "h1", "p ~ h1", false, false },
            { kPage, "a", "h1 + a", false, false },
            { kPage, "a", "div > h1 ~ a", false, true },
            { kPage, "p", "body p", false, false },
            { kPage, "p", "> p", false, false },
            { kPage, "p", "div > + p", false, false },
            { "<div><ul><li>i</li></ul></div>", "li", "div > ul li", false, true },
            { "<div><ol><ul><li>i</li></ul></ol></div>", "li", "div > ul li", false, false },
            // Blanks and commas.
            { kPage, "p", " p", false, false },
            { kPage, "p", "p ", false, false },
            { kPage, "a", "a,,b", false, true },
            { kPage, "b", "a,,b", false, true },
            { kPage, "p", "a,,b", false, false },
            { kPage, "b", "a, b", false, true },
            // Attribute conditions: names and values exact, quotes part of the value.
            { kPage, "a", "[href]", false, true },
            { kPage, "p", "[href]", false, false },
            { kPage, "a", "a[href=x]", false, true },
            { kPage, "a", "a[href='x']", false, false },
            { kPage, "b", "b[href='x']", false, true },
            { kPage, "a", "a[HREF=x]", false, false },
            { kPage, "p", "[title*=ab]", false, true },
            { kPage, "p", "[title*=]", false, false },
            { kPage, "div", "[class~=note]", false, true },
            { kPage, "div", "[class~=not]", false, false },
            { kPage, "p", "[style~=bold]", false, true },
            { kPage, "p", "h1[title*=ab]", false, false },
            // Classes and pseudo-classes.
            { kPage, "p", "p.note", false, true },
            { kPage, "p", "p.NOTE", false, true },
            { kPage, "p", "p.NOTE", true, false },
            { kPage, "p", ".note", false, true },
            { kPage, "p", "p.a.note", false, false },
            { kPage, "span", "#x.y", false, false },
            { kPage, "span", "span.y", false, true },
            { kPage, "a", "a.x", false, true },
            { kPage, "a", "a:hover", false, false },
            { kPage, "div", "div:first-child", false, true },
            { kPage, "div", ":first-child", false, false },
            { kPage, "p", "", false, false },
        };
        for (const auto& c : cases) {
            TDocDOM doc;
            doc.LoadFromText(c.markup);
            // The case flag is set after loading and applies to every node already in the tree.
            doc.SetCaseSensitive(c.caseSensitive);
            const TDOMNode* node = Pick(doc, c.node);
            ASSERT_NE(node, nullptr) << c.node;
            EXPECT_EQ(node->MatchesSelector(c.selector), c.expected)
                << "node " << c.node << ", selector «" << c.selector << "», case " << c.caseSensitive;
        }
    }

    // Loaded text and its expected save; the TextJoins test reuses saved as the expected GetText
    // result.
    struct TLoadCase
    {
        const char* text;
        const char* saved;
    };

    TEST(TDocDOM, SavesWhatWasLoadedWithTheKnownChanges)
    {
        // Saving normalises known forms: an end tag takes the start tag's spelling ("</P>"), only
        // quoted attributes survive and are written with double quotes, whitespace-only text
        // between elements and leading blanks of one-line text are dropped, an element closed by
        // an outer end tag gets no end tag, and one left open at the end of the text gets one.
        const TLoadCase cases[] = {
            { "<a><b>x</b></a>", "<a><b>x</b></a>" },
            { "<a><b></a>", "<a><b></a>" },
            { "<a></b></a>", "<a></a>" },
            { "<P>x</p>", "<P>x</P>" },
            { "<br/>", "<br/>" },
            { "<br />", "<br/>" },
            { "<br/ >", "<br/></br/>" },
            { "<?xml version='1.0'?><r>x</r>", "<?xml version='1.0'?><r>x</r>" },
            { "hello <b>x</b>", "hello <b>x</b>" },
            { "hello <b>x</b><!--c-->", "hello <b>x</b><!--c--></!--c-->" },
            { "<p>  hi</p>", "<p>hi</p>" },
            { "<p>\n  hi  </p>", "<p>\n  hi  </p>" },
            { "<p>x</p>  <p>y</p>", "<p>x</p><p>y</p>" },
            { "<p>x</p>tail", "<p>x</p>tail" },
            { "<a href='x'>", "<a href=\"x\"></a>" },
            { "<a  href = \"x\"  b=c >t</a>", "<a href=\"x\">t</a>" },
            { "<p><!--x-->y</p>", "<p><!--x-->y</p>" },
            { "<p><!-- c -->y</p>", "<p><!-->y</p>" },
            { "a < b > c", "a < b > c" },
            { "<a>x<b</a>", "<a>x<b</a>" },
            { "<a b<c>d</a>", "<a b<c>d</c>" },
            { "</><a>x</a>", "<a>x</a>" },
            // Bytes that form no tag stay text: a cut-off tag, a tag left open at the end, a stray '>',
            // and comments and sections with a '<' inside.
            { "<p><!-- draft\n<p>y</p>", "<p><!-- draft\n<p>y</p></p>" },
            { "<p>1 <> 2 >3</p>\n<", "<p>1 <> 2 >3</p>\n<" },
            { "<r><![CDATA[<a>]]><?x a<b?><!--<c>--></r>", "<r><![CDATA[<a>]]><?x a<b?><!--<c>--></r>" },
            { "", "" },
            // Without an element after the declarations the whole text is prolog.
            { "<!-- only a comment -->", "<!-- only a comment -->" },
            { "<?xml version=\"1.0\"?>\n", "<?xml version=\"1.0\"?>\n" },
            { "x<!y<", "x<!y<" },
            // References and entity declarations stay as written; nothing expands.
            { "<!DOCTYPE r [<!ENTITY e \"&e;&e;\">]><r>&e;&amp;</r>",
                "<!DOCTYPE r [<!ENTITY e \"&e;&e;\">]><r>&e;&amp;</r>" },
        };
        for (const auto& c : cases) {
            TDocDOM doc;
            // Every case loads successfully, including empty and malformed text.
            EXPECT_TRUE(doc.LoadFromText(c.text));
            EXPECT_EQ(doc.SaveToText(), c.saved) << "loaded «" << c.text << "»";
        }
    }

    TEST(TDocDOM, LoadingBuildsTheTreeTheTokenizerDescribes)
    {
        TDocDOM doc;
        // "a" closes normally, b is closed by "</a>" without an end tag of its own, c is
        // self-closing, and its class value splits on blanks with empty pieces dropped.
        doc.LoadFromText("<a><b></a><c x=\"1\" id=\"i\" class=\" k  l \"/>");
        TDOMNode* a = doc.GetElementByTagName("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Parent, doc.Document());
        EXPECT_EQ(a->ClosingType, dncDefault);
        EXPECT_EQ(a->Child(0)->TagName, "b");
        EXPECT_EQ(a->Child(0)->ClosingType, dncNone);
        TDOMNode* c = doc.GetElementByTagName("c");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ClosingType, dncSelfClosing);
        EXPECT_EQ(c->ID(), "i");
        EXPECT_EQ(c->Classes.Items, (TStrArray { "k", "l" }));
        // Position is the index among the parent's children: c is the root's second child.
        EXPECT_EQ(c->Position(), 1);

        // A later load replaces the tree but keeps a prolog the new text does not replace.
        doc.LoadFromText("<!DOCTYPE html><p>x</p>");
        doc.LoadFromText("<q>y</q>");
        EXPECT_EQ(doc.Prolog, "<!DOCTYPE html>");
        EXPECT_EQ(doc.SaveToText(), "<!DOCTYPE html><q>y</q>");
        // Clear also drops the kept prolog, so nothing at all is saved.
        doc.Clear();
        EXPECT_EQ(doc.SaveToText(), "");
    }

    // A quote after an attribute's '=' opens a value that runs to the next quote of its kind, and
    // '<', '>' and "/>" inside it belong to the value; anywhere else a quote is an ordinary byte.
    TEST(TDocDOM, QuotedAttributeValuesAreReadWhole)
    {
        struct TQuoteCase
        {
            const char* text;
            const char* value; // of the attribute t of the first element
            const char* saved;
        };
        // Each case gives the markup, the value read for attribute t and the text that SaveToText
        // writes.
        const TQuoteCase cases[] = {
            { "<a t=\"x>y\">z</a>", "x>y", "<a t=\"x>y\">z</a>" },
            { "<a t='x>y'>z</a>", "x>y", "<a t=\"x>y\">z</a>" },
            { "<a t = \"<b>\">z</a>", "<b>", "<a t=\"<b>\">z</a>" },
            { "<a t=\"/>\">z</a>", "/>", "<a t=\"/>\">z</a>" },
            { "<a t='/>'/>", "/>", "<a t=\"/>\"/>" },
            { "<a t='say \"hi\"'>z</a>", "say \"hi\"", "<a t=\"say \"hi\"\">z</a>" },
            { "<a t=\"it's\">z</a>", "it's", "<a t=\"it's\">z</a>" },
            // Without quotes the first '>' ends the tag; a quote never closed is an ordinary byte.
            { "<a t=x>y</a>", "", "<a>y</a>" },
            { "<a t=\"x>y</a>", "x", "<a t=\"x\">y</a>" },
            // A quote that follows no '=' opens nothing.
            { "<a x\"y>z\" t='1'>w</a>", "", "<a =\"y\">z\" t='1'>w</a>" },
        };
        for (const TQuoteCase& c : cases) {
            SCOPED_TRACE(c.text);
            TDocDOM doc;
            doc.LoadFromText(c.text);
            const TDOMNode* a = doc.GetElementByTagName("a");
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->GetAttribute("t"), c.value);
            EXPECT_EQ(doc.SaveToText(), c.saved);
            // Without changes, SaveKeepingSource returns the source byte for byte, even where
            // SaveToText rewrites quotes or drops attributes.
            EXPECT_EQ(doc.SaveKeepingSource(c.text), c.text);
        }
    }

    // Written back into the text it was read from, a tree keeps every byte outside what changed.
    TEST(TDocDOM, SavingIntoTheSourceWritesOnlyWhatChanged)
    {
        // The source mixes a prolog, doubled blanks, a stray "</q>" and an unclosed "<i>", all of
        // which SaveToText would rewrite.
        const std::string text = "<?xml version='1.0'?>\n<r  a='1'>\n  <p>x</p> </q>\n  <b k='v'>y</b>  <i>";
        TDocDOM doc;
        doc.LoadFromText(text);
        EXPECT_EQ(doc.SaveKeepingSource(text), text);
        EXPECT_TRUE(doc.Document()->RemoveBySelector("p"));
        // Only the bytes "<p>x</p>" go; the blanks on either side of them stay, giving "\n
        // </q>".
        EXPECT_EQ(doc.SaveKeepingSource(text), "<?xml version='1.0'?>\n<r  a='1'>\n   </q>\n  <b k='v'>y</b>  <i>");
        // A changed start tag is written anew; its content and end tag stay.
        doc.GetElementByTagName("b")->Attributes.Items.clear();
        EXPECT_EQ(doc.SaveKeepingSource(text), "<?xml version='1.0'?>\n<r  a='1'>\n   </q>\n  <b>y</b>  <i>");
        // A node made anew is written where it stands in the tree.
        doc.GetElementByTagName("b")->AddChild("n", dntNode, "m=\"1\"");
        EXPECT_EQ(
            doc.SaveKeepingSource(text), "<?xml version='1.0'?>\n<r  a='1'>\n   </q>\n  <b>y<n m=\"1\"></n></b>  <i>");
        // Any other text than the one loaded gets the tree as SaveToText writes it.
        EXPECT_EQ(doc.SaveKeepingSource(text + " "), doc.SaveToText());
    }

    TEST(TDocDOM, LoadsFromAFileAndTreatsAMissingFileAsEmpty)
    {
        testing::TTempFolder folder;
        // The file begins with a UTF-8 byte order mark, which must not show up in the element's
        // content.
        testing::WriteBytes(folder / "a.xml", "\xEF\xBB\xBF<r><t>\xC3\xBC</t></r>");
        TDocDOM doc;
        EXPECT_TRUE(doc.LoadFromFile(folder / "a.xml"));
        EXPECT_EQ(doc.GetInnerMarkupByTagName("t", true, ""), "\xC3\xBC");
        // A missing file counts as a successful load of an empty document.
        EXPECT_TRUE(doc.LoadFromFile(folder / "missing.xml"));
        EXPECT_EQ(doc.Document()->Count(), 0);
    }

    // Tag names are matched exactly; GetIntegerByTagName trims blanks, reads a "$" prefix as
    // hexadecimal ("$1F" is 31), and returns the default for empty, partly numeric or missing
    // elements.
    TEST(TDocDOM, LookupsFindByExactTagName)
    {
        TDocDOM doc;
        doc.LoadFromText("<r><n> 42 </n><e></e><x>4x</x><h>$1F</h><a><a>in</a></a><a/></r>");
        EXPECT_EQ(doc.GetElementByTagName(""), doc.Document());
        EXPECT_EQ(doc.GetElementByTagName("N"), nullptr);
        EXPECT_EQ(doc.GetIntegerByTagName("n", -1), 42);
        EXPECT_EQ(doc.GetIntegerByTagName("h", -1), 31);
        EXPECT_EQ(doc.GetIntegerByTagName("e", -1), -1);
        EXPECT_EQ(doc.GetIntegerByTagName("x", -1), -1);
        EXPECT_EQ(doc.GetIntegerByTagName("missing", -1), -1);
        // The leading blank of " 42 " was already dropped at load, leaving "42 ".
        EXPECT_EQ(doc.GetInnerMarkupByTagName("n", false, "d"), "42 ");
        EXPECT_EQ(doc.GetInnerMarkupByTagName("missing", true, "d"), "d");
        EXPECT_EQ(doc.GetInnerMarkupByTagName("a", true, ""), "<a>in</a>");

        // The root put into the list beforehand is gone after the call, so the list is replaced,
        // not appended to.
        TDOMNodeArray nodes { doc.Document() };
        // With true, the a nested inside another a is found too: 3 nodes.
        doc.GetElementsByTagName("a", true, nodes);
        EXPECT_EQ(nodes.size(), 3u);
        // With false, only the outer a and the self-closing one are found.
        doc.GetElementsByTagName("a", false, nodes);
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(nodes[1]->ClosingType, dncSelfClosing);
    }

    TEST(TDOMNode, TextJoinsNonEmptyPiecesWithTheSeparator)
    {
        // Empty elements add no piece, so no separator is doubled, and "&amp;" is returned
        // undecoded.
        const TLoadCase cases[] = {
            { "<p>a<b>b</b>c</p>", "a b c" },
            { "<p></p>", "" },
            { "<p>a<b></b>c &amp;</p>", "a c &amp;" },
        };
        for (const auto& c : cases) {
            TDocDOM doc;
            doc.LoadFromText(c.text);
            EXPECT_EQ(doc.GetElementByTagName("p")->GetText(" "), c.saved) << c.text;
        }
    }

    struct TRemoveEmptyCase
    {
        const char* text;
        const char* selector;
        bool ignoreWhitespace;
        const char* saved;
    };

    // Removal goes from the leaves up, so a parent emptied by removing its children can go too; a
    // tab or newline counts as content unless whitespace is ignored.
    TEST(TDocDOM, RemoveEmptyElementsWorksFromTheLeavesUp)
    {
        // In "i, div", removing i leaves p empty, but p is not selected and keeps div from being
        // empty.
        const TRemoveEmptyCase cases[] = {
            { "<div><p></p><br/>x</div>", "*", false, "<div>x</div>" },
            { "<div>\n<p>\t</p></div>", "*", false, "<div>\n<p>\t</p></div>" },
            { "<div>\n<p>\t</p></div>", "*", true, "" },
            { "<div><p></p><span></span></div>", "p", false, "<div><span></span></div>" },
            { "<div><p><i></i></p></div><hr/>", "*", false, "" },
            { "<div><p><i></i></p></div>", "i, div", false, "<div><p></p></div>" },
            { "<div><p> </p></div>", "p", true, "<div></div>" },
        };
        for (const auto& c : cases) {
            TDocDOM doc;
            doc.LoadFromText(c.text);
            doc.RemoveEmptyElements(c.selector, c.ignoreWhitespace);
            EXPECT_EQ(doc.SaveToText(), c.saved)
                << "«" << c.text << "» with «" << c.selector << "», whitespace " << c.ignoreWhitespace;
        }
    }

    TEST(TDOMNode, ChildrenAreAddedDeletedAndCleared)
    {
        TDocDOM doc;
        doc.LoadFromText("<r><a/><b/><c/></r>");
        TDOMNode* r = doc.GetElementByTagName("r");
        // An index below 0 or at Count() returns null and removes nothing.
        EXPECT_EQ(r->DeleteChild(-1, true), nullptr);
        EXPECT_EQ(r->DeleteChild(r->Count(), true), nullptr);
        EXPECT_EQ(r->Count(), 3);
        // The root has no parent to leave, so null comes back.
        EXPECT_EQ(doc.Document()->RemoveFromParent(true), nullptr);

        // A child taken out without freeing is the caller's, and no longer points at its parent.
        std::unique_ptr<TDOMNode> b = r->DeleteChild(1, false);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->TagName, "b");
        EXPECT_EQ(b->Parent, nullptr);
        EXPECT_EQ(b->Position(), -1);
        // The later sibling moves down into index 1 and takes that Position.
        EXPECT_EQ(r->Child(1)->TagName, "c");
        EXPECT_EQ(r->Child(1)->Position(), 1);
        EXPECT_EQ(r->Child(1)->GetPreviousSibling(false)->TagName, "a");

        // A text child carries its content in Text and has an empty TagName.
        TDOMNode* text = r->AddChild("t", dntText, "");
        EXPECT_EQ(text->Text, "t");
        EXPECT_EQ(text->TagName, "");
        TDOMNode* d = r->AddChild("d", dntNode, "x=\"1\"");
        EXPECT_EQ(d->GetPreviousSibling(false), text);
        // With true, the text node is skipped and the element before it is returned.
        EXPECT_EQ(d->GetPreviousSibling(true)->TagName, "c");
        EXPECT_EQ(d->FindAncestorByName("r"), r);
        EXPECT_EQ(d->FindAncestorByName("R"), nullptr);
        EXPECT_EQ(doc.SaveToText(), "<r><a/><c/>t<d x=\"1\"></d></r>");
        d->RemoveFromParent(true);
        r->ClearChildren();
        EXPECT_EQ(doc.SaveToText(), "<r></r>");
    }

    TEST(TDOMNode, AttributesIdsAndClasses)
    {
        TDocDOM doc;
        // Attribute names such as ID, Class and N are found case-insensitively while the document
        // is case-insensitive.
        doc.LoadFromText("<e ID=\"a\" Class=\"p q\" n=\" 7 \" m=\"x\"></e>");
        TDOMNode* e = doc.GetElementByTagName("e");
        EXPECT_EQ(e->ID(), "a");
        EXPECT_EQ(e->GetAttribute("N"), " 7 ");
        EXPECT_EQ(e->GetAttributeAsInteger("n", -1), 7);
        EXPECT_EQ(e->GetAttributeAsInteger("m", -1), -1);
        // HasClass accepts a leading "." and ignores case; "" and "." alone match no class.
        EXPECT_TRUE(e->HasClass(".P"));
        EXPECT_FALSE(e->HasClass(""));
        EXPECT_FALSE(e->HasClass("."));

        // Setting the id to its value changes nothing; a new value rewrites the first id attribute.
        e->Attributes.Items[0].Value = "changed";
        e->SetID("a");
        EXPECT_EQ(e->GetAttribute("id"), "changed");
        e->SetID("");
        // An empty id empties the attribute's value but keeps the attribute, so the count stays 4.
        EXPECT_EQ(e->GetAttribute("id"), "");
        EXPECT_EQ(e->Attributes.Count(), 4);

        doc.SetCaseSensitive(true);
        EXPECT_TRUE(e->CaseSensitive());
        EXPECT_EQ(e->GetAttribute("N"), "");
        EXPECT_FALSE(e->HasClass("P"));
        // A node added later starts case-insensitive whatever its parent says.
        EXPECT_FALSE(e->AddChild("f", dntNode, "")->CaseSensitive());
    }

    TEST(TDOMNode, AttributeRemovalsKeepIdAndClassSelectors)
    {
        TDocDOM doc;
        doc.LoadFromText("<r id=\"r\" a=\"1\"><p id=\"x\" class=\"c\" a=\"2\" b=\"3\"><i a=\"4\"></i></p></r>");
        TDOMNode* r = doc.GetElementByTagName("r");
        // Without recursion only r itself loses "a"; the deeper a attributes stay.
        r->RemoveAttributes(false, { "a" });
        EXPECT_EQ(doc.SaveToText(), "<r id=\"r\"><p id=\"x\" class=\"c\" a=\"2\" b=\"3\"><i a=\"4\"></i></p></r>");
        // Recursion reaches p and i, and the name " b" matches b, so the names given are trimmed.
        r->RemoveAttributes(true, { "a", " b" });
        EXPECT_EQ(doc.SaveToText(), "<r id=\"r\"><p id=\"x\" class=\"c\" b=\"3\"><i></i></p></r>");
        r->RemoveAllAttributesBySelector("p", true);
        EXPECT_EQ(doc.SaveToText(), "<r id=\"r\"><p><i></i></p></r>");
        // The id and classes remain matchable after the attributes have been cleared.
        EXPECT_TRUE(doc.GetElementByTagName("p")->MatchesSelector("#x"));
        EXPECT_TRUE(doc.GetElementByTagName("p")->MatchesSelector(".c"));
        // Clearing recursively from the root also removes r's id attribute.
        doc.Document()->RemoveAllAttributes(true);
        EXPECT_EQ(doc.SaveToText(), "<r><p><i></i></p></r>");
    }

    TEST(TDOMNode, RemoveBySelectorNeverTestsTheNodeItself)
    {
        TDocDOM doc;
        doc.LoadFromText("<div><p>a</p><div><p>b</p><i>c</i></div></div>");
        // The outer div is where the walk starts and is never tested; the inner div goes with its
        // p and i.
        doc.GetElementByTagName("div")->RemoveBySelector("div");
        EXPECT_EQ(doc.SaveToText(), "<div><p>a</p></div>");
        doc.Document()->RemoveBySelector("p, i");
        EXPECT_EQ(doc.SaveToText(), "<div></div>");
    }

    // ---- Round trip of markup that avoids every change saving makes ----

    void GenerateElement(std::mt19937& random, std::string& out, int depth)
    {
        // Builds markup of the kind the load table shows to save unchanged: double-quoted
        // attributes with distinct names, explicit end tags or "/>", and never two texts side by
        // side.
        static const char* const kNames[] = { "a", "p", "dc:title", "Div", "x-y" };
        static const char* const kValues[] = { "", "v", "two words", "a=b", "it's", "&amp;" };
        const std::string name = kNames[random() % 5];
        out += "<" + name;
        // The count runs down, so attributes are k2 then k1 and never repeat in one tag.
        for (unsigned i = random() % 3; i > 0; --i)
            out += std::string(" k") + char('0' + i) + "=\"" + kValues[random() % 6] + "\"";
        if (random() % 4 == 0) {
            out += "/>";
            return;
        }
        out += ">";
        bool lastWasText = false;
        // Past depth 4 an element gets no children, which bounds the depth.
        for (unsigned i = depth > 4 ? 0 : random() % 4; i > 0; --i) {
            if (!lastWasText && random() % 3 == 0) {
                static const char* const kTexts[] = { "t", "x y ", "\n  indented", "\xC3\xBC\t;&lt;" };
                out += kTexts[random() % 4];
                lastWasText = true;
            } else {
                GenerateElement(random, out, depth + 1);
                lastWasText = false;
            }
        }
        out += "</" + name + ">";
    }

    TEST(TDocDOM, GeneratedMarkupWithoutChangesSavesUnchanged)
    {
        // A fixed seed makes every round reproducible from the failing output.
        std::mt19937 random(27);
        for (int round = 0; round < 300; ++round) {
            std::string text;
            if (round % 3 == 0)
                text = "<?xml version=\"1.0\"?>\n";
            for (unsigned i = 1 + random() % 3; i > 0; --i) {
                if (random() % 2 == 0)
                    text += "lead";
                GenerateElement(random, text, 0);
            }
            TDocDOM doc;
            doc.LoadFromText(text);
            ASSERT_EQ(doc.SaveToText(), text);
        }
    }

    // ---- The matcher and the removal walks against a plain reading of the rules ----

    bool IsCombinatorAt(const std::string& s, size_t i)
    {
        // A '~' directly before '=' belongs to the attribute operator "~=" and is no combinator.
        return s[i] == ' ' || s[i] == '>' || s[i] == '+' || (s[i] == '~' && (i + 1 >= s.size() || s[i + 1] != '='));
    }

    std::string Strip(const std::string& s)
    {
        // Bytes up to 32, controls and the space, are cut from both ends.
        size_t a = 0;
        size_t b = s.size();
        while (a < b && static_cast<unsigned char>(s[a]) <= 32)
            ++a;
        while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32)
            --b;
        return s.substr(a, b - a);
    }

    // The selector rules read literally, with recursion: fine for small trees and short selectors.
    bool PlainMatches(const TDOMNode* node, const std::string& s)
    {
        if (s.empty())
            return false;
        if (s == "*")
            return true;
        // A comma splits the selector into alternatives, any of which may match; an empty
        // alternative from ",," matches nothing.
        if (s.find(',') != std::string::npos) {
            size_t start = 0;
            while (true) {
                const size_t comma = s.find(',', start);
                if (PlainMatches(node, Strip(s.substr(start, comma - start))))
                    return true;
                if (comma == std::string::npos)
                    return false;
                start = comma + 1;
            }
        }
        size_t last = std::string::npos;
        // The rightmost combinator byte splits the chain into the compound on its right and
        // everything to its left.
        for (size_t i = s.size(); i-- > 0;) {
            if (IsCombinatorAt(s, i)) {
                last = i;
                break;
            }
        }
        if (last != std::string::npos) {
            size_t first = last;
            // The run of combinator bytes is extended leftwards, so " > " is read as one
            // combinator.
            while (first > 0 && IsCombinatorAt(s, first - 1))
                --first;
            // Nothing left of the combinator, as in "> p" or " p", means no match.
            if (first == 0)
                return false;
            const std::string left = s.substr(0, first);
            // Stripping turns " > " into ">" and a run of blanks into "", the descendant
            // combinator; a run such as "> +" stays unknown and falls through to false.
            const std::string run = Strip(s.substr(first, last - first + 1));
            // The rightmost compound must match the node itself; a trailing blank leaves it empty,
            // so "p " fails.
            if (!PlainMatches(node, s.substr(last + 1)))
                return false;
            if (run == ">")
                return node->Parent != nullptr && PlainMatches(node->Parent, left);
            if (run == "+") {
                const TDOMNode* previous = node->GetPreviousSibling(true);
                return previous != nullptr && PlainMatches(previous, left);
            }
            if (run == "~") {
                // Every earlier sibling counts, text nodes included, as "*" matches text.
                for (int i = 0; node->Parent != nullptr && i < node->Position(); ++i) {
                    if (PlainMatches(node->Parent->Child(i), left))
                        return true;
                }
                return false;
            }
            if (run.empty()) {
                // Ancestors include the root.
                for (const TDOMNode* up = node->Parent; up != nullptr; up = up->Parent) {
                    if (PlainMatches(up, left))
                        return true;
                }
            }
            return false;
        }
        // Simple selectors: one node, no chain; the node's own matcher is trusted for them, as the
        // table above covers them.
        return node->MatchesSelector(s);
    }

    void PlainRemoveBySelector(TDOMNode* node, const std::string& selector)
    {
        // Children are visited from the last to the first, so deleting one leaves the indices
        // still to be visited valid; a matched child is removed with its subtree and not searched.
        for (int i = node->Count() - 1; i >= 0; --i) {
            TDOMNode* child = node->Child(i);
            if (PlainMatches(child, selector))
                node->DeleteChild(i, true);
            else
                PlainRemoveBySelector(child, selector);
        }
    }

    // Post-order, children from the last to the first, each removal made at once.
    void PlainRemoveEmptyElements(TDOMNode* node, const std::string& selector, bool ignoreWhitespace)
    {
        for (int i = node->Count() - 1; i >= 0; --i) {
            TDOMNode* child = node->Child(i);
            // Descendants are handled first, so a child can become empty before it is tested.
            PlainRemoveEmptyElements(child, selector, ignoreWhitespace);
            std::string inner = child->GetInnerMarkup();
            if (ignoreWhitespace)
                inner = Strip(inner);
            if (inner.empty() && PlainMatches(child, selector))
                node->DeleteChild(i, true);
        }
    }

    void PlainRemoveAllAttributesBySelector(TDOMNode* node, const std::string& selector)
    {
        // Unlike the removal walk, this tests the starting node itself.
        if (PlainMatches(node, selector))
            node->Attributes.Items.clear();
        for (int i = 0; i < node->Count(); ++i)
            PlainRemoveAllAttributesBySelector(node->Child(i), selector);
    }

    std::string RandomTree(std::mt19937& random)
    {
        // Pieces mix start and end tags in random order, so trees come out unbalanced, with text
        // and blank runs between them.
        static const char* const kPieces[] = { "<a>", "<b>", "<a class=\"k\">", "<b id=\"i\">", "</a>", "</b>", "<c/>",
            "t", " ", "<a x=\"1\">", "\t", "<b x=\"1\"/>" };
        std::string text;
        for (unsigned i = random() % 40; i > 0; --i)
            text += kPieces[random() % 12];
        return text;
    }

    std::string RandomSelector(std::mt19937& random)
    {
        static const char* const kSimple[] = { "a", "b", "c", "*", ":empty", ".k", "#i", "[x]", "a[x=1]", "[x*=1]" };
        static const char* const kJoins[] = { " ", " > ", "+", " ~ ", ", ", "  " };
        std::string selector = kSimple[random() % 10];
        // Up to three joins, giving chains of up to four compounds.
        for (unsigned i = random() % 4; i > 0; --i)
            selector += std::string(kJoins[random() % 6]) + kSimple[random() % 10];
        return selector;
    }

    TEST(TSelectorMatcher, AgreesWithThePlainRulesOnRandomTrees)
    {
        std::mt19937 random(2141);
        for (int round = 0; round < 2000; ++round) {
            const std::string text = RandomTree(random);
            const std::string selector = RandomSelector(random);
            TDocDOM doc;
            doc.LoadFromText(text);
            std::vector<const TDOMNode*> nodes;
            // Collects every node, the root and text nodes included, in document order.
            std::function<void(const TDOMNode*)> collect = [&](const TDOMNode* node) {
                nodes.push_back(node);
                for (const auto& child : node->Children())
                    collect(child.get());
            };
            collect(doc.Document());
            for (const TDOMNode* node : nodes)
                ASSERT_EQ(node->MatchesSelector(selector), PlainMatches(node, selector))
                    << "«" << selector << "» in «" << text << "» on «" << node->GetOuterMarkup() << "»";

            // The walks remember matches while they change the tree; they must end where removing
            // one match at a time ends.
            TDocDOM plain;
            // A second copy is needed because each walk changes its own tree.
            plain.LoadFromText(text);
            doc.Document()->RemoveBySelector(selector);
            PlainRemoveBySelector(plain.Document(), selector);
            ASSERT_EQ(doc.SaveToText(), plain.SaveToText()) << "«" << selector << "» in «" << text << "»";

            const bool ignoreWhitespace = round % 2 == 0;
            // Both trees are reloaded before each walk so it starts from the original text.
            doc.LoadFromText(text);
            plain.LoadFromText(text);
            doc.RemoveEmptyElements(selector, ignoreWhitespace);
            PlainRemoveEmptyElements(plain.Document(), selector, ignoreWhitespace);
            ASSERT_EQ(doc.SaveToText(), plain.SaveToText())
                << "empty «" << selector << "» in «" << text << "», whitespace " << ignoreWhitespace;

            doc.LoadFromText(text);
            plain.LoadFromText(text);
            doc.Document()->RemoveAllAttributesBySelector(selector, true);
            PlainRemoveAllAttributesBySelector(plain.Document(), selector);
            ASSERT_EQ(doc.SaveToText(), plain.SaveToText()) << "attributes «" << selector << "» in «" << text << "»";
        }
    }

    // ---- Deep and hostile documents (no time is asserted; these must simply finish and free) ----

    TEST(TDocDOM, TwoHundredThousandNestedUnclosedElementsAreHandledWithoutRecursion)
    {
        constexpr int kDepth = 200000;
        std::string text;
        for (int i = 0; i < kDepth; ++i)
            text += "<a>";
        text += "x";
        text += "<b>";
        auto doc = std::make_unique<TDocDOM>();
        doc->LoadFromText(text);
        // Every element is still open at the end of the text, so saving gives b and each a an end
        // tag.
        std::string expected = text;
        expected += "</b>";
        for (int i = 0; i < kDepth; ++i)
            expected += "</a>";
        EXPECT_EQ(doc->SaveToText(), expected);

        TDOMNode* deepest = doc->GetElementByTagName("b");
        ASSERT_NE(deepest, nullptr);
        EXPECT_TRUE(deepest->MatchesSelector("a a a b"));
        // There is no x above the chain, so the match must fail after climbing all ancestors.
        EXPECT_FALSE(deepest->MatchesSelector("x a a a a a a a a b"));
        EXPECT_EQ(doc->GetElementByTagName("missing"), nullptr);
        EXPECT_EQ(doc->Document()->GetText(" "), "x");
        doc->SetCaseSensitive(true);
        EXPECT_TRUE(deepest->CaseSensitive());
        // The document has no attributes, so these two calls only prove that the deep walks
        // finish.
        doc->Document()->RemoveAllAttributesBySelector("x a", true);
        doc->Document()->RemoveAttributes(true, { "a" });

        // Every a but the outermost has an a above it; the descendant search runs once per node.
        doc->Document()->RemoveBySelector("x a");
        EXPECT_EQ(doc->SaveToText(), expected);
        // Only b has an a above it among the selected kind, so b alone goes.
        doc->Document()->RemoveBySelector("a b");
        // Every a still holds the text "x", so nothing further is removed.
        doc->RemoveEmptyElements("*", true);
        // The save drops exactly the 7 bytes "<b></b>" that follow the text.
        EXPECT_EQ(doc->SaveToText(), std::string(expected, 0, kDepth * 3 + 1) + std::string(expected, kDepth * 3 + 8));

        // Without the text every element is empty once its child has gone.
        doc->LoadFromText(std::string(text, 0, kDepth * 3));
        doc->RemoveEmptyElements("*", false);
        EXPECT_EQ(doc->SaveToText(), "");

        doc->LoadFromText(text);
        // Every a except the outermost has an a above it, so only the outer one is left.
        doc->Document()->RemoveBySelector("a a");
        EXPECT_EQ(doc->SaveToText(), "<a></a>");
        doc->LoadFromText(text);
        // The deep tree must also be freed without recursion when the document is destroyed.
        doc.reset();
    }

    TEST(TDocDOM, UnmatchedEndTagsDoNotWalkTheOpenElementsEachTime)
    {
        constexpr int kCount = 100000;
        std::string text;
        for (int i = 0; i < kCount; ++i)
            text += "<a>";
        std::string saved = text;
        for (int i = 0; i < kCount; ++i)
            text += "</b>";
        for (int i = 0; i < kCount; ++i)
            saved += "</a>";
        TDocDOM doc;
        // None of the "</b>" tags closes anything, so they are dropped, and the a elements, still
        // open at the end, get end tags.
        doc.LoadFromText(text);
        EXPECT_EQ(doc.SaveToText(), saved);

        // One outer end tag closes all inner elements, which then have no end tags of their own.
        doc.LoadFromText("<r>" + std::string(text, 0, kCount * 3) + "</r>");
        EXPECT_EQ(doc.SaveToText(), "<r>" + std::string(text, 0, kCount * 3) + "</r>");
    }

    TEST(TDocDOM, DescendantChainsOverDeepTreesDoNotBacktrack)
    {
        std::string text;
        for (int i = 0; i < 1000; ++i)
            text += "<a>";
        TDocDOM doc;
        doc.LoadFromText(text);
        doc.Document()->RemoveBySelector("x a a a a a a a a");
        // 1,000 elements of "<a></a>", 7 bytes each, because no x exists.
        EXPECT_EQ(doc.SaveToText().size(), 7000u);
        // Nothing has attributes, so this only has to finish.
        doc.Document()->RemoveAllAttributesBySelector("x ~ a a + a a a ~ a a a", true);
        doc.RemoveEmptyElements("x a a a a a a a a", false);
        EXPECT_EQ(doc.SaveToText().size(), 7000u);
        // The ninth a from the top is the first with eight a above it.
        doc.Document()->RemoveBySelector("a a a a a a a a a");
        // Eight nested a remain, 56 bytes.
        EXPECT_EQ(doc.SaveToText().size(), 8u * 7u);
    }

    TEST(TDocDOM, WideRunsOfSiblingsStayLinear)
    {
        std::string text = "<r>";
        // An end tag that closes nothing ends each text run.
        for (int i = 0; i < 100000; ++i)
            text += "t</x>";
        text += "<p/></r>";
        TDocDOM doc;
        doc.LoadFromText(text);
        // The dropped "</x>" tags split the text into 100,000 separate text nodes, plus p.
        EXPECT_EQ(doc.GetElementByTagName("r")->Count(), 100001);
        // "+" looks only at the previous element sibling, and before p there are only text nodes.
        EXPECT_FALSE(doc.GetElementByTagName("p")->MatchesSelector("* + p"));
        // "~" counts text siblings, which match "*".
        EXPECT_TRUE(doc.GetElementByTagName("p")->MatchesSelector("r > * ~ p"));
        // No child has an element before it, so nothing goes.
        doc.Document()->RemoveBySelector("* + *");
        EXPECT_EQ(doc.GetElementByTagName("r")->Count(), 100001);
        // Every child but the first has an earlier sibling, so only the first text remains.
        doc.Document()->RemoveBySelector("* ~ *");
        EXPECT_EQ(doc.SaveToText(), "<r>t</r>");
    }

    TEST(TDOMNode, LongSelectorsAreReadWithoutRecursion)
    {
        std::string selector = "a";
        for (int i = 0; i < 100000; ++i)
            selector += " > a";
        TDocDOM doc;
        doc.LoadFromText("<a><a></a></a>");
        // The inner a has one ancestor a, far fewer than the chain of 100,001 needs.
        EXPECT_FALSE(doc.GetElementByTagName("a")->Child(0)->MatchesSelector(selector));
        // The last five bytes are "a > a", which the inner a matches.
        EXPECT_TRUE(doc.GetElementByTagName("a")->Child(0)->MatchesSelector(selector.substr(selector.size() - 5)));
    }

} // namespace
} // namespace rs
