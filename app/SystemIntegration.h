// How the program registers itself with the desktop: an autostart entry, launchers in the desktop
// and autostart folders, the association of its own file types (a MIME type, a desktop entry and the
// default line in the user's mimeapps.list), whether it runs as the administrator, and the desktop
// entry and mimeapps.list texts these read and write. Everything goes to the user's own XDG folders;
// only the all-users autostart goes to the first system configuration folder.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// What GetAssociatedApplication answers when the extension has no default program; unlike "", which
// is a default whose command is empty.
inline const std::string kNoAssociation(1, '\0');

// None of the functions below writes or removes through a symbolic link unless the link, every link
// after it and the file or folder it leads to belong to the user running the program (a user's own
// linked dotfiles keep their links). This holds for every folder from the user's base folder down
// to the file (HOME, or an XDG configuration, data or desktop folder outside HOME) and for the file's
// own name; a file elsewhere (the all-users autostart folder, a given folder) gets the same rule for
// its folder and name, and above that a link is followed only when it is root's or the user's. No
// mode is ever changed through a link. A call that meets any other link writes nothing, fails, and
// leaves the link's path here until the next call on this thread. What they read or look at keeps
// the same rule (in the system's data and configuration folders, the rule of links of every name
// from outside): another user's link there reads as nothing there, and only a regular file is
// opened, without waiting, so a pipe in a desktop file's place never blocks a call.
[[nodiscard]] TStrArray RefusedLinkPaths();

// What the desktop's tool (update-mime-database, update-desktop-database) could not do in a folder
// during the last association change on this thread: the folder was refused, is not the running
// user's own (the tool writes there by names, following links), could not be entered, or the tool
// failed; the change then fails. Each names the tool, the folder and why.
struct TDesktopToolFailure
{
    std::string tool;
    std::string folder;
    std::string reason;
};
[[nodiscard]] std::vector<TDesktopToolFailure> DesktopToolFailures();

// Writes or removes the autostart entry; both texts must be non-empty. Only an entry that starts
// this program (as GetAutostart decides) is removed or replaced: removing leaves another program's
// entry of the same name and succeeds, writing over one fails.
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

// Makes the desktop open files of the extension with this program. When the desktop already gives
// the extension a type of another program's, that type is the one: the program's desktop entry goes
// first in its default line, the others stay after it. Otherwise the program's own type (one fixed
// name; the description is its comment) is written as a MIME package. True only when every file is
// written; a failing step puts back every file written before it and removes the folders it made
// for them. An extension ("rsx", "RSX" and ".rsx" alike) that is empty or holds "/", "*", "?", "[",
// a blank or a control character, or a description or path with a line break, writes nothing.
bool AssociateFileType(const std::string& extension, const std::string& description, const std::string& programPath,
    const std::string& argument, const std::string& iconText, bool notify);
// Removes every piece of this program's association (a missing piece counts as removed): its entry
// leaves the default lines, where the other programs stay (a line goes only when nothing else is
// left in it).
bool RemoveFileAssociation(const std::string& extension, const std::string& programPath, bool notify);
// The program file of the extension's default, kNoAssociation when it has none: the type is the one
// the desktop itself gives the extension (DesktopMimeTypeOf), its default the first installed entry
// of the type's default line.
[[nodiscard]] std::string GetAssociatedApplication(const std::string& extension);

// One file-name pattern of a MIME type in the desktop's MIME data.
struct TMimeGlob
{
    int32_t Weight = 50;
    std::string MimeType;
    std::string Pattern;
    bool CaseSensitive = false;
};
// The globs of a globs2 database ("weight:type:pattern[:flags]" lines) or, when package is set, of a
// MIME package (mime-info XML).
[[nodiscard]] std::vector<TMimeGlob> ReadMimeGlobs(const std::string& content, bool package);
// The MIME type the desktop gives a file of this name by its glob data, "" when no glob matches: the
// globs2 databases of the XDG data folders (and the packages newer than their folder's database,
// which the desktop takes in once the database is updated). A literal name wins over a "*.suffix"
// pattern, which wins over any other pattern; among suffixes the longest wins, then the highest
// weight; among other patterns the highest weight, then the longest pattern; then the user's folder,
// then the data folders in their order. Letters compare without regard to case unless the glob says
// otherwise.
[[nodiscard]] std::string DesktopMimeTypeOf(const std::string& fileName);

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
// The mimeapps.list text with desktopId put first in the default line of mimeType, the programs
// already there kept after it; or, when desktopId is "", with removeId taken out of that line, which
// goes only when nothing else is left in it. Every other line, line break and comment stays. A type
// or id that a line cannot hold as it is (empty, or with a blank, control character, "=", ";", "#"
// or bracket) changes nothing.
[[nodiscard]] std::string EditMimeAppsDefault(
    const std::string& content, const std::string& mimeType, const std::string& desktopId, const std::string& removeId);

// True when a mimeapps.list key or list item can hold the name as it is: not empty, and no blank,
// control character, "=", ";", "#" or bracket.
[[nodiscard]] bool IsMimeAppsListName(const std::string& name);

} // namespace rs
