// The options panel's language layer and this program's two tabs.
#include "controls/SettingsContainerSpr.h"

#include "controls/AdvancedComboBox.h"
#include "controls/AlignmentComboBox.h"
#include "controls/CheckPanel.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColumnLabel.h"
#include "controls/EditWithButton.h"
#include "controls/ExpandablePanel.h"
#include "controls/FileFormatComboBox.h"
#include "controls/HTMLPanel.h"
#include "controls/IDComboBox.h"
#include "controls/KVLControlHelpers.h"
#include "controls/KVLDirSelectDialogSpr.h"
#include "controls/LineBreakComboBox.h"
#include "controls/MultiLabel.h"
#include "controls/SettingsContainerDialogsSpr.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLDialogs.h"
#include "localisation/SprIds.h"
#include "localisation/SprProgramTexts.h"
#include "localisation/SprResGlobal.h"
#include "platform/FileErrors.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

namespace rs {
namespace {

    // The action-list messages exist in German only.
    constexpr const char* kActionListExists
        = "Eine Actionlist mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen.";
    // Both messages are shown through ShowActionListMessage, which puts the program's own error
    // title and OK caption around the fixed text.
    constexpr const char* kActionListNotCreated = "Actionliste konnte nicht erstellt werden.";
    constexpr const char* kActionListNotDeleted = "Actionliste konnte nicht gelöscht werden.";

    void ShowActionListMessage(const char* message) { ShowMessageDialog(SprText(kSprError), message, SprText(kSprOK)); }

    // A name the user typed for a new list names a file in the list folder and nothing else: no
    // folder part, no NUL, not "." or "..", and short enough for one file name with its extension.
    bool IsActionListName(const std::string& name, const std::string& extension)
    {
        // A name fails on any of these: empty, "." or "..", a '/', an embedded NUL, or a file name
        // longer than NAME_MAX. For example, with extension "txt" the name may have at most
        // NAME_MAX - 4 bytes, one for the dot and three for the extension.
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
            && name.find('\0') == std::string::npos && name.size() + 1 + extension.size() <= NAME_MAX;
    }

    // Does nothing when the widget is null or is not a button, so a missing child found by name is
    // skipped without error.
    void SetButtonText(QWidget* button, const std::string& text)
    {
        if (auto* push = qobject_cast<QAbstractButton*>(button))
            push->setText(QString::fromStdString(text));
    }

    // "&" shown as itself on a button, never as the mark of an accelerator key.
    std::string DoubleAmpersands(const std::string& text) { return FastReplaceAll(text, "&", "&&"); }

    // The caption goes to a plain QLabel or to the left part of a TMultiLabel; any other widget,
    // or none, leaves the caption unshown.
    void SetCaptionLabel(QWidget* label, const std::string& text)
    {
        if (auto* plain = qobject_cast<QLabel*>(label))
            plain->setText(QString::fromStdString(text));
        else if (auto* multi = dynamic_cast<TMultiLabel*>(label))
            multi->SetCaptionLeft(text);
    }

    // The text id a number names, counted from the first of the program's own texts; -1 for anything
    // that is no number or lies outside the ids.
    int32_t HelpTextId(const TSprTextNumber& number)
    {
        // The sum is checked before rounding, so NaN, infinities, negative results and values
        // above the int32 range all give -1; for example, an int64 of 5 gives the base id plus 5.
        const auto fromWide = [](long double n) -> int32_t {
            const long double id = n + kSprProgramTextsBaseId;
            if (!std::isfinite(id) || id < 0 || id > std::numeric_limits<int32_t>::max())
                return -1;
            return int32_t(std::llround(id));
        };
        // Only the three numeric alternatives of the variant are read; monostate and string fall
        // through to -1.
        if (const auto* n = std::get_if<int64_t>(&number))
            return fromWide((long double)*n);
        if (const auto* n = std::get_if<uint64_t>(&number))
            return fromWide((long double)*n);
        if (const auto* n = std::get_if<double>(&number))
            return fromWide((long double)*n);
        return -1;
    }

} // namespace

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* parent)
    : TSettingsContainer(parent)
{
    // The base resolves the text ids it is given through this table lookup.
    TextById = [](int32_t id) { return SprText(id); };
    // The dialog's reports go to the base, which stores them in the record and the memo while the
    // panel lives.
    MemoDialog = [](int32_t controlId, const std::string& title, const std::string& text,
                     const std::function<void(const std::string&)>& changed) {
        // Adapts the dialog's three-argument callback to the base's one-argument one, dropping the
        // widget and the id.
        ShowMemoDialog(
            controlId, title, text, [changed](QWidget*, int32_t, const std::string& newText) { changed(newText); });
    };
}

