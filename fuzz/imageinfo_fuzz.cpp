// Fuzz target for the image information readers: any bytes, read under each extension the first byte
// picks, give True or False without reading past them, and no value is negative: one that the format
// cannot hold is 0. The ratio's text is valid UTF-8.
#include "fileinfo/KVLImageInfo.h"
#include "fileinfo/KVLInfoStreams.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kExtensions[] = { "jpg", "png", "bmp", "gif", "tif", "ico", "psd", "pgm", "tga", "" };
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TImageInfo info;
    const char* extension = kExtensions[size == 0 ? 0 : data[size - 1] % std::size(kExtensions)];
    const bool ok = info.ReadStream(stream, extension);
    if (stream.HighestEnd > size || (ok && info.Format() == rs::iifUnknow))
        std::abort();
    if (info.AspectRatioFactor() < 0 || (!ok && info.Width() != 0))
        std::abort();
    for (const int32_t value : { info.Width(), info.Height(), info.BitsPerPixel(), info.XResolution(),
             info.YResolution(), info.ImageCount(), info.CompressionRate() })
        if (value < 0)
            std::abort();
    if (info.AspectRatioStr().empty() != (info.Width() == 0 || info.Height() == 0)
        || !rs::IsValidUTF8(info.AspectRatioStr()))
        std::abort();
    return 0;
}
