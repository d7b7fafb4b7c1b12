// What the program's open-addressed tables of file identities (device and inode) share: how an
// identity is mixed into a hash, and the rule by which such a table grows. A table is a power of two
// in size, probes linearly, and is kept at most three quarters full, so that a probe ends soon.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rs {

// Inodes of one device are mostly neighbours, and devices few: both are spread over all 64 bits, so
// that the low bits a table uses differ from one file to the next.
[[nodiscard]] constexpr uint64_t MixFileIdentity(uint64_t device, uint64_t inode)
{
    uint64_t h = inode * 0x9E3779B97F4A7C15ULL ^ (device + 0x632BE59BD9B4E019ULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return h;
}

// Whether a table of slotCount slots holding count entries must grow before it takes one more.
[[nodiscard]] constexpr bool IdentityTableFull(size_t count, size_t slotCount) { return (count + 1) * 4 > slotCount * 3; }

// The size of a table that holds count entries within its fill.
[[nodiscard]] constexpr size_t IdentityTableSizeFor(size_t count)
{
    size_t size = 16;
    while (size * 3 < count * 4)
        size *= 2;
    return size;
}

// The slot a probe goes on to from slot i of a table of slotCount slots.
[[nodiscard]] constexpr size_t NextIdentitySlot(size_t i, size_t slotCount) { return (i + 1) & (slotCount - 1); }

} // namespace rs
