// The program object: a non-visual part of the main window that carries the program's identity (id,
// names, web addresses, years and build date, settings extension, offered languages, pictures),
// owns the settings object and the information dialog, and runs the program's start-up and the
// close query of its window. Start-up decides batch mode, runs the single-instance guard when the
// program allows only one copy, finds and applies the start language, sets the title, warns when
// the program runs from inside a ZIP folder, shows the splash, loads the start settings and sets up
// the information dialog.
#pragma once

#include "app/KVLInfoDialogObj.h"
#include "app/KVLInstanceManager.h"
#include "app/KVLSettingsObject.h"
#include "controls/ControlTypes.h"
#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasic.h"
#include "localisation/SprConsts.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rs {

class TConfigSaver;
class TFileListViewCore;

class TSaveSettingsContainerModel;

using TProgObjOpenFilesNotification = std::function<void(const TStrArray& files, const TStrArray& folders)>;
using TProgObjBatchProcessProc = std::function<void(
    const TStrArray& files, const TStrArray& folders, const TStrArray& parameters, TKeyValueArrayObj& keyValues)>;
using TProgObjNewInstanceProc = std::function<void(const TStrArray& params, bool batchProcess)>;
using TWindowSizeLoadOrSaveNotification
    = std::function<void(const std::string& preferredSection, TConfigSaver& settings)>;
using TProgObjNotifyEvent = std::function<void(QObject* sender)>;

// The build date of this program, the source of its version texts.
inline constexpr const char* kProgCompilationDate = "2021/05/03";

// The version texts of a build date written year/month/day or day.month.year with a four-digit
// year: the year ("" unless the date is longer than 5 characters), the version "21.5.3" and the
// compact "210503". A date of neither form is its own version and compact version.
[[nodiscard]] std::string CompilationYearOf(const std::string& date);
[[nodiscard]] std::string VersionOf(const std::string& date);
[[nodiscard]] std::string VersionAsYYMMDDOf(const std::string& date);

// A value handed to SetInfoHelpTexts: nothing, a whole number, a fraction or a text.
using TVariantValue = std::variant<std::monostate, int64_t, double, std::string>;

class TKVTProgObj : public QObject
{
public:
    // owner is the main window, or none.
    explicit TKVTProgObj(QWidget* owner);
    ~TKVTProgObj() override;
    TKVTProgObj(const TKVTProgObj&) = delete;
    TKVTProgObj& operator=(const TKVTProgObj&) = delete;

    // ---- Identity ----
    std::string ProgID = "XX";
    [[nodiscard]] const std::string& ProgName() const { return m_progName; }
    void SetProgName(const std::string& value);
    std::string ProgNameDE;
    std::string ProgWebsiteDE = "de.kovaldtsoft.invalid/program/";
    std::string ProgWebsiteEN = "www.kovaldtsoft.invalid/program/";
    std::string ProgWebsiteES = "es.kovaldtsoft.invalid/program/";
    std::string ProgWebsiteFR = "fr.kovaldtsoft.invalid/program/";
    std::string ProgYear = "2008";
    [[nodiscard]] std::string ProgCompilationDate() const { return m_progCompilationDate; }
    [[nodiscard]] std::string ProgCompilationYear() const { return CompilationYearOf(m_progCompilationDate); }
    [[nodiscard]] std::string ProgVersion() const { return VersionOf(m_progCompilationDate); }
    [[nodiscard]] std::string GetProgVersionAsYYMMDD() const { return VersionAsYYMMDDOf(m_progCompilationDate); }
    [[nodiscard]] const std::string& ProgFileExtSettings() const { return m_progFileExtSettings; }
    void SetProgFileExtSettings(const std::string& value);
    bool ShowWarningIfAppIsNotExtracted = true;
    [[nodiscard]] int32_t CodePage() const { return m_codePage; }
    [[nodiscard]] bool CodePageWriteBOM() const { return m_codePageWriteBOM; }
    [[nodiscard]] LanguageId Language() const { return m_language; }
    [[nodiscard]] TLanguageSet Languages() const { return m_languages; }
    void SetLanguages(TLanguageSet value);
    bool SplashScreenAutoShow = true;
    int32_t SplashScreenDuration = 2500;
    // The German pictures are used for language 1 when they hold a picture.
    QImage ImgSplashScreenEN;
    QImage ImgSplashScreenDE;
    QImage ImgHeaderEN;
    QImage ImgHeaderDE;
    // Decodes the pictures above where they were left to start-up: start-up calls it once, for a run
    // that may show them (any but a batch run), before the splash.
    std::function<void(TKVTProgObj& program)> PictureLoader;
    TColor ColorLinks = 11891284;
    bool AllowMultipleInstances = true;
    bool EnableParameterHide = false;
    [[nodiscard]] bool EnableParameterTray() const { return m_enableParameterTray; }
    void SetEnableParameterTray(bool value);
    bool EnableBatchProcessor = false;
    bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
    bool BatchMode = false;
    bool BatchLoadStartSettingsInBatchMode = false;
    bool InstanceWillBeClosed = false;

