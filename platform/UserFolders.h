// Files in the user's own folders (the home folder, the XDG configuration and data folders, the
// desktop folder) and the symbolic links on the way to them. The program may run as root with
// another user's HOME (sudo -E), and that user may link any folder of the home folder to a folder of
// root's, so every folder from the user's base folder down to the file is looked at on its own, and a
// link there is followed only when the link, every link after it and the folder or file it leads to
// belong to the user running the program. The folders are opened one by one, each through the one
// above it, and a write or removal goes through the open folder, so a folder swapped for a link after
// it was looked at cannot send anything elsewhere either.
#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

// The base folder of the user's own folders that holds path (the shortest one, so that the home
// folder is taken before ~/.config and ~/.config itself is looked at), "" when none does. A home
// folder of "/" is nobody's own folder.
[[nodiscard]] std::string UserFolderAnchorOf(const std::string& path);

// The way to one file, opened under the rule above. From the root down to the anchor (the base
// folder that holds the file, else the file's own folder) a link is followed only when it is root's
// or the running user's: the system may link a home folder somewhere else (/home to /usr/home), and
// only that is left of the path above the user's own folders. Below the anchor the rule of the user's
// own links holds. A link at the file's own name is followed under the same rule to the regular file
// it leads to; one that leads nowhere is refused.
struct TUserFileTarget
{
    // True when the file can be written through path.
    bool allowed = false;
    // The path of the link that the rule refused, "" when none did.
    std::string refusedLink;
    // The refused link is the file's own name; folder and name still say where it is.
    bool nameRefused = false;
    // errno when a folder on the way is missing (ENOENT, without folder creation) or could not be
    // opened or made.
    int error = 0;
    TFileDescriptor folder;
    std::string name;
    // The file reached through the open folder: what a write or read of it names.
    std::string path;
    bool exists = false;
    // The file that is there (for a TLinkTargetScope), 0 when none is.
    uint64_t device = 0;
    uint64_t inode = 0;
    // The folders made on the way, the outermost first; also when the way failed further down.
    std::vector<std::string> createdFolders;
};

// path must name a file, not end in "/". A relative path is taken from the working folder. Refused
// links are noted (RefusedUserLinks) when note is set.
[[nodiscard]] TUserFileTarget OpenUserFileTarget(const std::string& path, bool createFolders, bool note = true);

// Runs write on the path through which the file at path is written: in the user's own folders the
// way to it is opened as above (its folders made) and write runs while only a link to the checked
// file may take the file's place (TLinkTargetScope); elsewhere path itself, once its folders exist.
// False, without calling write, when the way is refused or a folder cannot be made.
[[nodiscard]] bool WriteInUserFolders(const std::string& path, const std::function<bool(const std::string&)>& write);

// Removes the file at path, a link as a link, under the same rule. True when nothing is there
// afterwards, also when a folder on the way is missing.
[[nodiscard]] bool RemoveUserFile(const std::string& path);

// Removes the given folders that are empty, the last one first (undoing what OpenUserFileTarget
// made); a folder that is not empty, or that the rule does not reach, stays.
void RemoveEmptyUserFolders(const std::vector<std::string>& folders);

// Deletes the folder at path with everything in it (RemoveFolderTree). In the user's own folders the
// way to it is opened under the rule; the folder itself is never a link, and the deletion never
// passes through one. True when nothing is there afterwards.
[[nodiscard]] bool RemoveUserFolderTree(const std::string& path);

// The links refused on this thread since the last ClearRefusedUserLinks, each once, in the order met.
[[nodiscard]] std::vector<std::string> RefusedUserLinks();
void ClearRefusedUserLinks();

} // namespace rs
