// The options panel's model: tab and control ids, the records, values set in code, the group
// captions and the INI rules.
#include "controls/SettingsContainerModel.h"

#include "config/KVLDocINI.h"
#include "controls/AlignmentTexts.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLDialogs.h"
#include "platform/Integers.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace rs {
namespace {

    // The two list-box kinds keep an ordered list. ListA holds the item record ids in the order
    // shown and ListB the default order, which ResetToDefaults and ReadRecord copy back.
    bool IsListKind(int32_t kind) { return kind == scKindListBox || kind == scKindListBoxAlt; }

    // A linear search. It is used on the short id lists of a single record.
    bool Contains(const TIntArray& list, int32_t value)
    {
        return std::find(list.begin(), list.end(), value) != list.end();
    }

    // A missing flag reads as 0, so a record whose ListA is shorter than expected offers none of
    // the optional entries. With ListA {1}, index 1 gives 0.
    int32_t ListFlag(const TIntArray& list, size_t index) { return index < list.size() ? list[index] : 0; }

} // namespace

// ---- Tab record ----

TSettingsContainerTab::TSettingsContainerTab(TSettingsContainerModel* owner, const std::string& caption,
    const std::string& iniSection, TSettingsContainerTabType tabType, int32_t groupMode, int32_t tabIndex,
    bool defaultActive, bool defaultOpen, bool alsoWhenInactive)
    : INISection(iniSection)
    , ExecuteValueChangeAlsoIfThisTabIsNotActive(alsoWhenInactive)
    , DefaultValueActive(defaultActive)
    , DefaultValueOpen(defaultOpen)
    , m_owner(owner)
    , m_tabIndex(tabIndex)
    , m_caption(caption)
    , m_tabType(tabType)
    , m_groupMode(groupMode)
{ }

// Only a real change reaches the owner. RecomputeGroupCaptions can therefore set the same caption
// again without causing a TabCaptionChanged.
void TSettingsContainerTab::SetCaption(const std::string& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    if (m_owner)
        m_owner->TabCaptionChanged(*this);
}

// Setting the state the tab already has returns at once and notifies nobody.
void TSettingsContainerTab::SetTabOpen(bool value)
{
    if (value == m_open)
        return;
    m_open = value;
    if (m_owner)
        m_owner->TabOpenChanged(*this);
}

// The owner hears TabActiveChanged first. Check-box tabs then also get TabActivationChanged, which
// may fire the event, open or close the tab and recount the group captions.
void TSettingsContainerTab::SetTabActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    if (!m_owner)
        return;
    m_owner->TabActiveChanged(*this);
    // A check-box tab switched in code behaves as if its check box had been clicked.
    if (m_tabType == scTabTypeCheckBox)
        m_owner->TabActivationChanged(*this);
}

void TSettingsContainerTab::SetTabVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    if (m_owner)
        m_owner->TabVisibleChanged(*this);
}

// ---- Panel model ----

TSettingsContainerModel::TSettingsContainerModel() = default;

// The tab records are released before the control records.
TSettingsContainerModel::~TSettingsContainerModel()
{
    m_tabs.clear();
    m_controls.clear();
}

// The recount shows or removes the "(n)" suffixes at once, provided the controls are built and no
// load is running.
void TSettingsContainerModel::SetShowNumberOfCheckedTabs(bool value)
{
    if (value == m_showNumberOfCheckedTabs)
        return;
    m_showNumberOfCheckedTabs = value;
    RecomputeGroupCaptions();
}

void TSettingsContainerModel::SetStrCaptionOptionButtons(const std::string& value)
{
    if (value == m_strCaptionOptionButtons)
        return;
    m_strCaptionOptionButtons = value;
    OptionButtonCaptionChanged();
}

// Every active tab counts, whatever its type, including label tabs, which AddTab switches on.
int32_t TSettingsContainerModel::TabActiveCount() const
{
    return int32_t(std::count_if(m_tabs.begin(), m_tabs.end(), [](const auto& tab) { return tab->TabActive(); }));
}

