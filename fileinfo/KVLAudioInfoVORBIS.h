// Ogg files carrying Vorbis, Opus or Speex audio (or Theora video): the codec from the header packets,
// its identification header, the comment header, the duration from the last page's granule position
// and an average bit rate.
#pragma once

#include "checksums/ByteStreams.h"
#include "fileinfo/KVLAudioInfoConsts.h"
#include "fileinfo/KVLAudioInfoFLAC.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace rs {

class TPacketStream;

namespace vorbis {

    // The Ogg page reader of the FLAC unit, which also peeks at the page header at its source's
    // position and walks whole pages.
    class TOGGStream final : public rs::TOGGStream
    {
    public:
        // Reads the page header and a full segment table at the source's position into PeekedHeader,
        // then puts the position back.
        explicit TOGGStream(TByteStream& source);

        std::array<uint8_t, 282> PeekedHeader {};

        // Copies the page at the position (header, segment table and body) to dest, or skips it when dest
        // is absent. False, with the position as it was, when no page begins there.
        [[nodiscard]] bool GetNextPage(std::array<uint8_t, 282>& header, std::string* dest);
        [[nodiscard]] static int32_t PageHeaderSize(const std::array<uint8_t, 282>& header);
        [[nodiscard]] static int32_t PageBodySize(const std::array<uint8_t, 282>& header);
        [[nodiscard]] static int32_t PageSize(const std::array<uint8_t, 282>& header);
    };

} // namespace vorbis

class TVorbisTagFrame
{
public:
    std::string Name;
    int32_t Format = 0; // 0 no value, 1 text, 2 cover art, 3 binary
    std::string Value;
    int32_t Index = 0;

    [[nodiscard]] std::string GetText() const;
};

class TVorbisTag
{
public:
    TVorbisTag() = default;
    TVorbisTag(const TVorbisTag&) = delete;
    TVorbisTag& operator=(const TVorbisTag&) = delete;

    std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber, DiscNumber;
    std::string FileName;
    int64_t FileSize = 0;
    bool Loaded = false;
    std::vector<std::unique_ptr<TVorbisTagFrame>> Frames;
    std::string Vendor;
    int32_t CodecKind = 0; // 0 none, 1 Vorbis, 2 Opus, 3 Theora, 4 Speex
    std::array<uint8_t, 30> VorbisHeader {};
    std::array<uint8_t, 19> OpusHeader {};
    std::array<uint8_t, 80> SpeexHeader {};
    int32_t CommentCount = 0;
    int32_t ID3Size = 0;
    int32_t StreamSize = 0;
    int32_t AudioStart = 0;
    int64_t LastGranule = 0;
    std::string FirstPage;
    bool CalculateInfo = true;
    bool ExactBitRate = false;

    [[nodiscard]] bool LoadFromFile(const std::string& fileName, std::stop_token stop = {});
    [[nodiscard]] int32_t LoadFromStream(TByteStream& stream);
    [[nodiscard]] bool ReadFromStream(TByteStream& stream);

    [[nodiscard]] double Duration() const;
    [[nodiscard]] int32_t BitRate() const { return m_bitRate; }
    [[nodiscard]] int32_t SampleRate() const;
    [[nodiscard]] TAudioInfoChannels ChannelMode() const;
    [[nodiscard]] std::string GetFrameText(const std::string& name) const;
    void Clear();
    void ClearFrames() { Frames.clear(); }
    TVorbisTagFrame* AddFrame(const std::string& name);
    void ParseComment(const std::string& text);
    [[nodiscard]] int64_t FindLastGranule(TByteStream& stream) const;

private:
    void ReadComments(TPacketStream& packets, vorbis::TOGGStream& ogg, TByteStream& stream);
    template <size_t N> void ReadCodecHeader(TByteStream& stream, std::array<uint8_t, N>& header) const;

    int32_t m_bitRate = 0;
};

// Below 1,024 the count and " Byte"; else the count in the largest unit not above it, to four
// significant digits with two decimals and the system's decimal separator, and " KB" up to " YB".
[[nodiscard]] std::string BytesToSizeText(int64_t count);

} // namespace rs
