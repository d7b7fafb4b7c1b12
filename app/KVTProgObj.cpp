// The program object: identity and version texts, start-up, the close query, the start language,
// the title, the link query and the information dialog's help texts.
#include "app/KVTProgObj.h"

#include "app/BatchKeywords.h"
#include "app/KVLBatchParams.h"
#include "app/KVLSettingsObject.h"
#include "app/KVLSplashScreen.h"
#include "app/MainWindowPlacement.h"
#include "config/KVLConfig.h"
#include "controls/OwnerDataListView.h"
#include "controls/SaveSettingsContainerModel.h"
#include "filelist/widgets/FileListView.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprProgramTexts.h"
#include "localisation/SprResGlobal.h"
#include "platform/Ascii.h"
#include "platform/DialogService.h"
#include "platform/ProgramInfo.h"
#include "platform/ShellInfo.h"
#include "platform/SystemLanguage.h"
#include "platform/ToolkitTranslations.h"
#include "platform/Utf8.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    // The toolkit names its tables by locale; a language whose table is regional names its region.
    std::string ToolkitLocaleName(LanguageId language)
    {
        if (language == kLanguageIdPTBR)
            return "pt_BR";
        if (language == kLanguageIdZHSIMP)
            return "zh_CN";
        return GetLanguageIsoCode(language, false);
    }

} // namespace

namespace {

    // The property in which a menu item that opens an address keeps it.
    constexpr const char* kLinkAddressProperty = "rsLinkAddress";

    // "address - description", the address shown as written and the description read in its own
    // direction: the programs' descriptions come in English where the site has no page in the
    // language, and in an Arabic menu an English sentence's closing dot would move to its left.
    QString LinkCaption(const std::string& address, const std::string& description)
    {
        return QString::fromStdString(ShownName(address)) + QStringLiteral(" - ")
            + IsolatedInOwnDirection(QString::fromStdString(description));
    }

    // A text "is an integer" when it converts to the same integer whatever the fallback would be:
    // an optional sign and decimal digits that fit 32 bits.
    bool IsIntegerText(std::string_view text)
    {
        if (text.empty())
            return false;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (*first == '+' || *first == '-')
            ++first;
        if (first == last)
            return false;
        int32_t value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        return error == std::errc() && end == last;
    }

    int32_t IntegerOf(std::string_view text)
    {
        const char* first = text.data();
        if (*first == '+')
            ++first;
        int32_t value = 0;
        (void)std::from_chars(first, text.data() + text.size(), value);
        return value;
    }

    // Characters from..to, counted from 1 as the date forms are described.
    std::string_view Chars(const std::string& text, size_t from, size_t to)
    {
        if (text.size() < to)
            return {};
        return std::string_view(text).substr(from - 1, to - from + 1);
    }

    // The two-digit year, month and day of a date of either form; false for any other text.
    bool DateParts(const std::string& date, std::string& year, std::string& month, std::string& day)
    {
        if (date.size() <= 9)
            return false;
        // year/month/day with a four-digit year.
        if (IsIntegerText(Chars(date, 3, 4)) && IsIntegerText(Chars(date, 6, 7)) && IsIntegerText(Chars(date, 9, 10))) {
            year = Chars(date, 3, 4);
            month = Chars(date, 6, 7);
            day = Chars(date, 9, 10);
            return true;
        }
        // day.month.year with a four-digit year.
        if (IsIntegerText(Chars(date, 1, 2)) && IsIntegerText(Chars(date, 4, 5)) && IsIntegerText(Chars(date, 9, 10))) {
            year = Chars(date, 9, 10);
            month = Chars(date, 4, 5);
            day = Chars(date, 1, 2);
            return true;
        }
        return false;
    }

    // Language codes in the order they are tried; the last one found in the text and offered wins.
    struct TLanguageCode
    {
        const char* Code;
        TLanguages Member;
    };
    constexpr TLanguageCode kStartLanguageCodes[] = {
        { "en", langEN },
        { "da", langDA },
        { "pt", langPTBR },
        { "es", langES },
        { "de", langDE },
        { "fr", langFR },
        { "zh", langZHSIMP },
        { "ru", langRU },
        { "nl", langNL },
        { "it", langIT },
        { "ja", langJA },
        { "pl", langPL },
        { "sr", langSR },
        { "ar", langAR },
    };

    // "_" becomes "-", and a code with "-" keeps only the trimmed part before it.
    std::string LanguagePart(std::string code)
    {
        for (char& c : code)
            if (c == '_')
                c = '-';
        const size_t dash = code.find('-');
        if (dash != std::string::npos) {
            code.resize(dash);
            while (!code.empty() && static_cast<unsigned char>(code.back()) <= ' ')
                code.pop_back();
            while (!code.empty() && static_cast<unsigned char>(code.front()) <= ' ')
                code.erase(code.begin());
        }
        return code;
    }

    void ShowWarning(int32_t textId)
    {
        TDialogRequest request;
        request.Kind = dkMessage;
        request.Caption = SprText(kSprWarning);
        request.Message = SprText(textId);
        request.Buttons = { SprText(kSprOK) };
        request.Variant = 2;
        (void)DialogService().Show(request, [&request] {
            ExecMessageBox(QMessageBox::Warning, request.Caption, request.Message);
            TDialogAnswer answer;
            answer.ModalResult = mrOK;
            return answer;
        });
    }

    bool IsZipFolder(const std::string& folder)
    {
        std::string name = AsciiLowerCase(folder);
        while (name.size() > 1 && name.ends_with('/'))
            name.pop_back();
        return name.ends_with(".zip");
    }

} // namespace

std::string CompilationYearOf(const std::string& date)
{
    if (date.size() <= 5)
        return std::string();
    if (IsIntegerText(std::string_view(date).substr(0, 4)))
        return date.substr(0, 4);
    if (IsIntegerText(std::string_view(date).substr(date.size() - 4)))
        return date.substr(date.size() - 4);
    return std::string();
}

std::string VersionOf(const std::string& date)
{
    std::string year, month, day;
    if (!DateParts(date, year, month, day))
        return date;
    return year + "." + std::to_string(IntegerOf(month)) + "." + std::to_string(IntegerOf(day));
}

std::string VersionAsYYMMDDOf(const std::string& date)
{
    std::string year, month, day;
    if (!DateParts(date, year, month, day))
        return date;
    return year + month + day;
}

// ---- Creation ----

