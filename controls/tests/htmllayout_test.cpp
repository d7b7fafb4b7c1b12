// The help-text panel's layout run with fixed metrics (every code point 10 pixels wide, a line 10
// pixels high), its link addresses and its automatic conversions: where text, links and pictures
// land, how runs wrap, which tags are text, and that no number in a tag can overflow the pen.
#include "controls/HTMLPanel.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace rs;

namespace {

// One drawing call: where it landed, what it drew, and the style and colour in force at that
// moment.
struct TDrawn
{
    int32_t x;
    int32_t y;
    std::string text;
    THTMLFontStyle style;
    TColor color;
};

// A canvas whose every code point is 10 pixels wide and whose line is 10 pixels high.
class TFixedCanvas : public THTMLCanvas
{
public:
    void SetFontStyle(const THTMLFontStyle& style) override { m_style = style; }
    void SetFontColor(TColor color) override { m_color = color; }
    // Counts only the bytes that do not start with the bit pattern 10, which are UTF-8
    // continuation bytes, so each code point counts once. "一二" is six bytes, two code points, and
    // 20 pixels.
    int32_t TextWidth(std::string_view text) override
    {
        int32_t count = 0;
        for (const char c : text)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count * 10;
    }
    int32_t TextHeight(std::string_view) override { return 10; }
    void DrawText(int32_t x, int32_t y, std::string_view text) override
    {
        drawn.push_back({ x, y, std::string(text), m_style, m_color });
    }
    // An unknown name draws nothing and returns no size. A known name records an "[img]" entry and
    // returns the size stored for it.
    std::optional<THTMLPictureSize> DrawPicture(std::string_view name, int32_t x, int32_t y, TColor) override
    {
        const auto found = pictures.find(std::string(name));
        if (found == pictures.end())
            return std::nullopt;
        drawn.push_back({ x, y, "[img]", m_style, m_color });
        return found->second;
    }

    std::vector<TDrawn> drawn;
    std::map<std::string, THTMLPictureSize> pictures;

private:
    THTMLFontStyle m_style;
    // Until the layout sets a colour, runs are recorded with clDefault.
    TColor m_color = clDefault;
};

// Only position and text are compared, so cases need not spell out styles or colours.
struct TPlaced
{
    int32_t x;
    int32_t y;
    std::string text;
    bool operator==(const TPlaced&) const = default;
};

// Lets gtest print mismatched placements readably.
std::ostream& operator<<(std::ostream& out, const TPlaced& p)
{
    return out << "(" << p.x << "," << p.y << ",'" << p.text << "')";
}

std::vector<TPlaced> Placed(const TFixedCanvas& canvas)
{
    std::vector<TPlaced> placed;
    for (const TDrawn& d : canvas.drawn)
        placed.push_back({ d.x, d.y, d.text });
    return placed;
}

// Width always overrides the settings, and each call gets fresh memory, so remembered positions
// never leak between cases.
THTMLLayoutResult Layout(
    const std::string& html, int32_t width, TFixedCanvas& canvas, THTMLLayoutSettings settings = {})
{
    settings.Width = width;
    THTMLLayoutMemory memory;
    return LayoutHTML(html, settings, memory, canvas);
}

struct TLayoutCase
{
    const char* name;
    std::string html;
    int32_t width;
    std::vector<TPlaced> expected;
    int32_t contentHeight;
};

} // namespace

