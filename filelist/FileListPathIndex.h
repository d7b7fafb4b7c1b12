// The exact half of the list's duplicate test: every distinct path of the store once, with the number
// of items that have it.
//
// Design: open addressing with linear probing over small slots (where the text lies, hash, count),
// and the texts copied into blocks that never move. Adding a path thus costs no allocation of its
// own, a lookup touches one slot and reads the text only when the hashes agree, and the cost per path
// stays the same from a hundred paths to millions, where a node-based map pays an allocation and
// several cache misses per path. The hash is the Bloom filter's (MurmurHash2), computed once for
// both, and kept in the slot, so that a larger Bloom filter takes every path, and a larger table every
// slot, without reading a text again.
//
// A path's home slot is taken from the top bits of its spread hash, so a table twice the size puts
// it at twice the position: rebuilding walks the old table in memory order and fills the new one
// nearly in memory order too, instead of scattering every slot over tens of megabytes. The table and
// the later text blocks are large blocks (huge pages), which a long list touches at random.
//
// Adding a path normally follows a test of the same path (is it in the list already?): the last path
// asked about is remembered with its hash and, while the table does not change, the slot the lookup
// ended at, so the add neither hashes nor probes again.
//
// A path whose last item went keeps its slot with the count 0 (so probing goes past it), and its text
// stays in its block; both are dropped when the table is rebuilt, which happens when live and dropped
// slots together fill it.
#pragma once

#include "platform/LargeBuffers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class TFileListPathIndex
{
public:
    // MurmurHash2 of the path. The path is remembered with its hash, so that asking again for the
    // same path (the add after the test) does not hash it again. Not for use from several threads.
    [[nodiscard]] uint32_t HashOf(std::string_view path) const;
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
        // The text's bytes, preceded by its length (4 bytes); nullptr: the slot was never used.
        const char* Text = nullptr;
        uint32_t Hash = 0;
        uint32_t Count = 0;
    };
    struct TBlockDeleter
    {
        size_t Bytes = 0;
        void operator()(char* data) const noexcept { FreeLargeBlock(data, Bytes); }
    };
    using TBlock = std::unique_ptr<char[], TBlockDeleter>;
    static constexpr size_t kNoSlot = ~size_t(0);

    [[nodiscard]] size_t HomeSlot(uint32_t hash) const;
    // The slot of the path, or of the first never-used slot where it would go.
    [[nodiscard]] size_t Find(std::string_view path, uint32_t hash) const;
    // Find, taking the slot of the last lookup when it was of this path and the table is unchanged.
    [[nodiscard]] size_t FindRemembered(std::string_view path, uint32_t hash) const;
    [[nodiscard]] bool IsRemembered(std::string_view path, uint32_t hash) const;
    [[nodiscard]] const char* StoreText(std::string_view path);
    [[nodiscard]] char* NewBlock(size_t bytes);
    // A table with room for at least the live paths twice over; the texts of dropped paths go.
    void Rebuild(size_t minimumSlots);

    std::vector<TSlot, TLargeArrayAllocator<TSlot>> m_slots;
    int m_shift = 64; // the home slot is the spread hash shifted right by this
    size_t m_used = 0; // slots with a text, live or dropped
    size_t m_live = 0; // slots with a count above 0
    std::vector<TBlock> m_blocks;
    size_t m_blockFree = 0; // bytes left in the block texts are added to
    char* m_blockNext = nullptr; // where the next text goes in that block
    size_t m_nextBlockSize = 0;
    // The last path asked about, its hash, and the slot its lookup ended at (kNoSlot: not looked up
    // since the table last changed).
    mutable std::string m_askedPath;
    mutable uint32_t m_askedHash = 0;
    mutable bool m_asked = false;
    mutable size_t m_askedSlot = kNoSlot;
};

} // namespace rs
