// Whether a file holds binary content, in bounded memory: the answer IsBinaryFile gives (a control
// character other than tab, line feed, vertical tab, form feed, carriage return, NAK and SUB in the
// text decoded with the detected encoding), found by detecting and decoding the file in chunks and
// stopping at the first refused character, so a file of many gigabytes is never held in memory.
#pragma once

#include "platform/TextIds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// The chunk size of the plain call; a file up to this size is read once.
inline constexpr size_t kBinaryTestChunkSize = size_t(1) << 18;

// False for a missing file (as for the empty text); a file that exists but cannot be opened or read
// throws rs::EFileError, as IsBinaryFile does.
[[nodiscard]] bool IsBinaryFileBounded(const std::string& fileName);
// The same with chunks of about chunkSize bytes (at least 16), so that tests can put the telling bytes
// across chunk borders.
[[nodiscard]] bool IsBinaryFileBounded(const std::string& fileName, size_t chunkSize);
// The same, but False also for a file that cannot be read: for a caller that leaves such a file to
// the step that reads it next, which reports it.
[[nodiscard]] bool IsReadableBinaryFile(const std::string& fileName);
// Whether the file is binary for a reading with readWith (cpAuto: the detected encoding): binary as
// IsReadableBinaryFile finds it, and where readWith is given, its text holds a refused control
// character too. Detection judges the bytes alone and may take valid text in another encoding for
// binary (UTF-16 whose zero bytes fit no pattern reads as a single-byte page full of zeros); the
// encoding the user names can clear such a file, but never refuses one that detection reads as text.
[[nodiscard]] bool IsReadableBinaryFileAsRead(const std::string& fileName, uint32_t readWith);
// Whether the file's text decoded with id holds none of the refused control characters (a unit the
// decoder cannot read counts as the "?" it becomes), in bounded memory: chunks of about chunkSize
// bytes, at least 16. A file that cannot be opened or read throws rs::EFileError; a missing one is
// the empty text.
[[nodiscard]] bool ReadsAsCleanText(const std::string& fileName, uint32_t id, size_t chunkSize = kBinaryTestChunkSize);

// The UTF-16 forms (cpUTF16LE, cpUTF16BE) in which the file reads as plain text, the likelier first:
// for a file refused as binary, whose encoding the user may then name. Detection takes UTF-16
// without a byte-order mark only where its zero bytes show it, which text mostly outside Latin
// script does not have. A form counts where the file has an even number of bytes, at least two, no
// mark, every surrogate in a pair, and only characters that text holds: no control character but
// tab, line feed, vertical tab, form feed, carriage return and NEL (so no U+0000), no noncharacter
// and no private use character (where CJK text read in the wrong byte order lands), and at least one
// space or line break, as text of more than a word holds (a few bytes of binary content may read as
// two letters, which says nothing). Where both
// forms count, the one with more characters below U+0080 comes first; with as many, both are given,
// little endian first. Empty for a file that cannot be read. Reading stops once neither form counts.
[[nodiscard]] std::vector<CodePageId> UnmarkedUtf16Forms(const std::string& fileName);

} // namespace rs
