// Fuzz target for the WMA header reader: any bytes give True or False, never a read beyond them, a
// header that passes the plausibility test gives a finite duration of 0 or more, and every text is
// valid UTF-8.
#include "fileinfo/KVLAudioInfoWMA.h"
#include "fileinfo/KVLInfoStreams.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TWMATag tag;
    (void)tag.ReadFromStream(stream);
    if (stream.HighestEnd > size || (tag.Exists && (!std::isfinite(tag.Duration) || tag.Duration < 0)))
        std::abort();
    for (const std::string* text :
        { &tag.Title, &tag.Artist, &tag.Album, &tag.Year, &tag.Genre, &tag.Comment, &tag.DiscNumber })
        if (!rs::IsValidUTF8(*text))
            std::abort();
    return 0;
}
