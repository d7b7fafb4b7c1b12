// Sorting, rearranging and the in-list filter of the file list. The order of the rows is the order
// of the item store, so sorting and dragging rows reorder the store itself.
//
// Sorting computes every item's key once, before any comparison, so that a comparison is a plain
// integer, byte or floating comparison. A stable sort (the list's default) orders an index
// permutation with a merge sort and then moves every record once: equal keys keep their previous
// order in both directions, at n log n cost whatever the number of equal keys. Keys that are not a
// number take a fixed place after all numbers, so they cannot break the ordering.
#include "filelist/FileListViewCore.h"

#include "filelist/FileListViewColumnKinds.h"
#include "platform/Utf8.h"
#include "textengine/KVLRegExprHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace rs {

namespace {

    // Numbers before not-a-number; among numbers the direction's order.
    bool FloatLess(double a, double b, bool ascending)
    {
        const bool aNan = std::isnan(a);
        const bool bNan = std::isnan(b);
        if (aNan || bNan)
            return !aNan && bNan;
        return ascending ? a < b : b < a;
    }

    // Eight bytes of a text from a byte position on as an unsigned big-endian number, zero-padded: a
    // smaller number means a smaller text byte-wise, an equal one needs the rest compared.
    uint64_t TextPrefix(std::string_view text, size_t from)
    {
        uint64_t prefix = 0;
        for (size_t k = from; k < from + 8; ++k)
            prefix = prefix << 8 | (k < text.size() ? uint8_t(text[k]) : 0);
        return prefix;
    }

    // A copy of the item's keys only: the pivot needs nothing else.
    TFileListViewItem PivotOf(const TFileListViewItem& item)
    {
        TFileListViewItem pivot;
        pivot.SortKeyInt = item.SortKeyInt;
        pivot.SortKeyText = item.SortKeyText;
        pivot.SortKeyFloat = item.SortKeyFloat;
        return pivot;
    }

} // namespace

// ---- Keys ----

void TFileListViewCore::FillSortKeys(
    TFileListViewColumnType columnType, int32_t customIndex, int32_t& keyKind, bool& valid)
{
    const TFileListViewColumnKind* kind = FileListViewColumnKindOf(columnType);
    valid = kind != nullptr && kind->SortKey != nullptr;
    if (!valid)
        return;
    keyKind = kind->KeyKind;
    const TFileListViewSortSource sort { *this, columnType, customIndex };
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i)
        kind->SortKey(sort, FileItems[size_t(i)], i);
}

bool TFileListViewCore::KeyLess(const TFileListViewItem& a, const TFileListViewItem& b, bool ascending) const
{
    switch (m_sortKeyKind) {
    case flvKeyText:
        return ascending ? a.SortKeyText < b.SortKeyText : b.SortKeyText < a.SortKeyText;
    case flvKeyFloat:
        return FloatLess(a.SortKeyFloat, b.SortKeyFloat, ascending);
    default:
        return ascending ? a.SortKeyInt < b.SortKeyInt : b.SortKeyInt < a.SortKeyInt;
    }
}

bool TFileListViewCore::KeyEqual(const TFileListViewItem& a, const TFileListViewItem& b) const
{
    return !KeyLess(a, b, true) && !KeyLess(b, a, true);
}

// ---- Sorting ----

void TFileListViewCore::SortAscending(TFileListViewColumnType columnType, int32_t customIndex)
{
    SortByColumn(columnType, customIndex, true);
}

void TFileListViewCore::SortDescending(TFileListViewColumnType columnType, int32_t customIndex)
{
    SortByColumn(columnType, customIndex, false);
}

void TFileListViewCore::SortByColumn(TFileListViewColumnType columnType, int32_t customIndex, bool ascending)
{
    // A sort during a search would move items whose rows do not exist yet.
    if (SearchRunning)
        return;
    const int32_t count = GetItemCount();
    if (count < 2)
        return;
    bool valid = false;
    int32_t keyKind = flvKeyInteger;
    FillSortKeys(columnType, customIndex, keyKind, valid);
    if (!valid)
        return;
    m_sortKeyKind = keyKind;
    // Every item remembers where it stood, so that the view can keep its rows on their items.
    for (int32_t i = 0; i < count; ++i)
        FileItems[size_t(i)].SortPosition = i;
    if (SortStable) {
        ReorderItems(StableOrder(ascending));
    } else {
        TIntArray newIndexOfOld(static_cast<size_t>(count));
        BeginReorderItems();
        if (ascending)
            QuickSortAscending(0, count - 1);
        else
            QuickSortDescending(0, count - 1);
        for (int32_t i = 0; i < count; ++i)
            newIndexOfOld[size_t(FileItems[size_t(i)].SortPosition)] = i;
        TIntArray recent;
        for (const int32_t index : RecentlyAddedItems)
            recent.push_back(newIndexOfOld[size_t(index)]);
        RecentlyAddedItems = std::move(recent);
        EndReorderItems(m_filterOn ? TIntArray() : newIndexOfOld);
    }
    if (m_filterOn)
        ApplyFilter();
    if (OnSortingDone)
        OnSortingDone(this);
}

