// Folder listing on POSIX: the folder is opened once, its entries are read from the system and looked
// at with statx relative to the open folder, so a path that changes meanwhile cannot redirect the
// look-ups, and no entry is ever opened for reading (a link's end is reached by the rule of links,
// through a path descriptor).
#include "platform/FileSearch.h"

#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/LinkRule.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace rs {

namespace {

    std::atomic<TListingEntryHook> g_listingEntryHook { nullptr };
    std::atomic<bool> g_listedKindsUnknown { false };

    constexpr int64_t kNanosecondsPerSecond = 1000000000;

    TFileTimeNs toNs(const struct statx_timestamp& t)
    {
        return static_cast<TFileTimeNs>(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
    }

    TSearchRecKind kindOf(uint32_t mode)
    {
        if (S_ISREG(mode))
            return srFile;
        if (S_ISDIR(mode))
            return srFolder;
        return srOther;
    }

    TListedKind listedKindOfType(unsigned char type)
    {
        switch (type) {
        case DT_REG:
            return lkFile;
        case DT_DIR:
            return lkFolder;
        case DT_LNK:
            return lkLink;
        case DT_UNKNOWN:
            return lkUnknown;
        default:
            return lkOther;
        }
    }

    TListedKind listedKindOfMode(uint32_t mode)
    {
        if (S_ISREG(mode))
            return lkFile;
        if (S_ISDIR(mode))
            return lkFolder;
        if (S_ISLNK(mode))
            return lkLink;
        return lkOther;
    }

    // statx where the kernel has it, else fstatat with no creation time. An empty name with
    // AT_EMPTY_PATH looks at what the open descriptor itself (a path descriptor among them) stands for.
    bool statAt(int dirFd, const char* name, int flags, struct statx& info)
    {
        // raw-lookup: flags are AT_SYMLINK_NOFOLLOW for an entry, AT_EMPTY_PATH for an open descriptor
        if (::statx(dirFd, name, flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &info) == 0)
            return true;
        if (errno != ENOSYS)
            return false;
        struct stat plain;
        // raw-lookup: the same flags as above
        if (::fstatat(dirFd, name, &plain, flags) != 0)
            return false;
        info = {};
        info.stx_mask = STATX_BASIC_STATS;
        info.stx_mode = static_cast<uint16_t>(plain.st_mode);
        info.stx_uid = plain.st_uid;
        info.stx_gid = plain.st_gid;
        info.stx_size = static_cast<uint64_t>(plain.st_size);
        info.stx_ino = plain.st_ino;
        info.stx_dev_major = major(plain.st_dev);
        info.stx_dev_minor = minor(plain.st_dev);
        info.stx_mtime = { plain.st_mtim.tv_sec, static_cast<uint32_t>(plain.st_mtim.tv_nsec), 0 };
        info.stx_atime = { plain.st_atim.tv_sec, static_cast<uint32_t>(plain.st_atim.tv_nsec), 0 };
        return true;
    }

    // An entry of a folder as it is: a link is looked at as a link, never followed here.
    bool statEntry(int dirFd, const char* name, struct statx& info)
    {
        return statAt(dirFd, name, AT_SYMLINK_NOFOLLOW, info);
    }

    bool statOpen(int fd, struct statx& info) { return statAt(fd, "", AT_EMPTY_PATH, info); }

    // The name a listing of its folder gives the entry path names: its last part, trailing slashes
    // aside ("/" for the root).
    std::string LastPartOf(const std::string& path)
    {
        std::string_view name(path);
        while (name.size() > 1 && name.back() == '/')
            name.remove_suffix(1);
        const size_t slash = name.rfind('/');
        return std::string(slash == std::string_view::npos || name.size() == 1 ? name : name.substr(slash + 1));
    }

    uint64_t deviceOf(const struct statx& info) { return makedev(info.stx_dev_major, info.stx_dev_minor); }

    // Whether the permission bits of a file grant the running user reading, as the system weighs
    // them: only the owner's bits for the owner, only the group's for a member of its group.
    bool BitsGrantReading(const struct statx& info)
    {
        static const uid_t user = ::geteuid();
        static const std::vector<gid_t> groups = [] {
            std::vector<gid_t> all(1, ::getegid());
            const int count = ::getgroups(0, nullptr);
            if (count > 0) {
                std::vector<gid_t> more(static_cast<size_t>(count));
                const int got = ::getgroups(count, more.data());
                if (got > 0)
                    all.insert(all.end(), more.begin(), more.begin() + got);
            }
            return all;
        }();
        if (user == 0)
            return true;
        if (info.stx_uid == user)
            return (info.stx_mode & S_IRUSR) != 0;
        if (std::find(groups.begin(), groups.end(), gid_t(info.stx_gid)) != groups.end())
            return (info.stx_mode & S_IRGRP) != 0;
        return (info.stx_mode & S_IROTH) != 0;
    }

    void fillRecord(const struct statx& own, const struct statx* target, TSearchRec& rec)
    {
        const struct statx& what = target ? *target : own;
        rec.IsLink = S_ISLNK(own.stx_mode);
        rec.Kind = target || !rec.IsLink ? kindOf(what.stx_mode) : srOther;
        rec.IsDirectory = rec.Kind == srFolder;
        rec.IsHidden = !rec.Name.empty() && rec.Name[0] == '.';
        rec.IsReadOnly = (what.stx_mode & S_IWUSR) == 0;
        rec.Size = rec.Kind == srFile ? static_cast<int64_t>(what.stx_size) : 0;
        rec.LastWriteTime = toNs(what.stx_mtime);
        rec.LastAccessTime = toNs(what.stx_atime);
        rec.CreationTime = (what.stx_mask & STATX_BTIME) != 0 ? toNs(what.stx_btime) : 0;
        rec.Time = FileTimeToPackedLocal(rec.LastWriteTime);
        rec.Device = deviceOf(what);
        rec.Inode = what.stx_ino;
        rec.MayBeRead = BitsGrantReading(what);
    }

    // The record of an entry of the open folder at, looked at as own (no link followed). A link is
    // judged by the rule of links before anything behind it is looked at: another user's link is
    // found as what it is, whatever it leads to (a file, a folder, a pipe, a device or nothing),
    // with the rule's reason, so that it is named, never passed over for what lies behind it. A
    // link that may be followed is followed in one walk by the same rule (OpenAlongLinks), to a path
    // descriptor (which opens neither a pipe nor a device), and its end looked at through it. A link
    // whose end is missing, or lies in a loop of links, leads nowhere; one whose way is refused or
    // cannot be walked for another reason keeps that reason.
    void recordEntry(int at, const char* name, const struct statx& own, TSearchRec& rec)
    {
        if (!S_ISLNK(own.stx_mode)) {
            fillRecord(own, nullptr, rec);
            return;
        }
        if (!FollowsLinkOf(own.stx_uid)) {
            fillRecord(own, nullptr, rec);
            rec.LookError = kErrorForeignFileLink;
            return;
        }
        TFileDescriptor end;
        int error = OpenAlongLinks(at, name, O_PATH, end);
        struct statx target;
        if (error == 0 && !statOpen(end.Get(), target))
            error = errno;
        fillRecord(own, error == 0 ? &target : nullptr, rec);
        if (error != 0 && !NothingThere(error) && error != ELOOP)
            rec.LookError = error;
    }

} // namespace

TDateTime FileTimeToPackedLocal(TFileTimeNs time)
{
    // Floor division, so that times before 1970 also round towards the past.
    time_t seconds = static_cast<time_t>(time / kNanosecondsPerSecond);
    if (time % kNanosecondsPerSecond < 0)
        --seconds;
    struct tm local
    {
    };
    if (::localtime_r(&seconds, &local) == nullptr)
        return 0;
    const auto date = TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const auto clock = TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59) & ~1, 0);
    if (!date || !clock)
        return 0;
    return ComposeDateTime(*date, *clock);
}

