// Fuzz target for the video information readers: any bytes, read under each extension the last byte
// picks, give True or False without reading past them, with finite durations and frame rates and no
// negative value: one that the format cannot hold is 0, and the whole seconds agree with the exact
// duration. The ratio's text is valid UTF-8.
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLVideoInfo.h"
#include "platform/Utf8.h"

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
    if (info.Width() < 0 || info.Height() < 0 || info.Duration() < 0 || info.DurationExact() < 0
        || info.FramesPerSecond() < 0 || std::abs(info.DurationExact() - info.Duration()) > 0.5
        || !rs::IsValidUTF8(info.AspectRatioStr()))
        std::abort();
    return 0;
}
