#include "platform/SearchDescent.h"

#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace rs {

namespace {

    // The identity of an open folder; false with errno set where it cannot be looked at.
    bool IdentityOf(int fd, TFolderIdentity& identity)
    {
        struct stat info;
        if (::fstat(fd, &info) != 0)
            return false;
        identity = { static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino) };
        return true;
    }

    // Why an open of a folder by its name, which a listing saw as a folder, failed: an entry that is
    // no folder there now (a link, which is never followed, or a file) took the folder's name.
    int WhyNotOpened(int error) { return error == ELOOP || error == ENOTDIR ? kErrorFolderReplaced : error; }

} // namespace

bool TSearchDescent::ListStart(const std::string& folder, std::vector<TSearchRec>& entries, TFolderIdentity& identity,
    int* error, const TPassOverUnlooked* passOver)
{
    m_start = folder;
    m_way.clear();
    m_here.Reset();
    TFileDescriptor listed;
    m_movedDepth = 0;
    if (!ListNamedFolder(folder, entries, identity, error, nullptr, &listed, passOver))
        return false;
    m_way.push_back({ {}, identity });
    m_here = std::move(listed);
    m_hereDepth = 0;
    return true;
}

bool TSearchDescent::ListSubfolder(size_t depth, const std::string& name, const TFolderIdentity& expected,
    std::vector<TSearchRec>& entries, TFolderIdentity& identity, int* error, const TPassOverUnlooked* passOver)
{
    entries.clear();
    identity = {};
    const auto fail = [error](int why) {
        if (error)
            *error = why;
        return false;
    };
    if (depth >= m_way.size())
        return fail(EINVAL);
    if (const int unreachable = StandAt(depth); unreachable != 0)
        return fail(unreachable);
    // The folder is opened for reading by its one name in the folder that holds it, never following
    // a link there, and taken only as the folder its parent's listing saw.
    TFileDescriptor folder(::openat(m_here.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen())
        return fail(WhyNotOpened(errno));
    TFolderIdentity opened;
    if (!IdentityOf(folder.Get(), opened))
        return fail(errno);
    if (!(opened == expected))
        return fail(kErrorFolderReplaced);
    // The search stands in the folder from now on, and its parent is let go of before the folder's
    // own descriptor is taken for the listing: no more than two are open at once, at any depth.
    m_way.resize(depth + 1);
    m_way.push_back({ name, opened });
    m_here.Reset();
    m_here.Reset(::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0));
    m_hereDepth = depth + 1;
    return ListOpenFolder(std::move(folder), &expected, entries, identity, error, passOver);
}

int TSearchDescent::StandAt(size_t depth)
{
    m_movedDepth = 0;
    if (!m_here.IsOpen())
        return WalkDownTo(depth);
    if (m_hereDepth == depth)
        return CheckStep();
    // Back up from a deeper folder: up to the start, through ".." (never a link), each folder only
    // as the one listed above it, so that the whole way is checked, not only the step to the folder
    // asked for, since a folder higher up may have been moved with everything below it, and what is
    // listed below it would then be named by paths that no longer lead there.
    TFileDescriptor here = std::move(m_here);
    for (size_t at = m_hereDepth;; --at) {
        // A folder on the way that was removed (with what it holds) is gone: ".." of a removed
        // folder may still lead to the folder that held it. One that still has a name and is no
        // longer in the folder listed above it, or under its name there, was moved.
        if (at <= depth) {
            struct stat info;
            if (::fstat(here.Get(), &info) != 0)
                return errno;
            if (info.st_nlink == 0)
                return ENOENT;
        }
        if (at == 0)
            break;
        // A way up that cannot be taken (from a folder the user may list but not search) leaves the
        // way down from the start folder, by the names listed, which checks the way as well.
        TFileDescriptor up(::openat(here.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up.IsOpen())
            return WalkDownTo(depth);
        TFolderIdentity identity;
        if (!IdentityOf(up.Get(), identity))
            return errno;
        if (!(identity == m_way[at - 1].identity)) {
            // A folder below the one asked for that left its place only ends this way up; the
            // way down from the start finds the folder asked for by its names.
            if (at > depth)
                return WalkDownTo(depth);
            m_movedDepth = at;
            return kErrorFolderMoved;
        }
        here = std::move(up);
    }
    // Down again by the names listed, each only as the folder listed there: a folder still in its
    // parent but under another name was moved as well.
    for (size_t at = 1; at <= depth; ++at) {
        TFileDescriptor next(
            ::openat(here.Get(), m_way[at].name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.IsOpen()) {
            const int why = WhyNotOpened(errno);
            if (why != ENOENT)
                return why;
            m_movedDepth = at;
            return kErrorFolderMoved;
        }
        TFolderIdentity identity;
        if (!IdentityOf(next.Get(), identity))
            return errno;
        if (!(identity == m_way[at].identity))
            return kErrorFolderReplaced;
        here = std::move(next);
    }
    m_here = std::move(here);
    m_hereDepth = depth;
    return 0;
}

int TSearchDescent::CheckStep()
{
    if (m_hereDepth == 0)
        return 0;
    // The folder it stands in, only while it is still in the folder listed above it, under its
    // name there: one moved (or renamed) since it was listed is named as moved. One level alone,
    // so that a deep tree is walked down in time in proportion to its depth.
    struct stat own;
    if (::fstat(m_here.Get(), &own) != 0)
        return errno;
    if (own.st_nlink == 0)
        return ENOENT;
    TFileDescriptor up(::openat(m_here.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!up.IsOpen())
        return WalkDownTo(m_hereDepth);
    TFolderIdentity identity;
    if (!IdentityOf(up.Get(), identity))
        return errno;
    // Its name there is looked at as it is, never followed.
    struct stat named;
    const bool seen = ::fstatat(up.Get(), m_way[m_hereDepth].name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    if (!seen && errno != ENOENT && errno != ENOTDIR)
        return errno;
    if (!(identity == m_way[m_hereDepth - 1].identity) || !seen || named.st_dev != own.st_dev
        || named.st_ino != own.st_ino) {
        m_movedDepth = m_hereDepth;
        return kErrorFolderMoved;
    }
    return 0;
}

int TSearchDescent::WalkDownTo(size_t depth)
{
    m_here.Reset();
    // The start folder by the rule of links, as it was listed, then each folder by its one name from
    // the one above it, never following a link, each only as the folder listed at its depth.
    TFileDescriptor here;
    if (const int refused = OpenNamed(m_start, O_PATH, here); refused != 0)
        return refused;
    for (size_t at = 0;; ++at) {
        TFolderIdentity identity;
        if (!IdentityOf(here.Get(), identity))
            return errno;
        if (!(identity == m_way[at].identity))
            return kErrorFolderReplaced;
        if (at == depth)
            break;
        here.Reset(::openat(here.Get(), m_way[at + 1].name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!here.IsOpen())
            return WhyNotOpened(errno);
    }
    m_here = std::move(here);
    m_hereDepth = depth;
    return 0;
}

} // namespace rs
