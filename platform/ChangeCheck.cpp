// File states, the content checksum and the check whether a file is still as it was read; see
// ChangeCheck.h.
#include "platform/ChangeCheck.h"

#include "platform/FileDescriptor.h"
#include "platform/HeldFolders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace rs {

namespace {

    std::atomic<TFileStateHook> g_fileStateHook { nullptr };
    std::atomic<TFileSystemTypeHook> g_fileSystemTypeHook { nullptr };

    constexpr int64_t kBillion = 1000000000;

    // The multipliers of the two lanes; the second is also the first of the final mix, whose second
    // is kFinalMixPrime.
    constexpr uint64_t kChecksumPrime1 = 0x9fb21c651e98df25ULL;
    constexpr uint64_t kChecksumPrime2 = 0xff51afd7ed558ccdULL;
    constexpr uint64_t kFinalMixPrime = 0xc4ceb9fe1a85ec53ULL;

    uint64_t RotateLeft(uint64_t value, int by) { return (value << by) | (value >> (64 - by)); }

    uint64_t LoadWord(const unsigned char* bytes)
    {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    // One block of sixteen bytes into the two lanes. Each step is a bijection of a lane for a given
    // word, so a change of one word always reaches the end of its lane.
    inline void AddBlockTo(uint64_t& first, uint64_t& second, const unsigned char* block)
    {
        first = RotateLeft((first ^ LoadWord(block)) * kChecksumPrime1, 29);
        second = RotateLeft((second ^ LoadWord(block + 8)) * kChecksumPrime2, 31);
    }

    uint64_t FinalMix(uint64_t value)
    {
        value ^= value >> 33;
        value *= kChecksumPrime2;
        value ^= value >> 33;
        value *= kFinalMixPrime;
        value ^= value >> 33;
        return value;
    }

} // namespace

void SetFileStateHookForTesting(TFileStateHook hook) { g_fileStateHook.store(hook); }

void SetFileSystemTypeHookForTesting(TFileSystemTypeHook hook) { g_fileSystemTypeHook.store(hook); }

TFileState FileStateFrom(const struct stat& info)
{
    TFileState state { static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
        static_cast<int64_t>(info.st_mtim.tv_nsec), static_cast<int64_t>(info.st_ctim.tv_sec),
        static_cast<int64_t>(info.st_ctim.tv_nsec) };
    if (const TFileStateHook hook = g_fileStateHook.load(std::memory_order_relaxed))
        hook(state);
    return state;
}

int64_t SteadyNanoseconds()
{
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kBillion + now.tv_nsec;
}

void TContentChecksum::Add(const char* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    m_length += size;
    if (m_tailSize > 0) {
        const size_t take = std::min(size, sizeof m_tail - m_tailSize);
        std::memcpy(m_tail + m_tailSize, bytes, take);
        m_tailSize += take;
        bytes += take;
        size -= take;
        if (m_tailSize < sizeof m_tail)
            return;
        AddBlockTo(m_lanes[0], m_lanes[1], m_tail);
        m_tailSize = 0;
    }
    // The lanes live in registers through the loop: stored through the object, each step would wait
    // for the last one's store, since the bytes may alias it.
    uint64_t first = m_lanes[0];
    uint64_t second = m_lanes[1];
    for (; size >= sizeof m_tail; bytes += sizeof m_tail, size -= sizeof m_tail)
        AddBlockTo(first, second, bytes);
    m_lanes[0] = first;
    m_lanes[1] = second;
    std::memcpy(m_tail, bytes, size);
    m_tailSize = size;
}

uint64_t TContentChecksum::Value() const
{
    // The bytes left over are padded with zeros; the length tells them from real zeros.
    uint64_t lanes[2] = { m_lanes[0], m_lanes[1] };
    if (m_tailSize > 0) {
        unsigned char last[sizeof m_tail] = {};
        std::memcpy(last, m_tail, m_tailSize);
        AddBlockTo(lanes[0], lanes[1], last);
    }
    return FinalMix(lanes[0] ^ FinalMix(lanes[1] ^ m_length));
}

namespace {

    // The tick of a file system whose time stamps carry nanoseconds: the kernel stamps files from
    // its coarse clock, which advances a few milliseconds at a time; twice that, and no less than
    // 20 ms, covers a stamp taken just before the clock moved on.
    int64_t FineTick()
    {
        static const int64_t tick = [] {
            struct timespec resolution
            {
            };
            const int64_t coarse = ::clock_getres(CLOCK_REALTIME_COARSE, &resolution) != 0
                ? int64_t(10000000)
                : int64_t(resolution.tv_sec) * kBillion + resolution.tv_nsec;
            return std::max<int64_t>(20000000, 2 * coarse);
        }();
        return tick;
    }

