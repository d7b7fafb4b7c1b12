// Fuzz target for the Ogg Vorbis, Opus and Speex reader: any bytes end the load with a code and the
// stream's position as it was; no comment is larger than the bytes, and every text is valid UTF-8.
#include "fileinfo/KVLAudioInfoVORBIS.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
    rs::TVorbisTag tag;
    (void)tag.LoadFromStream(stream);
    if (stream.Position() != 0 || std::isnan(tag.Duration()))
        std::abort();
    for (const auto& frame : tag.Frames) {
        if (frame->Value.size() > size || !rs::IsValidUTF8(frame->GetText()))
            std::abort();
    }
    for (const std::string* text : { &tag.Album, &tag.Artist, &tag.Comment, &tag.Genre, &tag.Title, &tag.Date,
             &tag.TrackNumber, &tag.DiscNumber, &tag.Vendor })
        if (!rs::IsValidUTF8(*text))
            std::abort();
    return 0;
}
