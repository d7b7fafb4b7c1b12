// The folders of a run held by descriptor; see HeldFolders.h.
#include "platform/HeldFolders.h"

#include "platform/FileSearch.h"
#include "platform/LinkRule.h"
#include "platform/NormalPaths.h"
#include "platform/RunFileRules.h"
#include "platform/TemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/magic.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rs {

namespace {

    // The folders the rules on this thread hold, or nullptr.
    THeldFolders* RunFolders()
    {
        const TRunFileRules* rules = TRunFileRules::Current();
        return rules ? rules->Folders() : nullptr;
    }
    // Where a name from outside is walked from where the caller gives no folders: the run's, else
    // those of the thread's pass of reads outside a run (TRunFileRules::PassFolders), else none.
    THeldFolders* NamedWalkFolders()
    {
        const TRunFileRules* rules = TRunFileRules::Current();
        if (!rules)
            return nullptr;
        return rules->Folders() ? rules->Folders() : rules->PassFolders();
    }
    std::atomic<THeldStepHook> g_stepHook { nullptr };
    std::atomic<TFolderFlushCall> g_folderFlush { nullptr };
    std::atomic<TLookFailureHook> g_lookFailureHook { nullptr };

    // One spelling per folder: no doubled or trailing slash, "." for the empty path.
    std::string FolderKey(const std::string& path)
    {
        std::string key;
        key.reserve(path.size());
        for (const char c : path)
            if (!(c == '/' && !key.empty() && key.back() == '/'))
                key.push_back(c);
        while (key.size() > 1 && key.back() == '/')
            key.pop_back();
        return key.empty() ? std::string(".") : key;
    }

    // The opened folder with its identity; nullptr with errno set. linksOnWay: the links the way to
    // it followed.
    THeldFolderRef Opened(TFileDescriptor fd, std::string path, int linksOnWay = 0)
    {
        if (!fd.IsOpen())
            return nullptr;
        struct stat info
        {
        };
        if (::fstat(fd.Get(), &info) != 0)
            return nullptr;
        auto held = std::make_shared<THeldFolder>();
        held->fd = std::move(fd);
        held->path = std::move(path);
        held->device = uint64_t(info.st_dev);
        held->inode = uint64_t(info.st_ino);
        held->owner = uint32_t(info.st_uid);
        held->linksOnWay = linksOnWay;
        return held;
    }

    // A held folder that was removed since it was opened (no name leads to it any more) is missing.
    bool StillThere(const THeldFolder& folder)
    {
        struct stat info
        {
        };
        return ::fstat(folder.fd.Get(), &info) == 0 && info.st_nlink > 0;
    }

    // The folder at path, found from the root (or, for a relative path, the working folder) one
    // name at a time by the rule of TFolderWalk: a link of another user's on the way is not
    // followed.
    THeldFolderRef OpenFolderFromRoot(const std::string& path)
    {
        const bool absolute = path.starts_with('/');
        TFileDescriptor start = OpenFolderAt(AT_FDCWD, absolute ? "/" : ".", 0);
        if (!start.IsOpen())
            return nullptr;
        // The folder the way starts from is let go of after its first step, so that the way takes
        // no more descriptors at once than the way down from a held folder does.
        TFolderWalk walk(false, absolute ? "/" : ".");
        TFileDescriptor found = walk.Down(std::move(start), PathNames(path));
        return Opened(std::move(found), path, walk.Links());
    }

} // namespace

THeldEntry HeldEntryOfWalk(const THeldFolderRef& start, TWalkedEntry&& walked)
{
    THeldEntry entry;
    entry.name = std::move(walked.name);
    entry.folder = start;
    // A way that left the folder it started from ends in the folder it opened last; one that stayed
    // in it (links to names beside it) or came back into it is named in the folder held.
    if (walked.folder.IsOpen()) {
        std::string path = walked.folderPath.starts_with('/') ? std::move(walked.folderPath)
                                                              : JoinedPath(start->path, walked.folderPath);
        THeldFolderRef folder = Opened(std::move(walked.folder), std::move(path));
        if (!folder || folder->device != start->device || folder->inode != start->inode)
            entry.folder = std::move(folder);
    }
    return entry;
}

