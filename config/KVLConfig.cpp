// The settings places and the operations on their files. Every write goes through the text engine's
// writer, which replaces a file only once all of the new content is on disk, so a failed save never
// costs the user the settings they had.
#include "config/KVLConfig.h"

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "platform/UserConfigDir.h"
#include "platform/UserFolders.h"
#include "textengine/KVLTextFiles.h"

#include <cstring>
#include <optional>

namespace rs {

namespace {

    constexpr const char* kMakerFolder = "Kovaldt Soft";

    // Settings files are UTF-8 without a byte-order mark, whatever they hold. In the user's own
    // folders a link on the way is followed only when it is the user's own.
    bool WriteConfigText(const std::string& path, const std::string& text, std::string* refusedLink = nullptr)
    {
        const TUserFolderResult saved = WriteInUserFolders(path, EncodeTextBytes(text, cpUTF8, kWithoutBom));
        if (refusedLink)
            *refusedLink = saved.refusedLink;
        if (saved.failedMidway)
            throw EFileError("Cannot write settings file \"" + path + "\": " + FileErrorText(saved.error));
        return bool(saved);
    }

    // A small settings file's text, its encoding detected.
    std::string DecodeConfigBytes(std::string_view bytes)
    {
        return DecodeTextBytes(bytes, static_cast<CodePageId>(DetectTextEncodingOfBytes(bytes, false)));
    }

    // The bytes of a small settings file, read under the rule that writes it.
    std::string ReadConfigBytes(const std::string& path) { return ReadSettingsFileBytes(path); }

    std::string ValueOfKey(const std::string& text, const std::string& key)
    {
        if (text.empty())
            return std::string();
        const std::string start = key + "=";
        TStrArray lines;
        SplitAtDetectedLineBreak(lines, text);
        for (const auto& line : lines) {
            if (line.starts_with(start))
                return line.substr(start.size());
        }
        return std::string();
    }

    // A program name that names one folder inside the maker folder and nothing else.
    bool IsPlainFolderName(const std::string& name)
    {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
            && name.find('\0') == std::string::npos;
    }

} // namespace

std::string GetUserConfigDir(const std::string& progName)
{
    if (progName.empty())
        return std::string();
    const std::string base = UserConfigBaseDir();
    if (base.empty())
        return std::string();
    return base + "/" + kMakerFolder + "/" + progName + "/";
}

bool SaveUserConfigFile(
    const std::string& progName, const std::string& fileName, const std::string& text, std::string* refusedLink)
{
    const std::string folder = GetUserConfigDir(progName);
    if (folder.empty() || fileName.empty())
        return false;
    return WriteConfigText(folder + fileName, text, refusedLink);
}

bool SaveAppConfigFile(const std::string& fileName, const std::string& text)
{
    const std::string folder = GetProgramDir();
    if (folder.empty() || fileName.empty() || text.empty())
        return false;
    return WriteConfigText(folder + fileName, text);
}

std::string LoadUserConfigFile(const std::string& progName, const std::string& fileName)
{
    const std::string folder = GetUserConfigDir(progName);
    if (folder.empty() || fileName.empty())
        return std::string();
    return DecodeConfigBytes(ReadConfigBytes(folder + fileName));
}

std::string LoadAppConfigFile(const std::string& fileName)
{
    const std::string folder = GetProgramDir();
    if (folder.empty() || fileName.empty())
        return std::string();
    return DecodeConfigBytes(ReadConfigBytes(folder + fileName));
}

std::string ConfigValueOfBytes(std::string_view bytes, const std::string& key)
{
    if (key.empty())
        return std::string();
    return ValueOfKey(DecodeConfigBytes(bytes), key);
}

std::string ReadUserConfigValue(const std::string& progName, const std::string& fileName, const std::string& key)
{
    if (key.empty())
        return std::string();
    return ValueOfKey(LoadUserConfigFile(progName, fileName), key);
}

std::string ReadAppConfigValue(const std::string& fileName, const std::string& key)
{
    if (key.empty())
        return std::string();
    return ValueOfKey(LoadAppConfigFile(fileName), key);
}

std::string ReadConfigValue(
    const std::string& progName, const std::string& fileName, const std::string& key, bool appFolderFirst)
{
    // A file that cannot be read holds no value the program can use, so the other place is asked,
    // and without a value anywhere the caller takes its default.
    const auto valueIn = [&](bool appFolder) {
        try {
            return appFolder ? ReadAppConfigValue(fileName, key) : ReadUserConfigValue(progName, fileName, key);
        } catch (const EFileError&) {
            return std::string();
        }
    };
    std::string value = valueIn(appFolderFirst);
    if (value.empty())
        value = valueIn(!appFolderFirst);
    return value;
}

bool DeleteUserConfigDir(const std::string& progName, std::string* refusedLink)
{
    // The name becomes one component of the path; "..", "." or a name with "/" would make the
    // deletion reach the maker folder, the configuration folder or beyond.
    if (!IsPlainFolderName(progName))
        return false;
    const std::string folder = GetUserConfigDir(progName);
    if (folder.empty() || folder.front() != '/')
        return false;
    const TUserFolderResult removed = RemoveUserFolderTree(folder);
    if (refusedLink)
        *refusedLink = removed.refusedLink;
    return bool(removed);
}

TConfigSaver::TConfigSaver() { Options.fill(true); }

bool TConfigSaver::SaveToUserConfigDir(
    const std::string& fileName, const std::string& progName, std::string* refusedLink) const
{
    const std::string folder = GetUserConfigDir(progName);
    if (folder.empty() || fileName.empty())
        return false;
    return SaveToFile(folder + fileName, refusedLink);
}

bool TConfigSaver::SaveToAppDir(const std::string& fileName) const
{
    const std::string folder = GetProgramDir();
    if (folder.empty() || fileName.empty())
        return false;
    return SaveToFile(folder + fileName);
}

bool TConfigSaver::LoadFromUserConfigDir(const std::string& fileName, const std::string& progName)
{
    const std::string folder = GetUserConfigDir(progName);
    if (folder.empty() || fileName.empty())
        return false;
    return LoadFromFile(folder + fileName);
}

bool TConfigSaver::LoadFromAppDir(const std::string& fileName)
{
    const std::string folder = GetProgramDir();
    if (folder.empty() || fileName.empty())
        return false;
    return LoadFromFile(folder + fileName);
}

bool TConfigSaver::LoadFromConfigDirs(const std::string& fileName, const std::string& progName, bool appDirFirst)
{
    if (appDirFirst)
        return LoadFromAppDir(fileName) || LoadFromUserConfigDir(fileName, progName);
    return LoadFromUserConfigDir(fileName, progName) || LoadFromAppDir(fileName);
}

} // namespace rs