TSettingsContainerSpr::~TSettingsContainerSpr()
{
    // QPointer is null for editors already closed; each editor still open is detached, so its
    // later callbacks find no panel.
    for (const QPointer<TSettingsContainerActionListEditorSpr>& editor : m_editors)
        if (editor)
            editor->Detach();
}

int32_t TSettingsContainerSpr::AddTabSpr(uint16_t captionSprId, const std::string& iniSection, int32_t tabId,
    bool defaultActive, bool defaultOpen, int32_t tabType, int32_t groupMode, int32_t openMode, bool boldCaption,
    bool gapAbove, bool alsoWhenInactive)
{
    // The caption is read once now, and its id is kept so that SetLanguage can read it again in a
    // later language.
    const int32_t index = AddTab(SprText(captionSprId), iniSection, tabId, defaultActive, defaultOpen, tabType,
        groupMode, openMode, boldCaption, gapAbove, alsoWhenInactive);
    // Without this id the tab would keep the caption of the language it was added in.
    SetTabCaptionSprId(index, captionSprId);
    return index;
}

int32_t TSettingsContainerSpr::AddHTMLTextSpr(int32_t tabIndex, const TSprTextNumber& textNumber, bool gap)
{
    // An unusable number becomes -1 here and is passed on as it is.
    return AddHTMLText(tabIndex, HelpTextId(textNumber), gap);
}

int32_t TSettingsContainerSpr::AddIDComboBoxSpr(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
    const std::string& defaultKey, uint16_t captionSprId, int32_t controlId, bool editable, bool gap)
{
    // The caption id, given as uint16_t, is widened to the base's parameter type; there is no
    // other conversion.
    return AddIDComboBox(tabIndex, iniKey, defaultValue, defaultKey, captionSprId, controlId, editable, gap);
}

int32_t TSettingsContainerSpr::AddComboItemSpr(
    int32_t controlId, int32_t itemValue, const std::string& itemKey, uint16_t itemCaptionSprId)
{
    return AddComboItem(controlId, itemValue, itemKey, itemCaptionSprId);
}

int32_t TSettingsContainerSpr::AddCodePageComboBoxSpr(int32_t tabIndex, const std::string& iniKey,
    int32_t defaultCodePage, bool showAutoDetect, bool showKeep, uint16_t captionSprId, int32_t controlId, bool gap)
{
    return AddCodePageComboBox(
        tabIndex, iniKey, defaultCodePage, showAutoDetect, showKeep, captionSprId, controlId, gap);
}

int32_t TSettingsContainerSpr::AddLineBreakComboBoxSpr(int32_t tabIndex, const std::string& iniKey,
    int32_t defaultLineBreak, bool showAutoDetect, bool showKeep, bool showSystem, bool showExtended,
    uint16_t captionSprId, int32_t controlId, bool gap)
{
    return AddLineBreakComboBox(tabIndex, iniKey, defaultLineBreak, showAutoDetect, showKeep, showSystem, showExtended,
        captionSprId, controlId, gap);
}

