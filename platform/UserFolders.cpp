// Design note: the walk holds one open folder at a time (O_PATH, never following a link on its own)
// and takes the next name relative to it, so what was looked at is what is used. A link is read and
// its target walked by the same steps, name by name, from the root or from the link's folder, so the
// rule is asked again for every link of the target as well. Every operation after the walk names the
// file relative to the open folder (openat, renameat, unlinkat, fstatat), so nothing is looked up by
// path again.
#include "platform/UserFolders.h"

#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/FolderRemoval.h"
#include "platform/HeldFolders.h"
#include "platform/LinkRule.h"
#include "platform/LinkWalk.h"
#include "platform/NormalPaths.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"
#include "platform/UserConfigDir.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    // As many links as the system itself follows in one path.
    constexpr int kMaxLinks = 40;
    // Tries of one step while someone else makes or swaps the same name.
    constexpr int kMaxTries = 16;

    std::atomic<TUserFolderCheckHook> g_checkHook { nullptr };
    // Set while UserDesktopDir reads user-dirs.dirs, whose walk asks for the base folders again.
    thread_local bool t_readingUserDirs = false;
    // How many TUserDesktopDirKept live on this thread, and what the first read under them gave.
    thread_local int t_desktopKeptDepth = 0;
    thread_local std::optional<std::string> t_desktopKept;

    int64_t ModifiedNs(const struct stat& info)
    {
        return int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
    }
    std::atomic<TUserFolderStepHook> g_stepHook { nullptr };

    void RunCheckHook()
    {
        if (const TUserFolderCheckHook hook = g_checkHook.load())
            hook();
    }

    bool IsAtOrBelow(const std::string& path, const std::string& folder)
    {
        return folder == "/" || path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
    }

    // The spelling every operation walks: absolute, without "." parts, doubled "/" and the ".." that
    // can go (NormalPath), so that the base folder is chosen on the path as the walk will take it.
    std::string Spelled(const std::string& path) { return NormalPath(AbsolutePath(path)); }

    // A folder reached by the walk: open, with the path it has without links, and the path to show
    // for it (the caller's own names as far as the caller's path goes).
    struct TPlace
    {
        TFileDescriptor fd;
        std::string physical;
        std::string shown;
    };

    bool OpenRoot(TPlace& place)
    {
        // raw-lookup: the root, where the walk starts
        place.fd.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        place.physical = "/";
        place.shown = "/";
        return place.fd.IsOpen();
    }

    bool CopyPlace(const TPlace& from, TPlace& to, bool shownAsPhysical)
    {
        to.fd.Reset(::openat(from.fd.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        to.physical = from.physical;
        to.shown = shownAsPhysical ? from.physical : from.shown;
        return to.fd.IsOpen();
    }

    // The way from the root to a folder, name by name, under the rule of UserFolders.h.
    class TWalker
    {
    public:
        explicit TWalker(bool create)
            : m_create(create)
        { }

        // Opens the folder of the names, from the root; the first anchorDepth names lead to the
        // anchor.
        bool OpenFolder(const std::vector<std::string>& names, size_t anchorDepth, TPlace& place)
        {
            if (!OpenRoot(place))
                return Fail(errno);
            if (anchorDepth == 0)
                m_anchor = "/";
            for (size_t i = 0; i < names.size(); ++i) {
                if (!Step(place, names[i], false, m_create))
                    return false;
                if (i + 1 == anchorDepth)
                    m_anchor = place.physical;
            }
            return true;
        }

        // From the open folder to the file of the name: the name itself when it is no link, else
        // the regular file its links lead to, each link and the file the user's own. place and
        // name then say where that file is; exists whether it is there.
        bool ReachFile(TPlace& place, std::string& name, bool& exists)
        {
            const std::string shownFile = JoinedPath(place.shown, name);
            bool throughLink = false;
            exists = false;
            for (;;) {
                // Looked at through a descriptor of the entry itself, so that a link's owner and
                // target are those of one link.
                TFileDescriptor entry;
                struct stat info
                {
                };
                if (const int error = OpenAsItIs(place.fd.Get(), name.c_str(), entry, info); error != 0) {
                    // A link that leads nowhere has no file to write through it.
                    if (throughLink && error == ENOENT)
                        return Refuse(shownFile);
                    return error == ENOENT || Fail(error);
                }
                if (!S_ISLNK(info.st_mode)) {
                    if (throughLink && (!S_ISREG(info.st_mode) || info.st_uid != RunningUser()))
                        return Refuse(shownFile);
                    exists = true;
                    m_file = info;
                    return true;
                }
                if (++m_links > kMaxLinks || !FollowsLinkOf(info.st_uid, loUserOnly))
                    return Refuse(shownFile);
                std::string target;
                if (const int error = ReadLinkTarget(entry.Get(), target); error != 0)
                    return Fail(error);
                std::vector<std::string> names = PathNames(target);
                if (names.empty() || names.back() == "..")
                    return Refuse(shownFile);
                TPlace next;
                if (!(target.starts_with('/') ? OpenRoot(next) : CopyPlace(place, next, true)))
                    return Fail(errno);
                for (size_t i = 0; i + 1 < names.size(); ++i) {
                    // A folder of the target that is missing, or cannot be opened, leaves the link
                    // leading nowhere; a refused link there is named itself.
                    if (!Step(next, names[i], false, false))
                        return m_refused ? false : Refuse(shownFile);
                }
                place = std::move(next);
                name = names.back();
                throughLink = true;
            }
        }

        [[nodiscard]] const struct stat& File() const { return m_file; }

        int error = 0;
        std::string refused;
        std::vector<std::string> created;

    private:
        // One name down from place. A name that is missing is made when create is set; a link
        // below the anchor (or, with chainStrict, any link) is followed only when it, its links
        // and the folder it leads to are the user's own, one at or above the anchor when it is
        // root's or the user's.
        bool Step(TPlace& place, const std::string& name, bool chainStrict, bool create)
        {
            if (name == "..") {
                TFileDescriptor parent(::openat(place.fd.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!parent.IsOpen())
                    return Fail(errno);
                place.fd = std::move(parent);
                place.physical = FolderPartOf(place.physical);
                place.shown = JoinedPath(place.shown, name);
                return true;
            }
            for (int attempt = 0; attempt < kMaxTries; ++attempt) {
                struct stat info
                {
                };
                if (::fstatat(place.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno != ENOENT || !create)
                        return Fail(errno);
                    if (::mkdirat(place.fd.Get(), name.c_str(), 0777) == 0)
                        created.push_back(JoinedPath(place.shown, name));
                    else if (errno != EEXIST)
                        return Fail(errno);
                    continue;
                }
                if (S_ISLNK(info.st_mode)) {
                    // The link is decided on and read through a descriptor of its own; one swapped
                    // since it was looked at is looked at again.
                    TFileDescriptor link;
                    if (const int error = OpenAsItIs(place.fd.Get(), name.c_str(), link, info); error != 0) {
                        if (error == ENOENT)
                            continue;
                        return Fail(error);
                    }
                    if (!S_ISLNK(info.st_mode))
                        continue;
                    return Follow(place, name, link.Get(), info, chainStrict || BelowAnchor(place.physical));
                }
                if (!S_ISDIR(info.st_mode))
                    return Fail(ENOTDIR);
                if (const TUserFolderStepHook hook = g_stepHook.load())
                    hook(name);
                TFileDescriptor child(
                    ::openat(place.fd.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!child.IsOpen()) {
                    // Swapped for something else since it was looked at: look again.
                    if (errno == ENOTDIR || errno == ELOOP || errno == ENOENT)
                        continue;
                    return Fail(errno);
                }
                place.fd = std::move(child);
                place.physical = JoinedPath(place.physical, name);
                place.shown = JoinedPath(place.shown, name);
                return true;
            }
            return Fail(EAGAIN);
        }

        // Follows the link open as link (name in place): strict, only where it is the user's own.
        bool Follow(TPlace& place, const std::string& name, int link, const struct stat& info, bool strict)
        {
            const std::string shownLink = JoinedPath(place.shown, name);
            if (!FollowsLinkOf(info.st_uid, strict ? loUserOnly : loUserOrRoot))
                return Refuse(shownLink);
            if (++m_links > kMaxLinks)
                return Fail(ELOOP);
            std::string target;
            if (const int error = ReadLinkTarget(link, target); error != 0)
                return Fail(error);
            TPlace at;
            if (!(target.starts_with('/') ? OpenRoot(at) : CopyPlace(place, at, true)))
                return Fail(errno);
            const std::vector<std::string> names = PathNames(target);
            for (size_t i = 0; i < names.size(); ++i)
                if (!Step(at, names[i], strict && i + 1 == names.size(), false))
                    return false;
            if (strict) {
                struct stat folder
                {
                };
                if (::fstat(at.fd.Get(), &folder) != 0)
                    return Fail(errno);
                if (folder.st_uid != RunningUser())
                    return Refuse(shownLink);
            }
            place.fd = std::move(at.fd);
            place.physical = std::move(at.physical);
            place.shown = shownLink;
            return true;
        }

        [[nodiscard]] bool BelowAnchor(const std::string& folder) const
        {
            return !m_anchor.empty() && IsAtOrBelow(folder, m_anchor);
        }

        bool Fail(int code)
        {
            error = code;
            return false;
        }

        bool Refuse(const std::string& path)
        {
            m_refused = true;
            if (refused.empty())
                refused = path;
            return Fail(EPERM);
        }

        bool m_create;
        bool m_refused = false;
        int m_links = 0;
        std::string m_anchor; // the anchor's path without links, once reached
        struct stat m_file
        {
        };
    };

    // How many names of path (absolute, in its normal spelling) lead to its anchor: its base folder's,
    // else those of the folder that holds the last name.
    size_t AnchorDepthOf(const std::string& path, size_t folderNames)
    {
        const std::string anchor = UserFolderAnchorOf(path);
        return anchor.empty() ? folderNames : PathNames(anchor).size();
    }

    // Opens the folder of the file or folder at path (absolute, in its normal spelling, not ending in
    // "/") and gives its last name.
    bool OpenFolderOf(const std::string& path, TWalker& walker, TPlace& folder, std::string& name)
    {
        std::vector<std::string> names = PathNames(path);
        if (names.empty() || names.back() == ".." || path.ends_with('/')) {
            walker.error = EISDIR;
            return false;
        }
        name = names.back();
        names.pop_back();
        return walker.OpenFolder(names, AnchorDepthOf(path, names.size()), folder);
    }

    std::string TemporaryName()
    {
        thread_local std::mt19937_64 generator { std::random_device {}() };
        static constexpr char kHex[] = "0123456789abcdef";
        uint64_t value = generator();
        std::string name = ".rs-";
        for (int i = 0; i < 16; ++i, value >>= 4)
            name.push_back(kHex[value & 15]);
        return name + ".tmp";
    }

    bool WriteAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            bytes.remove_prefix(size_t(written));
        }
        return true;
    }

    // A temporary file in the open folder, listed for the clean-up of a signal with a descriptor of
    // that folder: should the folder be swapped meanwhile, the clean-up still removes the file made.
    class TTemporaryIn
    {
    public:
        TTemporaryIn(const TUserFileTarget& target)
            : m_target(target)
        { }
        TTemporaryIn(const TTemporaryIn&) = delete;
        TTemporaryIn& operator=(const TTemporaryIn&) = delete;
        ~TTemporaryIn() { Remove(); }

        // Made with the permission bits mode less the umask. errno, 0 when made.
        int Make(mode_t mode)
        {
            for (int attempt = 0; attempt < 100; ++attempt) {
                std::string name = TemporaryName();
                const TTemporaryFilesLock lock;
                fd.Reset(::openat(m_target.folder.Get(), name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
                if (fd.IsOpen()) {
                    struct stat folder
                    {
                    };
                    const int error = ::fstat(m_target.folder.Get(), &folder) != 0
                        ? errno
                        : ListTemporaryFile(m_target.folder.Get(), folder.st_dev, folder.st_ino, name);
                    if (error != 0) {
                        fd.Reset();
                        (void)::unlinkat(m_target.folder.Get(), name.c_str(), 0);
                        return error;
                    }
                    m_name = std::move(name);
                    m_device = folder.st_dev;
                    m_inode = folder.st_ino;
                    return 0;
                }
                if (errno != EEXIST)
                    return errno;
            }
            return EEXIST;
        }

        // Gives the finished file the target's name. errno, 0 when done.
        int TakeTargetName()
        {
            const TTemporaryFilesLock lock;
            if (::renameat(m_target.folder.Get(), m_name.c_str(), m_target.folder.Get(), m_target.name.c_str()) != 0)
                return errno;
            UnlistTemporaryFile(m_device, m_inode, m_name);
            m_name.clear();
            return 0;
        }

        TFileDescriptor fd;

    private:
        void Remove()
        {
            fd.Reset();
            if (m_name.empty())
                return;
            const TTemporaryFilesLock lock;
            if (::unlinkat(m_target.folder.Get(), m_name.c_str(), 0) != 0 && errno != ENOENT) {
                const int error = errno;
                ReportTemporaryNotRemoved(JoinedPath(m_target.folderPath, m_name), error);
            }
            UnlistTemporaryFile(m_device, m_inode, m_name);
            m_name.clear();
        }

        const TUserFileTarget& m_target;
        std::string m_name;
        // The folder's identity, by which the file is listed.
        uint64_t m_device = 0;
        uint64_t m_inode = 0;
    };

    // Writes bytes as name in the open folder of target. errno, 0 when done; midway tells a failure
    // after the temporary file was made.
    int WriteThrough(const TUserFileTarget& target, std::string_view bytes, bool ownerExecute, bool& midway)
    {
        const int folder = target.folder.Get();
        struct stat info
        {
        };
        // A link that took the checked file's place is replaced by the new file, never followed.
        // Only no file there is a new file: a look that failed otherwise leaves open whose file,
        // and of what mode, would be replaced.
        const bool looked = ::fstatat(folder, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (!looked && errno != ENOENT && errno != ENOTDIR)
            return errno;
        const bool exists = looked && !S_ISLNK(info.st_mode);
        if (exists) {
            if (!S_ISREG(info.st_mode))
                return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            // Read-only means no write permission, also for a user (such as root) whom the system
            // would let write anyway: the program's own refusal, named as such.
            if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                return kErrorReadOnly;
            if (!(info.st_uid == ::getuid() && (info.st_mode & S_IWUSR) != 0)
                && ::faccessat(folder, target.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
                return errno;
        }
        // A file that replaces another is made for its maker alone and gets the old one's bits once
        // it has the old one's owner: no one opens it meanwhile to read what is written into it.
        TTemporaryIn temporary(target);
        if (const int error = temporary.Make(exists ? 0600 : 0666); error != 0)
            return error;
        midway = true;
        const int fd = temporary.fd.Get();
        struct stat created
        {
        };
        if (::fstat(fd, &created) != 0)
            return errno;
        mode_t mode = created.st_mode & 07777;
        uid_t owner = created.st_uid;
        if (exists) {
            // Keeping the owner only works for a privileged user; for anyone else the file is theirs.
            // A change of owner may drop special mode bits, so the mode is set after it.
            if ((created.st_uid != info.st_uid || created.st_gid != info.st_gid)
                && ::fchown(fd, info.st_uid, info.st_gid) == 0)
                owner = info.st_uid;
            mode = info.st_mode & 07777;
        }
        if (ownerExecute && owner == RunningUser())
            mode |= S_IXUSR;
        if (mode != (created.st_mode & 07777) || owner != created.st_uid)
            if (::fchmod(fd, mode) != 0)
                return errno;
        if (!WriteAll(fd, bytes) || ::fsync(fd) != 0 || temporary.fd.Close() != 0)
            return errno;
        if (const int error = temporary.TakeTargetName(); error != 0)
            return error;
        // The new name reaches the disk with its folder; until then the file is not saved.
        return SyncFolderAt(folder, target.name);
    }

} // namespace

std::string UserFolderAnchorOf(const std::string& path)
{
    if (path.empty())
        return {};
    // Only the names before a ".." that had to stay (after a link): whatever follows it is walked as
    // it comes.
    std::vector<std::string> names = PathNames(Spelled(path));
    names.erase(std::find(names.begin(), names.end(), std::string("..")), names.end());

    std::vector<std::string> best;
    bool found = false;
    const auto consider = [&](const std::string& base) {
        if (!base.starts_with('/'))
            return;
        const std::vector<std::string> baseNames = PathNames(base);
        if (baseNames.empty() || std::find(baseNames.begin(), baseNames.end(), "..") != baseNames.end()
            || baseNames.size() >= names.size() || !std::equal(baseNames.begin(), baseNames.end(), names.begin()))
            return;
        if (!found || baseNames.size() < best.size())
            best = baseNames;
        found = true;
    };
    for (const std::string& base : { UserHomeDir(), UserConfigBaseDir(), UserDataBaseDir() })
        consider(base);
    // The desktop folder is told by a file in the configuration folder, which is read by this rule in
    // turn: it is read only for a path below none of the other folders (the program's own files are
    // below those), and for that read itself the desktop is no base.
    if (!found && !t_readingUserDirs)
        consider(UserDesktopDir());
    if (!found)
        return {};
    std::string anchor;
    for (const std::string& name : best)
        anchor += "/" + name;
    return anchor;
}

TUserFileTarget OpenUserFileTarget(const std::string& path, bool createFolders)
{
    TUserFileTarget target;
    TWalker walker(createFolders);
    TPlace folder;
    std::string name;
    if (OpenFolderOf(Spelled(path), walker, folder, name)) {
        TPlace file;
        std::string fileName = name;
        if (CopyPlace(folder, file, false) && walker.ReachFile(file, fileName, target.exists)) {
            target.allowed = true;
            if (target.exists) {
                target.device = uint64_t(walker.File().st_dev);
                target.inode = uint64_t(walker.File().st_ino);
                target.mode = uint32_t(walker.File().st_mode);
                target.modifiedNs = ModifiedNs(walker.File());
            }
            target.folder = std::move(file.fd);
            target.folderPath = file.physical;
            target.name = fileName;
        } else if (!walker.refused.empty()) {
            target.nameRefused = true;
            target.folder = std::move(folder.fd);
            target.folderPath = folder.physical;
            target.name = name;
        }
    }
    target.error = target.allowed ? 0 : walker.error;
    target.refusedLink = walker.refused;
    target.createdFolders = walker.created;
    return target;
}

TUserFolderResult WriteInUserFolders(const std::string& path, std::string_view bytes, bool ownerExecute)
{
    TUserFolderResult result;
    if (path.empty()) {
        result.error = ENOENT;
        return result;
    }
    const TUserFileTarget target = OpenUserFileTarget(path, true);
    result.refusedLink = target.refusedLink;
    result.createdFolders = target.createdFolders;
    if (!target.allowed) {
        result.error = target.error;
        return result;
    }
    RunCheckHook();
    result.error = WriteThrough(target, bytes, ownerExecute, result.failedMidway);
    result.failedMidway = result.failedMidway && result.error != 0;
    result.done = result.error == 0;
    return result;
}

TUserFolderResult RemoveUserFile(const std::string& path)
{
    TUserFolderResult result;
    TWalker walker(false);
    TPlace folder;
    std::string name;
    if (!OpenFolderOf(Spelled(path), walker, folder, name)) {
        result.refusedLink = walker.refused;
        result.error = walker.error;
        result.done = walker.error == ENOENT;
        return result;
    }
    RunCheckHook();
    if (::unlinkat(folder.fd.Get(), name.c_str(), 0) != 0 && errno == EISDIR) {
        [[maybe_unused]] const int ignored = ::unlinkat(folder.fd.Get(), name.c_str(), AT_REMOVEDIR);
    }
    struct stat info
    {
    };
    result.done = ::fstatat(folder.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    result.error = result.done ? 0 : EEXIST;
    return result;
}

void RemoveEmptyUserFolders(const std::vector<std::string>& folders)
{
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        TWalker walker(false);
        TPlace parent;
        std::string name;
        if (OpenFolderOf(Spelled(*it), walker, parent, name)) {
            [[maybe_unused]] const int ignored = ::unlinkat(parent.fd.Get(), name.c_str(), AT_REMOVEDIR);
        }
    }
}

TUserFolderResult RemoveUserFolderTree(const std::string& path)
{
    TUserFolderResult result;
    std::string folder = path;
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    if (folder.empty()) {
        result.error = ENOENT;
        return result;
    }
    TWalker walker(false);
    TPlace parent;
    std::string name;
    if (!OpenFolderOf(Spelled(folder), walker, parent, name)) {
        result.refusedLink = walker.refused;
        result.error = walker.error;
        result.done = walker.error == ENOENT;
        return result;
    }
    RunCheckHook();
    struct stat info
    {
    };
    if (::fstatat(parent.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        result.error = errno;
        result.done = errno == ENOENT;
        return result;
    }
    // Whoever owns it, a link in the folder's place is not deleted through.
    if (S_ISLNK(info.st_mode)) {
        result.refusedLink = JoinedPath(parent.shown, name);
        result.error = EPERM;
        return result;
    }
    result.done = RemoveFolderTreeIn(parent.fd.Get(), name);
    result.error = result.done ? 0 : EEXIST;
    return result;
}

namespace {

    // The look that a read or a look at a file in the user's folders begins with: Read where a
    // regular file is there, target then holding its folder, name and identity.
    TUserFileRead LookAtUserFile(const std::string& path, TUserFileTarget& target)
    {
        TUserFileRead look;
        target = OpenUserFileTarget(path, false);
        look.refusedLink = target.refusedLink;
        if (!target.refusedLink.empty()) {
            look.status = TUserFileReadStatus::Refused;
            return look;
        }
        if (!target.allowed) {
            look.error = target.error;
            look.status = NothingThere(target.error) ? TUserFileReadStatus::Missing : TUserFileReadStatus::Failed;
            return look;
        }
        // A pipe waits for a writer when opened, a device may act on being opened: neither is.
        if (!target.exists || !S_ISREG(target.mode))
            return look;
        look.status = TUserFileReadStatus::Read;
        return look;
    }

} // namespace

TUserFileRead ReadInUserFolders(const std::string& path, uint64_t sizeLimit)
{
    if (const int error = ProbeFailureForTesting(path); error != 0) {
        TUserFileRead failed;
        failed.error = error;
        failed.status = NothingThere(error) ? TUserFileReadStatus::Missing : TUserFileReadStatus::Failed;
        return failed;
    }
    TUserFileTarget target;
    TUserFileRead read = LookAtUserFile(path, target);
    if (read.status != TUserFileReadStatus::Read)
        return read;
    RunCheckHook();
    const TFileDescriptor fd(
        ::openat(target.folder.Get(), target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.IsOpen()) {
        read.error = errno;
        // A link that took the checked file's place is not followed.
        if (errno == ELOOP) {
            read.refusedLink = Spelled(path);
            read.status = TUserFileReadStatus::Refused;
        } else {
            read.status = errno == ENOENT ? TUserFileReadStatus::Missing : TUserFileReadStatus::Failed;
        }
        return read;
    }
    // Only the file looked at is read: another that took its name meanwhile may be anything.
    struct stat opened
    {
    };
    if (::fstat(fd.Get(), &opened) != 0) {
        read.error = errno;
        read.status = TUserFileReadStatus::Failed;
        return read;
    }
    if (uint64_t(opened.st_dev) != target.device || uint64_t(opened.st_ino) != target.inode
        || (opened.st_mode & S_IFMT) != (target.mode & S_IFMT)) {
        read.error = kErrorFileChanged;
        read.status = TUserFileReadStatus::Failed;
        return read;
    }
    TUserFileRead bytes = ReadOpenFile(fd.Get(), sizeLimit);
    bytes.refusedLink = std::move(read.refusedLink);
    return bytes;
}

TUserFileRead LookInUserFolders(const std::string& path)
{
    TUserFileTarget target;
    TUserFileRead look = LookAtUserFile(path, target);
    look.modifiedNs = look.status == TUserFileReadStatus::Read ? target.modifiedNs : 0;
    return look;
}

TUserFileRead ReadOpenFile(int fd, uint64_t sizeLimit)
{
    TUserFileRead read;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        read.error = errno;
        read.status = TUserFileReadStatus::Failed;
        return read;
    }
    if (!S_ISREG(info.st_mode))
        return read;
    if (uint64_t(info.st_size) > sizeLimit) {
        read.status = TUserFileReadStatus::TooLarge;
        return read;
    }
    // A file that grows meanwhile is read only up to the size it had.
    read.bytes.assign(size_t(info.st_size), '\0');
    size_t done = 0;
    while (done < read.bytes.size()) {
        const ssize_t got = ::pread(fd, read.bytes.data() + done, read.bytes.size() - done, off_t(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            read.error = errno;
            read.bytes.clear();
            read.status = TUserFileReadStatus::Failed;
            return read;
        }
        if (got == 0)
            break;
        done += size_t(got);
    }
    read.bytes.resize(done);
    read.status = TUserFileReadStatus::Read;
    read.modifiedNs = ModifiedNs(info);
    return read;
}

namespace {

    // Opens the folder at path below the user's folders by their rule of links (the walk's refusal
    // and error in walker where it cannot).
    bool OpenUserFolderWalk(const std::string& path, TWalker& walker, TPlace& place)
    {
        std::string folder = Spelled(path);
        while (folder.size() > 1 && folder.ends_with('/'))
            folder.pop_back();
        const std::vector<std::string> names = PathNames(folder);
        return walker.OpenFolder(names, AnchorDepthOf(folder, names.size()), place);
    }

} // namespace

TUserFolder OpenUserFolder(const std::string& path)
{
    TUserFolder result;
    TWalker walker(false);
    TPlace place;
    if (OpenUserFolderWalk(path, walker, place))
        result.fd = std::move(place.fd);
    result.refusedLink = walker.refused;
    result.error = result.fd.IsOpen() ? 0 : walker.error;
    return result;
}

TUserFolderFiles ListUserFolderFiles(const std::string& path)
{
    TUserFolderFiles result;
    TWalker walker(false);
    TPlace place;
    if (!OpenUserFolderWalk(path, walker, place)) {
        result.refusedLink = walker.refused;
        result.error = walker.error;
        return result;
    }
    // The walk's folder is opened for listing through its own descriptor, never by its path again.
    TFileDescriptor listing(::openat(place.fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.IsOpen()) {
        result.error = errno;
        return result;
    }
    std::vector<TSearchRec> entries;
    TFolderIdentity identity;
    if (!ListOpenFolder(std::move(listing), nullptr, entries, identity, &result.error))
        return result;
    for (const TSearchRec& entry : entries) {
        bool regular = !entry.IsLink && entry.Kind == srFile;
        if (entry.IsLink) {
            // A link is judged by the rule from the listed folder, as a read of it would be.
            TPlace from;
            std::string name = entry.Name;
            bool exists = false;
            TWalker linkWalker(false);
            regular = CopyPlace(place, from, false) && linkWalker.ReachFile(from, name, exists) && exists
                && S_ISREG(linkWalker.File().st_mode);
        }
        if (regular)
            result.names.push_back(entry.Name);
    }
    return result;
}

std::string DesktopDirOfUserDirs(std::string_view content, const std::string& home)
{
    // Lines such as XDG_DESKTOP_DIR="$HOME/Desktop"; the last one counts, as the desktop reads them.
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    std::string desktop;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = std::min(content.find('\n', start), content.size());
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.starts_with(kKey))
            continue;
        line.remove_prefix(kKey.size());
        if (line.size() > 2 && line.front() == '"' && line.back() == '"')
            line = line.substr(1, line.size() - 2);
        std::string value = line.starts_with("$HOME") ? home + std::string(line.substr(5)) : std::string(line);
        while (value.size() > 1 && value.ends_with('/'))
            value.pop_back();
        // Only an absolute folder names a place; anything else would be taken from the working folder.
        desktop = value.starts_with('/') && value.find('\0') == std::string::npos ? std::move(value) : std::string();
    }
    return desktop;
}

namespace {

    std::string ReadUserDesktopDir()
    {
        const std::string home = UserHomeDir();
        if (home.empty())
            return {};
        const std::string config = UserConfigBaseDir();
        if (config.empty() || t_readingUserDirs)
            return home + "/Desktop";
        // Set for the read alone, also where it throws.
        struct TReadingUserDirs
        {
            TReadingUserDirs() { t_readingUserDirs = true; }
            ~TReadingUserDirs() { t_readingUserDirs = false; }
        };
        TUserFileRead read;
        {
            const TReadingUserDirs reading;
            read = ReadInUserFolders(config + "/user-dirs.dirs", 64 * 1024);
        }
        const std::string named
            = read.status == TUserFileReadStatus::Read ? DesktopDirOfUserDirs(read.bytes, home) : "";
        return named.empty() ? home + "/Desktop" : named;
    }

} // namespace

std::string UserDesktopDir()
{
    // The read that asks for the base folders once more (t_readingUserDirs) is never kept.
    if (t_desktopKeptDepth == 0 || t_readingUserDirs)
        return ReadUserDesktopDir();
    if (!t_desktopKept)
        t_desktopKept = ReadUserDesktopDir();
    return *t_desktopKept;
}

TUserDesktopDirKept::TUserDesktopDirKept() { ++t_desktopKeptDepth; }

TUserDesktopDirKept::~TUserDesktopDirKept()
{
    if (--t_desktopKeptDepth == 0)
        t_desktopKept.reset();
}

bool FolderServesRunningUser(const std::string& path, bool rootsToo, int* lookError)
{
    int ignored = 0;
    int& error = lookError ? *lookError : ignored;
    error = 0;
    if (!path.starts_with('/'))
        return false;
    const uid_t user = RunningUser();
    const auto servesAsFolderOnWay
        = [user](const struct stat& info) { return info.st_uid == user || info.st_uid == 0; };
    TPlace place;
    if (!OpenRoot(place)) {
        error = errno;
        return false;
    }
    TFileDescriptor here = std::move(place.fd);
    // One walk for the whole path, so that the links of every step count toward one bound.
    TFolderWalk walk(false, "/");
    const std::vector<std::string> names = PathNames(path);
    struct stat info
    {
    };
    // A look that failed tells nothing of whose the folder is: it is not taken, with its reason.
    const auto looked = [&error](int fd, struct stat& into) {
        if (::fstat(fd, &into) == 0)
            return true;
        error = errno;
        return false;
    };
    if (!looked(here.Get(), info) || !servesAsFolderOnWay(info))
        return false;
    for (const std::string& name : names) {
        TFileDescriptor next = walk.Down(here.Get(), { name });
        if (!next.IsOpen()) {
            // Nothing there: the folders above, each looked at, are the user's own or root's, and
            // what is made below them is the user's.
            if (errno == ENOENT || errno == ENOTDIR)
                return true;
            if (errno != kErrorForeignLink && errno != kErrorForeignFileLink)
                error = errno;
            return false;
        }
        if (!looked(next.Get(), info) || !servesAsFolderOnWay(info))
            return false;
        here = std::move(next);
    }
    return info.st_uid == user || (rootsToo && info.st_uid == 0);
}

std::vector<TForeignFolderVariable> ForeignFolderVariables(
    const char* (*get)(const char* name), const std::function<std::string()>& databaseHome)
{
    struct TVariable
    {
        const char* name;
        bool rootsToo;
    };
    static constexpr TVariable kVariables[]
        = { { "HOME", true }, { "XDG_CONFIG_HOME", true }, { "XDG_DATA_HOME", true }, { "XDG_CACHE_HOME", true },
              { "XDG_STATE_HOME", true }, { "XDG_RUNTIME_DIR", false } };
    std::vector<TForeignFolderVariable> foreign;
    for (const TVariable& variable : kVariables) {
        const char* value = get(variable.name);
        // A relative value names no folder by the rules of these variables: the program and the
        // toolkit leave it aside on their own.
        int lookError = 0;
        if (!value || value[0] != '/' || FolderServesRunningUser(value, variable.rootsToo, &lookError))
            continue;
        TForeignFolderVariable change { variable.name, value, {}, lookError };
        if (change.name == "HOME") {
            const std::string home = databaseHome();
            if (FolderServesRunningUser(home, true))
                change.taken = home;
        }
        foreign.push_back(std::move(change));
    }
    return foreign;
}

std::vector<TForeignFolderVariable> TakeOwnUserFolders()
{
    // The user database is asked only where HOME is not the user's own.
    const auto databaseHome = [] {
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        while (::getpwuid_r(RunningUser(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
            && buffer.size() < (size_t(1) << 20))
            buffer.resize(buffer.size() * 2);
        return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
    };
    const std::vector<TForeignFolderVariable> foreign
        = ForeignFolderVariables([](const char* name) -> const char* { return std::getenv(name); }, databaseHome);
    for (const TForeignFolderVariable& variable : foreign) {
        if (variable.taken.empty())
            ::unsetenv(variable.name.c_str());
        else
            ::setenv(variable.name.c_str(), variable.taken.c_str(), 1);
    }
    return foreign;
}

std::string ForeignFolderVariablesNote(const std::vector<TForeignFolderVariable>& variables, TNameForm nameForm)
{
    const auto named = [nameForm](const std::string& name) {
        return "\"" + (nameForm ? nameForm(name) : EscapeControlCharacters(name)) + "\"";
    };
    std::string note;
    for (const TForeignFolderVariable& variable : variables) {
        note += variable.name + " named " + named(variable.value)
            + (variable.lookError != 0 ? ", which could not be looked at (" + FileErrorText(variable.lookError) + "); "
                                       : std::string(", which is not a folder of the running user's; "));
        note += variable.taken.empty() ? std::string("it is unset, so that its default applies")
                                       : named(variable.taken) + " of the user database is used";
        note += '\n';
    }
    return note;
}

void SetUserFolderCheckHookForTesting(TUserFolderCheckHook hook) { g_checkHook.store(hook); }

void SetUserFolderStepHookForTesting(TUserFolderStepHook hook) { g_stepHook.store(hook); }

} // namespace rs
