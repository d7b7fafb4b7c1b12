// Plain functions over folders: whether a folder has subfolders, its subfolders for a folder tree,
// the counts, total size and depth of a folder tree, and the user's special folders.
//
// Entries that are neither a folder nor a regular file after following links (pipes, sockets,
// devices, dangling links) are the system's entries here and are never counted. A link to a folder
// counts as a folder but is never walked into, so a count stays inside the tree and a link to a
// parent cannot loop. A folder named to these functions is a name from outside: it is looked at and
// listed by the rule of links (ListNamedFolder), so another user's link shows no folder behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct TDirInfoRec
{
    std::string Name; // the last element of the path
    std::string Path; // the full path
    bool HasSubDirs = false;
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// True when the folder directly holds a folder that is neither hidden nor a system entry.
[[nodiscard]] bool DirHasSubDirs(const std::string& folder);
// One record per folder directly inside, hidden ones included, in the file system's order; empty
// when the folder cannot be listed.
[[nodiscard]] TDirInfoRecArr GetSubDirs(const std::string& folder);

// All outputs 0 first; False when the path is no existing folder. Counts files, folders and file
// sizes (64-bit) directly inside, or in the whole tree when recursive; the depth is 0 without
// subfolders, else one more than the deepest subfolder's depth. Counts that a 32-bit number cannot
// hold stay at its largest value.
bool GetFolderInfo(const std::string& folder, int32_t& fileCount, int32_t& folderCount, uint64_t& totalSize,
    int32_t& depth, bool recursive, bool includeHidden);
// As GetFolderInfo, always recursive, and also the files and folders directly inside.
bool GetFolderInfoEx(const std::string& folder, int32_t& fileCount, int32_t& fileCountDirect, int32_t& folderCount,
    int32_t& folderCountDirect, uint64_t& totalSize, int32_t& depth, bool includeHidden);

// 0 the user's desktop folder, 1 the home folder; 2 (the computers nearby) and any other kind have
// no folder here and give the empty text, as does a folder the system does not name.
[[nodiscard]] std::string GetSpecialFolderPath(int32_t kind);

} // namespace rs
