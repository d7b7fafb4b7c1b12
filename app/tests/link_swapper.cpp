// Another user's swap of her folders for her links, over and over, for the checks of runs that race
// it (app/tests/batch_checks/link_swaps.sh): link_swapper <name> <other name> [<name> <other name>...]
// exchanges each pair of names (a folder and a link, in one folder she may write) in turn, as
// quickly as the system lets it, until it is ended by a signal. It writes "swapping" on its output
// once every pair was exchanged once, so that a check starts its run on that line, not after a
// guessed pause; a pair it cannot exchange ends it with 1 and the reason.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool Exchange(const char* one, const char* other)
{
    return ::syscall(SYS_renameat2, AT_FDCWD, one, AT_FDCWD, other, RENAME_EXCHANGE) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: link_swapper <name> <other name> [<name> <other name>...]\n");
        return 2;
    }
    for (bool first = true;; first = false) {
        for (int i = 1; i + 1 < argc; i += 2) {
            if (!Exchange(argv[i], argv[i + 1])) {
                std::fprintf(stderr, "link_swapper: %s, %s: %s\n", argv[i], argv[i + 1], std::strerror(errno));
                return 1;
            }
        }
        if (first) {
            std::printf("swapping\n");
            std::fflush(stdout);
        }
    }
}