TKVTProgObj::TKVTProgObj(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
    , m_programDir(GetProgramDir())
{
    m_settings = new TSettingsObj(this);
    m_settings->WindowParent = owner;
    m_infoDialog = new TInfoDialogObj(this);
    BindSettingsEvents();
    m_infoDialog->OnFetchHeaderImage = [this](int32_t language, QImage& picture) {
        if (language == kLanguageIdDE && !ImgHeaderDE.isNull())
            picture = ImgHeaderDE;
        else if (!ImgHeaderEN.isNull())
            picture = ImgHeaderEN;
    };
    // The settings object starts with the program object's defaults.
    m_settings->ProgName = m_progName;
    m_settings->SetProgFileExtSettings(m_progFileExtSettings);
    m_settings->Languages = m_languages;
    m_settings->TabCodePage = m_settingsTabCodePage;
    m_settings->TabLanguage = m_settingsTabLanguage;
    m_settings->TabSaveSettings = m_settingsTabSaveSettings;
    m_settings->SetProgramDir(m_programDir);

    // The batch keywords every program has; the main window adds its own.
    static constexpr std::pair<const char*, const char*> kBatchKeywords[] = {
        { "save", "" },
        { "save-folder", "keep" },
        { "save-name", "keep" },
        { "save-ext", "keep" },
        { "save-format", "keep" },
        { "search-subdirs", "1" },
        { "filter-ext", "" },
        { "filter-name", "" },
        { "filter-name-matchcase", "0" },
        { "filter-name-regex", "0" },
        { "filter-hiddenfiles", "0" },
        { "filter-onlytextfiles", "0" },
        { "openfile", "0" },
        { "delfile", "0" },
    };
    for (const auto& [key, value] : kBatchKeywords)
        m_batchKeyValues.Add(key, value);

    // The program's own texts join every load of the table, so they are there from the first one.
    EnsureProgramSprTextsInstalled();
    SetSprLanguage(kLanguageIdEN);
}

TKVTProgObj::~TKVTProgObj()
{
    if (m_owner && m_closeQueryInstalled)
        m_owner->removeEventFilter(this);
}

void TKVTProgObj::BindSettingsEvents()
{
    m_settings->OnLanguageChange = [this](int32_t newLanguage) {
        m_language = newLanguage;
        SetProgLanguage(newLanguage);
        if (OnLanguageChange)
            OnLanguageChange(newLanguage);
    };
    m_settings->OnCodePageChange = [this](int32_t newCodePage, bool writeBOM) {
        m_codePage = newCodePage;
        m_codePageWriteBOM = writeBOM;
        if (OnCodePageChange)
            OnCodePageChange(newCodePage, writeBOM);
    };
    m_settings->OnSaveSettingsChange = [this] {
        m_settingsSaveToAppDir = m_settings->SaveToAppDir();
        m_settingsSaveWindowSize = m_settings->SaveWindowSize();
        m_settingsAutoSaveOnExit = m_settings->AutoSaveOnExit();
    };
    m_settings->OnProfilesChange = [this] { BuildProfilesMenu(); };
    m_settings->OnCustomControlChange = [this](int32_t controlID, const std::string& newValue, int32_t newValueInt) {
        if (OnSettingsCustomInputChange)
            OnSettingsCustomInputChange(controlID, newValue, newValueInt);
    };
    m_settings->OnButtonClick = [this](int32_t controlID) {
        if (OnSettingsButtonClick)
            OnSettingsButtonClick(controlID);
    };
    m_settings->OwnerSections.push_back("windowsize");
    m_settings->OnLoadSettings = [this](TConfigSaver& settings) {
        if (m_settingsSaveWindowSize)
            LoadWindowSize(settings);
        if (OnSettingsLoad)
            OnSettingsLoad(settings);
    };
    m_settings->OnSaveSettings = [this](TConfigSaver& settings) {
        if (m_settingsSaveWindowSize)
            SaveWindowSize(settings);
        if (OnSettingsSave)
            OnSettingsSave(settings);
    };
    m_settings->OnResetSettings = [this](TSettingsObj* sender) {
        if (OnSettingsReset)
            OnSettingsReset(sender);
    };
}

// ---- Property setters ----

void TKVTProgObj::SetProgName(const std::string& value)
{
    if (value == m_progName)
        return;
    m_progName = value;
    m_settings->ProgName = value;
}

void TKVTProgObj::SetProgFileExtSettings(const std::string& value)
{
    if (value == m_progFileExtSettings)
        return;
    m_progFileExtSettings = value;
    m_settings->SetProgFileExtSettings(value);
}

void TKVTProgObj::SetLanguages(TLanguageSet value)
{
    if (value == m_languages)
        return;
    m_languages = value;
    m_settings->Languages = value;
}

void TKVTProgObj::SetEnableParameterTray(bool value)
{
    if (value == m_enableParameterTray)
        return;
    m_enableParameterTray = value;
    m_settings->EnableParameterTray = value;
}

void TKVTProgObj::SetSettingsTabCodePage(bool value)
{
    if (value == m_settingsTabCodePage)
        return;
    m_settingsTabCodePage = value;
    m_settings->TabCodePage = value;
}

void TKVTProgObj::SetSettingsTabLanguage(bool value)
{
    if (value == m_settingsTabLanguage)
        return;
    m_settingsTabLanguage = value;
    m_settings->TabLanguage = value;
}

void TKVTProgObj::SetSettingsTabSaveSettings(bool value)
{
    if (value == m_settingsTabSaveSettings)
        return;
    m_settingsTabSaveSettings = value;
    m_settings->TabSaveSettings = value;
}

void TKVTProgObj::SetSettingsSaveToAppDir(bool value)
{
    if (value == m_settingsSaveToAppDir)
        return;
    m_settingsSaveToAppDir = value;
    m_settings->SetSaveToAppDir(value);
}

void TKVTProgObj::SetSettingsSaveWindowSize(bool value)
{
    if (value == m_settingsSaveWindowSize)
        return;
    m_settingsSaveWindowSize = value;
    m_settings->SetSaveWindowSize(value);
}

void TKVTProgObj::SetSettingsAutoSaveOnExit(bool value)
{
    if (value == m_settingsAutoSaveOnExit)
        return;
    m_settingsAutoSaveOnExit = value;
    m_settings->SetAutoSaveOnExit(value);
}

void TKVTProgObj::SetInfoThanks(const TStrArray& value)
{
    m_infoThanks = value;
    m_infoDialog->InfoThanks = value;
}

void TKVTProgObj::SetFileExtensions(const TStrArray& value)
{
    m_fileExtensions = value;
    m_settings->SetFileExtensions(value);
}

void TKVTProgObj::SetFileExtensionSettings(bool value)
{
    if (value == m_fileExtensionSettings)
        return;
    m_fileExtensionSettings = value;
    m_settings->FileExtensionSettings = value;
}

void TKVTProgObj::SetProgramDir(const std::string& folder)
{
    m_programDir = folder;
    if (!m_programDir.empty() && !m_programDir.ends_with('/'))
        m_programDir += '/';
    m_settings->SetProgramDir(m_programDir);
}

void TKVTProgObj::AddBatchKeyword(const std::string& key, const std::string& defaultValue)
{
    m_batchKeyValues.AddOrSet(key, defaultValue);
}

// ---- Command line and batch mode ----

void TKVTProgObj::SetFileListView(TFileListViewCore* list)
{
    m_fileListView = list;
    if (list)
        AddBatchKeyword("filter-onlytextfiles", list->AddOnlyTextFilesDefault ? "1" : "0");
}

void TKVTProgObj::SetSaveSettingsContainer(TSaveSettingsContainerModel* panel) { m_saveSettingsContainer = panel; }

void TKVTProgObj::ReportBatchMessage(const std::string& rawLine) const
{
    // One line per failure: a control character in a file name must not start another line, nor
    // move the cursor of a terminal over what was written.
    const std::string line = EscapeControlCharacters(rawLine);
    if (OnBatchMessage) {
        OnBatchMessage(line);
        return;
    }
    const std::string text = AsciiLowerCase(ProgName()) + ": " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void TKVTProgObj::ProcessParameters(bool batchProcess, const TStrArray& params)
{
    // The parameters fall into files, folders, settings files and batch keywords.
    // What the sorting's look at each file saw is kept for the list, which then need not look again.
    TSortedParameters sorted;
    std::map<std::string, TSearchRec> found;
    std::map<std::string, int> lookErrors;
    SortParameters(
        params, m_progFileExtSettings, m_batchKeyValues,
        [&found, &lookErrors](const std::string& path) {
            TSearchRec rec;
            int error = 0;
            const TParamPathKind kind = PathKindOnDisk(path, &rec, &error);
            if (kind == ppkFile)
                found.insert_or_assign(path, std::move(rec));
            else if (kind == ppkNone)
                lookErrors.insert_or_assign(path, error);
            return kind;
        },
        sorted);
    // A word that names nothing is told by why the look at it failed.
    for (const std::string& word : sorted.OtherWords)
        if (const auto error = lookErrors.find(word); error != lookErrors.end())
            sorted.LookErrors.insert_or_assign(word, error->second);
    sorted.FileRecords.reserve(sorted.Files.size());
    for (const std::string& file : sorted.Files)
        sorted.FileRecords.push_back(found[file]);
    // The list and the storage panel work with absolute paths; a relative one is taken from the
    // folder the program was started in.
    std::optional<std::filesystem::path> currentFolder;
    for (TStrArray* paths : { &sorted.Files, &sorted.Folders })
        for (std::string& path : *paths)
            path = AbsoluteCommandLinePath(path, currentFolder);
    // Start-up already read and applied the settings files of its own command line: what that read
    // gave is taken here, never read again, so a file changed in between gives the run the keys of
    // one read alone. Parameters that come later (from another copy of the program) are read here.
    // A settings file named that is not used (refused by the rule of links, unreadable, no settings
    // file) is said with its reason, never passed over: the run would otherwise go on with other
    // settings than the user chose.
    std::vector<std::pair<std::string, std::string>> unreadable;
    for (const std::string& settingsFile : sorted.SettingsFiles) {
        std::string why;
        if (!m_settings->UseNamedSettings(settingsFile, why))
            unreadable.emplace_back(settingsFile, why);
    }
    m_settings->ForgetStartReads();

    if (!batchProcess) {
        if (!unreadable.empty()) {
            std::string message;
            for (const auto& [file, why] : unreadable)
                message += (message.empty() ? "" : "\n") + SettingsNotLoadedMessage(file, why);
            ShowMessageDialog(SprText(kSprError), message, SprText(kSprOK));
        }
        // Outside a batch run the files and folders go to the list.
        if (OnOpenFiles && (!sorted.Files.empty() || !sorted.Folders.empty()))
            OnOpenFiles(sorted.Files, sorted.Folders);
        // A name that names nothing is said, never passed over; a switch ("-hide") names no file.
        if (OnNameNotFound)
            for (const std::string& word : sorted.OtherWords)
                if (!word.empty() && word.front() != '-') {
                    const auto error = sorted.LookErrors.find(word);
                    OnNameNotFound(word, error == sorted.LookErrors.end() ? ENOENT : error->second);
                }
        return;
    }

    BatchNameFilterFile = m_settings->NameFilterSettingsFile();
    // The storage model holds the panel's own values (a copy named "<name>-1" beside its source),
    // with what the settings files set over them. Where no settings file held the storage section,
    // the run converts as its keywords say, in place unless they name a target; where one did, its
    // targets are those the storage panel gives with the same file loaded: a file that says only
    // "overwrite_file=0" asks for a new file beside its source, never for the source written over.
    if (!m_settings->NamedSettingsHeldStorage())
        SetBatchKeywordDefaults(*this);
    ProcessBatchKeywords(*this, sorted, unreadable);
}

// ---- Window size ----

void TKVTProgObj::SaveWindowSize(TConfigSaver& settings)
{
    if (m_owner) {
        const char* section = "windowsize";
        settings.WriteBool(section, "maximized", m_owner->isMaximized());
        // The position of the frame and the size inside it: what LoadWindowSize gives back to
        // move() and resize(), so that a window manager's frame does not shift the window at every
        // start.
        const QPoint position = m_owner->pos();
        settings.WriteInteger(section, "top", position.y());
        settings.WriteInteger(section, "left", position.x());
        settings.WriteInteger(section, "width", m_owner->width());
        settings.WriteInteger(section, "height", m_owner->height());
    }
    (void)m_settings->SaveSplitterPositions(settings);
    if (OnWindowSizeSave)
        OnWindowSizeSave("windowsize", settings);
}

void TKVTProgObj::LoadWindowSize(TConfigSaver& settings)
{
    if (m_owner) {
        const char* section = "windowsize";
        if (settings.ReadBool(section, "maximized", false)) {
            FitBeforeMaximising(*m_owner);
            m_owner->setWindowState(m_owner->windowState() | Qt::WindowMaximized);
        } else {
            const QScreen* screen = m_owner->screen() ? m_owner->screen() : QGuiApplication::primaryScreen();
            const QSize available = screen ? screen->size() : QSize(INT_MAX / 2, INT_MAX / 2);
            int32_t value = 0;
            QPoint position = m_owner->pos();
            // In 64 bits, so that a stored value near the integer limit cannot wrap below the screen.
            if (settings.TryReadInteger(section, "top", value) && int64_t(value) + 50 < available.height()) {
                position.setY(value);
                m_restoredPosition |= Qt::Vertical;
            }
            if (settings.TryReadInteger(section, "left", value) && int64_t(value) + 50 < available.width()) {
                position.setX(value);
                m_restoredPosition |= Qt::Horizontal;
            }
            // A window has at least one pixel and at most what a window system takes.
            QSize size = m_owner->size();
            if (settings.TryReadInteger(section, "width", value))
                size.setWidth(std::clamp(value, 1, 32767));
            if (settings.TryReadInteger(section, "height", value))
                size.setHeight(std::clamp(value, 1, 32767));
            m_owner->resize(size);
            m_owner->move(position);
            // A stored position far left or above every screen, or beyond them, would open the
            // window where nobody can reach it. Its size stays as stored until the window is shown,
            // so that a window too large for its screen is still maximised at the start; the window
            // is fitted to the screen when it is shown, or before it is maximised.
            MoveWindowOnScreen(*m_owner);
        }
    }
    (void)m_settings->LoadSplitterPositions(settings);
    if (OnWindowSizeLoad)
        OnWindowSizeLoad("windowsize", settings);
}

// ---- Start-up ----

bool TKVTProgObj::StartProgram()
{
    TStrArray parameters = CommandLineParameters();
    if (!parameters.empty())
        parameters.erase(parameters.begin());
    return StartProgram(parameters);
}

bool TKVTProgObj::StartProgram(const TStrArray& parameters)
{
    const auto hasParameter = [&parameters](const char* text) {
        for (const std::string& parameter : parameters)
            if (parameter == text)
                return true;
        return false;
    };

    // The batch switch counts only where the batch processor is enabled.
    BatchMode = EnableBatchProcessor && HasBatchSwitch(parameters);
    m_settings->BatchMode = BatchMode;
    m_settings->BatchLoadStartSettingsInBatchMode = BatchLoadStartSettingsInBatchMode;

    // The close query watches the window's close event; filters installed before it still run.
    if (m_owner && !m_closeQueryInstalled) {
        m_owner->installEventFilter(this);
        m_closeQueryInstalled = true;
    }

    // Unless several copies may run, a copy that finds one running hands its parameters to it and ends.
    if (!AllowMultipleInstances) {
        // "-wait750" lets an elevated restart wait for the copy that started it; the guard then
        // finds that copy gone or going.
        if (hasParameter("-wait750")) {
            QEventLoop pause;
            QTimer::singleShot(750, &pause, &QEventLoop::quit);
            pause.exec();
        }
        m_instanceManager = std::make_unique<TInstanceManager>(ProgID, m_owner);
        m_instanceManager->Parameters = parameters;
        m_instanceManager->RuntimeFolder = InstanceRuntimeFolder;
        m_instanceManager->SendParamsToFistInstanceAutomatically = true;
        m_instanceManager->SetFirstInstanceToForeground = false;
        m_instanceManager->EnableNewInstanceNotifyProc = true;
        m_instanceManager->DisableNewInstanceNotifyProcForBatchVersion = true;
        if (m_instanceManager->IsAnotherInstanceRunning()) {
            InstanceWillBeClosed = true;
            m_showMainForm = false;
            return false;
        }
        m_instanceManager->OnNewInstanceNotification = [this] {
            if (BatchMode || !m_owner)
                return;
            if (m_owner->isVisible()) {
                (void)TInstanceManager::BringWindowToFront(m_owner);
                m_owner->setFocus();
            } else {
                RestoreOwner();
            }
        };
        m_instanceManager->OnNewInstanceParams = [this](const TStrArray& params, bool batchProcess) {
            if (OnNewInstance)
                OnNewInstance(params, batchProcess && EnableBatchProcessor);
        };
    }

    DetectStartLanguage();
    ApplyProgTitle();

    // A batch run shows no window, so it cannot wait for one to be confirmed; it works from such a
    // folder all the same.
    if (ShowWarningIfAppIsNotExtracted && !BatchMode && IsZipFolder(m_programDir))
        ShowWarning(kSprApparentlyTheProgramFileIsStill);

    // Hiding parameters and a batch run start without the main window and without the splash window.
    if ((EnableParameterHide && hasParameter("-hide")) || (m_enableParameterTray && hasParameter("-tray"))
        || BatchMode) {
        m_showMainForm = false;
        SplashScreenAutoShow = false;
    }

    // A batch run shows no picture, so it decodes none.
    if (!BatchMode && PictureLoader)
        std::exchange(PictureLoader, nullptr)(*this);
    if (SplashScreenAutoShow)
        if (const QImage* picture = PickPicture(ImgSplashScreenEN, ImgSplashScreenDE))
            ShowSplashPicture(picture, SplashScreenDuration);

    // The settings object learns the program and its settings pages before it reads the start settings.
    m_settings->SetLanguage(m_language);
    m_settings->Languages = m_languages;
    m_settings->TabCodePage = m_settingsTabCodePage;
    m_settings->TabLanguage = m_settingsTabLanguage;
    m_settings->TabSaveSettings = m_settingsTabSaveSettings;
    m_settings->TabFileAssociations = SettingsTabFileAssociations;
    m_settings->TabContextMenu = SettingsTabContextMenu;
    m_settings->TabProgramShortCut = SettingsTabProgramShortCut;
    m_settings->TabAutoStart = SettingsTabAutoStart;
    m_settings->ProgName = m_progName;
    m_settings->ProgNameDE = ProgNameDE;
    m_settings->ProgID = ProgID;
    m_settings->ProgURLRef = GetLinkQuery("e");
    m_settings->ProgVersionAsYYMMDD = GetProgVersionAsYYMMDD();
    m_settings->SetProgFileExtSettings(m_progFileExtSettings);
    m_settings->ProgWebsiteDE = ProgWebsiteDE;
    m_settings->ProgWebsiteEN = ProgWebsiteEN;
    m_settings->ProgWebsiteES = ProgWebsiteES;
    m_settings->ProgWebsiteFR = ProgWebsiteFR;
    m_settings->CodePage = m_codePage;
    m_settings->CodePageWriteBOM = m_codePageWriteBOM;
    m_settings->EnableParameterTray = m_enableParameterTray;
    m_settings->EnableBatchProcessor = EnableBatchProcessor;
    m_settings->FileExtensionSettings = m_fileExtensionSettings;
    m_settings->SetFileExtensions(m_fileExtensions);
    m_settings->ColorLinks = ColorLinks;
    (void)m_settings->LoadStartSettings(parameters);
    // A batch run shows no panel: the options keep their values in their records, which is all the
    // run reads, so their controls are never made.
    if (!BatchMode)
        m_settings->BuildRegisteredContainerControls();

    // The information dialog learns the program it describes.
    m_infoDialog->SetLanguage(m_language);
    m_infoDialog->ProgCompilationYear = ProgCompilationYear();
    m_infoDialog->ProgYear = ProgYear;
    m_infoDialog->ProgID = ProgID;
    m_infoDialog->ProgURLRef = GetLinkQuery("h");
    m_infoDialog->ProgVersion = ProgVersion();
    m_infoDialog->ProgVersionAsYYMMDD = GetProgVersionAsYYMMDD();
    m_infoDialog->InfoThanks = m_infoThanks;
    m_infoDialog->ColorLinks = ColorLinks;

    // Parameters given at start are handled: settings files are read, files and folders go to the list,
    // and a batch run does its work.
    if (!parameters.empty())
        ProcessParameters(BatchMode, parameters);

    // A batch run ends here: it builds no menu, tray icon or window.
    if (BatchMode)
        return false;

    // The window gets its menus and tray icon, grows to the screen where asked, and every text follows
    // the language.
    BuildMainMenu();
    if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || m_enableParameterTray || TrayIconAlwaysVisible)
        CreateTrayIcon(parameters);
    if (EnableAutoMaximizeIfProgIsTooBigForScreen)
        AutoMaximize();
    SetProgLanguage(m_language);
    return true;
}

const QImage* TKVTProgObj::PickPicture(const QImage& english, const QImage& german) const
{
    if (m_language == kLanguageIdDE && !german.isNull())
        return &german;
    if (!english.isNull())
        return &english;
    return nullptr;
}

void TKVTProgObj::RestoreOwner()
{
    if (!m_owner)
        return;
    m_owner->setWindowState(m_owner->windowState() & ~Qt::WindowMinimized);
    m_owner->show();
    m_owner->activateWindow();
    m_owner->setFocus();
    if (auto* tray = qobject_cast<QSystemTrayIcon*>(m_trayIcon); tray && !TrayIconAlwaysVisible)
        tray->hide();
}

// The tray icon exists only where the desktop has a tray.
void TKVTProgObj::CreateTrayIcon(const TStrArray& parameters)
{
    if (m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    auto* tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    auto* menu = new QMenu();
    connect(tray, &QObject::destroyed, menu, &QObject::deleteLater);
    QAction* restore = menu->addAction(QString::fromStdString(SprText(kSprOpen)));
    menu->addSeparator();
    QAction* exit = menu->addAction(QString::fromStdString(SprText(kSprExit)));
    restore->setObjectName(QStringLiteral("tray_restore"));
    exit->setObjectName(QStringLiteral("tray_exit"));
    connect(restore, &QAction::triggered, this, [this] { RestoreOwner(); });
    connect(exit, &QAction::triggered, this, [this] {
        m_reallyClose = true;
        if (m_owner)
            m_owner->close();
    });
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            RestoreOwner();
    });
    tray->setContextMenu(menu);
    m_trayIcon = tray;
    bool showNow = TrayIconAlwaysVisible;
    if (m_enableParameterTray)
        for (const std::string& parameter : parameters)
            showNow = showNow || parameter == "-tray";
    tray->setVisible(showNow);
    // Minimising to the tray follows the window's state changes (eventFilter).
}