    // Which standard pages the settings window offers.
    [[nodiscard]] bool SettingsTabCodePage() const { return m_settingsTabCodePage; }
    void SetSettingsTabCodePage(bool value);
    [[nodiscard]] bool SettingsTabLanguage() const { return m_settingsTabLanguage; }
    void SetSettingsTabLanguage(bool value);
    [[nodiscard]] bool SettingsTabSaveSettings() const { return m_settingsTabSaveSettings; }
    void SetSettingsTabSaveSettings(bool value);
    bool SettingsTabFileAssociations = true;
    bool SettingsTabContextMenu = false;
    bool SettingsTabProgramShortCut = false;
    bool SettingsTabAutoStart = false;
    bool MenuSettings = true;
    bool MenuSettingsShowReset = true;
    bool MenuSoftware = true;
    bool MenuInfo = true;

    // Mirrored with the settings object's save options.
    [[nodiscard]] bool SettingsSaveToAppDir() const { return m_settingsSaveToAppDir; }
    void SetSettingsSaveToAppDir(bool value);
    [[nodiscard]] bool SettingsSaveWindowSize() const { return m_settingsSaveWindowSize; }
    void SetSettingsSaveWindowSize(bool value);
    [[nodiscard]] bool SettingsAutoSaveOnExit() const { return m_settingsAutoSaveOnExit; }
    void SetSettingsAutoSaveOnExit(bool value);

    bool TrayMinimizeToTrayIcon = false;
    bool TrayCloseToTrayIcon = false;
    bool TrayIconAlwaysVisible = false;

    [[nodiscard]] const TStrArray& InfoThanks() const { return m_infoThanks; }
    void SetInfoThanks(const TStrArray& value);
    [[nodiscard]] const TStrArray& FileExtensions() const { return m_fileExtensions; }
    void SetFileExtensions(const TStrArray& value);
    [[nodiscard]] bool FileExtensionSettings() const { return m_fileExtensionSettings; }
    void SetFileExtensionSettings(bool value);

    // The program's folder: the executable's unless set. The settings object looks for profiles
    // there and the ZIP warning looks at its name.
    [[nodiscard]] const std::string& ProgramDir() const { return m_programDir; }
    void SetProgramDir(const std::string& folder);

    // ---- Events ----
    TProgObjOpenFilesNotification OnOpenFiles;
    // Outside batch mode, a word of the command line that names nothing there (no switch, no
    // keyword): the word and the errno of the look that failed (ENOENT where nothing is there).
    std::function<void(const std::string& word, int error)> OnNameNotFound;
    TProgObjBatchProcessProc OnBatchProcess;
    TProgObjNewInstanceProc OnNewInstance;
    TLanguageChangeNotification OnLanguageChange;
    TCodePageChangeNotification OnCodePageChange;
    TTabCustomControlChangeNotification OnSettingsCustomInputChange;
    TSettingsButtonClickNotification OnSettingsButtonClick;
    TSettingsLoadOrSaveNotification OnSettingsLoad;
    TSettingsLoadOrSaveNotification OnSettingsSave;
    TProgObjNotifyEvent OnSettingsReset;
    TWindowSizeLoadOrSaveNotification OnWindowSizeLoad;
    TWindowSizeLoadOrSaveNotification OnWindowSizeSave;

    // ---- Owned parts ----
    [[nodiscard]] TSettingsObj& Settings() { return *m_settings; }
    [[nodiscard]] TInfoDialogObj& InfoDialog() { return *m_infoDialog; }
    // The batch keywords with their defaults.
    [[nodiscard]] TKeyValueArrayObj& BatchKeyValues() { return m_batchKeyValues; }
    void AddBatchKeyword(const std::string& key, const std::string& defaultValue);

