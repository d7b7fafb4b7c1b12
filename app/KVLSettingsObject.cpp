// The settings object: registration, custom pages and entries, settings documents written and read
// component by component, profiles, the save page's handlers, the language file and resetting.
#include "app/KVLSettingsObject.h"

#include "app/KVLSettingsPanelAdapters.h"
#include "config/KVLConfig.h"
#include "controls/AlignmentTexts.h"
#include "controls/KVLControlHelpers.h"
#include "controls/SplitterPanel.h"
#include "controls/TextComboBox.h"
#include "controls/VirtualListView.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/NormalPaths.h"
#include "platform/ProgramInfo.h"
#include "platform/SafeFile.h"
#include "platform/UserFolders.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sys/stat.h>

namespace rs {

namespace {

    // The table control a kind-9 registration names, while it exists.
    TVirtualListView* RegisteredVirtualListView(const TSORegisteredComponent& record)
    {
        const auto* control = std::get_if<QPointer<QWidget>>(&record.Component);
        return control ? dynamic_cast<TVirtualListView*>(control->data()) : nullptr;
    }

    // A file name that stays directly in the folder it is joined to: not empty, no folder delimiter,
    // no NUL (which would cut the path short), and neither "." nor "..".
    bool IsPlainFileName(const std::string& name)
    {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
            && name.find('\0') == std::string::npos;
    }

    std::string TrimBlanks(const std::string& text)
    {
        size_t first = 0;
        size_t last = text.size();
        while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
            ++first;
        while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
            --last;
        return text.substr(first, last - first);
    }

    // A decimal integer with an optional sign that fits 32 bits.
    bool TryReadInt32(const std::string& text, int32_t& value)
    {
        if (text.empty())
            return false;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (*first == '+')
            ++first;
        int32_t parsed = 0;
        const auto [end, error] = std::from_chars(first, last, parsed);
        if (error != std::errc() || end != last || first == last)
            return false;
        value = parsed;
        return true;
    }

    int32_t AlignmentFromText(const std::string& text) { return TextToAlignment(text, taLeftJustify); }

    int32_t VerticalAlignmentFromText(const std::string& text) { return TextToAlignmentVertical(text, tavTop); }

    // The text combo box of a kind-6 registration; none once it was destroyed.
    TTextComboBox* TextComboBoxOf(const TSORegisteredComponent& record)
    {
        const auto* control = std::get_if<QPointer<QWidget>>(&record.Component);
        return control ? dynamic_cast<TTextComboBox*>(control->data()) : nullptr;
    }

    // The splitter panel of a kind-7 registration; none once it was destroyed.
    TSplitterPanel* SplitterPanelOf(const TSORegisteredComponent& record)
    {
        const auto* control = std::get_if<QPointer<QWidget>>(&record.Component);
        return control ? dynamic_cast<TSplitterPanel*>(control->data()) : nullptr;
    }

    std::string SenderName(const QObject* sender)
    {
        return sender ? sender->objectName().toStdString() : std::string();
    }

    // The settings file chooser of the save page. The save button's variant picks a file to write
    // and asks before replacing one; the load button's variant opens a file that exists and says so
    // on its accept button ("Open"), since nothing is written to the file it picks.
    constexpr int32_t kFileDialogSave = 0;
    constexpr int32_t kFileDialogLoad = 1;

