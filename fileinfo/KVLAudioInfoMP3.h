// What an MPEG audio file (MP3, MP2, MP1) says about itself: the ID3v1 tag at its end, the ID3v2 tag
// (versions 2.2 to 2.4) at its start, and the first MPEG frame that two more frames follow, with an
// optional Xing, Info or VBRI header, from which bit rate and duration follow. The three readers work
// on one open stream; they never open files.
#pragma once

#include "checksums/ByteStreams.h"
#include "fileinfo/KVLAudioInfoConsts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// Result codes of the three ReadFromStream operations.
enum : int32_t {
    kMpegRead = 0,
    kMpegStreamEnded = 6,
    kMpegNoTag = 9,
    kMpegBadVersion = 10,
    kMpegOtherError = 11,
    kMpegNoFrame = 12,
};

// The ID3v1 genre texts, index 0 to 125; index 12 is empty.
[[nodiscard]] const std::array<std::string, 126>& ID3v1Genres();

class TID3v1Tag
{
public:
    TID3v1Tag() { Clear(); }

    bool Exists = false;
    bool IsVersion11 = false;
    std::string Title, Artist, Album; // 30 bytes each, as stored
    std::string Year; // trailing characters up to code 32 removed
    std::string Comment; // 30 bytes
    uint8_t Track = 0;
    uint8_t GenreIndex = 0;

    void Clear();
    [[nodiscard]] int32_t ReadFromStream(TByteStream& stream);
    [[nodiscard]] std::string GetGenre() const;
    [[nodiscard]] std::string GetTrack() const { return std::to_string(Track); }
    // The stored texts as UTF-8, trimmed. The format stores ISO 8859-1, and a text is converted as an
    // ID3v2 text of encoding 0 is, so the same bytes give the same text in either tag.
    [[nodiscard]] std::string GetTitle() const;
    [[nodiscard]] std::string GetArtist() const;
    [[nodiscard]] std::string GetAlbum() const;
    [[nodiscard]] std::string GetYear() const;
    [[nodiscard]] std::string GetComment() const;
};

struct TID3v2FrameData
{
    std::string Name;
    int32_t Size = 0; // the frame's size field
    std::string Header;
    // The body; kept only for the frames whose texts are asked for (artist, title, album, year,
    // genre, comment, track, disc number), so that pictures and the like are skipped, not stored.
    std::string Data;
};

// Rows of the frame-id table that the readers ask for.
enum : int32_t {
    id3RowArtist = 0,
    id3RowTitle = 1,
    id3RowAlbum = 2,
    id3RowYear = 3,
    id3RowGenre = 4,
    id3RowComment = 5,
    id3RowTrack = 6,
    id3RowDiscNumber = 22,
};

class TID3v2Tag
{
public:
    TID3v2Tag() { Clear(); }

    bool Exists = false;
    uint8_t Version = 3;
    uint8_t Revision = 0;
    bool Unsynchronisation = false, ExtendedHeader = false, Experimental = false, Footer = false;
    int32_t TagSize = 0;
    int32_t PaddingSize = 0;
    bool PaddingFound = false;
    std::vector<TID3v2FrameData> Frames;

    void Clear();
    [[nodiscard]] int32_t ReadFromStream(TByteStream& stream);
    [[nodiscard]] int32_t ReadHeader(TByteStream& stream);
    [[nodiscard]] int32_t ReadFrames(uint64_t start, TByteStream& stream);

    [[nodiscard]] std::string GetFrameId(int32_t row) const;
    [[nodiscard]] int32_t FindFrame(int32_t row) const;
    [[nodiscard]] int32_t FindCommentFrame(
        int32_t row, const std::string& language, const std::string& description) const;
    [[nodiscard]] std::string GetFrameText(int32_t row) const;
    [[nodiscard]] std::string GetCommentDescription(const TID3v2FrameData& frame) const;
    [[nodiscard]] std::string GetCommentText(const std::string& data, int32_t start, uint8_t encoding) const;
    [[nodiscard]] std::string GetCommentByIndex(
        int32_t row, const std::string& language, const std::string& description) const;
    [[nodiscard]] static std::string DecodeText(
        const std::string& data, int32_t start, uint8_t encoding, int32_t count);
    [[nodiscard]] static std::string ResolveGenre(const std::string& text);

    [[nodiscard]] std::string GetArtist() const { return GetFrameText(id3RowArtist); }
    [[nodiscard]] std::string GetTitle() const { return GetFrameText(id3RowTitle); }
    [[nodiscard]] std::string GetAlbum() const { return GetFrameText(id3RowAlbum); }
    [[nodiscard]] std::string GetYear() const { return GetFrameText(id3RowYear); }
    [[nodiscard]] std::string GetGenre() const { return ResolveGenre(GetFrameText(id3RowGenre)); }
    [[nodiscard]] std::string GetTrack() const { return GetFrameText(id3RowTrack); }
    [[nodiscard]] std::string GetDiscNumber() const { return GetFrameText(id3RowDiscNumber); }
    [[nodiscard]] std::string GetComment() const { return GetCommentByIndex(id3RowComment, "*", ""); }

private:
    [[nodiscard]] bool IsReadFrame(const std::string& name) const;
};

struct TMpegFrameHeader
{
    uint8_t Version = 0; // 0 reserved, 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    uint8_t Layer = 0;
    bool Protected = false;
    int32_t BitRate = 0; // kbit/s
    int32_t SampleRate = 0;
    uint8_t ChannelMode = 0, ModeExtension = 0;
    bool Flag3 = false, Flag2 = false;
    uint8_t Emphasis = 0;
    bool Padding = false;
    uint16_t FrameLength = 0;
    bool Valid = false;
};

// What the first frame's own header says of the stream: a Xing or LAME "Info" header (the same
// layout; "Info" marks a constant bit rate) or a VBRI header.
struct TXingInfo
{
    int32_t Frames = 0; // the audio frames after the header's frame; unsigned in the file
    uint16_t FirstFrameLength = 0;
    bool Found = false;
    bool ConstantRate = false; // an "Info" header
};

class TMpegInfo
{
public:
    int64_t FileSize = 0;
    int32_t Version = 0, Layer = 0;
    bool Protected = false;
    uint16_t BitRate = 0;
    int32_t SampleRate = 0;
    uint8_t ChannelMode = 0, ModeExtension = 0;
    bool Flag3 = false, Flag2 = false;
    uint8_t Emphasis = 0;
    int32_t FrameCount = 0;
    double Duration = 0;
    bool VBR = false; // a Xing or VBRI header gave the values
    // Where the audio ends: the stream's end before an ID3v1 tag and an APE tag that follow it.
    int64_t AudioEnd = 0;
    bool Found = false;
    int64_t FirstFramePosition = -1;

    // Searches from the stream's position for the first frame that two more frames follow.
    [[nodiscard]] int32_t ReadFromStream(TByteStream& stream);
    [[nodiscard]] static TMpegFrameHeader DecodeHeader(const uint8_t* buffer, size_t index);
    [[nodiscard]] static int32_t FrameLength(
        int32_t version, int32_t layer, int32_t padding, int32_t sampleRate, int32_t bitRate);
    [[nodiscard]] static TXingInfo ReadXingHeader(
        const TMpegFrameHeader& header, size_t index, const uint8_t* buffer, size_t bufferSize);
    [[nodiscard]] TAudioInfoChannels GetChannels() const { return ChannelMode == 3 ? aicMono : aicStereo; }
};

[[nodiscard]] bool IsValidFrameId(const std::string& id);
[[nodiscard]] uint32_t SyncSafeToInt(const uint8_t* bytes);

} // namespace rs
