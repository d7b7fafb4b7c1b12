// The error raised when a file that exists cannot be opened, or when writing fails midway; it passes
// to the caller that turns it into a per-file status. With it, the program's own error codes beside
// the system's, and the text of each.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace rs {

// The failure of a step in a folder that was found replaced: its path leads to another folder than
// the one the run opened. Outside the range of the system's errno values; FileErrorText names it.
inline constexpr int kErrorFolderReplaced = 0x10001;
// The failure of a folder below a held one that is reached through a link of another user's than
// the running user's or root's, which is not followed.
inline constexpr int kErrorForeignLink = 0x10002;
// The failure to make new names in a folder durable where the folder may be searched but not read,
// so that it cannot be flushed, and its file system cannot be flushed in its place.
inline constexpr int kErrorFolderNotFlushed = 0x10003;
// The failure of a file that is itself a link of another user's than the running user's or root's
// (or a link of theirs to such a link), which is not followed.
inline constexpr int kErrorForeignFileLink = 0x10004;
// The refusal to replace a file that grants no one write permission (mode 0444, say), by the
// program's own rule: the system would let a privileged user (root) write it, and refuses nothing.
inline constexpr int kErrorReadOnly = 0x10005;
// The refusal to replace something that is there but is no regular file (a pipe, a device, a
// socket): writing to it would feed a reader or a device rather than make a file.
inline constexpr int kErrorNoRegularFile = 0x10006;
// The refusal to write into or replace a file in a shared folder (sticky, and writable by others)
// that belongs to neither the running user nor the folder's owner: anyone may make a name there, so
// such a file may have been put in place for the result to land in, keeping its maker's owner and
// mode (TargetPlantedInSharedFolder, platform/SafeFile.h).
inline constexpr int kErrorSharedFolderFile = 0x10007;
// The program's own finding that the file it opens or reads is another than the one it looked at (a
// file or link that took its name since): the system's ESTALE means a handle a network file system
// no longer knows, which is another cause, so the finding has a code of its own.
inline constexpr int kErrorFileChanged = 0x10008;
// The finding of a write that the file it is to replace is gone, or another, by the time what it
// keeps (attributes, access control lists) is read from it: the look the write went by no longer
// holds.
inline constexpr int kErrorTargetChanged = 0x10009;
// The finding of a folder search that a folder it listed is no longer where it was listed (moved,
// with what it holds, out of the searched folder or elsewhere, or renamed): the paths of what lies
// below it no longer lead there, so nothing more of it is searched.
inline constexpr int kErrorFolderMoved = 0x1000A;
// The finding that a list file read more than once gave other bytes one time than another: another
// program wrote it while it was read, and its lines may mix two versions.
inline constexpr int kErrorListChanged = 0x1000B;

// The text of an error code, the system's errno values and the program's own codes alike: every
// code that is shown to the user as text becomes text here.
[[nodiscard]] std::string FileErrorText(int error);

// What a write's failure concerns where it failed on the file it was to replace, rather than on a
// step of its own (its folder, the new file, the rename).
enum TReplacedPart : uint8_t {
    rpNone,
    // The file may not be replaced: read-only, no regular file, a folder, no write permission,
    // another user's file in a shared folder.
    rpFile,
    // The list of its extended attributes, the value of one (TFileFailure::attribute names it), or
    // its inode flags, which the new file is to keep, could not be read.
    rpAttributeList,
    rpAttribute,
    rpInodeFlags,
    // Its owner, or its group, could not be given to the new file (a file of another user, or of a
    // group the running user is not in).
    rpOwner,
    rpGroup,
};

// A write's failure: its error and, where it failed on the file it was to replace, on what of it.
struct TFileFailure
{
    int error = 0;
    TReplacedPart part = rpNone;
    std::string attribute;
};

// The text of a write's failure. A target that is another file than the one read (a file of that
// name in a save folder) is named as the target, since the failure is shown beside the source that
// was read: "the target is read-only". Where the file replaced is the file read (ofTarget False)
// the texts speak of the file, as FileErrorText does; a value that could not be read names its
// attribute either way.
[[nodiscard]] std::string WriteFailureText(const TFileFailure& failure, bool ofTarget);

class EFileError : public std::runtime_error
{
public:
    explicit EFileError(const std::string& message)
        : std::runtime_error(message)
    { }
};

// Runs work and gives its result. Running out of memory on the way (std::bad_alloc, or
// std::length_error for a size that no string can hold) is no programming error but a file too
// large for this machine: it becomes EFileError naming the file, which the caller reports for that
// file alone.
template <class TWork> decltype(auto) WithFileTooLargeAsError(const std::string& fileName, TWork&& work)
{
    const auto tooLarge = [&] { return EFileError("Text too large for memory: \"" + fileName + "\""); };
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw tooLarge();
    } catch (const std::length_error&) {
        throw tooLarge();
    }
}

} // namespace rs
