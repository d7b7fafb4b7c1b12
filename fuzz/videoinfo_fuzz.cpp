// Fuzz target for the video information readers: any bytes, read under each extension the last byte
// picks, give True or False without reading past them, with finite durations and frame rates.
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLVideoInfo.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kExtensions[] = { "avi", "flv", "mp4", "mkv", "" };
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TVideoInfo info;
    const char* extension = kExtensions[size == 0 ? 0 : data[size - 1] % std::size(kExtensions)];
    const bool ok = info.ReadStream(stream, extension);
    if (stream.HighestEnd > size || (ok && info.Format() == rs::vifUnknown))
        std::abort();
    if (!std::isfinite(info.DurationExact()) || !std::isfinite(info.FramesPerSecond()))
        std::abort();
    return 0;
}
