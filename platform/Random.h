// The process-wide pseudo-random generator. One generator serves
// the whole program, so a seed set once makes every later draw repeatable (tests rely on that);
// without a seed it starts from a non-deterministic value. Draws are safe from any thread.
#pragma once

#include <cstdint>

namespace rs {

// Restarts the generator from a fixed seed.
void SetRandomSeed(uint32_t seed);
// A uniformly drawn integer in 0 .. range - 1; a range below 1 gives 0 without advancing the generator.
[[nodiscard]] int32_t RandomInteger(int32_t range);

} // namespace rs
