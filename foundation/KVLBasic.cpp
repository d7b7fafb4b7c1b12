// The array helpers: building, searching, de-duplicating, sorting and reshaping the
// dynamic arrays. Splitting lives in KVLBasicSplit.cpp, the text helpers in KVLBasicText.cpp.
#include "foundation/KVLBasic.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace rs {

TByteSet MakeByteSet(std::string_view bytes)
{
    TByteSet set;
    for (const char byte : bytes)
        set.set(static_cast<unsigned char>(byte));
    return set;
}

// ---- Building and extending ----

TStrArray MakeStrArray(const std::string& s1, const std::string& s2, const std::string& s3, const std::string& s4,
    const std::string& s5, const std::string& s6, const std::string& s7, const std::string& s8, const std::string& s9,
    const std::string& s10, const std::string& s11, const std::string& s12, const std::string& s13,
    const std::string& s14, const std::string& s15)
{
    TStrArray items;
    for (const std::string* text :
        { &s1, &s2, &s3, &s4, &s5, &s6, &s7, &s8, &s9, &s10, &s11, &s12, &s13, &s14, &s15 }) {
        if (!IsAbsent(*text))
            items.push_back(*text);
    }
    return items;
}

TIntArray MakeIntArray(int32_t value) { return TIntArray { value }; }

TBooleanArray MakeBooleanArray(int32_t length, bool value)
{
    return TBooleanArray(static_cast<size_t>(std::max(length, 0)), value);
}

int32_t AddToStrArray(TStrArray& items, const std::string& text)
{
    items.push_back(text);
    return static_cast<int32_t>(items.size() - 1);
}

int32_t AddToIntArray(TIntArray& items, int32_t value)
{
    items.push_back(value);
    return static_cast<int32_t>(items.size() - 1);
}

void AppendStrArray(TStrArray& items, const TStrArray& more)
{
    // Copy first: the second array may be the first one itself.
    TStrArray copy = more;
    items.insert(items.end(), std::make_move_iterator(copy.begin()), std::make_move_iterator(copy.end()));
}

void AppendIntArray(TIntArray& items, const TIntArray& more)
{
    const TIntArray copy = more;
    items.insert(items.end(), copy.begin(), copy.end());
}

void AddToStrArray2D(TStrArray2D& table, const TStrArray& row) { table.push_back(row); }

void OffsetIntArray(TIntArray& items, int32_t offset)
{
    // Unsigned arithmetic, so that an overflow wraps instead of being undefined.
    for (int32_t& value : items)
        value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(offset));
}

int32_t SumIntArray(const TIntArray& items)
{
    uint32_t sum = 0;
    for (const int32_t value : items)
        sum += static_cast<uint32_t>(value);
    return static_cast<int32_t>(sum);
}

// ---- Searching ----

