// The walk along links by the rule of links; see LinkWalk.h.
#include "platform/LinkWalk.h"

#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/FileWriteGroup.h"
#include "platform/HeldFolders.h"
#include "platform/LinkRule.h"
#include "platform/NormalPaths.h"
#include "platform/RunFileRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

TFileDescriptor OpenFolderAt(int at, const char* path, int extraFlags)
{
    // raw-lookup: the walk's one step: a name is opened with O_NOFOLLOW, the root, "." and ".." as they are
    TFileDescriptor fd(::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags));
    if (!fd.IsOpen() && errno == EACCES)
        // raw-lookup: the same step for a folder the user may search but not read
        fd.Reset(::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC | extraFlags));
    return fd;
}

TFolderWalk::TFolderWalk(bool make, std::string path, int linksBefore)
    : m_make(make)
    , m_path(std::move(path))
    , m_links(linksBefore)
{ }

bool TFolderWalk::CountLink()
{
    if (++m_links > kMostLinks) {
        errno = ELOOP;
        return false;
    }
    return true;
}

TFileDescriptor TFolderWalk::Down(int at, const std::vector<std::string>& names, std::vector<TMade>* made)
{
    return Walk(at, nullptr, TFileDescriptor(), names, made);
}

TFileDescriptor TFolderWalk::Down(THeldFolderRef base, const std::vector<std::string>& names, std::vector<TMade>* made)
{
    const int at = base->fd.Get();
    return Walk(at, &base, TFileDescriptor(), names, made);
}

TFileDescriptor TFolderWalk::Down(TFileDescriptor start, const std::vector<std::string>& names)
{
    return Walk(-1, nullptr, std::move(start), names, nullptr);
}

