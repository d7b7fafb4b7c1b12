// Replacing many files with one wait for the disk. Each file of a group is written completely to a
// temporary file beside its target (TAtomicFileWriter), whose write-back starts when its writing ends
// but which is not waited for; Commit then flushes each file, by then mostly written already, and only
// after all of them renames each over its target. So every rename still happens after its content is
// on the disk, a file that cannot be flushed leaves its target as it was, and a renamed file is always
// complete; what is saved is a wait for the disk per file, the cost that dominates when thousands of
// small files are written to a disk, without flushing other programs' data with them.
#pragma once

#include "platform/SafeFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

class TFileWriteGroup
{
public:
    TFileWriteGroup() = default;
    TFileWriteGroup(const TFileWriteGroup&) = delete;
    TFileWriteGroup& operator=(const TFileWriteGroup&) = delete;
    // Removes the temporary files of a group that was never committed: their targets stay as they were.
    ~TFileWriteGroup();

    // Takes a writer whose content is complete (CloseUnflushed); tag is the caller's, given back with
    // the result of the file at Commit. The group keeps the file's descriptor to flush through, as
    // long as it holds fewer than half the descriptors the process may have open; beyond that a
    // file is closed now and opened again by its name to be flushed.
    void Add(TAtomicFileWriter&& writer, uint64_t tag);
    [[nodiscard]] size_t Count() const { return m_pending.size(); }

    struct TCommitted
    {
        uint64_t tag = 0;
        std::string target;
        TFileWriteResult result;
        // The file now at target, when result is Written: what the caller compares later paths with.
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    // Makes every pending file durable, then renames each over its target in the order they were
    // added. A file that cannot be flushed (a write error surfacing, a temporary file that vanished)
    // gets WriteFailed and is not renamed; a rename that fails (a name too long, a target that became
    // a folder) gives that file CannotCreate. Either way its target stays as it was. The group is
    // empty afterwards.
    [[nodiscard]] std::vector<TCommitted> Commit();

private:
    struct TEntry
    {
        TAtomicFileWriter::TPending file;
        uint64_t tag = 0;
        int closeError = 0; // a file closed when it was added, and what that close reported
    };
    std::vector<TEntry> m_pending;
    size_t m_heldOpen = 0;

    static void FlushAll(std::vector<TEntry>& pending, std::vector<TFileWriteResult>& flushed);
};

} // namespace rs
