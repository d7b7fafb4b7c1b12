// The options panel's two windows in the user's language, both shown without waiting and kept on
// top: the memo dialog, a larger editor for one memo of the panel that reports every change at once,
// and the action-list editor, which shows one action-list file as a list and as text, composes new
// actions in a side panel and saves the text back to the file.
#pragma once

#include "controls/SettingsContainerDialogs.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace rs {

class TBaseActionList;
class TRawPanel;
class TTabPanel;
class TVirtualListView;

using TSettingsContainerMemoDialogSprChange
    = std::function<void(QWidget* sender, int32_t controlIndex, const std::string& text)>;

class TSettingsContainerMemoDialogSpr : public QWidget
{
public:
    explicit TSettingsContainerMemoDialogSpr(QWidget* owner = nullptr);

    int32_t ControlId = 0;
    std::string OpeningText;
    TSettingsContainerMemoDialogSprChange OnChange;

    [[nodiscard]] QPlainTextEdit* Memo() const { return m_memo; }
    [[nodiscard]] QPushButton* OkButton() const { return m_ok; }
    [[nodiscard]] QPushButton* CancelButton() const { return m_cancel; }

private:
    void Report(const std::string& text);

    QPlainTextEdit* m_memo;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Opens a new memo dialog on the main window with the text, titled with the caption (or "Edit" when
// it is empty); putting in the text reports nothing. The dialog frees itself when it is closed.
TSettingsContainerMemoDialogSpr* ShowMemoDialog(int32_t controlId, const std::string& caption, const std::string& text,
    const TSettingsContainerMemoDialogSprChange& changeHandler);

using TSettingsContainerActionListEditorSprChangeNotification
    = std::function<void(QWidget* sender, int32_t controlIndex)>;

class TSettingsContainerActionListEditorSpr : public QWidget
{
public:
    explicit TSettingsContainerActionListEditorSpr(QWidget* owner = nullptr);
    ~TSettingsContainerActionListEditorSpr() override;

    int32_t ControlIndex = -1;
    // Above 0: only the actions of this group (their text model) are offered.
    int32_t FilterMode = 0;
    TSettingsContainerActionListEditorSprChangeNotification OnChange;

    // Mode 1 a new list, 2 an existing one. True when the file exists. The action list stays the
    // caller's; the editor reads its definitions and loads the file's actions into it.
    bool LoadActionList(const std::string& fileName, TBaseActionList* actionList, int32_t mode);
    // Writes the text view to the file as UTF-8 without BOM; the result of the write.
    [[nodiscard]] bool SaveActionList(const std::string& fileName);
    // The owner of the action list and of the change handler is going away: the editor stays open
    // for the text, but reads no definitions and reports nothing from now on.
    void Detach();

    [[nodiscard]] const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] TVirtualListView* ListView() const { return m_listView; }
    [[nodiscard]] QPlainTextEdit* TextView() const { return m_textView; }
    [[nodiscard]] TTabPanel* Pages() const { return m_pages; }
    [[nodiscard]] std::vector<QRadioButton*> ActionButtons() const;
    [[nodiscard]] QLineEdit* Scope1Edit() const { return m_scope1Edit; }
    [[nodiscard]] QLineEdit* Scope2Edit() const { return m_scope2Edit; }
    [[nodiscard]] QPlainTextEdit* Param1Memo() const { return m_param1Memo; }
    [[nodiscard]] QLineEdit* Param1Edit() const { return m_param1Edit; }
    [[nodiscard]] QPlainTextEdit* Param2Memo() const { return m_param2Memo; }
    [[nodiscard]] QLineEdit* Param2Edit() const { return m_param2Edit; }
    [[nodiscard]] QWidget* Scope1Panel() const { return m_scope1Panel; }
    [[nodiscard]] QWidget* Scope2Panel() const { return m_scope2Panel; }
    [[nodiscard]] QWidget* Param1Panel() const { return m_param1Panel; }
    [[nodiscard]] QWidget* Param2Panel() const { return m_param2Panel; }
    [[nodiscard]] QPushButton* AddButton() const { return m_addButton; }
    [[nodiscard]] QPushButton* SaveButton() const { return m_saveButton; }
    [[nodiscard]] QPushButton* CancelButton() const { return m_cancelButton; }

    // Appends the action composed in the side panel to both views.
    void AddAction();
    // Saves the text view; a failed write is shown and keeps the window open.
    void Save();

private:
    void BuildActionChoice();
    void ShowParameters(int32_t definition);
    void RowSelected(int32_t rowIndex);

    std::string m_fileName;
    TBaseActionList* m_actionList = nullptr;
    TTabPanel* m_pages;
    TVirtualListView* m_listView;
    QPlainTextEdit* m_textView;
    QLabel* m_heading;
    TRawPanel* m_choicePanel;
    QButtonGroup* m_choice;
    QWidget* m_scope1Panel;
    QWidget* m_scope2Panel;
    QWidget* m_param1Panel;
    QWidget* m_param2Panel;
    QLabel* m_scope1Label;
    QLabel* m_scope2Label;
    QLabel* m_param1Label;
    QLabel* m_param2Label;
    QLineEdit* m_scope1Edit;
    QLineEdit* m_scope2Edit;
    QPlainTextEdit* m_param1Memo;
    QLineEdit* m_param1Edit;
    QPlainTextEdit* m_param2Memo;
    QLineEdit* m_param2Edit;
    QPushButton* m_addButton;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
};

// Opens a new editor on the main window for the file (mode 1 new, 2 existing) and shows it; the
// editor frees itself when it is closed.
TSettingsContainerActionListEditorSpr* ShowActionListEditor(int32_t controlId, TBaseActionList* actionList,
    const std::string& fileName, const TSettingsContainerActionListEditorSprChangeNotification& changeHandler,
    int32_t mode, int32_t filterMode);

} // namespace rs
