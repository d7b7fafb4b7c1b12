// A colour value: a 32-bit number whose lowest byte is red, the next green and
// the next blue (00BBGGRR for plain colours); the highest byte marks system colours.
#pragma once

#include <cstdint>

namespace rs {

using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

} // namespace rs