// Tabs must be added in order. Id -1 takes the next index, and any other id must equal the current
// count. With 3 tabs, id 3 is accepted and id 5 throws. The empty slot pushed here is filled by
// AddTab.
int32_t TSettingsContainerModel::NewTabIndex(int32_t requestedId)
{
    const int32_t index = int32_t(m_tabs.size());
    if (requestedId != -1 && requestedId != index)
        throw std::logic_error(
            "SC-TAB-ID " + std::to_string(requestedId) + " INCORRECT - REQUIRED=" + std::to_string(index));
    m_tabs.emplace_back();
    return index;
}

// A negative id appends. An id past the end grows the array: with 4 records, id 7 makes 8, and 4
// to 6 stay unused. An id inside the range must name a record that is not yet in use, otherwise
// this throws.
int32_t TSettingsContainerModel::NewControlIndex(int32_t requestedId)
{
    const int32_t length = int32_t(m_controls.size());
    if (requestedId < 0) {
        m_controls.emplace_back();
        return length;
    }
    if (requestedId >= length) {
        // Records added by the growth stay out of use until an add names them.
        m_controls.resize(size_t(requestedId) + 1);
        return requestedId;
    }
    if (m_controls[size_t(requestedId)].InUse)
        throw std::logic_error(
            "SC-CONTROL-ID " + std::to_string(requestedId) + " ALREADY IN USE - LEN=" + std::to_string(length));
    return requestedId;
}

int32_t TSettingsContainerModel::AddTab(const std::string& caption, const std::string& iniSection, int32_t tabId,
    bool defaultActive, bool defaultOpen, int32_t tabType, int32_t groupMode, int32_t openMode, bool boldCaption,
    bool gapAbove, bool alsoWhenInactive)
{
    // The index and the record.
    const int32_t index = NewTabIndex(tabId);
    // scTabTypeDefault, a negative number or anything past scTabTypeHeader falls back to
    // DefaultTabType.
    const TSettingsContainerTabType type = tabType == scTabTypeDefault || tabType < 0 || tabType > scTabTypeHeader
        ? DefaultTabType
        : TSettingsContainerTabType(tabType);
    // This fills the empty slot that NewTabIndex pushed for this index.
    m_tabs[size_t(index)] = std::make_unique<TSettingsContainerTab>(
        this, caption, iniSection, type, groupMode, index, defaultActive, defaultOpen, alsoWhenInactive);
    TSettingsContainerTab& tab = *m_tabs[size_t(index)];
    // The open state.
    const bool open = openMode == 0 ? DefaultTabOpen : openMode == 1;
    // The panels and the header.
    BuildTab(tab, m_currentGroupHead, boldCaption, gapAbove);
    // The first open state is shown whatever it is.
    tab.m_open = open;
    // m_open is set directly and TabOpenChanged called by hand. Going through SetTabOpen would
    // return early and notify nothing when the value equals the tab's current state.
    TabOpenChanged(tab);
    // BuildTab was given the head that was in force before this tab. A new head therefore applies
    // only to the tabs added after it.
    if (groupMode == 1)
        m_currentGroupHead = index;
    // Label tabs are switched on through the setter so the owner is told. They are not check-box
    // tabs, so no activation event follows.
    if (type == scTabTypeLabel)
        tab.SetTabActive(true);
    return index;
}

// Unlike Tab, an unknown index yields false here instead of throwing.
bool TSettingsContainerModel::GetTabActive(int32_t tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= TabCount())
        return false;
    return m_tabs[size_t(tabIndex)]->TabActive();
}

// An unknown index throws std::out_of_range through Tab.
void TSettingsContainerModel::SetTabActive(int32_t tabIndex, bool value) { Tab(tabIndex).SetTabActive(value); }

void TSettingsContainerModel::SetTabOpen(int32_t tabIndex, bool value) { Tab(tabIndex).SetTabOpen(value); }

void TSettingsContainerModel::SetTabCaptionSprId(int32_t tabIndex, int32_t sprId)
{
    Tab(tabIndex).CaptionSprId = sprId;
}

