// The options panel's language layer and this program's two tabs.
#include "controls/SettingsContainerSpr.h"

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
#include "controls/SizeTypeComboBox.h"
#include "foundation/KVLBasic.h"
#include "localisation/SprResGlobal.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace rs {
namespace {

    constexpr SprId kSprOptions = 19;
    constexpr SprId kSprEnlargeInputField = 81;
    constexpr SprId kSprBestUnit = 306;
    constexpr SprId kSprLeft = 530;
    constexpr SprId kSprRight = 531;
    constexpr SprId kSprCenter = 536;
    constexpr SprId kSprHelpTextBase = 799;

    // "&" shown as itself on a button, never as the mark of an accelerator key.
    std::string DoubleAmpersands(const std::string& text) { return FastReplaceAll(text, "&", "&&"); }

    void SetCaptionLabel(QWidget* label, const std::string& text)
    {
        if (auto* plain = qobject_cast<QLabel*>(label))
            plain->setText(QString::fromStdString(text));
        else if (auto* multi = dynamic_cast<TMultiLabel*>(label))
            multi->SetCaptionLeft(text);
    }

    // The text id a number names; -1 for anything that is no number or lies outside the ids.
    int32_t HelpTextId(const TSprTextNumber& number)
    {
        const auto fromWide = [](long double n) -> int32_t {
            const long double id = n + kSprHelpTextBase;
            if (!std::isfinite(id) || id < 0 || id > std::numeric_limits<int32_t>::max())
                return -1;
            return int32_t(std::llround(id));
        };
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
    TextById = [](int32_t id) { return SprText(id); };
}

int32_t TSettingsContainerSpr::AddTabSpr(uint16_t captionSprId, const std::string& iniSection, int32_t tabId,
    bool defaultActive, bool defaultOpen, int32_t tabType, int32_t groupMode, int32_t openMode, bool boldCaption,
    bool gapAbove, bool alsoWhenInactive)
{
    const int32_t index = AddTab(SprText(captionSprId), iniSection, tabId, defaultActive, defaultOpen, tabType,
        groupMode, openMode, boldCaption, gapAbove, alsoWhenInactive);
    SetTabCaptionSprId(index, captionSprId);
    return index;
}

int32_t TSettingsContainerSpr::AddHTMLTextSpr(int32_t tabIndex, const TSprTextNumber& textNumber, bool gap)
{
    return AddHTMLText(tabIndex, HelpTextId(textNumber), gap);
}

int32_t TSettingsContainerSpr::AddIDComboBoxSpr(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
    const std::string& defaultKey, uint16_t captionSprId, int32_t controlId, bool editable, bool gap)
{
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

void TSettingsContainerSpr::BuildControls()
{
    if (Built())
        return;
    TSettingsContainer::BuildControls();
    // The names follow the language from the next SetLanguage on; the lists are not refilled here.
    for (TSettingsContainerControl& record : Controls()) {
        if (auto* codePages = dynamic_cast<TCodePageComboBox*>(record.Control);
            codePages && record.Kind == kSCKindCodePage)
            codePages->NameCallback = CodePageToNameSpr;
        if (auto* lineBreaks = dynamic_cast<TLineBreakComboBox*>(record.Control);
            lineBreaks && record.Kind == kSCKindLineBreak)
            lineBreaks->NameCallback = LineBreakToNameSpr;
        if (auto* folder = dynamic_cast<TEditWithButton*>(record.Control); folder && record.Kind == 29) {
            const int32_t id = int32_t(&record - Controls().data());
            folder->OnButtonClick = [this, id](QWidget*) { ChooseFolder(id); };
        }
    }
}

void TSettingsContainerSpr::ChooseFolder(int32_t controlId)
{
    TSettingsContainerControl* record = MutableRecord(controlId);
    auto* edit = record ? dynamic_cast<TEditWithButton*>(record->Control) : nullptr;
    if (!edit)
        return;
    const std::optional<std::string> folder = AskForOneFolder(this, record->ValueText);
    if (!folder)
        return;
    // The chosen folder is the user's change, as a typed one is.
    edit->SetValue(*folder);
    ControlValueChanged(edit);
}

void TSettingsContainerSpr::SetLanguage(LanguageId language)
{
    // Step 1.
    m_language = language;
    if (SprTextTable.empty())
        return;
    // Steps 2 and 3.
    SetStrCaptionOptionButtons(SprText(kSprOptions));
    for (int32_t i = 0; i < TabCount(); ++i)
        if (Tab(i).CaptionSprId != -1)
            Tab(i).SetCaption(SprText(Tab(i).CaptionSprId));
    // Step 4.
    for (TSettingsContainerControl& record : Controls()) {
        if (!record.InUse)
            continue;
        QWidget* control = record.Control;
        if (record.CaptionSprId == -1 && record.DefaultTextSprId == -1) {
            // FIXME: the list and action-list kinds (30, 32 to 34, 36) get their fixed texts here once
            // their controls exist; every other kind keeps the caption it was given.
        } else {
            const std::string text = SprText(record.CaptionSprId);
            switch (record.Kind) {
            case 0:
            case 1:
                record.Caption = text;
                if (auto* label = qobject_cast<QLabel*>(control))
                    label->setText(QString::fromStdString(text));
                break;
            case 2:
                record.Caption = text;
                if (auto* label = dynamic_cast<TColumnLabel*>(control))
                    label->SetCaption(text);
                break;
            case 9:
                record.Caption = text;
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    button->setText(QString::fromStdString(text));
                break;
            case kSCKindHTMLText:
                record.Caption = text;
                if (auto* panel = dynamic_cast<THTMLPanel*>(control)) {
                    panel->URLAppendix = URLAppendix;
                    panel->URLAppendixForURLPart = URLAppendixForURLPart;
                    panel->SetHTML(text);
                }
                break;
            case 12:
            case 13:
            case kSCKindRadioItem:
                record.Caption = text;
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    button->setText(QString::fromStdString(DoubleAmpersands(text)));
                break;
            case 8:
                if (auto* multi = dynamic_cast<TMultiLabel*>(record.CaptionLabel)) {
                    multi->SetCaptionLeft(SprText(record.ListA.size() > 0 ? record.ListA[0] : -1) + ":");
                    multi->SetCaptionCenter(std::string());
                    multi->SetCaptionRight(SprText(record.ListA.size() > 1 ? record.ListA[1] : -1));
                }
                break;
            case kSCKindCodePage:
                record.Caption = text;
                SetCaptionLabel(record.CaptionLabel, text + ":");
                if (auto* combo = dynamic_cast<TCodePageComboBox*>(control))
                    combo->RefreshNames();
                break;
            case kSCKindLineBreak:
                record.Caption = text;
                SetCaptionLabel(record.CaptionLabel, text + ":");
                if (auto* combo = dynamic_cast<TLineBreakComboBox*>(control))
                    combo->RefreshNames();
                break;
            case 4:
                record.Caption = text;
                if (auto* panel = dynamic_cast<TCheckPanel*>(control))
                    panel->SetCaption(DoubleAmpersands(text));
                break;
            case 6:
            case 7:
            case 11:
            case kSCKindIDComboBoxWithLabel:
            case 18:
            case 20:
            case 22:
            case 23:
            case 24:
            case 28:
            case 29:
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
        if (((record.Kind >= 5 && record.Kind <= 8) || record.Kind == 10 || record.Kind == 11)
            && record.DefaultTextSprId >= 0 && !record.IsSet) {
            record.DefaultText = SprText(record.DefaultTextSprId);
            record.ValueText = record.DefaultText;
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(QString::fromStdString(record.ValueText));
            SetMemoText(control, record.ValueText);
        }
        if (record.Kind == kSCKindIDComboBox || record.Kind == kSCKindIDComboBoxWithLabel)
            if (auto* combo = dynamic_cast<TIDComboBox*>(control))
                for (int32_t i = 0; i < combo->Count(); ++i) {
                    const int32_t sprId = combo->GetItemSprId(i);
                    const std::string caption = sprId >= 0 ? SprText(sprId) : combo->GetItemCaption(i);
                    combo->setItemText(i, QString::fromStdString(caption));
                }
    }
    // Step 5.
    RecomputeGroupCaptions();
}

void TSettingsContainerSpr::ResetToDefaults()
{
    for (TSettingsContainerControl& record : Controls())
        if (record.DefaultTextSprId != -1)
            record.DefaultText = SprText(record.DefaultTextSprId);
    TSettingsContainer::ResetToDefaults();
}

void AddLineBreakAndEncodingTabs(TSettingsContainerSpr& panel)
{
    constexpr uint16_t kSprLineBreaks = 105;
    constexpr uint16_t kSprEncoding = 247;
    constexpr uint16_t kSprReadAs = 172;
    constexpr uint16_t kSprSaveAs = 162;
    constexpr uint16_t kSprWriteBom = 262;
    constexpr uint16_t kSprKeep = 97;
    constexpr uint16_t kSprYes = 150;
    constexpr uint16_t kSprNo = 151;

    panel.AddTabSpr(kSprLineBreaks, "linebreaks", kSCTabLineBreaks, false, false, 0, 0, 0, false, false, false);
    panel.AddLineBreakComboBoxSpr(
        kSCTabLineBreaks, "import", 2, true, false, true, true, kSprReadAs, kSCLineBreakRead, false);
    panel.AddLineBreakComboBoxSpr(
        kSCTabLineBreaks, "export", 3, false, true, true, true, kSprSaveAs, kSCLineBreakWrite, true);
    panel.AddHTMLTextSpr(kSCTabLineBreaks, int64_t(2), true);

    panel.AddTabSpr(kSprEncoding, "encoding", kSCTabEncoding, false, false, 0, 0, 0, false, false, false);
    panel.AddCodePageComboBoxSpr(kSCTabEncoding, "import", 2, true, false, kSprReadAs, kSCEncodingRead, false);
    panel.AddCodePageComboBoxSpr(kSCTabEncoding, "export", 3, false, true, kSprSaveAs, kSCEncodingWrite, true);
    panel.AddIDComboBoxSpr(kSCTabEncoding, "bom", 3, "keep", kSprWriteBom, kSCByteOrderMark, false, true);
    panel.AddComboItemSpr(kSCByteOrderMark, 3, "keep", kSprKeep);
    panel.AddComboItemSpr(kSCByteOrderMark, 1, "yes", kSprYes);
    panel.AddComboItemSpr(kSCByteOrderMark, 2, "no", kSprNo);
    panel.AddHTMLTextSpr(kSCTabEncoding, int64_t(3), true);
}

} // namespace rs
