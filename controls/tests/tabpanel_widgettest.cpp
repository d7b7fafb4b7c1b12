// The tabbed label and the tab panel: where the tabs end with and without the leading space, the
// preferred width that leaves no tab clipped, clicks left and right of the tabs (mirrored right to
// left), the event seeing the old selection, pages added and selected, and screenshots.
#include "controls/TabPanel.h"

#include "controls/tests/ControlTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace rs;
using namespace rs::testing;

namespace {

// Three captions of different lengths, so each expected tab end below is a different sum of text
// widths.
const std::vector<std::string> kCaptions { "ab", "abcd", "abcdefg" };

// Measures each caption in tab order with the label's own font metrics, so the expected ends
// follow whatever font the test platform gives instead of fixed pixel numbers.
std::vector<int32_t> TextWidths(const TTabbedLabel& label)
{
    std::vector<int32_t> widths;
    for (const std::string& caption : label.Tabs())
        widths.push_back(label.fontMetrics().horizontalAdvance(QString::fromStdString(caption)));
    return widths;
}

// Renders the widget once and drops the image; every test here does this before it reads TabEnds
// or clicks.
void Paint(QWidget& widget) { (void)Render(widget); }

} // namespace

TEST(TabbedLabel, TabsEndAfterTheirTextAndSpacingAndThePreferredWidthHoldsTheLast)
{
    for (const bool sidewards : { false, true }) {
        TTabbedLabel label;
        label.SetTabs(kCaptions);
        label.SetTabSpacingSidewards(sidewards);
        label.resize(400, 25);
        Paint(label);
        const std::vector<int32_t> w = TextWidths(label);
        // Every tab takes its text and a spacing after it; all but the first (unless sidewards) also
        // one before it. With widths 30, 40, 50 that gives 45/115/195 and 60/130/210.
        const int32_t lead = sidewards ? 15 : 0;
        const std::vector<int32_t> ends { lead + w[0] + 15, lead + w[0] + w[1] + 45, lead + w[0] + w[1] + w[2] + 75 };
        EXPECT_EQ(label.TabEnds(), ends) << sidewards;
        // The preferred width is the text widths plus 90 in both modes. With widths 30, 40, 50
        // that is 210: 15 more than the last end without the leading space (195), and exactly the
        // last end with it (210).
        EXPECT_EQ(label.sizeHint().width(), w[0] + w[1] + w[2] + 90) << sidewards;
        EXPECT_GE(label.sizeHint().width(), ends.back()) << sidewards;
    }
    TTabbedLabel fixed;
    fixed.SetTabs(kCaptions);
    // With a fixed width every tab is 60 wide whatever its text. The start position of 7 does not
    // move the ends (60/120/180), but it is added to the preferred width: 180 + 7 = 187.
    fixed.SetFixedTabWidth(60);
    fixed.SetTabStartPosition(7);
    Paint(fixed);
    EXPECT_EQ(fixed.TabEnds(), (std::vector<int32_t> { 60, 120, 180 }));
    EXPECT_EQ(fixed.sizeHint().width(), 187);
}

TEST(TabbedLabel, ClicksSelectTheTabUnderThemAfterTheEventAndMirrorRightToLeft)
{
    TTabbedLabel label;
    // With no tabs, any position maps to -1.
    EXPECT_EQ(label.TabAtPosition(5), -1);
    label.SetTabs(kCaptions);
    // Setting tabs selects the first one.
    EXPECT_EQ(label.TabIndex(), 0);
    label.SetTabStartPosition(20);
    label.resize(400, 25);
    Paint(label);
    std::vector<std::pair<int32_t, int32_t>> events; // (tab, index seen during the event)
    label.OnTabClick = [&](QWidget* sender, int32_t tab) {
        EXPECT_EQ(sender, &label);
        events.emplace_back(tab, label.TabIndex());
    };
    // Left of the first tab: tab 0; right of the last: nothing.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(label.TabEnds()[1] - 1, 10));
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(label.TabEnds()[2] + 5, 10));
    // The handler reads the selection before the click applies it: the click on tab 1 sees 0, and
    // the click on tab 0 sees 1. The right-button click past the last tab adds no event.
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>> { { 1, 0 }, { 0, 1 } }));
    EXPECT_EQ(label.TabIndex(), 0);

    label.setLayoutDirection(Qt::RightToLeft);
    // Right to left, tab 2's end is measured from the right edge, so width minus that end plus 1
    // lands just inside tab 2. A click at x = 3 is then beyond the last tab and keeps the
    // selection.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(label.width() - label.TabEnds()[2] + 1, 10));
    EXPECT_EQ(label.TabIndex(), 2);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(3, 10));
    EXPECT_EQ(label.TabIndex(), 2);

    // Writing past the end pads with empty captions up to that index; a negative index is ignored
    // and the count stays 6.
    label.SetTabText(5, "x");
    EXPECT_EQ(label.Tabs(), (std::vector<std::string> { "ab", "abcd", "abcdefg", "", "", "x" }));
    label.SetTabText(-1, "y");
    EXPECT_EQ(label.TabCount(), 6);
}