int32_t IndexOfStr(std::string_view text, bool whole, bool ignoreCase, const TStrArray& items, bool alsoReverse)
{
    const std::string wanted = ignoreCase ? UTF8UpperCase(text) : std::string(text);
    auto keyOf = [ignoreCase](const std::string& item) { return ignoreCase ? UTF8UpperCase(item) : item; };

    if (whole) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (keyOf(items[i]) == wanted)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    if (!wanted.empty()) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (keyOf(items[i]).find(wanted) != std::string::npos)
                return static_cast<int32_t>(i);
        }
    }
    if (alsoReverse) {
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string key = keyOf(items[i]);
            if (!key.empty() && wanted.find(key) != std::string::npos)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

namespace {

    // Wildcard test: "*" any run of bytes (also none), "?" exactly one byte. The greedy walk with one
    // remembered star backtracks at most once per input byte per star, so hostile masks cannot make
    // it exponential.
    bool WildcardMatch(std::string_view mask, std::string_view input)
    {
        size_t m = 0;
        size_t i = 0;
        size_t starMask = std::string_view::npos;
        size_t starInput = 0;
        while (i < input.size()) {
            if (m < mask.size() && mask[m] == '*') {
                starMask = m++;
                starInput = i;
            } else if (m < mask.size() && (mask[m] == '?' || mask[m] == input[i])) {
                ++m;
                ++i;
            } else if (starMask != std::string_view::npos) {
                m = starMask + 1;
                i = ++starInput;
            } else {
                return false;
            }
        }
        while (m < mask.size() && mask[m] == '*')
            ++m;
        return m == mask.size();
    }

    bool MaskMatches(std::string_view mask, std::string_view input, bool ignoreCase)
    {
        if (mask == input)
            return true;
        std::string collapsed;
        collapsed.reserve(mask.size());
        for (const char c : mask) {
            if (c == '*' && !collapsed.empty() && collapsed.back() == '*')
                continue;
            collapsed.push_back(c);
        }
        if (collapsed == "*")
            return true;
        if (input.empty() || collapsed.empty())
            return false;
        if (ignoreCase)
            return WildcardMatch(UTF8UpperCase(collapsed), UTF8UpperCase(input));
        return WildcardMatch(collapsed, input);
    }

} // namespace

int32_t IndexOfMask(std::string_view text, bool ignoreCase, bool itemsAreMasks, const TStrArray& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const bool match
            = itemsAreMasks ? MaskMatches(items[i], text, ignoreCase) : MaskMatches(text, items[i], ignoreCase);
        if (match)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t IndexOfInt(int32_t value, const TIntArray& items)
{
    const auto found = std::find(items.begin(), items.end(), value);
    return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
}

// ---- De-duplicating, replacing, trimming ----

TIntArray UniqueIntArray(const TIntArray& items)
{
    return items.size() < 75 ? UniqueIntArrayKeepOrder(items) : UniqueIntArraySorted(items);
}

TIntArray UniqueIntArrayKeepOrder(const TIntArray& items)
{
    // A set of what was kept gives the same result as searching the kept values, without the
    // square cost on long arrays.
    TIntArray kept;
    std::unordered_set<int32_t> seen;
    for (const int32_t value : items) {
        if (seen.insert(value).second)
            kept.push_back(value);
    }
    return kept;
}

TIntArray UniqueIntArraySorted(const TIntArray& items)
{
    TIntArray sorted = items;
    SortIntArray(sorted);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

void ReplaceInStrArray(TStrArray& items, std::string_view oldText, std::string_view newText)
{
    if (oldText.empty())
        return;
    for (std::string& item : items) {
        if (item.find(oldText) != std::string::npos)
            item = FastReplaceAll(item, oldText, newText);
    }
}

void TrimStrArray(TStrArray& items)
{
    for (std::string& item : items)
        item = TrimControlAndSpace(item);
}

// ---- Sorting ----

namespace {

    // Design note: every sort is the same quicksort (middle pivot, Hoare partition that also swaps an
    // item with itself), because callers may rely on the order it leaves equal keys in. The keys are
    // computed once and move with their items, which leaves that order unchanged. After a pass the two
    // ranges L..J and I..R are independent, so sorting the smaller one by recursion and the larger
    // one by the loop gives the very same result with a stack depth of at most log2(n).
    template <typename Key, typename Less, typename SwapItems>
    void QuickSortKeyed(std::vector<Key>& keys, ptrdiff_t low, ptrdiff_t high, Less less, SwapItems swapItems)
    {
        while (low < high) {
            const Key pivot = keys[static_cast<size_t>((low + high) / 2)];
            ptrdiff_t i = low;
            ptrdiff_t j = high;
            do {
                while (less(keys[static_cast<size_t>(i)], pivot))
                    ++i;
                while (less(pivot, keys[static_cast<size_t>(j)]))
                    --j;
                if (i <= j) {
                    std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
                    swapItems(static_cast<size_t>(i), static_cast<size_t>(j));
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - low < high - i) {
                QuickSortKeyed(keys, low, j, less, swapItems);
                low = i;
            } else {
                QuickSortKeyed(keys, i, high, less, swapItems);
                high = j;
            }
        }
    }

    // Clips a worker's index range to the array; false when nothing is left to sort.
    bool ClipRange(size_t size, int32_t& low, int32_t& high)
    {
        low = std::max(low, 0);
        high = static_cast<int32_t>(std::min<int64_t>(high, static_cast<int64_t>(size) - 1));
        return low < high;
    }

    template <typename MakeKey, typename Less>
    void SortStrByKey(TStrArray& items, int32_t low, int32_t high, MakeKey makeKey, Less less)
    {
        if (!ClipRange(items.size(), low, high))
            return;
        std::vector<std::string> keys(items.size());
        for (int32_t i = low; i <= high; ++i)
            keys[static_cast<size_t>(i)] = makeKey(items[static_cast<size_t>(i)]);
        QuickSortKeyed(keys, low, high, less, [&items](size_t i, size_t j) { std::swap(items[i], items[j]); });
    }

    // Keys compare as byte strings by unsigned byte value, which std::string's comparison does.
    const auto kAscending = [](const std::string& a, const std::string& b) { return a < b; };
    const auto kDescending = [](const std::string& a, const std::string& b) { return b < a; };

} // namespace

void QuickSortStrArray(TStrArray& items, int32_t low, int32_t high)
{
    SortStrByKey(
        items, low, high, [](const std::string& item) { return UTF8UpperCase(item); }, kAscending);
}

void QuickSortStrArrayDesc(TStrArray& items, int32_t low, int32_t high)
{
    SortStrByKey(
        items, low, high, [](const std::string& item) { return UTF8UpperCase(item); }, kDescending);
}

void QuickSortStrArrayByKey(
    TStrArray& items, int32_t low, int32_t high, bool trim, int32_t fromPosition, std::string_view marker)
{
    SortStrByKey(
        items, low, high, [&](const std::string& item) { return SortKeyOf(item, trim, fromPosition, marker); },
        kAscending);
}

void QuickSortStrArrayByKeyDesc(
    TStrArray& items, int32_t low, int32_t high, bool trim, int32_t fromPosition, std::string_view marker)
{
    SortStrByKey(
        items, low, high, [&](const std::string& item) { return SortKeyOfDesc(item, trim, fromPosition, marker); },
        kDescending);
}

void QuickSortIntArray(TIntArray& items, int32_t low, int32_t high)
{
    if (!ClipRange(items.size(), low, high))
        return;
    // The values are their own keys; sorting them alone moves nothing twice.
    QuickSortKeyed(
        items, low, high, [](int32_t a, int32_t b) { return a < b; }, [](size_t, size_t) {});
}

void SortStrArray(TStrArray& items)
{
    if (items.size() >= 2)
        QuickSortStrArray(items, 0, static_cast<int32_t>(items.size() - 1));
}

void SortStrArrayDesc(TStrArray& items)
{
    if (items.size() >= 2)
        QuickSortStrArrayDesc(items, 0, static_cast<int32_t>(items.size() - 1));
}

void SortStrArrayByKey(TStrArray& items, bool trim, int32_t fromPosition, std::string_view marker)
{
    if (items.size() >= 2)
        QuickSortStrArrayByKey(items, 0, static_cast<int32_t>(items.size() - 1), trim, fromPosition, marker);
}

void SortStrArrayByKeyDesc(TStrArray& items, bool trim, int32_t fromPosition, std::string_view marker)
{
    if (items.size() >= 2)
        QuickSortStrArrayByKeyDesc(items, 0, static_cast<int32_t>(items.size() - 1), trim, fromPosition, marker);
}

void SortIntArray(TIntArray& items)
{
    if (items.size() >= 2)
        QuickSortIntArray(items, 0, static_cast<int32_t>(items.size() - 1));
}

std::string SortKeyOf(std::string_view item, bool trim, int32_t fromPosition, std::string_view marker)
{
    std::string key = trim ? TrimControlAndSpace(item) : std::string(item);
    if (fromPosition > 1)
        key.erase(0, CodePointOffset(key, static_cast<size_t>(fromPosition - 1)));
    if (!marker.empty()) {
        const size_t at = key.find(marker);
        if (at != std::string::npos)
            key.erase(0, at);
    }
    return UTF8UpperCase(key);
}

std::string SortKeyOfDesc(std::string_view item, bool trim, int32_t fromPosition, std::string_view marker)
{
    return SortKeyOf(item, trim, fromPosition, marker);
}

// ---- Tables ----

void FillDownStrArray2D(TStrArray2D& table, bool fill)
{
    if (table.size() < 2)
        return;
    if (fill) {
        // Top-down, so that one value runs down through several empty cells.
        for (size_t row = 1; row < table.size(); ++row) {
            const TStrArray& above = table[row - 1];
            TStrArray& cells = table[row];
            for (size_t col = 0; col < cells.size() && col < above.size(); ++col) {
                if (cells[col].empty())
                    cells[col] = above[col];
            }
        }
    } else {
        // Bottom-up, so that each row is compared with the row above as it was before the pass.
        for (size_t row = table.size() - 1; row >= 1; --row) {
            const TStrArray& above = table[row - 1];
            TStrArray& cells = table[row];
            for (size_t col = 0; col < cells.size() && col < above.size(); ++col) {
                if (cells[col] == above[col])
                    cells[col].clear();
            }
        }
    }
}

TStrArray2D SelectColumns2D(const TStrArray2D& table, const TIntArray& columns, bool onlyListed)
{
    TStrArray2D result;
    if (table.empty())
        return result;
    TIntArray list = columns;
    if (!onlyListed) {
        const size_t width = table.front().size();
        std::vector<bool> listed(width, false);
        for (const int32_t column : columns) {
            if (column >= 0 && static_cast<size_t>(column) < width)
                listed[static_cast<size_t>(column)] = true;
        }
        for (size_t column = 0; column < width; ++column) {
            if (!listed[column])
                list.push_back(static_cast<int32_t>(column));
        }
    }
    result.reserve(table.size());
    for (const TStrArray& source : table) {
        TStrArray row;
        row.reserve(list.size());
        for (const int32_t column : list) {
            const bool present = column >= 0 && static_cast<size_t>(column) < source.size();
            row.push_back(present ? source[static_cast<size_t>(column)] : std::string());
        }
        result.push_back(std::move(row));
    }
    return result;
}

} // namespace rs