int OpenNamed(const std::string& path, int flags, TFileDescriptor& fd, THeldFolders* folders, THeldEntry* at,
    TWalkedEntry* walked, struct stat* look)
{
    fd.Reset();
    if (at)
        *at = {};
    if (path.empty())
        return ENOENT;
    // A path that ends in "/" after a name asks for the folder of that name: the name is opened in
    // the folder that holds it, as the system opens it, which asks for no search in the folder
    // itself, and the end must be a folder.
    std::string spelled = path;
    if (DropTrailingSlashes(spelled))
        flags |= O_DIRECTORY;
    std::string name = LeafOf(spelled);
    std::string folderPath = FolderPartOf(spelled);
    // A path that names a folder by its last part is that folder, found by the same rule.
    if (name.empty() || name == "." || name == "..") {
        folderPath = spelled;
        name = ".";
    }
    if (!folders)
        folders = NamedWalkFolders();
    THeldFolderRef folder;
    // Where the descriptors ran out, the folder is held again after what the folders hold was let
    // go of, and the name walked once more.
    const int error = WithRoomForDescriptors(folders, [&] {
        folder = nullptr;
        errno = 0;
        // Without folders to hold it in, the folder is found from the root for this open alone.
        folder = folders ? folders->HoldSource(folderPath) : OpenFolderFromRoot(FolderKey(folderPath));
        if (!folder) {
            const int notHeld = errno != 0 ? errno : ENOENT;
            if (walked)
                *walked = {};
            return notHeld;
        }
        return OpenAlongLinks(folder->fd.Get(), name, flags, fd, walked, folder->linksOnWay, look);
    });
    if (at)
        *at = { folder, name };
    return error;
}

size_t FreeDescriptorsBelow(size_t limit, size_t enough)
{
    // Each descriptor below the limit is asked once, up to 1,024 in one poll: a number that is not
    // open comes back as POLLNVAL, and poll reads no data and waits for nothing with a timeout of 0.
    // A poll that finds no entry to report has no free number among its own. Poll changes only
    // what it reports of an entry, so each ask sets the number alone.
    constexpr size_t kOneAsk = 1024;
    std::vector<struct pollfd> asked(std::min(limit, kOneAsk), { -1, 0, 0 });
    size_t free = 0;
    for (size_t first = 0; first < limit && free < enough; first += kOneAsk) {
        const size_t count = std::min(kOneAsk, limit - first);
        struct pollfd* const block = asked.data();
        // Unrolled, these two loops cost about seven instructions a number, so that the count under
        // a limit of tens of thousands stays within a per cent of a short run's start.
#pragma GCC unroll 8
        for (size_t i = 0; i < count; ++i)
            block[i].fd = int(first + i);
        int ready = -1;
        do
            ready = ::poll(block, nfds_t(count), 0);
        while (ready < 0 && errno == EINTR);
        if (ready < 0)
            return free; // Not known: the rest counts as taken.
        if (ready == 0)
            continue;
        size_t found = 0;
#pragma GCC unroll 8
        for (size_t i = 0; i < count; ++i)
            found += static_cast<unsigned short>(block[i].revents) & POLLNVAL;
        free += found / POLLNVAL;
    }
    return free;
}

namespace {

    // The descriptors asked whether they are free, at most: enough for both shares at their most
    // (the write group's 65,536, the folders' 64) beside what the rest of the program takes. Under
    // a higher limit the numbers above are not asked and count as taken, so that the count costs
    // 256 polls at most however high the limit is.
    constexpr size_t kMostInGroup = size_t(1) << 16;
    constexpr size_t kMostAsked = kMostInGroup * 4;
    // The free descriptors that give both shares their most: more found change nothing, and the
    // count stops there.
    constexpr size_t kFreeForMostShares = kLeastFreeDescriptors + 2 * kMostInGroup;
    static_assert(kMostInGroup >= THeldFolders::kMostOpen);

} // namespace

size_t FreeDescriptorsNow(size_t enough)
{
    struct rlimit files
    {
    };
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 0;
    return FreeDescriptorsBelow(files.rlim_cur == RLIM_INFINITY
            ? kMostAsked
            : static_cast<size_t>(std::min<rlim_t>(files.rlim_cur, rlim_t(kMostAsked))),
        enough);
}

