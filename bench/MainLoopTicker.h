// For the benchmarks that measure how long the main loop stalls while readers hand over their values:
// a call that queues itself again on the main loop each time it runs, keeping the longest gap.
#pragma once

#include "platform/MainThreadCalls.h"

#include <algorithm>
#include <chrono>

namespace rs::bench {

struct TTicker
{
    TMainThreadCalls Calls;
    std::chrono::steady_clock::time_point Last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration Longest {};
    bool On = true;

    void Tick()
    {
        const auto now = std::chrono::steady_clock::now();
        Longest = std::max(Longest, now - Last);
        Last = now;
        if (On)
            Calls.Post([this] { Tick(); });
    }
};

} // namespace rs::bench
