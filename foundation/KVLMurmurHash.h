// The one hash function of the text-keyed tables and the Bloom filter: 32-bit MurmurHash2 with a
// fixed seed, so a text hashes to the same value in every run and on every machine.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs {

// MurmurHash2 (multiplier 0x5BD1E995, shift 24) of the text's bytes with the seed 0x9747B28C.
[[nodiscard]] uint32_t MurmurHash2(std::string_view text);

} // namespace rs