TDescriptorShares DescriptorSharesNow()
{
    // What is open now (the standard streams, the toolkit's own, descriptors inherited from the
    // program that started this one) is taken; of the rest the program keeps what it needs beside
    // the shares (kLeastFreeDescriptors).
    const size_t free = FreeDescriptorsNow(kFreeForMostShares);
    const size_t left = free > kLeastFreeDescriptors ? free - kLeastFreeDescriptors : 0;
    return { std::clamp<size_t>(left / 2, 1, kMostInGroup),
        std::clamp<size_t>(left - left / 2, 1, THeldFolders::kMostOpen) };
}

size_t THeldFolders::OpenLimitNow() { return DescriptorSharesNow().heldFolders; }

THeldFolders::THeldFolders()
    : m_shares(DescriptorSharesNow())
    , m_openLimit(m_shares.heldFolders)
{ }

THeldFolders::THeldFolders(size_t mostOpen)
    : THeldFolders()
{
    m_openLimit = std::clamp<size_t>(mostOpen, 1, m_openLimit);
}

THeldFolderRef THeldFolders::Hold(const std::string& path) { return Find(FolderKey(path), {}); }

THeldFolderRef THeldFolders::HoldNamed(const std::string& path) { return Find(FolderKey(path), { .named = true }); }

THeldFolderRef THeldFolders::HoldSource(const std::string& path) { return Find(FolderKey(path), { .named = true }); }

THeldFolderRef THeldFolders::HoldMaking(const std::string& path, std::vector<TMadeFolderInfo>* made)
{
    return Find(FolderKey(path), { .make = true, .made = made });
}

THeldFolderRef THeldFolders::Find(const std::string& key, const TFindOptions& how)
{
    if (THeldFolderRef held = HeldNow(key, how))
        return held;
    TWay way = WayTo(key);
    THeldFolderRef held;
    if (way.from.empty()) {
        held = OpenWithRoom([&] { return OpenFolderFromRoot(key); });
        if (!held && how.make && errno == ENOENT && key != "/" && key != ".")
            // The nearest folder that exists is held by its path, and the way from it made.
            way.from = FolderPartOf(key);
        else if (!held)
            return nullptr;
    }
    // A folder the way made, which takes the place of a held one that was removed.
    bool madeNow = false;
    if (!way.from.empty() && !(held = FindBelow(key, way.from, how, madeNow)))
        return nullptr;
    if (!Remember(key, held, way, how.named, madeNow))
        return nullptr;
    CallHeldStepHook(THeldStep::Held, key);
    return held;
}

// A folder held open now is the same descriptor, unless it is to be made and was removed meanwhile.
THeldFolderRef THeldFolders::HeldNow(const std::string& key, const TFindOptions& how)
{
    const auto found = m_known.find(key);
    if (found == m_known.end() || !found->second.held || (how.make && !StillThere(*found->second.held)))
        return nullptr;
    found->second.lastUse = ++m_uses;
    found->second.anchor = found->second.anchor || how.named;
    return found->second.held;
}

// A folder known before is found again the way it was found first. Any other is found from the
// nearest folder above it that the run holds as named, or found below one, else from the root, each
// by the rule of TFolderWalk. The nearest: the folders between it and one further up may have been
// replaced, or a link among them changed, since the nearer one was held, and what lies below the
// nearer one is found in the folder the run works in.
THeldFolders::TWay THeldFolders::WayTo(const std::string& key) const
{
    if (const auto found = m_known.find(key); found != m_known.end())
        return { found->second.from };
    TWay way;
    for (std::string above = key; way.from.empty() && above != "/" && above != ".";) {
        above = FolderPartOf(above);
        if (const auto at = m_known.find(above); at != m_known.end() && at->second.anchor)
            way.from = above;
    }
    return way;
}

