// The reads of links' targets made to fail, for the tests of what a link whose target cannot be read
// does to the way it is on (SetLinkReadHookForTesting): a failing disk, or a hostile file system
// that gives a target longer than any path.
#pragma once

#include "platform/LinkRule.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace rs::testing {

// The errno the reads fail with (0: they fill the whole buffer, as a target too long for any path
// does), after how many reads the system still answers.
inline std::atomic<int> g_linkReadError { 0 };
inline std::atomic<int> g_linkReadsLeft { 0 };
inline ssize_t FailingLinkRead(int linkFd, char* buffer, size_t size)
{
    if (g_linkReadsLeft.fetch_sub(1) > 0)
        return ::readlinkat(linkFd, "", buffer, size);
    if (g_linkReadError.load() == 0)
        return ssize_t(size);
    errno = g_linkReadError.load();
    return -1;
}

// While it lives, every read of a link's target after the first readsFirst fails with error, or,
// for ENAMETOOLONG, gives a target that fills the buffer, which the reader names so.
class TFailingLinkReads
{
public:
    explicit TFailingLinkReads(int error, int readsFirst = 0)
    {
        g_linkReadError = error == ENAMETOOLONG ? 0 : error;
        g_linkReadsLeft = readsFirst;
        SetLinkReadHookForTesting(&FailingLinkRead);
    }
    ~TFailingLinkReads() { SetLinkReadHookForTesting(nullptr); }
    TFailingLinkReads(const TFailingLinkReads&) = delete;
    TFailingLinkReads& operator=(const TFailingLinkReads&) = delete;
};

} // namespace rs::testing
