// The help-text panel as a widget: with a real font the height it asks for is the height it paints
// and shrinks as it widens; links open through the replaceable opener only when clicked on their
// region (mirrored right to left) and take the palette's link colour unless one is set; pictures
// are found by name in any case and a file that is no picture draws nothing; hints become tool tips;
// and screenshots of every tag in a light and a dark palette.
#include "controls/HTMLPanel.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "testsupport/TestSupport.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

using namespace rs;
using namespace rs::testing;

namespace {

// A blank between two tags is a blank-only run and draws nothing, so blanks stand inside the tags.
const std::string kEveryTag = "<b>Bold </b><i>italic </i><u>underlined </u><s>struck </s><B>capitals</B><p>"
                              "<col=c03030>red </col><col=3a3>green</col> and "
                              "<a=www.kovaldtsoft.test/line-breaks>a link that wraps onto the next line</a>.<p2>"
                              "<hint=A tip>hinted text</hint><br>"
                              "<setstartx=20>indented line start, wrapping onto a second line here<br>"
                              "<setstartx=0><column=120>a column of text limited to 120 pixels</column><br>"
                              "<remx>left<movex=30>moved<setremx><movey=14>below<br>"
                              "picture:<img=swatch> after it, and a < without its end";

// Records the addresses the panel opens instead of starting a browser.
class TOpenedAddresses
{
public:
    TOpenedAddresses()
    {
        m_previous = SetHTMLPanelURLOpener([this](const std::string& address) { addresses.push_back(address); });
    }
    ~TOpenedAddresses() { SetHTMLPanelURLOpener(std::move(m_previous)); }
    std::vector<std::string> addresses;

private:
    TOpenURLProc m_previous;
};

// A folder of pictures for "<img=": a swatch, and a file of text that only looks like a picture.
class TPictureFolder
{
public:
    TPictureFolder()
    {
        QImage swatch(24, 24, QImage::Format_RGB32);
        swatch.fill(QColor(0x30, 0x80, 0xC0));
        EXPECT_TRUE(swatch.save(QString::fromStdString((m_temp.path() / "Swatch.PNG").string())));
        WriteBytes(m_temp.path() / "broken.png", "this is no picture");
        HTMLPanelPictureFolders().push_back(m_temp.path().string());
    }
    ~TPictureFolder() { HTMLPanelPictureFolders().pop_back(); }

private:
    TTempFolder m_temp { "rs-htmlpanel" };
};

} // namespace

TEST(HTMLPanel, MeasuredHeightIsThePaintedHeightAndShrinksAsThePanelWidens)
{
    THTMLPanel panel;
    panel.setFont(FixedFont());
    panel.SetHTML("Line breaks are read as they are found and written as chosen; a long help line wraps onto "
                  "several lines when the panel is narrow.");
    int32_t previous = std::numeric_limits<int32_t>::max();
    for (const int width : { 120, 200, 400, 900 }) {
        SCOPED_TRACE(width);
        const int measured = panel.heightForWidth(width);
        panel.resize(width, measured);
        // Painting lays the text out again, in the same font.
        (void)panel.grab();
        EXPECT_EQ(panel.ContentHeight(), measured);
        EXPECT_LT(measured, previous + (width == 900 ? 1 : 0));
        previous = measured;
    }
    // Styles change widths but never the line height.
    panel.SetHTML("<b>x</b>");
    const int bold = panel.heightForWidth(300);
    panel.SetHTML("x");
    EXPECT_EQ(panel.heightForWidth(300), bold);
}

TEST(HTMLPanel, AutoSizedInALayoutTheHeightFollowsTheText)
{
    THost host(300, 200);
    auto* layout = new QVBoxLayout(&host);
    auto* panel = new THTMLPanel;
    panel->setFont(FixedFont());
    layout->addWidget(panel);
    layout->addStretch(1);
    panel->SetHTML("one line");
    host.show();
    QApplication::processEvents();
    const int oneLine = panel->height();
    panel->SetHTML("one line<br>two<br>three");
    QApplication::processEvents();
    host.layout()->activate();
    EXPECT_GT(panel->height(), oneLine);
    EXPECT_EQ(panel->height(), panel->heightForWidth(panel->width()));
}