    std::string AskSettingsFile(const std::string& title, const std::string& fileName, const std::string& extension,
        const std::string& filter, int32_t variant)
    {
        TDialogRequest request;
        request.Kind = variant == kFileDialogLoad ? dkOpenFile : dkSaveFile;
        request.Caption = title;
        request.DefaultText = fileName;
        request.Items = { filter };
        request.Variant = variant;
        const TDialogAnswer answer = DialogService().Show(request, [&] {
            TFileChooser dialog(nullptr, QString::fromStdString(title));
            if (variant == kFileDialogLoad) {
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(QFileDialog::ExistingFile);
            } else {
                dialog.setAcceptMode(QFileDialog::AcceptSave);
            }
            dialog.setDefaultSuffix(QString::fromStdString(extension));
            dialog.setNameFilter(QString::fromStdString(filter));
            if (!fileName.empty())
                dialog.selectFile(QString::fromStdString(fileName));
            TDialogAnswer onScreen;
            // The chooser hands back the name's bytes, also those of a name that is no UTF-8.
            if (dialog.exec() == QDialog::Accepted && !dialog.SelectedNames().empty()) {
                onScreen.ModalResult = mrOK;
                onScreen.Text = dialog.SelectedNames().front();
            }
            return onScreen;
        });
        if (answer.ModalResult != mrOK)
            return std::string();
        return answer.Text;
    }

} // namespace

std::string AbsoluteCommandLinePath(const std::string& parameter)
{
    std::optional<std::filesystem::path> currentFolder;
    return AbsoluteCommandLinePath(parameter, currentFolder);
}

std::string AbsoluteCommandLinePath(const std::string& parameter, std::optional<std::filesystem::path>& currentFolder)
{
    if (parameter.empty() || parameter.front() == '/')
        return NormalPath(parameter);
    if (!currentFolder) {
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        if (error)
            return parameter;
        currentFolder = std::move(current);
    }
    return NormalPath((*currentFolder / parameter).string());
}

TSettingsObj::TSettingsObj(QObject* owner)
    : QObject(owner)
    , m_programDir(GetProgramDir())
{
    SetProgFileExtSettings("cfg");
}

TSettingsObj::~TSettingsObj() = default;

void TSettingsObj::SetProgFileExtSettings(const std::string& value)
{
    m_progFileExtSettings = value;
    m_startFileName = "start." + value;
}

void TSettingsObj::SetLanguage(LanguageId value)
{
    if (value != m_language)
        SetSprLanguage(value);
    m_language = value;
    ApplyWindowLanguage();
}

void TSettingsObj::SetSaveToAppDir(bool value)
{
    if (value == m_saveToAppDir)
        return;
    m_saveToAppDir = value;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

void TSettingsObj::SetSaveWindowSize(bool value)
{
    if (value == m_saveWindowSize)
        return;
    m_saveWindowSize = value;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

void TSettingsObj::SetAutoSaveOnExit(bool value)
{
    if (value == m_autoSaveOnExit)
        return;
    m_autoSaveOnExit = value;
    if (OnSaveSettingsChange)
        OnSaveSettingsChange();
}

void TSettingsObj::SetProgramDir(const std::string& folder)
{
    m_programDir = folder;
    if (!m_programDir.empty() && !m_programDir.ends_with('/'))
        m_programDir += '/';
}

std::string TSettingsObj::UserDir() const { return GetUserConfigDir(ProgName); }

// ---- Registration ----

int32_t TSettingsObj::RegisterComponent(TSORegisteredComponentRef component, int32_t kind,
    const std::string& iniSection, const std::string& iniKey, int32_t defaultInt, const std::string& defaultText)
{
    TSORegisteredComponent record;
    record.Component = std::move(component);
    record.Kind = kind;
    record.INISection = iniSection;
    record.INIKey = iniKey;
    record.DefaultInt = defaultInt;
    record.DefaultText = defaultText;
    m_registeredComponents.push_back(std::move(record));
    return int32_t(m_registeredComponents.size()) - 1;
}

int32_t TSettingsObj::RegisterSettingsContainer(TSOOptionsPanel* panel)
{
    return RegisterComponent(panel, sokSettingsContainer, "", "", 0, "");
}

int32_t TSettingsObj::RegisterSettingsContainer(TSettingsContainerSpr* panel)
{
    if (!panel)
        return RegisterSettingsContainer(static_cast<TSOOptionsPanel*>(nullptr));
    m_optionsPanelLinks.push_back(std::make_unique<TSettingsContainerAdapter>(*panel));
    return RegisterSettingsContainer(m_optionsPanelLinks.back().get());
}

int32_t TSettingsObj::RegisterFileListView(TSOFileList* list, const std::string& iniSection)
{
    return RegisterComponent(list, sokFileList, iniSection, "", 0, "");
}

int32_t TSettingsObj::RegisterSaveSettingsContainer(TSOStoragePanel* panel, const std::string& iniSection)
{
    return RegisterComponent(panel, sokSaveSettingsContainer, iniSection, "", 0, "");
}

int32_t TSettingsObj::RegisterSaveSettingsContainer(TSaveSettingsContainerSpr* panel, const std::string& iniSection)
{
    if (!panel)
        return RegisterSaveSettingsContainer(static_cast<TSOStoragePanel*>(nullptr), iniSection);
    m_storagePanelLinks.push_back(std::make_unique<TSaveSettingsContainerAdapter>(*panel));
    return RegisterSaveSettingsContainer(m_storagePanelLinks.back().get(), iniSection);
}

bool TSettingsObj::SetRegistrationFlags(int32_t index, bool flag1, bool flag2)
{
    if (index < 0 || size_t(index) >= m_registeredComponents.size())
        return false;
    m_registeredComponents[size_t(index)].Flag1 = flag1;
    m_registeredComponents[size_t(index)].Flag2 = flag2;
    return true;
}

void TSettingsObj::BuildRegisteredContainerControls()
{
    for (const TSORegisteredComponent& record : m_registeredComponents)
        if (record.Kind == sokSettingsContainer)
            if (auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
                (*panel)->BuildControls();
}

// ---- Custom pages and entries ----

int32_t TSettingsObj::AddCustomTab(int32_t captionSprId, const std::string& iniSection)
{
    TSOCustomTab tab;
    tab.CaptionSprId = captionSprId;
    tab.MenuCaptionSprId = captionSprId;
    tab.INISection = iniSection;
    CustomTabs.push_back(tab);
    return int32_t(CustomTabs.size()) - 1;
}

int32_t TSettingsObj::AddCustomControl(int32_t tabIndex, int32_t captionSprId, bool saveInSettings,
    const std::string& iniKey, int32_t valueInt, const std::string& valueText, bool sameRow, int32_t leftOffset,
    int32_t width)
{
    TSOCustomControl entry;
    entry.TabIndex = tabIndex;
    entry.CaptionSprId = captionSprId;
    entry.SaveInSettings = saveInSettings;
    entry.INIKey = iniKey;
    entry.ValueInt = valueInt;
    entry.DefaultInt = valueInt;
    entry.ValueText = valueText;
    entry.DefaultText = valueText;
    entry.SameRow = sameRow;
    entry.LeftOffset = leftOffset;
    entry.Width = width;
    entry.Value = int32_t(CustomControls.size());
    CustomControls.push_back(std::move(entry));
    return int32_t(CustomControls.size()) - 1;
}

int32_t TSettingsObj::AddCustomTabEntry(
    int32_t tabIndex, int32_t captionSprId, bool heading, bool sameRow, int32_t leftOffset, int32_t width)
{
    const int32_t index = AddCustomControl(tabIndex, captionSprId, false, "", 0, "", sameRow, leftOffset, width);
    CustomControls[size_t(index)].ControlType = heading ? ctLabelBold : ctLabel;
    return index;
}

int32_t TSettingsObj::AddCustomTabFileListEntry(
    int32_t tabIndex, int32_t captionSprId, TSOFileList* fileList, bool sameRow, int32_t leftOffset)
{
    const int32_t index = AddCustomControl(tabIndex, captionSprId, false, "", 0, "", sameRow, leftOffset, 0);
    CustomControls[size_t(index)].ControlType = ctFileListColumnsButton;
    CustomControls[size_t(index)].LinkedObject = fileList;
    return index;
}

std::string TSettingsObj::GetCustomTabCaption(int32_t index) const
{
    if (index < 0 || index >= CustomTabCount())
        return std::string();
    return SprText(CustomTabs[size_t(index)].MenuCaptionSprId);
}

bool TSettingsObj::GetCustomTabDivider(int32_t index) const
{
    if (index < 0 || index >= CustomTabCount())
        return false;
    return CustomTabs[size_t(index)].MenuDivider;
}

// ---- Settings documents ----

bool TSettingsObj::SaveSettings(int32_t mode, const std::string& fileName, bool showMessage)
{
    // Where the document goes. A profile name is one file directly in its folder, so a name such as
    // "../x" or "a/b" never writes elsewhere; a full path must be absolute, never taken against the
    // working folder.
    std::string path;
    if (mode == smProgramFolder && IsPlainFileName(fileName) && !m_programDir.empty())
        path = m_programDir + fileName;
    else if (mode == smUserFolder && IsPlainFileName(fileName) && !UserDir().empty())
        path = UserDir() + fileName;
    else if (mode == smFullPath && fileName.starts_with('/') && fileName.find('\0') == std::string::npos)
        path = fileName;

    bool saved = false;
    int error = 0;
    if (!path.empty()) {
        // Every registered component writes its part, in registration order.
        TConfigSaver document;
        for (const TSORegisteredComponent& record : m_registeredComponents) {
            switch (record.Kind) {
            case sokSettingsContainer:
                if (auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
                    (*panel)->SaveToINI(document);
                break;
            case sokFileList:
                if (auto* const* list = std::get_if<TSOFileList*>(&record.Component); list && *list)
                    (*list)->SaveFileListSettings(document, m_saveWindowSize, record.INISection);
                break;
            case sokSaveSettingsContainer:
                if (auto* const* panel = std::get_if<TSOStoragePanel*>(&record.Component); panel && *panel)
                    (*panel)->SaveToINI(document, record.INISection);
                break;
            case sokCheckBox:
            case sokRadioButton:
                if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component))
                    if (auto* button = qobject_cast<QAbstractButton*>(control->data()))
                        document.WriteBool(record.INISection, record.INIKey, button->isChecked());
                break;
            case sokEdit:
                if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component))
                    if (auto* edit = qobject_cast<QLineEdit*>(control->data()))
                        document.WriteString(record.INISection, record.INIKey, edit->text().toStdString());
                break;
            case sokTextComboBox:
                if (auto* combo = TextComboBoxOf(record))
                    document.WriteString(record.INISection, record.INIKey, combo->TextRaw());
                break;
            case sokVirtualListView:
                if (auto* list = RegisteredVirtualListView(record))
                    document.WriteArray2D(
                        record.INISection, record.INIKey, list->SaveToStrArray2D(record.Flag1, record.Flag2, false));
                break;
            default:
                break;
            }
        }
        // The saved entries of every custom page.
        for (size_t page = 0; page < CustomTabs.size(); ++page)
            for (const TSOCustomControl& entry : CustomControls)
                if (entry.TabIndex == int32_t(page) && entry.SaveInSettings)
                    document.WriteString(CustomTabs[page].INISection, entry.INIKey, entry.ValueText);
        // The text-file page's code page and byte-order mark, when that page is shown.
        if (TabCodePage) {
            document.WriteString("textfiles", "codepage", CodePageToName(CodePage, false));
            document.WriteBool("textfiles", "bom", CodePageWriteBOM);
        }
        // The storage options and the storage page's saved entries, when that page is shown.
        if (TabSaveSettings) {
            document.WriteBool("settings", "autosave", m_autoSaveOnExit);
            document.WriteBool("settings", "location", m_saveToAppDir);
            document.WriteBool("settings", "windowsize", m_saveWindowSize);
            for (const TSOCustomControl& entry : CustomControls)
                if (entry.TabIndex == kSOTabSave && entry.SaveInSettings)
                    document.WriteString("settings", entry.INIKey, entry.ValueText);
        }
        // The owner adds what it stores itself.
        if (OnSaveSettings)
            OnSaveSettings(document);
        // The document's own safe write says whether every byte arrived; the old file is kept
        // otherwise. A write that fails midway (a full disk, a file-size limit) is reported like a
        // file that could not be made, never carried out of the command that saves.
        try {
            std::string refusedLink;
            saved = document.SaveToFile(path, &refusedLink, &error);
            // A link the rule of links refused is named as such, the file's own or one on its way.
            if (!saved && !refusedLink.empty())
                error = refusedLink == path ? kErrorForeignFileLink : kErrorForeignLink;
        } catch (const EFileError&) {
            saved = false;
            error = LastFileError();
        }
    }
    // A save that failed says why, as the error output names a file's reason: another user's link
    // at the name, a folder the user may not write, a full disk.
    if (showMessage && !saved && error != 0)
        ShowResultMessage(SprText(kSprFileCouldNotBeCreated) + "\n" + FileErrorText(error), true);
    else if (showMessage)
        ShowResult(saved ? kSprTheSettingsHaveBeenSavedSuccessfully : kSprFileCouldNotBeCreated, !saved);
    return saved;
}

namespace {

