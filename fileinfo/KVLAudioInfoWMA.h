// The header of a WMA file, an ASF file: stream values from the File Properties and Stream Properties
// Objects, texts from the Content Description and Extended Content Description Objects, a test of the
// values for plausibility, and the duration and bit rate that follow from them.
#pragma once

#include "checksums/ByteStreams.h"
#include "fileinfo/KVLAudioInfoConsts.h"

#include <array>
#include <cstdint>
#include <stop_token>
#include <string>

namespace rs {

struct TWMAFileData
{
    int32_t FileSize = 0; // the low 32 bits of the file's size
    int32_t MaxBitRate = 0;
    uint64_t PlayDuration = 0; // 100-nanosecond units, the preroll included
    uint64_t Preroll = 0; // milliseconds
    uint16_t Channels = 0;
    int32_t SampleRate = 0;
    int32_t ByteRate = 0;
    // title, artist, album, track, year, genre, comment, disc number
    std::array<std::u16string, 8> Texts;
};

class TWMATag
{
public:
    TWMATag() { Clear(); }

    bool Exists = false;
    int32_t FileSize = 0;
    uint8_t Channels = 0;
    int32_t SampleRate = 0;
    double Duration = 0;
    int32_t BitRate = 0; // kbit/s
    std::string Title, Artist, Album;
    int32_t Track = 0;
    std::string Year, Genre, Comment, DiscNumber;

    void Clear();
    // False when no regular file has the name or its header cannot be read; True otherwise, also for
    // a file whose values fail the plausibility test (they then stay cleared).
    [[nodiscard]] bool ReadFromFile(const std::string& fileName, std::stop_token stop = {});
    [[nodiscard]] bool ReadFromStream(TByteStream& stream);
    [[nodiscard]] TAudioInfoChannels GetChannelMode() const;
};

// The header walk: False when a read runs short.
[[nodiscard]] bool ReadASFData(TByteStream& stream, TWMAFileData& data);
[[nodiscard]] bool IsValidASFData(const TWMAFileData& data);
// Seconds: the play duration less the preroll; the file's bits at the maximum bit rate where the
// header gives no play duration longer than the preroll.
[[nodiscard]] double ASFDuration(const TWMAFileData& data);
[[nodiscard]] int32_t ASFTrackToInt(const std::string& text);

} // namespace rs
