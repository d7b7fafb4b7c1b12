// Replacing many files with one wait for the disk. Each file of a group is written completely to a
// temporary file beside its target (TAtomicFileWriter), whose write-back starts as it is written
// where its file system keeps a disk, but which is not waited for; Commit then flushes every file by
// itself, many flushes in flight at once, and only after all of them renames each over its target.
// So every rename still happens after its content is on the disk, a file that cannot be flushed
// leaves its target as it was, and a renamed file is always complete; what is saved is a wait for
// the disk per file, the cost that dominates when thousands of small files are written to a disk:
// the flushes find their files' bytes mostly written already, and a journalling file system commits
// the records of all the flushes waiting at once together. Only the group's own files are flushed:
// a flush of a whole file system would also wait for every other program's unwritten data there,
// and fail the group's files on that data's write errors. The result of every flush is read, and
// fails the file it was made for.
// What a group holds waits as temporary files beside the targets, next to the files they replace; so
// that a run needs little more room than its largest file, a group is committed once it holds
// kPendingBytesLimit bytes, and before a file its target's file system might not hold beside them.
// A file made from a source waits while later files are read, which may take long; so the source is
// looked at once more just before its file is renamed (and read again, when it was written within
// the tick of its read: StillAsRead), and a source that changed since it was read keeps the file
// from replacing anything: what was read is no longer what the source holds.
// A group holds at most as many files as it may keep open (its share of the descriptors the
// process may have, about half: DescriptorSharesNow; the folders they wait in counted with them,
// each once), so that its temporary files stay without a name, which a killed process cannot
// leave. Each waits in its target's held folder, and is flushed, named, renamed and removed
// relative to it.
// Where temporary files have names from the start (a file system without unnamed files, a user who
// may not name one by its descriptor), a group holds at most one of them: a killed process then
// leaves at most that one behind, at the price of a wait for the disk per file.
#pragma once

#include "platform/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rs {

// A flush of one file through a descriptor: 0, or -1 with errno set. For tests, which count the
// flushes or make them fail; nullptr restores the system's (fsync).
using TFlushCall = int (*)(int fd);
void SetFileFlushForTesting(TFlushCall fileFlush);

class TFileWriteGroup
{
public:
    // The bytes a group holds before Full says it wants committing: enough to share the wait for
    // the disk among many files, little beside the room any one large file needs.
    static constexpr uint64_t kPendingBytesLimit = uint64_t(32) << 20;