TFileDescriptor TFolderWalk::Walk(
    int at, THeldFolderRef* base, TFileDescriptor here, const std::vector<std::string>& names, std::vector<TMade>* made)
{
    // The names still to walk, the next one last: a link's target takes the link's place among them,
    // so that the walk stands in one folder at a time whatever the links, and counts their links
    // together. depth: how many of the names given lead to the folder, 0 for a name of a link's
    // target (where nothing is made).
    struct TPending
    {
        std::string name;
        size_t depth = 0;
    };
    std::vector<TPending> pending;
    pending.reserve(names.size());
    for (size_t i = names.size(); i-- > 0;)
        pending.push_back({ names[i], i + 1 });
    // The folder the walk started from is let go of after its first step.
    const auto leaveStart = [&] {
        if (base && *base)
            base->reset();
    };
    const auto failed = [&](int error) {
        leaveStart();
        errno = error;
        return TFileDescriptor();
    };
    // Below a folder just made, the next one is made without looking for it first.
    bool madeHere = false;
    while (!pending.empty()) {
        const TPending step = std::move(pending.back());
        pending.pop_back();
        const int from = here.IsOpen() ? here.Get() : at;
        const bool make = m_make && step.depth != 0;
        if (step.depth != 0)
            m_path = JoinedPath(m_path, step.name);
        const bool inMade = std::exchange(madeHere, false);
        TFileDescriptor next;
        // A link met: its target's names take its place, and the walk goes on from where it stands
        // (from the root for an absolute target).
        bool followed = false;
        if (step.name == "..") {
            next = OpenFolderAt(from, "..", 0);
        } else {
            int attempt = 0;
            for (; attempt < 8; ++attempt) {
                if (attempt == 0 && inMade && make)
                    errno = ENOENT;
                else
                    next = OpenFolderAt(from, step.name.c_str(), O_NOFOLLOW);
                if (next.IsOpen())
                    break;
                if (errno == ENOENT && make && !madeHere) {
                    if (::mkdirat(from, step.name.c_str(), 0777) == 0) {
                        madeHere = true;
                        CallHeldStepHook(THeldStep::FolderMade, m_path);
                    } else if (errno != EEXIST) {
                        return failed(errno);
                    }
                    continue;
                }
                if (errno != ELOOP && errno != ENOTDIR)
                    return failed(errno);
                // A link, or something other than a folder.
                TFileDescriptor link;
                struct stat info
                {
                };
                if (const int error = OpenAsItIs(from, step.name.c_str(), link, info); error != 0) {
                    if (error == ENOENT)
                        continue;
                    return failed(error);
                }
                // Swapped back to a folder since it was opened: look again.
                if (S_ISDIR(info.st_mode))
                    continue;
                if (!S_ISLNK(info.st_mode))
                    return failed(ENOTDIR);
                if (madeHere)
                    return failed(kErrorFolderReplaced);
                if (!FollowsLinkOf(info.st_uid))
                    return failed(kErrorForeignLink);
                if (!CountLink())
                    return failed(ELOOP);
                std::string target;
                if (const int error = ReadLinkTarget(link.Get(), target); error != 0)
                    return failed(error);
                // The link, once read, is let go of; so is the folder it stands in where its target
                // starts from the root.
                link.Reset();
                if (target.starts_with('/')) {
                    here.Reset();
                    leaveStart();
                    at = -1;
                    here = OpenFolderAt(AT_FDCWD, "/", 0);
                    if (!here.IsOpen())
                        return failed(errno);
                }
                std::vector<std::string> targetNames = PathNames(target);
                for (size_t i = targetNames.size(); i-- > 0;)
                    pending.push_back({ std::move(targetNames[i]), 0 });
                followed = true;
                break;
            }
            if (attempt == 8)
                return failed(EAGAIN);
        }
        if (followed)
            continue;
        leaveStart();
        if (!next.IsOpen())
            return failed(errno);
        if (madeHere && made && step.depth != 0) {
            // A folder made whose identity cannot be taken could neither have its name flushed nor
            // be taken back: the making fails with the look's error.
            struct stat info
            {
            };
            if (::fstat(next.Get(), &info) != 0)
                return failed(errno);
            made->push_back({ step.depth, uint64_t(info.st_dev), uint64_t(info.st_ino) });
        }
        here = std::move(next);
    }
    // No name opened a folder (none given, or links that lead back where the walk started): the
    // walk ends in the folder it started from.
    if (!here.IsOpen())
        here = OpenFolderAt(at, ".", 0);
    leaveStart();
    return here;
}

