// Listing one folder for the file searches: every entry with what the searches need of it (name,
// kind after following a link, hidden, read-only and link flags, size, times and identity), read in
// one pass while the folder is open. A name beginning with "." is hidden; read-only means the owner's
// write bit is clear, for every user alike. Opening a folder never follows a link unless the caller
// asks for it, and nothing inside a folder is ever opened, so pipes and devices cannot block a listing.
#pragma once

#include "platform/DateTime.h"
#include "platform/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct stat;

namespace rs {

class THeldFolders;
struct THeldEntry;

// What an entry is after following a link. Pipes, sockets, devices and dangling links are
// srOther: they hold nothing to convert.
enum TSearchRecKind { srFile, srFolder, srOther };

// What a folder's listing tells of an entry by itself, before the entry is looked at: a regular
// file, a folder, a symbolic link (not followed), something else (a pipe, a socket, a device), or
// nothing, where the file system's listing does not say (some network and FUSE file systems) and a
// look at the entry as it is could not tell either.
enum TListedKind { lkUnknown, lkFile, lkFolder, lkLink, lkOther };

// Asked by a listing for each entry with its name and listed kind before the entry is looked at: 0
// where the entry is to be looked at, else a value of the caller's own, kept in the record's
// PassedOver, where the caller leaves the entry out whatever the look would find (a name its filters
// refuse, a folder it does not search). Such an entry is never looked at, and nothing behind it is
// reached, so one gone or unreadable meanwhile fails nothing.
using TPassOverUnlooked = std::function<uint32_t(const std::string& name, TListedKind kind)>;

// A file time as nanoseconds since 1970-01-01 00:00 UTC; 0 where the file system keeps none.
using TFileTimeNs = int64_t;

struct TSearchRec
{
    std::string Name;
    TSearchRecKind Kind = srOther;
    bool IsDirectory = false; // Kind is srFolder, also through a link
    bool IsHidden = false;
    bool IsReadOnly = false;
    bool IsLink = false; // the entry itself is a symbolic link
    int64_t Size = 0; // of what a link leads to; 0 for folders
    // The last write time as a local date-time in two-second steps (odd seconds round down); times
    // before 1980 are kept as they are.
    TDateTime Time = 0;
    TFileTimeNs CreationTime = 0;
    TFileTimeNs LastAccessTime = 0;
    TFileTimeNs LastWriteTime = 0;
    // The identity of what the entry leads to, so that a walk can tell a folder it entered already.
    uint64_t Device = 0;
    uint64_t Inode = 0;
    // The permission bits of what the entry leads to grant the running user reading (the owner's
    // bits for its owner, the group's for a member, else the others'; any file for a privileged
    // user). An access list or a security module may still refuse it; only an open tells for sure.
    bool MayBeRead = false;
    // The errno of a look at the entry (or at what its link leads to) that failed for another reason
    // than that nothing is there: no permission to search its folder, an input/output error, a file
    // system whose process has gone; in a listing also ENOENT for an entry gone between the folder's
    // read and its look. Kind is srOther then; 0 for an entry looked at and a dangling link.
    int LookError = 0;
    // What the folder's listing itself told of the entry, before any look (see TListedKind).
    TListedKind Listed = lkUnknown;
    // Nonzero where the listing passed the entry over without looking at it: what the listing's
    // caller (TPassOverUnlooked) answered for it. Kind is srOther then, and the entry's name, Listed
    // and IsHidden are all the record tells.
    uint32_t PassedOver = 0;
};

// The identity of a listed folder itself.
struct TFolderIdentity
{
    uint64_t Device = 0;
    uint64_t Inode = 0;
    friend bool operator==(const TFolderIdentity&, const TFolderIdentity&) = default;
};

// Lists the folder open as folder (read access), which the listing takes over and closes, in the
// order the file system gives its entries ("." and ".." left out); a folder that is not the one
// expected (identity set: the entry was swapped since it was listed) is refused. False, with entries
// empty, when the folder cannot be read; error, when given, then gets why: the errno, or
// kErrorFolderReplaced (platform/FileErrors.h) for a folder that is not the one expected. A listing
// that ends with an error is a failure with that error, whatever it is: ENOENT too, which the C
// library's readdir takes for the end, and which a network or FUSE file system may answer for a
// folder that is still there; a folder removed while it is listed is gone (ENOENT), never an empty
// one. passOver, where given, is asked before each entry is looked at (TPassOverUnlooked). A folder
// below one listed is entered by its one name from the folder that holds it (TSearchDescent,
// platform/SearchDescent.h).
[[nodiscard]] bool ListOpenFolder(TFileDescriptor folder, const TFolderIdentity* expected,
    std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error = nullptr,
    const TPassOverUnlooked* passOver = nullptr);

// The same for a folder named from outside the program (the command line, a drop, a chooser): opened
// by the rule of links in one walk (OpenNamed, platform/HeldFolders.h) and listed from the descriptor
// that walk opened, so another user's link at its name or on its way refuses it whole, unread, with
// that link's reason in error (kErrorForeignFileLink, kErrorForeignLink). folders: where the way is
// held (nullptr: the thread's run's or pass's, OpenNamed, else found for this call alone). listed,
// where given: a descriptor of the folder the walk opened, kept for the caller, from which its
// subfolders are opened by their names. passOver as for ListOpenFolder.
[[nodiscard]] bool ListNamedFolder(const std::string& folder, std::vector<TSearchRec>& entries,
    TFolderIdentity& identity, int* error = nullptr, THeldFolders* folders = nullptr, TFileDescriptor* listed = nullptr,
    const TPassOverUnlooked* passOver = nullptr);

// For tests: while set, a listing calls hook with the folder's descriptor and an entry's name right
// after the folder's listing returned the entry, before anything else is done with it, as another
// program could change the folder then; nullptr removes it.
using TListingEntryHook = void (*)(int folder, const char* name);
void SetListingEntryHookForTesting(TListingEntryHook hook);

// For tests: while set, a listing takes every entry's kind as one its file system does not tell
// (DT_UNKNOWN), as on a file system whose listing holds no kinds.
void SetListedKindsUnknownForTesting(bool unknown);

// The local date-time in two-second steps of a file time, as TSearchRec.Time holds it.
[[nodiscard]] TDateTime FileTimeToPackedLocal(TFileTimeNs time);

// The search record of a name that came from outside the program (the command line, a list file,
// a settings file, a drop, a chooser), as a listing of its folder would give it (the name is the
// path's last part; a link is followed for kind, size, times and identity): the name is walked by the rule of links in
// one walk (OpenNamed, platform/HeldFolders.h), whether it is a link is seen at the entry itself in the folder the walk
// found, and the rest is read from the descriptor of the end that walk opened, so the identity the record keeps is that
// of the file the rule leads to. The link's reason comes first: False with error set where the way to the name's folder
// is refused (kErrorForeignLink) or cannot be walked, whatever is behind it; a name that is itself another user's link,
// or leads along one, is found as srOther with that reason in LookError (kErrorForeignFileLink, kErrorForeignLink), and
// one that leads nowhere as srOther with no LookError, as a listing finds it. folders: where the way
// is held (nullptr: the thread's run's or pass's, OpenNamed, else found for this call alone); a list
// of many names holds its folders so that each does not walk from the root again.
[[nodiscard]] bool GetNamedSearchRec(
    const std::string& path, TSearchRec& rec, int* error = nullptr, THeldFolders* folders = nullptr);

// stat's twin for a name from outside: what the name leads to by the rule of links, looked at
// through the descriptor of the one walk. 0, or why not (ENOENT or ENOTDIR where nothing is there,
// the program's codes for another user's link).
[[nodiscard]] int LookAtNamed(const std::string& path, struct stat& info, THeldFolders* folders = nullptr);

// Opens the file a name from outside leads to by the rule of links for reading, only where it is a
// regular file: it is looked at through a path descriptor first (a pipe or a device is never
// opened), then opened in the folder the walk ended in and taken only as the very file looked at
// (kErrorFileChanged where another took its name meanwhile). 0 with fd open and info its look; 0 with
// fd closed and info the look where it is no regular file; else why not, as LookAtNamed. where, where
// given and the file opened: where its own name is (the folder the walk ended in, held, and the name
// there), for a later look at it that follows no link.
[[nodiscard]] int OpenNamedForReading(const std::string& path, TFileDescriptor& fd, struct stat& info,
    THeldFolders* folders = nullptr, THeldEntry* where = nullptr);

// Where a name from outside ends by the rule of links: the folder that holds the end's own name (its
// identity) and that name. Two names that lead to one end are two spellings of one name, as a path
// with every link resolved would tell, without following a link the rule refuses. 0 with end set,
// or why not, as OpenNamed says (ENOENT or ENOTDIR where the name leads nowhere, the program's codes
// for another user's link, the error of a look or open that failed otherwise): a failure is never an
// end, and never taken for another name's. Where the descriptors run out, what folders (or the run)
// hold is let go of and the walk tried once more.
struct TNamedEnd
{
    uint64_t FolderDevice = 0;
    uint64_t FolderInode = 0;
    std::string Name;
    friend bool operator==(const TNamedEnd&, const TNamedEnd&) = default;
};
[[nodiscard]] int NamedEndOf(const std::string& path, TNamedEnd& end, THeldFolders* folders = nullptr);

// Whether path is an absolute path of names alone (no ".", "..", or empty name) none of which, the
// last among them, is a symbolic link: the file's own spelling. Each name is looked at as it is,
// from the folder above it, without following anything.
[[nodiscard]] bool NameHasNoLink(const std::string& path);

// Whether an errno of a look says that nothing is there: no such name, or a name on the way that is
// no folder. Any other failure of a look is a failure of its own, to be named by its reason.
[[nodiscard]] bool NothingThere(int error);

// True when the path, a name from outside the program, leads to a folder by the rule of links
// (LookAtNamed): another user's link at it or on its way is no folder here.
[[nodiscard]] bool FolderExists(const std::string& path);

// Whether what the name from outside leads to by the rule of links is the folder with that identity
// or lies below it, told by the folders that really hold it (their own parents), not by how the name
// is spelt: inside set, 0; else why the name could not be followed (ENOENT or ENOTDIR where nothing
// is there, the program's codes for another user's link), inside false. folders as for
// GetNamedSearchRec.
[[nodiscard]] int NamedLeadsInto(
    const std::string& path, const TFolderIdentity& folder, bool& inside, THeldFolders* folders = nullptr);

} // namespace rs