    // The bytes free for this process on the file system of a folder; nothing when that cannot be
    // told. The default asks the system (fstatvfs) through the folder held (HoldFolder).
    using TFreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& folder)>;

    explicit TFileWriteGroup(TFreeSpaceQuery freeSpace = {}, uint64_t pendingBytesLimit = kPendingBytesLimit);
    TFileWriteGroup(const TFileWriteGroup&) = delete;
    TFileWriteGroup& operator=(const TFileWriteGroup&) = delete;
    // Removes the temporary files of a group that was never committed: their targets stay as they were.
    ~TFileWriteGroup();

    // The file a content was made from, as it was when it was read: its path and what was read.
    struct TSource
    {
        std::string path;
        TReadState read;
    };

    // Takes a writer whose content is complete (CloseUnflushed); tag is the caller's, given back with
    // the result of the file at Commit. The group keeps the file's descriptor to flush through, as
    // long as it holds fewer than its share of the descriptors the process may have; beyond that a
    // file is given a temporary name if it has none, closed now, and opened again by its name to
    // be flushed. An unnamed file the group holds open gets its name only when it is committed.
    // With a source, the file replaces its target only while the source is still in that state.
    void Add(TAtomicFileWriter&& writer, uint64_t tag, std::optional<TSource> source = std::nullopt);
    [[nodiscard]] size_t Count() const { return m_pending.size(); }
    // Where the process ran out of descriptors: gives each file the group holds open its
    // temporary name and closes it (it is opened again by that name to be flushed), so that the
    // open that failed may be tried again. The group is Full afterwards, and committed before it
    // takes more. How many descriptors were closed.
    size_t CloseOpenFiles();
    // The bytes of the files the group holds.
    [[nodiscard]] uint64_t PendingBytes() const { return m_pendingBytes; }
    // True once the group holds its limit of bytes, as many files as it keeps open, or a file with
    // a temporary name: the caller commits it before it adds more.
    [[nodiscard]] bool Full() const
    {
        return m_pendingBytes >= m_pendingBytesLimit
            || m_pending.size() + m_folders.size() >= std::max<size_t>(m_heldOpenLimit, 1) || m_named > 0;
    }
    // How many files and folders the group keeps open, from the process's descriptor limit when it
    // was made.
    [[nodiscard]] size_t HeldOpenLimit() const { return m_heldOpenLimit; }
    // True when the group holds files and the file system of target's folder (or of its nearest
    // existing parent) has less room than a result made from sourceBytes may take: twice as many,
    // as a UTF-16 text made from a one-byte one, and a margin for the file system's own records.
    // The caller commits the group first, which frees the room of the files it replaces. A file
    // system that cannot tell its free room never asks for a commit.
    [[nodiscard]] bool LacksRoomFor(const std::string& target, uint64_t sourceBytes) const;

    struct TCommitted
    {
        uint64_t tag = 0;
        std::string target;
        TFileWriteResult result;
        // The file now at target, when result is Written: what the caller compares later paths with.
        uint64_t device = 0;
        uint64_t inode = 0;
        // The bytes written to it: a file at target of another size is no longer the one written.
        uint64_t size = 0;
        // The file's source was changed, replaced or removed after it was read; result is then
        // WriteFailed with ECANCELED, or with kErrorFolderReplaced where the source's folder was
        // found to be another than the one it was read in, or with the look's own error where the
        // source could not be looked at (which leaves open whether it changed).
        bool sourceChanged = false;
        // The file took its target's name: it is at target even where result tells a failure after
        // the rename (its folder's flush, its close), which made the name, or the file, not durable.
        bool renamed = false;
        // The source as the check just before the rename found it, still as it was read, where the
        // file was added with one and that check let it take its name: what a later look at the
        // source (before it is deleted) compares with.
        std::optional<TSourceAtCommit> source {};
    };
    // Makes every pending file durable, each by a flush of its own, then renames each over its
    // target in the order they were added. A file that cannot be flushed (a write error surfacing,
    // a temporary file that vanished) gets WriteFailed and is not renamed; a file whose source is no
    // longer as it was read (looked at once, or read again, just before the rename; see
    // StillAsRead) gets WriteFailed with sourceChanged and is not renamed; a rename that fails (a
    // name too long, a target that became a folder) gives that file CannotCreate. Whatever befalls
    // one file, its target stays as it was and the others go on. Then each folder renamed into is
    // flushed, and a folder whose flush fails gives every file renamed into it WriteFailed with that
    // error (renamed set: the new file is at its target, but its name may not be on the disk). The
    // caller sees to it that no file's source is the target of a file added before it, so that no
    // rename of the group is taken for a change of a source still to be looked at. The group is
    // empty afterwards. Where something throws on the way (memory running out), the files not yet
    // renamed are removed and their targets stay as they were; those renamed before stay at their
    // targets, and RenamedBeforeThrow names them.
    [[nodiscard]] std::vector<TCommitted> Commit();
    // After a Commit that threw: the files it had renamed over their targets, each with renamed set
    // and WriteFailed with ENOMEM (what throws in a commit is memory running out), as none of their
    // names is known to be on the disk. Empty where it renamed none; asked once.
    [[nodiscard]] std::vector<TCommitted> RenamedBeforeThrow() noexcept;

private:
    struct TEntry
    {
        TAtomicFileWriter::TPending file;
        uint64_t tag = 0;
        int closeError = 0; // a file closed when it was added, and what that close reported
        std::optional<TSource> source;
    };
    std::vector<TEntry> m_pending;
    // The results of the commit under way, or of the last one that threw.
    std::vector<TCommitted> m_committed;
    // The folders of the files held, by identity: each held once.
    std::map<std::pair<uint64_t, uint64_t>, THeldFolderRef> m_folders;
    size_t m_heldOpen = 0; // the files and folders held open
    size_t m_heldOpenLimit = 0;
    size_t m_named = 0; // the files held that have a temporary name
    uint64_t m_pendingBytes = 0;
    TFreeSpaceQuery m_freeSpace;
    uint64_t m_pendingBytesLimit;
    // The last answer of m_freeSpace since the last commit.
    struct TRoom
    {
        bool known = false;
        std::string folder;
        uint64_t free = 0;
        uint64_t pendingWhenAsked = 0;
    };
    mutable TRoom m_room;

    static void FlushAll(std::vector<TEntry>& pending, std::vector<TFileWriteResult>& flushed);
};

} // namespace rs