bool ListNamedFolder(const std::string& folder, std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error,
    THeldFolders* folders, TFileDescriptor* listed, const TPassOverUnlooked* passOver)
{
    const auto fail = [&](int why) {
        entries.clear();
        identity = {};
        if (error)
            *error = why;
        return false;
    };
    // The walk ends in a path descriptor, which a link the rule follows may end in as well (a folder
    // opened for reading without following the link at its end would refuse the link as no
    // folder); the folder it stands for is then opened through it, never by its name again.
    TFileDescriptor end;
    struct stat info;
    if (const int refused = OpenNamed(folder, O_PATH, end, folders, nullptr, nullptr, &info); refused != 0)
        return fail(refused);
    if (!S_ISDIR(info.st_mode))
        return fail(ENOTDIR);
    TFileDescriptor fd(::openat(end.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen())
        return fail(errno);
    if (listed)
        *listed = std::move(end);
    return ListOpenFolder(std::move(fd), nullptr, entries, identity, error, passOver);
}

bool ListOpenFolder(TFileDescriptor folder, const TFolderIdentity* expected, std::vector<TSearchRec>& entries,
    TFolderIdentity& identity, int* error, const TPassOverUnlooked* passOver)
{
    entries.clear();
    identity = {};
    const auto fail = [&](int reason) {
        entries.clear();
        if (error)
            *error = reason;
        return false;
    };
    struct stat own;
    if (::fstat(folder.Get(), &own) != 0)
        return fail(errno);
    identity = { static_cast<uint64_t>(own.st_dev), static_cast<uint64_t>(own.st_ino) };
    if (expected && !(*expected == identity))
        return fail(kErrorFolderReplaced);
    // The folder's entries are read from the system directly, not through the C library's readdir,
    // which takes a listing that fails with ENOENT for its end: a network or FUSE file system may
    // answer so for a folder that is still there, and the entries not read yet would be lost
    // without a word. Every error of the listing fails it with that error.
    constexpr size_t kListingBufferWords = 4096;
    const std::unique_ptr<uint64_t[]> words(new uint64_t[kListingBufferWords]);
    char* const buffer = reinterpret_cast<char*>(words.get());
    const bool kindsUnknown = g_listedKindsUnknown.load();
    for (;;) {
        const ssize_t got = ::getdents64(folder.Get(), buffer, kListingBufferWords * sizeof(uint64_t));
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            if (const TListingEntryHook hook = g_listingEntryHook.load())
                hook(folder.Get(), entry->d_name);
            TSearchRec rec;
            rec.Name = name;
            rec.IsHidden = name[0] == '.';
            rec.Listed = kindsUnknown ? lkUnknown : listedKindOfType(entry->d_type);
            // Where the listing does not tell the kind, the entry is looked at as it is (no link
            // followed) to tell it, so that the caller can judge it as it would one of known kind.
            struct statx info;
            bool seen = false;
            int lookError = 0;
            if (rec.Listed == lkUnknown) {
                seen = statEntry(folder.Get(), entry->d_name, info);
                if (seen)
                    rec.Listed = listedKindOfMode(info.stx_mode);
                else
                    lookError = errno;
            }
            if (passOver && *passOver) {
                if (const uint32_t passed = (*passOver)(rec.Name, rec.Listed); passed != 0) {
                    rec.PassedOver = passed;
                    entries.push_back(std::move(rec));
                    continue;
                }
            }
            if (!seen && lookError == 0 && !statEntry(folder.Get(), entry->d_name, info))
                lookError = errno;
            if (lookError != 0) {
                // An entry that cannot be looked at keeps the reason, to be named: one gone since
                // the listing (the user may have meant it, and the search cannot tell) as much as
                // one that cannot be looked at for another reason (a folder the user may read but
                // not search).
                rec.LookError = lookError;
                entries.push_back(std::move(rec));
                continue;
            }
            recordEntry(folder.Get(), entry->d_name, info, rec);
            entries.push_back(std::move(rec));
        }
    }
    // A folder that lost its last name while it was listed is gone, not empty (the system may end
    // such a listing without an error).
    struct stat after;
    if (::fstat(folder.Get(), &after) != 0)
        return fail(errno);
    if (after.st_nlink == 0)
        return fail(ENOENT);
    return true;
}

