// The list box's entries: adding, deleting and reordering.
#include "controls/core/VirtualListBoxCore.h"

#include <algorithm>

namespace rs {

// The new entry goes to the end, so its index is the count minus one; IDs are not checked for
// repeats.
int32_t TVirtualListBoxCore::AddItem(
    const std::string& text, int32_t intID, const std::string& strID, bool enabled, int32_t data)
{
    m_items.push_back({ data, strID, intID, text, enabled });
    SyncItemCount();
    return Count() - 1;
}

void TVirtualListBoxCore::Clear()
{
    // No OnDeleteItem is asked here. The selection follows the empty list through SyncItemCount,
    // and OnDeletionDone still fires.
    m_items.clear();
    SyncItemCount();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListBoxCore::DeleteItems(bool inverse)
{
    // The entries to delete are decided first; with inverse they are the unselected ones.
    std::vector<char> doomed(m_items.size(), 0);
    size_t count = 0;
    for (size_t index = 0; index < m_items.size(); ++index)
        if (IsItemSelected(int32_t(index)) != inverse)
            doomed[index] = 1, ++count;
    if (count == 0)
        return;
    // With every entry doomed and no handler to veto, Clear does the work.
    if (count == m_items.size() && !OnDeleteItem) {
        Clear();
        return;
    }
    if (OnDeleteItem)
        for (size_t index = 0; index < m_items.size(); ++index)
            if (doomed[index] != 0) {
                bool canDelete = true;
                // The handler sees each entry's index from before any removal; clearing canDelete
                // keeps the entry.
                OnDeleteItem(this, int32_t(index), m_items[index].IntID, m_items[index].StrID, canDelete);
                doomed[index] = canDelete ? 1 : 0;
            }
    // The selection is cleared because survivors move to lower indexes. This and OnDeletionDone
    // happen even when the handler kept every entry.
    ClearItemSelection();
    size_t kept = 0;
    // Survivors slide down in order in one pass: doomed {0, 1, 0, 1} keeps entries 0 and 2 as the
    // new 0 and 1.
    for (size_t index = 0; index < m_items.size(); ++index)
        if (doomed[index] == 0) {
            if (kept != index)
                m_items[kept] = std::move(m_items[index]);
            ++kept;
        }
    m_items.resize(kept);
    SyncItemCount();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

TIntArray TVirtualListBoxCore::GetIntIDs() const
{
    TIntArray ids;
    ids.reserve(m_items.size());
    for (const TVirtualListBoxItem& item : m_items)
        ids.push_back(item.IntID);
    return ids;
}

int32_t TVirtualListBoxCore::IndexOfIntID(int32_t id) const
{
    const auto found = std::find_if(
        m_items.begin(), m_items.end(), [id](const TVirtualListBoxItem& item) { return item.IntID == id; });
    return found == m_items.end() ? -1 : static_cast<int32_t>(found - m_items.begin());
}

bool TVirtualListBoxCore::SetOrder(const TIntArray& order)
{
    if (order.size() != m_items.size())
        return false;
    // A repeated or outside index would copy one entry twice or read past the entries.
    std::vector<char> used(m_items.size(), 0);
    // With the size check this makes order a permutation: {2, 0, 1} passes for three entries,
    // while {0, 0, 1} fails on the repeat.
    for (const int32_t index : order) {
        if (index < 0 || size_t(index) >= m_items.size() || used[size_t(index)] != 0)
            return false;
        used[size_t(index)] = 1;
    }
    TVirtualListBoxItems reordered;
    reordered.reserve(m_items.size());
    for (const int32_t index : order)
        reordered.push_back(std::move(m_items[size_t(index)]));
    m_items = std::move(reordered);
    Repaint();
    return true;
}

bool TVirtualListBoxCore::SetOrderByIntIDs(TIntArray& ids)
{
    if (ids.size() > m_items.size()) {
        // Walking from the end keeps erase from shifting the indexes still to visit. The ids stay
        // changed even when false comes back.
        for (size_t k = ids.size(); k-- > 0;)
            if (IndexOfIntID(ids[k]) < 0)
                ids.erase(ids.begin() + std::ptrdiff_t(k));
    } else if (ids.size() < m_items.size()) {
        // Example: entries with IDs 5, 7 and 9 and ids {9, 5} become {9, 5, 7}, giving the order
        // {2, 0, 1}.
        for (const TVirtualListBoxItem& item : m_items)
            if (std::find(ids.begin(), ids.end(), item.IntID) == ids.end())
                ids.push_back(item.IntID);
    }
    if (ids.size() != m_items.size())
        return false;
    TIntArray order;
    order.reserve(ids.size());
    for (const int32_t id : ids) {
        const int32_t index = IndexOfIntID(id);
        // Repeated IDs, or entries sharing an ID, map two positions to one index and are refused.
        if (index < 0 || std::find(order.begin(), order.end(), index) != order.end())
            return false;
        order.push_back(index);
    }
    return SetOrder(order);
}

TIntArray TVirtualListBoxCore::DropOrder(int32_t target) const
{
    // Example with five entries, 1 and 3 selected, target 2: {0}, then {1, 3}, then {2, 4}. A
    // selected target is skipped in the last pass.
    if (target >= Count())
        target = -1;
    TIntArray order;
    order.reserve(m_items.size());
    for (int32_t index = 0; index < Count(); ++index)
        if (!IsItemSelected(index) && (target < 0 || index < target))
            order.push_back(index);
    for (int32_t index = 0; index < Count(); ++index)
        if (IsItemSelected(index))
            order.push_back(index);
    if (target >= 0)
        for (int32_t index = target; index < Count(); ++index)
            if (!IsItemSelected(index))
                order.push_back(index);
    return order;
}

void TVirtualListBoxCore::DropSelected(int32_t target)
{
    const TIntArray order = DropOrder(target);
    bool canRearrange = true;
    // The handler sees the planned order and may veto it; OnRearrangingDone fires only when
    // SetOrder applied it.
    if (OnRearrangingInit)
        OnRearrangingInit(this, order, canRearrange);
    if (canRearrange && SetOrder(order) && OnRearrangingDone)
        OnRearrangingDone(this);
}

bool TVirtualListBoxCore::IsItemSelected(int32_t index) const
{
    return index >= 0 && size_t(index) < m_selected.size() && m_selected[size_t(index)] != 0;
}

void TVirtualListBoxCore::ClearItemSelection() { std::fill(m_selected.begin(), m_selected.end(), char(0)); }

void TVirtualListBoxCore::SelectItem(int32_t index, bool selected)
{
    if (index >= 0 && size_t(index) < m_selected.size())
        m_selected[size_t(index)] = selected ? 1 : 0;
}

} // namespace rs
