// Cutting texts into arrays (at a separator, at line breaks, at the bytes of a set, into integers and
// tables) and reading number lists such as "1,3,5-9". Explode runs over whole files, so its workers
// scan the text once and construct each piece directly from the text.
#include "foundation/KVLBasic.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Integers.h"
#include "platform/TextBlocks.h"

namespace rs {

namespace {

    // Offset of the first occurrence of the separator at or after pos, or npos. A one-byte separator
    // goes to memchr; longer ones look for their first byte with memchr and compare the rest, which
    // is fast for the common separators (line breaks, commas, tabs) whose first byte is rare.
    size_t FindSeparator(std::string_view text, size_t pos, std::string_view separator)
    {
        const char* begin = text.data();
        const size_t size = text.size();
        const size_t sepSize = separator.size();
        const char first = separator[0];
        while (pos + sepSize <= size) {
            const void* hit = std::memchr(begin + pos, first, size - pos - sepSize + 1);
            if (hit == nullptr)
                return std::string_view::npos;
            const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - begin);
            if (std::memcmp(begin + at + 1, separator.data() + 1, sepSize - 1) == 0)
                return at;
            pos = at + 1;
        }
        return std::string_view::npos;
    }

    // How often a byte occurs: sixteen bytes per step, with byte-wide counters summed before they
    // can overflow. Lines of whole files are counted this way so that the array is allocated once.
    size_t CountByteIn(std::string_view text, char byte)
    {
        return static_cast<size_t>(textblocks::CountByte(
            reinterpret_cast<const unsigned char*>(text.data()), text.size(), static_cast<unsigned char>(byte)));
    }

    // Below this size the array's growth costs less than a counting pass.
    constexpr size_t kCountPiecesFrom = 4096;

    // The pieces of every Explode worker: the text cut at each occurrence of the separator, found
    // from left to right without overlap. An empty separator leaves the text whole, so the loop
    // cannot spin on a zero-length match.
    int32_t AppendPieces(TStrArray& items, std::string_view separator, std::string_view text)
    {
        if (separator.empty() || text.size() < separator.size()) {
            items.emplace_back(text);
            return static_cast<int32_t>(items.size());
        }
        if (text.size() >= kCountPiecesFrom) {
            size_t occurrences = 0;
            if (separator.size() == 1) {
                occurrences = CountByteIn(text, separator[0]);
            } else {
                for (size_t at = FindSeparator(text, 0, separator); at != std::string_view::npos;
                     at = FindSeparator(text, at + separator.size(), separator))
                    ++occurrences;
            }
            // Growing at least geometrically keeps callers that explode chunk after chunk into one
            // array linear.
            const size_t needed = items.size() + occurrences + 1;
            if (needed > items.capacity())
                items.reserve(std::max(needed, items.capacity() * 2));
        }
        size_t start = 0;
        for (;;) {
            const size_t at = FindSeparator(text, start, separator);
            if (at == std::string_view::npos)
                break;
            items.emplace_back(text.data() + start, at - start);
            start = at + separator.size();
        }
        items.emplace_back(text.data() + start, text.size() - start);
        return static_cast<int32_t>(items.size());
    }

    void TrimInPlace(std::string& text) { text = TrimControlAndSpace(text); }

} // namespace

int32_t Explode(TStrArray& items, std::string_view separator, std::string_view text)
{
    if (separator.size() == 1)
        return ExplodeByChar(items, separator[0], text);
    if (separator.size() == 2)
        return ExplodeByTwoChars(items, separator, text);
    if (text.size() >= 20000 && !separator.empty() && CodePointCount(separator) <= 2)
        return ExplodeByCodePoints(items, separator, text);
    return ExplodeByPos(items, separator, text);
}

int32_t ExplodeByChar(TStrArray& items, char separator, std::string_view text)
{
    return AppendPieces(items, std::string_view(&separator, 1), text);
}

int32_t ExplodeByTwoChars(TStrArray& items, std::string_view separator, std::string_view text)
{
    if (separator.size() != 2)
        return Explode(items, separator, text);
    return AppendPieces(items, separator, text);
}

