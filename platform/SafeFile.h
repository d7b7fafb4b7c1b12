// File access shared by every reader and writer of the program. A file "exists" when its path leads,
// after following links, to a regular file: folders, pipes and devices count as missing, so nothing
// ever blocks on a pipe. Writing never damages the file it replaces: the new content goes to a
// temporary file in the target's folder, reaches the disk, and only then is renamed over the target.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rs {

[[nodiscard]] bool RegularFileExists(const std::string& path);

// An open regular file, read from the start. Closed when destroyed.
class TFileReader
{
public:
    // Opens the file. Gives nothing when the file does not exist (in the sense above); throws
    // rs::EFileError when it exists but cannot be opened.
    [[nodiscard]] static std::optional<TFileReader> Open(const std::string& path);

    TFileReader(TFileReader&& other) noexcept;
    TFileReader& operator=(TFileReader&& other) noexcept;
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;
    ~TFileReader();

    // The size when the file was opened.
    [[nodiscard]] uint64_t Size() const { return m_size; }
    // Reads up to size bytes; fewer only at the end of the file. Throws rs::EFileError on a read error.
    [[nodiscard]] size_t Read(void* buffer, size_t size);
    // Reads everything from the current position to the end. Throws rs::EFileError on a read error or
    // when the file is too large to be held in memory.
    [[nodiscard]] std::string ReadToEnd();
    // Goes back to the start of the file, for a second pass. Throws rs::EFileError on failure.
    void Rewind();

private:
    TFileReader(int fd, uint64_t size, std::string path);

    int m_fd = -1;
    uint64_t m_size = 0;
    std::string m_path;
};

enum class TFileWriteStatus {
    Written,
    CannotCreate, // the target or its temporary file could not be created or opened; nothing changed
    WriteFailed, // writing failed after the temporary file was created; the target is unchanged
};

struct TFileWriteResult
{
    TFileWriteStatus status = TFileWriteStatus::Written;
    int error = 0; // errno of the failure
    [[nodiscard]] explicit operator bool() const { return status == TFileWriteStatus::Written; }
    [[nodiscard]] std::string Message() const;
};

// Replaces the file (or creates it) with bytes: a temporary file in the target's folder is written,
// flushed to disk and renamed over the target, keeping the target's permission bits. A target that
// is not a regular file, or that may not be written (no write permission), is refused with
// CannotCreate. A link to a file is followed: the file it leads to gets the new content. On any
// failure the temporary file is removed and the old target stays as it was. The folder must exist.
// The disk starts taking a large content while the rest is still being written, so that the final
// flush waits only for the last part.
[[nodiscard]] TFileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same with the content given as pieces written one after the other.
[[nodiscard]] TFileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

// The same, with the target's current content kept in front of bytes (a missing target is created).
[[nodiscard]] TFileWriteResult AppendFileAtomically(const std::string& path, std::string_view bytes);
[[nodiscard]] TFileWriteResult AppendFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

// Creates the folder part of path with all missing parents. True when it exists afterwards (or path
// has no folder part).
[[nodiscard]] bool CreateParentFolders(const std::string& path);

} // namespace rs
