// The settings object: it owns the program's settings as a whole. Components register with it (the
// options panel, the storage panel, the file list, single controls); it keeps the custom pages and
// entries of the settings window, the code-page defaults and its own save options; and it writes and
// reads settings documents: the start profile, named profiles beside it, and any file the user
// picks. Around each save, load and reset it raises events so that its owner adds its own sections.
//
// Settings files are outside data. A profile name only ever names a file directly in one of the two
// settings folders; a relative name is never looked up in the working folder; a failed save leaves
// the old file as it was and says so; reading keeps the current value of anything missing or odd.
#pragma once

#include "app/KVLSettingsComponents.h"
#include "controls/ControlTypes.h"
#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasic.h"
#include "localisation/SprConsts.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QAbstractButton;

namespace rs {

class TConfigSaver;
class TDocINI;
class TSaveSettingsContainerSpr;
class TSettingsContainerSpr;
class TSettingsObj;

// The settings window: a page control "pc" with the custom pages, then the text-file, system
// integration, language and save pages. It keeps no settings of its own; its controls write straight
// into the settings object. Closing it deletes it.
class TSOWindow : public QDialog
{
public:
    explicit TSOWindow(QWidget* parent);
    QTabWidget* pc = nullptr;
    // The link colour of the help panels on a light palette; on a dark one they take the palette's
    // own link colour, since a colour chosen for light pages hardly reads there.
    TColor HelpLinkColor = clDefault;
    void UpdateHelpLinkColors();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The kinds of registration, each with its way to save, load, reset and follow the language.
enum TSORegisteredKind : int32_t {
    sokSettingsContainer = 0,
    sokFileList = 1,
    sokSaveSettingsContainer = 2,
    sokCheckBox = 3,
    sokRadioButton = 4,
    sokEdit = 5,
    sokTextComboBox = 6,
    // Its ratio x 10000, only through SaveSplitterPositions and LoadSplitterPositions.
    sokSplitterPanel = 7,
    sokFlipControl = 8,
    sokVirtualListView = 9,
};

// The type of a custom entry of the settings window.
enum TSOControlType : int32_t {
    ctLabelBold,
    ctLabel,
    ctCheckBox,
    ctRadioButton,
    ctEdit,
    ctEditTextTop,
    ctEditTextRight,
    ctComboBox,
    ctComboBoxTextTop,
    ctComboBoxTextRight,
    ctInputButton,
    ctButton,
    ctRadioGroup,
    ctRadioGroupItem,
    ctColorEditTextTop,
    ctColorEditTextRight,
    ctFontNameEditTextTop,
    ctFontNameEditTextRight,
    ctCodePageComboBoxTextTop,
    ctCodePageComboBoxTextRight,
    ctAlignmentComboBoxTextTop,
    ctAlignmentComboBoxTextRight,
    ctAlignmentVerticalComboBoxTextTop,
    ctAlignmentVerticalComboBoxTextRight,
    ctResetButton,
    ctFileListColumnsButton,
    ctCharSetCheckBox,
};

// Tags of the fixed pages of the settings window; any other tag is a custom page's index.
inline constexpr int32_t kSOTabCodePage = 7000;
inline constexpr int32_t kSOTabLanguage = 7001;
inline constexpr int32_t kSOTabSave = 7002;
inline constexpr int32_t kSOTabSystemIntegration = 7003;

// The registered component: a panel or list through its interface, or a control. Which one follows
// the kind. Controls are watched, so one destroyed before the settings object is skipped.
using TSORegisteredComponentRef = std::variant<TSOOptionsPanel*, TSOFileList*, TSOStoragePanel*, QPointer<QWidget>>;

struct TSORegisteredComponent
{
    TSORegisteredComponentRef Component;
    // Empty for the options panel, which names its own sections.
    std::string INISection;
    std::string INIKey;
    // Reset state of check boxes and radio buttons: 1 = checked.
    int32_t DefaultInt = 0;
    // Reset text of edits and text combo boxes.
    std::string DefaultText;
    int32_t Kind = 0;
    // Kind 8: mirror for right-to-left languages.
    bool Flag1 = false;
    bool Flag2 = false;
};

struct TSOCustomTab
{
    int32_t CaptionSprId = 0;
    int32_t MenuCaptionSprId = 0;
    bool MenuDivider = false;
    std::string INISection;
};

struct TSOCustomControl
{
    int32_t TabIndex = 0;
    int32_t Value = 0;
    std::string Key;
    int32_t ParentIndex = -1;
    bool SaveInSettings = false;
    int32_t CaptionSprId = 0;
    int32_t DescriptionSprId = 0;
    TSOControlType ControlType = ctLabelBold;
    int32_t LinkedIndex = -1;
    // The file list of a column button.
    TSOFileList* LinkedObject = nullptr;
    int32_t LeftOffset = 0;
    int32_t Width = 0;
    std::string INIKey;
    int32_t ValueInt = 0;
    int32_t DefaultInt = 0;
    std::string ValueText;
    std::string DefaultText;
    bool SameRow = false;
    // The settings window's controls of the entry while the window exists.
    QPointer<QWidget> Control;
    QPointer<QWidget> CaptionLabel;
    TIntArray ChildIndexes;
    TStrArray Items;
};

using TCodePageChangeNotification = std::function<void(int32_t newCodePage, bool writeBOM)>;
using TSettingsObjChangeNotification = std::function<void()>;
using TSettingsButtonClickNotification = std::function<void(int32_t controlID)>;
using TSettingsLoadOrSaveNotification = std::function<void(TConfigSaver& settings)>;
using TSettingsObjNotifyEvent = std::function<void(TSettingsObj* sender)>;
using TTabCustomControlChangeNotification
    = std::function<void(int32_t controlID, const std::string& newValue, int32_t newValueInt)>;

// Where SaveSettings writes.
enum TSOSaveMode : int32_t { smProgramFolder = 0, smUserFolder = 1, smFullPath = 2 };

// A path named on the command line (a file, a folder, a settings file, a target), made absolute
// against the working folder as the command line is read, so that later loads never depend on the
// working folder, and written in its one normal spelling (NormalPath), so that one file named in two
// spellings is one item. Empty stays empty.
[[nodiscard]] std::string AbsoluteCommandLinePath(const std::string& parameter);
// The same for one of many parameters: the working folder is asked once, at the first relative one,
// and kept in currentFolder for the next.
[[nodiscard]] std::string AbsoluteCommandLinePath(
    const std::string& parameter, std::optional<std::filesystem::path>& currentFolder);

// A message of success ("Information") or failure ("Error") with one OK button.
void ShowResultMessage(const std::string& message, bool error);

// The reason a settings file is not loaded where nothing is at its name; every door that loads
// settings says it so.
inline constexpr const char* kSettingsNoSuchFile = "no such file";
// The reason a settings file above the size a settings file may have is not loaded.
[[nodiscard]] std::string SettingsTooLargeReason();
// What the window says of a settings file that was not loaded (why in the program's own words),
// one line per file: the same for a file named on the command line and one chosen in the window.
[[nodiscard]] std::string SettingsNotLoadedMessage(const std::string& file, const std::string& why);
// Shows a message box of the platform's look with its icon kind (1 information, 2 warning, 3
// critical): one OK button captioned in the interface language, and wide enough for its title.
void ExecMessageBox(int32_t icon, const std::string& caption, const std::string& message);

class TSettingsObj : public QObject
{
public:
    explicit TSettingsObj(QObject* owner);
    ~TSettingsObj() override;
    TSettingsObj(const TSettingsObj&) = delete;
    TSettingsObj& operator=(const TSettingsObj&) = delete;