// The keys sit beside their item indexes in one array, so that the merge sort compares neighbours in
// memory instead of reaching into every item record.
TIntArray TFileListViewCore::StableOrder(bool ascending) const
{
    const auto sorted = [&](auto keys, auto less) {
        std::stable_sort(
            keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
        TIntArray order;
        order.reserve(keys.size());
        for (const auto& key : keys)
            order.push_back(key.second);
        return order;
    };
    const int32_t count = GetItemCount();
    switch (m_sortKeyKind) {
    case flvKeyText: {
        // The first sixteen bytes as two big-endian numbers (zero-padded) decide most comparisons
        // without reaching into the key texts; only equal beginnings compare the whole texts.
        struct TKey
        {
            uint64_t high;
            uint64_t low;
            int32_t index;
        };
        std::vector<TKey> keys;
        keys.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            const std::string& text = FileItems[size_t(i)].SortKeyText;
            keys.push_back({ TextPrefix(text, 0), TextPrefix(text, 8), i });
        }
        const auto less = [this](const TKey& a, const TKey& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            return FileItems[size_t(a.index)].SortKeyText < FileItems[size_t(b.index)].SortKeyText;
        };
        if (ascending)
            std::stable_sort(keys.begin(), keys.end(), less);
        else
            std::stable_sort(keys.begin(), keys.end(), [&](const TKey& a, const TKey& b) { return less(b, a); });
        TIntArray order;
        order.reserve(keys.size());
        for (const TKey& key : keys)
            order.push_back(key.index);
        return order;
    }
    case flvKeyFloat: {
        std::vector<std::pair<double, int32_t>> keys;
        keys.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            keys.emplace_back(FileItems[size_t(i)].SortKeyFloat, i);
        return sorted(std::move(keys), [ascending](double a, double b) { return FloatLess(a, b, ascending); });
    }
    default: {
        std::vector<std::pair<int64_t, int32_t>> keys;
        keys.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            keys.emplace_back(FileItems[size_t(i)].SortKeyInt, i);
        return ascending ? sorted(std::move(keys), std::less<int64_t>())
                         : sorted(std::move(keys), std::greater<int64_t>());
    }
    }
}

void TFileListViewCore::ReorderItems(const TIntArray& order)
{
    const size_t count = order.size();
    TIntArray newIndexOfOld(count);
    for (size_t k = 0; k < count; ++k)
        newIndexOfOld[size_t(order[k])] = int32_t(k);
    BeginReorderItems();
    // In place, cycle by cycle: every record is moved once (one more for the first of its cycle),
    // and no second store is allocated.
    std::vector<char> placed(count, 0);
    for (size_t start = 0; start < count; ++start) {
        if (placed[start] || size_t(order[start]) == start)
            continue;
        TFileListViewItem first = std::move(FileItems[start]);
        size_t at = start;
        for (;;) {
            placed[at] = 1;
            const size_t from = size_t(order[at]);
            if (from == start) {
                FileItems[at] = std::move(first);
                break;
            }
            FileItems[at] = std::move(FileItems[from]);
            at = from;
        }
    }
    // Indexes kept elsewhere follow their items.
    for (int32_t& index : RecentlyAddedItems)
        if (index >= 0 && size_t(index) < count)
            index = newIndexOfOld[size_t(index)];
    if (LastSelectedIndex >= 0 && size_t(LastSelectedIndex) < count)
        LastSelectedIndex = newIndexOfOld[size_t(LastSelectedIndex)];
    EndReorderItems(m_filterOn ? TIntArray() : newIndexOfOld);
}

