// The folders a run reads from and writes into, each opened once and then held by its descriptor.
// Every later step in such a folder (opening a source, making a temporary file, giving it a name,
// renaming it over its target, removing it, deleting a source, looking at an entry) goes relative
// to that descriptor, so a folder that another user swaps for a link, or for another folder, after
// it was opened never steers a read, a write or a deletion elsewhere: the run goes on in the folder
// it opened. No folder a run holds (a source's folder, the save-folder the user named, a folder the
// run makes below it, one that a name pattern or a source's folder name leads to) is looked up by its
// whole path: it is found one name at a time from the nearest folder above it that the run holds (or
// from the root), each opened relative to the folder above it without following a link, and a
// missing one is made there where making is asked for, so a swap of any folder on the way never
// takes a read or a write elsewhere. A link met on that way is followed only where it belongs to the
// running user or to root, whose links the user chose; another user's link fails the folder with
// kErrorForeignLink. A source that is itself a link is followed by the same rule, in one walk
// (OpenAlongLinks): a run's early check walks it (HoldSourceWay) and the read opens where it ended. A
// folder the run has just made and finds to be a link is one swapped meanwhile, and is never
// followed.
// A folder held is opened once per run, however many files it holds; where a run holds more
// folders than it keeps open, one let go of is opened again the way it was first found only while
// that way still leads to the same folder (its device and inode), and is otherwise reported as
// replaced. How many a run keeps open follows the descriptors free when it starts.
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileErrors.h"
#include "platform/LinkWalk.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stat;

namespace rs {

// An open folder and what it was when opened.
struct THeldFolder
{
    TFileDescriptor fd;
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t owner = 0;
    // How many links the way that found it followed: a name below it is walked within what is left
    // of the bound of links one name may follow (kMostLinks), as the system's own lookup of the
    // whole path would be.
    int linksOnWay = 0;
    // Whether a file made in the folder may be given an access control list by it (its default
    // list): -1 until asked (MayGiveAccessList).
    mutable std::atomic<int> givesAccessList { -1 };
    // How the write-back of a file written in the folder is started (a TWriteBack): -1 until asked
    // (WriteBackIn).
    mutable std::atomic<int> writeBack { -1 };
    // 1 once the folder was found to let its names be taken away (not append-only, not immutable),
    // which only a privileged user can change: -1 until then.
    mutable std::atomic<int> namesReplaceable { -1 };
};

// How the bytes of a file written in a folder start on their way to the disk before the file is
// flushed, so that its flush waits only for what is still under way. The pages written stay in the
// page cache either way: what the user reads next (an editor, a comparison, a checksum of the
// results) finds them there instead of reading the disk again.
enum TWriteBack {
    // The file system keeps no disk (tmpfs, ramfs): there is nothing to start, and its flush has
    // nothing to wait for.
    wbNone = 0,
    // A request to start the write-back of what was written (sync_file_range) when the file is
    // finished, and every few megabytes while it is written.
    wbRequested = 1,
};
// The way of the held folder's file system, asked once per folder.
[[nodiscard]] TWriteBack WriteBackIn(const THeldFolder& folder);

// Whether a file made in the held folder may be given an access list by the folder's default one.
// Only the folder's owner, or a privileged user, may give a folder a default list; so for a folder
// of the running user's own, or of the privileged user's, the answer is asked once and stands for
// as long as it is held (a list the running user gives it meanwhile is the user's own doing). A
// folder of another user's is asked each time: that user may give it one at any moment.
[[nodiscard]] bool MayGiveAccessList(const THeldFolder& folder);
using THeldFolderRef = std::shared_ptr<const THeldFolder>;

// A file named within a held folder: what every step in the folder is made relative to.
struct THeldEntry
{
    THeldFolderRef folder; // nullptr when the folder could not be held (errno set)
    std::string name;
    [[nodiscard]] int Fd() const { return folder ? folder->fd.Get() : -1; }
    [[nodiscard]] explicit operator bool() const { return folder != nullptr; }
};

// A folder made by MakeFolders, with the identity it had when it was made.
struct TMadeFolderInfo
{
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// How a run shares the descriptors the process may have (its RLIMIT_NOFILE) that are free when it
// asks: those open then (the standard streams, the toolkit's, any inherited from the program that
// started this one) are counted as taken, without /proc: each number below the limit is asked,
// once per run, until enough are found free to give both shares their most.
// The rest of the program's needs come first (the file read, the file written, a folder on the way
// while one is found); of what is left, half goes to a write group's files and the folders they wait
// in, and the other half to the folders a run keeps open, at most THeldFolders::kMostOpen of them.
// Each share is at least one. Where a descriptor runs out all the same, the run lets go of what it
// holds and tries once more (WithRoomForDescriptors, platform/LinkWalk.h).
struct TDescriptorShares
{
    size_t writeGroup = 0;
    size_t heldFolders = 0;
};
// How many of the descriptors below limit are not open; the count stops, a little above, once it
// has found enough.
[[nodiscard]] size_t FreeDescriptorsBelow(size_t limit, size_t enough = SIZE_MAX);
// How many descriptors are free now, below the process's limit (of a very high limit, the
// numbers below 262,144 alone are asked, which is more than a run ever shares out); the same
// stop once enough are found.
[[nodiscard]] size_t FreeDescriptorsNow(size_t enough = SIZE_MAX);
// The fewest free descriptors a run converts with: the file read, and the three a folder found from
// the root takes at once (the folder the way starts from, the one it is in and the next). With
// fewer, a run could convert nothing, and a batch run ends before it starts.
constexpr size_t kLeastFreeDescriptors = 4;
[[nodiscard]] TDescriptorShares DescriptorSharesNow();

// The folders one run holds, by path.
class THeldFolders
{
public:
    // The most folders kept open at once, however many descriptors the process may have.
    static constexpr size_t kMostOpen = 64;
    // The folders a run keeps open at once, its share of the descriptors now (DescriptorSharesNow).
    // More folders are let go of, the least recently used first, before another is opened, and
    // opened again (with the identity check) when needed. A write that waits for its commit keeps
    // its own folder open meanwhile, among the write group's descriptors.
    [[nodiscard]] static size_t OpenLimitNow();

