// The walk along links: how a name that may be a link, or lead through links, is opened by the rule
// of links (platform/LinkRule.h) in one walk that ends in the descriptor it opens. Each link met is
// opened as it is and judged, its target read through that descriptor, each folder of the target
// opened from the one before it without following a link, and the last name opened in the last
// folder without following. Nothing is looked up by a name through a link after the rule was asked:
// a folder or link swapped meanwhile is either met by the walk and judged, or never reached.
// A walk keeps open no more than the folder it stands in and the next (with, for a moment, the link
// it reads), whatever the links and wherever their targets start, beside the folder its caller
// holds: a link to a name beside it leaves the walk in the descriptor it stands in, and an absolute
// target lets go of that folder (a held one handed to the walk among them) before the root is
// opened. It follows no more links for one name than the system does (kMostLinks), counted over
// the whole walk, the links of every target it passes included.
// Where the descriptors run out all the same, what the caller's folders (and the run's write group)
// hold open is let go of, what the failed walk kept is let go of too, and the walk is tried once
// more, in one place for every caller (WithRoomForDescriptors, OpenAlongLinksWithRoom).
#pragma once

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stat;

namespace rs {

struct THeldFolder;
class THeldFolders;
using THeldFolderRef = std::shared_ptr<const THeldFolder>;

// The links one name's walk may follow, as many as the system follows in a path: the next one fails
// the walk with ELOOP ("Too many levels of symbolic links").
constexpr int kMostLinks = 40;

// Opens a folder for the steps in it, path relative to the open folder at, with extraFlags (such as
// O_NOFOLLOW) added. Reading it is not needed for them, only for making its renames durable, so a
// folder the user may search but not read is opened as a path descriptor.
[[nodiscard]] TFileDescriptor OpenFolderAt(int at, const char* path, int extraFlags);

// The way down from a folder to a folder below it, one name at a time: each name is opened relative
// to the folder before it without following a link, and made there when it is missing and making was
// asked for. A link on the way is followed only where it belongs to the running user or to root,
// through the names its target holds (from the root for an absolute one), each by the same rule;
// another user's link fails the way with kErrorForeignLink. Nothing is made at the end of a link: a
// folder it leads to is one that exists. A folder the walk has just made and finds to be a link was
// swapped for it meanwhile, and fails the way as kErrorFolderReplaced. ".." leads where the system's
// own lookup leads (a parent is no link). The links every Down of one walk follows count together
// toward kMostLinks.
class TFolderWalk
{
public:
    // make: missing folders are made. path: the path of the folder the walk starts from, by which a
    // folder made is named to the test hook (THeldStep::FolderMade).
    // linksBefore: the links followed before the walk started, on the way to where it starts.
    TFolderWalk(bool make, std::string path, int linksBefore = 0);

    // A folder the walk made: how many of the names given lead to it, and what it is.
    struct TMade
    {
        size_t depth = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
    };

    // The folder names lead to from the open folder at, which stays the caller's. Not open, with
    // errno set, when the way fails. made: the folders made on the way, outermost first.
    [[nodiscard]] TFileDescriptor Down(
        int at, const std::vector<std::string>& names, std::vector<TMade>* made = nullptr);
    // The same from the held folder base, which the walk lets go of after its first step, so that
    // a folder the run has let go of is not kept open all the way down.
    [[nodiscard]] TFileDescriptor Down(
        THeldFolderRef base, const std::vector<std::string>& names, std::vector<TMade>* made);
    // The same from the folder open as start, which the walk owns and closes after its first step.
    [[nodiscard]] TFileDescriptor Down(TFileDescriptor start, const std::vector<std::string>& names);

    // Counts one more link followed: false (errno ELOOP) where it is one more than kMostLinks.
    [[nodiscard]] bool CountLink();
    // How many links the walk has followed, linksBefore included.
    [[nodiscard]] int Links() const { return m_links; }

private:
    TFileDescriptor Walk(int at, THeldFolderRef* base, TFileDescriptor here, const std::vector<std::string>& names,
        std::vector<TMade>* made);

