// The storage panel's values and naming.
#include "controls/SaveSettingsContainerModel.h"

#include "config/KVLDocINI.h"
#include "foundation/KVLBasic.h"
#include "platform/FileSearch.h"
#include "platform/HeldFolders.h"
#include "platform/Utf8.h"

#include <QDateTime>
#include <cerrno>
#include <system_error>

namespace rs {

namespace {

    // A folder pattern that gives a relative folder ("%folder-1%" alone, "<Keep>").
    constexpr const char* kReasonTargetNotAbsolute = "the folder pattern gives no absolute path";

    // The folder of a target path: the text before its last "/", the root keeping its "/".
    std::string FolderOfTarget(const std::string& target)
    {
        const size_t slash = target.rfind('/');
        if (slash == std::string::npos)
            return std::string();
        return slash == 0 ? std::string("/") : target.substr(0, slash);
    }

    // Within a run the folder is held as the run finds it (below a folder the run holds, one name
    // at a time), never looked up by its whole path.
    bool IsExistingFolder(const std::string& folder)
    {
        if (folder.empty())
            return false;
        if (HoldingFolders())
            return HoldFolder(folder) != nullptr;
        // The target folder is a name from outside: looked at by the rule of links.
        return FolderExists(folder);
    }

} // namespace

TDateTime CurrentLocalDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    const std::optional<TDateTime> day = TryEncodeDate(date.year(), date.month(), date.day());
    const std::optional<TDateTime> clock = TryEncodeTime(time.hour(), time.minute(), time.second(), time.msec());
    return day && clock ? ComposeDateTime(*day, *clock) : TDateTime(0);
}

TSaveSettingsContainerModel::TSaveSettingsContainerModel()
    : Clock(CurrentLocalDateTime)
{
    // A kept extension stays exactly as the source writes it and a given one as the user typed it:
    // on a file system that tells letter case apart, "NOTES.TXT" lower-cased would name another
    // file, so an in-place run would leave the source and make a copy beside it.
    m_creator.ExtensionAlwaysLowerCase = false;
}

TSaveSettingsContainerModel::~TSaveSettingsContainerModel() = default;

void TSaveSettingsContainerModel::SetText(std::string& field, const std::string& value, TSaveSettingsValue which)
{
    if (value == field)
        return;
    field = value;
    ValueChanged(which);
}

void TSaveSettingsContainerModel::SetOption(bool& field, bool value, TSaveSettingsValue which)
{
    if (value == field)
        return;
    field = value;
    ValueChanged(which);
}

void TSaveSettingsContainerModel::SetOffer(bool& field, bool value, TSaveSettingsValue which)
{
    if (value == field)
        return;
    field = value;
    OfferChanged(which);
}

void TSaveSettingsContainerModel::SetValFolder(const std::string& value) { SetText(m_valFolder, value, ssvFolder); }
void TSaveSettingsContainerModel::SetValName(const std::string& value) { SetText(m_valName, value, ssvName); }
void TSaveSettingsContainerModel::SetValFormat(const std::string& value) { SetText(m_valFormat, value, ssvFormat); }

void TSaveSettingsContainerModel::SetOptOverwriteFile(bool value)
{
    SetOption(m_optOverwriteFile, value, ssvOverwriteFile);
}

void TSaveSettingsContainerModel::SetOptDeleteOriginalFile(bool value)
{
    SetOption(m_optDeleteOriginalFile, value, ssvDeleteOriginalFile);
}

void TSaveSettingsContainerModel::SetOptOpenFileAfterCreating(bool value)
{
    SetOption(m_optOpenFileAfterCreating, value, ssvOpenFileAfterCreating);
}

void TSaveSettingsContainerModel::SetShowOverwriteFile(bool value)
{
    SetOffer(m_showOverwriteFile, value, ssvOverwriteFile);
}

void TSaveSettingsContainerModel::SetShowDeleteOriginalFile(bool value)
{
    SetOffer(m_showDeleteOriginalFile, value, ssvDeleteOriginalFile);
}

void TSaveSettingsContainerModel::SetShowOpenFileAfterCreating(bool value)
{
    SetOffer(m_showOpenFileAfterCreating, value, ssvOpenFileAfterCreating);
}

bool TSaveSettingsContainerModel::EnsureTargetFolder(const std::string& target)
{
    TargetFolderError = 0;
    TargetFolder.clear();
    TargetNameError.clear();
    if (!CreateFolderIfNotExists)
        return true;
    const std::string folder = FolderOfTarget(target);
    if (folder.empty())
        return false;
    if (RunKnownFolder && *RunKnownFolder == folder)
        return true;
    // Within a run MakeFolders finds a folder that exists as it makes one that is missing, in
    // one walk.
    bool made = !HoldingFolders() && IsExistingFolder(folder);
    if (!made) {
        // Each missing folder is made inside the one above it without following a link, and a
        // run holds it from then on, so the files written into it go where it was made.
        std::vector<TMadeFolderInfo> madeNow;
        errno = 0;
        made = MakeFolders(folder, &madeNow);
        if (!made) {
            TargetFolderError = errno;
            TargetFolder = folder;
        }
        // A failure that left no error still names what failed.
        if (!made && TargetFolderError == 0)
            TargetNameError = "the target folder could not be made";
        if (RunMadeFolders)
            for (const TMadeFolderInfo& part : madeNow)
                RunMadeFolders->push_back({ part.path, part.device, part.inode });
    }
    if (made && RunKnownFolder)
        *RunKnownFolder = folder;
    return made;
}

