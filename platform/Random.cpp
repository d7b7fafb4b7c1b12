// The process-wide pseudo-random generator; see Random.h.
#include "platform/Random.h"

#include <mutex>
#include <random>

namespace rs {

namespace {

    struct TSharedGenerator
    {
        std::mutex lock;
        std::mt19937 engine { std::random_device {}() };
    };

    TSharedGenerator& SharedGenerator()
    {
        static TSharedGenerator generator;
        return generator;
    }

} // namespace

void SetRandomSeed(uint32_t seed)
{
    TSharedGenerator& generator = SharedGenerator();
    std::lock_guard guard(generator.lock);
    generator.engine.seed(seed);
}

int32_t RandomInteger(int32_t range)
{
    if (range < 1)
        return 0;
    TSharedGenerator& generator = SharedGenerator();
    std::lock_guard guard(generator.lock);
    // The distribution is written out rather than taken from <random>, whose distributions may draw
    // differently between standard libraries; a seed must give the same sequence everywhere.
    const uint64_t draw = generator.engine();
    return static_cast<int32_t>((draw * static_cast<uint64_t>(range)) >> 32);
}

} // namespace rs
