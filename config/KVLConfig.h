// Where settings files live and what the rest of the program does with them: the per-user settings
// folder (the XDG configuration folder, then "Kovaldt Soft", then the program's name) and the
// program's own folder, whole-file saves and loads of small text files there, the lookup of one
// key=value line (the language file is read so), the deletion of the per-user folder, and
// TConfigSaver, the INI document that is the program's settings document.
#pragma once

#include "config/KVLDocINI.h"
#include "foundation/KVLBasic.h"

#include <array>
#include <string>
#include <string_view>

namespace rs {

// Every name argument below must be non-empty; otherwise the operation does nothing and gives its
// empty result. Folders come with a trailing "/".

// The per-user settings folder of the program; nothing is created.
[[nodiscard]] std::string GetUserConfigDir(const std::string& progName);

// Write the text as UTF-8 without byte-order mark through a safe write; true only when every byte
// reached the file. The per-user save creates the folder; an empty text writes an empty file there,
// while the program-folder save refuses an empty text. Every save here, TConfigSaver's included,
// follows a link in the user's own folders only when it is the user's own (TDocINI::SaveToFile).
[[nodiscard]] bool SaveUserConfigFile(
    const std::string& progName, const std::string& fileName, const std::string& text);
[[nodiscard]] bool SaveAppConfigFile(const std::string& fileName, const std::string& text);

// The file's text with its encoding detected, as UTF-8; empty when the file does not exist or is no
// regular file (a pipe, a folder). A file that exists but cannot be opened or read, or is larger
// than kSettingsFileSizeLimit, raises rs::EFileError.
[[nodiscard]] std::string LoadUserConfigFile(const std::string& progName, const std::string& fileName);
[[nodiscard]] std::string LoadAppConfigFile(const std::string& fileName);

// The rest of the first line that begins with key + "="; empty when there is none. The file is read
// as by the two loads above.
[[nodiscard]] std::string ReadUserConfigValue(
    const std::string& progName, const std::string& fileName, const std::string& key);
[[nodiscard]] std::string ReadAppConfigValue(const std::string& fileName, const std::string& key);
// The same lookup in the bytes of such a file, its encoding detected.
[[nodiscard]] std::string ConfigValueOfBytes(std::string_view bytes, const std::string& key);

// The first non-empty value of the two places, the program folder first when asked. A place whose
// file cannot be read (one for which LoadUserConfigFile or LoadAppConfigFile raises rs::EFileError)
// has no value; this one never raises it.
[[nodiscard]] std::string ReadConfigValue(
    const std::string& progName, const std::string& fileName, const std::string& key, bool appFolderFirst);

// Deletes the per-user settings folder with everything inside it and nothing outside it; a name that
// would lead elsewhere ("..", a path) is refused with false. The way to the folder follows only the
// user's own links, the folder itself must be no link, and the deletion never passes through one:
// anything else deletes nothing and fails. True when the folder did not exist or is gone afterwards.
[[nodiscard]] bool DeleteUserConfigDir(const std::string& progName);

class TConfigSaver : public TDocINI
{
public:
    TConfigSaver();
    ~TConfigSaver() override = default;

    // Kept for the settings object's own use; nothing in the program reads or changes them yet.
    TStrArray Strings;
    std::array<bool, 12> Options;

    [[nodiscard]] bool SaveToUserConfigDir(const std::string& fileName, const std::string& progName) const;
    [[nodiscard]] bool SaveToAppDir(const std::string& fileName) const;
    [[nodiscard]] bool LoadFromUserConfigDir(const std::string& fileName, const std::string& progName);
    [[nodiscard]] bool LoadFromAppDir(const std::string& fileName);
    // Loads from the first place whose load succeeds; at most one file is parsed.
    [[nodiscard]] bool LoadFromConfigDirs(const std::string& fileName, const std::string& progName, bool appDirFirst);
};

} // namespace rs
