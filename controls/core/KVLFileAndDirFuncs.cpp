// Folder enumeration, folder statistics and special folders.
#include "controls/core/KVLFileAndDirFuncs.h"

#include "platform/FileSearch.h"
#include "platform/HeldFolders.h"
#include "platform/SearchDescent.h"
#include "platform/ShellInfo.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace rs {

namespace {

    struct TTally
    {
        int64_t files = 0;
        int64_t folders = 0;
        int64_t filesDirect = 0;
        int64_t foldersDirect = 0;
        uint64_t size = 0;
        int32_t depth = 0;
    };

    std::string ChildPath(const std::string& folder, const std::string& name)
    {
        if (!folder.empty() && folder.back() == '/')
            return folder + name;
        return folder + "/" + name;
    }

    int32_t Saturated(int64_t count)
    {
        return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    }

    // Counts the folder listed first on the search's way down (its entries), and below it where
    // recursive. Each subfolder is listed through that way (TSearchDescent): opened from the folder
    // that holds it by its own name, never through a link that took its place, and only as the very
    // folder its entry named, with few descriptors held whatever the depth, so a deep tree never uses
    // up the process's descriptors; and the folders on the way down are kept on a stack of their own,
    // not the call stack, so that no depth a tree from outside may have ends the program.
    void Count(
        TSearchDescent& descent, std::vector<TSearchRec> entries, bool recursive, bool includeHidden, TTally& tally)
    {
        struct TLevel
        {
            std::vector<TSearchRec> entries;
            size_t next = 0;
            TTally tally;
            bool hasSubDirs = false;
            int32_t deepest = 0;
        };
        std::vector<TLevel> way;
        way.emplace_back().entries = std::move(entries);
        for (;;) {
            TLevel& level = way.back();
            if (level.next == level.entries.size()) {
                // The folder is counted: its sums go to the folder above, which counts on.
                level.tally.depth = level.hasSubDirs ? level.deepest + 1 : 0;
                const TTally done = level.tally;
                way.pop_back();
                if (way.empty()) {
                    tally = done;
                    return;
                }
                TLevel& above = way.back();
                above.tally.files += done.files;
                above.tally.folders += done.folders;
                above.tally.size += done.size;
                above.deepest = std::max(above.deepest, done.depth);
                continue;
            }
            const TSearchRec& entry = level.entries[level.next++];
            if (entry.Kind == srOther || (entry.IsHidden && !includeHidden))
                continue;
            if (entry.Kind == srFile) {
                ++level.tally.files;
                ++level.tally.filesDirect;
                level.tally.size += static_cast<uint64_t>(entry.Size);
                continue;
            }
            ++level.tally.folders;
            ++level.tally.foldersDirect;
            level.hasSubDirs = true;
            if (!recursive || entry.IsLink)
                continue;
            std::vector<TSearchRec> subEntries;
            TFolderIdentity identity;
            if (descent.ListSubfolder(way.size() - 1, entry.Name, { entry.Device, entry.Inode }, subEntries, identity))
                way.emplace_back().entries = std::move(subEntries); // level is not used after this
        }
    }

    // Counts the folder named from outside, which may itself be a link the user chose: it is listed
    // by the rule of links, in one walk, and its subfolders found down from the descriptor that walk
    // ends in.
    bool CountNamed(const std::string& folder, bool recursive, bool includeHidden, TTally& tally)
    {
        TSearchDescent descent;
        std::vector<TSearchRec> entries;
        TFolderIdentity identity;
        if (!descent.ListStart(folder, entries, identity))
            return false;
        Count(descent, std::move(entries), recursive, includeHidden, tally);
        return true;
    }

} // namespace

namespace {

    // A folder of the tree is a name from outside (the user's choice, or a folder found below it
    // that may be a link): it is listed by the rule of links, so another user's link shows nothing
    // behind it. folders: where the way is held across the calls of one listing.
    bool HasSubDirs(const std::string& folder, THeldFolders* folders)
    {
        std::vector<TSearchRec> entries;
        TFolderIdentity identity;
        if (!ListNamedFolder(folder, entries, identity, nullptr, folders))
            return false;
        return std::any_of(entries.begin(), entries.end(),
            [](const TSearchRec& entry) { return entry.Kind == srFolder && !entry.IsHidden; });
    }

} // namespace

bool DirHasSubDirs(const std::string& folder) { return HasSubDirs(folder, nullptr); }

TDirInfoRecArr GetSubDirs(const std::string& folder)
{
    TDirInfoRecArr result;
    std::vector<TSearchRec> entries;
    TFolderIdentity identity;
    // Each subfolder is looked into from the folder held, not walked from the root again.
    THeldFolders held;
    if (!ListNamedFolder(folder, entries, identity, nullptr, &held))
        return result;
    for (const TSearchRec& entry : entries) {
        if (entry.Kind != srFolder)
            continue;
        TDirInfoRec record;
        record.Name = entry.Name;
        record.Path = ChildPath(folder, entry.Name);
        record.HasSubDirs = HasSubDirs(record.Path, &held);
        result.push_back(std::move(record));
    }
    return result;
}

bool GetFolderInfo(const std::string& folder, int32_t& fileCount, int32_t& folderCount, uint64_t& totalSize,
    int32_t& depth, bool recursive, bool includeHidden)
{
    fileCount = 0;
    folderCount = 0;
    totalSize = 0;
    depth = 0;
    if (!FolderExists(folder))
        return false;
    TTally tally;
    CountNamed(folder, recursive, includeHidden, tally);
    fileCount = Saturated(tally.files);
    folderCount = Saturated(tally.folders);
    totalSize = tally.size;
    depth = tally.depth;
    return true;
}

bool GetFolderInfoEx(const std::string& folder, int32_t& fileCount, int32_t& fileCountDirect, int32_t& folderCount,
    int32_t& folderCountDirect, uint64_t& totalSize, int32_t& depth, bool includeHidden)
{
    fileCount = 0;
    fileCountDirect = 0;
    folderCount = 0;
    folderCountDirect = 0;
    totalSize = 0;
    depth = 0;
    if (!FolderExists(folder))
        return false;
    TTally tally;
    CountNamed(folder, true, includeHidden, tally);
    fileCount = Saturated(tally.files);
    fileCountDirect = Saturated(tally.filesDirect);
    folderCount = Saturated(tally.folders);
    folderCountDirect = Saturated(tally.foldersDirect);
    totalSize = tally.size;
    depth = tally.depth;
    return true;
}

std::string GetSpecialFolderPath(int32_t kind)
{
    switch (kind) {
    case 0:
        return DesktopFolder();
    case 1:
        return HomeFolder();
    default:
        return {};
    }
}

} // namespace rs
