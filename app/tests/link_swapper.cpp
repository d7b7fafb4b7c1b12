// Another user's swap of her folders for her links, over and over, for the checks of runs that race
// it (app/tests/batch_checks/link_swaps.sh):
//   link_swapper <processes> <pause> <name> <other name> [<name> <other name>...]
// exchanges each pair of names (a folder and a link, in one folder she may write) in turn until it
// is ended by a signal, in as many processes at once. After each exchange a process counts <pause>
// empty steps before the next, so that each state lasts a span measured in operations, not in time:
// long enough that a run's look and its open that follows may both see one state, short enough that
// both states come by during a run's steps on one file, on an idle machine and a loaded one alike. It
// writes "swapping" on its output once the first process exchanged every pair once, so that a check
// starts its run on that line, not after a guessed pause; a pair it cannot exchange ends it with 1
// and the reason. The processes it starts end with it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool Exchange(const char* one, const char* other)
{
    return ::syscall(SYS_renameat2, AT_FDCWD, one, AT_FDCWD, other, RENAME_EXCHANGE) == 0;
}

// Counts steps the compiler may not leave out.
volatile unsigned long g_steps = 0;
void Pause(unsigned long steps)
{
    for (unsigned long i = 0; i < steps; ++i)
        g_steps = g_steps + 1;
}

[[noreturn]] void Swap(int pairs, char** names, unsigned long pause, bool announce)
{
    for (bool first = true;; first = false) {
        for (int i = 0; i < pairs; ++i) {
            if (!Exchange(names[2 * i], names[2 * i + 1])) {
                std::fprintf(
                    stderr, "link_swapper: %s, %s: %s\n", names[2 * i], names[2 * i + 1], std::strerror(errno));
                std::exit(1);
            }
            Pause(pause);
        }
        if (first && announce) {
            std::printf("swapping\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long processes = argc > 1 ? std::strtol(argv[1], &end, 10) : 0;
    const bool counted = end != nullptr && *end == '\0' && processes >= 1 && processes <= 64;
    const unsigned long pause = argc > 2 ? std::strtoul(argv[2], &end, 10) : 0;
    if (!counted || argc < 5 || *end != '\0' || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: link_swapper <processes> <pause> <name> <other name> [<name> <other name>...]\n");
        return 2;
    }
    const int pairs = (argc - 3) / 2;
    const pid_t first = ::getpid();
    for (long k = 1; k < processes; ++k) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::fprintf(stderr, "link_swapper: fork: %s\n", std::strerror(errno));
            return 1;
        }
        if (child == 0) {
            // Ends with the first process, however that one is ended.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != first)
                return 0;
            Swap(pairs, argv + 3, pause, false);
        }
    }
    Swap(pairs, argv + 3, pause, true);
}