    // A file system that keeps whole seconds stamps no nanoseconds; FAT keeps every other second.
    constexpr int64_t kWholeSecondsTick = 2 * kBillion;

    // The tick of the clock's file system, which its reading shows.
    int64_t TickOf(const TFileClockReading& clock) { return clock.nanoseconds == 0 ? kWholeSecondsTick : FineTick(); }

    // The tick of a file's own file system, which its time stamps show without anything written
    // there: the status change time, which no program sets, carries nanoseconds wherever the file
    // system keeps them (a time of last change set to a whole second by a program, as an unpacked
    // archive's, still leaves it to them).
    int64_t TickOf(const TFileState& state)
    {
        return state.changedNanoseconds == 0 && state.statusChangedNanoseconds == 0 ? kWholeSecondsTick : FineTick();
    }

    // Whether a change after the read started may have left the file's state as it was: its time
    // of last change or of last status change is not older than the read's start on the clock, less
    // the coarser tick of the clock's and the file's file systems.
    bool MayHideChange(const TFileState& state, int64_t readStart, const TFileClockReading& clock)
    {
        if (!clock.known)
            return true;
        // The read's start on the file system's clock, less the margin, as seconds and nanoseconds.
        const int64_t before = std::clamp<int64_t>(clock.steadyNanoseconds - readStart, 0, kBillion * kBillion)
            + std::max(TickOf(clock), TickOf(state));
        int64_t seconds = clock.seconds - before / kBillion;
        int64_t nanoseconds = clock.nanoseconds - before % kBillion;
        if (nanoseconds < 0) {
            nanoseconds += kBillion;
            --seconds;
        }
        const auto notOlder = [&](int64_t s, int64_t ns) { return s > seconds || (s == seconds && ns >= nanoseconds); };
        return notOlder(state.changedSeconds, state.changedNanoseconds)
            || notOlder(state.statusChangedSeconds, state.statusChangedNanoseconds);
    }

    // The kinds of file system whose time stamps may come from another clock than this machine's:
    // a file server's (NFS, SMB and CIFS, AFS, Coda, NCP, 9p, Ceph, Lustre, GPFS, OrangeFS), a
    // cluster's shared disk written by other machines (OCFS2, GFS2), a host's seen from a virtual
    // machine (vboxsf), and whatever a program in user space gives (FUSE: sshfs, virtiofs and the
    // like).
    bool KeepsItsOwnClock(int64_t type)
    {
        static constexpr uint32_t kTypes[] = {
            0x6969, // NFS
            0x517B, // SMB
            0xFF534D42, // CIFS
            0xFE534D42, // SMB2
            0x65735546, // FUSE
            0x01021997, // 9p
            0x00C36400, // Ceph
            0x5346414F, // AFS
            0x6B414653, // kAFS
            0x73757245, // Coda
            0x564C, // NCP
            0x7461636F, // OCFS2
            0x01161970, // GFS2
            0x0BD00BD0, // Lustre
            0x47504653, // GPFS
            0x20030528, // OrangeFS
            0x786F4256, // vboxsf
        };
        const auto value = static_cast<uint32_t>(type);
        return std::find(std::begin(kTypes), std::end(kTypes), value) != std::end(kTypes);
    }

    // Whether the file system that path lies on may keep its own clock, or cannot be told: its
    // times, and a clock read there, say nothing on the clock of another file system. Asked of
    // the open folder at that holds it (so a folder swapped for a link is asked as the folder it
    // is), never of the path again; a folder that could not be held (at < 0) cannot be told.
    bool ClockApartFor(const std::string& path, int at)
    {
        std::optional<int64_t> type;
        if (const TFileSystemTypeHook hook = g_fileSystemTypeHook.load()) {
            type = hook(path);
        } else {
            struct statfs info
            {
            };
            if (at >= 0 && ::fstatfs(at, &info) == 0)
                type = static_cast<int64_t>(info.f_type);
        }
        return !type || KeepsItsOwnClock(*type);
    }

    // The file read, looked at again: the entry in its folder where it is now (its held folder and
    // name, or the end of the way its read walked) and the look's result. A folder that cannot be
    // held as the one read in sets replaced.
    struct TLookAgain
    {
        THeldEntry entry;
        struct stat info
        {
        };
        bool found = false;
        bool replaced = false;
        int error = 0; // why it was not found, where the look failed for another reason than none there
    };

