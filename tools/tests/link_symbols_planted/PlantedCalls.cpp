// Planted calls that look up a name by the kernel's lookup or start a program, each written in a way
// that a check of the source text missed: compiled for the self-test of tools/link_symbols_check.py
// alone, never linked into anything. Each "// finds:" line names what the check must report here.
#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <glob.h>
#include <stdlib.h>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

// libacl's call, declared here because its header need not be installed.
extern "C" void* acl_get_file(const char* path, int type);

namespace rs::planted {

namespace {

    // The working folder, kept in a constant.
    constexpr int kHere = AT_FDCWD;

    int Visit(const char*, const struct stat*, int, struct FTW*) { return 0; }

} // namespace

// finds: open
int OpenInBrackets(const char* path) { return (open)(path, O_RDONLY | O_CLOEXEC); }

// A whole path from a held descriptor: the kernel ignores the descriptor and follows every link.
// finds: openat
int WholePathFromHeld(int folder, const std::string& path)
{
    return ::openat(folder, path.c_str(), O_NOFOLLOW) + ::openat(kHere, path.c_str(), O_RDONLY);
}

// finds: syscall
long OpenBySystemCallNumber(const char* path) { return ::syscall(SYS_openat, AT_FDCWD, path, O_RDONLY); }

// finds: realpath
char* ResolveThroughPointer(const char* path)
{
    auto* resolve = &::realpath;
    return resolve(path, nullptr);
}

// finds: nftw
// finds: glob
// finds: dlopen
// finds: link
// finds: symlink
// finds: acl_get_file
// finds: inotify_add_watch
int ManyWays(const char* path, int watcher)
{
    glob_t found {};
    int sum = ::nftw(path, Visit, 4, FTW_PHYS) + ::glob(path, 0, nullptr, &found);
    sum += ::dlopen(path, RTLD_NOW) != nullptr;
    sum += ::link(path, "copy") + ::symlink(path, "link");
    sum += ::acl_get_file(path, 0) != nullptr;
    return sum + ::inotify_add_watch(watcher, path, IN_MODIFY);
}

// finds: system
// finds: execv
int StartsPrograms(char* const* arguments) { return ::system(arguments[0]) + ::execv(arguments[0], arguments); }

} // namespace rs::planted