// The Built guard keeps a second call from wiring the same buttons again, which would connect each
// click twice.
void TSettingsContainerSpr::BuildControls()
{
    if (Built())
        return;
    TSettingsContainer::BuildControls();
    // The names follow the language from the next SetLanguage on; the lists are not refilled here.
    for (TSettingsContainerControl& record : Controls()) {
        // Both the widget type and the record kind must match before the language-aware name
        // callback is set.
        if (auto* codePages = dynamic_cast<TCodePageComboBox*>(record.Control);
            codePages && record.Kind == scKindCodePageComboBox)
            codePages->NameCallback = CodePageToNameSpr;
        if (auto* lineBreaks = dynamic_cast<TLineBreakComboBox*>(record.Control);
            lineBreaks && record.Kind == scKindLineBreakComboBox)
            lineBreaks->NameCallback = LineBreakToNameSpr;
        if (auto* folder = dynamic_cast<TEditWithButton*>(record.Control); folder && record.Kind == scKindFolderEdit) {
            // A record's id is its index in Controls(); it is found from the address, so it holds
            // only while the records stay in one contiguous block.
            const int32_t id = int32_t(&record - Controls().data());
            folder->OnButtonClick = [this, id](QWidget*) { ChooseFolder(id); };
        }
        // Record 0 never gets the action-list buttons, because 0 serves as "no control" in the
        // three button handlers.
        const int32_t id = int32_t(&record - Controls().data());
        TSettingsContainerActionListWrapper* wrapper
            = record.Kind == scKindActionList && id != 0 ? WrapperOf(id) : nullptr;
        if (!wrapper)
            continue;
        // The button order of the wrapper is fixed: index 0 is new, 1 is edit, 2 is delete,
        // matching this table.
        void (TSettingsContainerSpr::*const actions[3])(int32_t) = { &TSettingsContainerSpr::NewActionList,
            &TSettingsContainerSpr::EditActionList, &TSettingsContainerSpr::DeleteActionList };
        // The panel is the connection's context, so the connection ends when the panel is
        // destroyed.
        for (size_t i = 0; i < 3; ++i)
            if (auto* button = qobject_cast<QAbstractButton*>(wrapper->Buttons[i]))
                connect(
                    button, &QAbstractButton::clicked, this, [this, id, action = actions[i]] { (this->*action)(id); });
    }
}

// Null QPointers, which are editors already closed, are skipped; the result holds raw pointers
// that are valid only while those editors live.
std::vector<TSettingsContainerActionListEditorSpr*> TSettingsContainerSpr::OpenEditors() const
{
    std::vector<TSettingsContainerActionListEditorSpr*> open;
    for (const QPointer<TSettingsContainerActionListEditorSpr>& editor : m_editors)
        if (editor)
            open.push_back(editor);
    return open;
}

std::string TSettingsContainerSpr::ChosenActionListFile(const TSettingsContainerActionListWrapper& wrapper) const
{
    // Returns empty when there is no combo box or nothing is selected.
    auto* combo = qobject_cast<QComboBox*>(wrapper.ComboBox);
    if (!combo || combo->currentIndex() < 0)
        return std::string();
    // The name as listed from the folder, never rebuilt from the text shown or stored in settings.
    const QByteArray name = combo->currentData().toByteArray();
    // The folder is joined directly to the name; for example, "/data/lists/", the bytes "mine" and
    // extension "txt" give "/data/lists/mine.txt".
    const std::string folder = ActionListFolder(wrapper);
    if (name.isEmpty() || folder.empty())
        return std::string();
    return folder + std::string(name.constData(), size_t(name.size())) + "." + wrapper.FileExtension;
}

// The record's value is the text shown, not the folder bytes kept as item data.
void TSettingsContainerSpr::ActionListChanged(int32_t controlId, TSettingsContainerActionListWrapper& wrapper)
{
    ShowActionListParts(wrapper);
    auto* combo = qobject_cast<QComboBox*>(wrapper.ComboBox);
    if (TSettingsContainerControl* record = MutableRecord(controlId); record && combo)
        record->ValueText = combo->currentText().toStdString();
}

