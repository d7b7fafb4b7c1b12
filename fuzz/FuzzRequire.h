// What a fuzz target does with a broken invariant: it aborts, so that libFuzzer records the input as a
// finding; an assert would be compiled out of a build with NDEBUG, this never is.
#pragma once

#include <cstdlib>

namespace rs::fuzz {

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace rs::fuzz