// This is the throwing lookup that the index-based setters use.
TSettingsContainerTab& TSettingsContainerModel::Tab(int32_t tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= TabCount())
        throw std::out_of_range("SC-TAB-ID " + std::to_string(tabIndex) + " NOT FOUND");
    return *m_tabs[size_t(tabIndex)];
}

// The event fires only after BuildControls and outside loading. OpenWithCheckBox is applied even
// while loading, so reading an INI also opens or closes check-box tabs.
void TSettingsContainerModel::TabActivationChanged(TSettingsContainerTab& tab)
{
    if (m_built && !m_loading && OnTabActivationChange)
        OnTabActivationChange(EventSender(), tab.TabIndex(), tab.TabActive());
    if (OpenWithCheckBox)
        tab.SetTabOpen(tab.TabActive());
    RecomputeGroupCaptions();
}

// Walks the tabs in index order. Each groupMode 1 tab starts a group that counts the active
// check-box tabs up to the next head, and tabs before the first head belong to no group. For
// example, "Fonts (2)" with three checked members becomes "Fonts", then "Fonts (3)".
void TSettingsContainerModel::RecomputeGroupCaptions()
{
    if (!m_built || m_loading)
        return;
    int32_t head = -1;
    int32_t count = 0;
    const auto closeGroup = [&] {
        if (head < 0)
            return;
        TSettingsContainerTab& headTab = *m_tabs[size_t(head)];
        std::string caption = headTab.Caption();
        // A count shown before is removed with the blank that precedes it.
        const size_t bracket = caption.find('(');
        // The cut is made at the first '(' of the caption wherever it stands. A caption that
        // starts with '(' becomes empty before any count is added.
        if (bracket != std::string::npos)
            caption = caption.substr(0, bracket > 0 ? bracket - 1 : 0);
        // With no checked member, or with the option off, the head keeps the bare caption.
        if (count > 0 && m_showNumberOfCheckedTabs)
            caption += " (" + std::to_string(count) + ")";
        headTab.SetCaption(caption);
    };
    for (const auto& tab : m_tabs) {
        if (tab->GroupMode() == 1) {
            closeGroup();
            head = tab->TabIndex();
            count = 0;
        } else if (tab->TabActive() && tab->TabType() == scTabTypeCheckBox) {
            ++count;
        }
    }
    // The walk ends without another head, so the last group is closed here.
    closeGroup();
}

// Value and default are both set from the same arguments. ResetToDefaults and the checks in
// ReadRecord later fall back to DefaultValue and DefaultText. The nesting level is taken from
// whatever m_nestingLevel holds at the time of the call.
int32_t TSettingsContainerModel::AddControl(int32_t kind, int32_t tabIndex, int32_t captionSprId,
    const std::string& caption, bool save, const std::string& iniKey, int32_t controlId, int32_t defaultValue,
    const std::string& defaultText, bool gap)
{
    const int32_t id = NewControlIndex(controlId);
    TSettingsContainerControl& record = m_controls[size_t(id)];
    // A fresh record is assigned first, so nothing stored in the slot earlier survives the add.
    record = TSettingsContainerControl();
    record.InUse = true;
    record.Tab = tabIndex;
    record.Kind = kind;
    record.Save = save;
    record.Caption = caption;
    record.CaptionSprId = captionSprId;
    record.INIKey = iniKey;
    record.Value = defaultValue;
    record.DefaultValue = defaultValue;
    record.ValueText = defaultText;
    record.DefaultText = defaultText;
    record.Gap = gap;
    record.NestingLevel = m_nestingLevel;
    return id;
}

// The caption slot carries the HTML text's id. The record is not saved, has no INI key and takes
// the next free id.
int32_t TSettingsContainerModel::AddHTMLText(int32_t tabIndex, int32_t htmlSprId, bool gap)
{
    return AddControl(
        scKindHTMLText, tabIndex, htmlSprId, std::string(), false, std::string(), -1, 0, std::string(), gap);
}

