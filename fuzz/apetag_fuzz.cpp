// Fuzz target for APE tags: any bytes end the reading with a code, the stream's position as it was,
// and no item larger than the bytes allow: an APEv2 value is stored as it is, an APEv1 value is
// converted from the ANSI code page to UTF-8, where one byte becomes at most three. Every text is
// valid UTF-8.
#include "fileinfo/KVLAudioInfoAPE.h"
#include "fileinfo/KVLInfoStreams.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
    stream.Seek(size / 2);
    rs::TAPEv2Tag tag;
    (void)tag.ReadFromStream(stream);
    if (stream.Position() != size / 2)
        std::abort();
    const size_t limit = tag.Version == 1000 ? 3 * size : size;
    for (const auto& frame : tag.Frames) {
        if (frame->Value.size() > limit || !rs::IsValidUTF8(frame->GetAsText())
            || !rs::IsValidUTF8(frame->GetAsTextANSI()))
            std::abort();
    }
    for (const std::string* text :
        { &tag.Artist, &tag.Title, &tag.Album, &tag.Track, &tag.Genre, &tag.Year, &tag.Comment, &tag.DiscNumber })
        if (!rs::IsValidUTF8(*text))
            std::abort();
    return 0;
}