void SetListingEntryHookForTesting(TListingEntryHook hook) { g_listingEntryHook.store(hook); }

void SetListedKindsUnknownForTesting(bool unknown) { g_listedKindsUnknown.store(unknown); }

bool GetNamedSearchRec(const std::string& path, TSearchRec& rec, int* error, THeldFolders* folders)
{
    rec = {};
    if (error)
        *error = 0;
    const auto nothing = [&](int why) {
        if (error)
            *error = why;
        rec = {};
        return false;
    };
    TFileDescriptor end;
    THeldEntry at;
    const int refused = OpenNamed(path, O_PATH, end, folders, &at);
    // A way that could not be walked to the name's folder (another user's link on it, a folder
    // missing or not searchable) says why before anything at the name is looked at: the link's
    // reason comes first, and nothing behind it is seen.
    if (!at)
        return nothing(refused);
    // The entry itself, in the folder the walk found: whether it is a link is its own, not its end's.
    // A name followed by "/" is the folder it leads to, as the system takes it, never a link itself.
    const bool folderAsked = path.size() > 1 && path.ends_with('/');
    struct statx own;
    const bool ownSeen = !folderAsked && statEntry(at.Fd(), at.name.c_str(), own);
    if (refused != 0) {
        // A link whose end is missing or lies in a loop of links leads nowhere, as a listing finds
        // it; one the rule refuses, or whose way cannot be looked at, keeps that reason.
        if (!ownSeen || !S_ISLNK(own.stx_mode))
            return nothing(refused);
        fillRecord(own, nullptr, rec);
        if (!NothingThere(refused) && refused != ELOOP)
            rec.LookError = refused;
    } else {
        // What the entry leads to is what the walk opened, never looked up by its name again.
        struct statx target;
        if (!statOpen(end.Get(), target))
            return nothing(errno);
        fillRecord(ownSeen ? own : target, &target, rec);
    }
    rec.Name = LastPartOf(path);
    rec.IsHidden = !rec.Name.empty() && rec.Name[0] == '.';
    return true;
}

