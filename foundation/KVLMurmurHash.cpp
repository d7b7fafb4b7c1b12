// MurmurHash2, 32-bit, with the program's fixed seed.
//
// Design note: the published algorithm mixes each 4-byte block (read little-endian) into the hash by
// multiplying with 0x5BD1E995 and folding with a 24-bit shift, mixes the 1 to 3 trailing bytes in the
// same way, and ends with a 13/15-bit avalanche. Blocks are assembled from single bytes, so the value
// does not depend on the machine's byte order or alignment.
#include "foundation/KVLMurmurHash.h"

#include <cstddef>

namespace rs {

uint32_t MurmurHash2(std::string_view text)
{
    constexpr uint32_t kSeed = 0x9747B28C;
    constexpr uint32_t kMultiplier = 0x5BD1E995;
    constexpr int kShift = 24;

    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t remaining = text.size();
    // The length enters as a 32-bit value, as in the published algorithm.
    uint32_t hash = kSeed ^ static_cast<uint32_t>(remaining);

    while (remaining >= 4) {
        uint32_t block = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
            | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        block *= kMultiplier;
        block ^= block >> kShift;
        block *= kMultiplier;
        hash *= kMultiplier;
        hash ^= block;
        bytes += 4;
        remaining -= 4;
    }

    switch (remaining) {
    case 3:
        hash ^= static_cast<uint32_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        hash ^= static_cast<uint32_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        hash ^= static_cast<uint32_t>(bytes[0]);
        hash *= kMultiplier;
        break;
    default:
        break;
    }

    hash ^= hash >> 13;
    hash *= kMultiplier;
    hash ^= hash >> 15;
    return hash;
}

} // namespace rs
