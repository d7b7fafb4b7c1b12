// The list's index of its paths: open addressing over slots, texts in blocks that never move.
#include "filelist/FileListPathIndex.h"

#include <algorithm>
#include <cstring>

namespace rs {

namespace {

    // Texts are copied into blocks of this size; a text longer than a quarter of it gets a block of
    // its own. Small enough that the allocator serves blocks from its heap, where a list that is
    // emptied and filled again finds them, instead of mapping fresh pages for each.
    constexpr size_t kBlockSize = size_t(64) << 10;
    constexpr size_t kInitialSlots = 1024;

    // Spreads the hash over the slot index, so that hashes alike in their low bits do not crowd.
    size_t SlotOf(uint32_t hash, size_t mask) { return size_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

} // namespace

size_t TFileListPathIndex::Find(std::string_view path, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = SlotOf(hash, mask);; i = (i + 1) & mask) {
        const TSlot& slot = m_slots[i];
        if (slot.Text == nullptr)
            return i;
        if (slot.Hash == hash && slot.Length == path.size() && std::memcmp(slot.Text, path.data(), path.size()) == 0)
            return i;
    }
}

bool TFileListPathIndex::Contains(std::string_view path, uint32_t hash) const
{
    if (m_live == 0)
        return false;
    const TSlot& slot = m_slots[Find(path, hash)];
    return slot.Text != nullptr && slot.Count > 0;
}

void TFileListPathIndex::Add(std::string_view path, uint32_t hash)
{
    // Kept at most three quarters full, so that a probe ends after a few slots.
    if (4 * (m_used + 1) > 3 * m_slots.size())
        Rebuild(std::max(kInitialSlots, 2 * (m_live + 1)));
    TSlot& slot = m_slots[Find(path, hash)];
    if (slot.Text == nullptr) {
        slot.Text = StoreText(path);
        slot.Length = static_cast<uint32_t>(path.size());
        slot.Hash = hash;
        ++m_used;
    }
    if (slot.Count++ == 0)
        ++m_live;
}

void TFileListPathIndex::Remove(std::string_view path, uint32_t hash)
{
    if (m_live == 0)
        return;
    TSlot& slot = m_slots[Find(path, hash)];
    if (slot.Text != nullptr && slot.Count > 0 && --slot.Count == 0)
        --m_live;
}

void TFileListPathIndex::Clear()
{
    m_slots.clear();
    m_blocks.clear();
    m_longTexts.clear();
    m_used = 0;
    m_live = 0;
    m_blockFree = 0;
}

const char* TFileListPathIndex::StoreText(std::string_view path)
{
    if (path.empty())
        return "";
    char* text = nullptr;
    if (path.size() > kBlockSize / 4) {
        // A long text takes a block of its own, and the current block keeps what it had left.
        m_longTexts.push_back(std::unique_ptr<char[]>(new char[path.size()]));
        text = m_longTexts.back().get();
    } else {
        if (path.size() > m_blockFree) {
            // Not zero-filled: every byte is written before it is read.
            m_blocks.push_back(std::unique_ptr<char[]>(new char[kBlockSize]));
            m_blockFree = kBlockSize;
        }
        text = m_blocks.back().get() + (kBlockSize - m_blockFree);
        m_blockFree -= path.size();
    }
    std::memcpy(text, path.data(), path.size());
    return text;
}

void TFileListPathIndex::Rebuild(size_t minimumSlots)
{
    size_t slotCount = kInitialSlots;
    while (slotCount < minimumSlots)
        slotCount *= 2;
    // The texts of dropped paths go only when there are more of them than live ones: copying the
    // live texts costs a pass over them.
    const bool compact = m_used - m_live > m_live;
    std::vector<TSlot> old;
    old.swap(m_slots);
    m_slots.assign(slotCount, TSlot {});
    m_used = 0;
    m_live = 0;
    std::vector<std::unique_ptr<char[]>> oldBlocks;
    std::vector<std::unique_ptr<char[]>> oldLongTexts;
    if (compact) {
        oldBlocks.swap(m_blocks);
        oldLongTexts.swap(m_longTexts);
        m_blockFree = 0;
    }
    for (const TSlot& slot : old) {
        if (slot.Text == nullptr || slot.Count == 0)
            continue;
        TSlot& target = m_slots[Find(std::string_view(slot.Text, slot.Length), slot.Hash)];
        target = slot;
        if (compact)
            target.Text = StoreText(std::string_view(slot.Text, slot.Length));
        ++m_used;
        ++m_live;
    }
}

} // namespace rs