// Order: validate the name, make sure nothing of that name exists, write an empty file, add and
// select it, then open the editor.
void TSettingsContainerSpr::NewActionList(int32_t controlId)
{
    TSettingsContainerActionListWrapper* wrapper = controlId != 0 ? WrapperOf(controlId) : nullptr;
    auto* combo = wrapper ? qobject_cast<QComboBox*>(wrapper->ComboBox) : nullptr;
    if (!combo)
        return;
    const std::string name = InputEdit(SprText(kSprNewActionList), SprText(kSprName) + ":", SprText(kSprOK),
        SprText(kSprCancel), SprText(kSprNewActionList), false);
    // The absent marker from InputEdit, or an empty name, ends the call without a message.
    if (name == AbsentText() || name.empty())
        return;
    if (!IsActionListName(name, wrapper->FileExtension)) {
        ShowActionListMessage(kActionListNotCreated);
        return;
    }
    const std::string folder = ActionListFolder(*wrapper);
    if (folder.empty()) {
        ShowActionListMessage(kActionListNotCreated);
        return;
    }
    const std::string path = folder + name + "." + wrapper->FileExtension;
    // Anything of that name, a link that leads nowhere included, is left as it is.
    std::error_code error;
    // raw-lookup: the action lists in the program's own folder
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // Any entry, or a failed lookup, stops the creation; the error code chooses between the two
    // messages.
    if (status.type() != std::filesystem::file_type::not_found) {
        ShowActionListMessage(error ? kActionListNotCreated : kActionListExists);
        return;
    }
    bool written = false;
    try {
        // Writes an empty UTF-8 file without a BOM; a thrown file error is treated as a failed
        // write.
        written = WriteTextFile(std::string_view(), path, cpUTF8, kWithoutBom);
    } catch (const EFileError&) {
        written = false;
    }
    if (!written) {
        ShowActionListMessage(kActionListNotCreated);
        return;
    }
    // The name is stored both as the shown text and as the item data that ChosenActionListFile
    // reads.
    combo->addItem(QString::fromStdString(name), QByteArray(name.data(), qsizetype(name.size())));
    // The new entry is the last one, so selecting count - 1 chooses it before the value is
    // updated.
    combo->setCurrentIndex(combo->count() - 1);
    ActionListChanged(controlId, *wrapper);
    // Mode 1 is used for a list that was just created and mode 2 for editing an existing one.
    OpenActionListEditor(controlId, path, 1, wrapper->FilterMode);
}

void TSettingsContainerSpr::EditActionList(int32_t controlId)
{
    TSettingsContainerActionListWrapper* wrapper = controlId != 0 ? WrapperOf(controlId) : nullptr;
    if (!wrapper)
        return;
    // An empty path means no list is chosen or no folder is known, and the edit is silently
    // skipped.
    const std::string path = ChosenActionListFile(*wrapper);
    if (path.empty())
        return;
    ActionListChanged(controlId, *wrapper);
    OpenActionListEditor(controlId, path, 2, wrapper->FilterMode);
}

void TSettingsContainerSpr::DeleteActionList(int32_t controlId)
{
    TSettingsContainerActionListWrapper* wrapper = controlId != 0 ? WrapperOf(controlId) : nullptr;
    auto* combo = wrapper ? qobject_cast<QComboBox*>(wrapper->ComboBox) : nullptr;
    if (!combo)
        return;
    const std::string path = ChosenActionListFile(*wrapper);
    if (path.empty())
        return;
    std::error_code error;
    // raw-lookup: the action lists in the program's own folder
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // A file that has already vanished is not reported; the list entry stays in that case.
    if (status.type() == std::filesystem::file_type::not_found)
        return;
    // Only a list file or a link is removed; a folder of that name stays, as does a link's target.
    const bool removable = !error && (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status));
    // raw-lookup: the action lists in the program's own folder
    if (!removable || !std::filesystem::remove(path, error) || error) {
        // A lookup error, a folder of that name, or a failed or erroring remove all give the same
        // message, and the entry stays.
        ShowActionListMessage(kActionListNotDeleted);
        return;
    }
    // The entry is removed by its shown text, after the file is gone.
    RemoveComboBoxItem(combo, combo->currentText().toStdString());
    ActionListChanged(controlId, *wrapper);
}

