// The collapsible panel and the style splitter: one toggle per user action on the header, the
// closed panel as high as its header, the tab the panel makes for itself, the mirrored header,
// the splitter's grip drawings checked by pixel, and screenshots of both.
#include "controls/CollapsiblePanel.h"
#include "controls/StyleSplitter.h"

#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"
#include "controls/tests/ControlTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace rs;
using namespace rs::testing;

namespace {

// A panel at the top of a host window, with something to show in its tab.
struct TPanelInHost
{
    TPanelInHost()
    {
        auto* layout = new QVBoxLayout(&Host);
        layout->setContentsMargins(0, 0, 0, 0);
        Panel = new TCollapsiblePanel(&Host);
        Panel->SetCaption("Storage Options");
        auto* content = new QLabel("content", Panel->Tab());
        content->setMinimumHeight(80);
        (new QVBoxLayout(Panel->Tab()))->addWidget(content);
        layout->addWidget(Panel);
        layout->addStretch(1);
        Host.show();
        QApplication::processEvents();
    }
    THost Host { 240, 200 };
    TCollapsiblePanel* Panel = nullptr;
};

} // namespace

TEST(CollapsiblePanel, EachPressOnTheHeaderTogglesOnce)
{
    TPanelInHost fixture;
    TCollapsiblePanel& panel = *fixture.Panel;
    ASSERT_TRUE(panel.Open());
    // The header's empty middle, the caption and the arrow box: each press toggles exactly once.
    const QPoint middle(panel.Header()->width() / 2, panel.Header()->height() / 2);
    QTest::mousePress(panel.Header(), Qt::LeftButton, {}, middle);
    EXPECT_FALSE(panel.Open());
    EXPECT_FALSE(panel.Tab()->isVisible());
    EXPECT_FALSE(panel.HeaderCheckBox()->Checked());
    QTest::mousePress(panel.HeaderLabel(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(panel.Open());
    QTest::mousePress(panel.HeaderCheckBox(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_FALSE(panel.Open());
    QTest::mousePress(panel.HeaderCheckBox(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(panel.Tab()->isVisible());
    // A press below the header is the panel's click and toggles nothing.
    int clicks = 0;
    panel.OnClick = [&](QWidget* sender) {
        EXPECT_EQ(sender, &panel);
        ++clicks;
    };
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(2, panel.height() - 1));
    EXPECT_TRUE(panel.Open());
}

TEST(CollapsiblePanel, ClosedItIsAsHighAsItsHeader)
{
    TPanelInHost fixture;
    TCollapsiblePanel& panel = *fixture.Panel;
    EXPECT_GT(panel.height(), panel.Header()->height() + 70);
    panel.SetOpen(false);
    QApplication::processEvents();
    EXPECT_EQ(panel.height(), panel.Header()->height());
    // Setting the same value again changes nothing.
    panel.SetOpen(false);
    EXPECT_FALSE(panel.HeaderCheckBox()->Checked());
}

TEST(CollapsiblePanel, MadeInCodeItHasItsOwnTabAndKeepsIt)
{
    TCollapsiblePanel panel;
    TCollapsiblePanelTab* own = panel.Tab();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->CreatedByPanel());
    auto* second = new TCollapsiblePanelTab(&panel);
    EXPECT_EQ(panel.Tab(), own);
    EXPECT_FALSE(second->CreatedByPanel());
    // A tab destroyed before the panel is forgotten.
    delete own;
    EXPECT_EQ(panel.Tab(), nullptr);
    panel.SetOpen(false);
}

TEST(CollapsiblePanel, CaptionAndSpacingsShapeTheHeader)
{
    TPanelInHost fixture;
    TCollapsiblePanel& panel = *fixture.Panel;
    EXPECT_TRUE(panel.HeaderLabel()->font().bold());
    panel.SetCaptionBold(false);
    EXPECT_FALSE(panel.HeaderLabel()->font().bold());
    panel.SetCaptionBorderSpacingLeft(7);
    panel.SetCaptionBorderSpacingRight(10);
    panel.SetCaptionBorderSpacingTop(5);
    QApplication::processEvents();
    EXPECT_EQ(panel.HeaderLabel()->x(), 7);
    EXPECT_EQ(panel.HeaderCheckBox()->geometry().right(), panel.Header()->width() - 1 - 10);
    EXPECT_GE(panel.HeaderLabel()->y(), 5);
    // Right to left: caption at the right, arrow box at the left.
    fixture.Host.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(panel.HeaderLabel()->geometry().right(), panel.Header()->width() - 1 - 7);
    EXPECT_EQ(panel.HeaderCheckBox()->x(), 10);
}

TEST(CollapsiblePanel, Screenshots)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        TPanelInHost fixture;
        fixture.Host.setLayoutDirection(language.Direction);
        fixture.Panel->SetCaptionBorderSpacingLeft(7);
        fixture.Panel->SetCaptionBorderSpacingRight(10);
        SaveScreenshot(fixture.Host, std::string("collapsiblepanel_open_") + language.Suffix);
        fixture.Panel->SetOpen(false);
        SaveScreenshot(fixture.Host, std::string("collapsiblepanel_closed_") + language.Suffix);
    }
}

namespace {

// The bar of a splitter box 100 pixels long and 5 wide, between two areas.
QImage RenderSplitter(TStyleSplitterStyle style, Qt::Orientation orientation)
{
    TStyleSplitterBox box(orientation);
    box.addWidget(new QWidget(&box));
    box.addWidget(new QWidget(&box));
    box.setHandleWidth(5);
    box.SetHandleStyle(style);
    box.resize(orientation == Qt::Horizontal ? QSize(200, 100) : QSize(100, 200));
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(box.handle(1)->size(), orientation == Qt::Horizontal ? QSize(5, 100) : QSize(100, 5));
    return box.handle(1)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(StyleSplitter, DotsSitAroundTheCentreAlongTheBar)
{
    const QImage upright = RenderSplitter(ssStyleDots, Qt::Horizontal);
    QSplitter owner;
    TStyleSplitter probe(Qt::Horizontal, &owner);
    const QRgb shadow = probe.palette().color(QPalette::Dark).rgb();
    const QRgb highlight = probe.palette().color(QPalette::Light).rgb();
    const QRgb face = probe.palette().color(QPalette::Window).rgb();
    // Centre (2, 50): dots at y = 44, 47, 50, 53, 56, each shadow at its top-left pixel.
    for (int y : { 44, 47, 50, 53, 56 }) {
        EXPECT_EQ(upright.pixel(2, y), shadow) << y;
        EXPECT_EQ(upright.pixel(3, y + 1), highlight) << y;
    }
    EXPECT_EQ(upright.pixel(2, 43), face);
    EXPECT_EQ(upright.pixel(2, 58), face);
    EXPECT_EQ(upright.pixel(0, 50), face);

    const QImage lying = RenderSplitter(ssStyleDots, Qt::Vertical);
    for (int x : { 44, 47, 50, 53, 56 })
        EXPECT_EQ(lying.pixel(x, 2), shadow) << x;
    EXPECT_EQ(lying.pixel(50, 0), face);
}

TEST(StyleSplitter, LineCrossesTheBar45PixelsFromItsStart)
{
    QSplitter owner;
    TStyleSplitter probe(Qt::Horizontal, &owner);
    const QRgb shadow = probe.palette().color(QPalette::Dark).rgb();
    const QRgb face = probe.palette().color(QPalette::Window).rgb();
    const QImage upright = RenderSplitter(ssStyleOrthLine, Qt::Horizontal);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(upright.pixel(x, 45), shadow) << x;
    EXPECT_EQ(upright.pixel(2, 44), face);
    EXPECT_EQ(upright.pixel(2, 46), face);
    const QImage lying = RenderSplitter(ssStyleOrthLine, Qt::Vertical);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(lying.pixel(45, y), shadow) << y;
    // None paints only the background.
    const QImage none = RenderSplitter(ssStyleNone, Qt::Horizontal);
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(none.pixel(2, y), face) << y;
}

TEST(StyleSplitter, Screenshots)
{
    // Each style between two named areas, upright bars above and lying bars below, on the light and
    // the dark palette.
    THost host(420, 520);
    auto* layout = new QVBoxLayout(&host);
    const char* const names[] = { "none", "dots", "line", "default" };
    for (Qt::Orientation orientation : { Qt::Horizontal, Qt::Vertical })
        for (TStyleSplitterStyle style : { ssStyleNone, ssStyleDots, ssStyleOrthLine, ssStyleDefault }) {
            auto* box = new TStyleSplitterBox(orientation, &host);
            box->addWidget(new QLabel(names[style], box));
            box->addWidget(new QLabel(names[style], box));
            box->setHandleWidth(5);
            box->SetHandleStyle(style);
            box->setMinimumHeight(orientation == Qt::Horizontal ? 70 : 50);
            layout->addWidget(box);
        }
    host.show();
    SaveScreenshot(host, "stylesplitter_styles");
    host.setPalette(DarkPalette());
    SaveScreenshot(host, "stylesplitter_styles_dark");
}