    // The name of a Unicode encoding other than UTF-8, empty for any other id.
    std::string OtherUnicodeName(uint32_t id)
    {
        switch (id) {
        case cpUTF16LE:
            return "UTF-16LE";
        case cpUTF16BE:
            return "UTF-16BE";
        case cpUTF32LE:
            return "UTF-32LE";
        case cpUTF32BE:
            return "UTF-32BE";
        default:
            return {};
        }
    }

    // The reason of a look or read of a settings file that failed with error: the look and the read
    // name one cause in one spelling, whichever of them met it.
    std::string SettingsErrorReason(int error)
    {
        return NothingThere(error) ? std::string(kSettingsNoSuchFile) : FileErrorText(error != 0 ? error : EIO);
    }

    // The reason of a read of the program's own folders that gave no file, in the words a settings
    // file from outside is refused with, so that every door names one cause alike.
    std::string UserFileReadRefusal(const TUserFileRead& read, const std::string& path)
    {
        switch (read.status) {
        case TUserFileReadStatus::Read:
            return {};
        case TUserFileReadStatus::Missing:
            return kSettingsNoSuchFile;
        case TUserFileReadStatus::Refused:
            return FileErrorText(
                read.refusedLink.empty() || read.refusedLink != path ? kErrorForeignLink : kErrorForeignFileLink);
        case TUserFileReadStatus::TooLarge:
            return SettingsTooLargeReason();
        case TUserFileReadStatus::Failed:
            break;
        }
        return SettingsErrorReason(read.error);
    }

} // namespace

std::string SettingsTooLargeReason()
{
    return "larger than the " + std::to_string(kSettingsFileSizeLimit >> 20) + " MiB a settings file may have";
}

std::string TSettingsObj::ParseSettings(const std::string& bytes, TConfigSaver& document) const
{
    document = TConfigSaver();
    if (document.ParseIniText(DecodeTextBytes(bytes, cpUTF8)) && HoldsProgramSettings(document))
        return {};
    document = TConfigSaver();
    // A settings file written in UTF-16 or UTF-32 reads as no keys at all: it is named as what it is
    // where its mark says so, or where its text in that encoding would hold settings, so that binary
    // bytes that merely look like UTF-16 are not called a settings file.
    const uint32_t detected = DetectTextEncodingOfBytes(bytes, true);
    const CodePageId id = CodePageId(detected % kBomOffset);
    if (const std::string name = OtherUnicodeName(id); !name.empty()) {
        TConfigSaver other;
        if (detected >= kBomOffset || (other.ParseIniText(DecodeTextBytes(bytes, id)) && HoldsProgramSettings(other)))
            return "it is " + name + ", and settings files are UTF-8";
    }
    return "it holds no settings";
}

std::string TSettingsObj::ReadNamedDocument(const std::string& path, TConfigSaver& document) const
{
    TFileDescriptor fd;
    struct stat info
    {
    };
    // A pipe or a device is looked at, never opened: opening a pipe waits for a writer, and a device
    // has no end.
    if (const int error = OpenNamedForReading(path, fd, info); error != 0)
        return SettingsErrorReason(error);
    if (!fd.IsOpen())
        return S_ISDIR(info.st_mode) ? "a folder" : "no regular file";
    TUserFileRead read = ReadOpenFile(fd.Get(), kSettingsFileSizeLimit);
    if (read.status == TUserFileReadStatus::TooLarge)
        return SettingsTooLargeReason();
    if (read.status != TUserFileReadStatus::Read)
        return SettingsErrorReason(read.error);
    return ParseSettings(read.bytes, document);
}

std::string TSettingsObj::ReadDocument(
    const std::string& fileName, TConfigSaver& document, std::string* path, std::string* bytes) const
{
    document = TConfigSaver();
    if (fileName.empty() || fileName.find('\0') != std::string::npos)
        return kSettingsNoSuchFile;
    // Only an absolute path is read as a path, one the user chose: a name from outside, read as
    // every other one is.
    if (fileName.front() == '/') {
        if (path)
            *path = fileName;
        return ReadNamedDocument(fileName, document);
    }
    // Anything else is a name looked up directly in the two settings folders, never in the working
    // folder, where a stray start profile could set target folders or the deletion of originals.
    if (!IsPlainFileName(fileName))
        return kSettingsNoSuchFile;
    // A candidate that is missing, or holds no settings, leaves the next one its turn; where none
    // is read, the reason of the first that is there is the one said, since it is what the user
    // will find.
    std::string firstWhy;
    const auto tryLoad = [&](const std::string& candidate) {
        TUserFileRead read = ReadInUserFolders(candidate, kSettingsFileSizeLimit);
        std::string why = UserFileReadRefusal(read, candidate);
        if (why.empty())
            why = ParseSettings(read.bytes, document);
        if (why.empty()) {
            if (path)
                *path = candidate;
            if (bytes)
                *bytes = std::move(read.bytes);
            return true;
        }
        if (firstWhy.empty() && why != kSettingsNoSuchFile) {
            firstWhy = why;
            if (path)
                *path = candidate;
        }
        return false;
    };
    const std::string userDir = UserDir();
    for (const std::string& name : { fileName, fileName + "." + m_progFileExtSettings }) {
        if (!m_programDir.empty() && tryLoad(m_programDir + name))
            return {};
        if (!userDir.empty() && tryLoad(userDir + name))
            return {};
    }
    return firstWhy.empty() ? std::string(kSettingsNoSuchFile) : firstWhy;
}

void TSettingsObj::ApplyDocument(TConfigSaver& document)
{
    // Every registered component reads its part, in registration order.
    for (const TSORegisteredComponent& record : m_registeredComponents) {
        switch (record.Kind) {
        case sokSettingsContainer:
            if (auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
                (*panel)->LoadFromINI(document);
            break;
        case sokFileList:
            if (auto* const* list = std::get_if<TSOFileList*>(&record.Component); list && *list)
                (*list)->LoadFileListSettings(document, record.INISection);
            break;
        case sokSaveSettingsContainer:
            if (auto* const* panel = std::get_if<TSOStoragePanel*>(&record.Component); panel && *panel)
                (*panel)->LoadFromINI(document, record.INISection);
            break;
        case sokCheckBox:
        case sokRadioButton: {
            std::string value;
            if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component))
                if (auto* button = qobject_cast<QAbstractButton*>(control->data()))
                    if (document.TryReadString(record.INISection, record.INIKey, value))
                        button->setChecked(value == "1");
            break;
        }
        case sokEdit: {
            std::string value;
            if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component))
                if (auto* edit = qobject_cast<QLineEdit*>(control->data()))
                    if (document.TryReadString(record.INISection, record.INIKey, value))
                        edit->setText(QString::fromStdString(value));
            break;
        }
        case sokTextComboBox: {
            std::string value;
            if (auto* combo = TextComboBoxOf(record);
                combo && document.TryReadString(record.INISection, record.INIKey, value)) {
                combo->SetTextRaw(value);
                combo->SetLanguage(m_language);
            }
            break;
        }
        case sokVirtualListView: {
            TStrArray2D table;
            if (auto* list = RegisteredVirtualListView(record))
                if (document.TryReadArray2D(record.INISection, record.INIKey, table))
                    list->LoadFromStrArray2D(record.Flag1, record.Flag2, true, table);
            break;
        }
        default:
            break;
        }
    }
    // The saved entries of every custom page, with their numeric values.
    for (size_t page = 0; page < CustomTabs.size(); ++page) {
        for (TSOCustomControl& entry : CustomControls) {
            if (entry.TabIndex != int32_t(page) || !entry.SaveInSettings)
                continue;
            entry.ValueText = document.ReadString(CustomTabs[page].INISection, entry.INIKey, entry.ValueText);
            const std::string text = TrimBlanks(entry.ValueText);
            int32_t number = 0;
            if (TryReadInt32(text, number)) {
                entry.ValueInt = number;
                continue;
            }
            switch (entry.ControlType) {
            case ctRadioGroup: {
                entry.ValueInt = entry.DefaultInt;
                for (int32_t child : entry.ChildIndexes) {
                    if (child >= 0 && size_t(child) < CustomControls.size()
                        && CustomControls[size_t(child)].Key == text) {
                        entry.ValueInt = CustomControls[size_t(child)].Value;
                        break;
                    }
                }
                break;
            }
            case ctCodePageComboBoxTextTop:
            case ctCodePageComboBoxTextRight:
                entry.ValueInt = NameToCodePage(text);
                break;
            case ctAlignmentComboBoxTextTop:
            case ctAlignmentComboBoxTextRight:
                entry.ValueInt = AlignmentFromText(text);
                break;
            case ctAlignmentVerticalComboBoxTextTop:
            case ctAlignmentVerticalComboBoxTextRight:
                entry.ValueInt = VerticalAlignmentFromText(text);
                break;
            default:
                entry.ValueInt = 0;
                break;
            }
        }
    }
    // The text-file page's code page and byte-order mark, when that page is shown.
    if (TabCodePage) {
        CodePage = NameToCodePage(document.ReadString("textfiles", "codepage", CodePageToName(CodePage, false)));
        CodePageWriteBOM = document.ReadBool("textfiles", "bom", CodePageWriteBOM);
    }
    // The older "savesetting" section wins over "settings"; the options are stored directly,
    // without OnSaveSettingsChange. A value other than "1" or "0" keeps the current state.
    if (TabSaveSettings) {
        if (document.SectionExists("savesetting")) {
            m_autoSaveOnExit = document.ReadBool("savesetting", "autosave", m_autoSaveOnExit);
            m_saveToAppDir = document.ReadBool("savesetting", "location", m_saveToAppDir);
        } else {
            m_autoSaveOnExit = document.ReadBool("settings", "autosave", m_autoSaveOnExit);
            m_saveToAppDir = document.ReadBool("settings", "location", m_saveToAppDir);
            m_saveWindowSize = document.ReadBool("settings", "windowsize", m_saveWindowSize);
        }
        for (TSOCustomControl& entry : CustomControls) {
            if (entry.TabIndex != kSOTabSave || !entry.SaveInSettings)
                continue;
            entry.ValueText = document.ReadString("settings", entry.INIKey, entry.ValueText);
            int32_t number = 0;
            if (TryReadInt32(TrimBlanks(entry.ValueText), number))
                entry.ValueInt = number;
        }
    }
    // The owner reads what it stores itself.
    if (OnLoadSettings)
        OnLoadSettings(document);
    // The open settings window shows the values read.
    UpdateWindowControls();
}

