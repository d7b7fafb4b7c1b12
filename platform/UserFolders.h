// Files in the user's own folders (the home folder, the XDG configuration and data folders, the
// desktop folder) and the symbolic links on the way to them. The program may run as root with
// another user's HOME (sudo -E), and that user may link any folder of the home folder to a folder of
// root's, so every folder from the user's base folder down to the file is looked at on its own, and a
// link there is followed only when the link, every link after it and the folder or file it leads to
// belong to the user running the program. The folders are opened one by one, each through the one
// above it, and every write, read and removal goes through the open folder's descriptor, so a folder
// swapped for a link after it was looked at cannot send anything elsewhere either; no path is looked
// up again after the check, and nothing depends on /proc. A path is taken to its normal spelling
// (NormalPath) before its base folder is chosen, and a path that no base folder holds gets the same
// rule from its own folder, never its plain path. A refused link is reported in the result of the
// call that met it, and only there.
#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The base folder of the user's own folders (UserConfigDir.h, and the desktop folder) that holds the
// normal spelling of path (the shortest one, so that the home folder is taken before ~/.config and
// ~/.config itself is looked at), "" when none does. A home folder of "/" is nobody's own folder.
[[nodiscard]] std::string UserFolderAnchorOf(const std::string& path);

// The way to one file, opened under the rule above. From the root down to the anchor (the base
// folder that holds the file, else the file's own folder) a link is followed only when it is root's
// or the running user's: the system may link a home folder somewhere else (/home to /usr/home), and
// only that is left of the path above the user's own folders. Below the anchor the rule of the user's
// own links holds. A link at the file's own name is followed under the same rule to the regular file
// it leads to; one that leads nowhere is refused.
struct TUserFileTarget
{
    // True when the file can be written as name in folder.
    bool allowed = false;
    // The path of the link that the rule refused, "" when none did.
    std::string refusedLink;
    // The refused link is the file's own name; folder and name still say where it is.
    bool nameRefused = false;
    // errno when a folder on the way is missing (ENOENT, without folder creation) or could not be
    // opened or made.
    int error = 0;
    // The open folder (O_PATH) that holds the file, and the file's name in it.
    TFileDescriptor folder;
    std::string name;
    // The folder's path without links, as it was when it was opened: only for naming a temporary
    // file to the clean-up of a signal, never for reaching the file.
    std::string folderPath;
    bool exists = false;
    // The file that is there, 0 when none is: its identity and its type and permission bits as
    // looked at through a descriptor of the entry itself, before anything opens it.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t mode = 0;
    int64_t modifiedNs = 0;
    // The folders made on the way, the outermost first; also when the way failed further down.
    std::vector<std::string> createdFolders;
};

// path must name a file, not end in "/". A relative path is taken from the working folder.
[[nodiscard]] TUserFileTarget OpenUserFileTarget(const std::string& path, bool createFolders);

// What a write or removal in the user's folders came to.
struct TUserFolderResult
{
    bool done = false;
    // The link that the rule refused, "" when none did.
    std::string refusedLink;
    // errno of the failure, 0 when done.
    int error = 0;
    // A write failed after its temporary file was made (a full disk, a file-size limit): the old
    // file stays as it was.
    bool failedMidway = false;
    // The folders a write made on the way, the outermost first (also when it failed).
    std::vector<std::string> createdFolders;
    [[nodiscard]] explicit operator bool() const { return done; }
};

// Replaces the file at path (or creates it, with its missing folders) with bytes: the way to it is
// opened as above, the bytes go to a temporary file made in the open folder, reach the disk, and
// only then take the file's name there (a link that took the checked file's place meanwhile is
// replaced, not followed). An existing file keeps its owner and permission bits; ownerExecute adds
// the owner's execute bit when the file is the running user's. On any failure the old file stays.
[[nodiscard]] TUserFolderResult WriteInUserFolders(
    const std::string& path, std::string_view bytes, bool ownerExecute = false);

