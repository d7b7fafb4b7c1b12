// A search's way down a folder tree, one name at a time. The folder a search starts from is a name
// from outside, opened by the rule of links (ListNamedFolder); every folder below it is opened from
// the folder that holds it, by its one name, never following a link, and listed only as the very
// folder its parent's listing saw (its device and inode). So no folder is ever looked up by its whole
// path: a folder on the way that another user swaps for a link, or for another folder, after it was
// listed never leads the search elsewhere.
// Few descriptors are held, whatever the depth: only the folder the search last entered stays open
// between listings. Before a subfolder is listed, the folder that holds it is checked to be still
// in the folder listed above it, under its name there; where the search comes back up from a deeper
// folder, the way is checked whole: up through ".." (never a link) to the start folder, each folder
// on the way taken only as the one listed above it, and down again by the names listed, each only as
// the folder listed there. A folder on the way that is no longer in its place (moved, with everything
// in it, out of the searched tree or elsewhere in it, or renamed) is named as moved, since the paths
// of what the search would find below it no longer lead there; where only a folder below the one
// asked for left its place, the way down is walked again from the start folder, one name at a time.
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileSearch.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rs {

class TSearchDescent
{
public:
    // Lists the folder the search starts from, a name from outside, by the rule of links
    // (ListNamedFolder) and stands in it: its depth is 0. False with error as ListNamedFolder gives it.
    // passOver as for ListOpenFolder (platform/FileSearch.h).
    [[nodiscard]] bool ListStart(const std::string& folder, std::vector<TSearchRec>& entries, TFolderIdentity& identity,
        int* error = nullptr, const TPassOverUnlooked* passOver = nullptr);

    // Lists the subfolder name of the folder listed at depth (0 the start; a folder on the way down
    // to the one listed last), only as the folder with the identity expected that the listing of its
    // parent saw, and stands in it: its depth is depth + 1. False with entries empty and error set
    // where it cannot: kErrorFolderMoved where the folder at depth, or one above it, is no longer
    // where it was listed (MovedDepth tells which), kErrorFolderReplaced where another entry took
    // its name (a link, a file or another folder), or that of a folder above it, else the errno of
    // the open or the listing (ENOENT where it, or a folder above it, is gone, EACCES where it may
    // not be read). passOver as for ListOpenFolder.
    [[nodiscard]] bool ListSubfolder(size_t depth, const std::string& name, const TFolderIdentity& expected,
        std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error = nullptr,
        const TPassOverUnlooked* passOver = nullptr);

    // After ListSubfolder failed with kErrorFolderMoved: the depth of the folder that was moved (1
    // the first below the start).
    [[nodiscard]] size_t MovedDepth() const { return m_movedDepth; }

private:
    // A folder on the way down from the start: its name in the folder above ("" for the start) and
    // its identity when it was listed.
    struct TStep
    {
        std::string name;
        TFolderIdentity identity;
    };
    // Makes m_here the folder listed at depth, the whole way to it checked: 0, or why it cannot be
    // reached.
    int StandAt(size_t depth);
    // Where it stands in the folder asked for: whether that folder is still in the folder listed
    // above it, under its name there (0, or why not).
    int CheckStep();
    // The same by walking down from the start folder again.
    int WalkDownTo(size_t depth);

    std::string m_start;
    // The folders from the start down to the one entered last.
    std::vector<TStep> m_way;
    // The folder m_way[m_hereDepth] where it is open.
    TFileDescriptor m_here;
    size_t m_hereDepth = 0;
    size_t m_movedDepth = 0;
};

} // namespace rs