bool TSettingsObj::LoadSettings(const std::string& fileName, bool showMessage)
{
    TConfigSaver document;
    std::string path;
    const std::string why = ReadDocument(fileName, document, &path);
    if (why.empty())
        ApplyDocument(document);
    if (showMessage) {
        if (why.empty())
            ShowResult(kSprTheSettingsHaveBeenLoadedSuccessfully, false);
        else if (why == kSettingsNoSuchFile)
            ShowResult(fileName == m_startFileName ? kSprAtTheMomentYouDoNot : kSprFileNotFound, true);
        else
            // A file that is there and was not loaded says why, as the command line says it of the
            // same file: never "File not found." for a file the user can see.
            ShowResultMessage(SettingsNotLoadedMessage(path.empty() ? fileName : path, why), true);
    }
    return why.empty();
}

bool TSettingsObj::LoadNamedSettings(const std::string& path, std::string& why)
{
    TConfigSaver document;
    why = ReadNamedDocument(path, document);
    m_lastNamedSetNameFilter = why.empty() && SetsNameFilter(document);
    if (!why.empty())
        return false;
    // The document keeps only sections that have keys, so a section found holds one.
    for (const TSORegisteredComponent& record : m_registeredComponents)
        if (record.Kind == sokSaveSettingsContainer && !record.INISection.empty()
            && document.SectionExists(record.INISection))
            m_namedSettingsHeldStorage = true;
    ApplyDocument(document);
    return true;
}

