// Which items of the list lead to which file (device and inode), so that one file reached by two names
// (a link to it, a linked folder on the way) is found listed without resolving every name.
//
// Design: the identity itself stays in the item; the index keeps only, per item, the item's position
// and a hash of its identity (8 bytes in an open-addressed table), not a copy of its path, so that a
// long list pays a few bytes per file for the test instead of a node, an array and a path copy. Items
// move (sorting, removals) without telling the index: every position found is checked against the
// item now there, and a position that no longer holds an item of the identity it was recorded for
// makes the index rebuild itself from the items once. Positions recorded for an identity that all
// still hold items of it are distinct items of it, so a checked answer names each such item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rs {

class TFileListIdentityIndex
{
public:
    using TIdentity = std::pair<uint64_t, uint64_t>; // device, inode
    // The identity of the item at a position, nothing for an item without one (a folder).
    using TIdentityAt = std::function<std::optional<TIdentity>(size_t)>;

    // The item at position now has id. itemCount: the items there are, this one counted; identityAt
    // reads any of them, for a rebuild.
    void Add(size_t position, const TIdentity& id, size_t itemCount, const TIdentityAt& identityAt);
    // The positions of the items that lead to id (mostly none or one), checked against the items.
    [[nodiscard]] std::vector<size_t> PositionsOf(const TIdentity& id, size_t itemCount, const TIdentityAt& identityAt);
    void Clear();
    // The items recorded (positions, checked or not).
    [[nodiscard]] size_t Count() const { return m_count; }

private:
    struct TSlot
    {
        uint32_t Position = kEmpty;
        uint32_t Hash = 0;
    };
    static constexpr uint32_t kEmpty = ~uint32_t(0);

    [[nodiscard]] static uint32_t HashOf(const TIdentity& id);
    void Insert(size_t position, uint32_t hash);
    // Records every item that has an identity anew, in a table with room for them.
    void Rebuild(size_t itemCount, const TIdentityAt& identityAt);
    // Looks id up; false when a recorded position no longer holds an item of it.
    bool Collect(const TIdentity& id, uint32_t hash, size_t itemCount, const TIdentityAt& identityAt,
        std::vector<size_t>& positions) const;

    std::vector<TSlot> m_slots;
    size_t m_count = 0;
};

} // namespace rs