int32_t TSettingsContainerModel::AddIDComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
    const std::string& defaultKey, bool withCaptionLabel, const std::string& caption, int32_t captionSprId,
    int32_t controlId, bool editable, bool gap)
{
    // withCaptionLabel only chooses the kind. The default item key becomes the default text, which
    // ReadRecord and SetControlValue match against ItemKeys.
    const int32_t id = AddControl(withCaptionLabel ? scKindIDComboBoxWithLabel : scKindIDComboBox, tabIndex,
        captionSprId, caption, true, iniKey, controlId, defaultValue, defaultKey, gap);
    m_controls[size_t(id)].Editable = editable;
    return id;
}

int32_t TSettingsContainerModel::AddIDComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
    const std::string& defaultKey, int32_t captionSprId, int32_t controlId, bool editable, bool gap)
{
    return AddIDComboBox(
        tabIndex, iniKey, defaultValue, defaultKey, true, std::string(), captionSprId, controlId, editable, gap);
}

// Items live in three parallel lists: ListA holds the values, ItemKeys the keys and ListB the
// caption ids. The result is the new item's index, or -1 for an unknown control id. Whether the
// record is in use is not checked.
int32_t TSettingsContainerModel::AddComboItem(
    int32_t controlId, int32_t itemValue, const std::string& itemKey, int32_t itemCaptionSprId)
{
    TSettingsContainerControl* record = MutableRecord(controlId);
    if (!record)
        return -1;
    record->ListA.push_back(itemValue);
    record->ItemKeys.push_back(itemKey);
    record->ListB.push_back(itemCaptionSprId);
    return int32_t(record->ListA.size()) - 1;
}

int32_t TSettingsContainerModel::AddCodePageComboBox(int32_t tabIndex, const std::string& iniKey,
    int32_t defaultCodePage, bool showAutoDetect, bool showKeep, bool withCaption, int32_t captionSprId,
    const std::string& caption, int32_t controlId, bool gap)
{
    // The default text is the code page number in decimal. ListA then holds two flags that
    // ListedIds reads as entries put in front of the code pages.
    const int32_t id = AddControl(scKindCodePageComboBox, tabIndex, captionSprId, caption, true, iniKey, controlId,
        defaultCodePage, std::to_string(defaultCodePage), gap);
    m_controls[size_t(id)].ListA = { showAutoDetect ? 1 : 0, showKeep ? 1 : 0 };
    // Without a caption, only a message is shown; the record is still added and its id returned.
    if (!withCaption)
        ShowString("NOT IMPLEMENTED CODE PAGE CB WITHOUT TEXT");
    return id;
}

int32_t TSettingsContainerModel::AddCodePageComboBox(int32_t tabIndex, const std::string& iniKey,
    int32_t defaultCodePage, bool showAutoDetect, bool showKeep, int32_t captionSprId, int32_t controlId, bool gap)
{
    return AddCodePageComboBox(
        tabIndex, iniKey, defaultCodePage, showAutoDetect, showKeep, true, captionSprId, std::string(), controlId, gap);
}

int32_t TSettingsContainerModel::AddLineBreakComboBox(int32_t tabIndex, const std::string& iniKey,
    int32_t defaultLineBreak, bool showAutoDetect, bool showKeep, bool showSystem, bool showExtended, bool withCaption,
    int32_t captionSprId, const std::string& caption, int32_t controlId, bool gap)
{
    // The four flags in ListA are auto-detect, keep, system and extended, in the order ListedIds
    // reads them.
    const int32_t id = AddControl(scKindLineBreakComboBox, tabIndex, captionSprId, caption, true, iniKey, controlId,
        defaultLineBreak, std::to_string(defaultLineBreak), gap);
    m_controls[size_t(id)].ListA
        = { showAutoDetect ? 1 : 0, showKeep ? 1 : 0, showSystem ? 1 : 0, showExtended ? 1 : 0 };
    if (!withCaption)
        ShowString("NOT IMPLEMENTED LINE BREAK CB WITHOUT TEXT");
    return id;
}

