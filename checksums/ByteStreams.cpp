// The memory and file byte streams; see ByteStreams.h.
#include "checksums/ByteStreams.h"

#include "platform/FileErrors.h"

#include <algorithm>
#include <cstring>

namespace rs {

size_t TMemoryByteStream::Read(void* buffer, size_t size)
{
    if (m_position >= m_bytes.size())
        return 0;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(size, m_bytes.size() - m_position));
    if (take > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, take);
    m_position += take;
    return take;
}

std::unique_ptr<TFileByteStream> TFileByteStream::Open(const std::string& path)
{
    std::optional<TFileReader> reader = TFileReader::Open(path);
    if (!reader)
        return nullptr;
    return std::unique_ptr<TFileByteStream>(new TFileByteStream(std::move(*reader), path));
}

TFileByteStream::TFileByteStream(TFileReader reader, std::string path)
    : m_reader(std::move(reader))
    , m_path(std::move(path))
{ }

// The stream reads at its own position: the reader's sequential reads also keep a checksum of every
// byte for its change checks, which the hashes do not need and which cost as much as a fast hash's
// own work over the same bytes.
size_t TFileByteStream::Read(void* buffer, size_t size)
{
    const size_t got = m_reader.ReadAt(buffer, size, m_position);
    m_position += got;
    // The reader returns fewer bytes than asked only at the end of the file; an end before the size
    // seen at opening means the file was cut short while it was read.
    if (got < size && m_position < m_reader.Size())
        throw EFileError("Cannot read file \"" + m_path + "\": the file ended after " + std::to_string(m_position)
            + " of " + std::to_string(m_reader.Size()) + " bytes");
    return got;
}

// Past the end, later reads give nothing, as for a memory stream.
void TFileByteStream::Seek(uint64_t position) { m_position = position; }

} // namespace rs
