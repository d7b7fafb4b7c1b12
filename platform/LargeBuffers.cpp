// Huge-page advice for large text buffers, and the large blocks of long arrays; see LargeBuffers.h.
#include "platform/LargeBuffers.h"

#include <cstdint>
#include <cstdlib>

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

#if defined(__linux__) && defined(MADV_HUGEPAGE)

size_t LargeBlockCapacity(size_t bytes)
{
    if (bytes < kLargeBlockSmallest || bytes > std::numeric_limits<size_t>::max() / 2)
        return bytes;
    return (bytes + kHugePageSize - 1) & ~(kHugePageSize - 1);
}

void* AllocateLargeBlock(size_t bytes)
{
    if (bytes < kLargeBlockSmallest)
        return ::operator new(bytes);
    if (bytes > std::numeric_limits<size_t>::max() / 2)
        throw std::bad_alloc();
    // Aligned, so that every 2 MiB of the block can take one huge page.
    const size_t size = LargeBlockCapacity(bytes);
    void* block = nullptr;
    if (::posix_memalign(&block, kHugePageSize, size) != 0)
        throw std::bad_alloc();
    // Only a hint: a system without transparent huge pages refuses it and backs the block as usual.
    [[maybe_unused]] const int ignored = ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* data, size_t bytes) noexcept
{
    if (data == nullptr)
        return;
    if (bytes < kLargeBlockSmallest)
        ::operator delete(data);
    else
        ::free(data);
}

#else

size_t LargeBlockCapacity(size_t bytes) { return bytes; }
void* AllocateLargeBlock(size_t bytes) { return ::operator new(bytes); }
void FreeLargeBlock(void* data, size_t) noexcept { ::operator delete(data); }

#endif

} // namespace rs
