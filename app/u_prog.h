// The main window: the file list on the left, the options panel and the storage panel on the
// right, the File menu and the convert command. It owns the program's one converter, wires the
// list, the panels and the program object together (through ProgramParts, as the batch run without
// a window does), and answers their events; the conversion run itself is ConvertFileList. Started
// with a batch command line it runs the same batch procedure without ever being shown.
#pragma once

#include "app/KVLConversionDriver.h"
#include "app/KVTProgObj.h"
#include "app/ProgramParts.h"
#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasic.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace rs {

class TCollapsiblePanel;
class TConfigSaver;
class TFileListViewSpr;
class TRawPanel;
class TRewriterObj;
class TSaveSettingsContainerAdapter;
class TSaveSettingsContainerSpr;
class TSettingsContainerAdapter;
class TSettingsContainerSpr;
class TSOFileList;
class TStyleSplitterBox;

class Tprog : public QMainWindow
{
public:
    explicit Tprog(QWidget* parent = nullptr);
    ~Tprog() override;
    Tprog(const Tprog&) = delete;
    Tprog& operator=(const Tprog&) = delete;

    // ---- Components ----
    TRawPanel* pa_files = nullptr;
    QWidget* pa_files_bottom = nullptr;
    QPushButton* bt_addfiles = nullptr;
    QPushButton* bt_searchdir = nullptr;
    QPushButton* bt_removeall = nullptr;
    QLabel* la_donate = nullptr;
    TRawPanel* pa_files_client = nullptr;
    QLabel* la_files = nullptr;
    TFileListViewSpr* lv_files = nullptr;
    // A splitter whose bar is a TStyleSplitter.
    TStyleSplitterBox* splitter_files_actions = nullptr;
    TRawPanel* pa_actions = nullptr;
    QWidget* pa_actions_bottom = nullptr;
    QPushButton* bt_convert = nullptr;
    TRawPanel* pa_actions_client = nullptr;
    QLabel* la_changes = nullptr;
    TSettingsContainerSpr* SC = nullptr;
    TCollapsiblePanel* pa_storage = nullptr;
    TSaveSettingsContainerSpr* SSC = nullptr;
    TKVTProgObj* SP = nullptr;
    QMenu* m_file = nullptr;
    QAction* m_convert = nullptr;
    QAction* m_addfiles = nullptr;
    QAction* m_searchdir = nullptr;
    QAction* m_removeselected = nullptr;
    QAction* m_removenotselected = nullptr;
    QAction* m_removeall = nullptr;
    QAction* m_exportfilelist = nullptr;
    QAction* m_importfilelist = nullptr;
    QAction* m_exit = nullptr;

    [[nodiscard]] TRewriterObj& Converter() { return *m_converter; }
    // The item converter the runs use; a test may put its own in place (not owned).
    TItemConverter* ItemConverter = nullptr;

    // Builds the list columns and the options panel's tabs, links everything to the program object
    // and starts it with the given parameters (the process's own when none are given). False when
    // this run ends here: a batch run, or another copy took over.
    bool FormCreate();
    bool FormCreate(const TStrArray& parameters);

    // ---- Commands and handlers ----
    void bt_convertClick();
    void bt_addfilesClick();
    void bt_searchdirClick();
    void bt_removeallClick();
    void m_removeselectedClick();
    void m_removenotselectedClick();
    void m_importfilelistClick();
    void FormDropFiles(const TStrArray& paths);
    void SPOpenFiles(const TStrArray& files, const TStrArray& folders);
    void SPWindowSizeSave(const std::string& preferredSection, TConfigSaver& settings);
    void SPWindowSizeLoad(const std::string& preferredSection, TConfigSaver& settings);

    // Copies the options panel's current choices into the converter; an inactive tab reads with
    // detection and keeps what it would change.
    void ApplyConverterSettings();
    // The window's list, panels and converter as the parts every run of the program has.
    [[nodiscard]] TProgramParts Parts();
    void UpdateFormTexts();
    void FitStatusColumn();
    void RefreshFileCount();

    // The splitter's left edge, kept between the two panels' minimum widths (the right one with 40
    // pixels to spare; that bound wins when both collide).
    [[nodiscard]] int32_t SplitterLeft() const;
    void SetSplitterLeft(int32_t value);

    // Whether a conversion is running; the commands that change the list or the panels, or start a
    // run, are disabled meanwhile.
    [[nodiscard]] bool ConversionRunning() const { return m_running; }
    // What the last run did.
    [[nodiscard]] const TConversionRunResult& LastRun() const { return m_lastRun; }

    // The driver's run through this window (ConvertFileList).
    TConversionRunResult RunConvertFileList(bool showProgress, bool selectedOnly, bool batch);
    // The message that names the files a run could not convert, each with its status and reason.
    [[nodiscard]] std::string FailedFilesMessage(const TConversionRunResult& result) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    // The window is never narrower or lower than its panels need, nor than its least size.
    void KeepPanelsWhole();
    void SetCommandsEnabled(bool enabled);

    std::unique_ptr<TRewriterObj> m_converter;
    std::unique_ptr<TItemConverter> m_itemConverter;
    std::unique_ptr<TSettingsContainerAdapter> m_scAdapter;
    std::unique_ptr<TSaveSettingsContainerAdapter> m_sscAdapter;
    std::unique_ptr<TSOFileList> m_listAdapter;
    TConversionRunResult m_lastRun;
    bool m_running = false;
    int32_t m_splitterLeft = 800;
};

// The window the driver works on; set while a Tprog exists.
extern Tprog* prog;

// The conversion driver: every item, or the selected ones, with or without the progress dialog.
TConversionRunResult ConvertFileList(bool showProgress, bool selectedOnly, bool batch);

} // namespace rs
