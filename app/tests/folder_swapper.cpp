// A program the command line's checks run as another user to swap two names in a folder she owns
// (a folder and her link) again and again, each time in one step (renameat2 with RENAME_EXCHANGE),
// as an attacker racing a run would. Usage: rs_folder_swapper <folder> <name> <other name> <fifo>.
// Once the names have been swapped there and back, it opens the FIFO for writing and closes it, so
// that a check waiting on the FIFO knows the swapping runs; on SIGTERM it ends after a swap back, the
// names as they were when it started. Not part of the program: only the checks build and run it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

bool Swap(int folder, const char* one, const char* other)
{
    for (;;) {
        if (::renameat2(folder, one, folder, other, RENAME_EXCHANGE) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <folder> <name> <other name> <fifo>\n", argv[0]);
        return 2;
    }
    struct sigaction action = {};
    action.sa_handler = Stop;
    ::sigaction(SIGTERM, &action, nullptr);
    const int folder = ::open(argv[1], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || !Swap(folder, argv[2], argv[3]) || !Swap(folder, argv[2], argv[3])) {
        std::perror(argv[1]);
        return 1;
    }
    const int ready = ::open(argv[4], O_WRONLY | O_CLOEXEC);
    if (ready < 0) {
        std::perror(argv[4]);
        return 1;
    }
    ::close(ready);
    while (g_stop == 0)
        if (!Swap(folder, argv[2], argv[3]) || !Swap(folder, argv[2], argv[3])) {
            std::perror(argv[1]);
            return 1;
        }
    return 0;
}
