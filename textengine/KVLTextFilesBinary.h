// Whether a file holds binary content, in bounded memory: the answer IsBinaryFile gives (a control
// character other than tab, line feed, vertical tab, form feed, carriage return, NAK and SUB in the
// text decoded with the detected encoding), found by detecting and decoding the file in chunks and
// stopping at the first refused character, so a file of many gigabytes is never held in memory.
#pragma once

#include <cstddef>
#include <string>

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

} // namespace rs