int32_t TSettingsContainerModel::AddLineBreakComboBox(int32_t tabIndex, const std::string& iniKey,
    int32_t defaultLineBreak, bool showAutoDetect, bool showKeep, bool showSystem, bool showExtended,
    int32_t captionSprId, int32_t controlId, bool gap)
{
    return AddLineBreakComboBox(tabIndex, iniKey, defaultLineBreak, showAutoDetect, showKeep, showSystem, showExtended,
        true, captionSprId, std::string(), controlId, gap);
}

// Only an out-of-range id gives the fallback. An id inside the range returns the stored value even
// when its record is not in use.
int32_t TSettingsContainerModel::GetControlValueInt(int32_t controlId, int32_t fallback) const
{
    if (controlId < 0 || controlId >= ControlCount())
        return fallback;
    return m_controls[size_t(controlId)].Value;
}

// Record throws and MutableRecord returns null for an unknown id. Neither checks InUse.
const TSettingsContainerControl& TSettingsContainerModel::Record(int32_t controlId) const
{
    if (controlId < 0 || controlId >= ControlCount())
        throw std::out_of_range("SC-CONTROL-ID " + std::to_string(controlId) + " NOT FOUND");
    return m_controls[size_t(controlId)];
}

TSettingsContainerControl* TSettingsContainerModel::MutableRecord(int32_t controlId)
{
    if (controlId < 0 || controlId >= ControlCount())
        return nullptr;
    return &m_controls[size_t(controlId)];
}

// Gives the ids a code-page or line-break combo box can hold, and nullopt for every other kind.
// ReadRecord's final check therefore applies only to these two kinds.
std::optional<TIntArray> TSettingsContainerModel::ListedIds(int32_t controlId) const
{
    if (controlId < 0 || controlId >= ControlCount())
        return std::nullopt;
    const TSettingsContainerControl& record = m_controls[size_t(controlId)];
    TIntArray ids;
    if (record.Kind == scKindCodePageComboBox) {
        if (ListFlag(record.ListA, 0) == 1)
            ids.push_back(2);
        if (ListFlag(record.ListA, 1) == 1)
            ids.push_back(3);
        TIntArray codePages;
        GetSelectableCodePages(codePages);
        // UTF-7 ANSI and UTF-8 with BOM are ways of writing, chosen with the BOM option, not list entries.
        for (int32_t id : codePages)
            if (id != 64999 && id != 65002)
                ids.push_back(id);
        return ids;
    }
    // Flags 0 to 2 add ids 2 to 4, and flag 3 asks for the extended line-break list. With ListA
    // {1,0,1,0} the result is 2, 4, then the plain list.
    if (record.Kind == scKindLineBreakComboBox) {
        for (size_t flag = 0; flag < 3; ++flag)
            if (ListFlag(record.ListA, flag) == 1)
                ids.push_back(int32_t(flag) + 2);
        TIntArray lineBreaks;
        GetLineBreakList(ListFlag(record.ListA, 3) == 1, lineBreaks);
        ids.insert(ids.end(), lineBreaks.begin(), lineBreaks.end());
        return ids;
    }
    return std::nullopt;
}

