// The grouped atomic write; see FileWriteGroup.h.
#include "platform/FileWriteGroup.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    // Flushes everything the file system that holds folder has not put on its disk yet. Where the
    // system offers no such barrier, each file is flushed on its own instead.
    bool FlushFileSystemOf(const std::string& folder, const std::vector<std::string>& files, int& error)
    {
        const TFileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folderFd.IsOpen()) {
            error = errno;
            return false;
        }
#if defined(__linux__)
        if (::syncfs(folderFd.Get()) == 0)
            return true;
        if (errno != ENOSYS) {
            error = errno;
            return false;
        }
#endif
        for (const std::string& name : files) {
            const TFileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
            if (!fd.IsOpen() || ::fsync(fd.Get()) != 0) {
                error = errno;
                return false;
            }
        }
        return true;
    }

} // namespace

TFileWriteGroup::~TFileWriteGroup()
{
    for (const TEntry& entry : m_pending)
        ::unlink(entry.file.temporary.c_str());
}

void TFileWriteGroup::Add(TAtomicFileWriter&& writer, uint64_t tag) { m_pending.push_back({ writer.Release(), tag }); }

std::vector<TFileWriteGroup::TCommitted> TFileWriteGroup::Commit()
{
    std::vector<TEntry> pending = std::exchange(m_pending, {});
    std::vector<TCommitted> results;
    results.reserve(pending.size());

    // One barrier per file system: the first folder seen on each device stands for it.
    TFileWriteResult barrier;
    std::vector<std::string> files;
    for (const TEntry& entry : pending)
        files.push_back(entry.file.temporary);
    std::set<dev_t> flushedDevices;
    for (const TEntry& entry : pending) {
        struct stat info;
        if (::stat(entry.file.folder.c_str(), &info) != 0) {
            barrier = { TFileWriteStatus::WriteFailed, errno };
            break;
        }
        if (!flushedDevices.insert(info.st_dev).second)
            continue;
        int error = 0;
        if (!FlushFileSystemOf(entry.file.folder, files, error)) {
            barrier = { TFileWriteStatus::WriteFailed, error };
            break;
        }
    }

    std::set<std::string> renamedFolders;
    for (const TEntry& entry : pending) {
        TCommitted committed { entry.tag, entry.file.target, barrier };
        if (barrier && ::rename(entry.file.temporary.c_str(), entry.file.target.c_str()) != 0)
            committed.result = { TFileWriteStatus::CannotCreate, errno };
        if (!committed.result)
            ::unlink(entry.file.temporary.c_str());
        else
            renamedFolders.insert(entry.file.folder);
        results.push_back(std::move(committed));
    }
    // The renames themselves reach the disk with their folders; a failure here loses nothing, since
    // every renamed file is complete either way.
    for (const std::string& folder : renamedFolders) {
        const TFileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folderFd.IsOpen()) {
            [[maybe_unused]] const int ignored = ::fsync(folderFd.Get());
        }
    }
    return results;
}

} // namespace rs