TEST(HTMLPanel, LinksOpenOnlyWhenClickedOnTheirRegion)
{
    TOpenedAddresses opened;
    THTMLPanel panel;
    panel.setFont(FixedFont());
    panel.resize(300, 60);
    panel.URLAppendix = "&rf=t";
    panel.URLAppendixForURLPart = "kovaldtsoft";
    panel.SetHTML("Go to <a=www.kovaldtsoft.test/a>the page</a> now");
    panel.show();
    (void)panel.grab();
    // Laying out opens nothing.
    EXPECT_TRUE(opened.addresses.empty());
    ASSERT_EQ(panel.Links().size(), 1u);
    const THTMLRegion link = panel.Links()[0];
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(link.Left + 2, link.Top + 2));
    EXPECT_EQ(opened.addresses, std::vector<std::string> { "http://www.kovaldtsoft.test/a&rf=t" });
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(link.Right + 5, link.Top + 2));
    QTest::mouseClick(&panel, Qt::RightButton, {}, QPoint(link.Left + 2, link.Top + 2));
    EXPECT_EQ(opened.addresses.size(), 1u);

    // Right to left the text is mirrored, and so is the region that answers a click.
    panel.setLayoutDirection(Qt::RightToLeft);
    (void)panel.grab();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(panel.width() - 1 - (link.Left + 2), link.Top + 2));
    EXPECT_EQ(opened.addresses.size(), 2u);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(link.Left + 2, link.Top + 2));
    EXPECT_EQ(opened.addresses.size(), 2u);
}

// The options panel's help line, as narrow as a small screen makes it: the address it links to
// breaks only behind its separators, never inside a word ("unicode-file-format" / "s"), at any width.
TEST(HTMLPanel, ANarrowPanelBreaksTheAddressOnlyBehindItsSeparators)
{
    for (const std::string& words : { std::string("More information on"), std::string("Weitere Informationen auf") }) {
        const std::string address = "www.kovaldtsoft.test/unicode-file-formats";
        const QString full = QString::fromStdString(words + " " + address);
        THTMLPanel panel;
        panel.AutoCreateLinks = true;
        panel.SetHTML(words + " " + address);
        for (int width = 150; width <= 420; width += 6) {
            SCOPED_TRACE(width);
            panel.resize(width, panel.heightForWidth(width));
            TTextRecorder recorder(panel.width(), panel.height());
            panel.render(&recorder);
            std::vector<TDrawnRun> runs = recorder.Runs();
            std::sort(runs.begin(), runs.end(), [](const TDrawnRun& a, const TDrawnRun& b) {
                return a.Box.bottom() != b.Box.bottom() ? a.Box.bottom() < b.Box.bottom() : a.Box.left() < b.Box.left();
            });
            // Where each line ends in the text, found run by run.
            qsizetype at = 0;
            const qsizetype addressStart = full.indexOf(QStringLiteral("www."));
            for (size_t i = 0; i < runs.size(); ++i) {
                const QString part = runs[i].Text.trimmed();
                const qsizetype found = full.indexOf(part, at);
                ASSERT_GE(found, at) << part.toStdString();
                at = found + part.size();
                const bool lineEnds = i + 1 == runs.size() || runs[i + 1].Box.bottom() != runs[i].Box.bottom();
                if (lineEnds && at > addressStart && at < full.size()) {
                    EXPECT_TRUE(QStringLiteral("/-.").contains(full[at - 1]))
                        << "the address breaks after \"" << full.mid(addressStart, at - addressStart).toStdString()
                        << "\"";
                }
            }
            EXPECT_EQ(at, full.size());
        }
    }
}

