// The list's index from a file's identity to the items that lead to it; see FileListIdentityIndex.h.
#include "filelist/FileListIdentityIndex.h"

#include "foundation/IdentityTables.h"

namespace rs {

uint32_t TFileListIdentityIndex::HashOf(const TIdentity& id)
{
    return static_cast<uint32_t>(MixFileIdentity(id.first, id.second));
}

void TFileListIdentityIndex::Insert(size_t position, uint32_t hash)
{
    size_t i = hash & (m_slots.size() - 1);
    while (m_slots[i].Position != kEmpty)
        i = NextIdentitySlot(i, m_slots.size());
    m_slots[i] = TSlot { static_cast<uint32_t>(position), hash };
    ++m_count;
}

void TFileListIdentityIndex::Rebuild(size_t itemCount, const TIdentityAt& identityAt)
{
    size_t withIdentity = 0;
    for (size_t i = 0; i < itemCount; ++i)
        if (identityAt(i))
            ++withIdentity;
    m_slots.assign(IdentityTableSizeFor(withIdentity + 1), TSlot {});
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
    if (IdentityTableFull(m_count, m_slots.size())) {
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
    for (size_t i = hash & (m_slots.size() - 1); m_slots[i].Position != kEmpty;
         i = NextIdentitySlot(i, m_slots.size())) {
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
    for (size_t i = hash & (m_slots.size() - 1); m_slots[i].Position != kEmpty; i = NextIdentitySlot(i, m_slots.size()))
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
