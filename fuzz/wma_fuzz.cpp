// Fuzz target for the WMA header reader: any bytes give True or False, never a read beyond them, and
// a header that passes the plausibility test gives a finite duration.
#include "fileinfo/KVLAudioInfoWMA.h"
#include "fileinfo/KVLInfoStreams.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TWMATag tag;
    (void)tag.ReadFromStream(stream);
    if (stream.HighestEnd > size || (tag.Exists && !std::isfinite(tag.Duration)))
        std::abort();
    return 0;
}
