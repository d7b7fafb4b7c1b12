// Reading a list file line by line. A list file is outside data of any size, so it is never read
// whole: it is read in blocks, each line is kept only up to the longest text that could still be a
// path, and a longer line is handed on as too long without its text. The encoding is detected on the
// file's first block and every line is handed on as UTF-8.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

// The longest path the system accepts, in bytes with its closing NUL: a longer line names no file.
inline constexpr size_t kListFileLineLimit = PATH_MAX;
// How much is read at once, and how much of the file's start decides its encoding.
inline constexpr size_t kListFileBlockSize = 64 * 1024;

struct TListFileLine
{
    int64_t Number = 0; // 1-based
    // The line's text in UTF-8, without its line break; empty for a line that is too long.
    std::string Text;
    // The line holds kListFileLineLimit bytes of text or more (blanks and control characters at its
    // ends not counted).
    bool TooLong = false;
};

// Reads the open file from its current position to its end and hands on every line. Lines end at
// CR, LF or CR LF; a file that holds neither in its first block is split at the other line break it
// holds there (form feed, NEL, line or paragraph separator and the like) where that break is one
// unit of the encoding. blockSize is what one read asks for (tests make it small). False when a read
// fails; the lines before it were handed on.
bool ReadListFileLines(
    int fd, const std::function<void(const TListFileLine& line)>& take, size_t blockSize = kListFileBlockSize);

} // namespace rs