int32_t ExplodeByCodePoints(TStrArray& items, std::string_view separator, std::string_view text)
{
    const size_t codePoints = CodePointCount(separator);
    if (codePoints < 1 || codePoints > 2)
        return ExplodeByPos(items, separator, text);
    // A walk code point by code point finds exactly the byte-search occurrences of a separator made
    // of whole code points; the direct search gives those pieces without copying code point by code
    // point, and also where the text or the separator is not valid UTF-8.
    return AppendPieces(items, separator, text);
}

int32_t ExplodeByPos(TStrArray& items, std::string_view separator, std::string_view text)
{
    // Searching on from the last cut gives the pieces of cutting a shortening copy, in linear time.
    return AppendPieces(items, separator, text);
}

int32_t ExplodeLines(TStrArray& items, std::string_view text)
{
    if (FindSeparator(text, 0, "\r\n") != std::string_view::npos)
        return AppendPieces(items, "\r\n", text);
    if (text.find('\n') != std::string_view::npos)
        return AppendPieces(items, "\n", text);
    if (text.find('\r') != std::string_view::npos)
        return AppendPieces(items, "\r", text);
    items.emplace_back(text);
    return static_cast<int32_t>(items.size());
}

int32_t ExplodeByCharSet(TStrArray& items, const TByteSet& delimiters, std::string_view text, bool keepDelimiter)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!delimiters.test(static_cast<unsigned char>(text[i])))
            continue;
        const size_t end = keepDelimiter ? i + 1 : i;
        items.emplace_back(text.substr(start, end - start));
        start = i + 1;
    }
    items.emplace_back(text.substr(start));
    return static_cast<int32_t>(items.size());
}

int32_t ExplodeToIntArray(TIntArray& items, std::string_view separator, std::string_view text)
{
    TStrArray pieces;
    Explode(pieces, separator, text);
    int32_t added = 0;
    for (std::string& piece : pieces) {
        TrimInPlace(piece);
        if (!IsValidInteger(piece))
            continue;
        items.push_back(*ReadInteger32(piece));
        ++added;
    }
    return added;
}

void ExplodeToStrArray2D(
    TStrArray2D& table, std::string_view text, std::string_view rowSeparator, std::string_view cellSeparator)
{
    TStrArray rows;
    Explode(rows, rowSeparator, text);
    for (const std::string& row : rows) {
        TStrArray cells;
        Explode(cells, cellSeparator, row);
        table.push_back(std::move(cells));
    }
}

TStrArray SplitCommaList(std::string_view text, bool trimText, bool trimItems, bool dropEmpty)
{
    TStrArray result;
    const std::string whole = trimText ? TrimControlAndSpace(text) : std::string(text);
    if (whole.empty())
        return result;
    TStrArray pieces;
    ExplodeByCharSet(pieces, MakeByteSet(",;"), whole, false);
    for (std::string& item : pieces) {
        if (trimItems)
            TrimInPlace(item);
        if (!item.empty() || !dropEmpty)
            result.push_back(std::move(item));
    }
    return result;
}

bool SplitIntRange(std::string_view text, std::string_view separator, int32_t& first, int32_t& second)
{
    first = 0;
    second = 0;
    if (separator.empty())
        return false;
    const size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return false;
    const std::string left = TrimControlAndSpace(text.substr(0, at));
    const std::string right = TrimControlAndSpace(text.substr(at + separator.size()));
    if (!IsValidInteger(left) || !IsValidInteger(right))
        return false;
    first = *ReadInteger32(left);
    second = *ReadInteger32(right);
    return true;
}

std::string FirstCharUTF8(std::string_view text)
{
    if (text.size() <= 1)
        return std::string(text);
    // A byte that begins no valid sequence comes back as that one byte, so nothing is invented.
    return std::string(text.substr(0, DecodeCodePoint(text, 0).length));
}

std::string LastCharUTF8(std::string_view text)
{
    if (text.size() <= 1)
        return std::string(text);
    return std::string(text.substr(CodePointStart(text, text.size() - 1)));
}

namespace {