TEST(HTMLPanel, MirroredTheBlankAfterAWordStaysBetweenItAndTheLink)
{
    // The help lines of the options panel: words, a blank, and the address as a link.
    THTMLPanel panel;
    panel.setFont(FixedFont());
    panel.resize(300, 40);
    panel.setLayoutDirection(Qt::RightToLeft);
    panel.SetHTML("\u0645\u0632\u064A\u062F \u0645\u0646 \u0627\u0644\u0645\u0639\u0644\u0648\u0645\u0627\u062A "
                  "<a=www.kovaldtsoft.test/a>www.kovaldtsoft.test/a</a>");
    panel.show();
    const QImage image = panel.grab().toImage();
    ASSERT_EQ(panel.Links().size(), 1u);
    const THTMLRegion link = panel.Links()[0];
    const QRgb background = image.pixel(image.width() / 2, image.height() - 1);
    // The columns, mirrored, that hold ink between two logical positions of the line.
    auto inkColumns = [&](int32_t from, int32_t to) {
        std::vector<int> columns;
        for (int x = panel.width() - to; x < panel.width() - from; ++x)
            for (int y = link.Top; y < link.Bottom; ++y)
                if (image.pixel(x, y) != background) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    const std::vector<int> words = inkColumns(0, link.Left);
    const std::vector<int> address = inkColumns(link.Left, link.Right);
    ASSERT_FALSE(words.empty());
    ASSERT_FALSE(address.empty());
    const int blank = QFontMetrics(panel.font()).horizontalAdvance(QLatin1Char(' '));
    EXPECT_GE(words.front() - address.back(), blank);
}

// Mirrored, the blank that ends a run stays between it and the link that follows, on the link's
// side, instead of moving to the run's far end.
TEST(HTMLPanel, RightToLeftKeepsTheBlankBetweenARunAndTheLinkAfterIt)
{
    THTMLPanel panel;
    panel.setFont(FixedFont());
    panel.resize(400, 40);
    panel.setLayoutDirection(Qt::RightToLeft);
    panel.SetHTML("More information on <a=www.kovaldtsoft.test/line-breaks>www.kovaldtsoft.test</a>");
    panel.show();
    const QImage image = panel.grab().toImage();
    ASSERT_EQ(panel.Links().size(), 1u);
    const THTMLRegion link = panel.Links()[0];
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    const auto inkInColumn = [&](int column) {
        for (int row = link.Top; row < link.Bottom && row < image.height(); ++row) {
            if (image.pixel(column, row) != background)
                return true;
        }
        return false;
    };
    // The run's text lies to the right of the mirrored link, a blank's width away from it.
    const int linkRight = image.width() - link.Left;
    const int blank = QFontMetrics(FixedFont()).horizontalAdvance(QLatin1Char(' '));
    ASSERT_GT(blank, 2);
    for (int column = linkRight + 1; column < linkRight + blank - 1; ++column)
        EXPECT_FALSE(inkInColumn(column)) << column;
    bool textFound = false;
    for (int column = linkRight + blank; column < image.width() && !textFound; ++column)
        textFound = inkInColumn(column);
    EXPECT_TRUE(textFound);
}

TEST(HTMLPanel, HintsBecomeToolTipsAndLinksShowTheHandCursor)
{
    THTMLPanel panel;
    panel.setFont(FixedFont());
    panel.resize(300, 60);
    panel.SetHTML("<hint=First>aaaa</hint> <a=www.site.test/a>link</a>");
    panel.show();
    (void)panel.grab();
    ASSERT_EQ(panel.Hints().size(), 1u);
    ASSERT_EQ(panel.Links().size(), 1u);
    const THTMLRegion hint = panel.Hints()[0];
    const THTMLRegion link = panel.Links()[0];
    QTest::mouseMove(&panel, QPoint(hint.Left + 1, hint.Top + 1));
    EXPECT_EQ(panel.toolTip(), "First");
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(&panel, QPoint(link.Left + 1, link.Top + 1));
    EXPECT_EQ(panel.toolTip(), "");
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&panel, QPoint(panel.width() - 2, panel.height() - 2));
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
}