// The folder at key found one name at a time down from the folder at from, which is held first
// (made where the options make); the folders made on the way join how.made. madeNow: the folder at
// key is one the way made.
THeldFolderRef THeldFolders::FindBelow(
    const std::string& key, const std::string& from, const TFindOptions& how, bool& madeNow)
{
    const TFindOptions above { .make = how.make, .made = how.made };
    THeldFolderRef base = Find(from, above);
    if (!base)
        return nullptr;
    std::vector<std::string> names;
    if (!NamesBelow(key, from, names)) {
        errno = EINVAL;
        return nullptr;
    }
    std::vector<TFolderWalk::TMade> madeOnTheWay;
    THeldFolderRef held = OpenWithRoom([&] {
        // Tried once more when descriptors ran out: the folder is still held then, or the way is
        // found again.
        THeldFolderRef start = base ? std::exchange(base, nullptr) : Find(from, above);
        if (!start)
            return THeldFolderRef();
        TFolderWalk walk(how.make, from, start->linksOnWay);
        TFileDescriptor found = walk.Down(std::move(start), names, &madeOnTheWay);
        return Opened(std::move(found), key, walk.Links());
    });
    if (!held)
        return nullptr;
    madeNow = !madeOnTheWay.empty() && madeOnTheWay.back().depth == names.size();
    if (how.made) {
        std::string path = from;
        size_t depth = 0;
        for (const TFolderWalk::TMade& part : madeOnTheWay) {
            for (; depth < part.depth; ++depth)
                path = JoinedPath(path, names[depth]);
            how.made->push_back({ path, part.device, part.inode });
        }
    }
    return held;
}

// Notes the folder found at key and keeps it open. One known earlier is taken up again only where
// it is the same folder, or one the way has just made where that one was removed; another fails
// with kErrorFolderReplaced.
bool THeldFolders::Remember(
    const std::string& key, const THeldFolderRef& held, const TWay& way, bool named, bool madeNow)
{
    // A folder found below another is held as that one is: the folders below it are found from it
    // too.
    const bool anchor = named || !way.from.empty();
    const auto found = m_known.find(key);
    if (found == m_known.end()) {
        TKnown& entry = m_known[key];
        entry = { held->device, held->inode, held, 0, anchor, way.from };
        Keep(entry);
        return true;
    }
    TKnown& entry = found->second;
    if (!madeNow && (entry.device != held->device || entry.inode != held->inode)) {
        errno = kErrorFolderReplaced;
        return false;
    }
    entry.device = held->device;
    entry.inode = held->inode;
    entry.anchor = entry.anchor || anchor;
    entry.from = way.from;
    if (entry.held) {
        // Held and removed: the one made now takes its place among those open.
        entry.held = held;
        entry.lastUse = ++m_uses;
    } else {
        entry.held = held;
        Keep(entry);
    }
    return true;
}

THeldFolderRef THeldFolders::OpenWithRoom(const std::function<THeldFolderRef()>& open)
{
    MakeRoom(m_openLimit - 1);
    THeldFolderRef held = open();
    // Out of descriptors all the same (the rest of the program took more than its share): every
    // folder held, and the run's write group's open files, are let go of, and the open tried once
    // more.
    if (!held && DescriptorsRanOut(errno) && CloseHeldDescriptors(this))
        held = open();
    return held;
}

size_t THeldFolders::CloseOpenFolders()
{
    const size_t open = m_open.size();
    MakeRoom(0);
    return open;
}

void THeldFolders::MakeRoom(size_t keep)
{
    // The folder used longest ago is let go of; a write still waiting in it keeps it open.
    while (m_open.size() > keep) {
        size_t oldest = 0;
        uint64_t oldestUse = UINT64_MAX;
        for (size_t i = 0; i < m_open.size(); ++i) {
            const TKnown& candidate = *m_open[i];
            if (candidate.lastUse < oldestUse) {
                oldestUse = candidate.lastUse;
                oldest = i;
            }
        }
        m_open[oldest]->held = nullptr;
        m_open.erase(m_open.begin() + std::ptrdiff_t(oldest));
    }
}

THeldFolderRef THeldFolders::HeldOpen(const std::string& path) const
{
    const auto found = m_known.find(FolderKey(path));
    return found != m_known.end() ? found->second.held : nullptr;
}

void THeldFolders::Keep(TKnown& known)
{
    known.lastUse = ++m_uses;
    m_open.push_back(&known);
}

bool NamesBelow(const std::string& path, const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    if (path.starts_with('/') != folder.starts_with('/'))
        return false;
    // Compared name by name, so that "ab" is not taken for a folder below "a", nor ".." for "." itself.
    std::vector<std::string> pathNames = PathNames(path);
    const std::vector<std::string> folderNames = PathNames(folder);
    if (pathNames.size() < folderNames.size() || !std::equal(folderNames.begin(), folderNames.end(), pathNames.begin()))
        return false;
    names.assign(std::make_move_iterator(pathNames.begin() + std::ptrdiff_t(folderNames.size())),
        std::make_move_iterator(pathNames.end()));
    return true;
}

