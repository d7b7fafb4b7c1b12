// Fuzz target for the FLAC reader, native and in Ogg: any bytes end the metadata walk with a code,
// never a comment larger than the bytes, and every text it gives is valid UTF-8.
#include "fileinfo/KVLAudioInfoFLAC.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool buffered : { false, true }) {
        rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
        rs::TFlacTag tag;
        (void)tag.LoadFromStream(stream, buffered, true);
        for (const auto& comment : tag.Comments)
            if (comment->Value.size() > size || !rs::IsValidUTF8(comment->GetText()))
                std::abort();
        for (const std::string* text : { &tag.Album, &tag.Artist, &tag.Comment, &tag.Genre, &tag.Title, &tag.Date,
                 &tag.TrackNumber, &tag.DiscNumber, &tag.Vendor })
            if (!rs::IsValidUTF8(*text))
                std::abort();
        if (std::isnan(tag.Duration()))
            std::abort();
    }
    return 0;
}