TEST(HTMLLayout, PlacesRunsAsTheEdgeCasesSay)
{
    const TLayoutCase cases[] = {
        { "empty text draws nothing and is one line high", "", 100, {}, 10 },
        { "a blank between two bold words is not drawn", "<b>one</b> <b>two</b>", 100,
            { { 0, 0, "one" }, { 30, 0, "two" } }, 10 },
        { "a tag in capitals is text", "<B>x", 100, { { 0, 0, "<B>" }, { 30, 0, "x" } }, 10 },
        { "a long word is cut at the last character that fits", "aaaaaaaaaaaaaaa", 100,
            { { 0, 0, "aaaaaaaaa" }, { 0, 10, "aaaaaa" } }, 20 },
        { "words wrap at the last space that fits", "aaa bbb ccc", 80, { { 0, 0, "aaa" }, { 0, 10, "bbb ccc" } }, 20 },
        { "wide code points break before any character", "一二三四五", 35, { { 0, 0, "一二" }, { 0, 10, "三四五" } },
            20 },
        { "a character wider than the line overflows, then the pen moves on", "ab", 5, { { 0, 0, "ab" } }, 20 },
        { "an address breaks only behind a separator", "<a=site.test>www.site.test/unicode-file-formats</a>", 200,
            { { 0, 0, "www.site.test/" }, { 0, 10, "unicode-file-" }, { 0, 20, "formats" } }, 30 },
        { "an address that no longer fits behind text starts a new line", "See <a=site.test>site.test/a-bb</a>", 120,
            { { 0, 0, "See " }, { 0, 10, "site.test/" }, { 0, 20, "a-bb" } }, 30 },
        { "an address part longer than the line is cut at the line's end", "<a=site.test>abcdefghijkl/m</a>", 100,
            { { 0, 0, "abcdefghi" }, { 0, 10, "jkl/m" } }, 20 },
        { "a first word that no longer fits starts a new line", "aaaa<b> bbbb", 70,
            { { 0, 0, "aaaa" }, { 0, 10, "bbbb" } }, 20 },
        { "paragraphs and breaks add their heights", "a<p>b<p2>c<br>d", 100,
            { { 0, 0, "a" }, { 0, 15, "b" }, { 0, 32, "c" }, { 0, 42, "d" } }, 52 },
        { "a five-digit colour tag is text", "<col=ff000>", 200, { { 0, 0, "<col=ff000>" } }, 10 },
        { "a colour tag of non-hexadecimal digits does nothing", "<col=gg0000>x", 100, { { 0, 0, "x" } }, 10 },
        { "a link tag with a one-character target is text", "<a=x>", 100, { { 0, 0, "<a=x>" } }, 10 },
        { "a closing link tag without a link is text", "</a>", 100, { { 0, 0, "</a>" } }, 10 },
        { "a '<' without '>' is text and ends the text", "a<b", 100, { { 0, 0, "a<b" } }, 10 },
        { "a setstartx that is no number still moves the pen to the line start", "abc<setstartx=x>d", 100,
            { { 0, 0, "abc" }, { 0, 0, "d" } }, 10 },
        { "setstartx moves every following line start", "<setstartx=20>aaa bbb", 70,
            { { 20, 0, "aaa" }, { 20, 10, "bbb" } }, 20 },
        { "a column limits the line and its end restores it", "<column=30>aa bb</column>cc", 100,
            { { 0, 0, "aa" }, { 0, 10, "bb" }, { 20, 10, "cc" } }, 20 },
        { "setx and sety are client pixels", "<setx=40><sety=25>a", 100, { { 40, 25, "a" } }, 35 },
        { "the greatest y counts even after moving up", "<sety=50><sety=0>a", 100, { { 0, 0, "a" } }, 60 },
        { "a missing picture draws nothing and keeps the pen", "<img=none>a", 100, { { 0, 0, "a" } }, 10 },
        { "text continues right of a picture on its bottom line", "x<img=pic>y", 100,
            { { 0, 0, "x" }, { 10, 0, "[img]" }, { 30, 20, "y" } }, 30 },
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFixedCanvas canvas;
        // In the last case, "x" ends at 10, so the 20 by 30 picture spans x 10 to 30. "y" starts
        // at x 30 and y 20, the picture's bottom line (30 - 10), which also makes the content
        // height 30.
        canvas.pictures["pic"] = { 20, 30 };
        THTMLLayoutSettings settings;
        // In the paragraph case, "<p>" adds a line of 10 plus 5, putting "b" at 15. "<p2>" adds 10
        // plus 7, giving 32. "<br>" adds 10, giving 42. The final line makes the height 52.
        settings.ParagraphHeight = 5;
        settings.ParagraphHeight2 = 7;
        const THTMLLayoutResult result = Layout(c.html, c.width, canvas, settings);
        EXPECT_EQ(Placed(canvas), c.expected) << c.html;
        EXPECT_EQ(result.ContentHeight, c.contentHeight) << c.html;
    }
}

TEST(HTMLLayout, PaddingAndOffsetsShapeTheFirstLineAndTheHeight)
{
    TFixedCanvas canvas;
    THTMLLayoutSettings settings;
    settings.Padding = 2;
    settings.PaddingTop = 3;
    settings.PaddingLeft = 4;
    settings.PaddingBottom = 5;
    settings.StartX = 6;
    settings.StartY = 7;
    const THTMLLayoutResult result = Layout("a", 100, canvas, settings);
    // x is Padding + PaddingLeft + StartX = 2 + 4 + 6, and y is Padding + PaddingTop + StartY = 2
    // + 3 + 7.
    EXPECT_EQ(Placed(canvas), (std::vector<TPlaced> { { 12, 12, "a" } }));
    // Padding + PaddingTop + StartY + h + Padding + PaddingBottom.
    EXPECT_EQ(result.ContentHeight, 2 + 3 + 7 + 10 + 2 + 5);
}

