// Monkey's Audio files: the stream values from the old header or, from version 3.98, the descriptor
// and header; the texts from the file's APE tag.
#pragma once

#include "fileinfo/KVLAudioInfoAPE.h"
#include "fileinfo/KVLAudioInfoConsts.h"

#include <array>
#include <stop_token>

namespace rs {

extern const std::array<const char*, 7> MonkeyCompressionNames;

class TMonkeysAudioTag : public TAPEv2Tag
{
public:
    TMonkeysAudioTag() = default;

    int32_t Version = 0;
    std::string VersionStr;
    uint32_t PeakLevel = 0;
    double PeakLevelRatio = 0;
    int64_t TotalSamples = 0;
    int32_t CompressionMode = 0;
    std::string CompressionModeStr;
    int32_t FormatFlags = 0;
    bool HasPeakLevel = false, HasSeekElements = false, WavNotStored = false;
    int32_t Bits = 0;
    uint32_t SampleRate = 0;
    uint16_t ChannelCount = 0;
    int64_t Bitrate = 0; // bit/s

    [[nodiscard]] TAudioInfoChannels Channels() const { return GetChannels(); }
    [[nodiscard]] TAudioInfoChannels GetChannels() const;

    [[nodiscard]] bool ReadFromFile(const std::string& fileName, std::stop_token stop = {});
    [[nodiscard]] bool ReadFromStream(TByteStream& stream);
    [[nodiscard]] bool ReadHeader(TByteStream& stream);

private:
    void ResetValues();
};

} // namespace rs