// Removes the file at path, a link as a link, under the same rule. Done when nothing is there
// afterwards, also when a folder on the way is missing.
[[nodiscard]] TUserFolderResult RemoveUserFile(const std::string& path);

// Removes the given folders that are empty, the last one first (undoing what OpenUserFileTarget
// made); a folder that is not empty, or that the rule does not reach, stays.
void RemoveEmptyUserFolders(const std::vector<std::string>& folders);

// Deletes the folder at path with everything in it (RemoveFolderTreeIn). The way to it is opened
// under the rule; the folder itself is never a link, whoever owns it, and the deletion never passes
// through one. Done when nothing is there afterwards.
[[nodiscard]] TUserFolderResult RemoveUserFolderTree(const std::string& path);

enum class TUserFileReadStatus {
    Read,
    Missing, // no file, or not a regular one (a pipe or a folder reads as missing)
    Refused, // a link on the way or at the name that the rule does not follow: nothing was read
    TooLarge, // larger than the limit: nothing was read
    Failed, // the way or the file could not be opened or read (error)
};

struct TUserFileRead
{
    TUserFileReadStatus status = TUserFileReadStatus::Missing;
    std::string bytes;
    std::string refusedLink;
    int error = 0;
    // The file's last write time in nanoseconds since 1970, where it was read or looked at.
    int64_t modifiedNs = 0;
};

// Reads the file at path under the same rule as it is written: a link of another user on the way or
// at its name is not followed, and nothing is read. Only a regular file is opened: what the name
// leads to is looked at through a descriptor of the entry first, so a pipe or a device there is
// never opened (it reads as missing); the open itself neither waits nor follows a link, and takes
// only the very file looked at (Failed with kErrorFileChanged where another took its name meanwhile). Its size
// is decided on the opened file.
[[nodiscard]] TUserFileRead ReadInUserFolders(const std::string& path, uint64_t sizeLimit);
// Looks at the file at path by the same rule without opening it: Read where a regular file is there
// (nothing is read; modifiedNs is its time), else as ReadInUserFolders would answer.
[[nodiscard]] TUserFileRead LookInUserFolders(const std::string& path);
// Reads the file open as fd, decided on what the descriptor is: Read (up to the size it has when
// looked at, so a file that grows meanwhile is read only that far), TooLarge above sizeLimit, Missing
// where it is no regular file, Failed with the error of the look or the read.
[[nodiscard]] TUserFileRead ReadOpenFile(int fd, uint64_t sizeLimit);

// The folder at path itself, opened (O_PATH) under the rule; not open when refused (refusedLink) or
// missing (error).
struct TUserFolder
{
    TFileDescriptor fd;
    std::string refusedLink;
    int error = 0;
};
[[nodiscard]] TUserFolder OpenUserFolder(const std::string& path);

// The names of the regular files in the folder at path: the folder is opened under the rule
// (OpenUserFolder) and listed from that descriptor, so another user's link at it or on its way lists
// nothing (refusedLink). A link among the entries counts where the rule follows it to a regular file;
// pipes, devices and folders are left out, and nothing listed is opened. error: why the folder could
// not be opened or listed (ENOENT where it is missing).
struct TUserFolderFiles
{
    std::vector<std::string> names;
    std::string refusedLink;
    int error = 0;
};
[[nodiscard]] TUserFolderFiles ListUserFolderFiles(const std::string& path);

// The user's desktop folder without a trailing "/": XDG_DESKTOP_DIR of user-dirs.dirs in the
// configuration folder, read under the rule above (a pipe or another user's link there is passed
// over, never waited on), else the home folder's "Desktop"; "" without a home folder.
[[nodiscard]] std::string UserDesktopDir();
// While one lives on a thread, UserDesktopDir there answers what its first read gave: a call that
// looks at many files outside the user's other folders (the system's desktop files, each of which the
// rule asks whether the desktop folder holds it) reads user-dirs.dirs once, not at every look. They
// nest; what the outermost one read counts until it ends.
class TUserDesktopDirKept
{
public:
    TUserDesktopDirKept();
    ~TUserDesktopDirKept();
    TUserDesktopDirKept(const TUserDesktopDirKept&) = delete;
    TUserDesktopDirKept& operator=(const TUserDesktopDirKept&) = delete;
};
// The desktop folder that a user-dirs.dirs text names (its last XDG_DESKTOP_DIR line, quoted or not,
// "$HOME" at its start taken for home, trailing "/" dropped), "" where it names none or one that
// is not absolute.
[[nodiscard]] std::string DesktopDirOfUserDirs(std::string_view content, const std::string& home);

