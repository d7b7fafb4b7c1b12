// The option check-box panel: options from two separated texts (case-sensitive ticks), the grid of
// columns with every box at least its share of the width in both writing directions, the checked
// keys back, and a second set of options replacing the first.
#include "controls/OptionsPanel.h"

#include "controls/CheckBoxML.h"
#include "controls/tests/ControlTestSupport.h"

#include <QVBoxLayout>
#include <gmock/gmock.h>

using namespace rs;
using namespace rs::testing;
using ::testing::ElementsAre;

namespace {
std::vector<std::string> Captions(const TOptionsPanel& panel)
{
    std::vector<std::string> captions;
    for (const TOptionsPanelOption& option : panel.Options())
        captions.push_back(option.CheckBox ? option.CheckBox->Caption() : "");
    return captions;
}
} // namespace

TEST(OptionsPanel, ItemsAndTicksComeFromSeparatedTextsCaseSensitively)
{
    struct TCase
    {
        const char* checked;
        const char* expected;
    };
    for (const TCase c : { TCase { "log", "" }, TCase { "LOG", "LOG" }, TCase { "DAT;TXT", "TXT,DAT" },
             TCase { "CSV", "" }, TCase { "", "" } }) {
        THost host;
        auto* panel = new TOptionsPanel(&host);
        panel->SetOptionsText(c.checked, "TXT; LOG ,,DAT");
        EXPECT_THAT(Captions(*panel), ElementsAre("TXT", "LOG", "DAT"));
        EXPECT_EQ(panel->GetCheckedOptionsText(","), c.expected) << c.checked;
    }
}

TEST(OptionsPanel, ColumnsMakeRowsAndChangesAreReported)
{
    THost host(300, 200);
    auto* panel = new TOptionsPanel(&host);
    panel->SetColumns(3);
    panel->SetOptionsText("", "A,B,C,D,E,F,G");
    host.show();
    QApplication::processEvents();
    // Seven options in three columns: rows of 3, 3 and 1, in display order.
    const auto& options = panel->Options();
    const auto at = [panel](const TOptionsPanelOption& option) { return option.CheckBox->mapTo(panel, QPoint()); };
    EXPECT_EQ(at(options[3]).y(), at(options[5]).y());
    EXPECT_GT(at(options[3]).y(), at(options[0]).y());
    EXPECT_GT(at(options[6]).y(), at(options[3]).y());
    EXPECT_EQ(at(options[6]).x(), at(options[0]).x());
    EXPECT_LT(at(options[0]).x(), at(options[1]).x());

    QWidget* sender = nullptr;
    panel->OnChange = [&](QWidget* s) { sender = s; };
    options[4].CheckBox->setChecked(true);
    EXPECT_EQ(sender, panel);
    EXPECT_THAT(panel->GetCheckedOptions(), ElementsAre("E"));

    // A second set replaces the first: the earlier boxes are gone.
    panel->SetColumns(1);
    panel->SetOptionsText("Y", "X,Y");
    QApplication::processEvents();
    int boxes = 0;
    for (QWidget* child : panel->findChildren<QWidget*>())
        boxes += dynamic_cast<TCheckBoxML*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(panel->GetCheckedOptionsText("|"), "Y");
    SaveScreenshot(host, "optionspanel");
}

TEST(OptionsPanel, ALongCaptionWidensOnlyItsOwnBoxInBothDirections)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        THost host(300, 120);
        host.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new TOptionsPanel;
        layout->addWidget(panel);
        panel->SetColumns(3);
        panel->SetOptionsText("", "A,B,C,DDDDDDDDDDDDDDDDDDDDDD,E,F,G");
        host.show();
        QApplication::processEvents();
        ASSERT_EQ(panel->width(), 300);
        // Every box has at least its share, 300 div 3 - 3 pixels, next to the long caption too.
        const auto& options = panel->Options();
        for (const TOptionsPanelOption& option : options)
            EXPECT_GE(option.CheckBox->width(), 97) << option.Caption;
        EXPECT_GT(options[3].CheckBox->width(), options[4].CheckBox->width());
        // Each row starts at the leading edge.
        const auto leading = [&](const TOptionsPanelOption& option) {
            const QRect box(option.CheckBox->mapTo(panel, QPoint(0, 0)), option.CheckBox->size());
            return direction == Qt::LeftToRight ? box.left() : panel->width() - 1 - box.right();
        };
        for (const size_t first : { 0U, 3U, 6U })
            EXPECT_EQ(leading(options[first]), 0) << first;
        EXPECT_EQ(leading(options[1]), options[0].CheckBox->width());
        // A narrower panel, still as wide as the long caption's row needs, shrinks the shares again.
        host.resize(290, 120);
        QApplication::processEvents();
        EXPECT_EQ(panel->width(), 290);
        EXPECT_EQ(options[1].CheckBox->minimumWidth(), 290 / 3 - 3);
        SaveScreenshot(
            host, direction == Qt::LeftToRight ? "optionspanel_longcaption" : "optionspanel_longcaption_rtl");
    }
}
