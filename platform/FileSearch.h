// Listing one folder for the file searches: every entry with what the searches need of it (name,
// kind after following a link, hidden, read-only and link flags, size, times and identity), read in
// one pass while the folder is open. A name beginning with "." is hidden; read-only means the owner's
// write bit is clear, for every user alike. Opening a folder never follows a link unless the caller
// asks for it, and nothing inside a folder is ever opened, so pipes and devices cannot block a listing.
#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// What an entry is after following a link. Pipes, sockets, devices and dangling links are
// srOther: they hold nothing to convert.
enum TSearchRecKind { srFile, srFolder, srOther };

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
    // system whose process has gone. Kind is srOther then; 0 for an entry looked at, a dangling link
    // and an entry gone since the folder was read.
    int LookError = 0;
};

// The identity of a listed folder itself.
struct TFolderIdentity
{
    uint64_t Device = 0;
    uint64_t Inode = 0;
    friend bool operator==(const TFolderIdentity&, const TFolderIdentity&) = default;
};

// Lists the folder's entries ("." and ".." left out) in the order the file system gives them.
// followLink: a folder path that is itself a link is followed (the folder a user chose); without it
// such a path is refused, as is a folder that is not the one expected (identity set: the entry was
// swapped since it was listed). False, with entries empty, when the folder cannot be opened or read;
// error, when given, then gets why: the errno, or kErrorFolderReplaced (platform/FileErrors.h) for a
// folder that is not the one expected.
[[nodiscard]] bool ListFolder(const std::string& folder, bool followLink, const TFolderIdentity* expected,
    std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error = nullptr);

// The local date-time in two-second steps of a file time, as TSearchRec.Time holds it.
[[nodiscard]] TDateTime FileTimeToPackedLocal(TFileTimeNs time);

// The search record of one path, as a listing of its folder would give it (the name is the path's last
// part; a link is followed for kind, size, times and identity). Nothing is opened. False, with the
// record cleared, when nothing can be found under the path; error, when given, then gets the look's
// errno (ENOENT or ENOTDIR where nothing is there, another where the look itself failed). A link
// whose end cannot be looked at for another reason than a missing one is found, with LookError set.
[[nodiscard]] bool GetSearchRec(const std::string& path, TSearchRec& rec, int* error = nullptr);

// Whether an errno of a look says that nothing is there: no such name, or a name on the way that is
// no folder. Any other failure of a look is a failure of its own, to be named by its reason.
[[nodiscard]] bool NothingThere(int error);

// True when the path names a folder (links followed).
[[nodiscard]] bool FolderExists(const std::string& path);

} // namespace rs
