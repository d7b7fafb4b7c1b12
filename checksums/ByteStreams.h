// The byte streams that the checksums read: a small interface (read, seek, position, size), a stream
// over bytes held in memory, and a read-only stream over a regular file. A file stream never opens
// anything but a regular file, so a pipe or a device can never block or feed a hash for ever, and it
// reports a file that ends before the size it had when it was opened as an error instead of handing
// out part of the file.
#pragma once

#include "foundation/KVLNumbers.h"
#include "platform/SafeFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rs {

class TByteStream
{
public:
    virtual ~TByteStream() = default;

    // Reads up to size bytes at the position and moves past them; fewer only at the end of the stream.
    // Throws rs::EFileError on a read error.
    [[nodiscard]] virtual size_t Read(void* buffer, size_t size) = 0;
    // Moves to a position counted from the start; a position past the end is allowed (reads give 0).
    virtual void Seek(uint64_t position) = 0;
    [[nodiscard]] virtual uint64_t Position() const = 0;
    [[nodiscard]] virtual uint64_t Size() const = 0;
};

class TMemoryByteStream : public TByteStream
{
public:
    explicit TMemoryByteStream(TBytes bytes)
        : m_bytes(std::move(bytes))
    { }

    [[nodiscard]] size_t Read(void* buffer, size_t size) override;
    void Seek(uint64_t position) override { m_position = position; }
    [[nodiscard]] uint64_t Position() const override { return m_position; }
    [[nodiscard]] uint64_t Size() const override { return m_bytes.size(); }

private:
    TBytes m_bytes;
    uint64_t m_position = 0;
};

// A regular file opened read-only, read front to back with a sequential-read hint; a seek sets the
// position the next read starts at (the checksums only ever seek to 0).
class TFileByteStream : public TByteStream
{
public:
    // Gives nothing when no regular file of that name exists (folders, pipes, sockets and devices
    // count as missing, also when the path was swapped for one after the test); throws rs::EFileError
    // naming the path and the reason when the file exists but cannot be opened.
    [[nodiscard]] static std::unique_ptr<TFileByteStream> Open(const std::string& path);

    // Throws rs::EFileError on a read error, and when the file ends before the size it had when it
    // was opened (it was cut short meanwhile), so that no caller takes part of a file for all of it.
    [[nodiscard]] size_t Read(void* buffer, size_t size) override;
    void Seek(uint64_t position) override;
    [[nodiscard]] uint64_t Position() const override { return m_position; }
    [[nodiscard]] uint64_t Size() const override { return m_reader.Size(); }

private:
    TFileByteStream(TFileReader reader, std::string path);

    TFileReader m_reader;
    std::string m_path;
    uint64_t m_position = 0;
};

} // namespace rs
