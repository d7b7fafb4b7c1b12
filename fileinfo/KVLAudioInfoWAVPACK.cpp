// WavPack reading; see KVLAudioInfoWAVPACK.h.
#include "fileinfo/KVLAudioInfoWAVPACK.h"

#include "fileinfo/KVLInfoStreams.h"

#include <cmath>
#include <cstring>

namespace rs {

namespace {

    constexpr int32_t kSampleRates[15]
        = { 6000, 8000, 9600, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000, 192000 };

    std::string OldEncoder(uint32_t bits, uint32_t flags)
    {
        if (bits == 0) {
            if ((flags & 0x10) == 0)
                return "lossless (fast mode)";
            return (flags & 0x8000) != 0 ? "lossless (high mode)" : "lossless";
        }
        if ((flags & 0x400) != 0)
            return std::string("hybrid") + ((flags & 0x80) != 0 ? " lossless" : " lossy")
                + ((flags & 0x8000) != 0 ? " (high)" : "");
        const std::string lossy = std::to_string(bits + 3) + "-bit lossy";
        if ((flags & 0x10) != 0 || (flags & 0x02) != 0)
            return lossy + ((flags & 0x10) != 0 ? " high" : " fast");
        return lossy;
    }

} // namespace

TAudioInfoChannels TWavePackTag::GetChannels() const
{
    // Only counts of exactly 1 or 2 get their own mode; any other count, 0 included, maps to
    // multichannel.
    return ChannelCount == 1 ? aicMono : ChannelCount == 2 ? aicStereo : aicMultiChannel;
}

void TWavePackTag::ResetValues()
{
    // All numeric fields and the encoder text go back to zero or empty, so a header that fails
    // part way leaves no values from an earlier read.
    FormatTag = Version = Bits = SampleRate = Bitrate = ChannelCount = 0;
    Samples = BSamples = 0;
    Encoder.clear();
    Valid = false;
}

bool TWavePackTag::ReadFromFile(const std::string& fileName, std::stop_token stop)
{
    ResetValues();
    // The file is opened and its stream is handed to ReadFromStream through the lambda, so the
    // file path and the stream path share one reader.
    return ReadTaggedFile(fileName, std::move(stop), [this](TByteStream& stream) { return ReadFromStream(stream); });
}

bool TWavePackTag::ReadFromStream(TByteStream& stream)
{
    ResetValues();
    // ReadTaggedStream runs ReadHeader on the stream as its callback, so the header is read
    // alongside the APE tag.
    return ReadTaggedStream(stream, [this](TByteStream& source) { return ReadHeader(source); });
}

// The first four bytes pick the layout: "RIFF" for the wrapped header of versions before 4, "wvpk"
// for the block header of version 4 and later. Any other start gives false.
bool TWavePackTag::ReadHeader(TByteStream& stream)
{
    char id[4] = {};
    stream.Seek(0);
    ReadZeroFilled(stream, id, sizeof id);
    if (std::memcmp(id, "RIFF", 4) == 0)
        return ReadRIFFHeader(stream);
    if (std::memcmp(id, "wvpk", 4) == 0)
        return ReadBlockHeader(stream);
    return false;
}

// Wrapped header reader. It expects a "fmt " chunk first, then a "data" chunk whose body begins
// with a 36-byte WavPack header. The result becomes true once a format has been read, even if no
// data chunk follows.
bool TWavePackTag::ReadRIFFHeader(TByteStream& stream)
{
    // A WAVE file in a RIFF wrapper; its chunks lead to the format and then to the WavPack header.
    uint8_t riff[12] = {};
    stream.Seek(0);
    ReadZeroFilled(stream, riff, sizeof riff);
    if (std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    bool result = false;
    bool formatSeen = false;
    // Every chunk moves the walk forward by at least its 8-byte header.
    while (stream.Position() < stream.Size()) {
        const uint64_t chunk = stream.Position();
        uint8_t header[8];
        if (stream.Read(header, sizeof header) < sizeof header)
            break;
        const uint32_t size = LE32(header + 4);
        if (size == 0)
            break;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16)
                break;
            uint8_t format[16];
            ReadZeroFilled(stream, format, sizeof format);
            FormatTag = int32_t(LE16(format));
            ChannelCount = int32_t(LE16(format + 2));
            SampleRate = int32_t(LE32(format + 4));
            // Average bytes per second divided by 125 is the same as multiplying by 8 and dividing
            // by 1,000, giving kbit/s. For example, 176,400 B/s becomes 1,411.
            Bitrate = RoundedInt32(LE32(format + 8) / 125.0);
            Bits = int32_t(LE16(format + 14));
            Valid = result = formatSeen = true;
            // The seek goes to the chunk's declared end, so a format longer than 16 bytes is
            // skipped over whole.
            stream.Seek(chunk + 8 + size);
        } else if (std::memcmp(header, "data", 4) == 0 && formatSeen) {
            // The WavPack header follows the data chunk's header.
            uint8_t block[36];
            ReadZeroFilled(stream, block, sizeof block);
            if (std::memcmp(block, "wvpk", 4) != 0)
                break;
            const uint32_t blockSize = LE32(block + 4);
            const uint32_t bits = LE16(block + 10);
            const uint32_t flags = LE16(block + 12);
            Valid = result = true;
            Version = int32_t(LE16(block + 8));
            // The header's flags override the channel count that came from the format chunk.
            ChannelCount = (flags & 1) != 0 ? 1 : 2;
            Samples = LE32(block + 16);
            Encoder = OldEncoder(bits, flags);
            // Without a usable rate from the format chunk, 44,100 Hz is assumed, which keeps the
            // division below from being by zero.
            if (SampleRate < 1)
                SampleRate = 44100;
            // For example, 13,230,000 samples at 44,100 Hz gives 300 s.
            Duration = double(Samples) / SampleRate;
            if (Duration > 0)
                Bitrate = RoundedInt32((double(stream.Size()) - blockSize) * 8 / Duration);
            break;
        } else {
            // Any other chunk, or data before the format, ends the walk.
            break;
        }
    }
    return result;
}