    // The entry is looked at as it is, never through a link: the file read is the entry its read
    // opened without following one (its own name in its held folder, or the end its read walked
    // to), so a link there now is another entry, and so is a pipe or a device, whatever they lead
    // to or do when opened. A file read by its path alone is found by one walk by the rule of links
    // (OpenNamed), the way its name leads now, and looked at through the descriptor that walk opened
    // (a path descriptor, which opens neither a pipe nor a device).
    TLookAgain LookAgain(const std::string& path, const TReadState& read)
    {
        TLookAgain look;
        if (path.empty())
            return look;
        // A look that failed otherwise than for a missing file leaves open what is there.
        const auto failed = [&look](int error) {
            if (error != ENOENT && error != ENOTDIR)
                look.error = error;
        };
        if (read.end) {
            look.entry = read.end;
        } else if (read.folderInode == 0) {
            TFileDescriptor end;
            THeldEntry at;
            TWalkedEntry walked;
            struct stat seen;
            if (const int error = OpenNamed(path, O_PATH, end, nullptr, &at, &walked, &seen); error != 0) {
                failed(error);
                return look;
            }
            look.entry = HeldEntryOfWalk(at.folder, std::move(walked));
            if (!look.entry) {
                failed(errno);
                return look;
            }
            look.info = seen;
            look.found = true;
            return look;
        } else {
            look.entry = HoldEntryOf(path);
            if (!look.entry) {
                look.replaced = errno == kErrorFolderReplaced;
                if (!look.replaced)
                    failed(errno);
                return look;
            }
            if (look.entry.folder->device != read.folderDevice || look.entry.folder->inode != read.folderInode) {
                look.replaced = true;
                return look;
            }
        }
        look.found = ::fstatat(look.entry.Fd(), look.entry.name.c_str(), &look.info, AT_SYMLINK_NOFOLLOW) == 0;
        if (!look.found)
            failed(errno);
        return look;
    }

} // namespace

std::optional<TFileState> StateSinceRead(
    const std::string& path, const TReadState& read, bool* folderReplaced, int* lookError)
{
    const TLookAgain look = LookAgain(path, read);
    if (folderReplaced && look.replaced)
        *folderReplaced = true;
    if (lookError && look.error != 0)
        *lookError = look.error;
    if (!look.found)
        return std::nullopt;
    return FileStateFrom(look.info);
}

bool StillAsRead(const std::string& path, const TReadState& read, const TFileClockReading& clock, bool* folderReplaced,
    int* lookError)
{
    const TLookAgain look = LookAgain(path, read);
    if (look.replaced) {
        if (folderReplaced)
            *folderReplaced = true;
        return false;
    }
    const auto failed = [lookError](int error) {
        if (lookError && error != ENOENT && error != ENOTDIR)
            *lookError = error;
        return false;
    };
    if (look.error != 0)
        return failed(look.error);
    // A file gone, or another entry in its place (a link, a pipe, a device, another file), is a
    // change; so is the file in another state. Nothing else is opened.
    if (!look.found || !S_ISREG(look.info.st_mode) || FileStateFrom(look.info) != read.state)
        return false;
    // Times on the clock's own file system are weighed, and so are those of another file system
    // when both it and the clock's stamp from this machine's clock: a file server's clock that runs
    // ahead would place the read's start after a rewrite within its tick. The file systems are
    // asked only where the times alone would decide, each through its held folder.
    const auto clockApart = [&] {
        if (ClockApartFor(path, look.entry.Fd()))
            return true;
        const THeldFolderRef clockFolder = clock.folder.empty() ? nullptr : HoldFolder(clock.folder);
        return ClockApartFor(clock.folder, clockFolder ? clockFolder->fd.Get() : -1);
    };
    const bool compareBytes
        = MayHideChange(read.state, read.readStart, clock) || (clock.device != read.state.device && clockApart());
    if (!compareBytes)
        return true;
    if (!read.checksum)
        return false;
    // The file is read again through one descriptor, opened where it was looked at without
    // following a link and without waiting on a pipe, which must show the state that was read: an
    // entry put in its place since the look is another entry (a link there refuses the open).
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    CallHeldStepHook(THeldStep::LookedAt, path);
    const TFileDescriptor fd(::openat(look.entry.Fd(), look.entry.name.c_str(), kFlags));
    if (!fd.IsOpen() && errno == ELOOP)
        return false;
    struct stat info;
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode) || FileStateFrom(info) != read.state)
        return false;
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(read.state.size + 1, uint64_t(1) << 20)));
    TContentChecksum checksum;
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (got == 0)
            break;
        checksum.Add(buffer.data(), static_cast<size_t>(got));
    }
    return checksum.Value() == *read.checksum;
}

} // namespace rs
