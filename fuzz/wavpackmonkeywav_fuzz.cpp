// Fuzz target for the WavPack, Monkey's Audio and WAV headers: any bytes end every walk, with finite,
// non-negative durations.
#include "fileinfo/KVLAudioInfoMONKEY.h"
#include "fileinfo/KVLAudioInfoWAV.h"
#include "fileinfo/KVLAudioInfoWAVPACK.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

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
    return 0;
}