int LookAtNamed(const std::string& path, struct stat& info, THeldFolders* folders)
{
    info = {};
    TFileDescriptor end;
    return OpenNamed(path, O_PATH, end, folders, nullptr, nullptr, &info);
}

int OpenNamedForReading(
    const std::string& path, TFileDescriptor& fd, struct stat& info, THeldFolders* folders, THeldEntry* where)
{
    fd.Reset();
    info = {};
    // The type is looked at through a path descriptor of the end before the end is opened for
    // reading: a pipe would wait for a writer, and a device may act on being opened.
    TFileDescriptor end;
    THeldEntry at;
    TWalkedEntry walked;
    if (const int refused = OpenNamed(path, O_PATH, end, folders, &at, &walked, &info); refused != 0)
        return refused;
    if (!S_ISREG(info.st_mode))
        return 0;
    // The end is opened for reading by its own name in the folder the walk ended in (never a link
    // there), and taken only as the file looked at: one that took its place meanwhile is not read.
    CallHeldStepHook(THeldStep::LookedAt, path);
    const int folder = walked.folder.IsOpen() ? walked.folder.Get() : at.Fd();
    TFileDescriptor opened(
        ::openat(folder, walked.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.IsOpen())
        return NothingThere(errno) || errno == ELOOP ? kErrorFileChanged : errno;
    struct stat now;
    if (::fstat(opened.Get(), &now) != 0)
        return errno;
    if (now.st_dev != info.st_dev || now.st_ino != info.st_ino)
        return kErrorFileChanged;
    if (where) {
        *where = HeldEntryOfWalk(at.folder, std::move(walked));
        if (!*where)
            return errno;
    }
    info = now;
    fd = std::move(opened);
    return 0;
}

int NamedEndOf(const std::string& path, TNamedEnd& end, THeldFolders* folders)
{
    end = {};
    TFileDescriptor opened;
    THeldEntry at;
    TWalkedEntry walked;
    if (const int refused = OpenNamed(path, O_PATH, opened, folders, &at, &walked); refused != 0)
        return refused;
    struct stat folder;
    if (::fstat(walked.folder.IsOpen() ? walked.folder.Get() : at.Fd(), &folder) != 0)
        return errno;
    end = { uint64_t(folder.st_dev), uint64_t(folder.st_ino), walked.name };
    return 0;
}

bool NameHasNoLink(const std::string& path)
{
    // Only an absolute path of names alone can be the file's own spelling.
    if (!path.starts_with('/'))
        return false;
    std::vector<std::string_view> names;
    for (size_t from = 1; from <= path.size();) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view name(path.data() + from, slash - from);
        if (name.empty() || name == "." || name == "..")
            return path == "/";
        names.push_back(name);
        from = slash + 1;
    }
    // Each name is looked at as it is, from the folder above it: no link is followed on the way.
    // raw-lookup: the root, where the walk starts
    TFileDescriptor here(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const std::string_view name : names) {
        if (!here.IsOpen())
            return false;
        const std::string part(name);
        TFileDescriptor next(::openat(here.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info;
        if (!next.IsOpen() || ::fstat(next.Get(), &info) != 0 || S_ISLNK(info.st_mode))
            return false;
        here = std::move(next);
    }
    return here.IsOpen();
}

bool NothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

bool FolderExists(const std::string& path)
{
    struct stat info;
    return !path.empty() && LookAtNamed(path, info) == 0 && S_ISDIR(info.st_mode);
}

int NamedLeadsInto(const std::string& path, const TFolderIdentity& folder, bool& inside, THeldFolders* folders)
{
    inside = false;
    TFileDescriptor end;
    THeldEntry at;
    TWalkedEntry walked;
    struct stat info;
    if (const int refused = OpenNamed(path, O_PATH, end, folders, &at, &walked, &info); refused != 0)
        return refused;
    // From the end (a folder) or the folder that holds the end's own name, up through each folder's
    // own parent: ".." is never a link, so the way up is where the end really lies, whatever way led
    // to it. A file system's root is its own parent. The way up keeps open the folder it stands in
    // and the next: what the walk opened besides is let go of first.
    TFileDescriptor here;
    if (S_ISDIR(info.st_mode)) {
        here = std::move(end);
    } else {
        end.Reset();
        here
            = walked.folder.IsOpen() ? std::move(walked.folder) : TFileDescriptor(::fcntl(at.Fd(), F_DUPFD_CLOEXEC, 0));
    }
    walked.folder.Reset();
    at = {};
    if (!here.IsOpen())
        return errno;
    for (;;) {
        struct stat own;
        if (::fstat(here.Get(), &own) != 0)
            return errno;
        if (uint64_t(own.st_dev) == folder.Device && uint64_t(own.st_ino) == folder.Inode) {
            inside = true;
            return 0;
        }
        TFileDescriptor parent(::openat(here.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (!parent.IsOpen() || ::fstat(parent.Get(), &above) != 0)
            return errno;
        if (above.st_dev == own.st_dev && above.st_ino == own.st_ino)
            return 0;
        here = std::move(parent);
    }
}

} // namespace rs
