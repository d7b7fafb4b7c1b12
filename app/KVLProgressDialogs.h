// The progress windows of long runs on the main thread: a small modeless window with a heading, an
// optional progress bar, a table of labelled values (status counter, current file, target file,
// current folder, found files and folders) and a Cancel button. It keeps the program responsive by
// letting pending window events run when it refreshes, at most once per refresh interval, so Cancel
// works without a second thread. The conversion's window can turn itself into an overwrite question;
// the folder search's window shows its counters.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace rs {

// A monotonic millisecond counter of 32 bits, which may wrap.
using TProgressTickClock = std::function<uint32_t()>;

// The text shortened to at most maxWidth by replacing leading folders with "...": the root and the
// file name always stay, so "/home/u/a/b/report.txt" becomes "/.../b/report.txt" and, when even that
// is too wide, "/.../report.txt". measure gives a text's width.
[[nodiscard]] std::string ShortenPathToWidth(
    const std::string& path, int maxWidth, const std::function<int(const std::string&)>& measure);

class TBaseProgressDialogObj : public QObject
{
public:
    // fileCount of 0 or less: no expected number, so no progress bar.
    TBaseProgressDialogObj(QObject* owner, int32_t fileCount);
    ~TBaseProgressDialogObj() override;
    TBaseProgressDialogObj(const TBaseProgressDialogObj&) = delete;
    TBaseProgressDialogObj& operator=(const TBaseProgressDialogObj&) = delete;

    // Setting the current file counts one file.
    [[nodiscard]] const std::string& CurrentFile() const { return m_currentFile; }
    void SetCurrentFile(const std::string& value);
    [[nodiscard]] const std::string& TargetFile() const { return m_targetFile; }
    void SetTargetFile(const std::string& value);
    // Both at once, counting one file.
    void SetCurrentAndTargetFile(const std::string& currentFile, const std::string& targetFile);
    // These three do nothing when the value is unchanged.
    [[nodiscard]] const std::string& CurrentFolder() const { return m_currentFolder; }
    void SetCurrentFolder(const std::string& value);
    [[nodiscard]] int32_t SearchedFiles() const { return m_searchedFiles; }
    void SetSearchedFiles(int32_t value);
    [[nodiscard]] int32_t SearchedFolders() const { return m_searchedFolders; }
    void SetSearchedFolders(int32_t value);

    [[nodiscard]] int32_t FileCount() const { return m_fileCount; }
    [[nodiscard]] int32_t CurrentFileNumber() const { return m_currentFileNumber; }

    // Set by the Cancel button (and by Cancel in the overwrite question); the caller reads it after
    // each unit of work.
    bool Canceled = false;

    // Which rows of the value table exist; read when the window is built.
    bool ShowLabelStatus = false;
    bool ShowLabelCurrentFile = false;
    bool ShowLabelTargetFile = false;
    bool ShowLabelCurrentFolder = false;
    bool ShowLabelSearchedFiles = false;
    bool ShowLabelSearchedFolders = false;

    std::string StrCancel = "Cancel";
    std::string StrCaption = "Caption";
    std::string StrStatus = "Status:";
    std::string StrCurrentFile = "Current File:";
    std::string StrSourceFile = "Source File:";
    std::string StrTargetFile = "Target File:";
    std::string StrCurrentFolder = "Current Folder:";
    std::string StrSearchedFiles = "Searched Files:";
    std::string StrSearchedFolders = "Searched Folders:";
    std::string StrYes = "Yes";
    std::string StrYesToAll = "Yes to all";
    std::string StrNo = "No";
    std::string StrNoToAll = "No to all";
    std::string StrFileAlreadyExists = "File already exists";
    std::string StrQuestionHeader = "Do you want to overwrite this file?";
    // "<X>" becomes the target's file name and "<Y>" the name of the folder holding it.
    std::string StrQuestionDesc;
    std::string StrRememberDecisionForFurtherConflicts = "Remember decision for further conflicts";

    // Setting a shown value refreshes the window (throttled).
    bool AutoRefreshGUIOnValueChange = true;
    // The least time between two refreshes, in milliseconds.
    int32_t RefreshGUIInterval = 200;

    // Builds the window on first use, from the flags and texts as they are now, and shows it without
    // waiting; later calls only show it.
    void Show();
    // Writes the values into the window and lets pending window events run, unless the last refresh
    // was less than RefreshGUIInterval ago.
    void RefreshGUI();

    // The counter the refresh is throttled by; a test replaces it to step time by hand.
    void SetTickClock(TProgressTickClock clock);
    // The window once built; its parts carry object names ("bt_cancel", "value_status" ...).
    [[nodiscard]] QDialog* Window() const { return m_window.get(); }

protected:
    void BuildWindow();
    // Turns the window into the overwrite question and back.
    void EnterQuestion(const std::string& description);
    void LeaveQuestion();
    // Moves the window back within the screen it is on.
    void KeepWithinScreen();
    [[nodiscard]] QCheckBox* RememberCheckBox() const { return m_rememberCheckBox; }

private:
    void CountFile();
    void MoveCancel(bool toRightEnd);
    void AutoRefresh();
    // Writes the values into the window, without waiting for the refresh interval.
    void WriteValues();
    [[nodiscard]] QString Shortened(QLabel* label, const std::string& path) const;

    int32_t m_fileCount;
    int32_t m_currentFileNumber = 0;
    std::string m_currentFile;
    std::string m_targetFile;
    std::string m_currentFolder;
    int32_t m_searchedFiles = 0;
    int32_t m_searchedFolders = 0;

    TProgressTickClock m_clock;
    uint32_t m_lastRefresh = 0;
    // The first refresh always shows the values, whatever the counter read when the run began.
    bool m_refreshedOnce = false;
    bool m_asking = false;

    std::unique_ptr<QDialog> m_window;
    QLabel* m_heading = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_valueStatus = nullptr;
    QLabel* m_valueCurrentFile = nullptr;
    QLabel* m_valueTargetFile = nullptr;
    QLabel* m_valueSearchedFiles = nullptr;
    QLabel* m_valueCurrentFolder = nullptr;
    QLabel* m_valueSearchedFolders = nullptr;
    QLabel* m_questionHeader = nullptr;
    QLabel* m_questionDescription = nullptr;
    QCheckBox* m_rememberCheckBox = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QPushButton* m_buttonCancel = nullptr;
    QPushButton* m_buttonYes = nullptr;
    QPushButton* m_buttonYesToAll = nullptr;
    QPushButton* m_buttonNo = nullptr;
    QPushButton* m_buttonNoToAll = nullptr;
    std::string m_savedCaption;
};

// The folder search's window: status (found), last found file, current folder and both counters;
// no expected number, so no bar. The file list sets its own texts.
class TFileSearchProgressObj : public TBaseProgressDialogObj
{
public:
    explicit TFileSearchProgressObj(QObject* owner);
};

// The remembered overwrite decision of one run.
enum TOverwriteDecision : int32_t { odNone = 0, odAlwaysOverwrite = 3, odNeverOverwrite = 4 };

// The conversion's window: status and current file, the target row when asked, and the overwrite
// question.
class TFileProcessProgressObj : public TBaseProgressDialogObj
{
public:
    TFileProcessProgressObj(QObject* owner, bool showTargetFile, int32_t fileCount);

    // Whether the existing TargetFile may be overwritten. A remembered decision answers without a
    // window; Cancel sets Canceled and answers False.
    [[nodiscard]] bool AskOverwrite();
    [[nodiscard]] TOverwriteDecision RememberedDecision() const { return m_decision; }

private:
    TOverwriteDecision m_decision = odNone;
};

} // namespace rs
