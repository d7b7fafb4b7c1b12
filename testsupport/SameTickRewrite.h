// A rewrite of a file within one tick of a coarse file-system clock, made on any file system: the
// length stays, the time of last change is set back to what it was, and the time of last status
// change, which no program can set, is seen as it was through the state hook of platform/ChangeCheck.
// So the file's state after the rewrite is the state it had before, as on a file system whose
// clock did not move between the read and the rewrite.
#pragma once

#include "platform/ChangeCheck.h"

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace rs::testing {

class TSameTickFile
{
public:
    // The file's time of last change becomes modified; its time of last status change is seen as
    // statusChanged while this lives.
    TSameTickFile(const std::string& path, timespec modified, timespec statusChanged)
        : m_path(path)
        , m_modified(modified)
    {
        SetModified();
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) != 0)
            throw std::runtime_error("stat failed: " + path);
        s_device = static_cast<uint64_t>(info.st_dev);
        s_inode = static_cast<uint64_t>(info.st_ino);
        s_statusChanged = statusChanged;
        SetFileStateHookForTesting(&SeenState);
    }
    ~TSameTickFile() { SetFileStateHookForTesting(nullptr); }
    TSameTickFile(const TSameTickFile&) = delete;
    TSameTickFile& operator=(const TSameTickFile&) = delete;

    // Writes bytes over the start of the file in place (the same length keeps the size) and sets
    // the time of last change back.
    void Rewrite(std::string_view bytes) const
    {
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            throw std::runtime_error("rewrite failed: " + m_path);
        ::close(fd);
        SetModified();
    }

    // A time the given seconds from now on the realtime clock.
    static timespec FromNow(int64_t seconds)
    {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec += seconds;
        return now;
    }

private:
    void SetModified() const
    {
        const timespec times[2] = { { 0, UTIME_OMIT }, m_modified };
        if (::utimensat(AT_FDCWD, m_path.c_str(), times, 0) != 0)
            throw std::runtime_error("utimensat failed: " + m_path);
    }

    static void SeenState(TFileState& state)
    {
        if (state.device == s_device && state.inode == s_inode) {
            state.statusChangedSeconds = s_statusChanged.tv_sec;
            state.statusChangedNanoseconds = s_statusChanged.tv_nsec;
        }
    }

    std::string m_path;
    timespec m_modified;
    static inline uint64_t s_device = 0;
    static inline uint64_t s_inode = 0;
    static inline timespec s_statusChanged {};
};

} // namespace rs::testing