    std::string ProgName;
    std::string ProgNameDE;
    std::string ProgID;
    std::string ProgVersionAsYYMMDD;
    // The settings extension without its dot; setting it also sets the start file name.
    [[nodiscard]] const std::string& ProgFileExtSettings() const { return m_progFileExtSettings; }
    void SetProgFileExtSettings(const std::string& value);
    std::string ProgURLRef;
    std::string ProgWebsiteDE;
    std::string ProgWebsiteEN;
    std::string ProgWebsiteES;
    std::string ProgWebsiteFR;
    // Setting another language loads the text table for it.
    [[nodiscard]] LanguageId Language() const { return m_language; }
    void SetLanguage(LanguageId value);
    TLanguageSet Languages;
    bool EnableParameterTray = false;
    bool EnableBatchProcessor = false;
    bool BatchMode = false;
    bool BatchLoadStartSettingsInBatchMode = false;
    int32_t CodePage = 65001;
    bool CodePageWriteBOM = false;
    [[nodiscard]] const TStrArray& FileExtensions() const { return m_fileExtensions; }
    void SetFileExtensions(const TStrArray& value) { m_fileExtensions = value; }
    bool FileExtensionSettings = true;

    TLanguageChangeNotification OnLanguageChange;
    TCodePageChangeNotification OnCodePageChange;
    TSettingsObjChangeNotification OnSaveSettingsChange;
    TSettingsObjChangeNotification OnProfilesChange;
    TSettingsButtonClickNotification OnButtonClick;

