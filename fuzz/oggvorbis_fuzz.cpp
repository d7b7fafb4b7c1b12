// Fuzz target for the Ogg Vorbis, Opus and Speex reader: any bytes end the load with a code and the
// stream's position as it was; no comment is larger than the bytes.
#include "fileinfo/KVLAudioInfoVORBIS.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
    rs::TVorbisTag tag;
    (void)tag.LoadFromStream(stream);
    if (stream.Position() != 0 || std::isnan(tag.Duration()))
        std::abort();
    for (const auto& frame : tag.Frames) {
        if (frame->Value.size() > size)
            std::abort();
        (void)frame->GetText();
    }
    return 0;
}