bool TSaveSettingsContainerModel::TargetFolderMissing(const std::string& target)
{
    if (!CreateFolderIfNotExists)
        return false;
    const std::string folder = FolderOfTarget(target);
    if (folder.empty())
        return true;
    if (RunKnownFolder && *RunKnownFolder == folder)
        return false;
    if (!IsExistingFolder(folder))
        return true;
    if (RunKnownFolder)
        *RunKnownFolder = folder;
    return false;
}

bool TSaveSettingsContainerModel::NamesUseFileCount() const
{
    if (m_showOverwriteFile && m_optOverwriteFile)
        return false;
    for (const std::string* pattern : { &m_valFolder, &m_valName, &m_valFormat })
        if (pattern->find("%0num%") != std::string::npos || pattern->find("%abs%") != std::string::npos)
            return true;
    return false;
}

bool TSaveSettingsContainerModel::GetOutputFileName(const std::string& source, std::string& target, bool createFolder)
{
    target.clear();
    TargetFolderError = 0;
    TargetFolder.clear();
    TargetNameError.clear();
    if (m_showOverwriteFile && m_optOverwriteFile) {
        target = source;
        if (target.empty() || target.front() != '/') {
            TargetNameError = "the source's path is not absolute";
            return false;
        }
        // A preview only looks: the source's folder must be there.
        return createFolder ? EnsureTargetFolder(target) : IsExistingFolder(FolderOfTarget(target));
    }
    m_creator.Clear();
    m_creator.SetFolderNew(m_valFolder);
    m_creator.SetNameNew(m_valName);
    // The extension is the format's text before its first blank. An entry of the format list
    // ("TXT - Text") names its extension in capitals to be read, and gives it in lower case as
    // files are usually named; an extension the user typed is used as typed, but one typed with its
    // dot (".md") means the extension after it: the name gets one dot, not two.
    const std::string format = TrimControlAndSpace(m_valFormat);
    const size_t blank = format.find(' ');
    const bool listEntry = blank != std::string::npos && format.compare(blank, 3, " - ") == 0;
    std::string extension = format.substr(0, blank);
    if (extension.starts_with('.'))
        extension.erase(0, 1);
    m_creator.SetExtensionNew(listEntry ? UTF8LowerCase(extension) : extension);
    m_creator.FileCount = FileInfoFileCount;
    m_creator.FileNumber = FileInfoFileNumber;
    const TDateTime moment = RunDateTime ? *RunDateTime : (Clock ? Clock() : CurrentLocalDateTime());
    const std::optional<std::string> formed = m_creator.GetTargetFileName(source, moment, &TargetNameError);
    if (!formed)
        return false;
    target = *formed;
    // A relative target would land wherever the program happens to run.
    if (target.front() != '/') {
        TargetNameError = kReasonTargetNotAbsolute;
        return false;
    }
    return createFolder ? EnsureTargetFolder(target) : true;
}

bool TSaveSettingsContainerModel::SetValuesFromFileName(const std::string& path)
{
    if (path.empty())
        return false;
    std::string folder;
    std::string name;
    std::string extension;
    // An empty extension formats as none, so "/out/b." would write "/out/b": refused as "/out/b" is.
    if (SplitFilePath(path, folder, name, extension) && !extension.empty()) {
        SetValFolder(folder);
        SetValName(name);
        SetValFormat(extension);
        return true;
    }
    std::string withoutExtension;
    if (SplitNameExt(path, withoutExtension, extension)) {
        SetValName(withoutExtension);
        SetValFormat(extension);
        return true;
    }
    return false;
}

void TSaveSettingsContainerModel::LoadFromINI(const TDocINI& ini, const std::string& section)
{
    std::string text;
    if (ini.TryReadString(section, "folder", text))
        SetValFolder(text);
    if (ini.TryReadString(section, "name", text))
        SetValName(text);
    if (ini.TryReadString(section, "format", text))
        SetValFormat(text);
    if (m_showOverwriteFile && ini.TryReadString(section, "overwrite_file", text))
        SetOptOverwriteFile(text == "1");
    if (m_showDeleteOriginalFile && ini.TryReadString(section, "delete_original_file", text))
        SetOptDeleteOriginalFile(text == "1");
    if (m_showOpenFileAfterCreating && ini.TryReadString(section, "open_file_after_creating", text))
        SetOptOpenFileAfterCreating(text == "1");
}

void TSaveSettingsContainerModel::SaveToINI(TDocINI& ini, const std::string& section) const
{
    ini.WriteString(section, "folder", m_valFolder);
    ini.WriteString(section, "name", m_valName);
    ini.WriteString(section, "format", m_valFormat);
    if (m_showOverwriteFile)
        ini.WriteBool(section, "overwrite_file", m_optOverwriteFile);
    if (m_showDeleteOriginalFile)
        ini.WriteBool(section, "delete_original_file", m_optDeleteOriginalFile);
    if (m_showOpenFileAfterCreating)
        ini.WriteBool(section, "open_file_after_creating", m_optOpenFileAfterCreating);
}

void TSaveSettingsContainerModel::ResetToDefaults()
{
    if (m_showOverwriteFile)
        SetOptOverwriteFile(DefaultOptOverwriteFile);
    if (m_showDeleteOriginalFile)
        SetOptDeleteOriginalFile(DefaultOptDeleteOriginalFile);
    if (m_showOpenFileAfterCreating)
        SetOptOpenFileAfterCreating(DefaultOptOpenFileAfterCreating);
}

} // namespace rs
