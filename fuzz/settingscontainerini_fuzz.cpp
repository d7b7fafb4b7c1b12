// Fuzz target: the options panel's model reading an arbitrary settings document. Settings files are
// outside data: whatever they hold, loading must end without a crash, the code-page and line-break
// records must hold values their lists offer, a list's order must name each of its own items once,
// and saving and loading again must give the same state.
#include "config/KVLDocINI.h"
#include "controls/SettingsContainerModel.h"
#include "fuzz/FuzzRequire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using rs::fuzz::Require;

namespace {

// The model with its records open for the list items, which no adder sets.
struct TListModel : rs::TSettingsContainerModel
{
    using rs::TSettingsContainerModel::MutableRecord;
};

constexpr int32_t kListId = 30;

// The two tabs of the main window, and one tab with the other kinds whose reading has rules.
std::unique_ptr<TListModel> NewModel()
{
    auto model = std::make_unique<TListModel>();
    model->AddTab("Line Breaks", "linebreaks", 0, false, false, 0, 0, 0, false, false, false);
    model->AddLineBreakComboBox(0, "import", 2, true, false, true, true, 172, 1, false);
    model->AddLineBreakComboBox(0, "export", 3, false, true, true, true, 162, 2, true);
    model->AddHTMLText(0, 801, true);
    model->AddTab("Encoding", "encoding", 1, false, false, 0, 0, 0, false, false, false);
    model->AddCodePageComboBox(1, "import", 2, true, false, 172, 4, false);
    model->AddCodePageComboBox(1, "export", 3, false, true, 162, 5, true);
    const int32_t bom = model->AddIDComboBox(1, "bom", 3, "keep", 262, 6, false, true);
    model->AddComboItem(bom, 3, "keep", 97);
    model->AddComboItem(bom, 1, "yes", 150);
    model->AddComboItem(bom, 2, "no", 151);
    model->AddTab("Other", "other", 2, false, false, rs::scTabTypeLabel, 0, 0, false, false, false);
    model->AddControl(rs::scKindEdit, 2, -1, "", true, "edit", -1, 7, "seven", false);
    model->AddControl(rs::scKindCheckBox, 2, -1, "", true, "check", -1, 0, "0", false);
    model->AddControl(rs::scKindAlignmentComboBox, 2, -1, "", true, "align", -1, 0, "left", false);
    model->AddControl(rs::scKindSizeTypeComboBox, 2, -1, "", true, "size", -1, 0, "", false);
    model->AddControl(rs::scKindRadioGroup, 2, -1, "", true, "radio", -1, 0, "", false);
    // The input controls: check panel, memo, number list, file format, date, folder.
    model->AddControl(rs::scKindCheckPanel, 2, -1, "", true, "checkpanel", -1, 0, "0", false);
    model->AddControl(rs::scKindMemoWithLabel, 2, -1, "", true, "memo", -1, 0, "", false);
    model->AddControl(rs::scKindNumberComboBoxWithLabel, 2, -1, "", true, "number", -1, 20, "20", false);
    model->AddControl(rs::scKindFileFormatComboBoxWithLabel, 2, -1, "", true, "format", -1, 0, "PNG", false);
    model->AddControl(rs::scKindDateTimeEditWithLabel, 2, -1, "", true, "date", -1, 0, "20240131000000", false);
    model->AddControl(rs::scKindFolderEdit, 2, -1, "", true, "folder", -1, 0, "", false);
    // A list box of three items whose order is stored by their keys.
    model->AddControl(rs::scKindListBox, 2, -1, "", true, "order", kListId, 0, "", false);
    rs::TIntArray items;
    for (const char* key : { "a", "b", "c" }) {
        items.push_back(model->AddControl(rs::scKindNoneAlt, 2, -1, key, false, "", -1, 0, "", false));
        model->MutableRecord(items.back())->ItemKey = key;
    }
    rs::TSettingsContainerControl* list = model->MutableRecord(kListId);
    list->SubRecords = items;
    list->ListA = items;
    list->ListB = items;
    return model;
}

void RequireListedValues(const rs::TSettingsContainerModel& model)
{
    for (int32_t id : { 1, 2, 4, 5 }) {
        const rs::TIntArray listed = model.ListedIds(id).value();
        Require(std::find(listed.begin(), listed.end(), model.Record(id).Value) != listed.end());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TDocINI ini;
    ini.ParseIniText(std::string(reinterpret_cast<const char*>(data), size));
    auto model = NewModel();
    model->LoadFromINI(ini);
    RequireListedValues(*model);
    rs::TIntArray order = model->Record(kListId).ListA;
    std::sort(order.begin(), order.end());
    rs::TIntArray items = model->Record(kListId).SubRecords;
    std::sort(items.begin(), items.end());
    Require(order == items);

    rs::TDocINI saved;
    model->SaveToINI(saved);
    auto again = NewModel();
    again->LoadFromINI(saved);
    for (int32_t tab = 0; tab < model->TabCount(); ++tab) {
        Require(again->GetTabActive(tab) == model->GetTabActive(tab));
        Require(again->Tab(tab).TabOpen() == model->Tab(tab).TabOpen());
    }
    for (int32_t id = 0; id < model->ControlCount(); ++id) {
        // A list's stored text is its order, which is compared instead of the text and number read.
        if (model->Record(id).Kind == rs::scKindListBox) {
            Require(again->Record(id).ListA == model->Record(id).ListA);
            continue;
        }
        Require(again->Record(id).Value == model->Record(id).Value);
        Require(again->Record(id).ValueText == model->Record(id).ValueText);
    }
    return 0;
}
