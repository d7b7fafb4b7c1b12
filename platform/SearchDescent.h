// A search's way down a folder tree, one name at a time. The folder a search starts from is a name
// from outside, opened by the rule of links (ListNamedFolder); every folder below it is opened from
// the folder that holds it, by its one name, never following a link, and listed only as the very
// folder its parent's listing saw (its device and inode). So no folder is ever looked up by its whole
// path: a folder on the way that another user swaps for a link, or for another folder, after it was
// listed never leads the search elsewhere.
// Few descriptors are held, whatever the depth: only the folder the search last entered stays open
// between listings. A later subfolder of a folder higher up is reached by going up through ".." (never
// a link), each folder on the way up taken only as the one listed there; where that way up no longer
// leads through the folders listed (one of them was moved meanwhile), the way down is walked again
// from the start folder, one name at a time, each folder taken only as the one listed there.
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
    [[nodiscard]] bool ListStart(
        const std::string& folder, std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error = nullptr);

    // Lists the subfolder name of the folder listed at depth (0 the start; a folder on the way down
    // to the one listed last), only as the folder with the identity expected that the listing of its
    // parent saw, and stands in it: its depth is depth + 1. False with entries empty and error set
    // where it cannot: kErrorFolderReplaced where another entry took its name (a link, a file or
    // another folder), or that of a folder above it (the way there is no longer the one listed),
    // else the errno of the open or the listing (ENOENT where it, or a folder above it, is gone,
    // EACCES where it may not be read).
    [[nodiscard]] bool ListSubfolder(size_t depth, const std::string& name, const TFolderIdentity& expected,
        std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error = nullptr);

private:
    // A folder on the way down from the start: its name in the folder above ("" for the start) and
    // its identity when it was listed.
    struct TStep
    {
        std::string name;
        TFolderIdentity identity;
    };
    // Makes m_here the folder listed at depth: 0, or why it cannot be reached.
    int StandAt(size_t depth);
    // The same by going up from a deeper folder, as far as each folder up is the one listed.
    void ClimbTo(size_t depth);
    // The same by walking down from the start folder again.
    int WalkDownTo(size_t depth);

    std::string m_start;
    // The folders from the start down to the one entered last.
    std::vector<TStep> m_way;
    // The folder m_way[m_hereDepth] where it is open.
    TFileDescriptor m_here;
    size_t m_hereDepth = 0;
};

} // namespace rs