    // Counts the descriptors free now, once for the run: its folders take their share of them,
    // and its write group the other (Shares).
    THeldFolders();
    // The same, keeping no more than mostOpen folders open at once (at least one): a pass of reads
    // that runs beside the rest of the program (the window's readers, TRunFileRules::PassFolders)
    // takes a few descriptors, not a run's share.
    explicit THeldFolders(size_t mostOpen);
    [[nodiscard]] const TDescriptorShares& Shares() const { return m_shares; }

    // The folder at path: found the first time it is asked for (one name at a time from the
    // nearest folder above it that is held as named or was found below one, else from the root or,
    // for a relative path, the working folder), the same descriptor after that. nullptr with errno
    // set when it cannot be opened, with kErrorForeignLink where another user's link is on the way,
    // or with kErrorFolderReplaced when it was let go of and the way it was found first now leads
    // to another folder.
    [[nodiscard]] THeldFolderRef Hold(const std::string& path);
    // The same for a folder the user named (the save-folder): the folders below it are found from
    // it from then on.
    [[nodiscard]] THeldFolderRef HoldNamed(const std::string& path);
    // The same for a source's folder, found by the same rule: the folders below it (a target folder
    // named after it) are found from it.
    [[nodiscard]] THeldFolderRef HoldSource(const std::string& path);
    // The same, making the folder and every missing folder on the way (MakeFolders).
    [[nodiscard]] THeldFolderRef HoldMaking(const std::string& path, std::vector<TMadeFolderInfo>* made);
    // The folder at path where the run holds it open now, else nullptr; nothing is opened.
    [[nodiscard]] THeldFolderRef HeldOpen(const std::string& path) const;
    // Closes every folder held open (a write still waiting in one keeps it open); they are opened
    // again, with the identity check, when next needed. How many were closed.
    size_t CloseOpenFolders();

private:
    struct TKnown
    {
        uint64_t device = 0;
        uint64_t inode = 0;
        THeldFolderRef held; // nullptr once let go of
        uint64_t lastUse = 0;
        // Held as named, or found below such a folder: the folders below it are found from it.
        bool anchor = false;
        // The folder it was found below, "" where it was found from the root (or the working
        // folder).
        std::string from;
    };
    // How Find looks for a folder. named: the user named it (the save-folder, a source's folder),
    // so the folders below it are found from it. make: a missing folder is made, and every missing
    // folder on the way; made: the folders made, outermost first.
    struct TFindOptions
    {
        bool named = false;
        bool make = false;
        std::vector<TMadeFolderInfo>* made = nullptr;
    };
    // The way to a folder that is not held now: down from the held folder from, or, where from is
    // "", from the root (or the working folder), each by the rule of links.
    struct TWay
    {
        std::string from;
    };
    // The folder at key (a FolderKey), held from then on; nullptr with errno set.
    THeldFolderRef Find(const std::string& key, const TFindOptions& how);
    // Find's steps: the folder where it is held open now; the way to one that is not; the folder
    // found down from another; and the folder found noted among those the run knows.
    THeldFolderRef HeldNow(const std::string& key, const TFindOptions& how);
    [[nodiscard]] TWay WayTo(const std::string& key) const;
    THeldFolderRef FindBelow(const std::string& key, const std::string& from, const TFindOptions& how, bool& madeNow);
    [[nodiscard]] bool Remember(
        const std::string& key, const THeldFolderRef& held, const TWay& way, bool named, bool madeNow);
    // Opens a folder (open) once the folders used longest ago were let go of so that it may be
    // kept open too.
    THeldFolderRef OpenWithRoom(const std::function<THeldFolderRef()>& open);
    // Lets go of the folders used longest ago until no more than keep are open.
    void MakeRoom(size_t keep);
    void Keep(TKnown& known);