TEST(HTMLLayout, StylesAndColoursFollowTheirTagsAndEveryRunStartsPlain)
{
    TFixedCanvas canvas;
    THTMLLayoutSettings settings;
    // Link text should be drawn in this colour instead of the default.
    settings.LinkColor = 0x00FF00;
    THTMLLayoutMemory memory;
    (void)LayoutHTML(
        "<b><i><u><s>a</s></u></i></b><col=ff0000>b<col=f00>c</col>d<a=site.test>e</a>f", settings, memory, canvas);
    // The runs are "a" through "f", one per tag change.
    ASSERT_EQ(canvas.drawn.size(), 6u);
    EXPECT_EQ(canvas.drawn[0].style, (THTMLFontStyle { true, true, true, true }));
    // Red is the lowest byte of a colour value, so both tags give 0x0000FF.
    EXPECT_EQ(canvas.drawn[1].color, 0x0000FFu);
    EXPECT_EQ(canvas.drawn[2].color, 0x0000FFu);
    // After "</col>" the colour returns to clDefault. The link run takes LinkColor, and the run
    // after "</a>" returns to the default.
    EXPECT_EQ(canvas.drawn[3].color, clDefault);
    EXPECT_EQ(canvas.drawn[4].color, 0x00FF00u);
    EXPECT_EQ(canvas.drawn[5].color, clDefault);

    // An unclosed bold tag stays in its own run.
    canvas.drawn.clear();
    (void)LayoutHTML("<b>x", settings, memory, canvas);
    (void)LayoutHTML("y", settings, memory, canvas);
    ASSERT_EQ(canvas.drawn.size(), 2u);
    EXPECT_TRUE(canvas.drawn[0].style.Bold);
    EXPECT_FALSE(canvas.drawn[1].style.Bold);
}

TEST(HTMLLayout, RememberedPositionsOutliveTheRun)
{
    TFixedCanvas canvas;
    THTMLLayoutSettings settings;
    THTMLLayoutMemory memory;
    (void)LayoutHTML("abc<remx><br><br><remy>", settings, memory, canvas);
    // "<remx>" stores the pen x after "abc" (3 × 10). The two breaks move the pen down to 20
    // before "<remy>".
    EXPECT_EQ(memory.RememberedX, 30);
    EXPECT_EQ(memory.RememberedY, 20);
    canvas.drawn.clear();
    (void)LayoutHTML("<setremx><setremy>z", settings, memory, canvas);
    EXPECT_EQ(Placed(canvas), (std::vector<TPlaced> { { 30, 20, "z" } }));
}

TEST(HTMLLayout, AWrappedLinkIsClickableOnItsLastLineOnly)
{
    TFixedCanvas canvas;
    const THTMLLayoutResult result = Layout("<a=site.test>aaa bbb</a> and <hint=tip>cc</hint>", 50, canvas);
    ASSERT_EQ(result.Links.size(), 1u);
    const THTMLRegion& link = result.Links[0];
    EXPECT_EQ(link.Text, "site.test");
    EXPECT_EQ((std::vector<int32_t> { link.Left, link.Top, link.Right, link.Bottom }),
        (std::vector<int32_t> { 0, 10, 30, 20 }));
    EXPECT_FALSE(link.Contains(5, 5)); // the first line
    // The left and top edges count as inside; the right edge, tested at x 30, does not.
    EXPECT_TRUE(link.Contains(0, 10));
    EXPECT_FALSE(link.Contains(30, 15)); // right of its end
    ASSERT_EQ(result.Hints.size(), 1u);
    EXPECT_EQ(result.Hints[0].Text, "tip");
    EXPECT_TRUE(result.HintRegionFound);
}

