// The options panel's model without widgets: how tab and control ids are given out and refused,
// values set in code by kind, the INI rules for tab states and values (missing keys keep, bad text
// reads as the rules say, unlisted code pages and line breaks fall back to the default), the list
// kinds' stored order, and reset.
#include "controls/SettingsContainerModel.h"

#include "config/KVLDocINI.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace rs;

namespace {

std::string LogicErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "(no error)";
}

TDocINI Ini(const std::string& text)
{
    TDocINI ini;
    ini.ParseIniText(text);
    return ini;
}

int32_t AddCheckBoxTab(TSettingsContainerModel& model, const std::string& section)
{
    return model.AddTab(section, section, -1, false, false, 0, 0, 0, false, false, false);
}

} // namespace

TEST(SettingsContainerModel, TabIdsAreGivenInOrderAndAWrongOneIsRefused)
{
    TSettingsContainerModel model;
    EXPECT_EQ(model.AddTab("a", "", 0, false, false, 0, 0, 0, false, false, false), 0);
    EXPECT_EQ(model.AddTab("b", "", 1, false, false, 0, 0, 0, false, false, false), 1);
    EXPECT_EQ(LogicErrorOf([&] { model.AddTab("c", "", 3, false, false, 0, 0, 0, false, false, false); }),
        "SC-TAB-ID 3 INCORRECT - REQUIRED=2");
}

TEST(SettingsContainerModel, ControlIdsMayLeaveGapsThatLaterAddsFill)
{
    TSettingsContainerModel model;
    AddCheckBoxTab(model, "t");
    EXPECT_EQ(model.AddControl(scKindCheckBox, 0, -1, "one", true, "one", 1, 0, "0", false), 1);
    EXPECT_EQ(model.AddControl(scKindCheckBox, 0, -1, "two", true, "two", 2, 0, "0", false), 2);
    EXPECT_FALSE(model.Record(0).InUse);
    EXPECT_EQ(LogicErrorOf([&] { model.AddControl(scKindCheckBox, 0, -1, "", true, "", 1, 0, "", false); }),
        "SC-CONTROL-ID 1 ALREADY IN USE - LEN=3");
    EXPECT_EQ(model.AddControl(scKindCheckBox, 0, -1, "", true, "", -1, 0, "", false), 3);
    EXPECT_EQ(model.AddControl(scKindCheckBox, 0, -1, "", true, "", 0, 0, "", false), 0);
    EXPECT_TRUE(model.Record(0).InUse);
    // Reading outside the records answers the fallback.
    EXPECT_EQ(model.GetControlValueInt(-1, 77), 77);
    EXPECT_EQ(model.GetControlValueInt(4, 77), 77);
    EXPECT_FALSE(model.SetControlValueByText(9, "1", false));
}