    // Calls onValue for each integer and onRange for each range (bounds in either order) of a list
    // such as "1,3,5-9"; ";" counts as ",", items are trimmed, anything else is skipped.
    template <typename TOnValue, typename TOnRange>
    void ForEachListItem(std::string_view text, TOnValue onValue, TOnRange onRange)
    {
        // ";" counts as ",".
        const std::string list = FastReplaceAll(text, ";", ",");

        // The items, each trimmed.
        TStrArray items;
        if (list.find(',') == std::string::npos)
            items.push_back(TrimControlAndSpace(list));
        else
            Explode(items, ",", list);

        // Integers and ranges.
        for (std::string& item : items) {
            TrimInPlace(item);
            if (IsValidInteger(item)) {
                onValue(*ReadInteger32(item));
                continue;
            }
            int32_t first = 0;
            int32_t second = 0;
            if (SplitIntRange(item, "-", first, second))
                onRange(std::min(first, second), std::max(first, second));
        }
    }

    thread_local size_t g_rangeCap = kMaxIntegerListRangeValues;

} // namespace

void SetIntegerListRangeCap(size_t values) { g_rangeCap = values; }

TIntArray ParseIntegerList(std::string_view text, bool sort, bool unique, int32_t offset, bool* complete)
{
    TIntArray result;
    if (complete != nullptr)
        *complete = true;
    // A range such as "1-2000000000" would otherwise fill memory from one short text, so all ranges of
    // one call together produce at most the cap (kMaxIntegerListRangeValues, 1,000,000) values: a range that
    // reaches the cap keeps its values from the lower bound up to the cap, later ranges add nothing,
    // and the caller learns that the list is not whole. Single integers are bounded by the text's
    // length. Callers that only ask whether a number is listed read the intervals instead
    // (ParseIntegerRanges), which have no cap.
    size_t rangeValues = 0;
    ForEachListItem(
        text, [&](int32_t value) { result.push_back(value); },
        [&](int64_t low, int64_t high) {
            int64_t value = low;
            for (; value <= high && rangeValues < g_rangeCap; ++value) {
                result.push_back(static_cast<int32_t>(value));
                ++rangeValues;
            }
            if (value <= high && complete != nullptr)
                *complete = false;
        });

    // Sort, de-duplicate, offset. A value that the offset would carry past the 32-bit range is
    // dropped rather than wrapped: wrapping would put it at the other end of a sorted list (so
    // "-2147483648,5" lowered by 1 would read 2147483647, 4) and make a huge index of a tiny one.
    if (sort)
        SortIntArray(result);
    if (unique)
        result = UniqueIntArray(result);
    if (offset != 0) {
        std::erase_if(result, [offset](int32_t value) {
            const int64_t moved = int64_t { value } + offset;
            return moved < std::numeric_limits<int32_t>::min() || moved > std::numeric_limits<int32_t>::max();
        });
        OffsetIntArray(result, offset);
    }
    return result;
}

TIntRanges ParseIntegerRanges(std::string_view text, int32_t offset)
{
    // Each item as an interval, moved by the offset in 64 bits and cut to the 32-bit range (a value
    // the offset carries out of the range is dropped, as in ParseIntegerList); then sorted and
    // merged where intervals overlap or touch.
    std::vector<std::pair<int64_t, int64_t>> intervals;
    const auto add = [&](int64_t low, int64_t high) {
        low = std::max<int64_t>(low + offset, std::numeric_limits<int32_t>::min());
        high = std::min<int64_t>(high + offset, std::numeric_limits<int32_t>::max());
        if (low <= high)
            intervals.emplace_back(low, high);
    };
    ForEachListItem(
        text, [&](int64_t value) { add(value, value); }, add);
    std::sort(intervals.begin(), intervals.end());
    TIntRanges result;
    for (const auto& [low, high] : intervals) {
        if (!result.empty() && low <= int64_t { result.back().Last } + 1) {
            result.back().Last = static_cast<int32_t>(std::max<int64_t>(result.back().Last, high));
            continue;
        }
        result.push_back({ static_cast<int32_t>(low), static_cast<int32_t>(high) });
    }
    return result;
}

bool RangesContain(const TIntRanges& ranges, int64_t value)
{
    // The first interval that ends at or after the value is the only one that can hold it.
    const auto found = std::lower_bound(
        ranges.begin(), ranges.end(), value, [](const TIntRange& range, int64_t v) { return range.Last < v; });
    return found != ranges.end() && found->First <= value;
}

} // namespace rs