bool TWavePackTag::ReadBlockHeader(TByteStream& stream)
{
    uint8_t block[32] = {};
    stream.Seek(0);
    ReadZeroFilled(stream, block, sizeof block);
    if (std::memcmp(block, "wvpk", 4) != 0)
        return false;
    // The flags are a 32-bit field at offset 24. Channels, sample size, rate index and encoder
    // mode are all taken from its bits.
    const uint32_t flags = LE32(block + 24);
    Valid = true;
    // The version is the high byte of the 16-bit field, so 0x0410 gives 4.
    Version = int32_t(LE16(block + 8) >> 8);
    ChannelCount = (flags & 4) != 0 ? 1 : 2;
    // The low two flag bits give bytes per sample minus one. For example, a value of 1 gives 16
    // bits.
    Bits = int32_t(((flags & 3) + 1) * 8);
    const uint32_t totalSamples = LE32(block + 12);
    Samples = totalSamples;
    BSamples = LE32(block + 20);
    // Bits 23 to 27 of the flags index kSampleRates. Index 9 gives 44,100, and an index of 15 or
    // above falls back to 44,100.
    const uint32_t rateIndex = (flags >> 23) & 0x1F;
    SampleRate = rateIndex < 15 ? kSampleRates[rateIndex] : 44100;
    Encoder = (flags & 8) != 0 ? "hybrid lossy" : "lossless";
    // An unknown total counts the samples of every block.
    int64_t count = totalSamples;
    // Both 0 and 0xFFFFFFFF are treated as an unknown total. After counting, the position is put
    // back so the option scan below reads from just after the 32-byte header.
    if (totalSamples == 0 || totalSamples == 0xFFFFFFFF) {
        const uint64_t position = stream.Position();
        count = CountSamples(stream);
        stream.Seek(position);
    }
    Duration = count != 0 && SampleRate > 0 ? double(count) / SampleRate : 0;
    if (count != 0)
        Bitrate = RoundedInt32(double(stream.Size()) * 8 * SampleRate / double(count));
    // The first encoder option record after the header names the mode.
    uint8_t tail[4096];
    const size_t got = ReadZeroFilled(stream, tail, sizeof tail);
    // Each test looks at bytes i to i+2, and the bound keeps i+2 at most 4,095, inside the buffer.
    // Only the first 0x65 0x02 pair is looked at; an unlisted mode byte adds nothing.
    for (size_t i = 0; i + 2 < std::max<size_t>(got, 3) && i <= 4093; ++i) {
        if (tail[i] == 0x65 && tail[i + 1] == 0x02) {
            switch (tail[i + 2]) {
            case 8:
                Encoder += " (high)";
                break;
            case 0:
                Encoder += " (normal)";
                break;
            case 2:
                Encoder += " (fast)";
                break;
            case 6:
                Encoder += " (very fast)";
                break;
            default:
                break;
            }
            break;
        }
    }
    return true;
}

// Blocks are walked from offset 0. Each block adds its sample count from offset 20, and the next
// block starts at the size field from offset 4 plus 8. The walk stops at a short read, a block not
// starting with "wvpk", or the stream's end.
int64_t TWavePackTag::CountSamples(TByteStream& stream)
{
    int64_t count = 0;
    uint64_t start = 0;
    for (;;) {
        uint8_t block[32];
        stream.Seek(start);
        if (stream.Read(block, sizeof block) < sizeof block || std::memcmp(block, "wvpk", 4) != 0)
            break;
        count += LE32(block + 20);
        // The next block lies at least 8 bytes further on, so the walk always moves forward.
        start += uint64_t(LE32(block + 4)) + 8;
        if (start >= stream.Size())
            break;
    }
    return count;
}

} // namespace rs