    bool TabCodePage = false;
    bool TabLanguage = true;
    bool TabSaveSettings = true;
    bool TabFileAssociations = false;
    bool TabContextMenu = false;
    bool TabProgramShortCut = false;
    bool TabAutoStart = false;

    // The three save options; their setters raise OnSaveSettingsChange when the value changes.
    [[nodiscard]] bool SaveToAppDir() const { return m_saveToAppDir; }
    void SetSaveToAppDir(bool value);
    [[nodiscard]] bool SaveWindowSize() const { return m_saveWindowSize; }
    void SetSaveWindowSize(bool value);
    [[nodiscard]] bool AutoSaveOnExit() const { return m_autoSaveOnExit; }
    void SetAutoSaveOnExit(bool value);
    [[nodiscard]] int32_t CustomTabCount() const { return int32_t(CustomTabs.size()); }

    TSettingsLoadOrSaveNotification OnSaveSettings;
    TSettingsLoadOrSaveNotification OnLoadSettings;
    TSettingsObjNotifyEvent OnResetSettings;
    TTabCustomControlChangeNotification OnCustomControlChange;

    int32_t ControlArrangementStartPositionLeft = 12;
    int32_t ControlArrangementStartPositionTop = 16;
    int32_t ControlArrangementSpaceVertical = 12;
    int32_t ControlArrangementSpaceVerticalBetweenControls = 7;
    TColor ColorLinks = 0xB57254;

    // "start." + the settings extension.
    [[nodiscard]] const std::string& StartFileName() const { return m_startFileName; }
    // The program's folder, where the start profile and profiles may live too (with a trailing
    // "/"); the executable's folder unless set.
    [[nodiscard]] const std::string& ProgramDir() const { return m_programDir; }
    void SetProgramDir(const std::string& folder);

    // Only ever appended to. The type-specific fields of a custom entry are set by the caller on the
    // entry that AddCustomControl returns the index of.
    [[nodiscard]] const std::vector<TSORegisteredComponent>& RegisteredComponents() const
    {
        return m_registeredComponents;
    }
    std::vector<TSOCustomTab> CustomTabs;
    std::vector<TSOCustomControl> CustomControls;
    // The sections the owner reads itself when a document is applied (OnLoadSettings), which count
    // as the program's settings as the registered ones do.
    TStrArray OwnerSections;

    // Registration; each returns the new index. Flag1 and Flag2 start False. The overloads taking a
    // real panel make and keep the panel's adapter.
    int32_t RegisterComponent(TSORegisteredComponentRef component, int32_t kind, const std::string& iniSection,
        const std::string& iniKey, int32_t defaultInt, const std::string& defaultText);
    int32_t RegisterSettingsContainer(TSOOptionsPanel* panel);
    int32_t RegisterSettingsContainer(TSettingsContainerSpr* panel);
    int32_t RegisterFileListView(TSOFileList* list, const std::string& iniSection);
    int32_t RegisterSaveSettingsContainer(TSOStoragePanel* panel, const std::string& iniSection);
    int32_t RegisterSaveSettingsContainer(TSaveSettingsContainerSpr* panel, const std::string& iniSection);
    // Sets Flag1 and Flag2 of a registration; false for an index outside them.
    bool SetRegistrationFlags(int32_t index, bool flag1, bool flag2);
    // Every registered options panel builds its controls, with the values loaded so far.
    void BuildRegisteredContainerControls();

    // Custom pages and entries.
    int32_t AddCustomTab(int32_t captionSprId, const std::string& iniSection);
    int32_t AddCustomControl(int32_t tabIndex, int32_t captionSprId, bool saveInSettings, const std::string& iniKey,
        int32_t valueInt, const std::string& valueText, bool sameRow, int32_t leftOffset, int32_t width);
    int32_t AddCustomTabEntry(
        int32_t tabIndex, int32_t captionSprId, bool heading, bool sameRow, int32_t leftOffset, int32_t width);
    int32_t AddCustomTabFileListEntry(
        int32_t tabIndex, int32_t captionSprId, TSOFileList* fileList, bool sameRow, int32_t leftOffset);
    // Empty text and False for an index outside the pages.
    [[nodiscard]] std::string GetCustomTabCaption(int32_t index) const;
    [[nodiscard]] bool GetCustomTabDivider(int32_t index) const;