void TKVTProgObj::AutoMaximize()
{
    if (!m_owner)
        return;
    const QScreen* screen = m_owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize available = screen->size();
    if (m_owner->height() + 50 >= available.height() || m_owner->width() + 50 >= available.width()) {
        FitBeforeMaximising(*m_owner);
        m_owner->setWindowState(m_owner->windowState() | Qt::WindowMaximized);
    }
}

// ---- Shut-down ----

void TKVTProgObj::OwnerCloseQuery(QObject*, bool& canClose)
{
    // Settings saved on exit are written before the window may close.
    m_settings->SaveOnExit();
    // With TrayCloseToTrayIcon closing hides the window behind the tray icon, unless the program really ends.
    auto* tray = qobject_cast<QSystemTrayIcon*>(m_trayIcon);
    if (TrayCloseToTrayIcon && tray && m_owner) {
        if (m_reallyClose) {
            canClose = true;
        } else {
            canClose = false;
            m_owner->hide();
            tray->show();
        }
    }
}

bool TKVTProgObj::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && std::any_of(m_donateLabels.cbegin(), m_donateLabels.cend(),
            [watched](const QPointer<QLabel>& label) { return label == watched; })) {
        DonateLabelClick();
        return true;
    }
    // With TrayMinimizeToTrayIcon a minimised window leaves the task bar for the tray icon; without
    // a tray (no icon was made) it stays minimised as usual, so it can always be reached.
    if (watched == m_owner && event->type() == QEvent::WindowStateChange) {
        // A window restored from maximised comes back to its normal rectangle, which the window
        // manager's frame may make larger than the screen: when the window system's restored size
        // arrives, with the frame known by then, the whole window is fitted onto the screen again, so that its edges
        // and the buttons along them stay reachable. Only then: a window the user moves is left where it is.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        m_fitWhenRestored = (change->oldState() & Qt::WindowMaximized) && m_owner->windowState() == Qt::WindowNoState;
    }
    // The restored size is the one the window system sends; a size the program sets itself is kept.
    if (watched == m_owner && event->type() == QEvent::Resize && event->spontaneous() && m_fitWhenRestored
        && m_owner->windowState() == Qt::WindowNoState) {
        m_fitWhenRestored = false;
        QTimer::singleShot(0, m_owner, [owner = m_owner] {
            if (owner)
                KeepWindowOnScreen(*owner);
        });
    }
    if (watched == m_owner && event->type() == QEvent::WindowStateChange && TrayMinimizeToTrayIcon) {
        auto* tray = qobject_cast<QSystemTrayIcon*>(m_trayIcon);
        if (tray && m_owner->isMinimized()) {
            tray->show();
            m_owner->hide();
        }
    }
    if (watched == m_owner && event->type() == QEvent::Close) {
        bool canClose = true;
        OwnerCloseQuery(watched, canClose);
        if (!canClose) {
            event->ignore();
            return true;
        }
    }
    // Filters installed before this one, and the window itself, see the event next.
    return QObject::eventFilter(watched, event);
}

