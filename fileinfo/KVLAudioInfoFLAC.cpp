// FLAC reading; see KVLAudioInfoFLAC.h.
//
// Every length in the metadata comes from the file. The walk ends where the stream does: a block
// header that cannot be read whole, or a body that reaches past the end, ends it with the values read
// so far (code 0 when the stream information is valid, else 8), so zeros read at the end are never
// taken for block after block. Comment lengths are held to their block and to the stream, and the
// comment loop ends at the block's end however large its count.
#include "fileinfo/KVLAudioInfoFLAC.h"

#include "fileinfo/KVLAudioInfoMP3.h"
#include "fileinfo/KVLInfoStreams.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rs {

// ---- Buffered stream ----

TBufferedStream::TBufferedStream(TByteStream& source)
    : m_source(source)
    , m_bufferStart(source.Position())
    , m_knownSize(source.Size())
{ }

// Copies from the 1,024-byte buffer and refills it from the source whenever it runs dry. A refill
// that yields no bytes ends the loop, so the result is below size only at the source's end.
size_t TBufferedStream::Read(void* buffer, size_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size) {
        if (m_bufferPos == m_bufferCount) {
            // Moving the start past the consumed bytes while the position drops to 0 leaves
            // Position() unchanged across the refill.
            m_bufferStart += m_bufferCount;
            // Seek on this stream only records a target and never moves the source, so the source
            // is placed at the buffered start right before each read.
            m_source.Seek(m_bufferStart);
            m_bufferCount = m_source.Read(m_buffer.data(), m_buffer.size());
            m_bufferPos = 0;
            if (m_bufferCount == 0)
                break;
        }
        const size_t take = std::min(size - done, m_bufferCount - m_bufferPos);
        std::memcpy(out + done, m_buffer.data() + m_bufferPos, take);
        m_bufferPos += take;
        done += take;
    }
    return done;
}

// A target inside the buffer, its end included, only moves m_bufferPos. Any other target empties
// the buffer so the next Read refills from there. With start 1000 and count 1024, seeking to 2024
// sets the position to 1024, and the next Read refills from 2024.
void TBufferedStream::Seek(uint64_t position)
{
    const uint64_t target = std::min(position, m_knownSize);
    if (target >= m_bufferStart && target <= m_bufferStart + m_bufferCount) {
        m_bufferPos = size_t(target - m_bufferStart);
        return;
    }
    m_bufferStart = target;
    // With count 0, the next refill adds nothing to m_bufferStart, so it reads exactly from
    // target.
    m_bufferPos = m_bufferCount = 0;
}

// ---- Ogg pages ----

bool TOGGStream::ReadPage(TPacketStream& dest)
{
    // The fixed page header is 27 bytes, and byte 26 counts the lacing values that follow it.
    // Their sum is the body size: lacing values 255, 255 and 10 give a 520-byte body.
    uint8_t header[27];
    if (Source.Read(header, sizeof header) < sizeof header || std::memcmp(header, "OggS", 4) != 0)
        return false;
    uint8_t lacing[255];
    const size_t segments = header[26];
    if (Source.Read(lacing, segments) < segments)
        return false;
    uint64_t bodySize = 0;
    for (size_t i = 0; i < segments; ++i)
        bodySize += lacing[i];
    // Checked before ReadBytes allocates, so a page claiming more than the stream holds appends
    // nothing.
    if (bodySize > BytesLeft(Source))
        return false;
    dest.Append(ReadBytes(Source, bodySize));
    ++PagesRead;
    return true;
}

// With packets at position 10 of size 14 and count 20, pages are appended until at least 20 bytes
// follow position 10.
bool TOGGStream::AppendUntil(TPacketStream& packets, uint64_t count)
{
    if (count > BytesLeft(packets) + BytesLeft(Source))
        return false;
    while (BytesLeft(packets) < count) {
        const uint64_t position = packets.Position();
        // Pages go on the end while the read position is restored, so the walk resumes where it
        // stopped.
        packets.Seek(packets.Size());
        const bool appended = ReadPage(packets);
        packets.Seek(position);
        if (!appended)
            return false;
    }
    return true;
}

int64_t ReadID3v2TagSize(TByteStream& stream)
{
    uint8_t header[10];
    stream.Seek(0);
    ReadZeroFilled(stream, header, sizeof header);
    if (std::memcmp(header, "ID3", 3) != 0)
        return 0;
    // Bytes 6 to 9 hold a synchsafe size, 7 bits per byte, which excludes the 10-byte header added
    // here.
    const int64_t size = int64_t(SyncSafeToInt(header + 6)) + 10;
    return uint64_t(size) > stream.Size() ? 0 : size;
}