// Whether the folder at path may serve the running user as one of the folders the environment names
// for it: walked from the root by the rule of links (another user's link on the way refuses it),
// every folder on the way the user's own or root's, and the folder itself the user's own (or root's,
// where rootsToo). A folder that is not there yet counts where every folder above it that is there
// does. False for a path that is not absolute, and where a look on the way failed other than by
// finding nothing there (its errno in lookError, where given; else 0 there).
[[nodiscard]] bool FolderServesRunningUser(const std::string& path, bool rootsToo, int* lookError = nullptr);

// A variable of the environment that named a folder the program does not take: its name, what it
// named, and what the program took instead (the folder of the user database's entry for the running
// user, or "" where it unset the variable, so that its default below the user's own home applies);
// lookError: the errno of a look on the way that failed, so that whose the folder is could not be
// told (such a folder is not taken either), else 0.
struct TForeignFolderVariable
{
    std::string name;
    std::string value;
    std::string taken;
    int lookError = 0;
};

// The folders the program and everything it starts use (the home folder, the XDG base folders and the
// runtime folder) must be the running user's own: run as root with another user's HOME, the toolkit,
// its libraries and the desktop's tools would otherwise read, write and run that user's files as
// root, following her links and waiting on her pipes. Decides for each of HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR whose absolute value does not
// serve the running user (FolderServesRunningUser; root's folders count too, but for the runtime
// folder, which the toolkit takes only as the user's own): HOME takes the home folder of the user
// database (databaseHome) where that one serves and is left unset where it does not; an XDG
// variable is left unset. get reads a variable (nullptr where unset); databaseHome is asked only
// where HOME is not taken.
[[nodiscard]] std::vector<TForeignFolderVariable> ForeignFolderVariables(
    const char* (*get)(const char* name), const std::function<std::string()>& databaseHome);
// The same on the process's own environment, changed as decided: at the very start of main, before
// the toolkit or any library reads the environment and before any thread starts, since changing the
// environment is safe only then. The home folder comes from the user database's entry of the
// effective user (getpwuid_r).
[[nodiscard]] std::vector<TForeignFolderVariable> TakeOwnUserFolders();
// What the program says of the variables it did not take, one line each, each line ending in "\n":
// 'HOME named "/home/ann", which is not a folder of the running user's; "/root" of the user database
// is used' or 'XDG_CONFIG_HOME named "/home/ann/.config", which is not a folder of the running
// user's; it is unset, so that its default applies'; "which could not be looked at (Too many open
// files)" where a look failed. Each name as nameForm gives it (a window's
// form of a name), else quoted and written out as on the error output.
using TNameForm = std::string (*)(std::string_view name);
[[nodiscard]] std::string ForeignFolderVariablesNote(
    const std::vector<TForeignFolderVariable>& variables, TNameForm nameForm = nullptr);

// For tests: while set, hook runs each time a write, removal or read has opened its way and before it
// uses the open folder, so that a test can swap a folder for a link at that moment. nullptr removes it.
using TUserFolderCheckHook = void (*)();
void SetUserFolderCheckHookForTesting(TUserFolderCheckHook hook);

// For tests: while set, hook runs at every step of a walk, with the step's name, after the name was
// looked at and found a folder and before that folder is opened, so that a test can swap it for a link
// at that moment. nullptr removes it.
using TUserFolderStepHook = void (*)(const std::string& name);
void SetUserFolderStepHookForTesting(TUserFolderStepHook hook);

} // namespace rs
