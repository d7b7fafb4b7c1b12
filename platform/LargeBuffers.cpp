// Huge-page advice for large text buffers; see LargeBuffers.h.
#include "platform/LargeBuffers.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rs {

void AdviseLargeBuffer([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Below a few huge pages the advice saves little and would only split the allocator's mappings.
    constexpr size_t kSmallest = size_t(8) << 20;
    if (data == nullptr || bytes < kSmallest)
        return;
    static const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<uintptr_t>(data) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(pageSize - 1);
    if (end > start) {
        // Only a hint: a system without transparent huge pages refuses it, and nothing changes.
        [[maybe_unused]] const int ignored = ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
}

} // namespace rs
