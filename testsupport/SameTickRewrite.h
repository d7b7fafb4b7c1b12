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

    // Whether the realtime clock has not reached the time yet.
    static bool NotYet(timespec time)
    {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec < time.tv_sec || (now.tv_sec == time.tv_sec && now.tv_nsec < time.tv_nsec);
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

// The window of one case whose premise is a read that starts before the time its source is stamped
// with: the stamp lies some seconds ahead of the case's start, so that it stands for a time within the
// tick of the read however the case is delayed before it reads, as long as it reads within the window.
// The case asks Open() once its read is done (the read started before then) and, where the window has
// closed, returns without judging anything: on a busy machine a case may take longer than any window.
class TFreshWindow
{
public:
    explicit TFreshWindow(int64_t seconds = 10)
        : m_stamp(TSameTickFile::FromNow(seconds))
    { }

    [[nodiscard]] timespec Stamp() const { return m_stamp; }

    // Whether the clock has not reached the stamp yet; a window once found closed stays so.
    [[nodiscard]] bool Open()
    {
        m_closed = m_closed || !TSameTickFile::NotYet(m_stamp);
        return !m_closed;
    }

    [[nodiscard]] bool FoundClosed() const { return m_closed; }

private:
    timespec m_stamp;
    bool m_closed = false;
};

// Runs a case in a window of its own, and again in a new one, a few times at the most, while the
// case finds its window closed. False when no window held: the case could not be made here, which
// the test reports as skipped, never as passed.
template <typename TCase> [[nodiscard]] bool RunInAFreshWindow(TCase&& runCase, int tries = 3)
{
    for (int i = 0; i < tries; ++i) {
        TFreshWindow window;
        runCase(window);
        if (!window.FoundClosed())
            return true;
    }
    return false;
}

} // namespace rs::testing