    // Writes a settings document: mode smProgramFolder and smUserFolder take a plain file name, which
    // may not lead out of the folder; smFullPath an absolute path. True only when every byte reached
    // the file; on failure the old file stays as it was.
    bool SaveSettings(int32_t mode, const std::string& fileName, bool showMessage);
    // Reads a settings document: an absolute path as a name from outside (ReadNamedDocument); any
    // other name only directly in the program's folder, then in the per-user folder, then the same
    // with the settings extension. True when a document was read and applied. With showMessage a
    // failure says why: "File not found." only where nothing is there.
    bool LoadSettings(const std::string& fileName, bool showMessage);
    // Reads and applies the settings file at path, a name from outside the program (the command
    // line): as ReadNamedDocument reads it. False, with nothing applied and why set to the reason,
    // otherwise.
    bool LoadNamedSettings(const std::string& path, std::string& why);
    // Reads the settings file at path, a name from outside the program: opened by the rule of links
    // in one walk, read from the descriptor that walk opened, and taken only when it is a regular
    // file of no more than a settings file's size that holds settings of the program. Empty where
    // document holds them, else the reason (kSettingsNoSuchFile where nothing is there).
    [[nodiscard]] std::string ReadNamedDocument(const std::string& path, TConfigSaver& document) const;
    // Parses bytes read from a settings file into document: empty where they hold settings of the
    // program, else why not (another encoding than UTF-8, no settings at all), document left empty.
    [[nodiscard]] std::string ParseSettings(const std::string& bytes, TConfigSaver& document) const;
    // Whether the document holds a section that a part of the program reads: a tab of the options
    // panel, the list's, the storage panel's, a registered control's or a page's. A file of text,
    // binary bytes, comments or blank lines alone, or of other programs' sections, holds none.
    [[nodiscard]] bool HoldsProgramSettings(const TDocINI& document) const;
    // The start profile (unless in batch mode), then every settings file among the parameters; what
    // each read gave is kept for UseNamedSettings.
    bool LoadStartSettings(const TStrArray& parameters);
    // A settings file named among parameters being handled: the outcome start-up's read of it gave,
    // where start-up read it (handed over once), else read now (LoadNamedSettings). A file is read
    // once, so one changed between start-up and the handling never gives the run the keys of both.
    bool UseNamedSettings(const std::string& parameter, std::string& why);
    // The settings file, as its parameter was given, that last set the file list's name filter, where
    // one named on the command line did: an expression of it that does not compile is named by the
    // file it came from, not as a keyword the user did not type.
    [[nodiscard]] const std::string& NameFilterSettingsFile() const { return m_nameFilterFile; }
    // What start-up kept that no handling took: it serves only the handling of start-up's own
    // parameters, never later ones that name the same file.
    void ForgetStartReads() { m_startReads.clear(); }
    // The same with the program's own command line.
    bool LoadStartSettings();
    // Whether a settings file read and applied by LoadNamedSettings held the storage panel's section:
    // a batch run whose files hold none converts as its keywords say, one whose files hold one names
    // its targets as the storage panel does with the same file loaded.
    [[nodiscard]] bool NamedSettingsHeldStorage() const { return m_namedSettingsHeldStorage; }
    void SaveOnExit();
    void ResetSettings();
    // Profile files directly in the folders asked for, without the start profile, sorted.
    [[nodiscard]] TStrArray GetProfileFiles(bool programFolder, bool userFolder) const;
    [[nodiscard]] TStrArray GetProfileNames(bool programFolder, bool userFolder) const;
    bool SaveSplitterPositions(TDocINI& document);
    bool LoadSplitterPositions(TDocINI& document);

    // The handlers of the save and language pages; the save and load handlers tell their buttons
    // apart by the sender's object name.
    void SaveButtonClick(QObject* sender);
    void LoadButtonClick(QObject* sender);
    void DeleteSettingsClick(QObject* sender);
    void SaveLanguageClick(QObject* sender);

