// The grouped atomic write; see FileWriteGroup.h.
#include "platform/FileWriteGroup.h"

#include "platform/FileDescriptor.h"
#include "platform/HeldFolders.h"
#include "platform/NormalPaths.h"
#include "platform/RunFileRules.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    std::atomic<TFlushCall> g_fileFlush { nullptr };

    int FlushOneFile(int fd)
    {
        const TFlushCall flush = g_fileFlush.load(std::memory_order_relaxed);
        return flush ? flush(fd) : ::fsync(fd);
    }

    // Flushes one finished file to the disk, through the descriptor it was written with where the
    // group still holds it. Its write-back was started as it was written, so by now this mostly
    // waits for what is already under way.
    // An unnamed file keeps its descriptor, without which it would be gone, until it is named.
    TFileWriteResult FlushFile(TAtomicFileWriter::TPending& file, int closeError)
    {
        if (closeError != 0)
            return { TFileWriteStatus::WriteFailed, closeError };
        if (file.temporary.empty()) {
            if (!file.descriptor.IsOpen() || FlushOneFile(file.descriptor.Get()) != 0)
                return { TFileWriteStatus::WriteFailed, file.descriptor.IsOpen() ? errno : EBADF };
            return {};
        }
        TFileDescriptor fd = std::move(file.descriptor);
        if (!fd.IsOpen() && file.folder)
            fd.Reset(::openat(file.folder->fd.Get(), file.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        // A file without a descriptor or a folder to open it in again has no errno to tell.
        if (!fd.IsOpen())
            return { TFileWriteStatus::WriteFailed, file.folder ? errno : EBADF };
        if (FlushOneFile(fd.Get()) != 0 || fd.Close() != 0)
            return { TFileWriteStatus::WriteFailed, errno };
        return {};
    }

    // The room the system reports for an unprivileged user, which leaves the blocks the file system
    // keeps for its administrator alone. A folder still to be made is on its nearest existing
    // parent's. The folder is asked through the descriptor it is held by (the run's, else one for
    // this look), found as every folder a run writes into is, never looked up by its path again.
    std::optional<uint64_t> SystemFreeSpace(const std::string& folder)
    {
        std::string at = folder;
        for (;;) {
            errno = 0;
            if (const THeldFolderRef held = HoldFolder(at)) {
                struct statvfs info
                {
                };
                if (::fstatvfs(held->fd.Get(), &info) != 0)
                    return std::nullopt;
                return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
            }
            if ((errno != ENOENT && errno != ENOTDIR) || at == "/" || at == ".")
                return std::nullopt;
            at = FolderPartOf(at);
        }
    }

    // How many descriptors a group keeps open at most: its share of what the process may have,
    // about half, so that the rest of the program and the folders a run holds still find theirs.
    // A group of a run takes the share its run counted when it began.
    size_t HeldOpenLimitNow()
    {
        const TRunFileRules* rules = TRunFileRules::Current();
        return rules && rules->Folders() ? rules->Folders()->Shares().writeGroup : DescriptorSharesNow().writeGroup;
    }

} // namespace

void TFileWriteGroup::FlushAll(std::vector<TEntry>& pending, std::vector<TFileWriteResult>& flushed)
{
    // Many flushes waiting at once let the disk take their files' remaining bytes together, and a
    // journalling file system write one commit for all of them, where one after the other each
    // would wait for its own. A file system without a disk has nothing to wait for: its files are
    // flushed here, without helpers.
    constexpr size_t kFlushers = 16;
    const size_t onDisks = static_cast<size_t>(std::count_if(pending.begin(), pending.end(),
        [](const TEntry& entry) { return !entry.file.folder || WriteBackIn(*entry.file.folder) != wbNone; }));
    std::atomic<size_t> next { 0 };
    const auto flushSome = [&] {
        for (size_t i = next++; i < pending.size(); i = next++)
            flushed[i] = FlushFile(pending[i].file, pending[i].closeError);
    };
    // The helpers started are joined whatever happens after: a helper left running would end the
    // process.
    struct TJoined
    {
        std::vector<std::thread> threads;
        ~TJoined()
        {
            for (std::thread& thread : threads)
                thread.join();
        }
    } flushers;
    for (size_t i = 1; i < std::min(kFlushers, onDisks); ++i) {
        try {
            flushers.threads.emplace_back(flushSome);
        } catch (...) {
            break; // No thread or no memory for one: this thread flushes what is left.
        }
    }
    flushSome();
}

void SetFileFlushForTesting(TFlushCall fileFlush) { g_fileFlush.store(fileFlush); }

TFileWriteGroup::TFileWriteGroup(TFreeSpaceQuery freeSpace, uint64_t pendingBytesLimit)
    : m_heldOpenLimit(HeldOpenLimitNow())
    , m_freeSpace(freeSpace ? std::move(freeSpace) : TFreeSpaceQuery(SystemFreeSpace))
    , m_pendingBytesLimit(pendingBytesLimit)
{ }

TFileWriteGroup::~TFileWriteGroup()
{
    for (TEntry& entry : m_pending)
        entry.file.Remove();
}

bool TFileWriteGroup::LacksRoomFor(const std::string& target, uint64_t sourceBytes) const
{
    if (m_pending.empty())
        return false;
    constexpr uint64_t kMargin = uint64_t(1) << 20;
    const uint64_t needed = (sourceBytes > (UINT64_MAX - kMargin) / 4) ? UINT64_MAX / 2 : 2 * sourceBytes + kMargin;
    // The last answer for the same folder, less what the group took since, serves while it leaves
    // twice the room needed, so that a file system with room to spare is asked once per group and
    // folder, not once per file.
    std::string folder = FolderPartOf(target);
    const uint64_t taken = m_pendingBytes - m_room.pendingWhenAsked;
    if (m_room.known && folder == m_room.folder && m_room.free >= taken && m_room.free - taken >= 2 * needed)
        return false;
    const std::optional<uint64_t> free = m_freeSpace(folder);
    m_room = { free.has_value(), std::move(folder), free.value_or(0), m_pendingBytes };
    return free && *free < needed;
}

void TFileWriteGroup::Add(TAtomicFileWriter&& writer, uint64_t tag, std::optional<TSource> source)
{
    TEntry entry { writer.Release(), tag, 0, std::move(source) };
    // The files of one folder share one descriptor of it, which counts among those the group keeps
    // open: a writer without a run's held folders opened the folder for itself.
    if (entry.file.folder) {
        const std::pair<uint64_t, uint64_t> identity { entry.file.folder->device, entry.file.folder->inode };
        const auto [held, added] = m_folders.emplace(identity, entry.file.folder);
        if (added)
            ++m_heldOpen;
        else
            entry.file.folder = held->second;
    }
    // A source read through a link is looked at again in the folder its way ended in, which it
    // holds until then: counted with the group's folders.
    if (entry.source && entry.source->read.end) {
        THeldFolderRef& folder = entry.source->read.end.folder;
        const auto [held, added]
            = m_folders.emplace(std::pair<uint64_t, uint64_t> { folder->device, folder->inode }, folder);
        if (added)
            ++m_heldOpen;
        else
            folder = held->second;
    }
    if (entry.file.descriptor.IsOpen()) {
        if (m_heldOpen < m_heldOpenLimit) {
            ++m_heldOpen;
        } else if (const int error = entry.file.GiveName(); error != 0) {
            entry.closeError = error;
            entry.file.descriptor.Reset();
        } else if (entry.file.descriptor.Close() != 0) {
            entry.closeError = errno;
        }
    }
    if (!entry.file.temporary.empty())
        ++m_named;
    m_pendingBytes += entry.file.size;
    m_pending.push_back(std::move(entry));
}

size_t TFileWriteGroup::CloseOpenFiles()
{
    size_t closed = 0;
    for (TEntry& entry : m_pending) {
        if (!entry.file.descriptor.IsOpen())
            continue;
        // An unnamed file is gone without its descriptor: one that cannot be named stays open.
        const bool unnamed = entry.file.temporary.empty();
        if (unnamed && entry.file.GiveName() != 0)
            continue;
        if (unnamed)
            ++m_named;
        if (entry.file.descriptor.Close() != 0)
            entry.closeError = errno;
        --m_heldOpen;
        ++closed;
    }
    return closed;
}

std::vector<TFileWriteGroup::TCommitted> TFileWriteGroup::Commit()
{
    std::vector<TEntry> pending = std::exchange(m_pending, {});
    m_folders.clear();
    m_heldOpen = 0;
    m_named = 0;
    m_pendingBytes = 0;
    m_room = {};
    // The results are kept in the group as they come, each file's the moment it is settled, so that
    // where something throws later the caller still learns which files took their targets' names.
    std::vector<TCommitted>& results = m_committed;
    results.clear();
    // Whatever throws on the way (memory running out) leaves no file of the group under a temporary
    // name: each one not yet renamed or removed goes, and the caller fails the group's files but
    // those renamed before (RenamedBeforeThrow).
    struct TUnsettledRemoved
    {
        std::vector<TEntry>& pending;
        size_t settled = 0;
        ~TUnsettledRemoved()
        {
            for (size_t i = settled; i < pending.size(); ++i)
                pending[i].file.Remove();
        }
    } unsettled { pending };
    results.reserve(pending.size());

    // Every file is flushed before the first rename, so no target is ever replaced by a file whose
    // content could still be lost; a file that cannot be flushed keeps its target as it was.
    std::vector<TFileWriteResult> flushed(pending.size());
    FlushAll(pending, flushed);

    // An unnamed file is named just before it is renamed, so a process killed meanwhile leaves
    // at most the one file it was renaming. Its source is looked at after that, so that nothing
    // but the rename follows the look.
    // The files renamed into each folder, whose names its flush makes durable.
    std::map<const THeldFolder*, std::vector<size_t>> renamedInto;
    for (size_t i = 0; i < pending.size(); ++i) {
        TEntry& entry = pending[i];
        TCommitted committed { entry.tag, entry.file.target, flushed[i], entry.file.device, entry.file.inode,
            entry.file.size };
        // The temporary file and its target share their folder, so a rename that finds no file means
        // the temporary file vanished after it was flushed: what was written is lost, not the name.
        const auto failedRename = [](int error) {
            return TFileWriteResult { error == ENOENT ? TFileWriteStatus::WriteFailed : TFileWriteStatus::CannotCreate,
                error };
        };
        // A file whose target was missing takes its name directly, where still no file has it.
        if (committed.result && !entry.file.NamedAsTarget()) {
            if (const int error = entry.file.GiveName(); error != 0)
                committed.result = failedRename(error);
        }
        bool folderReplaced = false;
        int lookError = 0;
        if (committed.result && entry.source
            && !StillAsRead(entry.source->path, entry.source->read, entry.file.clock, &folderReplaced, &lookError)) {
            committed.result = { TFileWriteStatus::WriteFailed,
                folderReplaced ? kErrorFolderReplaced : (lookError != 0 ? lookError : ECANCELED) };
            committed.sourceChanged = true;
        }
        // Moved, not copied: the entry is done with them, and a commit of many files holds no
        // second copy.
        if (committed.result && entry.source)
            committed.source = TSourceAtCommit { std::move(entry.source->read), std::move(entry.file.clock) };
        if (committed.result) {
            if (const int error = entry.file.TakeTargetName(); error != 0)
                committed.result = failedRename(error);
        }
        committed.renamed = bool(committed.result);
        if (!committed.result)
            entry.file.Remove();
        // Recorded before anything that may throw: room for every result was taken before the
        // first rename, so this adds without allocating.
        results.push_back(std::move(committed));
        unsettled.settled = i + 1;
        TCommitted& settled = results.back();
        if (settled.result && entry.file.folder)
            renamedInto[entry.file.folder.get()].push_back(i);
        // An unnamed file is closed only now; its close reports what its flush did not (a network
        // file system's), as a named one's did when it was flushed.
        if (entry.file.descriptor.Close() != 0 && settled.result)
            settled.result = { TFileWriteStatus::WriteFailed, errno };
    }
    // A renamed file is complete, but its name, and so the file, is on the disk only once its
    // folder's flush succeeded: a failure fails every file renamed into that folder, though each
    // stays at its target. No later flush of the folder makes up for it: the system reports a write
    // it failed once, and a flush after may succeed without the names that one lost.
    for (const auto& [folder, files] : renamedInto) {
        if (const int error = SyncFolder(*folder, pending[files.front()].file.targetName); error != 0)
            for (const size_t i : files)
                results[i].result = { TFileWriteStatus::WriteFailed, error };
    }
    return std::exchange(m_committed, {});
}

std::vector<TFileWriteGroup::TCommitted> TFileWriteGroup::RenamedBeforeThrow() noexcept
{
    std::vector<TCommitted> renamed = std::exchange(m_committed, {});
    std::erase_if(renamed, [](const TCommitted& file) { return !file.renamed; });
    // Not one of them is known to be on the disk: the folder flushes that make their names durable
    // come after every rename, and a flush done before the throw is not told from one still to come.
    for (TCommitted& file : renamed)
        file.result = { TFileWriteStatus::WriteFailed, ENOMEM };
    return renamed;
}

} // namespace rs
