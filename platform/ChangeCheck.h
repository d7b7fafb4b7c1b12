// Whether a file is still what a reader read: the state a look at a file gives, the checksum of its
// bytes, the moment a file system's clock showed, and the check that weighs them. A file written
// after its read shows later times, unless it was written within the same tick of its file
// system's clock as the read, keeping its size; such a file, and every file whose clock cannot be
// set beside the clock the check is given, is read again and compared by its bytes.
#pragma once

#include "platform/HeldFolders.h"

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace rs {

// What a file is at one moment: which file it is (device and inode), its size, and its times of
// last change and last status change. Whatever writes to the file, cuts it, adds to it or puts
// another file in its place changes one of them; the status change time also catches a writer
// that set the time of last change back, which no user can do to the status change time. (A
// change within the same tick of the file system's clock as the look before it, that keeps the
// size, is the one change no look can tell: StillAsRead compares such a file's bytes.)
struct TFileState
{
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;
    int64_t statusChangedSeconds = 0;
    int64_t statusChangedNanoseconds = 0;
    bool operator==(const TFileState&) const = default;
};

// For tests, on a file system whose clock ticks finely: while a hook is set, every state taken of
// a file (FileStateFrom, so also TFileReader and StillAsRead) passes through it, so
// that a test can make a change within one tick of a coarse clock, which leaves the state as it
// was; nullptr removes it.
using TFileStateHook = void (*)(TFileState& state);
void SetFileStateHookForTesting(TFileStateHook hook);

// The state a look at a file (stat, fstat) gave.
[[nodiscard]] TFileState FileStateFrom(const struct stat& info);

// The program's steady clock (it never goes back), in nanoseconds.
[[nodiscard]] int64_t SteadyNanoseconds();

// A checksum of bytes given in pieces: the same bytes give the same value however they are cut.
// Two lanes of eight-byte words keep it near the speed of copying the bytes.
class TContentChecksum
{
public:
    void Add(const char* data, size_t size);
    [[nodiscard]] uint64_t Value() const;

private:
    uint64_t m_lanes[2] = { 0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL };
    uint64_t m_length = 0;
    unsigned char m_tail[16] = {};
    size_t m_tailSize = 0;
};

// A moment on the clock of one file system: the time stamp a file the program has just made there
// got, the program's steady clock read right after it was made, the device of that file system
// and the folder the file was made in. Other moments of the program are placed on the file
// system's clock by the steady time between them.
struct TFileClockReading
{
    bool known = false;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    int64_t steadyNanoseconds = 0;
    uint64_t device = 0;
    // Where the file system is asked whether its clock is this machine's; empty when it cannot be
    // asked, which counts as a clock of its own.
    std::string folder;
};

// What a reader saw of a file: its state when it was opened, the steady clock just before it was
// opened (the start of the read), the checksum of its bytes when it read all of them from the
// start in one pass, and the folder it was opened in (its device and inode) where it was opened
// relative to a held folder (platform/HeldFolders.h), 0 where it was opened by its path. A file
// reached through a link (the way walked by the rule of links) is looked at again where that walk
// ended, its own name in the folder that holds it (end), never through the link by its name again.
struct TReadState
{
    TFileState state;
    int64_t readStart = 0;
    std::optional<uint64_t> checksum;
    uint64_t folderDevice = 0;
    uint64_t folderInode = 0;
    THeldEntry end; // not set for a file opened by its own name
};

// The state of the entry the file read was, looked at as it was read and as it is, never through a
// link: a file read by its own name in a held folder is looked at by that name relative to that
// folder held, so that a folder swapped for a link meanwhile is judged as the folder it is, never as
// the one the link leads to; a file read through a link is looked at by its own name where the way
// its read walked ended. A link, a pipe or a device there now is another entry, whose own state
// this is. A file read by its path alone is found by one walk by the rule of links (OpenNamed) and
// looked at through the descriptor that walk opened. Nothing when there is no such file, or when
// path's folder can no longer be held as the folder it was read in (let go of and found replaced,
// or opened again without a run and found another): then *folderReplaced (where given) is set to
// true. A look that failed for another reason than a missing file gives nothing too, and its error
// in *lookError (where given): that says nothing on a change.
[[nodiscard]] std::optional<TFileState> StateSinceRead(
    const std::string& path, const TReadState& read, bool* folderReplaced = nullptr, int* lookError = nullptr);

// True while the file that path leads to is still the one that was read, as it was read. One look
// at its state tells that for a file whose times are older than the start of its read on the clock
// (taken on a file system after the read started): any later change gives it later times. A file
// written in the same tick as its read may have been written again within that tick, keeping its
// size and times; so a file whose time of last change or of last status change is not older than
// the read's start, less a margin for the tick, is read once more and compared by its checksum.
// The tick is the coarser of the clock's and the file's own file system's, which its time stamps
// show: a file system that keeps whole seconds (or every other second) stamps no nanoseconds.
// The times of a file on another file system than the clock's, where either of the two file
// systems may keep a clock of its own (a file server's, or one a program in user space keeps) or
// its kind cannot be told, say nothing on the clock: such a file is always compared by its
// checksum. Without a
// checksum of what was read a file to be compared counts as changed, as it does when the clock is
// not known. The file is looked at as StateSinceRead looks at it: another entry there (a link, a
// pipe, a device, another file) or the file in another state is a change, and nothing is opened
// for it. Only a regular file in the state read is read again, opened where it was looked at
// without following a link and without waiting on a pipe. Where its folder was found replaced,
// *folderReplaced (where given) is set to true. Where the look or the
// read again failed for another reason than a missing file, the answer is false and the error goes
// to *lookError (where given), so that the caller names it rather than a change.
[[nodiscard]] bool StillAsRead(const std::string& path, const TReadState& read, const TFileClockReading& clock,
    bool* folderReplaced = nullptr, int* lookError = nullptr);

// A source as the write made from it found it just before the result took the target's name: what
// was read, and the clock the check was given. StillAsRead with both tells later (before the source
// is deleted) whether the source is still the file read, as it was read, by the same measure.
struct TSourceAtCommit
{
    TReadState read;
    TFileClockReading clock;
};

// For tests: while a hook is set, the kind of file system a path lies on (the type statfs gives,
// for the file checked and for the clock's folder) is asked of it instead of the system; nothing
// means the kind cannot be told. nullptr removes it.
using TFileSystemTypeHook = std::optional<int64_t> (*)(const std::string& path);
void SetFileSystemTypeHookForTesting(TFileSystemTypeHook hook);

} // namespace rs