THeldFolderRef HoldFolder(const std::string& folder)
{
    if (THeldFolders* run = RunFolders())
        return run->Hold(folder);
    // Without a run the writes of one folder that are under way at once (on any thread) share
    // one descriptor of it, so that many open writers need no second descriptor each.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<const THeldFolder>> underWay;
    std::string key = FolderKey(folder);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto found = underWay.find(key); found != underWay.end())
            if (THeldFolderRef held = found->second.lock())
                return held;
    }
    // Found one name at a time by the rule of links, as a run finds its folders (another user's link
    // on the way is not followed), outside the lock, so that no other thread waits for this walk.
    THeldFolderRef held = OpenFolderFromRoot(key);
    if (!held)
        return nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    // Another thread that walked meanwhile shares its folder; this one's descriptor goes.
    if (const auto found = underWay.find(key); found != underWay.end())
        if (THeldFolderRef shared = found->second.lock())
            return shared;
    if (underWay.size() >= 64)
        std::erase_if(underWay, [](const auto& entry) { return entry.second.expired(); });
    underWay[std::move(key)] = held;
    return held;
}

THeldFolderRef HoldNamedFolder(const std::string& folder)
{
    THeldFolders* run = RunFolders();
    return run ? run->HoldNamed(folder) : HoldFolder(folder);
}

