// The modal dialog in which the user edits the list's filters and adding options: the name filter,
// the extensions (as check boxes when a general list is given, else as text), the folder-search
// switches, whether the filters also apply to single files, and what a changed filter does to listed
// files. It changes nothing but its own properties; the caller takes them over when Execute gives 1.
// Every way of closing (Cancel and Esc too) copies the controls back into the properties.
#pragma once

#include "foundation/KVLBasicTypes.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rs {

class TCheckBoxML;
class TOptionsPanel;
class TRadioButtonML;
class TRawPanel;

class TFileFilterOptionsDialog
{
public:
    TFileFilterOptionsDialog();
    ~TFileFilterOptionsDialog();
    TFileFilterOptionsDialog(const TFileFilterOptionsDialog&) = delete;
    TFileFilterOptionsDialog& operator=(const TFileFilterOptionsDialog&) = delete;

    std::string FilterExtensionGeneral;
    std::string FilterExtensionCurrent;
    bool FilterNameIsRegEx = false;
    bool FilterNameMatchCase = true;
    std::string FilterNameStr;
    bool ShowOptionOnlyTextFiles = false;
    TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
    Qt::LayoutDirection BidiMode = Qt::LeftToRight;
    bool SearchSubDirs = true;
    bool ApplyFilterForSingleFiles = false;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;

    std::string StrCaption;
    std::string StrOk = "OK";
    std::string StrCancel = "Cancel";
    std::string StrName = "Name";
    std::string StrMatchCase = "Match Case";
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrExtension = "Extension";
    std::string StrFormat = "Format";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrOptionen = "Options";
    std::string StrSearchSubDirs = "Search Subfolders";
    std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
    std::string StrOnlyTextFiles = "Only Text Files";
    std::string StrSettings = "Settings";
    std::string StrApplicationApply = "Application";
    std::string StrApplyFilterOnlyForFolderSearch;
    std::string StrApplyFilterAlsoForSingleFiles;
    std::string StrUpdateN = "Update";
    std::string StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
    std::string StrAlways = "Always";
    std::string StrNever = "Never";
    std::string StrAsk = "Ask";

    // Builds the form on the first call and shows it modally: 1 for OK, else 2. A later call shows
    // the controls as they were closed; properties changed meanwhile are not shown.
    int32_t Execute();
    // The form once built, for a caller (or a test) that drives it.
    [[nodiscard]] QDialog* Form() const { return m_form; }

private:
    class TForm;
    void BuildForm();
    // Copies the controls into the properties.
    void StoreControls();

    QPointer<QDialog> m_form;
    QTabWidget* m_pages = nullptr;
    TRawPanel* m_bottomBar = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_extensionEdit = nullptr;
    TOptionsPanel* m_extensionPanel = nullptr;
    TCheckBoxML* m_matchCase = nullptr;
    TCheckBoxML* m_regex = nullptr;
    TCheckBoxML* m_subDirs = nullptr;
    TCheckBoxML* m_hidden = nullptr;
    TCheckBoxML* m_onlyText = nullptr;
    TRadioButtonML* m_onlyFolderSearch = nullptr;
    TRadioButtonML* m_alsoSingleFiles = nullptr;
    TRadioButtonML* m_always = nullptr;
    TRadioButtonML* m_never = nullptr;
    TRadioButtonML* m_ask = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace rs
