// Fuzz target for APE tags: any bytes end the reading with a code, the stream's position as it was,
// and no item larger than the bytes.
#include "fileinfo/KVLAudioInfoAPE.h"
#include "fileinfo/KVLInfoStreams.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
    stream.Seek(size / 2);
    rs::TAPEv2Tag tag;
    (void)tag.ReadFromStream(stream);
    if (stream.Position() != size / 2)
        std::abort();
    for (const auto& frame : tag.Frames) {
        if (frame->Value.size() > size)
            std::abort();
        (void)frame->GetAsText();
    }
    return 0;
}