// ---- Language, title, links ----

void TKVTProgObj::DetectStartLanguage()
{
    // A language chosen earlier in the program's language file wins. A language file that cannot be
    // read (another user's, one far too large, a pipe or a folder in its place) holds none.
    std::string code = ReadConfigValue(m_progName, kLanguageFileName, "lang", true);
    std::string fallback;
    // Without one the system's language and its fallback decide.
    if (code.empty()) {
        const TSystemLanguage system = SystemLanguage();
        code = system.Id;
        fallback = system.Fallback;
    }
    // Both codes are searched as lower-case words between blanks.
    const std::string text = AsciiLowerCase(" " + LanguagePart(code) + " " + LanguagePart(fallback) + " ");
    // The last listed language the program offers wins; English when none matches.
    LanguageId id = kLanguageIdEN;
    for (const TLanguageCode& entry : kStartLanguageCodes)
        if (text.find(entry.Code) != std::string::npos && m_languages.Contains(entry.Member))
            id = LanguageToLanguageId(entry.Member);
    SetProgLanguage(id);
}

void TKVTProgObj::SetProgLanguage(LanguageId language)
{
    m_language = language;
    // Every link query carries the new language's code before a window that shows links is redrawn
    // in the new language, so that an open settings or help window links with the new code.
    m_settings->SetLinkQuery(GetLinkQuery("w"), "kovaldtsoft");
    m_settings->ProgURLRef = GetLinkQuery("e");
    m_infoDialog->ProgURLRef = GetLinkQuery("h");
    // The settings object and its registered controls follow the language.
    m_settings->SetLanguage(language);
    // The dialogs that name no OK caption themselves take it in the language.
    SetDialogOkCaption(SprText(kSprOK));
    m_settings->ApplyLanguageToControls(language);
    // So does the information dialog.
    m_infoDialog->SetLanguage(language);
    // Only a program with a German name changes its title with the language.
    if (!ProgNameDE.empty())
        ApplyProgTitle();
    // The whole application takes the language's direction, not only the main window: the style
    // aligns menu item texts and new windows by the application's direction.
    // A batch run has only the core application object, which has no direction.
    const Qt::LayoutDirection direction = IsRightToLeftLanguage(language) ? Qt::RightToLeft : Qt::LeftToRight;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setLayoutDirection(direction);
        // The toolkit's own dialogs (the file choosers' labels and buttons) speak the language too; a
        // batch run opens none, so it reads no table.
        if (!BatchMode) {
            (void)UseToolkitTranslations(ToolkitLocaleName(language));
            // The toolkit's tables leave a folder's type in the choosers' views untranslated in some
            // languages; the program's own word stands there.
            TFileChooser::SetFolderTypeText(QString::fromStdString(SprText(kSprFolder)));
        }
    }
    if (m_owner) {
        m_owner->setLayoutDirection(direction);
        ApplyMenuCaptions();
    }
    const QString donation = LinkCaption(GetLinkAddress(0), SprText(kSprThankYou));
    for (const QPointer<QLabel>& label : m_donateLabels)
        if (label)
            label->setText(donation);
    // The tray icon's tip and menu follow too.
    if (auto* tray = qobject_cast<QSystemTrayIcon*>(m_trayIcon)) {
        tray->setToolTip(QString::fromStdString(ProgTitle()));
        if (QMenu* menu = tray->contextMenu())
            for (QAction* action : menu->actions()) {
                if (action->objectName() == QStringLiteral("tray_restore"))
                    action->setText(QString::fromStdString(SprText(kSprOpen)));
                else if (action->objectName() == QStringLiteral("tray_exit"))
                    action->setText(QString::fromStdString(SprText(kSprExit)));
            }
    }
}

