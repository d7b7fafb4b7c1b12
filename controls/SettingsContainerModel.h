// What the options panel knows apart from its widgets: its tabs with their open and active states,
// the control records with their current and default values, how tab and control ids are given out,
// how values are set in code, and how tab states and values are read from and written to a tab's
// INI section. The panel widget (SettingsContainer) derives from it and shows the state; the model
// alone can be loaded, saved and checked without a display.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace rs {

class TDocINI;
class TSettingsContainerModel;

enum TSettingsContainerTabType : int32_t {
    scTabTypeDefault = 0,
    scTabTypeLabel = 1,
    scTabTypeCheckBox = 2,
    scTabTypeHeader = 3,
};

enum TSettingsContainerStandardTabType : int32_t {
    scStandardTabNone,
    scStandardTabReplacement,
    scStandardTabMultiReplacements,
    scStandardTabTextEncoding,
    scStandardTabLineBreaks,
    scStandardTabWriting,
};

// What a control record builds, how its value is read and how a value is pushed back into it. The
// numbers are the record's kind as callers pass it. A kind named "WithLabel" builds the same control
// as the kind before it with a caption label above; an "Alt" kind is handled exactly like the kind it
// pairs with.
enum TSettingsContainerControlKind : int32_t {
    scKindLabel = 0,
    scKindLabelAlt = 1,
    scKindColumnLabel = 2,
    scKindHTMLText = 3,
    scKindCheckPanel = 4,
    scKindEdit = 5,
    scKindEditWithLabel = 6,
    scKindEditAlt = 7,
    scKindEditWithMultiLabel = 8,
    scKindButton = 9,
    scKindMemo = 10,
    scKindMemoWithLabel = 11,
    scKindCheckBox = 12,
    scKindRadioButton = 13,
    // No control of its own: its items are radio-item records listed as its sub-records.
    scKindRadioGroup = 14,
    scKindRadioItem = 15,
    scKindIDComboBox = 16,
    scKindIDComboBoxWithLabel = 17,
    scKindAdvancedComboBox = 18,
    scKindNumberComboBox = 19,
    scKindNumberComboBoxWithLabel = 20,
    scKindFileFormatComboBox = 21,
    scKindFileFormatComboBoxWithLabel = 22,
    scKindAlignmentComboBox = 23,
    scKindSizeTypeComboBox = 24,
    scKindCodePageComboBox = 25,
    scKindLineBreakComboBox = 26,
    scKindDateTimeEdit = 27,
    scKindDateTimeEditWithLabel = 28,
    // An edit whose button chooses a folder.
    scKindFolderEdit = 29,
    scKindListView = 30,
    // Builds nothing; records that only hold data for another record (a list view's column, a list
    // box's item) use it.
    scKindNone = 31,
    scKindListViewButtons = 32,
    scKindListBox = 33,
    scKindListBoxAlt = 34,
    scKindNoneAlt = 35,
    scKindActionList = 36,
    scKindCount = 37,
};

// One option control's record, kept by control id.
struct TSettingsContainerControl
{
    int32_t Tab = 0;
    bool InUse = false;
    int32_t GroupRecord = -1;
    int32_t ItemValue = -1;
    std::string ItemKey;
    int32_t Kind = 0;
    std::string INIKey;
    int32_t Value = 0;
    int32_t DefaultValue = 0;
    std::string ValueText;
    std::string DefaultText;
    int32_t DefaultTextSprId = -1;
    // Item values, item flags or sizes, by kind.
    TIntArray ListA;
    // Item caption text ids or the default order, by kind.
    TIntArray ListB;
    TStrArray ItemKeys;
    bool Save = false;
    bool Editable = false;
    std::string Caption;
    int32_t CaptionSprId = -1;
    int32_t FileFormatProfile = -1;
    TIntArray SubRecords;
    QWidget* Control = nullptr;
    QWidget* CaptionLabel = nullptr;
    // A value was set by the user, by loading or in code since the last reset.
    bool IsSet = false;
    bool Gap = false;
    int32_t NestingLevel = 0;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

// The record of one tab; the panels the user sees are its widget fields.
class TSettingsContainerTab
{
public:
    TSettingsContainerTab(TSettingsContainerModel* owner, const std::string& caption, const std::string& iniSection,
        TSettingsContainerTabType tabType, int32_t groupMode, int32_t tabIndex, bool defaultActive, bool defaultOpen,
        bool alsoWhenInactive);