    bool m_make;
    std::string m_path;
    int m_links = 0;
};

// Where a walk along links ended (OpenAlongLinks): the folder that holds the last entry's own name,
// open where the walk left the folder it started from (else not open: the entry is in that folder,
// as where every link met named an entry beside it), and that name. A way that ends in a folder by
// "." or ".." (a link to "..") ends at "." of it; one that ends in "/" after a name (a link to
// "dir/") ends at that name in the folder that holds it, as the system finds it.
// folderPath: that folder's path as the links name it, absolute or from the folder the walk started
// from ("" for that folder itself), for what names the folder (a flush's messages, a clock asked
// there); what is done there goes through the descriptor. throughLink: whether a link was followed
// on the way, so that the entry is not the name the walk was given.
struct TWalkedEntry
{
    TFileDescriptor folder;
    std::string name;
    std::string folderPath;
    bool throughLink = false;
};

// Opens the entry name in the open folder at with flags, following a link only by the rule of links,
// in one walk that ends in the descriptor it opens (see above). The common entry, no link, costs the
// open alone (with O_PATH, an open and a look). opened: the entry opened (never a link, O_NOFOLLOW and
// O_CLOEXEC always added), open only on success. walked, where given: where the entry's own name is;
// what it held before is let go of first. 0, or why not: kErrorForeignFileLink where the name, or a
// link it leads to, is another user's link, kErrorForeignLink where another user's link lies on a
// way a link leads along, ELOOP where the links do not end or are more than kMostLinks, and the
// errno of the open, look or read that failed (ENOENT or ENOTDIR where nothing is there; EMFILE or
// ENFILE where the descriptors ran out: OpenAlongLinksWithRoom lets go and tries once more). Where
// the walk fails at opening an entry, walked tells which: the folder and name it failed at, so that
// a caller may look at what it could not open without a lookup by name through the links again (the
// name is empty where it failed on the way to one). linksBefore: the links the way to the folder at
// followed (THeldFolder::linksOnWay), which count toward the bound. look, where given: on success,
// the look at the entry opened through its descriptor, the one the walk took of a path descriptor to
// tell a link, so that a caller never looks at the end a second time. O_DIRECTORY in flags asks for a
// folder at the end: a link is followed to it as to any other end, and an end that is no folder
// fails with ENOTDIR; a link's target that ends in "/" asks for one the same way.
[[nodiscard]] int OpenAlongLinks(int at, std::string name, int flags, TFileDescriptor& opened,
    TWalkedEntry* walked = nullptr, int linksBefore = 0, struct stat* look = nullptr);

// Where the process ran out of descriptors: closes every folder folders holds open (a write waiting
// in one keeps it open; they are opened again, checked, when next needed) and, where folders are the
// thread's run's (TRunFileRules), the files its write group holds open. Whether anything was closed.
[[nodiscard]] bool CloseHeldDescriptors(THeldFolders* folders);

// Whether an errno says that the descriptors ran out (the process's or the system's).
[[nodiscard]] inline bool DescriptorsRanOut(int error) { return error == EMFILE || error == ENFILE; }

// Runs open (which gives 0 or an errno, and lets go of what a failed attempt kept before it opens
// again); where the descriptors ran out, closes what folders hold (CloseHeldDescriptors) and, where
// that closed anything, runs it once more. Its result.
template <class TOpen> [[nodiscard]] int WithRoomForDescriptors(THeldFolders* folders, TOpen&& open)
{
    const int error = open();
    if (DescriptorsRanOut(error) && CloseHeldDescriptors(folders))
        return open();
    return error;
}

// OpenAlongLinks with room: where the descriptors ran out, what the failed walk kept (walked) and
// what folders hold are let go of, and the walk is tried once more.
[[nodiscard]] int OpenAlongLinksWithRoom(THeldFolders* folders, int at, const std::string& name, int flags,
    TFileDescriptor& opened, TWalkedEntry* walked = nullptr, int linksBefore = 0, struct stat* look = nullptr);

} // namespace rs