std::string TKVTProgObj::ProgTitle() const
{
    if (m_language == kLanguageIdDE && !ProgNameDE.empty())
        return ProgNameDE;
    return m_progName;
}

void TKVTProgObj::ApplyProgTitle()
{
    const QString title = QString::fromStdString(ProgTitle());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setApplicationDisplayName(title);
    if (m_owner)
        m_owner->setWindowTitle(title);
}

std::string TKVTProgObj::GetLinkQuery(const std::string& source) const
{
    return "&rf=" + AsciiLowerCase(ProgID) + source + "w" + GetLanguageIsoCode(m_language, false)
        + GetProgVersionAsYYMMDD();
}

std::string TKVTProgObj::PickTextByLanguage(
    const std::string& english, const std::string& german, const std::string& french, const std::string& spanish) const
{
    switch (m_language) {
    case kLanguageIdDE:
        return german;
    case kLanguageIdES:
        return spanish;
    case kLanguageIdFR:
        return french;
    default:
        return english;
    }
}

int32_t TKVTProgObj::VariantToInt(const TVariantValue& value)
{
    if (const auto* whole = std::get_if<int64_t>(&value))
        return *whole < INT32_MIN || *whole > INT32_MAX ? -1 : static_cast<int32_t>(*whole);
    if (const auto* fraction = std::get_if<double>(&value)) {
        if (!std::isfinite(*fraction) || *fraction < double(INT32_MIN) || *fraction > double(INT32_MAX))
            return -1;
        return static_cast<int32_t>(*fraction);
    }
    return -1;
}

