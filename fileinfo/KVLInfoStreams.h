// The byte streams the file information readers read through. A reader looks at a few places of a
// file (a header at the start, a tag at the end, a frame somewhere after a tag), so the file stream
// keeps a 64 KiB window read ahead of the position and reads the file again only outside it; every
// seek, also a backward one, costs nothing until the next read. It opens regular files only, and a
// reader thread's stop request ends the reading at the next window it would read, so emptying or
// closing the list never waits for a scan through a large file. The little-endian and big-endian
// helpers below read fixed-size fields with zeros where the stream ends.
#pragma once

#include "checksums/ByteStreams.h"
#include "platform/SafeFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// Raised by a file stream whose stop was asked; it passes through the readers to the reader thread.
class EInfoReadingStopped : public std::runtime_error
{
public:
    EInfoReadingStopped()
        : std::runtime_error("reading stopped")
    { }
};

class TInfoFileStream final : public TByteStream
{
public:
    static constexpr size_t kReadAhead = 64 * 1024;

    // Gives nothing when no regular file has the name (folders, pipes and devices count as missing);
    // throws rs::EFileError when the file exists but cannot be opened.
    [[nodiscard]] static std::unique_ptr<TInfoFileStream> Open(const std::string& path, std::stop_token stop = {});

    // The same, but nothing also when the file exists and cannot be opened, for the readers that
    // report that as a file they do not recognise.
    [[nodiscard]] static std::unique_ptr<TInfoFileStream> OpenIfReadable(
        const std::string& path, std::stop_token stop = {});

    // Throws rs::EFileError on a read error and EInfoReadingStopped once a stop was asked.
    [[nodiscard]] size_t Read(void* buffer, size_t size) override;
    void Seek(uint64_t position) override { m_position = position; }
    [[nodiscard]] uint64_t Position() const override { return m_position; }
    [[nodiscard]] uint64_t Size() const override { return m_reader.Size(); }

    // The bytes taken from the file so far, for tests and benchmarks.
    [[nodiscard]] uint64_t FileBytesRead() const { return m_fileBytesRead; }

private:
    TInfoFileStream(TFileReader reader, std::stop_token stop);
    size_t ReadFile(void* buffer, size_t size, uint64_t offset);

    TFileReader m_reader;
    std::stop_token m_stop;
    std::vector<uint8_t> m_window;
    uint64_t m_windowStart = 0;
    uint64_t m_position = 0;
    uint64_t m_fileBytesRead = 0;
};

// Passes everything to another stream and counts what was read, where, and how often, so that tests
// can assert which bytes a reader looked at.
class TCountingByteStream final : public TByteStream
{
public:
    explicit TCountingByteStream(TByteStream& stream)
        : m_stream(stream)
    { }

    [[nodiscard]] size_t Read(void* buffer, size_t size) override;
    void Seek(uint64_t position) override { m_stream.Seek(position); }
    [[nodiscard]] uint64_t Position() const override { return m_stream.Position(); }
    [[nodiscard]] uint64_t Size() const override { return m_stream.Size(); }

    uint64_t BytesRead = 0;
    uint64_t ReadCalls = 0;
    uint64_t LargestRead = 0; // the largest number of bytes asked for at once
    std::optional<uint64_t> LowestOffset; // where the first byte of any read lay, at the lowest
    uint64_t HighestEnd = 0; // one past the last byte any read delivered

private:
    TByteStream& m_stream;
};

// A stream over bytes in memory that grows at its end: the packets that Ogg pages carry, appended
// page by page while a header that spans pages is read.
class TPacketStream final : public TByteStream
{
public:
    [[nodiscard]] size_t Read(void* buffer, size_t size) override;
    void Seek(uint64_t position) override { m_position = position; }
    [[nodiscard]] uint64_t Position() const override { return m_position; }
    [[nodiscard]] uint64_t Size() const override { return m_bytes.size(); }

    void Append(std::string_view bytes) { m_bytes.append(bytes); }
    void Assign(std::string bytes)
    {
        m_bytes = std::move(bytes);
        m_position = 0;
    }
    [[nodiscard]] const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    uint64_t m_position = 0;
};

// ---- Field helpers ----

// Reads up to size bytes at the position (zeros fill what lies past the end); the bytes read.
size_t ReadZeroFilled(TByteStream& stream, void* buffer, size_t size);
// The bytes left between the position and the end; 0 when the position lies past it.
[[nodiscard]] inline uint64_t BytesLeft(const TByteStream& stream)
{
    return stream.Position() < stream.Size() ? stream.Size() - stream.Position() : 0;
}
// Reads size bytes, or fewer at the end of the stream, as a string; never more than what is left,
// so a size taken from a file allocates no more than the file holds.
[[nodiscard]] std::string ReadBytes(TByteStream& stream, uint64_t size);
// Moves forward by count bytes; never backwards.
inline void Skip(TByteStream& stream, uint64_t count) { stream.Seek(stream.Position() + count); }

[[nodiscard]] inline uint32_t LE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
[[nodiscard]] inline uint32_t LE32(const uint8_t* p) { return LE16(p) | LE16(p + 2) << 16; }
[[nodiscard]] inline uint64_t LE64(const uint8_t* p) { return uint64_t(LE32(p)) | uint64_t(LE32(p + 4)) << 32; }
[[nodiscard]] inline uint32_t BE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }
[[nodiscard]] inline uint32_t BE24(const uint8_t* p) { return uint32_t(p[0]) << 16 | BE16(p + 1); }
[[nodiscard]] inline uint32_t BE32(const uint8_t* p) { return BE16(p) << 16 | BE16(p + 2); }

// A reading step's little-endian fields: every read is zero-filled at the end of the stream.
[[nodiscard]] uint32_t ReadLE16(TByteStream& stream);
[[nodiscard]] uint32_t ReadLE32(TByteStream& stream);

// A double as an integer of the given range: NaN gives 0, values beyond the range its nearest end.
[[nodiscard]] int32_t SaturatedInt32(double value);
[[nodiscard]] int64_t SaturatedInt64(double value);
// Rounded to the nearest integer, halves to the even neighbour, then saturated.
[[nodiscard]] int32_t RoundedInt32(double value);
// A size, count, rate or resolution that a reader reports: a value below 0 or beyond what a 32-bit
// number holds (NaN and the infinities too) is none that its format can mean, so it is 0 instead of a
// negative or saturated number that would read as a real value. The second rounds first, halves to
// the even neighbour.
[[nodiscard]] int32_t Int32OrZero(int64_t value);
[[nodiscard]] int32_t RoundedInt32OrZero(double value);

} // namespace rs