bool TSettingsObj::SetsNameFilter(const TDocINI& document) const
{
    std::string value;
    for (const TSORegisteredComponent& record : m_registeredComponents)
        if (record.Kind == sokFileList
            && (document.TryReadString(record.INISection, "filter_name", value)
                || document.TryReadString(record.INISection, "filter_name_regex", value)))
            return true;
    return false;
}

bool TSettingsObj::HoldsProgramSettings(const TDocINI& document) const
{
    // The document keeps only sections that have keys, so a section named here was read.
    const auto holds
        = [&document](const std::string& section) { return !section.empty() && document.SectionExists(section); };
    for (const TSORegisteredComponent& record : m_registeredComponents) {
        if (holds(record.INISection))
            return true;
        if (const auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
            for (const std::string& section : (*panel)->INISections())
                if (holds(section))
                    return true;
    }
    for (const TSOCustomTab& page : CustomTabs)
        if (holds(page.INISection))
            return true;
    if (TabCodePage && holds("textfiles"))
        return true;
    if (TabSaveSettings && (holds("savesetting") || holds("settings")))
        return true;
    for (const std::string& section : OwnerSections)
        if (holds(section))
            return true;
    return false;
}

bool TSettingsObj::LoadStartSettings(const TStrArray& parameters)
{
    bool result = true;
    if (!BatchMode || BatchLoadStartSettingsInBatchMode)
        result = LoadSettings(m_startFileName, false);
    // Settings files on the command line, in their order, in batch mode too; later ones override
    // earlier ones key by key.
    // Each is a name from outside, read by the rule of links; the program object names one that is
    // not used when it handles the parameters.
    m_startReads.clear();
    for (const std::string& parameter : parameters)
        if (SameFileExt(parameter, m_progFileExtSettings)) {
            std::string why;
            result = LoadNamedSettings(AbsoluteCommandLinePath(parameter), why);
            if (m_lastNamedSetNameFilter)
                m_nameFilterFile = parameter;
            m_startReads.emplace_back(parameter, why);
        }
    return result;
}

bool TSettingsObj::UseNamedSettings(const std::string& parameter, std::string& why)
{
    const auto kept = std::find_if(
        m_startReads.begin(), m_startReads.end(), [&parameter](const auto& read) { return read.first == parameter; });
    if (kept == m_startReads.end()) {
        const bool loaded = LoadNamedSettings(AbsoluteCommandLinePath(parameter), why);
        if (m_lastNamedSetNameFilter)
            m_nameFilterFile = parameter;
        return loaded;
    }
    why = kept->second;
    m_startReads.erase(kept);
    return why.empty();
}

bool TSettingsObj::LoadStartSettings()
{
    TStrArray parameters = CommandLineParameters();
    if (!parameters.empty())
        parameters.erase(parameters.begin());
    return LoadStartSettings(parameters);
}

void TSettingsObj::SaveOnExit()
{
    if (BatchMode)
        return;
    if (m_autoSaveOnExit) {
        (void)SaveSettings(ProfileSaveMode(), m_startFileName, false);
        return;
    }
    // Switched off, automatic saving still keeps that one choice: a start profile that would switch
    // it on again at the next start gets it switched off, and nothing else in the file changes. No
    // start profile, or one that has it off already, is left as it is.
    TConfigSaver document;
    std::string path;
    std::string before;
    if (!TabSaveSettings || !ReadDocument(m_startFileName, document, &path, &before).empty())
        return;
    // The older section wins over the newer one when the profile is read, so both are set. The file
    // may be written by hand: only the key's value changes, every other byte (comments, blank lines,
    // line breaks, order) stays as it is. The bytes are those the document was read from, never a
    // second read that may find another file.
    std::string after = before;
    for (const char* section : { "savesetting", "settings" })
        if (document.SectionExists(section) && document.ReadBool(section, "autosave", false))
            after = WithIniValueReplaced(after, section, "autosave", "1", "0");
    if (after != before)
        (void)WriteInUserFolders(path, after);
}

void TSettingsObj::ResetSettings()
{
    // The text-file page returns to UTF-8 without a byte-order mark.
    CodePage = 65001;
    CodePageWriteBOM = false;
    // Every custom entry takes its default.
    for (TSOCustomControl& entry : CustomControls) {
        entry.ValueText = entry.DefaultText;
        entry.ValueInt = entry.DefaultInt;
    }
    // Every registered component returns to its defaults.
    for (const TSORegisteredComponent& record : m_registeredComponents) {
        switch (record.Kind) {
        case sokSettingsContainer:
            if (auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
                (*panel)->ResetToDefaults();
            break;
        case sokFileList:
            if (auto* const* list = std::get_if<TSOFileList*>(&record.Component); list && *list)
                (*list)->ResetFileListSettings();
            break;
        case sokSaveSettingsContainer:
            if (auto* const* panel = std::get_if<TSOStoragePanel*>(&record.Component); panel && *panel)
                (*panel)->ResetToDefaults();
            break;
        case sokCheckBox:
        case sokRadioButton:
            if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component))
                if (auto* button = qobject_cast<QAbstractButton*>(control->data()))
                    button->setChecked(record.DefaultInt == 1);
            break;
        case sokEdit:
            if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component))
                if (auto* edit = qobject_cast<QLineEdit*>(control->data()))
                    edit->setText(QString::fromStdString(record.DefaultText));
            break;
        case sokTextComboBox:
            if (auto* combo = TextComboBoxOf(record)) {
                combo->SetTextRaw(record.DefaultText);
                combo->SetLanguage(m_language);
            }
            break;
        case sokVirtualListView:
            if (auto* list = RegisteredVirtualListView(record))
                list->Clear();
            break;
        default:
            break;
        }
    }
    // The open settings window shows the defaults.
    UpdateWindowControls();
    if (OnResetSettings)
        OnResetSettings(this);
}