    std::unordered_map<std::string, TKnown> m_known;
    // The folders held open, as their entries in m_known (which keeps each entry in its place, and
    // never drops one), so that choosing the one to let go of hashes no path.
    std::vector<TKnown*> m_open;
    uint64_t m_uses = 0;
    TDescriptorShares m_shares;
    size_t m_openLimit;
};

// The names that lead from folder down to path, compared name by name (both absolute or both
// relative, "." names dropped, ".." kept as a name): false where path does not lie below folder by
// its spelling.
[[nodiscard]] bool NamesBelow(const std::string& path, const std::string& folder, std::vector<std::string>& names);

// The held folder of path's folder part and the name within it: from the folders of the thread's
// run (TRunFileRules, platform/RunFileRules.h), or opened for this caller alone without them. A
// folder whose last step is a link is followed as named.
[[nodiscard]] THeldEntry HoldEntryOf(const std::string& path);
// The held folder at folder itself (the same rules).
[[nodiscard]] THeldFolderRef HoldFolder(const std::string& folder);
// The same for a folder the user named (THeldFolders::HoldNamed).
[[nodiscard]] THeldFolderRef HoldNamedFolder(const std::string& folder);
// Where a walk by OpenAlongLinks from the held folder start ended, as an entry: the last entry's own
// name in the folder that holds it, start itself where the way came back into it. Its folder is
// nullptr (errno set) where the folder the way ended in cannot be looked at.
[[nodiscard]] THeldEntry HeldEntryOfWalk(const THeldFolderRef& start, TWalkedEntry&& walked);

// The source named through a link as its one walk found it (HoldSourceWay): the file's own name in
// the folder that holds it, and what the walk found there (its device, inode and size, looked at
// through the descriptor the walk opened). Empty for a source that is no link.
struct TWalkedSource
{
    THeldEntry entry;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(entry); }
};

// Opens a name that came from outside the program (the command line, a list file, a settings
// file, a drop) by the rule of links: the folder of path is found by the rule of links as a source's folder is (the
// folders given, else the thread's run's, else those of the thread's pass of reads outside a run
// (TRunFileRules::PassFolders), else from the root or the working folder for this call alone), and
// the name opened there by OpenAlongLinks. A path whose last part names a folder ("/", "a/.",
// "a/..") opens that folder; one that ends in "/" after a name ("a/") opens that name where the
// folder holding it is, as the system does, and only where it is or leads to a folder (ENOTDIR). Where the descriptors
// run out, what the folders given (or the run, or the pass) hold is let go of and the way tried once more. at, where
// given: the folder the name was opened in and the name there ("." for a path whose last part is ".", ".." or the
// root), its folder nullptr where that folder could not be held, so that a caller can tell a refused or missing way
// from a refused or missing end, and look at the entry itself (a link or not) where it stands.
// walked, where given: where the last entry's own name is; look, where given: on success, the look
// at what was opened, through its descriptor (OpenAlongLinks).
[[nodiscard]] int OpenNamed(const std::string& path, int flags, TFileDescriptor& fd, THeldFolders* folders = nullptr,
    THeldEntry* at = nullptr, TWalkedEntry* walked = nullptr, struct stat* look = nullptr);

// Holds the folder of the source at path as a source's folder (THeldFolders::HoldSource, in the
// thread's run, else for this call alone) and looks at the source's name there by the rule of links:
// a link there is walked (OpenAlongLinks). 0 where the source may be taken, a link whose end is
// missing among them (the read names it missing); else why not: the errno of the folder that could
// not be held (kErrorForeignLink for another user's link on its way), or the walk's. Where the
// descriptors run out on the way a link names, what the run holds is let go of and the way tried
// once more. Where walkedSource is given and the source is a link that may be followed, it is where
// that one walk ended (TWalkedSource), which the read opens from instead of walking the way again; it
// is left empty for a source that is no link, which the read opens by its own name.
[[nodiscard]] int HoldSourceWay(const std::string& path, TWalkedSource* walkedSource = nullptr);

// Makes the names given, replaced and taken away in a held folder reach the disk: 0, or the errno of
// the failure. A file renamed into the folder is complete either way, but its new name, and so the
// file under it, is on the disk only once this succeeded: a caller counts nothing renamed, made or
// deleted there as done before, and a failure fails each file whose name it covers. A folder held by
// a path descriptor (one the user may search but not read) cannot be flushed through it: it is
// opened for reading where it may be by now. Where it cannot be, or where its file system has no
// flush of folders (EINVAL), its whole file system is flushed through nameThere, a regular file or
// a folder in the folder (one renamed or made there) that the user may read or write, where such a
// flush reports the write errors of its files (FileSystemFlushReportsErrors); else the failure
// stands (kErrorFolderNotFlushed for a folder that may not be read).
[[nodiscard]] int SyncFolder(const THeldFolder& folder, const std::string& nameThere = {});
// The same where no name in the folder is left to flush through (its sources deleted): the whole
// file system stands in through nameInOther, a regular file or a folder in the held folder other
// (a result written there), under the same conditions and only where it lies on the folder's own
// file system.
[[nodiscard]] int SyncFolderThrough(
    const THeldFolder& folder, const THeldFolder& other, const std::string& nameInOther);
// The same for a folder open as folderFd outside a run's holds (the user's own folders).
[[nodiscard]] int SyncFolderAt(int folderFd, const std::string& nameThere = {});

// Whether a flush of a whole file system (syncfs) reports the write errors that befell its files
// since the descriptor it is given was opened.
[[nodiscard]] bool FileSystemFlushReportsErrors();

// For tests: while set, the flush of a folder through its descriptor calls flush (0, or -1 with
// errno set) in place of the system's; nullptr restores the system's.
using TFolderFlushCall = int (*)(int fd);
void SetFolderFlushForTesting(TFolderFlushCall flush);

// Whether the thread's run holds the folders of its steps (TRunFileRules).
[[nodiscard]] bool HoldingFolders();

// Looks at the entry at path as it is (a link as a link) in its held folder, the run's or, outside a
// run, one found by the rule of links; a path that names a folder by its last part ("/", "a/.",
// "a/..") looks at that folder. False with errno set when it cannot. What a link leads to is looked at
// by StatAlongLinks, never by the system's own lookup.
[[nodiscard]] bool StatHeld(const std::string& path, struct stat& info);

// Looks at the file at path relative to its held folder, a link at its last step followed only by
// the rule of links, in one walk whose end is looked at through the descriptor it opened (the
// common entry, no link, costs the one look). False with errno set when it cannot: ENOENT or
// ENOTDIR where nothing is there, kErrorForeignFileLink or kErrorForeignLink where the rule
// refuses the way. Where the descriptors run out on the way, what the run holds is let go of and
// the walk tried once more.
[[nodiscard]] bool StatAlongLinks(const std::string& path, struct stat& info);

// For tests, which run as a user whom the system never denies a look at a file: while a hook is set,
// StatHeld asks it first, and a non-zero errno it gives for a path counts as the failure of looking
// at that path. nullptr removes the hook.
using TLookFailureHook = int (*)(const std::string& path);
void SetLookFailureHookForTesting(TLookFailureHook hook);

// Makes folder and every missing folder above it. Below a held folder (in a run) the way is
// found one name at a time as THeldFolders::Hold finds it; elsewhere the nearest folder that exists
// is opened by its path and the way from there found the same way. Each missing folder is made
// relative to the folder that holds it and opened without following a link, so a link planted
// there fails the making instead of leading it elsewhere; a folder another process made meanwhile
// is taken as found. In a run the folder is held from then on, and a held folder that was
// removed meanwhile is made again. made: the folders made, outermost first. False with errno set
// when folder does not exist afterwards.
[[nodiscard]] bool MakeFolders(const std::string& folder, std::vector<TMadeFolderInfo>* made = nullptr);

// Removes the empty folder at path only while it is the folder with that identity, relative to
// its held parent: a folder that took its place, or one that is not empty, stays.
void RemoveEmptyFolderIfSame(const std::string& path, uint64_t device, uint64_t inode);

// Deletes the file at path (a link at its last step is deleted, not what it leads to) relative to
// its held folder, the folder in which the caller has just looked at it (StatHeld) to make sure it
// is the file it means: a swap of the folder since never makes it delete elsewhere. 0, or the errno.
[[nodiscard]] int DeleteHeldFile(const std::string& path);

// For tests: the steps at which a test may swap a folder for a link, called with the path of the
// folder held (Held) or of the file concerned (the others); nullptr removes it.
enum class THeldStep {
    Held, // a folder was opened and is held from now on
    FolderMade, // a folder was made, and is about to be opened
    SourceOpened, // a source was opened in its held folder
    TemporaryMade, // the temporary file of a write was made in its held folder
    BeforeRename, // a finished file is about to take its target's name
    BeforeDelete, // a source is about to be deleted
    LookedAt, // a name was looked at, and what it names is about to be opened or walked to again
};
using THeldStepHook = void (*)(THeldStep step, const std::string& path);
void SetHeldStepHookForTesting(THeldStepHook hook);
void CallHeldStepHook(THeldStep step, const std::string& path);

} // namespace rs
