// Fuzz target for the FLAC reader, native and in Ogg: any bytes end the metadata walk with a code,
// never a comment larger than the bytes.
#include "fileinfo/KVLAudioInfoFLAC.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool buffered : { false, true }) {
        rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
        rs::TFlacTag tag;
        (void)tag.LoadFromStream(stream, buffered, true);
        for (const auto& comment : tag.Comments)
            if (comment->Value.size() > size)
                std::abort();
        if (std::isnan(tag.Duration()))
            std::abort();
    }
    return 0;
}