// Mode 1 takes the number and mode 2 the text. Any other mode, or any other kind, stores both as
// given. For an ID combo with ListA {0,5} and ItemKeys {"off","on"}, mode 1 with 5 gives text
// "on", and an unlisted value leaves the text empty.
bool TSettingsContainerModel::SetControlValue(
    int32_t controlId, const std::string& text, int32_t mode, bool pushNow, int32_t value)
{
    TSettingsContainerControl* record = MutableRecord(controlId);
    if (!record)
        return false;
    const int32_t kind = record->Kind;
    if ((kind == scKindIDComboBox || kind == scKindIDComboBoxWithLabel) && (mode == 1 || mode == 2)) {
        if (mode == 1) {
            record->Value = value;
            record->ValueText.clear();
            for (size_t i = 0; i < record->ListA.size(); ++i)
                if (record->ListA[i] == value) {
                    record->ValueText = i < record->ItemKeys.size() ? record->ItemKeys[i] : std::string();
                    break;
                }
        } else {
            record->ValueText = text;
            record->Value = 0;
            // A text that names no item key leaves the value at 0.
            for (size_t i = 0; i < record->ItemKeys.size() && i < record->ListA.size(); ++i)
                if (record->ItemKeys[i] == text) {
                    record->Value = record->ListA[i];
                    break;
                }
        }
    } else if (kind == scKindCodePageComboBox && (mode == 1 || mode == 2)) {
        // The text is rewritten to the converter's ISO name, so a number or alias given in mode 2
        // is stored in its normal form.
        record->Value = mode == 1 ? value : NameToCodePage(text);
        record->ValueText = CodePageToIsoName(record->Value);
    } else if (kind == scKindLineBreakComboBox && (mode == 1 || mode == 2)) {
        record->Value = mode == 1 ? value : NameToLineBreak(text);
        record->ValueText = LineBreakToIsoName(record->Value);
    } else {
        record->Value = value;
        record->ValueText = text;
    }
    // IsSet stays true until ResetToDefaults. pushNow pushes every record, not just this one, and
    // does nothing before BuildControls.
    record->IsSet = true;
    if (pushNow)
        UpdateControls();
    return true;
}

bool TSettingsContainerModel::SetControlValueByText(int32_t controlId, const std::string& text, bool pushNow)
{
    // Mode 2 is used, so ID, code-page and line-break combos read the text. Other kinds store the
    // text together with its decimal value, or 0 when it is not a number.
    return SetControlValue(controlId, text, 2, pushNow, ReadDecimalInteger32(text).value_or(0));
}

// This runs once. m_built gates the activation event, the caption recount and every later
// UpdateControls.
void TSettingsContainerModel::BuildControls()
{
    if (m_built)
        return;
    m_built = true;
    UpdateControls();
}

void TSettingsContainerModel::UpdateControls()
{
    if (!m_built)
        return;
    // While the values are pushed, m_loading keeps TabActivationChanged from firing its event and
    // RecomputeGroupCaptions from running. The captions are recounted once at the end instead.
    m_loading = true;
    for (TSettingsContainerControl& record : m_controls)
        if (record.InUse)
            PushValue(record);
    m_loading = false;
    RecomputeGroupCaptions();
}

void TSettingsContainerModel::ReportValueChange(
    int32_t controlId, int32_t value, const std::string& valueText, double valueDouble)
{
    // The value is stored even when the report below is later skipped.
    TSettingsContainerControl* record = MutableRecord(controlId);
    if (!record)
        return;
    record->Value = value;
    record->ValueText = valueText;
    record->IsSet = true;
    int32_t reportedId = controlId;
    // When the group record is missing, the change is stored on the item and reported under the
    // item's own id.
    if (record->Kind == scKindRadioItem) {
        // The group record takes the chosen item's value and key, and the change is the group's.
        const int32_t itemValue = record->ItemValue;
        const std::string itemKey = record->ItemKey;
        if (TSettingsContainerControl* group = MutableRecord(record->GroupRecord)) {
            group->Value = itemValue;
            group->ValueText = itemKey;
            group->IsSet = true;
            reportedId = record->GroupRecord;
            value = itemValue;
        }
    }
    // A record without a valid tab keeps the new value but reports nothing.
    if (record->Tab < 0 || record->Tab >= TabCount())
        return;
    const TSettingsContainerTab& tab = *m_tabs[size_t(record->Tab)];
    // With ExecuteValueChangeOnlyIfTabActive set, an inactive tab reports only when it has its own
    // exemption.
    if (ExecuteValueChangeOnlyIfTabActive && !tab.TabActive() && !tab.ExecuteValueChangeAlsoIfThisTabIsNotActive)
        return;
    // Standard tabs report only the tab and its standard type, never which control changed.
    if (tab.StandardType != scStandardTabNone) {
        if (OnStandardTabValueChange)
            OnStandardTabValueChange(EventSender(), tab.TabIndex(), tab.StandardType);
    } else if (OnCustomTabValueChange) {
        // For a radio item, the text passed is the group's key and the number is the item's value.
        const TSettingsContainerControl& reported = m_controls[size_t(reportedId)];
        OnCustomTabValueChange(EventSender(), reportedId, reported.ValueText, value, valueDouble);
    }
}