TEST(SettingsContainerModel, ValuesSetByTextFollowTheKind)
{
    TSettingsContainerModel model;
    AddCheckBoxTab(model, "t");
    const int32_t bom = model.AddIDComboBox(0, "bom", 3, "keep", 262, -1, false, false);
    model.AddComboItem(bom, 3, "keep", 97);
    model.AddComboItem(bom, 1, "yes", 150);
    model.AddComboItem(bom, 2, "no", 151);
    const int32_t codePage = model.AddCodePageComboBox(0, "enc", 3, false, true, 162, -1, false);
    const int32_t lineBreak = model.AddLineBreakComboBox(0, "lb", 3, false, true, true, true, 162, -1, false);
    const int32_t plain = model.AddControl(scKindEdit, 0, -1, "", true, "plain", -1, 0, "", false);
    const struct
    {
        int32_t id;
        const char* text;
        int32_t value;
        const char* valueText;
    } cases[] = {
        { bom, "yes", 1, "yes" },
        { bom, "no", 2, "no" },
        { bom, "YES", 0, "YES" }, // keys compare exactly
        { bom, "3", 0, "3" },
        { codePage, "utf-16 le", 1200, "UTF-16LE" },
        { codePage, "Windows-1251", 1251, "WIN-1251" },
        { codePage, "keep", 3, "KEEP" },
        { codePage, "nonsense", 65001, "UTF-8" },
        { lineBreak, "crlf", 1310, "CRLF" },
        { lineBreak, "LF - Unix", 10, "LF" },
        { lineBreak, "system", 4, "SYSTEM" },
        { lineBreak, "nonsense", 65001, "UNKOWN" },
        { plain, "42", 42, "42" },
        { plain, "x", 0, "x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(model.SetControlValueByText(c.id, c.text, false));
        EXPECT_EQ(model.Record(c.id).Value, c.value);
        EXPECT_EQ(model.Record(c.id).ValueText, c.valueText);
        EXPECT_TRUE(model.Record(c.id).IsSet);
    }
    // From the integer an ID combo box takes the key of the first item with that value.
    EXPECT_TRUE(model.SetControlValue(bom, "", 1, false, 2));
    EXPECT_EQ(model.Record(bom).ValueText, "no");
    EXPECT_TRUE(model.SetControlValue(bom, "", 1, false, 9));
    EXPECT_EQ(model.Record(bom).ValueText, "");
}

TEST(SettingsContainerModel, LoadingKeepsWhatIsMissingAndReadsOtherTextAsOff)
{
    TSettingsContainerModel model;
    const int32_t first = AddCheckBoxTab(model, "first");
    const int32_t second = AddCheckBoxTab(model, "second");
    const int32_t label = model.AddTab("label", "label", -1, false, false, scTabTypeLabel, 0, 0, false, false, false);
    const int32_t hidden = model.AddControl(scKindEdit, first, -1, "", true, "", -1, 0, "d", false);
    const int32_t unsaved = model.AddControl(scKindEdit, first, -1, "", false, "unsaved", -1, 0, "d", false);
    model.SetTabActive(first, true);
    model.SetTabOpen(first, true);
    model.SetTabActive(second, true);
    EXPECT_TRUE(model.GetTabActive(label));
    model.LoadFromINI(Ini("[second]\r\nactive=yes\r\nopen=1\r\n[label]\r\nactive=0\r\n[first]\r\nunsaved=x\r\n"));
    // No keys for the first tab: both states stay.
    EXPECT_TRUE(model.GetTabActive(first));
    EXPECT_TRUE(model.Tab(first).TabOpen());
    // Text other than "1" switches off.
    EXPECT_FALSE(model.GetTabActive(second));
    EXPECT_TRUE(model.Tab(second).TabOpen());
    // A label tab is active after every load.
    EXPECT_TRUE(model.GetTabActive(label));
    EXPECT_FALSE(model.GetTabActive(-1));
    // Records without a key or without saving are never read.
    EXPECT_FALSE(model.Record(hidden).IsSet);
    EXPECT_EQ(model.Record(unsaved).ValueText, "d");

    TDocINI saved;
    model.SaveToINI(saved);
    EXPECT_EQ(saved.BuildIniText(),
        "[first]\r\nactive=1\r\nopen=1\r\n[second]\r\nactive=0\r\nopen=1\r\n"
        "[label]\r\nopen=0\r\n");
}

TEST(SettingsContainerModel, LoadedValuesAreReadByKindAndUnlistedIdsFallBackToTheDefault)
{
    TSettingsContainerModel model;
    AddCheckBoxTab(model, "t");
    const int32_t codePage = model.AddCodePageComboBox(0, "cp", 2, true, false, 172, -1, false);
    const int32_t lineBreak = model.AddLineBreakComboBox(0, "lb", 3, false, true, true, false, 162, -1, false);
    const int32_t align = model.AddControl(scKindAlignmentComboBox, 0, -1, "", true, "align", -1, 0, "left", false);
    const int32_t edit = model.AddControl(scKindEdit, 0, -1, "", true, "edit", -1, 7, "", false);
    const struct
    {
        const char* ini;
        int32_t id;
        int32_t value;
        const char* valueText;
    } cases[] = {
        { "cp=UTF-16BE", codePage, 1201, "UTF-16BE" },
        { "cp=65001", codePage, 65001, "65001" },
        { "cp=AUTO", codePage, 2, "AUTO" },
        // Not in the list: UTF-8 with BOM, keep (no keep entry), an unknown number.
        { "cp=65002", codePage, 2, "2" },
        { "cp=KEEP", codePage, 2, "2" },
        { "cp=12345", codePage, 2, "2" },
        { "cp=", codePage, 65001, "" },
        { "lb=LF", lineBreak, 10, "LF" },
        { "lb=SYSTEM", lineBreak, 4, "SYSTEM" },
        { "lb=NEL", lineBreak, 3, "3" }, // extended styles are not listed here
        { "lb=rubbish", lineBreak, 3, "3" },
        { "lb=2", lineBreak, 3, "3" },
        { "align=right", align, 1, "right" },
        { "align=Right", align, 0, "Right" },
        { "edit= 12 ", edit, 12, " 12 " },
        { "edit=99999999999", edit, 0, "99999999999" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        model.ResetToDefaults();
        model.LoadFromINI(Ini(std::string("[t]\r\n") + c.ini + "\r\n"));
        EXPECT_EQ(model.Record(c.id).Value, c.value);
        EXPECT_EQ(model.Record(c.id).ValueText, c.valueText);
    }
}

TEST(SettingsContainerModel, ListOrdersAreStoredAsKeysAndReadBackCompletely)
{
    // No operation of this program adds list items; the test writes the records directly.
    struct TListModel : TSettingsContainerModel
    {
        using TSettingsContainerModel::MutableRecord;
    } model;
    AddCheckBoxTab(model, "t");
    const int32_t list = model.AddControl(scKindListBox, 0, -1, "", true, "order", -1, 0, "", false);
    TIntArray items;
    for (const char* key : { "a", "b", "c" }) {
        items.push_back(model.AddControl(scKindListBoxAlt, 1, -1, "", false, "", -1, 0, "", false));
        model.MutableRecord(items.back())->ItemKey = key;
    }
    // A record of another kind whose id a damaged file might name.
    const int32_t foreign = model.AddControl(scKindCheckBox, 0, -1, "", true, "check", -1, 0, "0", false);
    TSettingsContainerControl* record = model.MutableRecord(list);
    record->SubRecords = items;
    record->ListB = items;
    record->ListA = items;

    // Many entries of unknown keys, repeats and numbers of records that exist but are no items.
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += i % 3 == 0 ? "x|" : i % 3 == 1 ? std::to_string(foreign) + "|" : "c|";
    const struct
    {
        std::string stored;
        TIntArray order;
    } cases[] = {
        { "c|a|b", { items[2], items[0], items[1] } },
        { "b", { items[1], items[0], items[2] } }, // missing items follow in their own order
        { "b|x|b|a", { items[1], items[0], items[2] } },
        { "", { items[0], items[1], items[2] } },
        // Numbers count only where they name the list's own items.
        { "|" + std::to_string(foreign) + "|" + std::to_string(items[2]) + "|" + std::to_string(items[1]) + "|",
            { items[2], items[1], items[0] } },
        { many, { items[2], items[0], items[1] } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.substr(0, 40));
        model.LoadFromINI(Ini("[t]\r\norder=" + c.stored + "\r\n"));
        EXPECT_EQ(model.Record(list).ListA, c.order);
    }
    model.LoadFromINI(Ini("[t]\r\norder=c|b|a\r\n"));
    TDocINI saved;
    model.SaveToINI(saved);
    EXPECT_EQ(saved.ReadString("t", "order", ""), "c|b|a");
    model.ResetToDefaults();
    EXPECT_EQ(model.Record(list).ListA, items);
}

TEST(SettingsContainerModel, ResetRestoresDefaultsAndClearsTheSetFlag)
{
    TSettingsContainerModel model;
    model.AddTab("t", "t", -1, true, false, 0, 0, 0, false, false, false);
    const int32_t id = model.AddControl(scKindEdit, 0, -1, "", true, "k", -1, 4, "four", false);
    model.SetTabActive(0, false);
    model.SetControlValueByText(id, "9", false);
    model.ResetToDefaults();
    EXPECT_TRUE(model.GetTabActive(0));
    EXPECT_EQ(model.Record(id).Value, 4);
    EXPECT_EQ(model.Record(id).ValueText, "four");
    EXPECT_FALSE(model.Record(id).IsSet);
}
