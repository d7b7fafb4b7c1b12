// The modal dialog in which the user picks a folder, or several, from the folder tree or by typing
// the path; in its file-search mode it also carries the options of a folder search (name filter,
// extensions, subfolders, hidden files, text files only) in a side panel that the filter button
// opens. The caller sets the properties, calls Execute and reads the results from the properties.
//
// Execute goes through the dialog service as a folder request (caption, the start folder as its
// default text), so a test answers it without a window: the answer's text becomes SelectedDir and
// its texts SelectedDirs. On screen the form's controls keep the properties up to date while it is
// open; after Cancel they may already hold the user's edits, so callers read them only after OK.
#pragma once

#include "controls/SearchOptionsColumn.h"
#include "foundation/KVLBasic.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QLineEdit;
class QPushButton;
class QWidget;

namespace rs {

class TCheckBoxML;
class TDirTreeView;
class TRawPanel;

enum TDirSelectDialogFilterOptions { dsfoNone, dsfoCollapsible, dsfoVisible };

class TDirSelectDialog
{
public:
    explicit TDirSelectDialog(bool fileSearchDialog);
    virtual ~TDirSelectDialog();
    TDirSelectDialog(const TDirSelectDialog&) = delete;
    TDirSelectDialog& operator=(const TDirSelectDialog&) = delete;

    [[nodiscard]] bool FileSearchDialog() const { return m_fileSearchDialog; }
    // The folder shown at start and the chosen folder afterwards: one field under two names.
    std::string SelectedDir;
    std::string& InitialDir = SelectedDir;
    // All chosen folders.
    [[nodiscard]] const TStrArray& SelectedDirs() const { return m_selectedDirs; }
    bool MultiSelect = false;
    char MultiSelectSeparator = '|';
    bool SearchSubDirs = true;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;
    bool ShowOptionOnlyTextFiles = false;
    std::string FilterNameStr;
    bool FilterNameMatchCase = true;
    bool FilterNameIsRegEx = false;
    // Comma lists; with a general list the extensions are offered as check boxes.
    std::string FilterExtensionCurrent;
    std::string FilterExtensionGeneral;
    TDirSelectDialogFilterOptions FilterOptions;
    Qt::LayoutDirection BiDiMode = Qt::LeftToRight;

    std::string StrCaption;
    std::string StrOk = "OK";
    std::string StrCancel = "Cancel";
    std::string StrSearchSubDirs = "Search Subfolders";
    std::string StrExtension = "Extension";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrName = "Name";
    std::string StrOptionen = "Options";
    std::string StrFilter = "Filter";
    std::string StrFormat = "Format";
    std::string StrMatchCase = "Match Case";
    std::string StrOnlyTextFiles = "Only Text Files";

    // Builds a fresh form from the properties and shows it modally; True exactly when the user
    // closed it with OK (also when no folder is chosen: callers test SelectedDir themselves).
    bool Execute();

    // The open form and its controls while Execute shows it; null otherwise.
    [[nodiscard]] QDialog* Form() const { return m_form; }
    [[nodiscard]] QLineEdit* PathEdit() const { return m_pathEdit; }
    [[nodiscard]] TDirTreeView* Tree() const { return m_tree; }
    [[nodiscard]] QWidget* SidePanel() const { return m_sidePanel; }
    [[nodiscard]] QPushButton* FilterButton() const { return m_filterButton; }
    [[nodiscard]] TCheckBoxML* TopSubDirsBox() const { return m_topSubDirs; }
    [[nodiscard]] QPushButton* OkButton() const { return m_ok; }
    [[nodiscard]] QPushButton* CancelButton() const { return m_cancel; }

private:
    class TPathEditKeys;
    void BuildForm();
    void FormShown();
    void ShowFilterPanel();
    void TreeSelectionChanged();
    void PathEditChanged(const std::string& text);
    void MoveTreeToText(const std::string& text);
    void SetSubDirs(bool value, TCheckBoxML* source);
    void ForgetForm();

    bool m_fileSearchDialog;
    TStrArray m_selectedDirs;
    // Set while one side of the path field and the tree updates the other, so that the change it
    // makes does not come back as the other side's own change.
    bool m_syncing = false;

    QPointer<QDialog> m_form;
    QLineEdit* m_pathEdit = nullptr;
    TDirTreeView* m_tree = nullptr;
    QWidget* m_sidePanel = nullptr;
    TRawPanel* m_bottomBar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_filterButton = nullptr;
    TCheckBoxML* m_topSubDirs = nullptr;
    // The side panel's controls.
    TSearchOptionControls m_search;
};

} // namespace rs
