// The information readers' byte streams and field helpers; see KVLInfoStreams.h.
#include "fileinfo/KVLInfoStreams.h"

#include "platform/FileErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace rs {

// Returns nullptr only when TFileReader::Open gives nothing. The reader is moved into the new
// stream, which owns it from then on.
std::unique_ptr<TInfoFileStream> TInfoFileStream::Open(const std::string& path, std::stop_token stop)
{
    std::optional<TFileReader> reader = TFileReader::Open(path);
    if (!reader)
        return nullptr;
    return std::unique_ptr<TInfoFileStream>(new TInfoFileStream(std::move(*reader), std::move(stop)));
}

// Only EFileError is caught, so EInfoReadingStopped and any other exception still reach the
// caller.
std::unique_ptr<TInfoFileStream> TInfoFileStream::OpenIfReadable(const std::string& path, std::stop_token stop)
{
    try {
        return Open(path, std::move(stop));
    } catch (const EFileError&) {
        return nullptr;
    }
}

TInfoFileStream::TInfoFileStream(TFileReader reader, std::stop_token stop)
    : m_reader(std::move(reader))
    , m_stop(std::move(stop))
{ }

// The stop is checked before every file read and not while copying from the window, so a stop
// takes effect at the next refill or large read. m_fileBytesRead counts the bytes that arrived,
// not the bytes asked for.
size_t TInfoFileStream::ReadFile(void* buffer, size_t size, uint64_t offset)
{
    if (m_stop.stop_requested())
        throw EInfoReadingStopped();
    const size_t got = m_reader.ReadAt(buffer, size, offset);
    m_fileBytesRead += got;
    return got;
}

// Example: the window holds [0, 65536), the position is 65530 and 10 bytes are asked for. The
// first pass copies 6 bytes from the window. The second pass finds 4 bytes wanted, fewer than
// kReadAhead, so it refills the window at 65536 and copies 4 more.
size_t TInfoFileStream::Read(void* buffer, size_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    // Reading stops at Size(), so a position at or past the end gives 0 bytes.
    while (done < size && m_position < Size()) {
        const uint64_t windowEnd = m_windowStart + m_window.size();
        if (m_position >= m_windowStart && m_position < windowEnd) {
            const size_t take = size_t(std::min<uint64_t>(size - done, windowEnd - m_position));
            std::memcpy(out + done, m_window.data() + (m_position - m_windowStart), take);
            done += take;
            m_position += take;
            continue;
        }
        const size_t want = size - done;
        if (want >= kReadAhead) {
            // A large read goes straight to the caller's buffer; the window stays as it was.
            const size_t got = ReadFile(out + done, want, m_position);
            done += got;
            m_position += got;
            // A short direct read means the file ended earlier than Size() said; without this
            // break the loop would read again at the same place.
            if (got < want)
                break;
            continue;
        }
        // The vector is enlarged first so that data() has room, then shrunk to what arrived. An
        // empty window means nothing is left to read, and breaking avoids an endless loop.
        m_window.resize(kReadAhead);
        m_windowStart = m_position;
        m_window.resize(ReadFile(m_window.data(), kReadAhead, m_position));
        if (m_window.empty())
            break;
    }
    return done;
}

size_t TCountingByteStream::Read(void* buffer, size_t size)
{
    // The offset is taken before reading because the inner read moves the position.
    const uint64_t offset = m_stream.Position();
    const size_t got = m_stream.Read(buffer, size);
    ++ReadCalls;
    BytesRead += got;
    LargestRead = std::max<uint64_t>(LargestRead, size);
    if (got > 0) {
        // value_or(offset) lets the first read that delivers bytes set the lowest offset.
        LowestOffset = std::min(LowestOffset.value_or(offset), offset);
        HighestEnd = std::max(HighestEnd, offset + got);
    }
    return got;
}

size_t TPacketStream::Read(void* buffer, size_t size)
{
    // Seek accepts any position, so one past the end reads nothing.
    if (m_position >= m_bytes.size())
        return 0;
    const size_t take = size_t(std::min<uint64_t>(size, m_bytes.size() - m_position));
    std::memcpy(buffer, m_bytes.data() + m_position, take);
    m_position += take;
    return take;
}

size_t ReadZeroFilled(TByteStream& stream, void* buffer, size_t size)
{
    // The buffer is zeroed first, so bytes beyond what the stream delivered are zeros, not old
    // contents.
    std::memset(buffer, 0, size);
    return stream.Read(buffer, size);
}

std::string ReadBytes(TByteStream& stream, uint64_t size)
{
    // The allocation is capped by BytesLeft, then trimmed to the bytes actually read.
    std::string bytes(size_t(std::min(size, BytesLeft(stream))), '\0');
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

uint32_t ReadLE16(TByteStream& stream)
{
    uint8_t field[2];
    ReadZeroFilled(stream, field, sizeof field);
    return LE16(field);
}

uint32_t ReadLE32(TByteStream& stream)
{
    uint8_t field[4];
    ReadZeroFilled(stream, field, sizeof field);
    return LE32(field);
}

int32_t SaturatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // In range, the fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int32_t(value);
}

int64_t SaturatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double above the range.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    // -2^63 is exactly the lowest int64_t, so it maps to min without overflow.
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

// With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
int32_t RoundedInt32(double value) { return std::isnan(value) ? 0 : SaturatedInt32(std::nearbyint(value)); }

int32_t Int32OrZero(int64_t value)
{
    // For example, 2147483648 gives 0, and so does -1.
    return value < 0 || value > std::numeric_limits<int32_t>::max() ? 0 : int32_t(value);
}

int32_t RoundedInt32OrZero(double value)
{
    // Compared as doubles, so that NaN and values far beyond the range never reach a conversion.
    const double rounded = std::nearbyint(value);
    // -0.4 rounds to -0.0, which passes the >= 0 test and converts to 0.
    return rounded >= 0 && rounded <= double(std::numeric_limits<int32_t>::max()) ? int32_t(rounded) : 0;
}

} // namespace rs
