// Fuzz target for the MPEG file readers: ID3v1, ID3v2 and the frame search over any bytes must end
// without reading more than the bytes hold at once, and every text they give must be kept whole and
// come out as valid UTF-8, whatever encoding a frame declares.
#include "fileinfo/KVLAudioInfoMP3.h"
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
    rs::TID3v1Tag v1;
    rs::TID3v2Tag v2;
    rs::TMpegInfo mpeg;
    (void)v1.ReadFromStream(stream);
    for (const std::string& text : { v1.GetTitle(), v1.GetArtist(), v1.GetAlbum(), v1.GetYear(), v1.GetComment() })
        if (!rs::IsValidUTF8(text) || text.size() > 3 * 30)
            std::abort();
    (void)v2.ReadFromStream(stream);
    for (const std::string& text : { v2.GetTitle(), v2.GetArtist(), v2.GetAlbum(), v2.GetYear(), v2.GetGenre(),
             v2.GetTrack(), v2.GetDiscNumber(), v2.GetComment() })
        if (!rs::IsValidUTF8(text))
            std::abort();
    for (const rs::TID3v2FrameData& frame : v2.Frames) {
        if (frame.Data.empty())
            continue;
        const uint8_t encoding = uint8_t(frame.Data[0]);
        if (!rs::IsValidUTF8(v2.GetCommentDescription(frame))
            || !rs::IsValidUTF8(v2.GetCommentText(frame.Data, 4, encoding))
            || !rs::IsValidUTF8(rs::TID3v2Tag::DecodeText(frame.Data, 1, encoding, int32_t(frame.Data.size()) - 1)))
            std::abort();
    }
    stream.Seek(v2.Exists ? uint64_t(uint32_t(v2.TagSize)) : 0);
    (void)mpeg.ReadFromStream(stream);
    for (const rs::TID3v2FrameData& frame : v2.Frames)
        if (frame.Data.size() > size)
            std::abort();
    if (std::isnan(mpeg.Duration) || mpeg.Duration < 0)
        std::abort();
    return 0;
}