    // ---- The settings window ----
    // The window while it is open.
    [[nodiscard]] TSOWindow* Window() const { return m_window; }
    // The window it stands over; none makes a top-level window.
    QPointer<QWidget> WindowParent;
    // Builds the window when none is open, shows it at the page of the tag (a custom page index or
    // 7000 to 7003; an absent page keeps the active one) and lays that page out.
    void ShowSettingsDialog(int32_t tag);
    // Pushes every value into the window's controls.
    void UpdateWindowControls();
    // Pushes one entry's value into its control; with fireChange the entry's change handling follows.
    void UpdateWindowControl(int32_t index, bool fireChange);
    // One entry back to its defaults, its control with it.
    void ResetCustomControl(int32_t index);
    // A changed custom control: stores its value in its entry and reports it.
    void CustomControlChange(QObject* sender);
    void LanguageRadioClick(QObject* sender);
    void CodePageControlClick(QObject* sender);
    // The input button's entry edited in the memo dialog; a cancelled dialog changes nothing.
    void InputButtonClick(QObject* sender);
    void ResetButtonClick(QObject* sender);
    void CustomButtonClick(QObject* sender);
    void FileListColumnsButtonClick(QObject* sender);
    void SaveLocationRadioChange(QObject* sender);
    // Opens the association dialog with the settings extension and the extensions of FileExtensions.
    void FileAssociationsButtonClick();

    // Every registered component follows the language, in registration order.
    void ApplyLanguageToControls(LanguageId language);
    void SetLinkQuery(const std::string& query, const std::string& siteStem);

private:
    // Empty where a document was read, else why not, as LoadSettings reads it. path, when given,
    // receives the path of the file that was read (or the one whose reason is given), and bytes its
    // bytes as read: the document is parsed from them, so a caller that needs both reads the file once.
    [[nodiscard]] std::string ReadDocument(const std::string& fileName, TConfigSaver& document,
        std::string* path = nullptr, std::string* bytes = nullptr) const;
    void ApplyDocument(TConfigSaver& document);
    // Whether document sets the name filter of a registered file list.
    [[nodiscard]] bool SetsNameFilter(const TDocINI& document) const;
    // LoadNamedSettings's document set the name filter (SetsNameFilter).
    bool m_lastNamedSetNameFilter = false;
    std::string m_nameFilterFile;
    void ShowResult(int32_t textId, bool error) const;
    [[nodiscard]] int32_t ProfileSaveMode() const { return m_saveToAppDir ? smProgramFolder : smUserFolder; }
    [[nodiscard]] std::string UserDir() const;
    // The settings window with one page per custom tab and per fixed page that is switched on.
    void BuildWindow();
    QWidget* AddWindowPage(const QString& name, int32_t tag);
    template <typename T> T* ReportChanges(T* control);
    void ConnectClicked(QAbstractButton* button, void (TSettingsObj::*handler)(QObject*));
    void BuildCustomPage(int32_t tab);
    [[nodiscard]] QWidget* MakeCustomControl(QWidget* page, size_t i);
    void BuildCodePagePage();
    void BuildSystemIntegrationPage();
    void BuildLanguagePage();
    void BuildSavePage();
    void ApplyWindowLanguage();
    // Each gives the top of the line below the page's last control.
    [[nodiscard]] int32_t LayOutCustomPage(int32_t tabIndex);
    [[nodiscard]] int32_t LayOutFixedPage(QWidget* page, int32_t tag);
    // Pushes an entry's value into a control of the new kinds (colour, code page, alignments)
    // without raising its change; false for any other control.
    bool PushValueQuietly(const TSOCustomControl& entry);
    [[nodiscard]] int32_t EntryOf(const QObject* sender) const;
    template <typename T> [[nodiscard]] T* WindowControl(const QString& name) const;

    QPointer<TSOWindow> m_window;

    std::string m_progFileExtSettings;
    std::string m_startFileName;
    std::string m_programDir;
    LanguageId m_language = kLanguageIdEN;
    TStrArray m_fileExtensions;
    bool m_saveToAppDir = false;
    bool m_saveWindowSize = true;
    bool m_autoSaveOnExit = false;
    std::vector<TSORegisteredComponent> m_registeredComponents;
    // Each settings file start-up read from its command line, with the reason it was not used (empty
    // where it was applied), in the order named.
    std::vector<std::pair<std::string, std::string>> m_startReads;
    bool m_namedSettingsHeldStorage = false;
    // The adapters made for real panels.
    std::vector<std::unique_ptr<TSOOptionsPanel>> m_optionsPanelLinks;
    std::vector<std::unique_ptr<TSOStoragePanel>> m_storagePanelLinks;
};

} // namespace rs
