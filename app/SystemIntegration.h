// How the program registers itself with the desktop: an autostart entry, launchers in the desktop
// and autostart folders, the association of its own file types (a MIME type, a desktop entry and the
// default line in the user's mimeapps.list), whether it runs as the administrator, and the desktop
// entry and mimeapps.list texts these read and write. Everything goes to the user's own XDG folders;
// only the all-users autostart goes to the first system configuration folder.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>

namespace rs {

// What GetAssociatedApplication answers when the extension has no default program; unlike "", which
// is a default whose command is empty.
inline const std::string kNoAssociation(1, '\0');

// Writes or removes the autostart entry; both texts must be non-empty.
bool SetAutostart(const std::string& entryName, const std::string& programPath, const std::string& parameters,
    bool allUsers, bool remove);
// True when the entry starts exactly this program; parameters gets the rest of its command.
bool GetAutostart(const std::string& entryName, const std::string& programPath, bool allUsers, std::string& parameters);

// Launchers: 0 the user's desktop, 1 the user's autostart folder, 3 the all-users autostart folder,
// 5 the given folder. 2 (all users' desktop) and 4 (Send To) do not exist here: "" and False.
[[nodiscard]] std::string ShortcutPath(const std::string& entryName, int32_t location, const std::string& folder);
bool CreateShortcut(const std::string& targetPath, const std::string& arguments, const std::string& entryName,
    int32_t location, const std::string& folder);
[[nodiscard]] bool ShortcutExists(const std::string& entryName, int32_t location, const std::string& folder);
// True when no launcher is there afterwards.
bool DeleteShortcut(const std::string& entryName, int32_t location, const std::string& folder);

// True only when the MIME type, the desktop entry and the default line are all written. An
// extension ("rsx", "RSX" and ".rsx" alike) that is empty or holds "/", "*", "?", "[", a blank or a
// control character, or a description or path with a line break, writes nothing.
bool AssociateFileType(const std::string& extension, const std::string& description, const std::string& programPath,
    const std::string& argument, const std::string& iconText, bool notify);
// Removes every piece of this program's association (a missing piece counts as removed) and never
// another program's default.
bool RemoveFileAssociation(const std::string& extension, const std::string& programPath, bool notify);
// The program file of the extension's default, kNoAssociation when it has none.
[[nodiscard]] std::string GetAssociatedApplication(const std::string& extension);

// Whether the program runs as the administrator (effective user 0).
[[nodiscard]] bool IsUserAdministrator();
// There is no elevation here: False, and the program runs on.
bool RunAsAdministrator(const std::string& parameters);

// ---- The texts behind them ----
// One program argument as a desktop entry writes it in Exec (quoted, with the key-file escape of
// "\"); "" for a text with a line break.
[[nodiscard]] std::string DesktopExecArgument(const std::string& argument);
// The arguments of an Exec value as the desktop runs them.
[[nodiscard]] TStrArray SplitDesktopExec(const std::string& value);
// The value of a key in a group of a desktop entry or mimeapps.list text ("" when absent); the first
// one counts.
[[nodiscard]] std::string ReadDesktopEntryValue(
    const std::string& content, const std::string& group, const std::string& key);
// The mimeapps.list text with the default of mimeType set to desktopId, or removed when desktopId is
// "" and the default is removeId. Every other line, line break and comment stays.
[[nodiscard]] std::string EditMimeAppsDefault(
    const std::string& content, const std::string& mimeType, const std::string& desktopId, const std::string& removeId);

} // namespace rs
