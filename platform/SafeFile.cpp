// Regular-file checks, whole-file reading, the atomic write and the append in place; see SafeFile.h.
#include "platform/SafeFile.h"

#include "platform/ExtendedAttributes.h"
#include "platform/FileDescriptor.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/HeldFolders.h"
#include "platform/LinkRule.h"
#include "platform/NormalPaths.h"
#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {

namespace {

    std::atomic<TProbeFailureHook> g_probeFailureHook { nullptr };
    thread_local int g_lastFileError = 0;
    // What of the file replaced the last failure concerns, with g_lastFileError (LastFileFailure).
    thread_local TReplacedPart g_lastFailurePart = rpNone;
    thread_local std::string g_lastFailureAttribute;

    void NoteFileError(int error, TReplacedPart part = rpNone, std::string attribute = {})
    {
        g_lastFileError = error;
        g_lastFailurePart = part;
        g_lastFailureAttribute = std::move(attribute);
    }

    std::atomic<TLinkDecidedHook> g_linkDecidedHook { nullptr };
    std::atomic<bool> g_unnamedTemporaries { true };

    std::string ErrorText(int error) { return FileErrorText(error); }

    // The user whose rights decide what may be written; it does not change while the program runs.
    uid_t ProcessUser()
    {
        static const uid_t user = ::getuid();
        return user;
    }