void TKVTProgObj::SetInfoHelpTexts(
    const TVariantValue& value1, const TVariantValue& value2, const TVariantValue& value3, const TVariantValue& value4)
{
    TIntArray ids;
    for (const TVariantValue* value : { &value1, &value2, &value3, &value4 }) {
        const int32_t number = VariantToInt(*value);
        if (number >= 0 && number <= INT32_MAX - kSprProgramTextsBaseId)
            ids.push_back(kSprProgramTextsBaseId + number);
    }
    m_infoDialog->HelpTexts = ids;
}

// ---- Links ----

std::string TKVTProgObj::GetLinkAddress(int32_t number) const
{
    if (number >= 1 && number <= 4) {
        const std::string page = PickTextByLanguage(ProgWebsiteEN, ProgWebsiteDE, ProgWebsiteFR, ProgWebsiteES);
        return number == 1 ? page : ProgramSubpageAddress(page, number, m_language);
    }
    return MakerLinkAddress(number, m_language);
}

namespace {

    bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

    void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
    {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

} // namespace

void TKVTProgObj::OpenWebLink(const std::string& address, const std::string& source)
{
    // The query names where the link was clicked.
    const std::string query = source.empty() ? std::string() : GetLinkQuery(source);
    // Menu captions carry accelerator marks.
    std::string link;
    for (const char c : address)
        if (c != '&')
            link += c;
    if (link.empty())
        return;
    // An address without a scheme is a web address.
    if (StartsWith(link, "www.") || StartsWith(link, "de.") || StartsWith(link, "en.") || StartsWith(link, "es.")
        || StartsWith(link, "fr."))
        link = "http://" + link;
    else if (!StartsWith(link, "http://") && !StartsWith(link, "https://"))
        link = "http://www." + link;
    // A caption's description is not part of the address.
    if (const size_t dash = link.find(" - "); dash != std::string::npos)
        link.erase(dash);
    // Only the maker's own pages get the query, and not when the address names a place in a page.
    if (AsciiLowerCase(link).find(kMakerSiteWord) != std::string::npos && link.find('#') == std::string::npos)
        link += query;
    // A bare domain gets its slash before the query.
    for (const std::string_view domain : { ".de", ".com", ".invalid" })
        ReplaceAll(link, std::string(domain) + "&", std::string(domain) + "/&");
    // No browser is no error worth reporting.
    const QString url = QString::fromStdString(link);
    if (WebLinkOpener)
        WebLinkOpener(url);
    else
        // Through the program's own opener, which starts it in the user's own folder with the
        // user's own environment, never the toolkit's, which would take a browser the
        // environment names.
        (void)OpenAddressWithDefaultApplication(QUrl(url).toEncoded().toStdString());
}

void TKVTProgObj::SetDonateLabel(QLabel* label)
{
    if (!label)
        return;
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    m_donateLabels.emplace_back(label);
    label->setText(LinkCaption(GetLinkAddress(0), SprText(kSprThankYou)));
}

void TKVTProgObj::DonateLabelClick() { OpenWebLink(GetLinkAddress(0), "s"); }

// ---- Menus ----

QMenuBar* TKVTProgObj::MainMenu()
{
    if (!m_owner)
        return nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(m_owner.data()))
        return window->menuBar();
    if (auto* bar = m_owner->findChild<QMenuBar*>())
        return bar;
    auto* bar = new QMenuBar(m_owner);
    bar->setObjectName(QStringLiteral("MainMenu"));
    return bar;
}

QAction* TKVTProgObj::CreateMenuItem(const QString& name, const QString& caption, QMenu* owner)
{
    // A divider shows no text of its own.
    const bool divider = caption == QStringLiteral("-");
    auto* item = new QAction(divider ? QString() : caption, owner);
    item->setObjectName(name);
    item->setSeparator(divider);
    owner->addAction(item);
    return item;
}

QAction* TKVTProgObj::CreateSettingsMenuItem(const QString& name, QMenu* owner, bool withSettingsClick, int32_t tag)
{
    QAction* item = CreateMenuItem(name, QString(), owner);
    item->setData(tag);
    if (withSettingsClick)
        connect(item, &QAction::triggered, this, [this, item] { SettingsMenuItemClick(item); });
    return item;
}

namespace {

    // A title without its access key: "&x" becomes "x", "&&" (a shown ampersand) stays, and a key
    // added behind the title in brackets, "(&x)", goes.
    QString WithoutAccessKey(QString title)
    {
        static const QRegularExpression added(QStringLiteral("\\(&[^&]\\)$"));
        title.remove(added);
        QString plain;
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title[i] == QLatin1Char('&') && i + 1 < title.size()) {
                if (title[i + 1] == QLatin1Char('&'))
                    plain += QStringLiteral("&&");
                ++i;
                plain += title[i] == QLatin1Char('&') ? QString() : QString(title[i]);
                continue;
            }
            plain += title[i];
        }
        return plain;
    }

    // A character a user can type as an access key: a letter or digit of an alphabet; the scripts
    // without a keyboard letter per character (Chinese, Japanese, Korean) get a Latin key instead.
    bool CanBeAccessKey(QChar c)
    {
        if (!c.isLetterOrNumber())
            return false;
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
            return false;
        default:
            return true;
        }
    }

    // Whether a letter links to the one after it, and whether it takes a link from the one before
    // it, as the letters of Arabic script join inside a word.
    bool JoinsToNext(QChar c)
    {
        const QChar::JoiningType type = c.joiningType();
        return type == QChar::Joining_Dual || type == QChar::Joining_Left || type == QChar::Joining_Causing;
    }
    bool JoinsToPrevious(QChar c)
    {
        const QChar::JoiningType type = c.joiningType();
        return type == QChar::Joining_Dual || type == QChar::Joining_Right || type == QChar::Joining_Causing;
    }

    // The access key is drawn underlined, and the underline is a change of format that the text is
    // shaped apart at: a key letter that joins its neighbour would be drawn cut off from it, the
    // word broken in two, and a key followed by a mark (a vowel sign, an accent written apart)
    // would lose its mark. Only a letter that is joined to neither neighbour and carries no mark may
    // be the key. Marks between letters take no part in the joining.
    bool UnderlineKeepsTheWordWhole(const QString& title, qsizetype at)
    {
        const auto isMark = [](QChar c) { return c.joiningType() == QChar::Joining_Transparent || c.isMark(); };
        if (at + 1 < title.size() && isMark(title[at + 1]))
            return false;
        qsizetype before = at - 1;
        while (before >= 0 && isMark(title[before]))
            --before;
        qsizetype after = at + 1;
        while (after < title.size() && isMark(title[after]))
            ++after;
        const QChar key = title[at];
        if (before >= 0 && JoinsToNext(title[before]) && JoinsToPrevious(key))
            return false;
        return after >= title.size() || !(JoinsToNext(key) && JoinsToPrevious(title[after]));
    }

} // namespace