// ---- Comments ----

std::string TVorbisComment::GetText() const
{
    // Only comments with Format 1 carry text. Text that is not valid UTF-8 is decoded with the
    // system ANSI code page.
    if (Format != 1)
        return {};
    std::string text = Value;
    for (char& c : text)
        if (uint8_t(c) < 0x20 && c != '\r' && c != '\n')
            c = ' ';
    return IsValidUTF8(text) ? text : DecodeSingleByte(text, SystemAnsiCodePage());
}

// ---- Tag ----

void TFlacTag::Clear()
{
    ResetValues(true, true);
    Vendor.clear();
    m_lastBlockReached = false;
}

// LoadFromStream clears only the stream values and layout notes, so comments and vendor are left
// to Clear.
void TFlacTag::ResetValues(bool clearInfo, bool clearTags)
{
    if (clearInfo) {
        OggHeader.fill(0);
        Channels = 0;
        SampleRate = 0;
        BitsPerSample = 0;
        FileSize = Samples = AudioStart = AudioSize = 0;
        StreamKind = 0;
        m_paddingBlock = 0;
        m_paddingSize = 0;
        m_paddingLast = m_secondPadding = false;
        m_commentBlock = 0;
        m_commentPosition = 0;
        m_metadataSize = 0;
        MetaBlocks.clear();
    }
    if (clearTags) {
        Vendor.clear();
        m_commentSize = 0;
        m_hasComments = false;
        Comments.clear();
    }
}

bool TFlacTag::IsValid() const
{
    // The signature is checked where the recorded kind keeps it: offset 0 of NativeHeader, or
    // offset 9 of OggHeader.
    const bool marker = (StreamKind == 1 && std::memcmp(NativeHeader.data(), "fLaC", 4) == 0)
        || (StreamKind == 2 && std::memcmp(OggHeader.data() + 9, "fLaC", 4) == 0);
    return marker && Channels > 0 && SampleRate > 0 && BitsPerSample > 0 && Samples > 0;
}

// For example, 441,000 samples at 44,100 Hz give 10 seconds.
double TFlacTag::Duration() const { return IsValid() ? double(Samples) / SampleRate : 0; }

TAudioInfoChannels TFlacTag::ChannelMode() const
{
    if (!IsValid())
        return aicUnknown;
    return Channels == 1 ? aicMono : Channels == 2 ? aicStereo : aicMultiChannel;
}

// Matching is ASCII case-insensitive, and the first comment with the name wins.
std::string TFlacTag::GetCommentText(const std::string& name) const
{
    const std::string wanted = AsciiUpperCase(name);
    for (const auto& comment : Comments)
        if (AsciiUpperCase(comment->Name) == wanted)
            return comment->GetText();
    return {};
}

TVorbisComment* TFlacTag::AddComment(const std::string& name)
{
    // Each comment is owned through unique_ptr, so the returned pointer stays valid when the
    // vector grows.
    auto& comment = Comments.emplace_back(std::make_unique<TVorbisComment>());
    comment->Name = name;
    comment->Index = int32_t(Comments.size() - 1);
    comment->Tag = this;
    return comment.get();
}

int32_t TFlacTag::AddMetaData(const std::array<uint8_t, 4>& header, int32_t blockType, uint32_t size)
{
    MetaBlocks.push_back({ header, blockType, size });
    return int32_t(MetaBlocks.size() - 1);
}

void TFlacTag::DecodeStreamInfo(const uint8_t* b)
{
    // b is the stream-information body. With b[10]=0x0A, b[11]=0xC4 and b[12]=0x42 this gives
    // 40960+3136+4 = 44100 Hz, and (0x42>>1)&7 plus 1 gives 2 channels.
    SampleRate = int32_t(b[10]) * 4096 + int32_t(b[11]) * 16 + (b[12] >> 4);
    Channels = uint8_t(((b[12] >> 1) & 7) + 1);
    BitsPerSample = uint8_t((b[12] & 1) * 16 + (b[13] >> 4) + 1);
    // Only bytes 14 to 17 are taken as the sample count.
    Samples = BE32(b + 14);
}

