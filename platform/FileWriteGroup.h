// Replacing many files with one wait for the disk. Each file of a group is written completely to a
// temporary file beside its target (TAtomicFileWriter) without a flush of its own; Commit then makes
// all of them durable with one barrier per file system and only after that renames each over its
// target. So every rename still happens after its content is on the disk, a failure before the
// renames leaves every target as it was, and a renamed file is always complete; what is saved is one
// flush per file, the cost that dominates when thousands of small files are written to a disk.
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

    // Takes a writer whose content is complete and whose file was closed (CloseUnflushed); tag is the
    // caller's, given back with the result of the file at Commit.
    void Add(TAtomicFileWriter&& writer, uint64_t tag);
    [[nodiscard]] size_t Count() const { return m_pending.size(); }

    struct TCommitted
    {
        uint64_t tag = 0;
        std::string target;
        TFileWriteResult result;
    };
    // Makes every pending file durable (one barrier for each file system they are on), then renames
    // each over its target in the order they were added. When the barrier fails nothing is renamed
    // and every file gets WriteFailed; a rename that fails (a name too long, a target that became a
    // folder) gives that file CannotCreate and leaves its target as it was. The group is empty
    // afterwards.
    [[nodiscard]] std::vector<TCommitted> Commit();

private:
    struct TEntry
    {
        TAtomicFileWriter::TPending file;
        uint64_t tag;
    };
    std::vector<TEntry> m_pending;
};

} // namespace rs