void TSettingsContainerSpr::OpenActionListEditor(
    int32_t controlId, const std::string& fileName, int32_t mode, int32_t filterMode)
{
    // One action list, made on first use, is shared by every editor this panel opens.
    if (!m_actionList)
        m_actionList = std::make_unique<TRewriterActionList>();
    // The editor may stay open after the panel is gone; it is detached then and reports nothing.
    const QPointer<TSettingsContainerSpr> self(this);
    auto* editor = ShowActionListEditor(
        controlId, m_actionList.get(), fileName,
        [self, controlId](QWidget*, int32_t) {
            // The QPointer turns the report into nothing once the panel is destroyed, even if the
            // editor is still open.
            if (self && self->OnCustomTabValueChange)
                self->OnCustomTabValueChange(self, controlId, std::string(), 0, 0.0);
        },
        mode, filterMode);
    // Closed editors are pruned before each new one is added, so the list does not grow with
    // editors long gone.
    std::erase_if(m_editors, [](const QPointer<TSettingsContainerActionListEditorSpr>& open) { return !open; });
    m_editors.emplace_back(editor);
}

void TSettingsContainerSpr::ChooseFolder(int32_t controlId)
{
    // The id indexes the record list, as set up in BuildControls.
    TSettingsContainerControl* record = MutableRecord(controlId);
    auto* edit = record ? dynamic_cast<TEditWithButton*>(record->Control) : nullptr;
    if (!edit)
        return;
    // The dialog starts at the current value; cancelling returns no value and leaves the edit
    // unchanged.
    const std::optional<std::string> folder = AskForOneFolder(this, record->ValueText);
    if (!folder)
        return;
    // The chosen folder is the user's change, as a typed one is.
    edit->SetValue(*folder);
    // Going through ControlValueChanged stores and reports the value by the same path as typing.
    ControlValueChanged(edit);
}