    [[nodiscard]] int32_t TabIndex() const { return m_tabIndex; }
    [[nodiscard]] const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& value);
    int32_t CaptionSprId = -1;
    std::string INISection;
    [[nodiscard]] TSettingsContainerTabType TabType() const { return m_tabType; }
    [[nodiscard]] int32_t GroupMode() const { return m_groupMode; }
    [[nodiscard]] bool TabOpen() const { return m_open; }
    void SetTabOpen(bool value);
    // On a check-box tab a change runs the same handling as a click on the check box.
    [[nodiscard]] bool TabActive() const { return m_active; }
    void SetTabActive(bool value);
    [[nodiscard]] bool TabVisible() const { return m_visible; }
    void SetTabVisible(bool value);
    bool ExecuteValueChangeAlsoIfThisTabIsNotActive = false;
    bool DefaultValueActive = false;
    bool DefaultValueOpen = false;
    TSettingsContainerStandardTabType StandardType = scStandardTabNone;

    // The widgets of the tab once the panel has built them.
    QWidget* OuterPanel = nullptr;
    QWidget* HeaderRow = nullptr;
    QWidget* ContentPanel = nullptr;
    QWidget* HeadControl = nullptr;
    QWidget* OptionButton = nullptr;

private:
    friend class TSettingsContainerModel;
    TSettingsContainerModel* m_owner;
    int32_t m_tabIndex;
    std::string m_caption;
    TSettingsContainerTabType m_tabType;
    int32_t m_groupMode;
    bool m_open = false;
    bool m_active = false;
    bool m_visible = true;
};
using TSettingsContainerTabArray = std::vector<std::unique_ptr<TSettingsContainerTab>>;

// An action-list record's parts: a record of kind scKindActionList names one by its control id. The files are
// "<name>.<FileExtension>" in the program's folder's SubFolder; FilterMode above 0 offers only the
// actions of that group in the editor. No operation of this program adds such a record.
struct TSettingsContainerActionListWrapper
{
    int32_t ControlId = -1;
    std::string SubFolder;
    std::string FileExtension;
    QWidget* ComboBox = nullptr;
    QWidget* Buttons[3] = { nullptr, nullptr, nullptr };
    int32_t FilterMode = 0;
};
using TSettingsContainerActionListWrappers = std::vector<TSettingsContainerActionListWrapper>;

// A list view's column (scKindListView): the record of the column and its width.
struct TSettingsContainerVirtualListViewColumnDefinition
{
    int32_t ControlId = -1;
    int32_t Width = 100;
};
using TSettingsContainerVirtualListViewColumnDefinitions
    = std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

using TSettingsContainerCustomTabValueChangeNotification = std::function<void(
    QWidget* sender, int32_t controlId, const std::string& newValue, int32_t newValueInt, double newValueDouble)>;
using TSettingsContainerStandardTabValueChangeNotification
    = std::function<void(QWidget* sender, int32_t tabId, TSettingsContainerStandardTabType tabType)>;
using TSettingsContainerTabActivationChangeNotification
    = std::function<void(QWidget* sender, int32_t tabId, bool newState)>;
using TSettingsContainerButtonClick = std::function<void(QWidget* sender, int32_t controlId)>;
using TSettingsContainerTextByIdProc = std::function<std::string(int32_t id)>;
// Opens the memo dialog for a record with a title and a text; the dialog reports a changed text.
using TSettingsContainerMemoDialogProc = std::function<void(int32_t controlId, const std::string& title,
    const std::string& text, const std::function<void(const std::string& newText)>& changed)>;

class TSettingsContainerModel
{
public:
    TSettingsContainerModel();
    virtual ~TSettingsContainerModel();
    TSettingsContainerModel(const TSettingsContainerModel&) = delete;
    TSettingsContainerModel& operator=(const TSettingsContainerModel&) = delete;

    TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
    bool DefaultTabOpen = false;
    // The content background of tabs that head no group. The palette's base colour by default, so
    // the content reads on light and dark themes alike; a colour the owner sets stays.
    TColor ColorTabContentBackground = clWindow;
    TColor ColorLinks = 11891284;
    bool ShowOptionButtons = true;
    [[nodiscard]] bool ShowNumberOfCheckedTabs() const { return m_showNumberOfCheckedTabs; }
    void SetShowNumberOfCheckedTabs(bool value);
    bool OpenWithCheckBox = true;
    bool ExecuteValueChangeOnlyIfTabActive = true;
    [[nodiscard]] const std::string& StrCaptionOptionButtons() const { return m_strCaptionOptionButtons; }
    void SetStrCaptionOptionButtons(const std::string& value);
    [[nodiscard]] int32_t TabActiveCount() const;
    [[nodiscard]] int32_t TabCount() const { return int32_t(m_tabs.size()); }
    std::string URLAppendix;
    std::string URLAppendixForURLPart;

    TSettingsContainerCustomTabValueChangeNotification OnCustomTabValueChange;
    TSettingsContainerStandardTabValueChangeNotification OnStandardTabValueChange;
    TSettingsContainerTabActivationChangeNotification OnTabActivationChange;
    TSettingsContainerButtonClick OnButtonClick;

    // Tabs. A wrong id raises std::logic_error "SC-TAB-ID <id> INCORRECT - REQUIRED=<index>".
    int32_t AddTab(const std::string& caption, const std::string& iniSection, int32_t tabId, bool defaultActive,
        bool defaultOpen, int32_t tabType, int32_t groupMode, int32_t openMode, bool boldCaption, bool gapAbove,
        bool alsoWhenInactive);
    [[nodiscard]] bool GetTabActive(int32_t tabIndex) const;
    void SetTabActive(int32_t tabIndex, bool value);
    void SetTabOpen(int32_t tabIndex, bool value);
    [[nodiscard]] int32_t GetTabActiveCount() const { return TabActiveCount(); }
    void SetTabCaptionSprId(int32_t tabIndex, int32_t sprId);
    // The tab with the index; std::out_of_range outside the tabs.
    [[nodiscard]] TSettingsContainerTab& Tab(int32_t tabIndex) const;

