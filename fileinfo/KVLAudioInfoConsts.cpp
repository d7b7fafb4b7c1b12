// Audio value texts.
#include "fileinfo/KVLAudioInfoConsts.h"

#include "foundation/KVLBasic.h"

namespace rs {

std::string AudioChannelsToText(TAudioInfoChannels channels)
{
    switch (channels) {
    case aicMono:
        return "Mono";
    case aicStereo:
        return "Stereo";
    case aicMultiChannel:
        return "MultiChannel";
    case aicUnknown:
        return "Unknown";
    }
    // Reached only by a value outside the four enumerators, for example an integer cast to the
    // enum.
    return {};
}

std::string AudioBitRateToText(int32_t bitRate, bool withUnit)
{
    // No conversion takes place: 128 with the unit gives "128 kb/s".
    return std::to_string(bitRate) + (withUnit ? " kb/s" : "");
}

std::string AudioSampleRateToText(int32_t sampleRate, bool withUnit)
{
    return std::to_string(sampleRate) + (withUnit ? " Hz" : "");
}

std::string AudioTrackToText(const std::string& track, bool onlyNumber)
{
    if (!onlyNumber)
        return track;
    // An empty track gives the empty text without calling ExtractFirstDigits.
    if (track.empty())
        return {};
    return ExtractFirstDigits(track);
}

} // namespace rs