TStrArray TSettingsObj::GetProfileFiles(bool programFolder, bool userFolder) const
{
    TStrArray files;
    const std::string suffix = "." + m_progFileExtSettings;
    // Listed from the folder that the rule of the user's folders opened, as a profile is read and
    // written there: a settings folder that is another user's link lists nothing.
    const auto collect = [&](const std::string& folder) {
        if (folder.empty())
            return;
        const std::string base = folder.ends_with('/') ? folder : folder + "/";
        for (const std::string& name : ListUserFolderFiles(folder).names)
            if (name.size() > suffix.size() && name.ends_with(suffix) && name != m_startFileName)
                files.push_back(base + name);
    };
    if (userFolder)
        collect(UserDir());
    if (programFolder)
        collect(m_programDir);
    std::sort(files.begin(), files.end());
    return files;
}

TStrArray TSettingsObj::GetProfileNames(bool programFolder, bool userFolder) const
{
    TStrArray names;
    for (const std::string& path : GetProfileFiles(programFolder, userFolder)) {
        std::string name = path.substr(path.rfind('/') + 1);
        name.erase(name.rfind('.'));
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool TSettingsObj::SaveSplitterPositions(TDocINI& document)
{
    for (const TSORegisteredComponent& record : m_registeredComponents)
        if (record.Kind == sokSplitterPanel)
            if (const TSplitterPanel* panel = SplitterPanelOf(record)) {
                // A panel without a size yet has no split worth keeping.
                if (const int32_t ratio = panel->GetSplitterRatioAsInt(); ratio > 0)
                    document.WriteInteger(record.INISection, record.INIKey, ratio);
            }
    return true;
}

bool TSettingsObj::LoadSplitterPositions(TDocINI& document)
{
    for (const TSORegisteredComponent& record : m_registeredComponents)
        if (record.Kind == sokSplitterPanel)
            if (TSplitterPanel* panel = SplitterPanelOf(record)) {
                // The panel refuses a ratio outside 0 .. 1 and keeps its split.
                if (const int32_t ratio = document.ReadInteger(record.INISection, record.INIKey, -1); ratio != -1)
                    panel->SetSplitterRatioAsInt(ratio);
            }
    return true;
}

// ---- The save and language pages ----

void ExecMessageBox(int32_t icon, const std::string& caption, const std::string& message)
{
    QMessageBox box(QMessageBox::Icon(icon), QString::fromStdString(caption), QString::fromStdString(message),
        QMessageBox::NoButton);
    // The platform's own "OK" would stay English in every interface language.
    box.setDefaultButton(box.addButton(QString::fromStdString(SprText(kSprOK)), QMessageBox::AcceptRole));
    // A strip as wide as the title needs keeps the title bar from cutting it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(DialogWidthForTitle(box.windowTitle(), box.font()), 0, QSizePolicy::Fixed,
                          QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

void ShowResultMessage(const std::string& message, bool error)
{
    TDialogRequest request;
    request.Kind = dkMessage;
    request.Caption = SprText(error ? kSprError : kSprInformation);
    request.Message = message;
    request.Buttons = { SprText(kSprOK) };
    request.Variant = error ? 1 : 0;
    (void)DialogService().Show(request, [&request, error] {
        ExecMessageBox(error ? QMessageBox::Critical : QMessageBox::Information, request.Caption, request.Message);
        TDialogAnswer answer;
        answer.ModalResult = mrOK;
        return answer;
    });
}

std::string SettingsNotLoadedMessage(const std::string& file, const std::string& why)
{
    // The reason is in the program's own words: isolated in its own direction, it keeps its
    // brackets and order inside a sentence of a right-to-left language.
    return FillSprPlaceholders(SprText(kSprFTheSettingsFileWasNot),
        { { "<F>", ShownName(file) },
            { "<E>", IsolatedInOwnDirection(QString::fromStdString(EscapeControlCharacters(why))).toStdString() } });
}

void TSettingsObj::ShowResult(int32_t textId, bool error) const { ShowResultMessage(SprText(textId), error); }

void TSettingsObj::SaveButtonClick(QObject* sender)
{
    const std::string name = SenderName(sender);
    if (name == "bt_save_save_start") {
        (void)SaveSettings(ProfileSaveMode(), m_startFileName, true);
    } else if (name == "bt_save_save_profile") {
        const std::string profile = InputEdit(SprText(kSprSelectName), SprText(kSprSelectANameForYourProfile),
            SprText(kSprSave), SprText(kSprCancel), "", false);
        if (profile == AbsentText() || profile.empty())
            return;
        // The name is one file directly in the settings folder: a name with "/" or NUL, or "." or
        // "..", is refused and writes nothing. A "/" is what a user may well type ("a/b"), so the
        // refusal says that a profile name cannot hold one; the others are refused with "File could
        // not be created.". The profile list is refreshed either way.
        if (IsPlainFileName(profile))
            (void)SaveSettings(ProfileSaveMode(), profile + "." + m_progFileExtSettings, true);
        else
            ShowResult(
                profile.find('/') != std::string::npos ? kSprAProfileNameCannotContain : kSprFileCouldNotBeCreated,
                true);
        if (OnProfilesChange)
            OnProfilesChange();
    } else if (name == "bt_save_save_file") {
        const std::string path
            = AskSettingsFile(SprText(kSprSaveSettings), SprText(kSprSettings), m_progFileExtSettings,
                ProgName + " " + SprText(kSprSettings) + " (*." + m_progFileExtSettings + ")", kFileDialogSave);
        if (!path.empty())
            (void)SaveSettings(smFullPath, path, true);
    }
}

void TSettingsObj::LoadButtonClick(QObject* sender)
{
    const std::string name = SenderName(sender);
    if (name == "bt_save_load_start") {
        (void)LoadSettings(m_startFileName, true);
    } else if (name == "bt_save_load_profile") {
        const TStrArray names = GetProfileNames(true, true);
        if (names.empty()) {
            ShowResult(kSprAtTheMomentYouDoNot, true);
            return;
        }
        const std::string profile = InputCombo(
            SprText(kSprSelectProfile), SprText(kSprSelectAProfile), SprText(kSprLoad), SprText(kSprCancel), "", names);
        if (profile == AbsentText())
            return;
        // Whatever answer comes back, a name that leaves the folder is not found.
        if (IsPlainFileName(profile))
            (void)LoadSettings(profile + "." + m_progFileExtSettings, true);
        else
            ShowResult(kSprFileNotFound, true);
    } else if (name == "bt_save_load_file") {
        const std::string path = AskSettingsFile(SprText(kSprLoadSettings), "", m_progFileExtSettings,
            ProgName + " " + SprText(kSprSettings) + " (*." + m_progFileExtSettings + ")", kFileDialogLoad);
        if (!path.empty())
            (void)LoadSettings(path, true);
    }
}

void TSettingsObj::DeleteSettingsClick(QObject*)
{
    // No question first: the page's text says what the button deletes, and the result is reported.
    // Files in the program's folder are not touched.
    if (DeleteUserConfigDir(ProgName)) {
        ShowResult(kSprDeletedSuccessfully, false);
        if (OnProfilesChange)
            OnProfilesChange();
    } else {
        ShowResult(kSprTheDeletionWasNotSuccessfully, true);
    }
}

void TSettingsObj::SaveLanguageClick(QObject*)
{
    const std::string content = LanguageFileContent(m_language);
    bool saved = false;
    // A write that fails midway (a full disk, a file-size limit) leaves the old file as it was and
    // is reported like a file that could not be made.
    try {
        if (m_saveToAppDir) {
            // By the rule that profiles in the program's folder are written with.
            saved = !m_programDir.empty()
                && bool(WriteInUserFolders(
                    m_programDir + kLanguageFileName, EncodeTextBytes(content, cpUTF8, kWithoutBom)));
        } else {
            saved = SaveUserConfigFile(ProgName, kLanguageFileName, content);
        }
    } catch (const EFileError&) {
        saved = false;
    }
    ShowResult(saved ? kSprTheSettingsHaveBeenSavedSuccessfully : kSprFileCouldNotBeCreated, !saved);
}

// ---- Language and links ----

void TSettingsObj::ApplyLanguageToControls(LanguageId language)
{
    for (const TSORegisteredComponent& record : m_registeredComponents) {
        switch (record.Kind) {
        case sokSettingsContainer:
            if (auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
                (*panel)->SetLanguage(language);
            break;
        case sokFileList:
            if (auto* const* list = std::get_if<TSOFileList*>(&record.Component); list && *list)
                (*list)->SetLanguage(language);
            break;
        case sokSaveSettingsContainer:
            if (auto* const* panel = std::get_if<TSOStoragePanel*>(&record.Component); panel && *panel)
                (*panel)->SetLanguage(language);
            break;
        case sokTextComboBox:
            if (auto* combo = TextComboBoxOf(record))
                combo->SetLanguage(language);
            break;
        case sokFlipControl:
            if (const auto* control = std::get_if<QPointer<QWidget>>(&record.Component);
                control && *control && record.Flag1)
                FlipControlForLanguage(**control, language);
            break;
        default:
            break;
        }
    }
}

void TSettingsObj::SetLinkQuery(const std::string& query, const std::string& siteStem)
{
    for (const TSORegisteredComponent& record : m_registeredComponents)
        if (record.Kind == sokSettingsContainer)
            if (auto* const* panel = std::get_if<TSOOptionsPanel*>(&record.Component); panel && *panel)
                (*panel)->SetLinkQuery(query, siteStem);
}

} // namespace rs