TEST(HTMLPanel, PicturesAreFoundInAnyCaseAndAFileThatIsNoPictureDrawsNothing)
{
    TPictureFolder pictures;
    THTMLPanel panel;
    panel.setFont(FixedFont());
    panel.SetHTML("x");
    const int oneLine = panel.heightForWidth(300);
    // The picture is 24 pixels high; text after it stands on its bottom line.
    panel.SetHTML("<img=SWATCH>x");
    ASSERT_LT(oneLine, 24);
    EXPECT_EQ(panel.heightForWidth(300), 24);
    panel.SetHTML("<img=swatch.png>x");
    EXPECT_EQ(panel.heightForWidth(300), 24);
    // The run goes on after a picture that cannot be read.
    panel.SetHTML("<img=broken>x<br>y");
    EXPECT_EQ(panel.heightForWidth(300), 2 * oneLine);
    // Names are compared, never joined into a path.
    panel.SetHTML("<img=../broken.png>");
    EXPECT_EQ(panel.heightForWidth(300), oneLine);
}

TEST(HTMLPanel, LinksTakeThePalettesLinkColourUnlessTheCallerSetsOne)
{
    // Pixels of exactly one colour: text painted in it, apart from its anti-aliased edges.
    const auto count = [](const QImage& image, const QColor& colour) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y) == colour;
        return found;
    };
    const QColor paletteLink(0x00, 0xC0, 0x00);
    const QColor callersLink(0xC0, 0x00, 0xC0);
    struct TCase
    {
        bool setByCaller;
        QColor expected;
        QColor absent;
    };
    for (const TCase& c : { TCase { false, paletteLink, callersLink }, TCase { true, callersLink, paletteLink } }) {
        THost host(300, 60);
        QPalette palette = DarkPalette();
        palette.setColor(QPalette::Link, paletteLink);
        host.setPalette(palette);
        auto* panel = new THTMLPanel(&host);
        panel->setGeometry(0, 0, 300, 60);
        panel->setFont(FixedFont(20));
        EXPECT_EQ(panel->LinkColor(), clDefault);
        if (c.setByCaller)
            panel->SetLinkColor(0xC000C0);
        panel->SetHTML("<a=www.kovaldtsoft.test>MMMM</a>");
        host.show();
        const QImage image = Render(host);
        EXPECT_GT(count(image, c.expected), 0) << c.setByCaller;
        EXPECT_EQ(count(image, c.absent), 0) << c.setByCaller;
    }
}

TEST(HTMLPanel, ScreenshotsOfEveryTagInALightAndADarkPalette)
{
    TPictureFolder pictures;
    for (const bool dark : { false, true }) {
        THost host(360, 260);
        if (dark)
            host.setPalette(DarkPalette());
        auto* layout = new QVBoxLayout(&host);
        auto* panel = new THTMLPanel;
        panel->SetPadding(6);
        panel->SetLinkColor(11891284);
        layout->addWidget(panel);
        layout->addStretch(1);
        panel->SetHTML(kEveryTag);
        host.show();
        SaveScreenshot(host, dark ? "htmlpanel_tags_dark" : "htmlpanel_tags_light");
        if (dark) {
            EXPECT_EQ(CountNearBlackPixels(Render(host)), 0);
        }
    }
    // Right to left, the panel mirrors its lines.
    THost host(360, 260);
    host.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&host);
    auto* panel = new THTMLPanel;
    panel->SetPadding(6);
    layout->addWidget(panel);
    layout->addStretch(1);
    panel->SetHTML(kEveryTag);
    host.show();
    SaveScreenshot(host, "htmlpanel_tags_rtl");
}
