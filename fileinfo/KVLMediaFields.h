// Field helpers shared by the image and video readers: big-endian fields read zero-filled at the
// end of a stream, and the aspect ratio both kinds of information report.
#pragma once

#include "fileinfo/KVLInfoStreams.h"

#include <cstdint>
#include <string>

namespace rs {

[[nodiscard]] inline uint32_t ReadBE16(TByteStream& stream)
{
    uint8_t field[2];
    ReadZeroFilled(stream, field, sizeof field);
    return BE16(field);
}

[[nodiscard]] inline uint32_t ReadBE32(TByteStream& stream)
{
    uint8_t field[4];
    ReadZeroFilled(stream, field, sizeof field);
    return BE32(field);
}

[[nodiscard]] inline uint64_t ReadBE64(TByteStream& stream)
{
    const uint64_t high = ReadBE32(stream);
    return high << 32 | ReadBE32(stream);
}

[[nodiscard]] inline uint8_t ReadByte(TByteStream& stream)
{
    uint8_t value = 0;
    ReadZeroFilled(stream, &value, 1);
    return value;
}

// The longer side divided by the shorter and the reduced ratio, longer term first; both stay as
// they are unless both sides are positive.
void SetAspectRatio(int32_t width, int32_t height, double& factor, std::string& text);

} // namespace rs
