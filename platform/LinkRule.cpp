// The rule of links; see LinkRule.h.
#include "platform/LinkRule.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace rs {

namespace {

    std::atomic<TLinkReadHook> g_linkReadHook { nullptr };

} // namespace

uid_t RunningUser()
{
    // Asked each time, not kept: a child process that became another user (as the tests that check
    // what a user who is not root may do) is that user from then on. The call costs next to nothing
    // beside the looks it goes with.
    return ::geteuid();
}

bool FollowsLinkOf(uid_t owner, TLinkOwners owners)
{
    return owner == RunningUser() || (owners == loUserOrRoot && owner == 0);
}

int OpenAsItIs(int at, const char* name, TFileDescriptor& fd, struct stat& info)
{
    fd.Reset(::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen())
        return errno;
    if (::fstat(fd.Get(), &info) != 0) {
        const int error = errno;
        fd.Reset();
        return error;
    }
    return 0;
}

int ReadLinkTarget(int linkFd, std::string& target)
{
    target.assign(size_t(PATH_MAX), '\0');
    const TLinkReadHook hook = g_linkReadHook.load();
    const ssize_t length
        = hook ? hook(linkFd, target.data(), target.size()) : ::readlinkat(linkFd, "", target.data(), target.size());
    const int error = length < 0 ? errno : length == 0 ? ENOENT : size_t(length) >= target.size() ? ENAMETOOLONG : 0;
    target.resize(error == 0 ? size_t(length) : 0);
    return error;
}

void SetLinkReadHookForTesting(TLinkReadHook hook) { g_linkReadHook.store(hook); }

} // namespace rs
