// The option check-box panel: options from two separated texts (case-sensitive ticks), the grid of
// columns, the checked keys back, and a second set of options replacing the first.
#include "controls/OptionsPanel.h"

#include "controls/CheckBoxML.h"
#include "controls/tests/ControlTestSupport.h"

#include <QGridLayout>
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
    EXPECT_EQ(options[3].CheckBox->y(), options[5].CheckBox->y());
    EXPECT_GT(options[3].CheckBox->y(), options[0].CheckBox->y());
    EXPECT_GT(options[6].CheckBox->y(), options[3].CheckBox->y());
    EXPECT_EQ(options[6].CheckBox->x(), options[0].CheckBox->x());
    EXPECT_LT(options[0].CheckBox->x(), options[1].CheckBox->x());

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
