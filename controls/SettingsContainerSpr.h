// The options panel in the user's language: tab captions, control captions, item texts and help
// texts are given as text ids and read again from the text table on every language change. This
// program's two tabs come from SettingsContainerTabs.
#pragma once

#include "controls/SettingsContainer.h"
#include "controls/SettingsContainerTabs.h"
#include "localisation/SprConsts.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rs {

class TBaseActionList;
class TSettingsContainerActionListEditorSpr;

// What AddHTMLTextSpr takes: a number n names text 799 + n; anything else names no text.
using TSprTextNumber = std::variant<std::monostate, int64_t, uint64_t, double, std::string>;

class TSettingsContainerSpr : public TSettingsContainer
{
public:
    explicit TSettingsContainerSpr(QWidget* parent = nullptr);
    // Editors still open keep their text but report to this panel no more.
    ~TSettingsContainerSpr() override;

    int32_t AddTabSpr(uint16_t captionSprId, const std::string& iniSection, int32_t tabId, bool defaultActive,
        bool defaultOpen, int32_t tabType, int32_t groupMode, int32_t openMode, bool boldCaption, bool gapAbove,
        bool alsoWhenInactive);
    int32_t AddHTMLTextSpr(int32_t tabIndex, const TSprTextNumber& textNumber, bool gap);
    int32_t AddIDComboBoxSpr(int32_t tabIndex, const std::string& iniKey, int32_t defaultValue,
        const std::string& defaultKey, uint16_t captionSprId, int32_t controlId, bool editable, bool gap);
    int32_t AddComboItemSpr(
        int32_t controlId, int32_t itemValue, const std::string& itemKey, uint16_t itemCaptionSprId);
    int32_t AddCodePageComboBoxSpr(int32_t tabIndex, const std::string& iniKey, int32_t defaultCodePage,
        bool showAutoDetect, bool showKeep, uint16_t captionSprId, int32_t controlId, bool gap);
    int32_t AddLineBreakComboBoxSpr(int32_t tabIndex, const std::string& iniKey, int32_t defaultLineBreak,
        bool showAutoDetect, bool showKeep, bool showSystem, bool showExtended, uint16_t captionSprId,
        int32_t controlId, bool gap);

    // The base build, then the language-aware names for the code-page and line-break lists.
    void BuildControls() override;
    // Re-reads every text of the panel; only the language is stored while the table is empty.
    void SetLanguage(LanguageId language);
    [[nodiscard]] LanguageId Language() const { return m_language; }
    // Default texts given by text id follow the current language, then the base reset.
    void ResetToDefaults() override;

    // The three buttons of an action-list record (scKindActionList): a new list, editing the chosen one and
    // deleting it. Messages about the files are German only.
    void NewActionList(int32_t controlId);
    void EditActionList(int32_t controlId);
    void DeleteActionList(int32_t controlId);
    // The editors this panel opened that are still open.
    [[nodiscard]] std::vector<TSettingsContainerActionListEditorSpr*> OpenEditors() const;

private:
    // The folder choice of a folder edit (scKindFolderEdit): the chosen folder becomes its value.
    void ChooseFolder(int32_t controlId);
    // The texts of the list kinds, which have no caption of their own.
    void SetListKindTexts(TSettingsContainerControl& record);
    // The chosen list's file, named by the bytes listed from the folder; empty when none is chosen.
    [[nodiscard]] std::string ChosenActionListFile(const TSettingsContainerActionListWrapper& wrapper) const;
    // After a button: the parts that need a file follow the list, and the value is the chosen name.
    void ActionListChanged(int32_t controlId, TSettingsContainerActionListWrapper& wrapper);
    void OpenActionListEditor(int32_t controlId, const std::string& fileName, int32_t mode, int32_t filterMode);

    LanguageId m_language = kLanguageIdEN;
    // The dialect the editors offer and load into.
    std::unique_ptr<TBaseActionList> m_actionList;
    std::vector<QPointer<TSettingsContainerActionListEditorSpr>> m_editors;
};

} // namespace rs
