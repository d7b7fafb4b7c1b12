// The channel layout every audio reader reports in, and the texts of the file list's audio columns:
// channels, bit rate, sample rate and track number.
#pragma once

#include <cstdint>
#include <string>

namespace rs {

enum TAudioInfoChannels : int32_t { aicMono = 0, aicStereo = 1, aicMultiChannel = 2, aicUnknown = 3 };

// "Mono", "Stereo", "MultiChannel", "Unknown"; any other value gives the empty text.
[[nodiscard]] std::string AudioChannelsToText(TAudioInfoChannels channels);
// The decimal number, followed by " kb/s" when asked.
[[nodiscard]] std::string AudioBitRateToText(int32_t bitRate, bool withUnit);
// The decimal number, followed by " Hz" when asked.
[[nodiscard]] std::string AudioSampleRateToText(int32_t sampleRate, bool withUnit);
// The track as it is, or only its first run of digits ("3/12" gives "3", "A1" gives "1").
[[nodiscard]] std::string AudioTrackToText(const std::string& track, bool onlyNumber);

} // namespace rs
