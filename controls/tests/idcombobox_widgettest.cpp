// The drop-down list with keyed entries: selecting by id, lookups, and the events of the user's
// choices.
#include "controls/IDComboBox.h"

#include "controls/tests/ControlTestSupport.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <vector>

using namespace rs;
using namespace rs::testing;

namespace {

// "keep", "yes", "no" as the BOM choice offers them, plus a second entry with integer id 1.
void AddBomEntries(TIDComboBox& box)
{
    box.AddItemSpr(97, "keep", 3);
    box.AddItemSpr(-1, "yes", 1);
    box.AddItem(-1, "No", "no", 2);
    box.AddItem(-1, "Yes again", "yes2", 1);
}

} // namespace

TEST(IDComboBox, NewBoxHasNoSelectionAndIsEditable)
{
    TIDComboBox box;
    EXPECT_EQ(box.SelectedIntId(), -1);
    EXPECT_EQ(box.SelectedStrId(), "");
    EXPECT_EQ(box.Count(), 0);
    EXPECT_TRUE(box.AllowEditing());
    box.SetAllowEditing(false);
    EXPECT_FALSE(box.AllowEditing());
    EXPECT_FALSE(box.isEditable());
}

TEST(IDComboBox, EntriesCarryIdsAndShowNoTextUntilTheOwnerWritesIt)
{
    TIDComboBox box;
    AddBomEntries(box);
    EXPECT_EQ(box.Count(), 4);
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(0), "");
    EXPECT_EQ(box.itemText(2), ""); // even an entry with its own caption starts empty
    EXPECT_EQ(box.GetItemSprId(0), 97);
    EXPECT_EQ(box.GetItemSprId(1), -1);
    EXPECT_EQ(box.GetItemSprId(4), -1);
    EXPECT_EQ(box.GetItemSprId(-1), -1);
    EXPECT_EQ(box.GetItemCaption(2), "No");
    EXPECT_EQ(box.GetItemCaption(9), "");
    EXPECT_EQ(box.IndexOfIntId(1), 1); // the first of two entries sharing the id
    EXPECT_EQ(box.IndexOfIntId(7), -1);
    EXPECT_EQ(box.IndexOfStrId("no"), 2);
    EXPECT_EQ(box.IndexOfStrId("Keep"), -1); // keys compare case-sensitively
}

TEST(IDComboBox, SettersFollowTheTable)
{
    struct Step
    {
        const char* name;
        bool byInt;
        int32_t intValue;
        const char* strValue;
        int expectedIndex;
        int32_t expectedIntId;
        const char* expectedStrId;
    };
    // Each step runs on the state the steps before it left.
    const Step steps[] = {
        { "-1 on a new box is already the value", true, -1, "", -1, -1, "" },
        { "by integer id", true, 2, "", 2, 2, "no" },
        { "a shared integer id selects the first", true, 1, "", 1, 1, "yes" },
        { "an unknown integer id changes nothing", true, 42, "", 1, 1, "yes" },
        { "by string id", false, 0, "yes2", 3, 1, "yes2" },
        { "an unknown key changes nothing", false, 0, "maybe", 3, 1, "yes2" },
        { "keys compare case-sensitively", false, 0, "Keep", 3, 1, "yes2" },
        { "the integer id already held changes nothing", true, 1, "", 3, 1, "yes2" },
        { "by string id again", false, 0, "keep", 0, 3, "keep" },
    };
    TIDComboBox box;
    AddBomEntries(box);
    box.setCurrentIndex(-1);
    int events = 0;
    box.OnSelectionChange = [&](QWidget*, const std::string&, int32_t) { ++events; };
    box.OnChange = [&](QWidget*) { ++events; };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.byInt)
            box.SetSelectedIntId(step.intValue);
        else
            box.SetSelectedStrId(step.strValue);
        EXPECT_EQ(box.currentIndex(), step.expectedIndex);
        EXPECT_EQ(box.SelectedIntId(), step.expectedIntId);
        EXPECT_EQ(box.SelectedStrId(), step.expectedStrId);
    }
    EXPECT_EQ(events, 0); // the setters raise nothing
}

TEST(IDComboBox, UserChoiceRaisesSelectionChangeBeforeChange)
{
    TIDComboBox box;
    AddBomEntries(box);
    std::vector<std::string> events;
    box.OnSelectionChange = [&](QWidget* sender, const std::string& strId, int32_t intId) {
        EXPECT_EQ(sender, &box);
        events.push_back("selection " + strId + " " + std::to_string(intId));
    };
    box.OnChange = [&](QWidget*) { events.push_back("change"); };
    // The user picks the third entry from the list: activated() is what a pick emits.
    box.setCurrentIndex(2);
    EXPECT_TRUE(events.empty());
    emit box.activated(2);
    EXPECT_EQ(events, (std::vector<std::string> { "selection no 2", "change" }));
    EXPECT_EQ(box.SelectedIntId(), 2);
    EXPECT_EQ(box.SelectedStrId(), "no");

    // Typing into the editable box is a change by the user too, but no selection.
    events.clear();
    QTest::keyClicks(box.lineEdit(), "x");
    EXPECT_EQ(events, (std::vector<std::string> { "change" }));
}

TEST(IDComboBox, KeyboardChoiceByTheUserRaisesBothEvents)
{
    THost host;
    auto* box = new TIDComboBox(&host);
    AddBomEntries(*box);
    box->SetAllowEditing(false);
    box->setCurrentIndex(0);
    int selections = 0;
    int changes = 0;
    box->OnSelectionChange = [&](QWidget*, const std::string& strId, int32_t) {
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(strId, "yes");
        ++selections;
    };
    box->OnChange = [&](QWidget*) { ++changes; };
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(changes, 1);
}