    // Control records. A control id in use raises std::logic_error
    // "SC-CONTROL-ID <id> ALREADY IN USE - LEN=<length>".
    int32_t AddControl(int32_t kind, int32_t tabIndex, int32_t captionSprId, const std::string& caption, bool save,
        const std::string& iniKey, int32_t controlId, int32_t defaultValue, const std::string& defaultText, bool gap);
    int32_t AddHTMLText(int32_t tabIndex, int32_t htmlSprId, bool gap);
    int32_t AddIDComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
        const std::string& defaultKey, bool withCaptionLabel, const std::string& caption, int32_t captionSprId,
        int32_t controlId, bool editable, bool gap);
    int32_t AddIDComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
        const std::string& defaultKey, int32_t captionSprId, int32_t controlId, bool editable, bool gap);
    // The item's index, -1 for a control id outside the records.
    int32_t AddComboItem(int32_t controlId, int32_t itemValue, const std::string& itemKey, int32_t itemCaptionSprId);
    int32_t AddCodePageComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultCodePage,
        bool showAutoDetect, bool showKeep, bool withCaption, int32_t captionSprId, const std::string& caption,
        int32_t controlId, bool gap);
    int32_t AddCodePageComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultCodePage,
        bool showAutoDetect, bool showKeep, int32_t captionSprId, int32_t controlId, bool gap);
    int32_t AddLineBreakComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultLineBreak,
        bool showAutoDetect, bool showKeep, bool showSystem, bool showExtended, bool withCaption, int32_t captionSprId,
        const std::string& caption, int32_t controlId, bool gap);
    int32_t AddLineBreakComboBox(int32_t tabIndex, const std::string& iniKey, int32_t defaultLineBreak,
        bool showAutoDetect, bool showKeep, bool showSystem, bool showExtended, int32_t captionSprId, int32_t controlId,
        bool gap);
    [[nodiscard]] int32_t GetControlValueInt(int32_t controlId, int32_t fallback) const;
    // Mode 1 sets from the integer, mode 2 from the text; false for an id outside the records.
    bool SetControlValue(int32_t controlId, const std::string& text, int32_t mode, bool pushNow, int32_t value);
    bool SetControlValueByText(int32_t controlId, const std::string& text, bool pushNow);
    [[nodiscard]] int32_t ControlCount() const { return int32_t(m_controls.size()); }
    // The record with the id; std::out_of_range outside the records.
    [[nodiscard]] const TSettingsContainerControl& Record(int32_t controlId) const;
    // The ids a code-page or line-break record's combo box lists; nothing for other kinds.
    [[nodiscard]] std::optional<TIntArray> ListedIds(int32_t controlId) const;

    virtual void BuildControls();
    virtual void UpdateControls();
    void LoadFromINI(const TDocINI& ini);
    // The sections LoadFromINI reads: each tab's that has one.
    [[nodiscard]] std::vector<std::string> INISections() const;
    void SaveToINI(TDocINI& ini) const;
    virtual void ResetToDefaults();

    [[nodiscard]] bool Built() const { return m_built; }
    [[nodiscard]] bool Loading() const { return m_loading; }

    // Set by the language layer.
    TSettingsContainerTextByIdProc TextById;
    // Set by the language layer: opens the memo dialog; without it the memos' plus does nothing.
    TSettingsContainerMemoDialogProc MemoDialog;

    // Records of the list-based kinds; no operation of this program fills them.
    TSettingsContainerActionListWrappers ActionListWrappers;
    TSettingsContainerVirtualListViewColumnDefinitions VirtualListViewColumnDefinitions;

protected:
    int32_t NewTabIndex(int32_t requestedId);
    int32_t NewControlIndex(int32_t requestedId);
    [[nodiscard]] TSettingsContainerControl* MutableRecord(int32_t controlId);
    [[nodiscard]] const TSettingsContainerTabArray& Tabs() const { return m_tabs; }
    [[nodiscard]] TSettingsContainerControls& Controls() { return m_controls; }
    [[nodiscard]] int32_t CurrentGroupHead() const { return m_currentGroupHead; }
    // Stores a changed value read from a control and reports it as the active-tab rule allows.
    void ReportValueChange(int32_t controlId, int32_t value, const std::string& valueText, double valueDouble);
    void RecomputeGroupCaptions();
    void SetBuilt() { m_built = true; }

    // What the widgets make of the model's changes; the model alone shows nothing.
    [[nodiscard]] virtual QWidget* EventSender() { return nullptr; }
    virtual void BuildTab(
        TSettingsContainerTab& /*tab*/, int32_t /*parentGroupHead*/, bool /*boldCaption*/, bool /*gapAbove*/)
    { }
    virtual void TabCaptionChanged(TSettingsContainerTab& /*tab*/) { }
    virtual void TabOpenChanged(TSettingsContainerTab& /*tab*/) { }
    virtual void TabActiveChanged(TSettingsContainerTab& /*tab*/) { }
    virtual void TabVisibleChanged(TSettingsContainerTab& /*tab*/) { }
    virtual void OptionButtonCaptionChanged() { }
    // Pushes the record's value into its control.
    virtual void PushValue(TSettingsContainerControl& /*record*/) { }

private:
    friend class TSettingsContainerTab;
    // The handling of a click on a tab's check box, also run when TabActive changes in code.
    void TabActivationChanged(TSettingsContainerTab& tab);
    void ReadRecord(const TDocINI& ini, const std::string& section, TSettingsContainerControl& record);

    bool m_built = false;
    bool m_loading = false;
    int32_t m_currentGroupHead = -1;
    int32_t m_nestingLevel = 0;
    bool m_showNumberOfCheckedTabs = true;
    std::string m_strCaptionOptionButtons = "Options";
    TSettingsContainerTabArray m_tabs;
    TSettingsContainerControls m_controls;
};

} // namespace rs
