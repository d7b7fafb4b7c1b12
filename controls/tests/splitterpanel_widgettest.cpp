// The splitter panel: how each resize rule moves the split when the panel widens, the ratio kept as
// an integer, refused ratios that change nothing and leave the panel following resizes, the sides'
// minimum size, and a screenshot.
#include "controls/SplitterPanel.h"

#include "controls/tests/ControlTestSupport.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace rs;
using namespace rs::testing;

namespace {

void ResizeTo(TSplitterPanel& panel, int width)
{
    panel.resize(width, 120);
    QApplication::processEvents();
}

} // namespace

TEST(SplitterPanel, NewPanelHasSideALeftOfTheBarAndSideBFillingTheRest)
{
    TSplitterPanel panel;
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(panel.size(), QSize(200, 200));
    EXPECT_EQ(panel.SplitterPosition(), 98);
    EXPECT_EQ(panel.Side(0)->width(), 98);
    EXPECT_EQ(panel.Splitter()->x(), 98);
    EXPECT_EQ(panel.Side(1)->x(), 98 + 5);
    EXPECT_EQ(panel.Side(1)->width(), 200 - 98 - 5);
    EXPECT_EQ(panel.GetSplitterRatioAsInt(), 5025);
}

TEST(SplitterPanel, EachResizeRuleMovesTheSplitWhenThePanelWidens)
{
    struct TCase
    {
        TSplitterPanelResizeBehavior Behavior;
        int32_t At600;
        int32_t At900;
    };
    // Side A starts at 197 (ratio 3333); the rules give side A at 900 pixels. Halves go to even.
    const TCase cases[] = {
        { rbProportional, 197, 297 }, // 900 x (199.5 / 600) - 2.5 = 296.75
        { rbFixedSideA, 197, 197 },
        { rbFixedSideB, 197, 497 }, // side B keeps its 398 pixels
        { rbMiddle, 298, 448 }, // 447.5
        { rbThirdOne, 198, 298 }, // 197.5, 297.5
        { rbThirdTwo, 398, 598 }, // 397.5, 597.5
    };
    for (const TCase& c : cases) {
        TSplitterPanel panel;
        panel.show();
        ResizeTo(panel, 600);
        ASSERT_TRUE(panel.SetSplitterRatioAsInt(3333));
        EXPECT_EQ(panel.SplitterPosition(), 197);
        panel.SetResizeBehavior(c.Behavior);
        EXPECT_EQ(panel.SplitterPosition(), c.At600) << c.Behavior;
        ResizeTo(panel, 900);
        EXPECT_EQ(panel.SplitterPosition(), c.At900) << c.Behavior;
        EXPECT_EQ(panel.Side(0)->width(), c.At900) << c.Behavior;
    }
}

TEST(SplitterPanel, RefusedRatiosChangeNothingAndResizesAreStillFollowed)
{
    TSplitterPanel panel;
    panel.show();
    ResizeTo(panel, 600);
    ASSERT_TRUE(panel.SetSplitterRatio(0.5));
    const int32_t before = panel.SplitterPosition();
    EXPECT_EQ(before, 298);
    for (const double ratio : { 1.0, -0.1, 2.0, 1e12 }) {
        EXPECT_FALSE(panel.SetSplitterRatio(ratio)) << ratio;
        EXPECT_EQ(panel.SplitterPosition(), before) << ratio;
    }
    EXPECT_FALSE(panel.SetSplitterRatioAsInt(10000));
    ResizeTo(panel, 900);
    EXPECT_EQ(panel.SplitterPosition(), 448);
}

TEST(SplitterPanel, SideAKeepsItsMinimumAndNegativePositionsAreStoredAsZero)
{
    TSplitterPanel panel;
    panel.show();
    ResizeTo(panel, 600);
    EXPECT_TRUE(panel.SetSplitterRatio(0.01));
    EXPECT_EQ(panel.SplitterPosition(), 50);
    // Side B keeps its minimum too, beside the 5-pixel bar.
    EXPECT_TRUE(panel.SetSplitterRatio(0.999));
    EXPECT_EQ(panel.SplitterPosition(), 545);
    EXPECT_EQ(panel.Side(1)->width(), 50);
    // A negative position is stored as 0, which places nothing: side A keeps its minimum.
    panel.SetSplitterPosition(-20);
    EXPECT_GE(panel.Side(0)->width(), 50);
    panel.SetSplitterPosition(300);
    EXPECT_EQ(panel.Side(0)->width(), 300);

    panel.SetSplitterOrientation(soVertical);
    panel.resize(200, 400);
    QApplication::processEvents();
    EXPECT_TRUE(panel.SetSplitterRatio(0.25));
    EXPECT_EQ(panel.Side(0)->height(), 98);
    EXPECT_EQ(panel.Side(0)->width(), 200);
}

TEST(SplitterPanel, Screenshot)
{
    TSplitterPanel panel;
    panel.SetSplitterStyle(ssStyleDots);
    for (int i = 0; i < 2; ++i)
        (new QVBoxLayout(panel.Side(i)))->addWidget(new QLabel(i == 0 ? "Side A" : "Side B"));
    panel.show();
    ResizeTo(panel, 400);
    SaveScreenshot(panel, "splitterpanel");
}