void TFlacTag::ReadVorbisComments(TByteStream& stream, bool parseTags, uint64_t blockEnd)
{
    // The end is clamped to the stream, so left() never wraps, and every early return still fills
    // the eight texts from what was read.
    const uint64_t end = std::min(blockEnd, stream.Size());
    const auto left = [&] { return stream.Position() < end ? end - stream.Position() : 0; };
    const auto readInt32 = [&] { return int32_t(ReadLE32(stream)); };
    const auto fillTexts = [&] { FillCommentTexts(*this, [&](const char* name) { return GetCommentText(name); }); };
    // The vendor text, then the number of comments, each behind its 32-bit length.
    if (left() < 4)
        return fillTexts();
    const int32_t vendorLength = readInt32();
    if (vendorLength > 0) {
        if (uint64_t(vendorLength) > left())
            return fillTexts();
        const std::string vendor = ReadBytes(stream, uint64_t(vendorLength));
        Vendor = IsValidUTF8(vendor) ? vendor : DecodeSingleByte(vendor, SystemAnsiCodePage());
    }
    if (left() < 4)
        return fillTexts();
    const int32_t count = readInt32();
    // Set from the declared count, even when no entry is read after it.
    m_hasComments = count > 0;
    // Each entry takes at least its 4-byte length, so the block's end ends the loop.
    for (int32_t i = 0; i < count && left() >= 4; ++i) {
        const int32_t length = readInt32();
        // An empty or negative length consumes only its 4 bytes.
        if (length <= 0)
            continue;
        // A length beyond the block stops the loop, since no later entry can be placed.
        if (uint64_t(length) > left())
            break;
        const std::string text = ReadBytes(stream, uint64_t(length));
        if (!parseTags)
            continue;
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        // The name is upper-cased, and the value is everything after the first '=': "A=B=C" gives
        // name "A" and value "B=C".
        TVorbisComment* comment = AddComment(AsciiUpperCase(text.substr(0, equals)));
        comment->Value = text.substr(equals + 1);
        comment->Format = 1;
    }
    fillTexts();
}

int32_t TFlacTag::WalkMetadata(TByteStream& source, bool parseTags, const std::function<bool(uint64_t)>& ensure)
{
    // A walk that meets the end of the stream keeps what it read.
    const auto streamEnded = [&] { return IsValid() ? kFlacRead : kFlacNotFlac; };
    // Blocks are numbered from 1 at the position where the walk starts. LoadFrom leaves that
    // position just after the stream information.
    int32_t blockNumber = 0;
    bool paddingSeen = false;
    for (;;) {
        // Each block header: the last-block flag, the type in 7 bits and the size in 24.
        if (!ensure(4))
            return streamEnded();
        uint8_t fields[4];
        if (source.Read(fields, sizeof fields) < sizeof fields)
            return streamEnded();
        std::array<uint8_t, 4> header = { fields[0], fields[1], fields[2], fields[3] };
        ++blockNumber;
        const uint32_t size = BE24(fields + 1);
        const int32_t type = fields[0] & 0x7F;
        const bool last = (fields[0] & 0x80) != 0;
        // An empty block counts its header only; a type above 6 is no metadata and ends the walk.
        if (size == 0) {
            // This test comes first, so a zero-size block of any type, even above 6, only adds 4
            // and can still end the walk through its last flag.
            m_metadataSize += 4;
        } else if (type > 6) {
            return kFlacRead;
        } else if (type == 4) {
            // The body is read up to what ensure made available, so a truncated comment block
            // still yields its leading entries.
            m_commentPosition = source.Position();
            m_commentSize = size;
            m_commentBlock = blockNumber;
            const bool whole = ensure(size);
            ReadVorbisComments(source, parseTags, m_commentPosition + size);
            if (!whole)
                return streamEnded();
        } else {
            if (!ensure(size))
                return streamEnded();
            // The first padding block is noted apart and left out of MetaBlocks and
            // m_metadataSize. A later one sets m_secondPadding and is counted like any other
            // block. Type 6 blocks are counted in the size but not kept.
            if (type == 1 && !paddingSeen) {
                paddingSeen = true;
                m_paddingSize = size;
                m_paddingLast = last;
                m_paddingBlock = blockNumber;
            } else {
                if (type == 1)
                    m_secondPadding = true;
                if (type != 6)
                    AddMetaData(header, type, size);
                m_metadataSize += int64_t(size) + 4;
            }
            // Reached only after ensure(size) succeeded, so the skip stays inside the available
            // bytes.
            Skip(source, size);
        }
        if (last) {
            m_lastBlockReached = true;
            return kFlacRead;
        }
    }
}

