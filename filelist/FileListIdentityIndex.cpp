// The list's index from a file's identity to the items that lead to it; see FileListIdentityIndex.h.
#include "filelist/FileListIdentityIndex.h"

namespace rs {

uint32_t TFileListIdentityIndex::HashOf(const TIdentity& id)
{
    uint64_t h = id.second * 0x9E3779B97F4A7C15ULL ^ (id.first + 0x632BE59BD9B4E019ULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

void TFileListIdentityIndex::Insert(size_t position, uint32_t hash)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].Position != kEmpty)
        i = (i + 1) & mask;
    m_slots[i] = TSlot { static_cast<uint32_t>(position), hash };
    ++m_count;
}

void TFileListIdentityIndex::Rebuild(size_t itemCount, const TIdentityAt& identityAt)
{
    size_t withIdentity = 0;
    for (size_t i = 0; i < itemCount; ++i)
        if (identityAt(i))
            ++withIdentity;
    // At most three quarters full, so that a probe ends soon.
    size_t size = 16;
    while (size * 3 < (withIdentity + 1) * 4)
        size *= 2;
    m_slots.assign(size, TSlot {});
    m_count = 0;
    for (size_t i = 0; i < itemCount; ++i)
        if (const std::optional<TIdentity> id = identityAt(i))
            Insert(i, HashOf(*id));
}

void TFileListIdentityIndex::Add(size_t position, const TIdentity& id, size_t itemCount, const TIdentityAt& identityAt)
{
    // Positions beyond what a slot holds are not recorded; the list never grows that far.
    if (position >= kEmpty)
        return;
    if ((m_count + 1) * 4 > m_slots.size() * 3) {
        // The rebuild records this item too, and drops what moved away.
        Rebuild(itemCount, identityAt);
        return;
    }
    Insert(position, HashOf(id));
}

bool TFileListIdentityIndex::Collect(const TIdentity& id, uint32_t hash, size_t itemCount,
    const TIdentityAt& identityAt, std::vector<size_t>& positions) const
{
    positions.clear();
    if (m_slots.empty())
        return true;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].Position != kEmpty; i = (i + 1) & mask) {
        const TSlot& slot = m_slots[i];
        if (slot.Hash != hash)
            continue;
        const std::optional<TIdentity> now
            = slot.Position < itemCount ? identityAt(slot.Position) : std::optional<TIdentity>();
        // Another item at the position: the one recorded has moved or gone (or, rarely, another file
        // shares the hash, which a rebuild tells apart).
        if (now != id)
            return false;
        positions.push_back(slot.Position);
    }
    return true;
}

std::vector<size_t> TFileListIdentityIndex::PositionsOf(
    const TIdentity& id, size_t itemCount, const TIdentityAt& identityAt)
{
    std::vector<size_t> positions;
    const uint32_t hash = HashOf(id);
    if (Collect(id, hash, itemCount, identityAt, positions))
        return positions;
    Rebuild(itemCount, identityAt);
    // Fresh from the items: a position of the same hash and another identity is only a second file
    // that shares the hash, and is passed over.
    positions.clear();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].Position != kEmpty; i = (i + 1) & mask)
        if (m_slots[i].Hash == hash && identityAt(m_slots[i].Position) == id)
            positions.push_back(m_slots[i].Position);
    return positions;
}

void TFileListIdentityIndex::Clear()
{
    std::vector<TSlot>().swap(m_slots);
    m_count = 0;
}

} // namespace rs
