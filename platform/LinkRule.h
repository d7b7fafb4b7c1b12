// The rule of links, stated once: whose symbolic links the program follows (on the way to a source,
// to a target and its folders, to the user's own settings folders), and how a link's target is read.
// A link is followed only where it belongs to the running user or to root: root's links are the
// system's own (a home folder linked elsewhere), the user's are the user's choice, and anyone
// else's could lead a program run by this user (or by root with this user's HOME) to files its
// owner picks. A link is looked at and read through one descriptor of the link itself, so that the
// owner looked at is the owner of the target read; a link swapped meanwhile is another link.
#pragma once

#include "platform/FileDescriptor.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace rs {

// The user the program runs as: the effective user, whose rights the system weighs for every
// access the program makes.
[[nodiscard]] uid_t RunningUser();

// Whose links are followed.
enum TLinkOwners {
    // The running user's and root's: everywhere but below the user's own folders.
    loUserOrRoot,
    // The running user's alone: below the user's own folders, where root's link could only have
    // been planted to lead a program run by root to root's own files.
    loUserOnly,
};

// Whether a link that owner owns is followed.
[[nodiscard]] bool FollowsLinkOf(uid_t owner, TLinkOwners owners = loUserOrRoot);

// Opens the entry name in the open folder at as it is, a link as the link itself (O_PATH,
// O_NOFOLLOW), and looks at it through that descriptor: 0, or the errno of the open or the look
// (ENOENT or ENOTDIR where nothing is there). fd is open only on success.
[[nodiscard]] int OpenAsItIs(int at, const char* name, TFileDescriptor& fd, struct stat& info);

// Reads the target of the link open as linkFd (OpenAsItIs) into target: 0, or the errno. The size
// a file system reports for a link is not trusted (some report none, a hostile one any); the target
// is read into a buffer of the longest path the system takes, and one that fills it is too long
// (ENAMETOOLONG). An empty target leads nowhere (ENOENT).
[[nodiscard]] int ReadLinkTarget(int linkFd, std::string& target);

// For tests, whose links the system always reads: while a hook is set, ReadLinkTarget asks it in
// place of the system, with what it would ask (the link's descriptor, the buffer and its size), and
// takes its answer as the system's (the bytes given, or -1 with errno set). nullptr removes it.
using TLinkReadHook = ssize_t (*)(int linkFd, char* buffer, size_t size);
void SetLinkReadHookForTesting(TLinkReadHook hook);

} // namespace rs
