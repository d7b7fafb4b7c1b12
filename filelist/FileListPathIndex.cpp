// The list's index of its paths: open addressing over slots, texts in blocks that never move.
#include "filelist/FileListPathIndex.h"

#include "foundation/KVLMurmurHash.h"

#include <algorithm>
#include <cstring>

namespace rs {

namespace {

    // The first text block; each further one is twice as large up to a huge page, so that a short
    // list takes little memory and a long one few blocks, in huge pages. A text longer than a quarter
    // of the block gets a block of its own.
    constexpr size_t kFirstBlockSize = size_t(64) << 10;
    constexpr size_t kLengthBytes = sizeof(uint32_t);
    constexpr size_t kInitialSlots = 1024;

    uint32_t StoredLength(const char* text)
    {
        uint32_t length = 0;
        std::memcpy(&length, text - kLengthBytes, kLengthBytes);
        return length;
    }

    std::string_view StoredText(const char* text) { return { text, StoredLength(text) }; }

} // namespace

size_t TFileListPathIndex::HomeSlot(uint32_t hash) const
{
    // Spreads the hash over the top bits, so that hashes alike in some bits do not crowd.
    return size_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

size_t TFileListPathIndex::Find(std::string_view path, uint32_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = HomeSlot(hash);; i = (i + 1) & mask) {
        const TSlot& slot = m_slots[i];
        if (slot.Text == nullptr)
            return i;
        if (slot.Hash == hash && StoredText(slot.Text) == path)
            return i;
    }
}

uint32_t TFileListPathIndex::HashOf(std::string_view path) const
{
    if (m_asked && path == m_askedPath)
        return m_askedHash;
    m_askedPath.assign(path);
    m_askedHash = MurmurHash2(path);
    m_asked = true;
    m_askedSlot = kNoSlot;
    // The lookup or the add that follows reads the path's home slot, in a long list far from the
    // last one: it is fetched while the caller tests the Bloom filter.
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[HomeSlot(m_askedHash)]);
    return m_askedHash;
}

bool TFileListPathIndex::IsRemembered(std::string_view path, uint32_t hash) const
{
    return m_asked && hash == m_askedHash && path == m_askedPath;
}

size_t TFileListPathIndex::FindRemembered(std::string_view path, uint32_t hash) const
{
    if (!IsRemembered(path, hash))
        return Find(path, hash);
    if (m_askedSlot == kNoSlot)
        m_askedSlot = Find(path, hash);
    return m_askedSlot;
}

bool TFileListPathIndex::Contains(std::string_view path, uint32_t hash) const
{
    if (m_live == 0)
        return false;
    const TSlot& slot = m_slots[FindRemembered(path, hash)];
    return slot.Text != nullptr && slot.Count > 0;
}

void TFileListPathIndex::Add(std::string_view path, uint32_t hash)
{
    // Kept at most three quarters full, so that a probe ends after a few slots.
    if (4 * (m_used + 1) > 3 * m_slots.size())
        Rebuild(std::max(kInitialSlots, 2 * (m_live + 1)));
    const size_t at = FindRemembered(path, hash);
    TSlot& slot = m_slots[at];
    if (slot.Text == nullptr) {
        slot.Text = StoreText(path);
        slot.Hash = hash;
        ++m_used;
        // A lookup that ended at this never-used slot would now go on past it; only the path that
        // took it still ends here.
        m_askedSlot = IsRemembered(path, hash) ? at : kNoSlot;
    }
    if (slot.Count++ == 0)
        ++m_live;
}

void TFileListPathIndex::Remove(std::string_view path, uint32_t hash)
{
    if (m_live == 0)
        return;
    // Counts do not change where a lookup ends, so a remembered slot stays right.
    TSlot& slot = m_slots[FindRemembered(path, hash)];
    if (slot.Text != nullptr && slot.Count > 0 && --slot.Count == 0)
        --m_live;
}

void TFileListPathIndex::Clear()
{
    decltype(m_slots)().swap(m_slots);
    m_shift = 64;
    m_blocks.clear();
    m_used = 0;
    m_live = 0;
    m_blockFree = 0;
    m_blockNext = nullptr;
    m_nextBlockSize = 0;
    m_askedSlot = kNoSlot;
}

char* TFileListPathIndex::NewBlock(size_t bytes)
{
    const size_t capacity = LargeBlockCapacity(bytes);
    // Not zero-filled: every byte is written before it is read.
    m_blocks.push_back(TBlock(static_cast<char*>(AllocateLargeBlock(capacity)), TBlockDeleter { capacity }));
    return m_blocks.back().get();
}

const char* TFileListPathIndex::StoreText(std::string_view path)
{
    const size_t bytes = kLengthBytes + path.size();
    char* target = nullptr;
    if (bytes > m_blockFree) {
        const size_t blockSize = std::max(kFirstBlockSize, m_nextBlockSize);
        if (bytes > blockSize / 4) {
            // A long text takes a block of its own, and the current block keeps what it had left.
            target = NewBlock(bytes);
        } else {
            m_blockNext = NewBlock(blockSize);
            m_blockFree = LargeBlockCapacity(blockSize);
            m_nextBlockSize = std::min(2 * blockSize, kHugePageSize);
        }
    }
    if (target == nullptr) {
        target = m_blockNext;
        m_blockNext += bytes;
        m_blockFree -= bytes;
    }
    const auto length = static_cast<uint32_t>(path.size());
    std::memcpy(target, &length, kLengthBytes);
    if (!path.empty())
        std::memcpy(target + kLengthBytes, path.data(), path.size());
    return target + kLengthBytes;
}

void TFileListPathIndex::Rebuild(size_t minimumSlots)
{
    size_t slotCount = kInitialSlots;
    int shift = 64 - 10;
    while (slotCount < minimumSlots) {
        slotCount *= 2;
        --shift;
    }
    // The texts of dropped paths go only when there are more of them than live ones: copying the
    // live texts costs a pass over them.
    const bool compact = m_used - m_live > m_live;
    decltype(m_slots) old;
    old.swap(m_slots);
    m_slots.assign(slotCount, TSlot {});
    m_shift = shift;
    m_used = 0;
    m_live = 0;
    m_askedSlot = kNoSlot;
    std::vector<TBlock> oldBlocks;
    if (compact) {
        oldBlocks.swap(m_blocks);
        m_blockFree = 0;
        m_blockNext = nullptr;
        m_nextBlockSize = 0;
    }
    const size_t mask = slotCount - 1;
    for (const TSlot& slot : old) {
        if (slot.Text == nullptr || slot.Count == 0)
            continue;
        // The paths are distinct: each takes the first never-used slot from its home on.
        size_t i = HomeSlot(slot.Hash);
        while (m_slots[i].Text != nullptr)
            i = (i + 1) & mask;
        TSlot& target = m_slots[i];
        target = slot;
        if (compact)
            target.Text = StoreText(StoredText(slot.Text));
        ++m_used;
        ++m_live;
    }
}

} // namespace rs