void TSettingsContainerModel::SaveToINI(TDocINI& ini) const
{
    // A tab without a section is skipped together with all its controls. Label tabs store only
    // "open", because they are always active.
    for (const auto& tab : m_tabs) {
        if (tab->INISection.empty())
            continue;
        const std::string& section = tab->INISection;
        if (tab->TabType() != scTabTypeLabel)
            ini.WriteBool(section, "active", tab->TabActive());
        ini.WriteBool(section, "open", tab->TabOpen());
        for (const TSettingsContainerControl& record : m_controls) {
            if (record.Tab != tab->TabIndex() || !record.InUse || !record.Save || record.INIKey.empty())
                continue;
            if (!IsListKind(record.Kind)) {
                ini.WriteString(section, record.INIKey, record.ValueText);
                continue;
            }
            // A list's order is stored as the keys of its items in the order shown.
            std::string joined;
            // Item records 7 ("a") and 5 ("b") in ListA give "a|b". An id with no record leaves an
            // empty key between two bars.
            for (size_t i = 0; i < record.ListA.size(); ++i) {
                if (i > 0)
                    joined += '|';
                // The const_cast is only there to reuse MutableRecord's range check; nothing is
                // written.
                if (const TSettingsContainerControl* item
                    = const_cast<TSettingsContainerModel*>(this)->MutableRecord(record.ListA[i]))
                    joined += item->ItemKey;
            }
            ini.WriteString(section, record.INIKey, joined);
        }
    }
}

void TSettingsContainerModel::ReadRecord(
    const TDocINI& ini, const std::string& section, TSettingsContainerControl& record)
{
    // A missing key falls back to the record's current text, which is then read again like a
    // stored one.
    const std::string text = ini.ReadString(section, record.INIKey, record.ValueText);
    record.ValueText = text;
    record.IsSet = true;
    const std::string trimmed = TrimControlAndSpace(text);
    // A text that reads as a decimal integer becomes the value directly for every kind, including
    // radio groups and lists. The kind-specific readings below apply only to other text.
    if (const auto number = trimmed.empty() ? std::nullopt : ReadDecimalInteger32(trimmed)) {
        record.Value = *number;
    } else {
        switch (record.Kind) {
        // A stored key is matched against the group's items, and a key that matches none gives the
        // default value.
        case scKindRadioGroup:
            record.Value = record.DefaultValue;
            for (int32_t sub : record.SubRecords)
                if (const TSettingsContainerControl* item = MutableRecord(sub); item && item->ItemKey == trimmed) {
                    record.Value = item->ItemValue;
                    break;
                }
            break;
        case scKindAlignmentComboBox:
            record.Value = TextToAlignment(text, taLeftJustify);
            break;
        case scKindSizeTypeComboBox:
            record.Value = int32_t(StrToSizeType(text, TSizeType(0)));
            break;
        case scKindCodePageComboBox:
            record.Value = NameToCodePage(text);
            break;
        case scKindLineBreakComboBox:
            record.Value = NameToLineBreak(text);
            break;
        case scKindIDComboBox:
        case scKindIDComboBoxWithLabel:
            // A stored item key ("no" of the byte-order mark) names its item's id, as the combo box
            // of the window reads it; a model without the window must come to the same choice.
            record.Value = 0;
            for (size_t i = 0; i < record.ItemKeys.size() && i < record.ListA.size(); ++i)
                if (record.ItemKeys[i] == trimmed) {
                    record.Value = record.ListA[i];
                    break;
                }
            break;
        // Lists keep their value, because their state is the order rebuilt below.
        case scKindListBox:
        case scKindListBoxAlt:
            break;
        // Other kinds with a text that is not a number get 0, while ValueText keeps the text.
        default:
            record.Value = 0;
        }
    }
    if (IsListKind(record.Kind)) {
        // The stored keys give the order; ids of items it misses are appended, and a text that still
        // does not name every item falls back to the default order.
        std::string marked = "|" + text + "|";
        for (int32_t sub : record.SubRecords) {
            const TSettingsContainerControl* item = MutableRecord(sub);
            if (!item)
                continue;
            const std::string key = "|" + item->ItemKey + "|";
            const size_t pos = marked.find(key);
            if (pos != std::string::npos)
                marked.replace(pos, key.size(), "|" + std::to_string(sub) + "|");
        }
        TIntArray order;
        TStrArray parts;
        ExplodeByChar(parts, '|', marked);
        // Only the list's own items count: a number naming another record would put a foreign
        // record into the list.
        for (const std::string& part : parts)
            if (const auto id = ReadDecimalInteger32(part);
                id && Contains(record.SubRecords, *id) && !Contains(order, *id))
                order.push_back(*id);
        // The count is compared with ListB, the default order, not with SubRecords.
        if (order.size() != record.ListB.size())
            for (int32_t sub : record.SubRecords)
                if (!Contains(order, sub))
                    order.push_back(sub);
        record.ListA = order.size() != record.ListB.size() ? record.ListB : order;
    }
    // A value the combo box does not list would reach the converter unseen: the default stands in.
    if (const auto listed = ListedIds(int32_t(&record - m_controls.data()));
        listed && !Contains(*listed, record.Value)) {
        record.Value = record.DefaultValue;
        record.ValueText = record.DefaultText;
    }
}

