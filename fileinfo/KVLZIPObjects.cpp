// The ZIP member reader; see KVLZIPObjects.h.
#include "fileinfo/KVLZIPObjects.h"

#include "fileinfo/KVLInfoStreams.h"
#include "platform/FileErrors.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace rs {

namespace {

    // The end record (22 bytes) may be followed by a comment of up to 65,535 bytes.
    constexpr uint64_t kEndRecordSearch = 22 + 65535;
    // These are the fixed parts of a central-directory entry and a local file header; names, extra
    // fields and comments follow them.
    constexpr size_t kCentralEntrySize = 46;
    constexpr size_t kLocalHeaderSize = 30;

    // Inflates raw deflate data into exactly expected bytes; nothing when the data is damaged, ends
    // early or would give more.
    std::optional<std::string> InflateRaw(const std::string& packed, size_t expected)
    {
        // Negative window bits make zlib read raw deflate data, with no zlib header or checksum.
        z_stream zs {};
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        // One byte of spare room lets a member that inflates to more than expected show itself:
        // produced then exceeds expected and the result is refused.
        std::string out(expected + 1, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        zs.avail_in = uInt(packed.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int result = inflate(&zs, Z_FINISH);
        const size_t produced = out.size() - zs.avail_out;
        inflateEnd(&zs);
        if (result != Z_STREAM_END || produced != expected)
            return std::nullopt;
        out.resize(produced);
        return out;
    }

} // namespace

std::optional<std::string> ExtractZipMember(TByteStream& stream, const std::string& memberName)
{
    const uint64_t size = stream.Size();
    // Only the last 65,557 bytes can hold the end record; for a 1,000-byte file the whole file is
    // read from 0.
    const uint64_t tailStart = size > kEndRecordSearch ? size - kEndRecordSearch : 0;
    stream.Seek(tailStart);
    const std::string tail = ReadBytes(stream, size - tailStart);
    size_t end = std::string::npos;
    // Scans backwards from the last offset where a whole 22-byte record fits, so the match nearest
    // the end of the file is taken; a tail under 22 bytes gives no match.
    for (size_t at = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; at-- > 0;)
        if (std::memcmp(tail.data() + at, "PK\x05\x06", 4) == 0) {
            end = at;
            break;
        }
    if (end == std::string::npos)
        throw EZipError("no ZIP archive");
    const auto* record = reinterpret_cast<const uint8_t*>(tail.data() + end);
    const uint32_t entries = LE16(record + 10);
    const uint64_t directorySize = LE32(record + 12);
    const uint64_t directoryOffset = LE32(record + 16);
    // 0xFFFF or 0xFFFFFFFF in these fields means the real values are in ZIP64 records, which are
    // not read.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return std::nullopt; // ZIP64
    // Written as a subtraction so that offset plus size cannot overflow.
    if (directoryOffset > size || directorySize > size - directoryOffset)
        throw EZipError("ZIP central directory outside the file");

    stream.Seek(directoryOffset);
    const std::string directory = ReadBytes(stream, directorySize);
    size_t at = 0;
    // Stops after the declared count, or when no whole fixed entry part remains in the bytes read.
    for (uint32_t i = 0; i < entries && at + kCentralEntrySize <= directory.size(); ++i) {
        const auto* entry = reinterpret_cast<const uint8_t*>(directory.data() + at);
        if (std::memcmp(entry, "PK\x01\x02", 4) != 0)
            break;
        const size_t nameLength = LE16(entry + 28);
        // The next entry starts after the name, extra field and comment, whose lengths sit at
        // offsets 28, 30 and 32.
        const size_t next = at + kCentralEntrySize + nameLength + LE16(entry + 30) + LE16(entry + 32);
        if (at + kCentralEntrySize + nameLength > directory.size())
            break;
        if (std::string_view(directory).substr(at + kCentralEntrySize, nameLength) != memberName) {
            at = next;
            continue;
        }
        const uint32_t flags = LE16(entry + 8);
        const uint32_t method = LE16(entry + 10);
        const uint32_t crc = LE32(entry + 16);
        const uint64_t packedSize = LE32(entry + 20);
        const uint64_t plainSize = LE32(entry + 24);
        const uint64_t localOffset = LE32(entry + 42);
        // Deflate makes no member much larger than it was, so a larger packed size is a damaged entry.
        if ((flags & 1) != 0 || (method != 0 && method != 8) || plainSize > kMaxZipMemberSize
            || packedSize > plainSize + plainSize / 8 + 1024 || localOffset == 0xFFFFFFFF)
            return std::nullopt;
        uint8_t local[kLocalHeaderSize] {};
        if (localOffset > size || size - localOffset < kLocalHeaderSize)
            return std::nullopt;
        stream.Seek(localOffset);
        if (stream.Read(local, sizeof local) < sizeof local || std::memcmp(local, "PK\x03\x04", 4) != 0)
            return std::nullopt;
        // Data starts after the local header's own name and extra field, whose lengths may differ
        // from the central entry's.
        const uint64_t dataOffset = localOffset + kLocalHeaderSize + LE16(local + 26) + LE16(local + 28);
        if (dataOffset > size || packedSize > size - dataOffset)
            return std::nullopt;
        if (method == 0 && packedSize != plainSize)
            return std::nullopt;
        stream.Seek(dataOffset);
        std::string packed = ReadBytes(stream, packedSize);
        if (packed.size() != packedSize)
            return std::nullopt;
        std::optional<std::string> content
            = method == 0 ? std::optional(std::move(packed)) : InflateRaw(packed, plainSize);
        // The CRC-32 from the central entry is checked over the final bytes, whether stored or
        // inflated.
        if (!content || crc32(0, reinterpret_cast<const Bytef*>(content->data()), uInt(content->size())) != crc)
            return std::nullopt;
        return content;
    }
    return std::nullopt;
}

void TZipFileExtractor::ExtractFileToString(const std::string& memberName, std::string& content) const
{
    // Cleared first so that a throw leaves content empty.
    content.clear();
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(FileName);
    if (!stream)
        throw EFileError("cannot open " + FileName);
    // A missing or unreadable member becomes an empty string; EZipError from ExtractZipMember
    // passes to the caller.
    content = ExtractZipMember(*stream, memberName).value_or(std::string());
}

} // namespace rs