    // ---- Command line and batch mode ----
    // The components a batch run fills; not owned.
    void SetFileListView(TFileListViewCore* list);
    void SetSaveSettingsContainer(TSaveSettingsContainerModel* panel);
    [[nodiscard]] TFileListViewCore* FileListView() const { return m_fileListView; }
    [[nodiscard]] TSaveSettingsContainerModel* SaveSettingsContainer() const { return m_saveSettingsContainer; }
    // Sorts the parameters into settings files, files, folders, other words and keywords and loads
    // the settings files. In batch mode the batch unit (ProcessBatchKeywords) checks the keyword
    // values and the named settings files: any that is unusable is named on stderr, BatchExitCode
    // becomes 2 and nothing is added or converted. Otherwise it fills the list and the storage
    // panel and fires OnBatchProcess; outside batch mode OnOpenFiles gets the files and folders.
    void ProcessParameters(bool batchProcess, const TStrArray& params);
    // What a batch run ends with: 0 every item converted, 1 an item or a parameter failed, 2 the
    // parameters were unusable. The batch handler raises it, never lowers it.
    int32_t BatchExitCode = 0;
    // Whether a settings file was named on the command line; then only the keywords given there
    // override what it set.
    bool BatchSettingsFileGiven = false;
    // The keywords the command line gave, each once.
    TStrArray BatchGivenKeys;
    // The settings file (as given) that set the list's name filter, where one did.
    std::string BatchNameFilterFile;
    // Asked once the parameters are found usable, before anything is added or touched: whether the
    // options, as the settings files and keywords leave them, switch no change on. Such a run is
    // named as unusable and ends with 2, as the window asks for an option to be switched on.
    std::function<bool()> OnBatchSwitchesNoChange;
    // A folder named in batch mode whose search found files, the items it added to the list (from
    // First up to End), and what is said of it where the run leaves every one of them out as binary.
    struct TBatchSearchedFolder
    {
        std::string NothingFound;
        size_t First = 0;
        size_t End = 0;
    };
    std::vector<TBatchSearchedFolder> BatchSearchedFolders;
    // Where batch mode reports a failed item or parameter (stderr unless replaced).
    std::function<void(const std::string& line)> OnBatchMessage;
    void ReportBatchMessage(const std::string& line) const;

    // ---- Window size ----
    void SaveWindowSize(TConfigSaver& settings);
    void LoadWindowSize(TConfigSaver& settings);
    // The axes along which a loaded settings file placed the window: Qt::Horizontal for its left,
    // Qt::Vertical for its top. Where none did, the window opens in the middle of the screen.
    [[nodiscard]] Qt::Orientations RestoredWindowPosition() const { return m_restoredPosition; }
    // The guard, when start-up created one.
    [[nodiscard]] TInstanceManager* InstanceManager() const { return m_instanceManager.get(); }
    // Where the guard keeps its lock and socket; the user's runtime folder when empty.
    std::string InstanceRuntimeFolder;

    // ---- Start-up and shut-down ----
    // True when the program goes on with its window; False when this run ends (a batch run, or
    // another copy took over). The first form takes the process's own parameters.
    bool StartProgram();
    bool StartProgram(const TStrArray& parameters);
    // The close query: automatic saving, then the tray. CanClose False keeps the window open.
    void OwnerCloseQuery(QObject* sender, bool& canClose);
    // Whether the main window should be shown after start-up (not in batch mode, not hidden).
    [[nodiscard]] bool ShowMainForm() const { return m_showMainForm; }

    // ---- Language, title, links ----
    void DetectStartLanguage();
    void SetProgLanguage(LanguageId language);
    void ApplyProgTitle();
    // The title for the current language.
    [[nodiscard]] std::string ProgTitle() const;
    // "&rf=" + id in lower case + source + "w" + language code + compact version.
    [[nodiscard]] std::string GetLinkQuery(const std::string& source) const;
    // 1 German, 4 Spanish, 6 French, else English.
    [[nodiscard]] std::string PickTextByLanguage(const std::string& english, const std::string& german,
        const std::string& french, const std::string& spanish) const;
    // Each value that is a non-negative number n gives text id 799 + n; the ids become the
    // information dialog's help texts.
    void SetInfoHelpTexts(const TVariantValue& value1, const TVariantValue& value2, const TVariantValue& value3,
        const TVariantValue& value4);
    // The integer of a whole number or a fraction (cut towards zero); -1 for anything else.
    [[nodiscard]] static int32_t VariantToInt(const TVariantValue& value);
    // Maximises the owner window when it does not fit the screen with 50 pixels to spare.
    void AutoMaximize();
    // The maker's page of a number in the current language; "" for a number without one.
    [[nodiscard]] std::string GetLinkAddress(int32_t number) const;
    // Opens an address, or a menu caption of an address, " - " and a description, in the browser;
    // the maker's addresses get the referral query of the source letter. An empty address opens
    // nothing.
    void OpenWebLink(const std::string& address, const std::string& source);
    // What opens a finished address; the desktop's browser unless replaced.
    std::function<void(const QString& url)> WebLinkOpener;
    // Makes a label the donation link; its caption follows the language.
    void SetDonateLabel(QLabel* label);

