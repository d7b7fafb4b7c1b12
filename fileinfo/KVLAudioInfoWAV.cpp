// RIFF WAVE reading; see KVLAudioInfoWAV.h.
#include "fileinfo/KVLAudioInfoWAV.h"

#include "fileinfo/KVLInfoStreams.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"

#include <algorithm>
#include <cstring>

namespace rs {

void AudioNameParts(const std::string& fileName, std::string& artist, std::string& title)
{
    const std::string name = FileNameWithoutExt(fileName);
    const size_t dash = name.find(" - ");
    if (dash == std::string::npos) {
        artist.clear();
        title = name;
        return;
    }
    artist = TrimControlAndSpace(name.substr(0, dash));
    title = TrimControlAndSpace(name.substr(dash + 3));
}

TAudioInfoChannels TWAVTag::GetChannels() const
{
    return ChannelCount == 0 ? aicUnknown
        : ChannelCount == 1  ? aicMono
        : ChannelCount == 2  ? aicStereo
                             : aicMultiChannel;
}

void TWAVTag::Clear()
{
    ChannelCount = 0;
    SampleRate = 0;
    Duration = 0;
    BitRate = 0;
    Title.clear();
    Artist.clear();
}

bool TWAVTag::ReadFromFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    // Opening throws when the file exists but cannot be opened.
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(fileName, std::move(stop));
    if (!stream)
        return false;
    // Artist and title come from the name, which holds them as "artist - title".
    AudioNameParts(fileName, Artist, Title);
    return ReadFromStream(*stream);
}

bool TWAVTag::ReadFromStream(TByteStream& stream)
{
    const uint64_t size = stream.Size();
    if (size < 36)
        return false;
    uint8_t riff[12];
    stream.Seek(0);
    ReadZeroFilled(stream, riff, sizeof riff);
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    // The chunks from offset 12 on are walked until the format and the data were seen. Every chunk
    // moves the walk forward by its header and its size, which is not 0.
    uint8_t format[24] = {};
    bool formatSeen = false, dataSeen = false;
    uint64_t dataSize = 0;
    for (uint64_t c = 12; c + 8 <= size && !(formatSeen && dataSeen);) {
        uint8_t header[8];
        stream.Seek(c);
        ReadZeroFilled(stream, header, sizeof header);
        if (header[0] == 0)
            break;
        const uint64_t chunkSize = LE32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            stream.Seek(c);
            ReadZeroFilled(stream, format, sizeof format);
            formatSeen = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // A writer that streams leaves the data size open (0xFFFFFFFF, or whatever it had when the
            // stream ended); the audio is then the bytes the file holds after the header, no more.
            dataSize = std::min<uint64_t>(chunkSize, size - (c + 8));
            dataSeen = true;
        }
        if (chunkSize == 0 || c + 8 + chunkSize > size)
            break;
        c += 8 + chunkSize;
    }
    if (!formatSeen || !dataSeen)
        return false;
    ChannelCount = uint16_t(LE16(format + 10));
    SampleRate = int32_t(LE32(format + 12));
    const uint64_t averageBytes = LE32(format + 16);
    BitRate = SaturatedInt32(double(averageBytes) * 8);
    if (dataSize > 0 && averageBytes > 0)
        Duration = double(dataSize * 1000 / averageBytes) / 1000;
    return true;
}

} // namespace rs
