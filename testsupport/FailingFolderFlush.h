// The flush of one folder made to fail, for the tests of what a failed flush of the names in a folder
// does to the files renamed into it or deleted from it (SetFolderFlushForTesting).
#pragma once

#include "platform/HeldFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rs::testing {

// The folder whose flushes fail, by identity, with the errno they fail with; every other folder's
// flush is the system's. Each flush of the failing folder is counted.
inline std::atomic<uint64_t> g_failingDevice { 0 };
inline std::atomic<uint64_t> g_failingInode { 0 };
inline std::atomic<int> g_failure { EIO };
inline std::atomic<int> g_failedFlushes { 0 };
inline int FailingFolderFlush(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && uint64_t(info.st_dev) == g_failingDevice.load()
        && uint64_t(info.st_ino) == g_failingInode.load()) {
        ++g_failedFlushes;
        errno = g_failure.load();
        return -1;
    }
    return ::fsync(fd);
}

// Makes the flushes of folder fail with error while it lives.
class TFailingFolder
{
public:
    TFailingFolder(const std::string& folder, int error)
    {
        struct stat info
        {
        };
        EXPECT_EQ(::stat(folder.c_str(), &info), 0);
        g_failingDevice = uint64_t(info.st_dev);
        g_failingInode = uint64_t(info.st_ino);
        g_failure = error;
        g_failedFlushes = 0;
        SetFolderFlushForTesting(FailingFolderFlush);
    }
    ~TFailingFolder()
    {
        SetFolderFlushForTesting(nullptr);
        g_failingInode = 0;
    }
    TFailingFolder(const TFailingFolder&) = delete;
    TFailingFolder& operator=(const TFailingFolder&) = delete;
};

} // namespace rs::testing