void TSettingsContainerSpr::SetLanguage(LanguageId language)
{
    // Without a text table the language is only noted.
    m_language = language;
    // The language is stored before this return, so Language() is correct even when the table is
    // empty.
    if (SprTextTable.empty())
        return;
    // The option buttons and the tab captions.
    SetStrCaptionOptionButtons(SprText(kSprOptions));
    // Tabs whose caption id is -1 keep the text they were added with.
    for (int32_t i = 0; i < TabCount(); ++i)
        if (Tab(i).CaptionSprId != -1)
            Tab(i).SetCaption(SprText(Tab(i).CaptionSprId));
    // Every control record's captions and default texts.
    for (TSettingsContainerControl& record : Controls()) {
        if (!record.InUse)
            continue;
        QWidget* control = record.Control;
        // Records with neither id are either list kinds, handled by SetListKindTexts, or keep
        // their caption.
        if (record.CaptionSprId == -1 && record.DefaultTextSprId == -1) {
            // Only the list kinds have fixed texts; every other kind keeps the caption it was given.
            SetListKindTexts(record);
        } else {
            const std::string text = SprText(record.CaptionSprId);
            switch (record.Kind) {
            case scKindLabel:
            case scKindLabelAlt:
                record.Caption = text;
                if (auto* label = qobject_cast<QLabel*>(control))
                    label->setText(QString::fromStdString(text));
                break;
            case scKindColumnLabel:
                record.Caption = text;
                if (auto* label = dynamic_cast<TColumnLabel*>(control))
                    label->SetCaption(text);
                break;
            case scKindButton:
                record.Caption = text;
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    button->setText(QString::fromStdString(text));
                break;
            case scKindHTMLText:
                record.Caption = text;
                if (auto* panel = dynamic_cast<THTMLPanel*>(control)) {
                    panel->URLAppendix = URLAppendix;
                    panel->URLAppendixForURLPart = URLAppendixForURLPart;
                    panel->SetHTML(text);
                }
                break;
            case scKindCheckBox:
            case scKindRadioButton:
            case scKindRadioItem:
                // Button captions have every "&" doubled so it is shown literally; labels and
                // column captions take the text unchanged.
                record.Caption = text;
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    button->setText(QString::fromStdString(DoubleAmpersands(text)));
                break;
            case scKindEditWithMultiLabel:
                if (auto* multi = dynamic_cast<TMultiLabel*>(record.CaptionLabel)) {
                    // ListA holds the left and right text ids; the left one gets a colon and the
                    // centre part is cleared.
                    multi->SetCaptionLeft(SprText(record.ListA.size() > 0 ? record.ListA[0] : -1) + ":");
                    multi->SetCaptionCenter(std::string());
                    multi->SetCaptionRight(SprText(record.ListA.size() > 1 ? record.ListA[1] : -1));
                }
                break;
            case scKindCodePageComboBox:
                record.Caption = text;
                // RefreshNames re-reads the entries through the NameCallback set in BuildControls.
                SetCaptionLabel(record.CaptionLabel, text + ":");
                if (auto* combo = dynamic_cast<TCodePageComboBox*>(control))
                    combo->RefreshNames();
                break;
            case scKindLineBreakComboBox:
                record.Caption = text;
                SetCaptionLabel(record.CaptionLabel, text + ":");
                if (auto* combo = dynamic_cast<TLineBreakComboBox*>(control))
                    combo->RefreshNames();
                break;
            case scKindCheckPanel:
                record.Caption = text;
                if (auto* panel = dynamic_cast<TCheckPanel*>(control))
                    panel->SetCaption(DoubleAmpersands(text));
                break;
            // Only the widgets that match one of the casts below get their item texts; each of
            // these kinds has its caption label updated with a colon.
            case scKindEditWithLabel:
            case scKindEditAlt:
            case scKindMemoWithLabel:
            case scKindIDComboBoxWithLabel:
            case scKindAdvancedComboBox:
            case scKindNumberComboBoxWithLabel:
            case scKindFileFormatComboBoxWithLabel:
            case scKindAlignmentComboBox:
            case scKindSizeTypeComboBox:
            case scKindDateTimeEditWithLabel:
            case scKindFolderEdit:
                record.Caption = text;
                SetCaptionLabel(record.CaptionLabel, text + ":");
                if (auto* memoPanel = dynamic_cast<TExpandablePanel*>(control))
                    memoPanel->HintButtonPlus = SprText(kSprEnlargeInputField);
                if (auto* formats = dynamic_cast<TFileFormatComboBox*>(control))
                    formats->TranslateItems(language);
                if (auto* alignments = dynamic_cast<TAlignmentComboBox*>(control))
                    alignments->SetItemCaptions(SprText(kSprLeft), SprText(kSprRight), SprText(kSprCenter));
                if (auto* sizeTypes = dynamic_cast<TSizeTypeComboBox*>(control))
                    sizeTypes->SetStrBestUnit(SprText(kSprBestUnit));
                break;
            default:
                break;
            }
        }
        // Edits whose default text comes from the table follow the language until a value is set.
        if (((record.Kind >= scKindEdit && record.Kind <= scKindEditWithMultiLabel) || record.Kind == scKindMemo
                || record.Kind == scKindMemoWithLabel)
            && record.DefaultTextSprId >= 0 && !record.IsSet) {
            // Only values not yet set by the user follow the language; a set value keeps its text.
            // The kind range relies on the enum order between scKindEdit and
            // scKindEditWithMultiLabel.
            record.DefaultText = SprText(record.DefaultTextSprId);
            record.ValueText = record.DefaultText;
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(QString::fromStdString(record.ValueText));
            // Both setters are called, and each one handles only the widget type it knows.
            SetMemoText(control, record.ValueText);
        }
        if (record.Kind == scKindIDComboBox || record.Kind == scKindIDComboBoxWithLabel)
            if (auto* combo = dynamic_cast<TIDComboBox*>(control))
                for (int32_t i = 0; i < combo->Count(); ++i) {
                    // Items with a text id are translated; items without one keep their stored
                    // caption.
                    const int32_t sprId = combo->GetItemSprId(i);
                    const std::string caption = sprId >= 0 ? SprText(sprId) : combo->GetItemCaption(i);
                    combo->setItemText(i, QString::fromStdString(caption));
                }
    }
    // The group heads count their active tabs again in the new words.
    RecomputeGroupCaptions();
}

