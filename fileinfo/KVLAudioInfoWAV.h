// RIFF WAVE files: channels, sample rate, bit rate and duration from the "fmt " and "data" chunks;
// artist and title from the file name.
#pragma once

#include "checksums/ByteStreams.h"
#include "fileinfo/KVLAudioInfoConsts.h"

#include <stop_token>
#include <string>

namespace rs {

class TWAVTag
{
public:
    TWAVTag() { Clear(); }

    uint16_t ChannelCount = 0;
    int32_t SampleRate = 0;
    double Duration = 0;
    int32_t BitRate = 0; // bit/s
    std::string Title, Artist;

    [[nodiscard]] TAudioInfoChannels Channels() const { return GetChannels(); }
    [[nodiscard]] TAudioInfoChannels GetChannels() const;
    void Clear();
    // False for a missing file; throws rs::EFileError when it exists but cannot be opened.
    [[nodiscard]] bool ReadFromFile(const std::string& fileName, std::stop_token stop = {});
    [[nodiscard]] bool ReadFromStream(TByteStream& stream);
};

// Artist and title from a file name: the name without folders and extension, cut at its first " - ".
void AudioNameParts(const std::string& fileName, std::string& artist, std::string& title);

} // namespace rs