// The list's own quicksort for SortStable off: middle pivot, whole records exchanged, recursion only
// into the left part.
void TFileListViewCore::QuickSort(int32_t left, int32_t right, bool ascending)
{
    while (left < right) {
        const TFileListViewItem pivot = PivotOf(FileItems[size_t(left + (right - left) / 2)]);
        int32_t i = left;
        int32_t j = right;
        do {
            while (KeyLess(FileItems[size_t(i)], pivot, ascending))
                ++i;
            while (KeyLess(pivot, FileItems[size_t(j)], ascending))
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(FileItems[size_t(i)], FileItems[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            QuickSort(left, j, ascending);
        left = i;
    }
}

void TFileListViewCore::QuickSortAscending(int32_t left, int32_t right) { QuickSort(left, right, true); }

void TFileListViewCore::QuickSortDescending(int32_t left, int32_t right) { QuickSort(left, right, false); }

// ---- Rearranging ----

bool TFileListViewCore::DragOverHandler(const void* source) const
{
    return m_allowItemRearranging && source == this && !m_filterOn && !SearchRunning;
}

void TFileListViewCore::DragDropHandler(const void* source, int32_t targetRow)
{
    if (!DragOverHandler(source))
        return;
    BeginViewUpdate();
    const int32_t count = std::min(m_rowCount, GetItemCount());
    // The unselected items close up in their order; the selected ones are taken out.
    const bool noRow = targetRow < 0 || targetRow >= count;
    TIntArray moved;
    TIntArray closedUp;
    int32_t below = 0;
    for (int32_t row = 0; row < count; ++row) {
        if (IsRowSelected(row)) {
            moved.push_back(row);
            if (!noRow && row < targetRow)
                ++below;
        } else {
            closedUp.push_back(row);
        }
    }
    const int32_t len = int32_t(moved.size());
    // Dragging down puts the items after the target row, dragging up before it.
    int32_t position = count - len;
    if (!noRow) {
        position = below == 0 ? targetRow : targetRow - below + 1;
        position = std::min(position, count - len);
    }
    TIntArray order(closedUp.begin(), closedUp.begin() + position);
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), closedUp.begin() + position, closedUp.end());
    if (len > 0)
        ReorderItems(order);
    ClearRowSelection();
    RefreshItemCount();
    EndViewUpdate();
    if (OnRearrangingDone)
        OnRearrangingDone(this);
}

// ---- In-list filter ----

void TFileListViewCore::SetFilterOn(bool value)
{
    if (SearchRunning || value == m_filterOn)
        return;
    m_filterOn = value;
    if (value)
        ApplyFilter();
    else
        RefreshItemCount();
}

void TFileListViewCore::RefreshRowsAfterChange()
{
    if (m_filterOn)
        ApplyFilter();
    else
        RefreshItemCount();
}

void TFileListViewCore::ApplyFilter()
{
    // During a search the rows must not reach the items it is adding.
    if (SearchRunning)
        return;
    // Each condition is prepared once per run. A regular expression is matched as written, its case
    // left to the engine's "i": upper-casing the pattern would turn \d into \D.
    struct TCondition
    {
        const TFileListViewFilterRec* rec;
        std::string text;
        std::unique_ptr<TRegExprMatcher> matcher;
        // The text of an item that the condition tests; none for a column the filter passes over.
        decltype(TFileListViewColumnKind::FilterText) textOf;
    };
    std::vector<TCondition> conditions;
    for (const TFileListViewFilterRec& rec : FilterConditions) {
        if (rec.ValueKind != 0)
            continue;
        const TFileListViewColumnKind* kind = FileListViewColumnKindOf(rec.ColumnType);
        TCondition condition { &rec, rec.FilterText, nullptr, kind != nullptr ? kind->FilterText : nullptr };
        if (rec.MatchMode == 3)
            condition.matcher = std::make_unique<TRegExprMatcher>(
                rec.FilterText, rec.IgnoreCase || NeedsWideRegExpr(rec.FilterText), !rec.IgnoreCase);
        else if (rec.IgnoreCase)
            condition.text = UTF8UpperCase(rec.FilterText);
        conditions.push_back(std::move(condition));
    }

    ShownItemIndexes.clear();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const TFileListViewItem& item = FileItems[size_t(i)];
        for (TCondition& condition : conditions) {
            const std::string* tested = condition.textOf != nullptr ? condition.textOf(*this, item) : nullptr;
            if (!tested)
                continue;
            bool matches = false;
            const int32_t mode = condition.rec->MatchMode;
            if (mode == 3) {
                matches = condition.matcher->IsWholeMatch(*tested);
            } else {
                const std::string upper = condition.rec->IgnoreCase ? UTF8UpperCase(*tested) : std::string();
                const std::string& subject = condition.rec->IgnoreCase ? upper : *tested;
                switch (mode) {
                case 0:
                    matches = subject == condition.text;
                    break;
                case 1:
                    matches = !condition.text.empty() && subject.find(condition.text) != std::string::npos;
                    break;
                case 2:
                    matches = !condition.text.empty() && subject.starts_with(condition.text);
                    break;
                default:
                    matches = true;
                    break;
                }
            }
            if (matches) {
                ShownItemIndexes.push_back(i);
                break;
            }
        }
    }
    if (m_filterOn)
        RefreshItemCount();
}

} // namespace rs
