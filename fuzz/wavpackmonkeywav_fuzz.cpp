// Fuzz target for the WavPack, Monkey's Audio and WAV headers: any bytes end every walk, with finite,
// non-negative durations (a WAV's no longer than the bytes it holds), and every text they give (their
// APE tags' included) is valid UTF-8.
#include "fileinfo/KVLAudioInfoMONKEY.h"
#include "fileinfo/KVLAudioInfoWAV.h"
#include "fileinfo/KVLAudioInfoWAVPACK.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream stream(rs::TBytes(data, data + size));
    rs::TWavePackTag wavPack;
    (void)wavPack.ReadFromStream(stream);
    rs::TMonkeysAudioTag monkey;
    (void)monkey.ReadFromStream(stream);
    rs::TWAVTag wav;
    (void)wav.ReadFromStream(stream);
    for (const double duration : { wavPack.Duration, monkey.Duration, wav.Duration })
        if (std::isnan(duration) || duration < 0)
            std::abort();
    // A WAV's audio is never more than the bytes the file holds, whatever size its data chunk names.
    if (wav.BitRate > 0 && wav.Duration > double(size) * 8 / wav.BitRate + 0.001)
        std::abort();
    for (const rs::TAPEv2Tag* tag :
        { static_cast<const rs::TAPEv2Tag*>(&wavPack), static_cast<const rs::TAPEv2Tag*>(&monkey) })
        for (const std::string* text : { &tag->Artist, &tag->Title, &tag->Album, &tag->Track, &tag->Genre, &tag->Year,
                 &tag->Comment, &tag->DiscNumber })
            if (!rs::IsValidUTF8(*text))
                std::abort();
    for (const std::string* text :
        { &wavPack.Encoder, &monkey.VersionStr, &monkey.CompressionModeStr, &wav.Title, &wav.Artist })
        if (!rs::IsValidUTF8(*text))
            std::abort();
    return 0;
}