TEST(TabPanel, PagesAreAddedSelectedAndRenamedThroughTheStrip)
{
    TTabPanel panel;
    EXPECT_EQ(panel.ActiveTab(), nullptr);
    TTabPanelTab* first = panel.AddTab("General");
    EXPECT_EQ(panel.TabIndex(), 0);
    EXPECT_EQ(panel.ActiveTab(), first);
    panel.AddTab("Lists");
    // An empty caption becomes "Tab" followed by the 1-based position.
    TTabPanelTab* third = panel.AddTab("");
    EXPECT_EQ(third->Caption(), "Tab3");
    EXPECT_EQ(third->Index(), 2);
    EXPECT_EQ(panel.TabIndex(), 0);
    // Out of range (3), negative other than -1 (-2), and the current index (0) all leave the
    // selection at 0.
    for (const int32_t refused : { 3, -2, 0 }) {
        panel.SetTabIndex(refused);
        EXPECT_EQ(panel.TabIndex(), 0);
    }
    EXPECT_EQ(panel.GetTab(3), nullptr);
    EXPECT_EQ(panel.GetTab(-1), nullptr);
    third->SetCaption("Third");
    EXPECT_EQ(panel.Strip()->Tabs()[2], "Third");

    panel.show();
    Paint(panel);
    // Two pixels inside the end of tab 2 selects it; the panel shows that page and hides the
    // first.
    QTest::mouseClick(panel.Strip(), Qt::LeftButton, {}, QPoint(panel.Strip()->TabEnds()[2] - 2, 5));
    EXPECT_EQ(panel.TabIndex(), 2);
    EXPECT_TRUE(third->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(panel.Strip()->TabIndex(), 2);
    // -1 clears the panel's active page, while the strip keeps showing tab 2 as selected.
    panel.SetTabIndex(-1);
    EXPECT_EQ(panel.ActiveTab(), nullptr);
    EXPECT_EQ(panel.Strip()->TabIndex(), 2);
}

TEST(TabPanel, Screenshots)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        // Every right-to-left language gets screenshots, but of the left-to-right ones only
        // English.
        if (language.Direction == Qt::LeftToRight && std::string(language.Suffix) != "en")
            continue;
        for (const bool dark : { false, true }) {
            THost host(320, 140);
            host.setLayoutDirection(language.Direction);
            if (dark)
                host.setPalette(DarkPalette());
            // The panel is parented to the host, and each new QVBoxLayout installs itself on the
            // widget it is given, so Qt parenting frees all of them with the host.
            auto* panel = new TTabPanel(&host);
            panel->SetTabsDrawRects(true);
            panel->SetTabsStartPosition(8);
            panel->SetTabsSpacingSidewards(true);
            for (const char* caption : { "General", "Einstellungen", "قائمة" })
                (new QVBoxLayout(panel->AddTab(caption)))->addWidget(new QLabel(QString("Page ") + caption));
            (new QVBoxLayout(&host))->addWidget(panel);
            host.show();
            SaveScreenshot(host, std::string("tabpanel_") + language.Suffix + (dark ? "_dark" : ""));
        }
    }
}