void TKVTProgObj::AssignMenuAccessKeys()
{
    QMenuBar* bar = nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(m_owner.data()))
        bar = window->menuBar();
    else if (m_owner)
        bar = m_owner->findChild<QMenuBar*>();
    if (!bar)
        return;
    // Each menu of the bar gets the first character of its title that no menu before it has taken
    // and whose underline leaves its word whole, in every language, so that Alt with that key opens
    // it; a title with none gets a Latin letter in brackets behind it.
    QList<QChar> taken;
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (!menu)
            continue;
        QString title = WithoutAccessKey(menu->title());
        qsizetype at = -1;
        for (qsizetype i = 0; i < title.size(); ++i) {
            // The second of a shown "&&" is no key.
            if (title[i] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            if (CanBeAccessKey(title[i]) && !taken.contains(title[i].toLower())
                && UnderlineKeepsTheWordWhole(title, i)) {
                at = i;
                break;
            }
        }
        if (at >= 0) {
            taken.append(title[at].toLower());
            title.insert(at, QLatin1Char('&'));
        } else {
            for (const QChar letter : QStringLiteral("fswiabcdeghjklmnopqrtuvxyz")) {
                if (!taken.contains(letter)) {
                    taken.append(letter);
                    title += QStringLiteral("(&") + letter.toUpper() + QLatin1Char(')');
                    break;
                }
            }
        }
        menu->setTitle(title);
    }
}

void TKVTProgObj::BuildMainMenu()
{
    QMenuBar* bar = MainMenu();
    if (!bar)
        return;
    // F10 opens the first menu, so that every command can be reached without a mouse; the arrow
    // keys then move through the menus.
    if (!m_owner->findChild<QShortcut*>(QStringLiteral("menu_key"))) {
        auto* key = new QShortcut(QKeySequence(Qt::Key_F10), m_owner);
        key->setObjectName(QStringLiteral("menu_key"));
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] {
            QMenuBar* menus = MainMenu();
            if (!menus)
                return;
            for (QAction* action : menus->actions())
                if (action->menu() && action->isVisible() && action->isEnabled()) {
                    menus->setActiveAction(action);
                    return;
                }
        });
    }
    // The settings menu, with one item per custom settings page and per fixed page switched on.
    if (MenuSettings) {
        auto* menu = m_owner->findChild<QMenu*>(QStringLiteral("m_settings"));
        const bool created = menu == nullptr;
        if (created) {
            menu = new QMenu(bar);
            menu->setObjectName(QStringLiteral("m_settings"));
        }
        if (menu->actions().isEmpty()) {
            const auto divider = [this, menu](const QString& name) { CreateMenuItem(name, QStringLiteral("-"), menu); };
            int32_t count = 0;
            for (int32_t i = 0; i < m_settings->CustomTabCount(); ++i) {
                const QString name = QStringLiteral("m_settings_tab%1").arg(i);
                CreateSettingsMenuItem(name, menu, true, i);
                if (m_settings->GetCustomTabDivider(i))
                    divider(name + QStringLiteral("_divider"));
                ++count;
            }
            if (m_settingsTabCodePage) {
                CreateSettingsMenuItem(QStringLiteral("m_settings_codepage"), menu, true, kSOTabCodePage);
                ++count;
            }
            if (count > 0 && m_settingsTabLanguage) {
                divider(QStringLiteral("m_settings_divider1"));
                count = 0;
            }
            if (SettingsTabFileAssociations || SettingsTabAutoStart || SettingsTabContextMenu
                || SettingsTabProgramShortCut) {
                CreateSettingsMenuItem(
                    QStringLiteral("m_settings_systemintegeration"), menu, true, kSOTabSystemIntegration);
                ++count;
                if (SettingsTabFileAssociations)
                    CreateSettingsMenuItem(SettingsTabContextMenu ? QStringLiteral("m_settings_filefolderassociations")
                                                                  : QStringLiteral("m_settings_fileassociations"),
                        menu, true, kSOTabSystemIntegration);
            }
            if (count > 0 && m_settingsTabLanguage) {
                divider(QStringLiteral("m_settings_divider2"));
                count = 0;
            }
            if (m_settingsTabLanguage) {
                CreateSettingsMenuItem(QStringLiteral("m_settings_language"), menu, true, kSOTabLanguage);
                ++count;
            }
            if (count > 0 && (m_settingsTabSaveSettings || MenuSettingsShowReset))
                divider(QStringLiteral("m_settings_divider3"));
            if (MenuSettingsShowReset) {
                QAction* reset = CreateSettingsMenuItem(QStringLiteral("m_settings_reset"), menu, false, 0);
                connect(reset, &QAction::triggered, this, [this] { ResetSettingsClick(); });
            }
            if (m_settingsTabSaveSettings)
                CreateSettingsMenuItem(QStringLiteral("m_settings_save"), menu, true, kSOTabSave);
        }
        if (created)
            bar->addMenu(menu);
    }
    // The menu of the maker's other programs.
    if (MenuSoftware && !m_owner->findChild<QObject*>(QStringLiteral("m_software"))) {
        auto* menu = new QMenu(bar);
        menu->setObjectName(QStringLiteral("m_software"));
        for (int32_t i = 0; i <= 22; ++i) {
            const QString name = QStringLiteral("m_software%1").arg(i);
            QAction* item = CreateMenuItem(name, i == 20 ? QStringLiteral("-") : QString(), menu);
            if (i == 19) {
                item->setData(5002);
                connect(item, &QAction::triggered, this, [this, item] { InfoMenuItemClick(item); });
            } else if (i != 20) {
                connect(item, &QAction::triggered, this, [this, item] { SoftwareMenuItemClick(item); });
            }
        }
        bar->addMenu(menu);
    }
    // The information menu.
    if (MenuInfo && !m_owner->findChild<QObject*>(QStringLiteral("m_info"))) {
        auto* menu = new QMenu(bar);
        menu->setObjectName(QStringLiteral("m_info"));
        for (int32_t i = 0; i <= 13; ++i) {
            const QString name = QStringLiteral("m_info%1").arg(i);
            QAction* item = CreateMenuItem(name, i == 6 ? QStringLiteral("-") : QString(), menu);
            if (i <= 5) {
                item->setData(5000 + i);
                connect(item, &QAction::triggered, this, [this, item] { InfoMenuItemClick(item); });
            } else if (i >= 7) {
                connect(item, &QAction::triggered, this, [this, item] { SoftwareMenuItemClick(item); });
            }
        }
        menu->actions().constFirst()->setShortcut(QKeySequence(Qt::Key_F1));
        bar->addMenu(menu);
    }
    BuildProfilesMenu();
    ApplyMenuCaptions();
}