void TSettingsContainerSpr::SetListKindTexts(TSettingsContainerControl& record)
{
    QWidget* control = record.Control;
    switch (record.Kind) {
    case scKindListView:
        if (auto* view = dynamic_cast<TVirtualListView*>(control)) {
            // The sub-record at position i is the caption of column i.
            for (size_t i = 0; i < record.SubRecords.size(); ++i) {
                TSettingsContainerControl* column = MutableRecord(record.SubRecords[i]);
                if (!column || column->CaptionSprId < 0)
                    continue;
                column->Caption = SprText(column->CaptionSprId);
                view->SetColumnCaption(vlvColCustomStr, int32_t(i), column->Caption);
            }
            // The repaint shows the new column captions at once.
            view->viewport()->update();
        }
        break;
    case scKindListViewButtons:
        if (control) {
            const std::string texts[] = { SprText(kSprAdd) + "...", SprText(kSprEdit) + "...",
                SprText(kSprRemoveSelected), SprText(kSprRemoveAll) };
            // The four buttons are found by the object names bt_row1 to bt_row4, in the order of
            // the texts.
            for (int n = 1; n <= 4; ++n)
                SetButtonText(control->findChild<QAbstractButton*>(QStringLiteral("bt_row%1").arg(n)), texts[n - 1]);
        }
        break;
    case scKindListBox:
    case scKindListBoxAlt:
        if (auto* list = dynamic_cast<TVirtualListBox*>(control)) {
            for (const int32_t sub : record.SubRecords)
                if (TSettingsContainerControl* item = MutableRecord(sub); item && item->CaptionSprId >= 0)
                    item->Caption = SprText(item->CaptionSprId);
            // The entries are laid out again in the order shown, with their new texts.
            const TIntArray order = list->GetIntIDs();
            list->Clear();
            for (const int32_t sub : order) {
                const TSettingsContainerControl* item = MutableRecord(sub);
                list->AddItem(item ? item->Caption : std::string(), sub, item ? item->ItemKey : std::string(), true, 0);
            }
        }
        break;
    case scKindActionList:
        // The record's index doubles as its wrapper id, as in BuildControls.
        if (TSettingsContainerActionListWrapper* wrapper = WrapperOf(int32_t(&record - Controls().data()))) {
            SetButtonText(wrapper->Buttons[0], SprText(kSprNewActionList) + "...");
            SetButtonText(wrapper->Buttons[1], SprText(kSprEdit) + "...");
            SetButtonText(wrapper->Buttons[2], SprText(kSprDelete));
        }
        break;
    default:
        break;
    }
}

void TSettingsContainerSpr::ResetToDefaults()
{
    // The default texts are re-read in the current language first, because the base reset then
    // applies them.
    for (TSettingsContainerControl& record : Controls())
        if (record.DefaultTextSprId != -1)
            record.DefaultText = SprText(record.DefaultTextSprId);
    TSettingsContainer::ResetToDefaults();
}

} // namespace rs
