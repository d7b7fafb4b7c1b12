// WavPack files: the stream values from the RIFF-wrapped header of versions before 4 or from the
// "wvpk" block header of version 4 and later; the texts from the file's APE tag.
#pragma once

#include "fileinfo/KVLAudioInfoAPE.h"
#include "fileinfo/KVLAudioInfoConsts.h"

#include <stop_token>

namespace rs {

class TWavePackTag : public TAPEv2Tag
{
public:
    TWavePackTag() = default;

    int32_t FormatTag = 0;
    int32_t Version = 0;
    int64_t Samples = 0;
    int64_t BSamples = 0;
    std::string Encoder;
    int32_t Bits = 0;
    int32_t SampleRate = 0;
    int32_t Bitrate = 0; // bit/s; kbit/s from the RIFF header of old versions
    int32_t ChannelCount = 0;
    bool Valid = false;

    [[nodiscard]] TAudioInfoChannels Channels() const { return GetChannels(); }
    [[nodiscard]] TAudioInfoChannels GetChannels() const;

    // True when the file has a readable header and an APE tag (a file without one is not accepted).
    [[nodiscard]] bool ReadFromFile(const std::string& fileName, std::stop_token stop = {});
    [[nodiscard]] bool ReadFromStream(TByteStream& stream);
    [[nodiscard]] bool ReadHeader(TByteStream& stream);
    [[nodiscard]] int64_t CountSamples(TByteStream& stream);

private:
    void ResetValues();
    [[nodiscard]] bool ReadRIFFHeader(TByteStream& stream);
    [[nodiscard]] bool ReadBlockHeader(TByteStream& stream);
};

} // namespace rs
