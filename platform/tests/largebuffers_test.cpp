// The large blocks behind long arrays: a block holds what it promises, large ones start on a huge-page
// boundary, and an array growing through the heap and the large sizes keeps its elements.
#include "platform/LargeBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rs {
namespace {

    TEST(LargeBuffers, BlocksHoldTheirWholeCapacity)
    {
        for (const size_t bytes :
            { size_t(1), kLargeBlockSmallest - 1, kLargeBlockSmallest, kHugePageSize, 3 * kHugePageSize + 1 }) {
            const size_t capacity = LargeBlockCapacity(bytes);
            EXPECT_GE(capacity, bytes);
            auto* block = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
            ASSERT_NE(block, nullptr);
#if defined(__linux__)
            if (bytes >= kLargeBlockSmallest) {
                EXPECT_EQ(capacity % kHugePageSize, 0u) << bytes;
                EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePageSize, 0u) << bytes;
            } else {
                EXPECT_EQ(capacity, bytes);
            }
#endif
            // Every byte of the capacity is the block's own.
            std::memset(block, 0xA5, capacity);
            EXPECT_EQ(block[capacity - 1], 0xA5);
            FreeLargeBlock(block, bytes);
        }
        FreeLargeBlock(nullptr, kHugePageSize); // nothing to give back: no harm
    }

    TEST(LargeBuffers, GrowingArrayKeepsItsElements)
    {
        // Strings long enough to live on the heap, so that a move that lost one would show.
        std::vector<std::string, TLargeArrayAllocator<std::string>> texts;
        const size_t count = 3 * kHugePageSize / sizeof(std::string);
        for (size_t i = 0; i < count; ++i) {
            if (texts.size() == texts.capacity())
                texts.reserve(TLargeArrayAllocator<std::string>::Capacity(2 * texts.capacity() + 1));
            texts.push_back("element number " + std::to_string(i) + " of the array");
        }
        for (size_t i = 0; i < count; i += 997)
            ASSERT_EQ(texts[i], "element number " + std::to_string(i) + " of the array");
        auto copy = texts;
        texts.clear();
        texts.shrink_to_fit();
        EXPECT_EQ(copy.back(), "element number " + std::to_string(count - 1) + " of the array");
    }

} // namespace
} // namespace rs