int HoldSourceWay(const std::string& path, TWalkedSource* walkedSource)
{
    if (walkedSource)
        *walkedSource = {};
    const std::string name = LeafOf(path);
    // A path that names no entry of a folder is no file: the looks that follow say so.
    if (name.empty() || name == "." || name == "..")
        return 0;
    // Without a run the folder is held for this look alone.
    std::optional<THeldFolders> own;
    THeldFolders* run = RunFolders();
    if (!run)
        run = &own.emplace();
    errno = 0;
    const THeldFolderRef folder = run->HoldSource(FolderPartOf(path));
    if (!folder)
        return errno != 0 ? errno : ENOENT;
    // The common source, no link, costs the one look it always did.
    struct stat info
    {
    };
    if (::fstatat(folder->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return NothingThere(errno) ? 0 : errno;
    if (!S_ISLNK(info.st_mode))
        return 0;
    // A link is walked once, here: where the walk ended is kept for the read, which opens the file
    // there without following a link, so that what is read is what this walk found. Out of
    // descriptors on the way, as any open of a run may be, what the run holds is let go of and the
    // way tried once more (the source's folder stays open for it).
    TFileDescriptor opened;
    TWalkedEntry walked;
    const int error
        = OpenAlongLinksWithRoom(run, folder->fd.Get(), name, O_PATH, opened, &walked, folder->linksOnWay, &info);
    // A link that leads nowhere is a source that is missing, which the read names as such; a way
    // refused, or one that could not be walked, fails the source with its reason.
    if (error != 0)
        return NothingThere(error) ? 0 : error;
    if (!walkedSource)
        return 0;
    opened.Reset();
    walkedSource->entry = HeldEntryOfWalk(folder, std::move(walked));
    if (!walkedSource->entry)
        return errno != 0 ? errno : ENOENT;
    walkedSource->device = uint64_t(info.st_dev);
    walkedSource->inode = uint64_t(info.st_ino);
    walkedSource->size = uint64_t(info.st_size);
    return 0;
}

THeldEntry HoldEntryOf(const std::string& path)
{
    THeldEntry entry;
    entry.name = LeafOf(path);
    if (entry.name.empty() || entry.name == "." || entry.name == "..") {
        errno = EISDIR;
        return entry;
    }
    entry.folder = HoldFolder(FolderPartOf(path));
    return entry;
}

bool MayGiveAccessList(const THeldFolder& folder)
{
    const int known = folder.givesAccessList.load(std::memory_order_relaxed);
    if (known >= 0)
        return known != 0;
    const uid_t user = RunningUser();
    // A folder held by a path descriptor cannot be asked: it may.
    const bool gives = ::fgetxattr(folder.fd.Get(), "system.posix_acl_default", nullptr, 0) >= 0
        || !(errno == ENODATA || errno == ENOTSUP || errno == ENOSYS);
    if (folder.owner == user || folder.owner == 0)
        folder.givesAccessList.store(gives ? 1 : 0, std::memory_order_relaxed);
    return gives;
}

TWriteBack WriteBackIn(const THeldFolder& folder)
{
    const int known = folder.writeBack.load(std::memory_order_relaxed);
    if (known >= 0)
        return static_cast<TWriteBack>(known);
    // A file system that cannot be asked is taken to keep a disk: a request there costs a call, a
    // missing one could cost the head start.
    struct statfs info
    {
    };
    const bool memory = ::fstatfs(folder.fd.Get(), &info) == 0
        && (static_cast<unsigned long>(info.f_type) == TMPFS_MAGIC
            || static_cast<unsigned long>(info.f_type) == RAMFS_MAGIC);
    const TWriteBack way = memory ? wbNone : wbRequested;
    folder.writeBack.store(way, std::memory_order_relaxed);
    return way;
}

bool FileSystemFlushReportsErrors()
{
    // Linux does from 5.8 on; before, it reported none, and a folder flushed that way would pass
    // for durable where its names were not written.
    static const bool reports = [] {
        struct utsname system
        {
        };
        unsigned major = 0, minor = 0;
        if (::uname(&system) != 0 || std::sscanf(system.release, "%u.%u", &major, &minor) != 2)
            return false;
        return major > 5 || (major == 5 && minor >= 8);
    }();
    return reports;
}

namespace {

    // SyncFolderAt, where the whole file system stands in through nameThere in the folder open as
    // thereFd (the folder itself, or another on the same file system).
    int SyncFolderVia(int folderFd, int thereFd, const std::string& nameThere)
    {
        const TFolderFlushCall flush = g_folderFlush.load(std::memory_order_relaxed);
        const auto flushFolder = [flush](int fd) { return (flush ? flush(fd) : ::fsync(fd)) == 0 ? 0 : errno; };
        int error = flushFolder(folderFd);
        if (error == EBADF) {
            // A folder held by a path descriptor is opened for reading to be flushed, where it may be.
            const TFileDescriptor readable(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            error = readable.IsOpen() ? flushFolder(readable.Get()) : kErrorFolderNotFlushed;
        }
        // A folder that cannot be flushed by itself (held by a path descriptor, or on a file system
        // that has no flush of folders: EINVAL) has the flush of its whole file system stand in for
        // it: that writes every folder's records there, this one's among them, and its success
        // covers this folder's names as the folder's own flush would. It does so only where it
        // reports what it failed to write. It goes through a regular file or a folder on the
        // folder's own file system; opened without waiting on a pipe that may have taken its name.
        if (error != kErrorFolderNotFlushed && error != EINVAL)
            return error;
        if (nameThere.empty() || thereFd < 0 || !FileSystemFlushReportsErrors())
            return error;
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        TFileDescriptor file(::openat(thereFd, nameThere.c_str(), O_RDONLY | kFlags));
        if (!file.IsOpen() && errno == EACCES)
            file.Reset(::openat(thereFd, nameThere.c_str(), O_WRONLY | kFlags));
        struct stat there
        {
        };
        struct stat folder
        {
        };
        if (!file.IsOpen() || ::fstat(file.Get(), &there) != 0 || !(S_ISREG(there.st_mode) || S_ISDIR(there.st_mode))
            || ::fstat(folderFd, &folder) != 0 || there.st_dev != folder.st_dev)
            return error;
        return ::syncfs(file.Get()) == 0 ? 0 : errno;
    }

} // namespace

int SyncFolderAt(int folderFd, const std::string& nameThere) { return SyncFolderVia(folderFd, folderFd, nameThere); }

int SyncFolder(const THeldFolder& folder, const std::string& nameThere)
{
    return SyncFolderAt(folder.fd.Get(), nameThere);
}

int SyncFolderThrough(const THeldFolder& folder, const THeldFolder& other, const std::string& nameInOther)
{
    return SyncFolderVia(folder.fd.Get(), other.fd.Get(), nameInOther);
}

void SetFolderFlushForTesting(TFolderFlushCall flush) { g_folderFlush.store(flush); }

bool HoldingFolders() { return RunFolders() != nullptr; }

void SetLookFailureHookForTesting(TLookFailureHook hook) { g_lookFailureHook.store(hook); }

namespace {

    // Whether a test's hook makes the look at path fail (errno set).
    bool LookFailsForTesting(const std::string& path)
    {
        if (const TLookFailureHook hook = g_lookFailureHook.load(std::memory_order_relaxed)) {
            if (const int error = hook(path); error != 0) {
                errno = error;
                return true;
            }
        }
        return false;
    }

} // namespace

namespace {

    // Looks at the entry at path as it is, held as entry (the folder that holds it; nothing held for
    // a path that names a folder by its last part, which is looked at as that folder).
    bool StatEntryHeld(const std::string& path, THeldEntry& entry, struct stat& info)
    {
        if (LookFailsForTesting(path))
            return false;
        // The entry is looked at as it is, in its folder as the run holds it (or, outside a run, as
        // the rule of links finds it): nothing at its name is followed by the system's own lookup.
        entry = HoldEntryOf(path);
        // A path that names no entry of a folder ("/", one ending in "." or "..") is the folder itself.
        if (!entry && errno == EISDIR) {
            const THeldFolderRef held = HoldFolder(path);
            return held && ::fstat(held->fd.Get(), &info) == 0;
        }
        if (!entry)
            return false;
        return ::fstatat(entry.Fd(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }

} // namespace

bool StatHeld(const std::string& path, struct stat& info)
{
    THeldEntry entry;
    return StatEntryHeld(path, entry, info);
}

bool StatAlongLinks(const std::string& path, struct stat& info)
{
    // A folder the run holds open is looked at through its descriptor: it is the folder the run
    // works in, wherever its name leads by now.
    if (THeldFolders* run = RunFolders())
        if (const THeldFolderRef held = run->HeldOpen(path))
            return !LookFailsForTesting(path) && ::fstat(held->fd.Get(), &info) == 0;
    // A link is followed by the walk from the folder its entry was looked at in, held once.
    THeldEntry entry;
    if (!StatEntryHeld(path, entry, info))
        return false;
    if (!S_ISLNK(info.st_mode))
        return true;
    TFileDescriptor opened;
    const int error = OpenAlongLinksWithRoom(
        RunFolders(), entry.Fd(), entry.name, O_PATH, opened, nullptr, entry.folder->linksOnWay, &info);
    errno = error;
    return error == 0;
}

bool MakeFolders(const std::string& folder, std::vector<TMadeFolderInfo>* made)
{
    if (THeldFolders* run = RunFolders())
        return run->HoldMaking(folder, made) != nullptr;
    // Without a run the folders on the way are held only while they are made.
    THeldFolders own;
    return own.HoldMaking(folder, made) != nullptr;
}

void RemoveEmptyFolderIfSame(const std::string& path, uint64_t device, uint64_t inode)
{
    const THeldEntry entry = HoldEntryOf(path);
    struct stat info
    {
    };
    if (!entry || ::fstatat(entry.Fd(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)
        || uint64_t(info.st_dev) != device || uint64_t(info.st_ino) != inode)
        return;
    // Removes only an empty folder; one that holds anything stays.
    (void)::unlinkat(entry.Fd(), entry.name.c_str(), AT_REMOVEDIR);
}

int DeleteHeldFile(const std::string& path)
{
    const THeldEntry entry = HoldEntryOf(path);
    if (!entry)
        return errno;
    CallHeldStepHook(THeldStep::BeforeDelete, path);
    // A source is deleted under the temporary files' lock, which ends the run instead where a stop
    // signal came before (its clean-up's thread may not have had the processor yet): a stopped run
    // deletes no source more.
    const TTemporaryFilesLock lock;
    if (::unlinkat(entry.Fd(), entry.name.c_str(), 0) != 0)
        return errno;
    return 0;
}

void SetHeldStepHookForTesting(THeldStepHook hook) { g_stepHook.store(hook); }

void CallHeldStepHook(THeldStep step, const std::string& path)
{
    if (const THeldStepHook hook = g_stepHook.load())
        hook(step, path);
}

} // namespace rs
