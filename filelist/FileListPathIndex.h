// The exact half of the list's duplicate test: every distinct path of the store once, with the number
// of items that have it.
//
// Design: open addressing with linear probing over small slots (hash, count, where the text lies),
// and the texts copied into large blocks that never move. Adding a path thus costs no allocation of
// its own, a lookup touches one slot and reads the text only when the hashes agree, and growing the
// table walks the slots in memory order; so the cost per path stays the same from a hundred paths to
// millions, where a node-based map pays an allocation and several cache misses per path. The hash is
// the Bloom filter's (MurmurHash2), computed once by the caller for both, and kept in the slot, so
// that a larger Bloom filter takes every path without hashing its text again.
//
// A path whose last item went keeps its slot with the count 0 (so probing goes past it), and its text
// stays in its block; both are dropped when the table is rebuilt, which happens when live and dropped
// slots together fill it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rs {

class TFileListPathIndex
{
public:
    // True when at least one item has the path; hash is MurmurHash2 of the path.
    [[nodiscard]] bool Contains(std::string_view path, uint32_t hash) const;
    // One more item has the path.
    void Add(std::string_view path, uint32_t hash);
    // One item fewer has the path (nothing when none has it).
    void Remove(std::string_view path, uint32_t hash);
    void Clear();
    // Calls f(hash, count) for every path that items have.
    template <class F> void ForEachPath(F&& f) const
    {
        for (const TSlot& slot : m_slots)
            if (slot.Text != nullptr && slot.Count > 0)
                f(slot.Hash, slot.Count);
    }

private:
    struct TSlot
    {
        const char* Text = nullptr; // nullptr: the slot was never used
        uint32_t Length = 0;
        uint32_t Hash = 0;
        uint32_t Count = 0;
    };
    // The slot of the path, or of the first never-used slot where it would go.
    [[nodiscard]] size_t Find(std::string_view path, uint32_t hash) const;
    [[nodiscard]] const char* StoreText(std::string_view path);
    // A table with room for at least the live paths twice over; the texts of dropped paths go.
    void Rebuild(size_t minimumSlots);

    std::vector<TSlot> m_slots;
    size_t m_used = 0; // slots with a text, live or dropped
    size_t m_live = 0; // slots with a count above 0
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockFree = 0; // bytes left in the last block
    std::vector<std::unique_ptr<char[]>> m_longTexts;
};

} // namespace rs