int OpenAlongLinks(int at, std::string name, int flags, TFileDescriptor& opened, TWalkedEntry* walked, int linksBefore,
    struct stat* look)
{
    opened.Reset();
    if (walked)
        *walked = {};
    // The folder the name is in, once the way has left the folder the caller holds, and its path
    // as the links name it.
    TFileDescriptor here;
    std::string herePath;
    bool throughLink = false;
    TFolderWalk walk(false, {}, linksBefore);
    // O_DIRECTORY asks for a folder at the end, wherever the links lead: the open is asked for one
    // at each name, and a name that is none is looked at as it is, so that a link there is still
    // judged and followed.
    int openFlags = flags | O_CLOEXEC | O_NOCTTY;
    const auto ended = [&](int error) {
        if (walked) {
            walked->folder = std::move(here);
            walked->name = std::move(name);
            walked->folderPath = std::move(herePath);
            walked->throughLink = throughLink;
        }
        return error;
    };
    for (;;) {
        TFileDescriptor link;
        struct stat info
        {
        };
        TFileDescriptor entry(::openat(at, name.c_str(), openFlags | O_NOFOLLOW));
        if (entry.IsOpen()) {
            // Without O_PATH a link is never opened (ELOOP), so only a path descriptor needs the
            // look to tell one (or a caller that asks for it).
            if (((flags & O_PATH) != 0 || look) && ::fstat(entry.Get(), &info) != 0)
                return ended(errno);
            if ((flags & O_PATH) == 0 || !S_ISLNK(info.st_mode)) {
                if (look)
                    *look = info;
                opened = std::move(entry);
                return ended(0);
            }
            link = std::move(entry);
        } else {
            // A link is never opened here: its open fails with ELOOP, or where a folder is asked for
            // with ENOTDIR, as that of anything else that is no folder does.
            const int openError = errno;
            const bool noFolder = openError == ENOTDIR && (openFlags & O_DIRECTORY) != 0;
            if (openError != ELOOP && !noFolder)
                return ended(openError);
            // Owner and target are read through the descriptor of the very link looked at.
            if (const int error = OpenAsItIs(at, name.c_str(), link, info); error != 0)
                return ended(error);
            if (!S_ISLNK(info.st_mode)) {
                // Something else than a folder where one is asked for: the open's answer stands.
                if (noFolder && !S_ISDIR(info.st_mode))
                    return ended(ENOTDIR);
                // Swapped for something else since the open: the walk looks again, within the
                // bound of the links it takes.
                if (!walk.CountLink())
                    return ended(ELOOP);
                continue;
            }
        }
        if (!FollowsLinkOf(info.st_uid))
            return ended(kErrorForeignFileLink);
        if (!walk.CountLink())
            return ended(ELOOP);
        std::string target;
        if (const int error = ReadLinkTarget(link.Get(), target); error != 0)
            return ended(error);
        link.Reset();
        throughLink = true;
        // A target that ends in "/" names a folder by the name before it, which is opened from the
        // folder that holds it, as the system opens it: the end must be a folder from then on.
        if (DropTrailingSlashes(target))
            openFlags |= O_DIRECTORY;
        std::string leaf = LeafOf(target);
        const bool toFolder = leaf.empty() || leaf == "." || leaf == "..";
        const std::string folderPart = toFolder ? target : FolderPartOf(target);
        const std::vector<std::string> folderNames = PathNames(folderPart);
        // The folder the way goes on from: the one the link stands in, or the root for an
        // absolute target, in whose place the folder the link stands in is let go of at once. A
        // target beside the link leaves the walk where it stands, in the same descriptor: a second
        // one of the same folder would be one more than the walk keeps.
        if (target.starts_with('/') || !folderNames.empty()) {
            TFileDescriptor folder;
            if (target.starts_with('/')) {
                here.Reset();
                TFileDescriptor root = OpenFolderAt(AT_FDCWD, "/", 0);
                if (root.IsOpen())
                    folder = walk.Down(std::move(root), folderNames);
            } else {
                folder = here.IsOpen() ? walk.Down(std::move(here), folderNames) : walk.Down(at, folderNames);
            }
            if (!folder.IsOpen()) {
                const int error = errno;
                name.clear();
                return ended(error);
            }
            here = std::move(folder);
            at = here.Get();
            herePath = target.starts_with('/') || herePath.empty() ? folderPart : JoinedPath(herePath, folderPart);
        }
        name = toFolder ? std::string(".") : std::move(leaf);
    }
}

bool CloseHeldDescriptors(THeldFolders* folders)
{
    if (!folders)
        return false;
    // Both are asked: each closes what it can.
    const bool closedFolders = folders->CloseOpenFolders() > 0;
    const TRunFileRules* rules = TRunFileRules::Current();
    TFileWriteGroup* group = rules && rules->Folders() == folders ? rules->WriteGroup() : nullptr;
    const bool closedFiles = group && group->CloseOpenFiles() > 0;
    return closedFolders || closedFiles;
}

int OpenAlongLinksWithRoom(THeldFolders* folders, int at, const std::string& name, int flags, TFileDescriptor& opened,
    TWalkedEntry* walked, int linksBefore, struct stat* look)
{
    // Each walk lets go of what the one before it kept (OpenAlongLinks clears walked first).
    return WithRoomForDescriptors(
        folders, [&] { return OpenAlongLinks(at, name, flags, opened, walked, linksBefore, look); });
}

} // namespace rs