int32_t TFlacTag::LoadFrom(TByteStream& stream, bool parseTags)
{
    int32_t code = kFlacNone;
    // An empty stream returns before FileSize is set.
    if (stream.Size() == 0)
        return kFlacEmpty;
    FileSize = int64_t(stream.Size());
    // An ID3v2 tag before the stream is passed over.
    const int64_t skip = ReadID3v2TagSize(stream);
    stream.Seek(uint64_t(skip));
    ReadZeroFilled(stream, NativeHeader.data(), NativeHeader.size());
    // NativeHeader holds the signature, a 4-byte block header and the 34-byte stream information.
    // The top bit of byte 4 is that block's last flag.
    if (std::memcmp(NativeHeader.data(), "fLaC", 4) == 0) {
        // A native FLAC stream: its stream information follows the signature.
        StreamKind = 1;
        DecodeStreamInfo(NativeHeader.data() + 8);
        if ((NativeHeader[4] & 0x80) != 0)
            code = kFlacOnlyStreamInfo;
        else
            code = WalkMetadata(stream, parseTags, [&](uint64_t count) { return BytesLeft(stream) >= count; });
    } else {
        // Otherwise FLAC in Ogg: the first page carries the mapping header and the stream information.
        uint8_t page[282];
        stream.Seek(uint64_t(skip));
        ReadZeroFilled(stream, page, sizeof page);
        if (std::memcmp(page, "OggS", 4) != 0) {
            code = kFlacNotFlac;
        } else {
            // Offset 28 is the 27-byte page header plus a single lacing byte. There, 0x7F "FLAC"
            // and version byte 5 come first, "fLaC" sits at 9, the block header at 13 and the
            // stream information at 17.
            stream.Seek(uint64_t(skip) + 28);
            ReadZeroFilled(stream, OggHeader.data(), OggHeader.size());
            const bool mapping = OggHeader[0] == 0x7F && std::memcmp(OggHeader.data() + 1, "FLAC", 4) == 0
                && OggHeader[5] == 1 && std::memcmp(OggHeader.data() + 9, "fLaC", 4) == 0;
            if (!mapping) {
                // A header failing the mapping test whose byte 5 is not 1 gives code 7 whatever
                // its other bytes; only byte 5 equal to 1 gives code 8.
                code = OggHeader[5] != 1 ? kFlacOggNotVersion1 : kFlacNotFlac;
            } else {
                StreamKind = 2;
                DecodeStreamInfo(OggHeader.data() + 17);
                if ((OggHeader[13] & 0x80) != 0) {
                    code = kFlacOnlyStreamInfo;
                } else {
                    TOGGStream ogg(stream);
                    TPacketStream packets;
                    (void)ogg.ReadPage(packets);
                    packets.Seek(0);
                    code = WalkMetadata(
                        packets, parseTags, [&](uint64_t count) { return ogg.AppendUntil(packets, count); });
                }
            }
        }
    }
    return code;
}

int32_t TFlacTag::LoadFromStream(TByteStream& stream, bool bufferedRead, bool parseTags)
{
    ResetValues(true, false);
    std::unique_ptr<TBufferedStream> buffered;
    if (bufferedRead) {
        // TBufferedStream takes its start from the source's position, so the source is rewound
        // first.
        stream.Seek(0);
        buffered = std::make_unique<TBufferedStream>(stream);
    }
    TByteStream& source = buffered ? static_cast<TByteStream&>(*buffered) : stream;
    int32_t code = LoadFrom(source, parseTags);
    // The audio follows the metadata; its bytes over the duration give the bit rate.
    if (IsValid()) {
        // After the walk, the source's position marks where the metadata ends and the audio
        // begins.
        AudioStart = int64_t(source.Position());
        AudioSize = FileSize - AudioStart;
        // For example, 5,000,000 audio bytes over 100 seconds give 5,000,000/1000*8/100 = 400
        // kbit/s.
        BitRate = RoundedInt32(double(AudioSize) / 1000 * 8 / Duration());
    } else if (code == kFlacNone) {
        code = kFlacNotFlac;
    }
    return code;
}

bool TFlacTag::LoadFromFile(const std::string& fileName, std::stop_token stop)
{
    // Clearing first drops comments from an earlier load, which LoadFromStream keeps.
    Clear();
    std::unique_ptr<TInfoFileStream> stream;
    try {
        stream = TInfoFileStream::Open(fileName, std::move(stop));
        if (!stream)
            return false;
        // Success means kFlacRead, so a file with only stream information counts as not read.
        return LoadFromStream(*stream, true, true) == kFlacRead;
    } catch (const EInfoReadingStopped&) {
        // A stop request is rethrown so that cancellation reaches the caller, not a false result.
        throw;
    } catch (const std::exception&) {
        // A read error, or anything else a damaged file makes the reading raise, is a file not read.
        return false;
    }
}

} // namespace rs