    // ---- Menus ----
    // The settings, software and information menus at the end of the owner's menu bar, each only
    // once; then the profiles part of the settings menu.
    void BuildMainMenu();
    // Gives every menu of the owner's menu bar an access key of its own in the current language.
    void AssignMenuAccessKeys();
    // The saved profiles at the end of the settings menu, rebuilt from the settings object.
    void BuildProfilesMenu();
    // An item named and appended to a menu; with a settings click it opens the settings window at
    // the page of its tag. A caption of "-" makes a divider.
    QAction* CreateSettingsMenuItem(const QString& name, QMenu* owner, bool withSettingsClick, int32_t tag);
    QAction* CreateMenuItem(const QString& name, const QString& caption, QMenu* owner);
    void SettingsMenuItemClick(QAction* item);
    void InfoMenuItemClick(QAction* item);
    void SoftwareMenuItemClick(QAction* item);
    void ProfileMenuItemClick(QAction* item);
    void ResetSettingsClick();
    void DonateLabelClick();

    // ---- Settings pages of the main window ----
    int32_t AddSettingsTab(int32_t captionSprId, const std::string& iniSection);
    // A heading (heading set) or an explanatory line.
    int32_t AddSettingsTabEntry(
        int32_t tabIndex, int32_t captionSprId, bool heading, bool sameRow, int32_t leftOffset, int32_t width);
    // The list's column chooser.
    int32_t AddSettingsTabFileListEntry(
        int32_t tabIndex, int32_t captionSprId, TSOFileList* fileList, bool sameRow, int32_t leftOffset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindSettingsEvents();
    void CreateTrayIcon(const TStrArray& parameters);
    void RestoreOwner();
    [[nodiscard]] const QImage* PickPicture(const QImage& english, const QImage& german) const;
    [[nodiscard]] QMenuBar* MainMenu();
    void ApplyMenuCaptions();

    QPointer<QWidget> m_owner;
    // Set when the window leaves the maximised state, until its restored size has arrived.
    bool m_fitWhenRestored = false;
    TSettingsObj* m_settings = nullptr;
    TInfoDialogObj* m_infoDialog = nullptr;
    TKeyValueArrayObj m_batchKeyValues;
    TFileListViewCore* m_fileListView = nullptr;
    TSaveSettingsContainerModel* m_saveSettingsContainer = nullptr;
    std::unique_ptr<TInstanceManager> m_instanceManager;
    QObject* m_trayIcon = nullptr;
    bool m_reallyClose = false;
    bool m_showMainForm = true;
    bool m_closeQueryInstalled = false;
    Qt::Orientations m_restoredPosition;
    std::vector<QPointer<QLabel>> m_donateLabels;

    std::string m_progName = "ProgName";
    std::string m_progCompilationDate = kProgCompilationDate;
    std::string m_progFileExtSettings = "cfg";
    std::string m_programDir;
    int32_t m_codePage = 65001;
    bool m_codePageWriteBOM = false;
    LanguageId m_language = kLanguageIdEN;
    TLanguageSet m_languages { langEN, langDE };
    bool m_enableParameterTray = false;
    bool m_settingsTabCodePage = false;
    bool m_settingsTabLanguage = true;
    bool m_settingsTabSaveSettings = true;
    bool m_settingsSaveToAppDir = false;
    bool m_settingsSaveWindowSize = true;
    bool m_settingsAutoSaveOnExit = false;
    TStrArray m_infoThanks;
    TStrArray m_fileExtensions;
    bool m_fileExtensionSettings = true;
};

} // namespace rs
