// Design note: the walk holds one open folder at a time (O_PATH, never following a link on its own)
// and takes the next name relative to it, so what was looked at is what is used. A link is read and
// its target walked by the same steps, name by name, from the root or from the link's folder, so the
// rule is asked again for every link of the target as well. Writing through the open folder uses
// its /proc/self/fd name, which the writers of SafeFile take like any folder; without /proc the
// folder's own path stands in, checked but no longer held.
#include "platform/UserFolders.h"

#include "platform/FolderRemoval.h"
#include "platform/SafeFile.h"
#include "platform/UserConfigDir.h"

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    // As many links as the system itself follows in one path.
    constexpr int kMaxLinks = 40;
    // Tries of one step while someone else makes or swaps the same name.
    constexpr int kMaxTries = 16;

    thread_local std::vector<std::string> g_refused;

    void NoteRefused(const std::string& path)
    {
        if (std::find(g_refused.begin(), g_refused.end(), path) == g_refused.end())
            g_refused.push_back(path);
    }

    // The names of a path, without empty ones and ".".
    std::vector<std::string> NamesOf(const std::string& path)
    {
        std::vector<std::string> names;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            std::string name = path.substr(start, end - start);
            if (!name.empty() && name != ".")
                names.push_back(std::move(name));
            start = end + 1;
        }
        return names;
    }

    std::string Joined(const std::string& folder, const std::string& name)
    {
        return folder.ends_with('/') ? folder + name : folder + "/" + name;
    }

    // The folder above a path without links.
    std::string ParentOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
    }

    bool IsAtOrBelow(const std::string& path, const std::string& folder)
    {
        return folder == "/" || path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
    }

    std::string Absolute(const std::string& path)
    {
        if (path.starts_with('/'))
            return path;
        std::error_code error;
        const std::filesystem::path working = std::filesystem::current_path(error);
        return error ? path : (working / path).string();
    }

    bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

    // A folder reached by the walk: open, with the path it has without links, and the path to show
    // for it (the caller's own names as far as the caller's path goes).
    struct TPlace
    {
        TFileDescriptor fd;
        std::string physical;
        std::string shown;
    };

    bool OpenRoot(TPlace& place)
    {
        place.fd.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        place.physical = "/";
        place.shown = "/";
        return place.fd.IsOpen();
    }

    bool CopyPlace(const TPlace& from, TPlace& to, bool shownAsPhysical)
    {
        to.fd.Reset(::openat(from.fd.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        to.physical = from.physical;
        to.shown = shownAsPhysical ? from.physical : from.shown;
        return to.fd.IsOpen();
    }

    // The way from the root to a folder, name by name, under the rule of UserFolders.h.
    class TWalker
    {
    public:
        TWalker(bool create, bool note)
            : m_create(create)
            , m_note(note)
        { }

        // Opens the folder of the names, from the root; the first anchorDepth names lead to the
        // anchor.
        bool OpenFolder(const std::vector<std::string>& names, size_t anchorDepth, TPlace& place)
        {
            if (!OpenRoot(place))
                return Fail(errno);
            if (anchorDepth == 0)
                m_anchor = "/";
            for (size_t i = 0; i < names.size(); ++i) {
                if (!Step(place, names[i], false, m_create))
                    return false;
                if (i + 1 == anchorDepth)
                    m_anchor = place.physical;
            }
            return true;
        }

        // From the open folder to the file of the name: the name itself when it is no link, else
        // the regular file its links lead to, each link and the file the user's own. place and
        // name then say where that file is; exists whether it is there.
        bool ReachFile(TPlace& place, std::string& name, bool& exists)
        {
            const std::string shownFile = Joined(place.shown, name);
            const uid_t user = ::geteuid();
            bool throughLink = false;
            exists = false;
            for (;;) {
                struct stat info
                {
                };
                if (::fstatat(place.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    // A link that leads nowhere has no file to write through it.
                    if (throughLink && errno == ENOENT)
                        return Refuse(shownFile);
                    return errno == ENOENT || Fail(errno);
                }
                if (!S_ISLNK(info.st_mode)) {
                    if (throughLink && (!S_ISREG(info.st_mode) || info.st_uid != user))
                        return Refuse(shownFile);
                    exists = true;
                    m_file = info;
                    return true;
                }
                std::string target;
                if (++m_links > kMaxLinks || info.st_uid != user || !ReadLink(place, name, info, target))
                    return Refuse(shownFile);
                std::vector<std::string> names = NamesOf(target);
                if (names.empty() || names.back() == "..")
                    return Refuse(shownFile);
                TPlace next;
                if (!(target.starts_with('/') ? OpenRoot(next) : CopyPlace(place, next, true)))
                    return Fail(errno);
                for (size_t i = 0; i + 1 < names.size(); ++i) {
                    // A folder of the target that is missing, or cannot be opened, leaves the link
                    // leading nowhere; a refused link there is named itself.
                    if (!Step(next, names[i], false, false))
                        return m_refused ? false : Refuse(shownFile);
                }
                place = std::move(next);
                name = names.back();
                throughLink = true;
            }
        }

        [[nodiscard]] const struct stat& File() const { return m_file; }

        int error = 0;
        std::string refused;
        std::vector<std::string> created;

    private:
        // One name down from place. A name that is missing is made when create is set; a link
        // below the anchor (or, with chainStrict, any link) is followed only when it, its links
        // and the folder it leads to are the user's own, one at or above the anchor when it is
        // root's or the user's.
        bool Step(TPlace& place, const std::string& name, bool chainStrict, bool create)
        {
            if (name == "..") {
                TFileDescriptor parent(::openat(place.fd.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!parent.IsOpen())
                    return Fail(errno);
                place.fd = std::move(parent);
                place.physical = ParentOf(place.physical);
                place.shown = Joined(place.shown, name);
                return true;
            }
            for (int attempt = 0; attempt < kMaxTries; ++attempt) {
                struct stat info
                {
                };
                if (::fstatat(place.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno != ENOENT || !create)
                        return Fail(errno);
                    if (::mkdirat(place.fd.Get(), name.c_str(), 0777) == 0)
                        created.push_back(Joined(place.shown, name));
                    else if (errno != EEXIST)
                        return Fail(errno);
                    continue;
                }
                if (S_ISLNK(info.st_mode))
                    return Follow(place, name, info, chainStrict || BelowAnchor(place.physical));
                if (!S_ISDIR(info.st_mode))
                    return Fail(ENOTDIR);
                TFileDescriptor child(
                    ::openat(place.fd.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!child.IsOpen()) {
                    // Swapped for something else since it was looked at: look again.
                    if (errno == ENOTDIR || errno == ELOOP || errno == ENOENT)
                        continue;
                    return Fail(errno);
                }
                place.fd = std::move(child);
                place.physical = Joined(place.physical, name);
                place.shown = Joined(place.shown, name);
                return true;
            }
            return Fail(EAGAIN);
        }

        bool Follow(TPlace& place, const std::string& name, const struct stat& info, bool strict)
        {
            const std::string shownLink = Joined(place.shown, name);
            const uid_t user = ::geteuid();
            if (info.st_uid != user && (strict || info.st_uid != 0))
                return Refuse(shownLink);
            if (++m_links > kMaxLinks)
                return Fail(ELOOP);
            std::string target;
            if (!ReadLink(place, name, info, target))
                return Fail(errno);
            TPlace at;
            if (!(target.starts_with('/') ? OpenRoot(at) : CopyPlace(place, at, true)))
                return Fail(errno);
            const std::vector<std::string> names = NamesOf(target);
            for (size_t i = 0; i < names.size(); ++i)
                if (!Step(at, names[i], strict && i + 1 == names.size(), false))
                    return false;
            if (strict) {
                struct stat folder
                {
                };
                if (::fstat(at.fd.Get(), &folder) != 0)
                    return Fail(errno);
                if (folder.st_uid != user)
                    return Refuse(shownLink);
            }
            place.fd = std::move(at.fd);
            place.physical = std::move(at.physical);
            place.shown = shownLink;
            return true;
        }

        bool ReadLink(const TPlace& place, const std::string& name, const struct stat& info, std::string& target)
        {
            // Some file systems give links no size; a link that grew since it was looked at is read
            // as a failure.
            target.assign(size_t(std::max<off_t>(info.st_size, PATH_MAX)) + 1, '\0');
            const ssize_t length = ::readlinkat(place.fd.Get(), name.c_str(), target.data(), target.size());
            if (length <= 0 || size_t(length) >= target.size()) {
                if (length >= 0)
                    errno = ELOOP;
                return false;
            }
            target.resize(size_t(length));
            return true;
        }

        [[nodiscard]] bool BelowAnchor(const std::string& folder) const
        {
            return !m_anchor.empty() && IsAtOrBelow(folder, m_anchor);
        }

        bool Fail(int code)
        {
            error = code;
            return false;
        }

        bool Refuse(const std::string& path)
        {
            m_refused = true;
            if (refused.empty())
                refused = path;
            if (m_note)
                NoteRefused(path);
            return Fail(EPERM);
        }

        bool m_create;
        bool m_note;
        bool m_refused = false;
        int m_links = 0;
        std::string m_anchor; // the anchor's path without links, once reached
        struct stat m_file
        {
        };
    };

    // Opens the folder of the file or folder at path (absolute, not ending in "/") and gives its
    // last name, the anchor being UserFolderAnchorOf or else that folder itself.
    bool OpenFolderOf(const std::string& path, TWalker& walker, TPlace& folder, std::string& name)
    {
        std::vector<std::string> names = NamesOf(path);
        if (names.empty() || names.back() == ".." || path.ends_with('/')) {
            walker.error = EISDIR;
            return false;
        }
        name = names.back();
        names.pop_back();
        const std::string anchor = UserFolderAnchorOf(path);
        const size_t anchorDepth = anchor.empty() ? names.size() : NamesOf(anchor).size();
        return walker.OpenFolder(names, anchorDepth, folder);
    }

    // The name by which a write reaches the file in the open folder.
    std::string PathThrough(const TPlace& folder, const std::string& name)
    {
        const std::string proc = "/proc/self/fd/" + std::to_string(folder.fd.Get());
        struct stat viaProc
        {
        };
        struct stat opened
        {
        };
        if (::stat(proc.c_str(), &viaProc) == 0 && ::fstat(folder.fd.Get(), &opened) == 0 && SameFile(viaProc, opened))
            return Joined(proc, name);
        return Joined(folder.physical, name);
    }

} // namespace

std::string UserFolderAnchorOf(const std::string& path)
{
    if (path.empty())
        return {};
    // Only the names before a "..": whatever follows it is walked as it comes.
    std::vector<std::string> names = NamesOf(Absolute(path));
    names.erase(std::find(names.begin(), names.end(), std::string("..")), names.end());

    std::vector<std::string> bases;
    for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
        if (const char* value = std::getenv(variable))
            bases.emplace_back(value);
    bases.push_back(UserConfigBaseDir());
    bases.push_back(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());

    std::vector<std::string> best;
    bool found = false;
    for (const std::string& base : bases) {
        if (!base.starts_with('/'))
            continue;
        const std::vector<std::string> baseNames = NamesOf(base);
        if (baseNames.empty() || std::find(baseNames.begin(), baseNames.end(), "..") != baseNames.end()
            || baseNames.size() >= names.size() || !std::equal(baseNames.begin(), baseNames.end(), names.begin()))
            continue;
        if (!found || baseNames.size() < best.size())
            best = baseNames;
        found = true;
    }
    if (!found)
        return {};
    std::string anchor;
    for (const std::string& name : best)
        anchor += "/" + name;
    return anchor;
}

TUserFileTarget OpenUserFileTarget(const std::string& path, bool createFolders, bool note)
{
    TUserFileTarget target;
    TWalker walker(createFolders, note);
    TPlace folder;
    std::string name;
    if (OpenFolderOf(Absolute(path), walker, folder, name)) {
        TPlace file;
        std::string fileName = name;
        if (CopyPlace(folder, file, false) && walker.ReachFile(file, fileName, target.exists)) {
            target.allowed = true;
            target.path = PathThrough(file, fileName);
            if (target.exists) {
                target.device = uint64_t(walker.File().st_dev);
                target.inode = uint64_t(walker.File().st_ino);
            }
            target.folder = std::move(file.fd);
            target.name = fileName;
        } else if (!walker.refused.empty()) {
            target.nameRefused = true;
            target.path = PathThrough(folder, name);
            target.folder = std::move(folder.fd);
            target.name = name;
        }
    }
    target.error = target.allowed ? 0 : walker.error;
    target.refusedLink = walker.refused;
    target.createdFolders = walker.created;
    return target;
}

bool WriteInUserFolders(const std::string& path, const std::function<bool(const std::string&)>& write)
{
    ClearRefusedUserLinks();
    if (path.empty())
        return false;
    if (UserFolderAnchorOf(path).empty())
        return CreateParentFolders(path) && write(path);
    const TUserFileTarget target = OpenUserFileTarget(path, true);
    if (!target.allowed)
        return false;
    // A link that takes the checked file's place from now on is replaced, not followed.
    const TLinkTargetScope scope(target.device, target.inode);
    return write(target.path);
}

bool RemoveUserFile(const std::string& path)
{
    TWalker walker(false, true);
    TPlace folder;
    std::string name;
    if (!OpenFolderOf(Absolute(path), walker, folder, name))
        return walker.error == ENOENT;
    if (::unlinkat(folder.fd.Get(), name.c_str(), 0) != 0 && errno == EISDIR) {
        [[maybe_unused]] const int ignored = ::unlinkat(folder.fd.Get(), name.c_str(), AT_REMOVEDIR);
    }
    struct stat info
    {
    };
    return ::fstatat(folder.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

void RemoveEmptyUserFolders(const std::vector<std::string>& folders)
{
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        TWalker walker(false, false);
        TPlace parent;
        std::string name;
        if (OpenFolderOf(Absolute(*it), walker, parent, name)) {
            [[maybe_unused]] const int ignored = ::unlinkat(parent.fd.Get(), name.c_str(), AT_REMOVEDIR);
        }
    }
}

bool RemoveUserFolderTree(const std::string& path)
{
    ClearRefusedUserLinks();
    std::string folder = path;
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    if (folder.empty())
        return false;
    if (UserFolderAnchorOf(folder).empty())
        return RemoveFolderTree(folder);
    TWalker walker(false, true);
    TPlace parent;
    std::string name;
    if (!OpenFolderOf(Absolute(folder), walker, parent, name))
        return walker.error == ENOENT;
    struct stat info
    {
    };
    if (::fstatat(parent.fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // Whoever owns it, a link in the folder's place is not deleted through.
    if (S_ISLNK(info.st_mode)) {
        NoteRefused(Joined(parent.shown, name));
        return false;
    }
    return RemoveFolderTreeIn(parent.fd.Get(), name);
}

std::vector<std::string> RefusedUserLinks() { return g_refused; }

void ClearRefusedUserLinks() { g_refused.clear(); }

} // namespace rs