TEST(HTMLLayout, HugeAndNegativeNumbersMoveThePenWithoutOverflow)
{
    // Each tag pushes the pen towards the limits of 32 bits; the sanitizer build catches any
    // overflow, and the height stays a value of the range.
    const std::string cases[] = {
        "<movey=2147483647><movey=2147483647><movey=2147483647>x<br>y",
        "<movey=-2147483648><movey=-2147483648>x<p>y",
        "<setx=2147483647><movex=2147483647>abc def",
        "<column=-2147483648>abc def<column=2147483647>ghi",
        "<setendx=-2147483648>abc<setendx=2147483647>def",
        "<setstartx=2147483647>abc<setstartx=-2147483648>def",
        "<sety=99999999999>x<setx=-99999999999>y",
        "<sety=2147483647><img=pic><img=pic>",
    };
    for (const std::string& html : cases) {
        SCOPED_TRACE(html);
        TFixedCanvas canvas;
        // The picture is as large as an int32_t allows, and the line height and padding below are
        // close to the same limit.
        canvas.pictures["pic"] = { 2147483647, 2147483647 };
        THTMLLayoutSettings settings;
        settings.LineHeight = 2147483647 - 10;
        settings.Padding = 2147483647;
        const THTMLLayoutResult result = Layout(html, 100, canvas, settings);
        EXPECT_GE(result.ContentHeight, std::numeric_limits<int32_t>::min());
    }
}

TEST(HTMLLinkAddress, EveryTargetBecomesAWebAddress)
{
    const struct
    {
        const char* target;
        const char* address;
    } cases[] = {
        { "www.kovaldtsoft.test/line-breaks", "http://www.kovaldtsoft.test/line-breaks" },
        { "es.kovaldtsoft.test/a", "http://es.kovaldtsoft.test/a" },
        { "fr.kovaldtsoft.test", "http://fr.kovaldtsoft.test" },
        { "kovaldtsoft.test/a", "http://www.kovaldtsoft.test/a" },
        { "de.kovaldtsoft.test/a", "http://www.de.kovaldtsoft.test/a" },
        { "http://www.site.test/a", "http://www.site.test/a" },
        { "https://www.site.test/a", "https://www.site.test/a" },
        // A full address without "www." is used as it stands, not spoiled to http://www.https://...
        { "https://x.invalid/a", "https://x.invalid/a" },
        { "http://x.invalid/a", "http://x.invalid/a" },
        // Other schemes never reach the browser as such.
        { "file:///etc/passwd", "http://www.file:///etc/passwd" },
        { "javascript:alert(1)", "http://www.javascript:alert(1)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLLinkAddress(c.target, "", ""), c.address) << c.target;
}

TEST(HTMLLinkAddress, TheAppendixGoesOnlyToAddressesWithItsPartInAnyCase)
{
    // The part is searched for ignoring case. Without the part the appendix is left off, and an
    // empty part also leaves it off.
    EXPECT_EQ(HTMLLinkAddress("www.KovaldtSoft.test/a", "&rf=x", "kovaldtsoft"), "http://www.KovaldtSoft.test/a&rf=x");
    EXPECT_EQ(HTMLLinkAddress("www.other.test/a", "&rf=x", "kovaldtsoft"), "http://www.other.test/a");
    EXPECT_EQ(HTMLLinkAddress("www.kovaldtsoft.test/a", "&rf=x", ""), "http://www.kovaldtsoft.test/a");
}

TEST(HTMLAutoConversions, BareAddressesBecomeLinksAndCrLfParagraphs)
{
    const struct
    {
        const char* text;
        bool links;
        bool lineBreaks;
        const char* expected;
    } cases[] = {
        { "More information on www.kovaldtsoft.test/line-breaks", true, false,
            "More information on <a=www.kovaldtsoft.test/line-breaks>www.kovaldtsoft.test/line-breaks</a>" },
        { "See x.test/a. Then", true, false, "See <a=x.test/a>x.test/a</a>. Then" },
        { "See x.test/a.", true, false, "See <a=x.test/a>x.test/a</a>." },
        { "See x.test/a and y.test/b here", true, false,
            "See <a=x.test/a>x.test/a</a> and <a=y.test/b>y.test/b</a> here" },
        { "x.test/a at the start", true, false, "x.test/a at the start" },
        { "see example.test here", true, false, "see example.test here" },
        { "see A.test/b", true, false, "see A.test/b" },
        // Several path segments do not match; the help texts therefore name one segment.
        { "on www.kovaldtsoft.invalid/runeshift/help/", true, false, "on www.kovaldtsoft.invalid/runeshift/help/" },
        { "a\r\nb\nc\rd", false, true, "a<p>b\nc\rd" },
        { "a\r\nb x.test/a", false, false, "a\r\nb x.test/a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyHTMLAutoConversions(c.text, c.links, c.lineBreaks), c.expected) << c.text;
}