void TKVTProgObj::BuildProfilesMenu()
{
    if (!m_owner)
        return;
    auto* menu = m_owner->findChild<QMenu*>(QStringLiteral("m_settings"));
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if ((*it)->objectName().startsWith(QStringLiteral("m_settings_profiles_"))) {
            menu->removeAction(*it);
            delete *it;
        }
    const TStrArray names = m_settings->GetProfileNames(true, true);
    if (names.empty())
        return;
    CreateMenuItem(QStringLiteral("m_settings_profiles_divider"), QStringLiteral("-"), menu);
    // A long name keeps the menu within its screen: its caption is cut at its end, and its tip shows
    // it whole.
    menu->setToolTipsVisible(true);
    const QFontMetrics metrics = menu->fontMetrics();
    const int widest = HalfScreenWidth(menu);
    for (size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        // The caption shows the name as written and doubles "&" so that it shows; the data keeps the
        // name itself.
        const QString writtenOut = QString::fromStdString(EscapeControlCharacters(names[i]));
        const QString caption = metrics.elidedText(writtenOut, Qt::ElideRight, widest);
        QAction* item = CreateMenuItem(QStringLiteral("m_settings_profiles_%1").arg(i),
            IsolatedLeftToRight(caption).replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
        if (caption != writtenOut)
            item->setToolTip(TipText(IsolatedLeftToRight(writtenOut), menu));
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, item] { ProfileMenuItemClick(item); });
    }
}

void TKVTProgObj::ApplyMenuCaptions()
{
    if (!m_owner)
        return;
    const auto text = [](int32_t id) { return QString::fromStdString(SprText(id)); };
    const auto setItem = [this](const QString& name, const QString& caption) {
        if (auto* item = m_owner->findChild<QAction*>(name))
            item->setText(caption);
    };
    // An item that opens an address keeps the address itself to open; its caption shows it as
    // written, with "&" doubled so that it shows and marks no key.
    const auto setLinkItem = [this](const QString& name, const std::string& address, const std::string& description) {
        if (auto* item = m_owner->findChild<QAction*>(name)) {
            item->setText(LinkCaption(address, description).replace(QLatin1Char('&'), QStringLiteral("&&")));
            item->setProperty(kLinkAddressProperty, QString::fromStdString(address));
        }
    };
    const auto link = [this](int32_t number, int32_t id) { return std::pair { GetLinkAddress(number), SprText(id) }; };
    const auto setMenu = [this](const QString& name, const QString& caption) {
        if (auto* menu = m_owner->findChild<QMenu*>(name))
            menu->setTitle(caption);
    };
    setMenu(QStringLiteral("m_settings"), text(kSprSettings));
    setItem(QStringLiteral("m_settings_codepage"), text(kSprStorageFormat) + QLatin1Char(' ') + text(kSprTextFiles));
    setItem(QStringLiteral("m_settings_systemintegeration"), text(kSprSystemIntegration));
    setItem(QStringLiteral("m_settings_filefolderassociations"), text(kSprAssociationsWithFilesAndFolders));
    setItem(QStringLiteral("m_settings_fileassociations"), text(kSprFileAssociations));
    setItem(QStringLiteral("m_settings_language"), text(kSprLanguageSettings));
    setItem(QStringLiteral("m_settings_save"), text(kSprSaveOrLoadSettings) + QStringLiteral("..."));
    setItem(QStringLiteral("m_settings_reset"), text(kSprResetSettings));
    setMenu(QStringLiteral("m_software"), text(kSprSoftware));
    // Each of the maker's programs has an item; this program's own and the unused ones are hidden.
    const std::span<const TMakerProgram> programs = MakerPrograms();
    const std::string ownPage = GetLinkAddress(1);
    for (int32_t i = 0; i <= 18; ++i) {
        const QString name = QStringLiteral("m_software%1").arg(i);
        auto* item = m_owner->findChild<QAction*>(name);
        if (!item)
            continue;
        std::string address;
        if (size_t(i) < programs.size())
            address = MakerProgramAddress(programs[i], m_language);
        if (address.empty()) {
            item->setText(QString());
            item->setProperty(kLinkAddressProperty, QVariant());
        } else {
            setLinkItem(name, address, PickSiteVariant(programs[i].Description, m_language));
        }
        item->setVisible(!address.empty() && !StartsWith(address, ownPage));
    }
    setItem(QStringLiteral("m_software19"), text(kSprBriefDescriptionOfAllApplications));
    const auto setLink = [&](const QString& name, const std::pair<std::string, std::string>& entry) {
        setLinkItem(name, entry.first, entry.second);
    };
    setLink(QStringLiteral("m_software21"), link(5, kSprIndividualSoftwareSolutionsForEveryPurpose));
    setLink(QStringLiteral("m_software22"), link(6, kSprIndividualAdaptionOfExistingSoftware));
    setMenu(QStringLiteral("m_info"), text(kSprInfoHelp).replace(QLatin1Char('&'), QStringLiteral("&&")));
    static constexpr int32_t kInfoPageTexts[] = { kSprHelpAndIntroduction, kSprReportBugOrImprovement,
        kSprOtherSoftware, kSprIndividual, kSprWhyDonate, kSprLicenceAndAbout };
    for (int32_t i = 0; i < 6; ++i)
        setItem(QStringLiteral("m_info%1").arg(i), text(kInfoPageTexts[i]));
    static constexpr std::pair<int32_t, int32_t> kInfoLinks[]
        = { { 1, 713 }, { 2, 714 }, { 3, 715 }, { 4, 716 }, { 10, 718 }, { 0, 719 }, { 6, 720 } };
    for (int32_t i = 0; i < 7; ++i)
        setLink(QStringLiteral("m_info%1").arg(7 + i), link(kInfoLinks[i].first, kInfoLinks[i].second));
    // The custom settings pages' items.
    for (int32_t i = 0; i < m_settings->CustomTabCount(); ++i)
        setItem(QStringLiteral("m_settings_tab%1").arg(i), text(m_settings->CustomTabs[size_t(i)].MenuCaptionSprId));
    AssignMenuAccessKeys();
}

void TKVTProgObj::SettingsMenuItemClick(QAction* item) { m_settings->ShowSettingsDialog(item->data().toInt()); }

void TKVTProgObj::InfoMenuItemClick(QAction* item)
{
    if (const int32_t tag = item->data().toInt(); tag != 0)
        m_infoDialog->ShowInfoDialog(tag);
}

void TKVTProgObj::SoftwareMenuItemClick(QAction* item)
{
    // The caption shows the address for the eye; the item keeps the address to open.
    const QVariant address = item->property(kLinkAddressProperty);
    OpenWebLink(address.isValid() ? address.toString().toStdString() : item->text().toStdString(), "m");
}

void TKVTProgObj::ProfileMenuItemClick(QAction* item)
{
    m_settings->LoadSettings(item->data().toString().toStdString(), true);
}

void TKVTProgObj::ResetSettingsClick() { m_settings->ResetSettings(); }

// ---- Settings pages of the main window ----

int32_t TKVTProgObj::AddSettingsTab(int32_t captionSprId, const std::string& iniSection)
{
    return m_settings->AddCustomTab(captionSprId, iniSection);
}

int32_t TKVTProgObj::AddSettingsTabEntry(
    int32_t tabIndex, int32_t captionSprId, bool heading, bool sameRow, int32_t leftOffset, int32_t width)
{
    return m_settings->AddCustomTabEntry(tabIndex, captionSprId, heading, sameRow, leftOffset, width);
}

int32_t TKVTProgObj::AddSettingsTabFileListEntry(
    int32_t tabIndex, int32_t captionSprId, TSOFileList* fileList, bool sameRow, int32_t leftOffset)
{
    return m_settings->AddCustomTabFileListEntry(tabIndex, captionSprId, fileList, sameRow, leftOffset);
}

} // namespace rs
