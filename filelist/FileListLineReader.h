// Reading a list file line by line. A list file is outside data of any size, so it is never held
// whole: it is read in blocks, from its start to its end, twice (three times where its zero bytes
// leave its encoding open). The first reading decides the encoding on the whole file, as reading the
// whole file would, and notes which line breaks the file holds in each form its text may take; the
// last decodes the blocks and hands on each line as UTF-8, kept only up to the longest text that
// could still be a path. A list is taken only where every reading gave the same bytes: another
// program that writes it meanwhile would otherwise give lines of two versions, or a line cut across
// them. A file that fits in one block is decoded from its first reading once a second gave the same
// bytes.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

// The longest path the system accepts, in bytes with its closing NUL: a longer line names no file.
inline constexpr size_t kListFileLineLimit = PATH_MAX;
// How much one read asks for.
inline constexpr size_t kListFileBlockSize = 64 * 1024;

struct TListFileLine
{
    int64_t Number = 0; // 1-based
    // The line's text in UTF-8, without its line break and without the blanks and control
    // characters (bytes up to 32) at its ends; empty for a line that is too long.
    std::string Text;
    // The line holds kListFileLineLimit bytes of text or more (blanks and control characters at its
    // ends not counted).
    bool TooLong = false;
    // The line's own bytes, trimmed alike, where they differ from Text and the file was read in a
    // single-byte encoding: a list of UTF-8 paths with one name that is no UTF-8 (as find and ls write
    // them) is taken for such an encoding as a whole, so that its other lines read as other names,
    // while their bytes name the files they were written for. Empty otherwise, and for a line whose
    // bytes are too long (a line too long as Text may still come with its bytes).
    std::string Bytes;
};

// Reads the open file from its current position to its end and hands on every line: the lines of
// the file's whole text, decoded at once with the encoding that detection finds for the whole file,
// except that a file detection takes for UTF-16 or UTF-32 by its zero bytes alone (no signature)
// whose bytes have the structure of UTF-8 is read as those bytes (ASCII or UTF-8) when more of their
// lines hold no zero byte than hold one: a few stray zero bytes do not make a list of UTF-8 paths
// UTF-16, while every line of a true UTF-16 or UTF-32 list but the first holds them.
// A file read in a single-byte encoding and split at CR and LF also hands on each line's own bytes
// (Bytes), split at the same breaks.
// The text is split at every CR, LF and CR LF; a text that holds none of them is split at the first
// other line break that line-break detection finds in it (NL, FF, NEL, LS, PS, VT, in that order),
// and a text without any break is one line. A break at the very end begins no further line.
// fd must be a file that can be read from its start again (a regular file): each reading seeks
// back. blockSize is what one read asks for (tests make it small). 0 when every line was handed on;
// otherwise why not: the errno of a failed seek or read, or kErrorListChanged (platform/FileErrors.h)
// where a reading gave other bytes than the first. The lines handed on before a failure may be of
// another version of the list than the one the first reading decided on: the caller drops them.
[[nodiscard]] int ReadListFileLines(
    int fd, const std::function<void(const TListFileLine& line)>& take, size_t blockSize = kListFileBlockSize);

// For tests: while a hook is set, it is called before each read of a list's bytes with the number of
// the reading (1 for the first from the list's start, 2 for the next) and how many bytes of the list
// that reading has read so far, so that a test can write the list between two readings or within
// one, as another program may; nullptr removes it.
using TListFileReadHook = void (*)(int reading, uint64_t offset);
void SetListFileReadHookForTesting(TListFileReadHook hook);

} // namespace rs
