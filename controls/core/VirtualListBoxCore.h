// The list box with IDs without its window: entries with an integer and a string ID, deleting the
// selected (or unselected) entries with a veto per entry, and reordering by a permutation, by a
// list of integer IDs or by dropping the selected entries onto another. TVirtualListBox (controls/)
// shows it; the selection is asked of the view side below, whose defaults keep one of their own.
#pragma once

#include "foundation/KVLBasicTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

struct TVirtualListBoxItem
{
    int32_t Data = 0;
    std::string StrID;
    int32_t IntID = 0;
    std::string Text;
    bool Enabled = true;
};
using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

class TVirtualListBoxCore;

using TVirtualListBoxNotifyEvent = std::function<void(TVirtualListBoxCore* sender)>;
using TVirtualListBoxDeleteItemProc = std::function<void(
    TVirtualListBoxCore* sender, int32_t itemIndex, int32_t intID, const std::string& strID, bool& canDelete)>;
using TVirtualListBoxRearrangingInitProc
    = std::function<void(TVirtualListBoxCore* sender, const TIntArray& newOrder, bool& canRearrange)>;

class TVirtualListBoxCore
{
public:
    TVirtualListBoxCore() = default;
    virtual ~TVirtualListBoxCore() = default;
    TVirtualListBoxCore(const TVirtualListBoxCore&) = delete;
    TVirtualListBoxCore& operator=(const TVirtualListBoxCore&) = delete;

    bool AllowDelKey = true;

    TVirtualListBoxDeleteItemProc OnDeleteItem;
    TVirtualListBoxNotifyEvent OnDeletionDone;
    TVirtualListBoxRearrangingInitProc OnRearrangingInit;
    TVirtualListBoxNotifyEvent OnRearrangingDone;

    [[nodiscard]] const TVirtualListBoxItems& Items() const { return m_items; }
    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    int32_t AddItem(const std::string& text, int32_t intID, const std::string& strID, bool enabled, int32_t data);
    void Clear();
    void DeleteSelected() { DeleteItems(false); }
    // Deletes the selected entries, or with inverse the unselected ones; OnDeleteItem may keep each.
    void DeleteItems(bool inverse);
    [[nodiscard]] TIntArray GetIntIDs() const;
    [[nodiscard]] int32_t IndexOfIntID(int32_t id) const;
    // The entry at new position i is the one at order[i]; only a permutation of all positions is
    // taken, anything else returns False and changes nothing.
    bool SetOrder(const TIntArray& order);
    // Brings the IDs to the number of entries (dropping IDs no entry has, appending the missing ones)
    // and puts the entries in that order; False, with no change, when that fails.
    bool SetOrderByIntIDs(TIntArray& ids);
    // The order a drop of the selected entries onto the target (-1: below the last) gives.
    [[nodiscard]] TIntArray DropOrder(int32_t target) const;
    // Applies DropOrder unless OnRearrangingInit refuses it.
    void DropSelected(int32_t target);

    // ---- View side; the defaults keep a selection of their own ----
    [[nodiscard]] virtual bool IsItemSelected(int32_t index) const;
    virtual void ClearItemSelection();
    virtual void SelectItem(int32_t index, bool selected);

protected:
    // The number of entries changed: the view's row count follows.
    virtual void SyncItemCount() { m_selected.resize(m_items.size(), 0); }
    virtual void Repaint() { }

private:
    TVirtualListBoxItems m_items;
    std::vector<char> m_selected;
};

} // namespace rs
