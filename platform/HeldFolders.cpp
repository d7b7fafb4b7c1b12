// The folders of a run held by descriptor; see HeldFolders.h.
#include "platform/HeldFolders.h"

#include "platform/NormalPaths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rs {

namespace {

    thread_local THeldFolders* g_scope = nullptr;
    std::atomic<THeldStepHook> g_stepHook { nullptr };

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

    std::string LeafOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // Opens a folder for the steps in it. Reading it is not needed for them, only for making its
    // renames durable, so a folder the user may search but not read is held by a path descriptor.
    TFileDescriptor OpenFolderAt(int at, const char* path, int extraFlags)
    {
        TFileDescriptor fd(::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags));
        if (!fd.IsOpen() && errno == EACCES)
            fd.Reset(::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC | extraFlags));
        return fd;
    }

    // The opened folder with its identity; nullptr with errno set.
    THeldFolderRef Opened(TFileDescriptor fd, std::string path)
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
        return held;
    }

    THeldFolderRef OpenFolderByPath(const std::string& key)
    {
        return Opened(OpenFolderAt(AT_FDCWD, key.c_str(), 0), key);
    }

    // A held folder that was removed since it was opened (no name leads to it any more) is missing.
    bool StillThere(const THeldFolder& folder)
    {
        struct stat info
        {
        };
        return ::fstat(folder.fd.Get(), &info) == 0 && info.st_nlink > 0;
    }

} // namespace

THeldFolderRef THeldFolders::Hold(const std::string& path)
{
    const std::string key = FolderKey(path);
    const auto found = m_known.find(key);
    if (found != m_known.end() && found->second.held) {
        found->second.lastUse = ++m_uses;
        return found->second.held;
    }
    THeldFolderRef held = OpenFolderByPath(key);
    if (!held)
        return nullptr;
    if (found != m_known.end()) {
        // Let go of earlier: only the same folder may be taken up again.
        if (found->second.device != held->device || found->second.inode != held->inode) {
            errno = kErrorFolderReplaced;
            return nullptr;
        }
        found->second.held = held;
        Keep(key, found->second);
    } else {
        TKnown& known = m_known[key];
        known = { held->device, held->inode, held, 0 };
        Keep(key, known);
    }
    CallHeldStepHook(THeldStep::Held, key);
    return held;
}

void THeldFolders::Put(const std::string& path, THeldFolderRef folder)
{
    const std::string key = FolderKey(path);
    TKnown& known = m_known[key];
    const bool wasOpen = known.held != nullptr;
    known.device = folder->device;
    known.inode = folder->inode;
    known.held = std::move(folder);
    if (wasOpen)
        known.lastUse = ++m_uses;
    else
        Keep(key, known);
}

void THeldFolders::Keep(const std::string& key, TKnown& known)
{
    known.lastUse = ++m_uses;
    m_open.push_back(key);
    if (m_open.size() <= kOpenLimit)
        return;
    // The folder used longest ago is let go of; a write still waiting in it keeps it open.
    size_t oldest = 0;
    uint64_t oldestUse = UINT64_MAX;
    for (size_t i = 0; i < m_open.size(); ++i) {
        const TKnown& candidate = m_known[m_open[i]];
        if (candidate.lastUse < oldestUse) {
            oldestUse = candidate.lastUse;
            oldest = i;
        }
    }
    m_known[m_open[oldest]].held = nullptr;
    m_open.erase(m_open.begin() + std::ptrdiff_t(oldest));
}

THeldFoldersScope::THeldFoldersScope(THeldFolders& folders)
    : m_outer(g_scope)
{
    g_scope = &folders;
}

THeldFoldersScope::~THeldFoldersScope() { g_scope = m_outer; }

THeldFolderRef HoldFolder(const std::string& folder)
{
    if (g_scope)
        return g_scope->Hold(folder);
    // Without a run the writes of one folder that are under way at once (on any thread) share
    // one descriptor of it, so that many open writers need no second descriptor each.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<const THeldFolder>> underWay;
    std::string key = FolderKey(folder);
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = underWay.find(key); found != underWay.end())
        if (THeldFolderRef held = found->second.lock())
            return held;
    THeldFolderRef held = OpenFolderByPath(key);
    if (!held)
        return nullptr;
    if (underWay.size() >= 64)
        std::erase_if(underWay, [](const auto& entry) { return entry.second.expired(); });
    underWay[std::move(key)] = held;
    return held;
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
    static const uid_t user = ::geteuid();
    // A folder held by a path descriptor cannot be asked: it may.
    const bool gives = ::fgetxattr(folder.fd.Get(), "system.posix_acl_default", nullptr, 0) >= 0
        || !(errno == ENODATA || errno == ENOTSUP || errno == ENOSYS);
    if (folder.owner == user || folder.owner == 0)
        folder.givesAccessList.store(gives ? 1 : 0, std::memory_order_relaxed);
    return gives;
}

void SyncFolder(const THeldFolder& folder)
{
    if (::fsync(folder.fd.Get()) == 0 || errno != EBADF)
        return;
    // A folder held by a path descriptor is opened for reading to be flushed, where it may be.
    const TFileDescriptor readable(::openat(folder.fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.IsOpen()) {
        [[maybe_unused]] const int ignored = ::fsync(readable.Get());
    }
}

bool HoldingFolders() { return g_scope != nullptr; }

bool StatHeld(const std::string& path, struct stat& info, bool followLink)
{
    const auto statByPath
        = [&] { return (followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0; };
    if (!g_scope)
        return statByPath();
    const THeldEntry entry = HoldEntryOf(path);
    // A path that names no entry of a folder ("/", one ending in "." or "..") is looked at as named.
    if (!entry && errno == EISDIR)
        return statByPath();
    if (!entry)
        return false;
    return ::fstatat(entry.Fd(), entry.name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

bool MakeFolders(const std::string& folder, std::vector<TMadeFolderInfo>* made)
{
    // Up from the folder to the nearest one that exists (or is held and still there).
    std::string at = FolderKey(folder);
    std::vector<std::string> missing; // innermost first
    THeldFolderRef base;
    for (;;) {
        base = HoldFolder(at);
        if (base && !StillThere(*base)) {
            base = nullptr;
            errno = ENOENT;
        }
        if (base)
            break;
        if (errno != ENOENT || at == "/" || at == ".")
            return false;
        missing.push_back(at);
        at = FolderPartOf(at);
    }
    // Down again, each made in the one above it and opened there without following a link.
    for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
        const std::string name = LeafOf(*part);
        const bool madeHere = ::mkdirat(base->fd.Get(), name.c_str(), 0777) == 0;
        if (!madeHere && errno != EEXIST)
            return false;
        THeldFolderRef opened = Opened(OpenFolderAt(base->fd.Get(), name.c_str(), O_NOFOLLOW), *part);
        if (!opened)
            return false;
        if (g_scope)
            g_scope->Put(*part, opened);
        CallHeldStepHook(THeldStep::Held, *part);
        if (madeHere && made)
            made->push_back({ *part, opened->device, opened->inode });
        base = std::move(opened);
    }
    return true;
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
