// FLAC files, native ("fLaC") or in Ogg, each optionally after an ID3v2 tag: the stream information
// block and the Vorbis comments of the metadata. Also the Ogg page reader and the ID3v2 size test that
// the Ogg Vorbis reader shares.
#pragma once

#include "checksums/ByteStreams.h"
#include "fileinfo/KVLAudioInfoConsts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace rs {

class TPacketStream;

// A read-ahead stream of 1,024 bytes over another stream, which it does not own: the metadata walk's
// many small reads become few reads of the source.
class TBufferedStream final : public TByteStream
{
public:
    explicit TBufferedStream(TByteStream& source);

    [[nodiscard]] size_t Read(void* buffer, size_t size) override;
    void Seek(uint64_t position) override;
    [[nodiscard]] uint64_t Position() const override { return m_bufferStart + m_bufferPos; }
    [[nodiscard]] uint64_t Size() const override { return m_knownSize; }

private:
    std::array<uint8_t, 1024> m_buffer {};
    size_t m_bufferPos = 0;
    size_t m_bufferCount = 0;
    TByteStream& m_source;
    uint64_t m_bufferStart = 0;
    uint64_t m_knownSize = 0;
};

// Reads Ogg pages one after the other from its source, which it does not own.
class TOGGStream
{
public:
    explicit TOGGStream(TByteStream& source)
        : Source(source)
    { }
    virtual ~TOGGStream() = default;

    // Appends the body of the page at the source's position to dest. False, with nothing appended,
    // when no whole page header with its capture pattern "OggS" is there or the body runs past the end.
    [[nodiscard]] bool ReadPage(TPacketStream& dest);
    // Appends pages to packets until count bytes follow its position. False when no further page
    // comes, and at once, without reading a page, when count is more than the source still holds.
    [[nodiscard]] bool AppendUntil(TPacketStream& packets, uint64_t count);

    TByteStream& Source;
    int64_t PagesRead = 0;
};

// The size of an ID3v2 tag at the start of the stream (its size field and the 10-byte header), or 0
// when there is none or it claims more than the stream holds.
[[nodiscard]] int64_t ReadID3v2TagSize(TByteStream& stream);

// Fills the eight texts of a tag from its comment fields by name, with get (name) giving a field's text.
template <class TTag, class TGet> void FillCommentTexts(TTag& tag, TGet get)
{
    tag.Album = get("ALBUM");
    tag.Artist = get("ARTIST");
    tag.Comment = get("COMMENT");
    tag.Genre = get("GENRE");
    tag.Title = get("TITLE");
    tag.Date = get("DATE");
    tag.TrackNumber = get("TRACKNUMBER");
    tag.DiscNumber = get("DISCNUMBER");
}

class TFlacTag;

class TVorbisComment
{
public:
    std::string Name;
    int32_t Format = 0; // 0 no value, 1 text
    std::string Value;
    int32_t Index = 0;
    TFlacTag* Tag = nullptr;

    // The value with every byte below 0x20 but CR and LF as a blank.
    [[nodiscard]] std::string GetText() const;
};

struct TMetaData
{
    std::array<uint8_t, 4> Header {};
    int32_t BlockType = 0;
    // The body's size; the body itself is passed over, not stored, since no one reads it.
    uint32_t Size = 0;
};

// Result codes of TFlacTag::LoadFromStream.
enum : int32_t {
    kFlacRead = 0,
    kFlacOnlyStreamInfo = 1,
    kFlacEmpty = 4,
    kFlacOggNotVersion1 = 7,
    kFlacNotFlac = 8,
    kFlacNone = 65535,
};

class TFlacTag
{
public:
    TFlacTag() { Clear(); }
    TFlacTag(const TFlacTag&) = delete;
    TFlacTag& operator=(const TFlacTag&) = delete;

    int32_t StreamKind = 0; // 0 none, 1 native, 2 Ogg
    std::array<uint8_t, 42> NativeHeader {};
    std::array<uint8_t, 51> OggHeader {};
    uint8_t Channels = 0;
    int32_t SampleRate = 0;
    uint8_t BitsPerSample = 0;
    int64_t Samples = 0;
    int64_t FileSize = 0;
    int64_t AudioStart = 0;
    int64_t AudioSize = 0;
    int32_t BitRate = 0; // kbit/s
    std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber, DiscNumber;
    std::string Vendor;
    std::vector<std::unique_ptr<TVorbisComment>> Comments;
    std::vector<TMetaData> MetaBlocks;

    [[nodiscard]] bool LoadFromFile(const std::string& fileName, std::stop_token stop = {});
    [[nodiscard]] int32_t LoadFromStream(TByteStream& stream, bool bufferedRead, bool parseTags);
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] double Duration() const;
    [[nodiscard]] TAudioInfoChannels ChannelMode() const;
    [[nodiscard]] std::string GetCommentText(const std::string& name) const;
    void Clear();
    void ResetValues(bool clearInfo, bool clearTags);
    TVorbisComment* AddComment(const std::string& name);
    int32_t AddMetaData(const std::array<uint8_t, 4>& header, int32_t blockType, uint32_t size);
    // Reads the comment block's fields from the position up to blockEnd at most.
    void ReadVorbisComments(TByteStream& stream, bool parseTags, uint64_t blockEnd);

private:
    void DecodeStreamInfo(const uint8_t* body);
    [[nodiscard]] int32_t WalkMetadata(TByteStream& source, bool parseTags, const std::function<bool(uint64_t)>& ensure);
    [[nodiscard]] int32_t LoadFrom(TByteStream& stream, bool parseTags);

    // Layout values noted by the walk.
    int32_t m_paddingBlock = 0;
    uint32_t m_paddingSize = 0;
    bool m_paddingLast = false;
    bool m_secondPadding = false;
    int32_t m_commentBlock = 0;
    uint64_t m_commentPosition = 0;
    uint32_t m_commentSize = 0;
    int64_t m_metadataSize = 0;
    bool m_hasComments = false;
    bool m_lastBlockReached = false;
};

} // namespace rs
