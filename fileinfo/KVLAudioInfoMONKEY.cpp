// Monkey's Audio reading; see KVLAudioInfoMONKEY.h.
#include "fileinfo/KVLAudioInfoMONKEY.h"

#include "fileinfo/KVLInfoStreams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rs {

const std::array<const char*, 7> MonkeyCompressionNames
    = { "Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead" };

TAudioInfoChannels TMonkeysAudioTag::GetChannels() const
{
    return ChannelCount == 0 ? aicUnknown
        : ChannelCount == 1  ? aicMono
        : ChannelCount == 2  ? aicStereo
                             : aicMultiChannel;
}

void TMonkeysAudioTag::ResetValues()
{
    Version = 0;
    VersionStr.clear();
    PeakLevel = 0;
    PeakLevelRatio = 0;
    TotalSamples = 0;
    CompressionMode = 0;
    CompressionModeStr.clear();
    FormatFlags = 0;
    HasPeakLevel = HasSeekElements = WavNotStored = false;
    Bits = 0;
    SampleRate = 0;
    ChannelCount = 0;
    Bitrate = 0;
}

bool TMonkeysAudioTag::ReadFromFile(const std::string& fileName, std::stop_token stop)
{
    ResetValues();
    return ReadTaggedFile(fileName, std::move(stop), [this](TByteStream& stream) { return ReadFromStream(stream); });
}

bool TMonkeysAudioTag::ReadFromStream(TByteStream& stream)
{
    ResetValues();
    return ReadTaggedStream(stream, [this](TByteStream& source) { return ReadHeader(source); });
}

bool TMonkeysAudioTag::ReadHeader(TByteStream& stream)
{
    // The signature and the version.
    uint8_t start[6];
    stream.Seek(0);
    if (stream.Read(start, sizeof start) < sizeof start || std::memcmp(start, "MAC ", 4) != 0)
        return false;
    Version = int32_t(LE16(start + 4));
    char versionText[32];
    std::snprintf(versionText, sizeof versionText, "%4.2f", Version / 1000.0);
    VersionStr = versionText;
    uint32_t totalFrames = 0, finalFrameBlocks = 0, blocksPerFrame = 0;
    if (Version < 3980) {
        // Before version 3.98 one header holds everything, and the version gives the blocks per frame.
        uint8_t header[30];
        if (stream.Read(header, sizeof header) < sizeof header)
            return false;
        CompressionMode = int32_t(LE16(header));
        FormatFlags = int32_t(LE16(header + 2));
        ChannelCount = uint16_t(LE16(header + 4));
        SampleRate = LE32(header + 6);
        totalFrames = LE32(header + 18);
        finalFrameBlocks = LE32(header + 22);
        Bits = (FormatFlags & 0x8) != 0 ? 24 : (FormatFlags & 0x1) != 0 ? 8 : 16;
        HasSeekElements = (FormatFlags & 0x4) != 0;
        WavNotStored = (FormatFlags & 0x10) != 0;
        HasPeakLevel = (FormatFlags & 0x20) != 0;
        if (HasPeakLevel) {
            PeakLevel = LE32(header + 26);
            PeakLevelRatio = PeakLevel / double(uint64_t(1) << Bits) / 2 * 100;
        }
        blocksPerFrame = Version >= 3950                                        ? 294912
            : (Version >= 3900 || (Version >= 3800 && CompressionMode == 4000)) ? 73728
                                                                                : 9216;
    } else {
        // From version 3.98 a descriptor comes before the header. A descriptor longer than the one
        // read is passed over; a shorter one is taken as it is, so the position never moves back.
        uint8_t descriptor[46];
        if (stream.Read(descriptor, sizeof descriptor) < sizeof descriptor)
            return false;
        const uint32_t descriptorBytes = LE32(descriptor + 2);
        const uint32_t headerBytes = LE32(descriptor + 6);
        if (descriptorBytes > 52)
            Skip(stream, descriptorBytes - 52);
        uint8_t header[24] = {};
        const size_t want = std::min<uint32_t>(headerBytes, 24);
        if (stream.Read(header, want) < want)
            return false;
        CompressionMode = int32_t(LE16(header));
        FormatFlags = int32_t(LE16(header + 2));
        blocksPerFrame = LE32(header + 4);
        finalFrameBlocks = LE32(header + 8);
        totalFrames = LE32(header + 12);
        Bits = int32_t(LE16(header + 16));
        ChannelCount = uint16_t(LE16(header + 18));
        SampleRate = LE32(header + 20);
    }
    // Two 32-bit counts from the file can multiply beyond what a signed 64-bit count holds, though
    // never beyond an unsigned one; such a count saturates.
    if (totalFrames > 0) {
        const uint64_t samples = uint64_t(blocksPerFrame) * (uint64_t(totalFrames) - 1) + finalFrameBlocks;
        TotalSamples = int64_t(std::min<uint64_t>(samples, uint64_t(INT64_MAX)));
    }
    if (CompressionMode % 1000 == 0 && CompressionMode >= 0 && CompressionMode <= 6000)
        CompressionModeStr = MonkeyCompressionNames[size_t(CompressionMode / 1000)];
    else
        CompressionModeStr = std::to_string(CompressionMode);
    if (SampleRate != 0)
        Duration = double(TotalSamples) / SampleRate;
    if (TotalSamples > 0)
        Bitrate = SaturatedInt64(std::nearbyint(double(stream.Size()) * 8 * SampleRate / double(TotalSamples)));
    // Only a header with bits, a sample rate, samples and channels describes a stream.
    return Bits > 0 && SampleRate != 0 && TotalSamples > 0 && ChannelCount != 0;
}

} // namespace rs
