// The error raised when a file that exists cannot be opened, or when writing fails midway; it passes
// to the caller that turns it into a per-file status. With it, the program's own error codes beside
// the system's, and the text of each.
#pragma once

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

// The text of an error code, the system's errno values and the program's own codes alike: every
// code that is shown to the user as text becomes text here.
[[nodiscard]] std::string FileErrorText(int error);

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