    [[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error)
    {
        NoteFileError(error);
        throw EFileError(what + " \"" + path + "\": " + ErrorText(error));
    }

    // Writes every byte through writeSome (a call that writes some of the bytes it is given, as write
    // does), retrying after interruptions and partial writes, and takes what was written off data and
    // size. False with errno set on failure.
    template <typename TWriteSome> bool WriteEvery(const char*& data, size_t& size, TWriteSome writeSome)
    {
        while (size > 0) {
            const ssize_t written = writeSome(data, std::min<size_t>(size, SSIZE_MAX));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // Writes every byte, retrying after interruptions and partial writes. False with errno set on failure.
    bool WriteAll(int fd, const char* data, size_t size)
    {
        return WriteEvery(data, size, [fd](const char* bytes, size_t count) { return ::write(fd, bytes, count); });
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

    // Creates a temporary file with a fresh name in the held folder, listed for removal by a signal
    // as it is made (under the list's lock, which the clean-up waits for), with the permission bits
    // mode less the umask (or as a default access control list of the folder allows them). A
    // descriptor that is not open leaves errno set.
    TFileDescriptor CreateNamedTemporary(const THeldFolderRef& held, std::string& name, mode_t mode)
    {
        const THeldFolder& folder = *held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = TemporaryName();
            const TTemporaryFilesLock lock;
            TFileDescriptor fd(::openat(folder.fd.Get(), candidate.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
            if (fd.IsOpen()) {
                if (const int error = ListTemporaryFile(folder.fd.Get(), folder.device, folder.inode, candidate, held);
                    error != 0) {
                    // Unlisted, it would outlive a signal: it goes now.
                    fd.Reset();
                    (void)::unlinkat(folder.fd.Get(), candidate.c_str(), 0);
                    errno = error;
                    return fd;
                }
                name = std::move(candidate);
                return fd;
            }
            if (errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return TFileDescriptor();
    }

    // A file without a name in the held folder, which no killed process can leave behind: it gets a
    // name only when it is committed; its permission bits as CreateNamedTemporary gives them. Not
    // open (errno set) where the file system has no such files.
    TFileDescriptor CreateUnnamedTemporary(const THeldFolder& folder, mode_t mode)
    {
#if defined(O_TMPFILE)
        // An unnamed file is named through /proc/self/fd, or, without /proc, through its descriptor,
        // which only a privileged process may link: any other then writes to a named temporary
        // from the start, as where the file system makes no unnamed files.
        // raw-lookup: whether the process's own descriptor folder is there
        static const bool canName = ::access("/proc/self/fd", F_OK) == 0 || ::geteuid() == 0;
        if (g_unnamedTemporaries.load() && canName)
            return TFileDescriptor(::openat(folder.fd.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
#endif
        (void)folder;
        (void)mode;
        errno = EOPNOTSUPP;
        return TFileDescriptor();
    }

    // The errors by which a file system (or an older system) says it makes no unnamed files.
    bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

    // Gives the unnamed file open as fd the name in the held folder, where no file has it: 0, or
    // the errno (EEXIST where one has).
    int LinkUnnamed(int fd, const THeldFolder& folder, const std::string& name)
    {
        char opened[64];
        std::snprintf(opened, sizeof opened, "/proc/self/fd/%d", fd);
        // Linking through /proc needs no privilege; without /proc a privileged process links the
        // descriptor itself.
        // raw-lookup: the process's own entry of the unnamed file it holds
        int linked = ::linkat(AT_FDCWD, opened, folder.fd.Get(), name.c_str(), AT_SYMLINK_FOLLOW);
        // raw-lookup: whether the process's own descriptor folder is there
        if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            linked = ::linkat(fd, "", folder.fd.Get(), name.c_str(), AT_EMPTY_PATH);
        return linked == 0 ? 0 : errno;
    }

    // Gives the unnamed file open as fd a fresh temporary name in the held folder, listed for
    // removal by a signal once it has it: 0, or the errno. A name that was not given is not listed.
    int NameUnnamedTemporary(int fd, const THeldFolderRef& held, std::string& name)
    {
        const THeldFolder& folder = *held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = TemporaryName();
            const TTemporaryFilesLock lock;
            const int error = LinkUnnamed(fd, folder, candidate);
            if (error == 0) {
                if (const int unlisted
                    = ListTemporaryFile(folder.fd.Get(), folder.device, folder.inode, candidate, held);
                    unlisted != 0) {
                    (void)::unlinkat(folder.fd.Get(), candidate.c_str(), 0);
                    return unlisted;
                }
                name = std::move(candidate);
                return 0;
            }
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    // Renames the temporary file over the target's name in the same held folder and takes it off
    // the list: 0, or the errno.
    int RenameTemporary(const THeldFolder& folder, std::string& temporary, const std::string& targetName)
    {
        const TTemporaryFilesLock lock;
        if (::renameat(folder.fd.Get(), temporary.c_str(), folder.fd.Get(), targetName.c_str()) != 0)
            return errno;
        UnlistTemporaryFile(folder.device, folder.inode, temporary);
        temporary.clear();
        return 0;
    }

    // Removes the named temporary file of a write that failed. One that cannot be removed (its
    // folder made append-only or immutable since it was checked) is named, never left unsaid.
    void RemoveTemporary(const THeldFolder* folder, std::string& temporary)
    {
        if (temporary.empty() || folder == nullptr)
            return;
        if (const int error = ::unlinkat(folder->fd.Get(), temporary.c_str(), 0) != 0 ? errno : 0;
            error != 0 && error != ENOENT)
            ReportTemporaryNotRemoved(folder->path + (folder->path.ends_with('/') ? "" : "/") + temporary, error);
        const TTemporaryFilesLock lock;
        UnlistTemporaryFile(folder->device, folder->inode, temporary);
        temporary.clear();
    }

    // Whether names in the held folder may be taken away, which a rename over a target and the
    // rename of a named temporary do: 0, or EPERM for a folder marked append-only or immutable,
    // where such a rename fails and the temporary file made for it could not be removed either.
    // Only a privileged user may mark a folder so, so a folder found without the marks is asked
    // once while it is held; one marked meanwhile fails the rename itself, which leaves the target
    // as it was (and a named temporary file that cannot be removed is reported). A marked folder
    // is asked again each time: the marks may be taken off.
    int NamesMayBeReplaced(const THeldFolder& folder)
    {
#if defined(STATX_ATTR_APPEND) && defined(STATX_ATTR_IMMUTABLE)
        if (folder.namesReplaceable.load(std::memory_order_relaxed) > 0)
            return 0;
        struct statx info
        {
        };
        if (::statx(folder.fd.Get(), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &info) == 0
            && (info.stx_attributes & info.stx_attributes_mask & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0)
            return EPERM;
        folder.namesReplaceable.store(1, std::memory_order_relaxed);
#else
        (void)folder;
#endif
        return 0;
    }

    // Writes a file front to back and asks the system, every few megabytes, to start putting what
    // was written so far on the disk. Without that the whole content would wait in memory until the
    // final flush, which would then write all of it while the caller waits; with it, the disk works
    // while the rest is written, and the flush only waits for the last few megabytes. The request
    // only starts writing: the durability still comes from the flush (fsync) before the rename.
    // Where the file is written in a held folder, the folder's way (WriteBackIn) decides: a file
    // system without a disk is asked nothing. The request leaves the pages written in the page
    // cache, where the user's next read of the result finds them.
    class TStreamingWriter
    {
    public:
        // offset: where in the file the first byte goes.
        explicit TStreamingWriter(int fd, uint64_t offset = 0)
            : m_fd(fd)
            , m_written(offset)
            , m_started(offset)
        { }
        // Goes on where another writer of the same file, in the held folder (or none), stopped.
        TStreamingWriter(int fd, uint64_t written, uint64_t started, const THeldFolder* folder)
            : m_fd(fd)
            , m_written(written)
            , m_started(started)
            , m_folder(folder)
        { }

        [[nodiscard]] uint64_t Written() const { return m_written; }
        [[nodiscard]] uint64_t Started() const { return m_started; }

        // False with errno set on failure.
        bool Write(const char* data, size_t size)
        {
            const TWriteBack way = m_folder ? WriteBackIn(*m_folder) : wbRequested;
            while (size > 0) {
                const size_t take = std::min<size_t>(size, kWritebackStep - (m_written - m_started));
                if (!WriteAll(m_fd, data, take))
                    return false;
                data += take;
                size -= take;
                m_written += take;
                if (m_written - m_started >= kWritebackStep && way != wbNone)
                    StartWriteback();
            }
            if (way == wbNone)
                m_started = m_written;
            return true;
        }

    private:
        static constexpr uint64_t kWritebackStep = uint64_t(8) << 20;

        void StartWriteback()
        {
#if defined(__linux__)
            // A failure here only loses the head start; the flush reports real errors.
            [[maybe_unused]] const int ignored = ::sync_file_range(
                m_fd, static_cast<off_t>(m_started), static_cast<off_t>(m_written - m_started), SYNC_FILE_RANGE_WRITE);
#endif
            m_started = m_written;
        }

        int m_fd;
        uint64_t m_written;
        uint64_t m_started;
        const THeldFolder* m_folder = nullptr;
    };

    TFileWriteResult Failure(
        TFileWriteStatus status, int error, TReplacedPart part = rpNone, std::string attribute = {})
    {
        NoteFileError(error, part, attribute);
        return { status, error, part, std::move(attribute) };
    }

    TFileWriteResult ReplaceFile(const std::string& path, std::span<const std::string_view> pieces)
    {
        TAtomicFileWriter writer;
        if (TFileWriteResult opened = writer.Open(path); !opened)
            return opened;
        for (std::string_view piece : pieces) {
            if (!writer.Write(piece.data(), piece.size()))
                return Failure(TFileWriteStatus::WriteFailed, errno);
        }
        return writer.Commit();
    }

} // namespace

namespace {

    // Whether the file looked at (info) at path is the one the thread's item expects there, where
    // it expects one.
    bool IsExpectedSource(const std::string& path, const struct stat& info, const TRunFileRules& rules)
    {
        const TRunFileRules::TItemExpectations& item = rules.Item();
        return !item.sourceId || item.source != path
            || (static_cast<uint64_t>(info.st_dev) == item.sourceId->device
                && static_cast<uint64_t>(info.st_ino) == item.sourceId->inode);
    }

} // namespace

void SetProbeFailureHookForTesting(TProbeFailureHook hook) { g_probeFailureHook.store(hook); }

int ProbeFailureForTesting(const std::string& path)
{
    const TProbeFailureHook hook = g_probeFailureHook.load();
    return hook ? hook(path) : 0;
}

int LastFileError() { return g_lastFileError; }

TFileFailure LastFileFailure() { return { g_lastFileError, g_lastFailurePart, g_lastFailureAttribute }; }

void ClearLastFileError() { NoteFileError(0); }

void SetLinkDecidedHookForTesting(TLinkDecidedHook hook) { g_linkDecidedHook.store(hook); }

TFileProbeResult ProbeFile(const std::string& path)
{
    if (path.empty())
        return { TFileProbe::Missing, ENOENT };
    int error = 0;
    if (const TProbeFailureHook hook = g_probeFailureHook.load())
        error = hook(path);
    // During a run the file is looked at in its held folder, where it is then written. Outside a run
    // the name is walked by the rule of links for this look alone, as every name from outside is
    // (LookAtNamed): another user's link is refused with its reason, and the system's own lookup
    // never follows a link. Where the thread expects one file at this name (TItemExpectations), a
    // look that finds another there finds no file of the item's: a later read would be refused too.
    struct stat info;
    const TRunFileRules* rules = TRunFileRules::Current();
    if (error == 0 && rules && rules->Folders()) {
        if (!StatAlongLinks(path, info))
            error = errno;
    } else if (error == 0) {
        error = LookAtNamed(path, info);
        if (error == 0 && rules && S_ISREG(info.st_mode) && !IsExpectedSource(path, info, *rules))
            error = kErrorFileChanged;
        // A refused look is noted as a refused open is, so that a caller that only asks whether
        // the file is there can still tell why it read nothing.
        if (error == kErrorFileChanged || error == kErrorForeignFileLink || error == kErrorForeignLink)
            NoteFileError(error);
    }
    // Only "no such file" means missing; anything else (no permission to search a folder on the
    // way, a link loop, a name too long) leaves open whether the file is there.
    if (error == ENOENT || error == ENOTDIR)
        return { TFileProbe::Missing, error };
    if (error != 0)
        return { TFileProbe::Inaccessible, error };
    return { S_ISREG(info.st_mode) ? TFileProbe::Regular : TFileProbe::Missing, 0 };
}

bool RegularFileExists(const std::string& path) { return ProbeFile(path).kind == TFileProbe::Regular; }

namespace {

    // How a source is opened: read only, and without waiting on a pipe, which is then put down
    // unread like every other file that is not a regular one.
    constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

} // namespace

std::optional<TFileReader> TFileReader::Open(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    if (const TProbeFailureHook hook = g_probeFailureHook.load()) {
        if (const int error = hook(path); error != 0) {
            if (error == ENOENT || error == ENOTDIR)
                return std::nullopt;
            ThrowFileError("Cannot open file", path, error);
        }
    }
    // The file is opened first and then looked at through its descriptor, so that what is checked
    // is what is read. The read starts before the open.
    const int64_t readStart = SteadyNanoseconds();
    const TRunFileRules* rules = TRunFileRules::Current();
    TOpening opening;
    if (rules && rules->Folders()) {
        if (!OpenInHeldFolder(path, *rules, opening))
            return std::nullopt;
        if (!opening.fd.IsOpen() && MissingAfterFailedOpen(path, opening, errno))
            return std::nullopt;
    } else if (!OpenAlongNamedWay(path, opening)) {
        return std::nullopt;
    }
    struct stat info;
    if (opening.look)
        info = *opening.look;
    else if (::fstat(opening.fd.Get(), &info) != 0)
        ThrowFileError("Cannot open file", path, errno);
    // A file of several names may have been changed through another of them (that name removed,
    // as a run that deletes its sources does with a hard link): a file system that keeps what it
    // knows of a file for each name (FUSE) shows that change here only later, while the look before
    // the commit, by the name, shows it already, so that the file would pass for changed since its
    // read. Its state is asked of the file system itself then, and what is read is the file as it is.
    if (info.st_nlink > 1) {
        struct statx fresh;
        if (::statx(opening.fd.Get(), "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &fresh) == 0
            && ::fstat(opening.fd.Get(), &info) != 0)
            ThrowFileError("Cannot open file", path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        // The source the run looked at was a file: what took its name since (a pipe another user
        // put there) is named for what it is, not passed on as a missing file that a later look
        // finds there after all.
        if (rules && rules->Item().sourceId && rules->Item().source == path)
            ThrowFileError("Cannot open file", path, kErrorNoRegularFile);
        return std::nullopt;
    }
    if (rules)
        CheckExpectedSource(path, info, *rules);
    if (opening.at)
        CallHeldStepHook(THeldStep::SourceOpened, path);
#if defined(POSIX_FADV_SEQUENTIAL)
    // Files are read front to back; a larger read-ahead serves a file that is not in memory yet. A
    // file within the usual read-ahead is read in one go without it.
    constexpr off_t kUsualReadAhead = off_t(128) << 10;
    if (info.st_size > kUsualReadAhead) {
        [[maybe_unused]] const int ignored = ::posix_fadvise(opening.fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
#endif
    TFileReader reader(std::move(opening.fd), path, FileStateFrom(info), readStart);
    reader.m_permissions = static_cast<uint32_t>(info.st_mode & 0777);
    if (opening.at) {
        reader.m_folderDevice = opening.at.folder->device;
        reader.m_folderInode = opening.at.folder->inode;
        reader.m_openedByName = opening.openedByName;
        reader.m_info = info;
    }
    reader.m_walkedAt = std::move(opening.walkedAt);
    return reader;
}

bool TFileReader::OpenAlongNamedWay(const std::string& path, TOpening& opening)
{
    // Outside a run the name is walked by the rule of links for this open alone (a reader thread
    // shares no held folders with the window), and only a regular file is opened: the end is looked
    // at through a path descriptor first, so that a pipe or a device is never opened, and then opened
    // by its own name where the walk ended, taken only as the very file looked at. Where it ended is
    // kept, so that the change check looks there and never follows a link by the name again.
    struct stat info;
    const int error = OpenNamedForReading(path, opening.fd, info, nullptr, &opening.walkedAt);
    if (NothingThere(error)) {
        g_lastFileError = error;
        return false;
    }
    if (error != 0)
        ThrowFileError("Cannot open file", path, error);
    // Not a regular file: nothing to read, as a missing file.
    if (!opening.fd.IsOpen())
        return false;
    opening.look = info;
    return true;
}

bool TFileReader::OpenInHeldFolder(const std::string& path, const TRunFileRules& rules, TOpening& opening)
{
    // In a run the source is opened in its held folder, so that the folder its result is written
    // into is the very folder it was read from, whatever its path leads to by then. A link at its
    // last step is followed only by the rule of links, in one walk from the held folder that ends
    // in the descriptor read (asked here for the link as it is now, whatever the run decided
    // before), and only to the file the run took it for. The common source, no link, costs the one
    // open it always did.
    opening.at = HoldEntryOf(path);
    if (!opening.at) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            g_lastFileError = error;
            return false;
        }
        ThrowFileError("Cannot open file", path, error);
    }
    const THeldEntry& at = opening.at;
    // Where the run walked the source's link already (HoldSourceWay, before its target was
    // formed), the read opens the file where that walk ended, no link followed, and only where it
    // is the very file the walk found there: the way is walked once per source.
    const TRunFileRules::TItemExpectations& item = rules.Item();
    if (item.walkedSource && item.source == path)
        return OpenAtWalkedEnd(path, rules, opening);
    // Out of descriptors on the way, as any open of a run may be: what the run holds is let go of
    // (the held folder stays open for this walk) and the walk is tried once more.
    TWalkedEntry walked;
    const int error = OpenAlongLinksWithRoom(
        rules.Folders(), at.Fd(), at.name, kReadFlags, opening.fd, &walked, at.folder->linksOnWay);
    // Where a link was followed, the file read is not the one named; the end of a way that stays
    // in the held folder (a link to a name beside it) is named in the folder held.
    const bool throughLink = walked.throughLink;
    if (!walked.name.empty()) {
        opening.walkedAt = HeldEntryOfWalk(at.folder, std::move(walked));
        if (!opening.walkedAt) {
            opening.fd.Reset();
            ThrowFileError("Cannot open file", path, errno);
        }
    }
    opening.openedByName = opening.fd.IsOpen() && !throughLink;
    if (opening.openedByName)
        opening.walkedAt = {};
    if (error != 0) {
        // A refusal by the rule of links, or a failure on the way, names its reason; a failed open
        // of the entry is judged as the open's.
        if (opening.walkedAt.name.empty() || error == kErrorForeignFileLink || error == kErrorForeignLink)
            ThrowFileError("Cannot open file", path, error);
        errno = error;
        return true;
    }
    // Only the file the run took the link's source for is read through it.
    const std::optional<TRunFileRules::TFileId>& allowed = rules.Item().linkTarget;
    if (throughLink && allowed && allowed->inode != 0) {
        struct stat opened;
        if (::fstat(opening.fd.Get(), &opened) != 0 || static_cast<uint64_t>(opened.st_dev) != allowed->device
            || static_cast<uint64_t>(opened.st_ino) != allowed->inode) {
            opening.fd.Reset();
            ThrowFileError("Cannot open file", path, kErrorFileChanged);
        }
        opening.look = opened;
    }
    return true;
}

bool TFileReader::OpenAtWalkedEnd(const std::string& path, const TRunFileRules& rules, TOpening& opening)
{
    const TWalkedSource& walked = rules.Item().walkedSource;
    opening.walkedAt = walked.entry;
    opening.openedByName = false;
    const auto open = [&] {
        opening.fd.Reset(::openat(walked.entry.Fd(), walked.entry.name.c_str(), kReadFlags | O_NOFOLLOW));
        return opening.fd.IsOpen() ? 0 : errno;
    };
    const int error = WithRoomForDescriptors(rules.Folders(), open);
    if (error != 0) {
        // A link at the end now is another entry than the file the walk found: it is not followed.
        if (error == ELOOP)
            ThrowFileError("Cannot open file", path, kErrorFileChanged);
        errno = error;
        return true;
    }
    struct stat opened;
    if (::fstat(opening.fd.Get(), &opened) != 0)
        ThrowFileError("Cannot open file", path, errno);
    if (static_cast<uint64_t>(opened.st_dev) != walked.device || static_cast<uint64_t>(opened.st_ino) != walked.inode) {
        opening.fd.Reset();
        ThrowFileError("Cannot open file", path, kErrorFileChanged);
    }
    opening.look = opened;
    return true;
}

bool TFileReader::MissingAfterFailedOpen(const std::string& path, const TOpening& opening, int error)
{
    // A source gone before the read's own open is missing, and says so to the run: its later look
    // may find another file there, or none, and a look before the open the same file.
    if (error == ENOENT || error == ENOTDIR) {
        g_lastFileError = error;
        return true;
    }
    // A socket, or a device that may not be opened, is no regular file and so counts as missing;
    // any other path that exists but cannot be opened is an error. The entry looked at is the one
    // the open failed at, without following a link again.
    struct stat there;
    const THeldEntry& failedAt = opening.walkedAt ? opening.walkedAt : opening.at;
    const bool missing = failedAt ? (::fstatat(failedAt.Fd(), failedAt.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0
                             && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
                                  : ProbeFile(path).kind == TFileProbe::Missing;
    if (missing)
        return true;
    ThrowFileError("Cannot open file", path, error);
}

void TFileReader::CheckExpectedSource(const std::string& path, const struct stat& info, const TRunFileRules& rules)
{
    // A file that took the place of the one the run found there is not read.
    if (!IsExpectedSource(path, info, rules))
        ThrowFileError("Cannot open file", path, kErrorFileChanged);
}

TFileReader::TFileReader(TFileDescriptor fd, std::string path, const TFileState& opened, int64_t readStart)
    : m_fd(std::move(fd))
    , m_size(opened.size)
    , m_path(std::move(path))
    , m_opened(opened)
    , m_readStart(readStart)
{ }

TReadState TFileReader::ReadState() const
{
    TReadState read { m_opened, m_readStart, std::nullopt, m_folderDevice, m_folderInode, m_walkedAt };
    if (m_position == m_size)
        read.checksum = m_checksum.Value();
    return read;
}

bool TFileReader::UnchangedAt(const TFileClockReading& clock, bool* folderReplaced, int* lookError) const
{
    return StillAsRead(m_path, ReadState(), clock, folderReplaced, lookError);
}

size_t TFileReader::ReadAt(void* buffer, size_t size, uint64_t offset)
{
    auto* data = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < size) {
        const ssize_t got = ::pread(
            m_fd.Get(), data + total, std::min<size_t>(size - total, SSIZE_MAX), static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowFileError("Cannot read file", m_path, errno);
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

bool TFileReader::Unchanged(int* lookError) const
{
    // The path leading to the very file that is held open (which keeps its inode from being given
    // to another file) shows that file's own state, so one look tells both; a file opened in a
    // held folder is looked at there.
    const std::optional<TFileState> now = StateSinceRead(m_path, ReadState(), nullptr, lookError);
    return now && *now == m_opened;
}

size_t TFileReader::Read(void* buffer, size_t size)
{
    auto* data = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(m_fd.Get(), data + total, std::min<size_t>(size - total, SSIZE_MAX));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            m_checksum.Add(data, total);
            m_position += total;
            ThrowFileError("Cannot read file", m_path, error);
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
        // A short read that reaches the size the file was opened with is its end; asking once more
        // would only give nothing. A file that grew since is seen by Unchanged, and the next Read
        // goes on with what was added.
        if (total < size && m_position + total >= m_size)
            break;
    }
    m_checksum.Add(data, total);
    m_position += total;
    return total;
}

std::string TFileReader::ReadToEnd()
{
    const uint64_t expected = m_position < m_size ? m_size - m_position : 0;
    return WithFileTooLargeAsError(m_path, [&] {
        std::string bytes;
        if (expected > bytes.max_size())
            throw std::length_error("file too large");
        bytes.resize(static_cast<size_t>(expected));
        bytes.resize(Read(bytes.data(), bytes.size()));
        // The file may have grown since it was opened; take what is there now.
        char buffer[1 << 16];
        while (const size_t got = Read(buffer, sizeof buffer))
            bytes.append(buffer, got);
        return bytes;
    });
}

void TFileReader::Rewind()
{
    // Nothing read yet means the position is still at the start.
    if (m_position == 0)
        return;
    if (::lseek(m_fd.Get(), 0, SEEK_SET) != 0)
        ThrowFileError("Cannot read file", m_path, errno);
    m_position = 0;
    m_checksum = {};
}

std::string TFileWriteResult::Message() const
{
    return error == 0 ? std::string() : WriteFailureText(Failure(), false);
}

bool TargetPlantedInSharedFolder(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t user)
{
    // The system's own rule (fs.protected_regular) asks this of a folder everyone may write where it
    // is set to 1, and also of one its group may write where set to 2. The stricter form is kept
    // whatever the system's setting: a group of many users shares a folder as everyone does.
    const bool shared = (folderMode & S_ISVTX) != 0 && (folderMode & (S_IWGRP | S_IWOTH)) != 0;
    return shared && fileOwner != user && fileOwner != folderOwner;
}

TFileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, std::span(&bytes, 1));
}

TFileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    return ReplaceFile(path, pieces);
}

TAtomicFileWriter::TAtomicFileWriter(TAtomicFileWriter&& other) noexcept
    : m_fd(std::move(other.m_fd))
    , m_temporary(std::exchange(other.m_temporary, {}))
    , m_target(std::exchange(other.m_target, {}))
    , m_targetName(std::exchange(other.m_targetName, {}))
    , m_held(std::exchange(other.m_held, {}))
    , m_written(other.m_written)
    , m_flushStarted(other.m_flushStarted)
    , m_device(other.m_device)
    , m_inode(other.m_inode)
    , m_clock(other.m_clock)
    , m_targetMissing(other.m_targetMissing)
    , m_capability(std::exchange(other.m_capability, {}))
{ }

TAtomicFileWriter& TAtomicFileWriter::operator=(TAtomicFileWriter&& other) noexcept
{
    if (this != &other) {
        Discard();
        m_fd = std::move(other.m_fd);
        m_temporary = std::exchange(other.m_temporary, {});
        m_target = std::exchange(other.m_target, {});
        m_targetName = std::exchange(other.m_targetName, {});
        m_held = std::exchange(other.m_held, {});
        m_written = other.m_written;
        m_flushStarted = other.m_flushStarted;
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_clock = other.m_clock;
        m_targetMissing = other.m_targetMissing;
        m_capability = std::exchange(other.m_capability, {});
    }
    return *this;
}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

void TAtomicFileWriter::Discard()
{
    m_fd.Reset();
    RemoveTemporary(m_held.get(), m_temporary);
    m_held.reset();
}

TFileWriteResult TAtomicFileWriter::Open(const std::string& path)
{
    Discard();
    m_written = 0;
    m_flushStarted = 0;
    m_capability.reset();
    if (path.empty())
        return Failure(TFileWriteStatus::CannotCreate, ENOENT);
    // Outside a run (and its converter's writes) a write goes by rules that hold nothing.
    static const TRunFileRules kNoRules;
    const TRunFileRules* current = TRunFileRules::Current();
    const TRunFileRules& rules = current ? *current : kNoRules;
    TTargetLook look;
    if (TFileWriteResult found = LookAtTarget(path, rules, look); !found)
        return found;
    if (TFileWriteResult writable = MayReplace(look, rules); !writable)
        return writable;
    if (TFileWriteResult made = MakeTemporary(look, rules); !made)
        return made;
    return TakeOverReplaced(look);
}

TFileWriteResult TAtomicFileWriter::LookAtTarget(
    const std::string& path, const TRunFileRules& rules, TTargetLook& look) const
{
    // A link to a file stays a link: the file it leads to is the one replaced. Where the item's
    // rules name the file a link may lead to, only a link to that file is followed; any other takes
    // the new file's place, and the file it pointed at is left alone. The common target, no link,
    // is looked at once. Every step goes relative to the target's held folder, so that a folder
    // swapped for a link after it was opened never takes the write elsewhere.
    look.target = path;
    look.at = HoldEntryOf(path);
    if (!look.at)
        return Failure(TFileWriteStatus::CannotCreate, errno);
    // The file a converter has just read in place, opened by this name in this very folder, was
    // looked at then; the commit's check makes sure the name still leads to it.
    const TFileReader* replaced = rules.Replaced();
    if (replaced
        && !((replaced->m_openedByName || replaced->m_walkedAt) && replaced->m_fd.IsOpen() && replaced->m_path == path
            && replaced->m_folderDevice == look.at.folder->device && replaced->m_folderInode == look.at.folder->inode))
        replaced = nullptr;
    look.replaced = replaced;
    // A source read through a link is written where its read's walk ended: the file's own name in
    // the folder that holds it. The link is not followed again, and it stays a link.
    if (replaced && replaced->m_walkedAt) {
        look.at = replaced->m_walkedAt;
        look.exists = true;
        look.info = replaced->m_info;
        if (const TLinkDecidedHook hook = g_linkDecidedHook.load())
            hook(path);
        return {};
    }
    const bool knownMissing = !replaced && rules.Item().missingTarget == path;
    look.exists = replaced != nullptr;
    if (replaced)
        look.info = replaced->m_info;
    else if (!knownMissing)
        look.exists = ::fstatat(look.at.Fd(), look.at.name.c_str(), &look.info, AT_SYMLINK_NOFOLLOW) == 0;
    // Only no file there is a missing target: a look that failed otherwise leaves open what the
    // write would replace (a read-only file, a folder), so nothing is written.
    if (!look.exists && !replaced && !knownMissing && errno != ENOENT)
        return Failure(TFileWriteStatus::CannotCreate, errno);
    if (look.exists && S_ISLNK(look.info.st_mode))
        return FollowLink(path, rules, look);
    return {};
}

TFileWriteResult TAtomicFileWriter::FollowLink(
    const std::string& path, const TRunFileRules& rules, TTargetLook& look) const
{
    // The link's way is walked once by the rule of links, and the write goes to where it ended:
    // the end's own name in the folder that holds it, which the temporary file is made in and
    // renamed in. Nothing is looked up by a name through the link after that walk, so a link or
    // folder swapped on the way since never steers the write elsewhere.
    TFileDescriptor linkTarget;
    TWalkedEntry walked;
    const int error = OpenAlongLinksWithRoom(rules.Folders(), look.at.Fd(), look.at.name, O_PATH, linkTarget, &walked,
        look.at.folder->linksOnWay, &look.info);
    look.exists = error == 0;
    const TRunFileRules::TItemExpectations& item = rules.Item();
    const std::optional<TRunFileRules::TFileId>& allowed = item.linkTarget;
    // A link that is the source the user named is written through only to the file that was read;
    // where its way now ends elsewhere, or nowhere, or is refused, the file fails with that reason
    // and the link stays: a link of the user's is never replaced by a file.
    if (allowed && !item.source.empty() && item.source == path) {
        if (error != 0)
            return Failure(TFileWriteStatus::CannotCreate, error);
        if (static_cast<uint64_t>(look.info.st_dev) != allowed->device
            || static_cast<uint64_t>(look.info.st_ino) != allowed->inode)
            return Failure(TFileWriteStatus::CannotCreate, kErrorFileChanged);
    } else if (allowed) {
        // A link at another target (one planted where a result is to go) is followed only to the
        // file the item allows; one whose walk ends elsewhere or nowhere takes the new file's
        // place, and what it pointed at is left alone. A link the rule refuses (another user's, or
        // one whose way passes another user's link) is not walked, so where it leads is not known:
        // the write fails with the refusal, and the link and what lies behind it stay as they
        // were. An end that cannot be looked at for another reason (a loop, no permission on the
        // way, no descriptor left) may be any file, and neither it nor the link is touched.
        const auto isAllowed = [&allowed](const struct stat& info) {
            return static_cast<uint64_t>(info.st_dev) == allowed->device
                && static_cast<uint64_t>(info.st_ino) == allowed->inode;
        };
        const bool replaceLink = NothingThere(error) || (error == 0 && !isAllowed(look.info));
        if (replaceLink) {
            look.exists = false;
            return {};
        }
        if (error != 0)
            return Failure(TFileWriteStatus::CannotCreate, error);
    } else if (NothingThere(error)) {
        // A link that leads nowhere is replaced by the new file.
        look.exists = false;
        return {};
    } else if (error != 0) {
        return Failure(TFileWriteStatus::CannotCreate, error);
    }
    if (const TLinkDecidedHook hook = g_linkDecidedHook.load())
        hook(path);
    // The end in the held folder is named there; one elsewhere in the folder the way ended in.
    THeldEntry walkedAt = HeldEntryOfWalk(look.at.folder, std::move(walked));
    if (!walkedAt)
        return Failure(TFileWriteStatus::CannotCreate, errno);
    look.at = std::move(walkedAt);
    return {};
}

TFileWriteResult TAtomicFileWriter::MayReplace(const TTargetLook& look, const TRunFileRules& rules) const
{
    if (!look.exists)
        return {};
    const struct stat& info = look.info;
    // What the file there refuses is the file's (rpFile), so that a caller that shows it beside
    // another file (the source of a target in a save folder) can say whose it is.
    if (!S_ISREG(info.st_mode))
        return Failure(TFileWriteStatus::CannotCreate, S_ISDIR(info.st_mode) ? EISDIR : kErrorNoRegularFile, rpFile);
    // A file another user may have put where the result goes, in a shared folder, would keep its
    // maker's owner and mode and hand the result to its maker. The file the item reads is no such
    // file: converted in place (by its name, where its link's way ended, or through a link at the
    // target that leads to it) it gets its own content back. The folder is the one held, where the
    // write goes (for a link followed, the folder its way ended in), looked at through its
    // descriptor; the file's owner is that of the entry looked at there without following a link
    // (or of the walk's end), the very look whose owner and mode the result would take over.
    const std::optional<TRunFileRules::TFileId>& source = rules.Item().sourceId;
    const bool isSource = look.replaced != nullptr
        || (source && static_cast<uint64_t>(info.st_dev) == source->device
            && static_cast<uint64_t>(info.st_ino) == source->inode);
    if (!isSource) {
        struct stat folder;
        if (::fstat(look.at.Fd(), &folder) != 0)
            return Failure(TFileWriteStatus::CannotCreate, errno);
        if (TargetPlantedInSharedFolder(folder.st_mode, folder.st_uid, info.st_uid, RunningUser()))
            return Failure(TFileWriteStatus::CannotCreate, kErrorSharedFolderFile, rpFile);
    }
    // Read-only means no write permission, also for a user (such as root) whom the system would let
    // write anyway: the program's own refusal, named as such (kErrorReadOnly). The owner's own write
    // bit is all the system weighs for the owner, so only someone else's right to write needs
    // asking, and where the system denies it its reason is named.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Failure(TFileWriteStatus::CannotCreate, kErrorReadOnly, rpFile);
    if (!(info.st_uid == ProcessUser() && (info.st_mode & S_IWUSR) != 0)
        && ::faccessat(look.at.Fd(), look.at.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
        return Failure(TFileWriteStatus::CannotCreate, errno, rpFile);
    // Replacing a name, and renaming a named temporary file, take a name away: a folder that keeps
    // every name is refused before any temporary file is made in it.
    if (const int refused = NamesMayBeReplaced(*look.at.folder); refused != 0)
        return Failure(TFileWriteStatus::CannotCreate, refused);
    return {};
}

TFileWriteResult TAtomicFileWriter::MakeTemporary(const TTargetLook& look, const TRunFileRules& rules)
{
    // The new content goes to an unnamed file where the file system makes them, else to one with
    // a hidden temporary name. No one may open a file that replaces another, while its group or a
    // default access control list of its folder would let them, to read what is written into it
    // later, until it has the old one's owner, group and access list (TakeOverReplaced). A named
    // file therefore starts with no permission for anyone but its maker (0600) and gets the old
    // one's bits after them. An unnamed file cannot be opened by anyone else at all (only through
    // the process's own descriptor, which only its user may follow) and is named only once it is
    // complete, so it starts with the old one's bits at once, which saves setting them again,
    // unless they keep its maker from writing it (which setting its attributes needs) or hold
    // special bits (which a change of owner may drop). A new file gets 0666, or the bits of the
    // file it is made from, less the process's umask, as a file created directly or a copy would;
    // in a folder with a default access control list the list takes the umask's place.
    const mode_t plainOld
        = look.exists && (look.info.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0 && (look.info.st_mode & S_IWUSR) != 0
        ? static_cast<mode_t>(look.info.st_mode & 0777)
        : 0600;
    const mode_t mode = look.exists ? 0600 : static_cast<mode_t>(rules.NewFileMode().value_or(0666));
    m_held = look.at.folder;
    // Out of descriptors all the same: the run lets go of what it holds, and the file is made again.
    const auto made = [this] { return m_fd.IsOpen() ? 0 : errno; };
    int error = WithRoomForDescriptors(rules.Folders(), [&] {
        m_fd = CreateUnnamedTemporary(*m_held, look.exists ? plainOld : mode);
        return made();
    });
    if (error != 0 && NoUnnamedFiles(error)) {
        // A named temporary file is renamed later, which takes a name away (MayReplace asked
        // already for a target that exists).
        if (const int refused = look.exists ? 0 : NamesMayBeReplaced(*m_held); refused != 0) {
            m_held.reset();
            return Failure(TFileWriteStatus::CannotCreate, refused);
        }
        error = WithRoomForDescriptors(rules.Folders(), [&] {
            m_fd = CreateNamedTemporary(m_held, m_temporary, mode);
            return made();
        });
    }
    if (!m_fd.IsOpen()) {
        // A held folder that was removed meanwhile refuses new files with one error or another
        // (EPERM for an unnamed one on some file systems): it is missing, and may be made again.
        struct stat folder;
        if (::fstat(m_held->fd.Get(), &folder) == 0 && folder.st_nlink == 0)
            error = ENOENT;
        m_held.reset();
        return Failure(TFileWriteStatus::CannotCreate, error);
    }
    m_target = look.target;
    m_targetName = look.at.name;
    m_targetMissing = !look.exists;
    CallHeldStepHook(THeldStep::TemporaryMade, look.target);
    return {};
}

TFileWriteResult TAtomicFileWriter::TakeOverReplaced(const TTargetLook& look)
{
    // What the new file got decides whether its owner and mode need changing, and its identity is
    // the target's once it takes the target's name.
    struct stat created;
    if (::fstat(m_fd.Get(), &created) != 0) {
        const int error = errno;
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, error);
    }
    m_device = static_cast<uint64_t>(created.st_dev);
    m_inode = static_cast<uint64_t>(created.st_ino);
    // The new file's time stamp reads the clock of the target's file system, by which a source
    // is later told to have been written within its read's tick or before it (StillAsRead, which
    // compares by content a source on another file system where either may keep another clock).
    m_clock = { true, static_cast<int64_t>(created.st_mtim.tv_sec), static_cast<int64_t>(created.st_mtim.tv_nsec),
        SteadyNanoseconds(), m_device, m_held->path };
    if (!look.exists)
        return {};
    const struct stat& info = look.info;
    // The new file keeps the old one's owner and group. A process that cannot give them to it (a
    // user writing another's file, or one whose group the user is not in; a file made in a folder
    // whose group new files take) fails the write and leaves the file as it was: the file would
    // pass to the writer, and what its group may do to the writer's group. A change of owner may
    // drop special mode bits, so the mode is set again after it.
    const bool ownerChanged = created.st_uid != info.st_uid || created.st_gid != info.st_gid;
    if (ownerChanged
        && ::fchown(m_fd.Get(), created.st_uid != info.st_uid ? info.st_uid : static_cast<uid_t>(-1),
               created.st_gid != info.st_gid ? info.st_gid : static_cast<gid_t>(-1))
            != 0) {
        // Named as what could not be kept, the owner or else the group, so that a refusal reads as
        // the file's and not as a step of the write's own.
        const int error = errno;
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, error, created.st_uid != info.st_uid ? rpOwner : rpGroup);
    }
    // Its extended attributes too, the access control list first among them; the mode set after
    // the list gives the list's mask the old group bits, which are that mask. They are read from
    // the old file opened in the held folder, the file looked at (LookAtTarget).
    const bool mayHaveList = MayGiveAccessList(*m_held);
    const TAttributeCarry carried = look.replaced
        ? CarryExtendedAttributes(look.replaced->m_fd.Get(), false, m_fd.Get(), mayHaveList)
        : CarryExtendedAttributesAt(look.at.Fd(), look.at.name, static_cast<uint64_t>(info.st_dev),
            static_cast<uint64_t>(info.st_ino), m_fd.Get(), mayHaveList);
    if (carried.error != 0) {
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, carried.error, carried.errorPart, carried.errorAttribute);
    }
    m_capability = carried.capability;
    // The inode flags that allow the write go over before the content, which some of them (no copy
    // on write, compression) decide how it is kept.
    std::vector<TNotKept> notCarried = carried.notCarried;
    SetKeptInodeFlags(carried.inodeFlags, m_fd.Get(), notCarried);
    ReportAttributesNotCarried(m_target, notCarried);
    if ((ownerChanged || (created.st_mode & 07777) != (info.st_mode & 07777))
        && ::fchmod(m_fd.Get(), info.st_mode & 07777) != 0) {
        const int error = errno;
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, error);
    }
    return {};
}

TFileWriteResult TAtomicFileWriter::OpenCreatingFolders(const std::string& path)
{
    TFileWriteResult opened = Open(path);
    if (opened.status == TFileWriteStatus::CannotCreate && opened.error == ENOENT && !path.empty()) {
        if (!CreateParentFolders(path))
            return opened;
        opened = Open(path);
    }
    return opened;
}

bool TAtomicFileWriter::Write(const char* data, size_t size)
{
    if (!m_fd.IsOpen()) {
        errno = EBADF;
        return false;
    }
    TStreamingWriter writer(m_fd.Get(), m_written, m_flushStarted, m_held.get());
    const bool written = writer.Write(data, size);
    if (!written)
        NoteFileError(errno);
    m_written = writer.Written();
    m_flushStarted = writer.Started();
    return written;
}

int TAtomicFileWriter::GiveCapability()
{
    // Given once every byte is written, since a write takes it away; a file that cannot have it
    // fails rather than lose what it let its program do without a word.
    if (!m_capability)
        return 0;
    if (::fsetxattr(m_fd.Get(), "security.capability", m_capability->data(), m_capability->size(), 0) != 0)
        return errno;
    m_capability.reset();
    return 0;
}

TFileWriteResult TAtomicFileWriter::CloseUnflushed()
{
    if (!m_fd.IsOpen())
        return Failure(TFileWriteStatus::WriteFailed, EBADF);
    if (const int error = GiveCapability(); error != 0)
        return Failure(TFileWriteStatus::WriteFailed, error);
#if defined(__linux__)
    // The group flushes this file later; starting the rest of its write-back now lets the disk work
    // while the next files are made. A failure only loses the head start. A small file needs it
    // most: without it, each flush of the group starts its file's write and waits for all of it,
    // one file after another, where with it the flushes find their files mostly written.
    if (m_written > m_flushStarted) {
        [[maybe_unused]] const int ignored = ::sync_file_range(m_fd.Get(), static_cast<off_t>(m_flushStarted),
            static_cast<off_t>(m_written - m_flushStarted), SYNC_FILE_RANGE_WRITE);
        m_flushStarted = m_written;
    }
#endif
    // The descriptor stays open: the group flushes through it and closes it, and reports a
    // failure of either as this file's.
    return {};
}

TFileWriteResult TAtomicFileWriter::Commit()
{
    if (!m_fd.IsOpen())
        return Failure(TFileWriteStatus::WriteFailed, EBADF);
    if (const int error = GiveCapability(); error != 0) {
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, error);
    }
    if (::fsync(m_fd.Get()) != 0) {
        const int error = errno;
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, error);
    }
    // Every byte is on the disk; what fails now is giving the file its name (a name longer than the
    // file system allows, a target that turned into a folder), so the target could not be created.
    // The temporary file goes, and the old target stays.
    if (m_temporary.empty()) {
        // A new target's folder was not asked in Open whether its names may be taken away, which
        // the rename of the named file below does.
        if (const int refused = m_targetMissing ? NamesMayBeReplaced(*m_held) : 0; refused != 0) {
            Discard();
            return Failure(TFileWriteStatus::CannotCreate, refused);
        }
        if (const int error = NameUnnamedTemporary(m_fd.Get(), m_held, m_temporary); error != 0) {
            Discard();
            return Failure(TFileWriteStatus::CannotCreate, error);
        }
    }
    if (m_fd.Close() != 0) {
        const int error = errno;
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, error);
    }
    // The checks come last, so that nothing but the rename follows the look they take.
    if (const TRunFileRules* rules = TRunFileRules::Current(); rules && !rules->CommitAllowed(m_clock)) {
        Discard();
        return Failure(TFileWriteStatus::WriteFailed, ECANCELED);
    }
    // The file the item's write puts at its target is noted before the rename, so that nothing
    // after it allocates; a rename that fails takes the note back.
    TRunFileRules::TWrittenFile* written = nullptr;
    if (const TRunFileRules* rules = TRunFileRules::Current(); rules && rules->Item().written) {
        written = rules->Item().written;
        *written = { m_target, { m_device, m_inode }, m_written };
    }
    CallHeldStepHook(THeldStep::BeforeRename, m_target);
    if (const int error = RenameTemporary(*m_held, m_temporary, m_targetName); error != 0) {
        if (written)
            written->file = {};
        Discard();
        return Failure(TFileWriteStatus::CannotCreate, error);
    }
    // The file is under its target's name now, complete, but that name is on the disk only once its
    // folder's flush succeeded: a failure fails the write, though the new file stays at the target.
    const int unflushed = SyncFolder(*m_held, m_targetName);
    m_held.reset();
    if (unflushed != 0)
        return Failure(TFileWriteStatus::WriteFailed, unflushed);
    return {};
}

TAtomicFileWriter::TPending TAtomicFileWriter::Release()
{
    TPending pending { std::exchange(m_temporary, {}), std::exchange(m_target, {}), std::exchange(m_targetName, {}),
        std::exchange(m_held, {}), std::move(m_fd), m_device, m_inode, m_written, m_clock, m_targetMissing };
    return pending;
}

int TAtomicFileWriter::TPending::GiveName()
{
    if (!temporary.empty())
        return 0;
    if (!descriptor.IsOpen() || !folder)
        return EBADF;
    return NameUnnamedTemporary(descriptor.Get(), folder, temporary);
}

int TAtomicFileWriter::TPending::TakeTargetName()
{
    if (NamedAsTarget() && descriptor.IsOpen() && folder) {
        CallHeldStepHook(THeldStep::BeforeRename, target);
        // The name is given only where no file has it: a file that took it since is replaced as
        // any target, through a temporary name and the rename. It is given under the list's lock,
        // as every other name is, so that a stop signal received before it (whose clean-up's
        // thread may not have run yet) ends the run here instead of naming one more result.
        int error = 0;
        {
            const TTemporaryFilesLock lock;
            error = LinkUnnamed(descriptor.Get(), *folder, targetName);
        }
        if (error != EEXIST)
            return error;
        if (const int refused = NamesMayBeReplaced(*folder); refused != 0)
            return refused;
        if (const int named = GiveName(); named != 0)
            return named;
        return RenameTemporary(*folder, temporary, targetName);
    }
    if (const int error = GiveName(); error != 0)
        return error;
    CallHeldStepHook(THeldStep::BeforeRename, target);
    return RenameTemporary(*folder, temporary, targetName);
}

void TAtomicFileWriter::TPending::Remove()
{
    descriptor.Reset();
    RemoveTemporary(folder.get(), temporary);
}

void SetUnnamedTemporariesForTesting(bool allowed) { g_unnamedTemporaries.store(allowed); }

bool CreateParentFolders(const std::string& path)
{
    const std::string folder = FolderPartOf(path);
    if (folder == "." || folder == "/")
        return true;
    return MakeFolders(folder);
}

} // namespace rs
