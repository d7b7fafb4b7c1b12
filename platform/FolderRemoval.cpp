// Design note: the walk works on open folder handles (openat, unlinkat) instead of path names, and
// opens every folder with O_NOFOLLOW. A folder that is swapped for a link while the walk runs then
// fails to open instead of leading the walk elsewhere, which a walk over path names cannot promise.
#include "platform/FolderRemoval.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    // Settings folders are shallow; the bound keeps open handles and recursion small on odd trees.
    constexpr int kMaxDepth = 64;

    // Deletes everything inside the open folder.
    bool EmptyFolder(TFileDescriptor folderFd, int depth)
    {
        // The folder stream takes the descriptor over only when it opens.
        DIR* folder = fdopendir(folderFd.Get());
        if (!folder)
            return false;
        const int folderHandle = folderFd.Release();
        bool ok = true;
        for (;;) {
            // A listing that ends with an error leaves entries unseen: the folder is not emptied.
            errno = 0;
            const dirent* entry = readdir(folder);
            if (!entry) {
                if (errno != 0)
                    ok = false;
                break;
            }
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            struct stat info
            {
            };
            if (fstatat(folderHandle, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    ok = false;
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                TFileDescriptor child(depth < kMaxDepth
                        ? openat(folderHandle, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                        : -1);
                if (!child.IsOpen() || !EmptyFolder(std::move(child), depth + 1)
                    || unlinkat(folderHandle, name, AT_REMOVEDIR) != 0)
                    ok = false;
            } else if (unlinkat(folderHandle, name, 0) != 0) {
                ok = false;
            }
        }
        closedir(folder);
        return ok;
    }

} // namespace

bool RemoveFolderTree(const std::string& path)
{
    // A trailing slash would make the kernel follow a link in the last component despite O_NOFOLLOW.
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return false;
    return RemoveFolderTreeIn(AT_FDCWD, folder);
}

bool RemoveFolderTreeIn(int folderFd, const std::string& name)
{
    if (name.empty())
        return false;
    TFileDescriptor handle(openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!handle.IsOpen())
        return errno == ENOENT;
    if (!EmptyFolder(std::move(handle), 0))
        return false;
    return unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace rs
