// A library that app/tests/batch_checks.sh preloads into a batch run (LD_PRELOAD) to hold the run
// at a known point, so that a check can change files while results wait for their commit, without
// any wait of its own guessing when that is. The first flush of a run is the first thing a group's
// commit does, after every file of the group was read and handed to it and before any of them takes
// its target's name; held there, the library opens the FIFO "reached" in the folder that
// RS_BATCH_HOLD names (which blocks until the check opens it too), writes the line "reached" to it
// (so that a check holding the FIFO open itself tells the hold from a run that ended first), closes
// it, and reads the FIFO "go" to its end before the flush goes on. Every later flush passes. With
// RS_BATCH_HOLD_SKIP set to a number N, the first N flushes pass and the one after them is held:
// past the flushes of a run's first group, the run is held with that group's results at their
// names. Without RS_BATCH_HOLD nothing is held. With RS_BATCH_LINK_SIZE set to a number, every
// symbolic link that fstat looks at reports that size, as a hostile file system may. With
// RS_BATCH_HOLD_CLEAN_UP set, a thread that a semaphore wakes (the one the program's handler of
// SIGTERM, SIGINT and SIGHUP wakes to clean up) never goes on, as one that a busy machine gives no
// processor until the run has ended. Not part of the program: only the checks build and load it.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_held { false };
std::atomic<long> g_passed { 0 };

// Opens path, retrying an open that a signal interrupted; -1 when it cannot be opened.
int OpenFifo(const std::string& path, int flags)
{
    for (;;) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

void HoldOnce()
{
    const char* skip = std::getenv("RS_BATCH_HOLD_SKIP");
    if (skip != nullptr && g_passed.fetch_add(1) < std::atol(skip))
        return;
    if (g_held.exchange(true))
        return;
    const char* folder = std::getenv("RS_BATCH_HOLD");
    if (folder == nullptr || *folder == '\0')
        return;
    const std::string at(folder);
    if (const int reached = OpenFifo(at + "/reached", O_WRONLY); reached >= 0) {
        static constexpr char kLine[] = "reached\n";
        // A check that reads to the end of the pipe needs only the close; one that keeps the pipe
        // open itself reads the line.
        while (::write(reached, kLine, sizeof kLine - 1) < 0 && errno == EINTR) { }
        ::close(reached);
    }
    if (const int go = OpenFifo(at + "/go", O_RDONLY); go >= 0) {
        char buffer[64];
        for (;;) {
            const ssize_t got = ::read(go, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR))
                break;
        }
        ::close(go);
    }
}

} // namespace

extern "C" int fsync(int fd)
{
    HoldOnce();
    using TFsync = int (*)(int);
    static const auto next = reinterpret_cast<TFsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd);
}

extern "C" int fstat(int fd, struct stat* info)
{
    using TFstat = int (*)(int, struct stat*);
    static const auto next = reinterpret_cast<TFstat>(::dlsym(RTLD_NEXT, "fstat"));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    const int result = next(fd, info);
    static const char* const size = std::getenv("RS_BATCH_LINK_SIZE");
    if (result == 0 && size != nullptr && S_ISLNK(info->st_mode))
        info->st_size = off_t(std::strtoll(size, nullptr, 10));
    return result;
}

extern "C" int sem_wait(sem_t* semaphore)
{
    using TSemWait = int (*)(sem_t*);
    static const auto next = reinterpret_cast<TSemWait>(::dlsym(RTLD_NEXT, "sem_wait"));
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    const int result = next(semaphore);
    static const char* const starve = std::getenv("RS_BATCH_HOLD_CLEAN_UP");
    if (result == 0 && starve != nullptr && *starve != '\0')
        for (;;)
            ::pause();
    return result;
}