void TSettingsContainerModel::LoadFromINI(const TDocINI& ini)
{
    // m_loading keeps activation events and caption recounts quiet during the reads.
    // UpdateControls at the end pushes the values and recounts once.
    m_loading = true;
    for (const auto& tab : m_tabs) {
        if (tab->INISection.empty())
            continue;
        const std::string& section = tab->INISection;
        // A missing key keeps the tab's state; any stored text other than "1" switches it off.
        bool state = false;
        if (ini.TryReadBool(section, "active", state))
            tab->SetTabActive(state);
        // A stored "active" entry cannot switch a label tab off.
        if (tab->TabType() == scTabTypeLabel)
            tab->SetTabActive(true);
        // "open" is read after "active". A stored open state therefore wins over the one
        // OpenWithCheckBox set a moment earlier.
        if (ini.TryReadBool(section, "open", state))
            tab->SetTabOpen(state);
        // Controls are read only for tabs that have a section, each under its own tab's section.
        for (TSettingsContainerControl& record : m_controls)
            if (record.Tab == tab->TabIndex() && record.InUse && record.Save && !record.INIKey.empty())
                ReadRecord(ini, section, record);
    }
    m_loading = false;
    UpdateControls();
}

std::vector<std::string> TSettingsContainerModel::INISections() const
{
    std::vector<std::string> sections;
    // The sections come in tab order, and a section shared by several tabs appears once per tab.
    for (const auto& tab : m_tabs)
        if (!tab->INISection.empty())
            sections.push_back(tab->INISection);
    return sections;
}

void TSettingsContainerModel::ResetToDefaults()
{
    m_loading = true;
    // The tabs go through their setters, so owners are notified. The activation event stays silent
    // while m_loading is set.
    for (const auto& tab : m_tabs) {
        // Label tabs have no switch and stay active, as they are from the moment they are added.
        tab->SetTabActive(tab->DefaultValueActive || tab->TabType() == scTabTypeLabel);
        tab->SetTabOpen(tab->DefaultValueOpen);
    }
    for (TSettingsContainerControl& record : m_controls) {
        if (!record.InUse)
            continue;
        record.ValueText = record.DefaultText;
        record.Value = record.DefaultValue;
        // IsSet returns to false, marking the value as one no one has set.
        record.IsSet = false;
        // Lists return to their default order, which ListB holds.
        if (IsListKind(record.Kind))
            record.ListA = record.ListB;
    }
    m_loading = false;
    UpdateControls();
}

} // namespace rs
