// The program's stateless helpers: the dynamic array types and the helpers that build, search,
// de-duplicate, sort and reshape them; cutting texts into arrays and reading number lists; and the
// everyday text helpers (trimming by byte sets, whitespace reduction, padding, replacing, word
// counting and wrapping, the binary-content test). Texts are UTF-8 in std::string, lengths count
// bytes, and no helper stops at a NUL byte. Nothing here keeps state, so every helper may be called
// from any thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The unit's path, size, date, conversion and placeholder helpers live in their own headers and are
// part of this unit: including KVLBasic.h gives all of them.
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLBasicPlaceholders.h"
#include "foundation/KVLBasicTypes.h"
#include "platform/Utf8.h"

namespace rs {

// ---- Building and extending ----

// Every argument that is not the absent marker, in argument order; an empty text is taken.
[[nodiscard]] TStrArray MakeStrArray(const std::string& s1 = AbsentText(), const std::string& s2 = AbsentText(),
    const std::string& s3 = AbsentText(), const std::string& s4 = AbsentText(), const std::string& s5 = AbsentText(),
    const std::string& s6 = AbsentText(), const std::string& s7 = AbsentText(), const std::string& s8 = AbsentText(),
    const std::string& s9 = AbsentText(), const std::string& s10 = AbsentText(), const std::string& s11 = AbsentText(),
    const std::string& s12 = AbsentText(), const std::string& s13 = AbsentText(), const std::string& s14 = AbsentText(),
    const std::string& s15 = AbsentText());
[[nodiscard]] TIntArray MakeIntArray(int32_t value);
// A negative length gives the empty array.
[[nodiscard]] TBooleanArray MakeBooleanArray(int32_t length, bool value);
// Append and return the new item's index (the old length).
int32_t AddToStrArray(TStrArray& items, const std::string& text);
int32_t AddToIntArray(TIntArray& items, int32_t value);
void AppendStrArray(TStrArray& items, const TStrArray& more);
void AppendIntArray(TIntArray& items, const TIntArray& more);
void AddToStrArray2D(TStrArray2D& table, const TStrArray& row);
void OffsetIntArray(TIntArray& items, int32_t offset);
// Wraps on overflow.
[[nodiscard]] int32_t SumIntArray(const TIntArray& items);

// ---- Searching (results are indexes, -1 for none) ----

[[nodiscard]] int32_t IndexOfStr(
    std::string_view text, bool whole, bool ignoreCase, const TStrArray& items, bool alsoReverse);
[[nodiscard]] int32_t IndexOfMask(std::string_view text, bool ignoreCase, bool itemsAreMasks, const TStrArray& items);
[[nodiscard]] int32_t IndexOfInt(int32_t value, const TIntArray& items);

// ---- De-duplicating, replacing, trimming ----

// Below 75 elements the first occurrences in input order, from 75 on each value once ascending.
[[nodiscard]] TIntArray UniqueIntArray(const TIntArray& items);
[[nodiscard]] TIntArray UniqueIntArrayKeepOrder(const TIntArray& items);
[[nodiscard]] TIntArray UniqueIntArraySorted(const TIntArray& items);
void ReplaceInStrArray(TStrArray& items, std::string_view oldText, std::string_view newText);
void TrimStrArray(TStrArray& items);

// ---- Sorting in place (not stable) ----

void SortStrArray(TStrArray& items);
void SortStrArrayDesc(TStrArray& items);
void SortStrArrayByKey(TStrArray& items, bool trim, int32_t fromPosition, std::string_view marker);
void SortStrArrayByKeyDesc(TStrArray& items, bool trim, int32_t fromPosition, std::string_view marker);
void SortIntArray(TIntArray& items);
// The workers sort the index range low..high (both included) of the array; a range that does not
// lie inside the array is clipped to it.
void QuickSortStrArray(TStrArray& items, int32_t low, int32_t high);
void QuickSortStrArrayDesc(TStrArray& items, int32_t low, int32_t high);
void QuickSortStrArrayByKey(
    TStrArray& items, int32_t low, int32_t high, bool trim, int32_t fromPosition, std::string_view marker);
void QuickSortStrArrayByKeyDesc(
    TStrArray& items, int32_t low, int32_t high, bool trim, int32_t fromPosition, std::string_view marker);
void QuickSortIntArray(TIntArray& items, int32_t low, int32_t high);
// The sort key of an item; the ascending and the descending sort use the same key.
[[nodiscard]] std::string SortKeyOf(std::string_view item, bool trim, int32_t fromPosition, std::string_view marker);
[[nodiscard]] std::string SortKeyOfDesc(
    std::string_view item, bool trim, int32_t fromPosition, std::string_view marker);

// ---- Tables ----

// fill set: empty cells take the value above; not set: cells that repeat the value above are emptied.
void FillDownStrArray2D(TStrArray2D& table, bool fill);
[[nodiscard]] TStrArray2D SelectColumns2D(const TStrArray2D& table, const TIntArray& columns, bool onlyListed);

// ---- Splitting and list parsing ----
// Every Explode appends its pieces after the items the array already holds and returns the array's
// new length. The pieces: the text cut at each occurrence of the separator (left to right, no
// overlap), separators dropped; the empty text gives one empty piece. An empty separator gives the
// whole text as the one piece.

int32_t Explode(TStrArray& items, std::string_view separator, std::string_view text);
int32_t ExplodeByChar(TStrArray& items, char separator, std::string_view text);
int32_t ExplodeByTwoChars(TStrArray& items, std::string_view separator, std::string_view text);
int32_t ExplodeByCodePoints(TStrArray& items, std::string_view separator, std::string_view text);
int32_t ExplodeByPos(TStrArray& items, std::string_view separator, std::string_view text);
// Cuts at CR LF if the text holds one, else at LF, else at CR.
int32_t ExplodeLines(TStrArray& items, std::string_view text);
int32_t ExplodeByCharSet(TStrArray& items, const TByteSet& delimiters, std::string_view text, bool keepDelimiter);
// Appends every piece that, trimmed, is an integer; returns how many it appended.
int32_t ExplodeToIntArray(TIntArray& items, std::string_view separator, std::string_view text);
void ExplodeToStrArray2D(
    TStrArray2D& table, std::string_view text, std::string_view rowSeparator, std::string_view cellSeparator);
// The items between "," and ";".
[[nodiscard]] TStrArray SplitCommaList(std::string_view text, bool trimText, bool trimItems, bool dropEmpty);
// True with both integers when the text is two integers around the separator's first occurrence;
// else False with both 0.
[[nodiscard]] bool SplitIntRange(std::string_view text, std::string_view separator, int32_t& first, int32_t& second);
[[nodiscard]] std::string FirstCharUTF8(std::string_view text);
[[nodiscard]] std::string LastCharUTF8(std::string_view text);
// The most values one call produces from ranges; see KVLBasicSplit.cpp.
inline constexpr size_t kMaxIntegerListRangeValues = 1000000;
// Sets the most values the ranges of one call give (kMaxIntegerListRangeValues until then), for every
// later call on this thread. Fuzz targets lower it: under the sanitizers a million values take more
// than a second, where one input should take milliseconds.
void SetIntegerListRangeCap(size_t values);
// Numbers and ranges such as "1,3,5-9" (";" counts as ","). A list whose ranges would give more than
// the cap (kMaxIntegerListRangeValues) stops there and sets complete (when given) to False.
[[nodiscard]] TIntArray ParseIntegerList(
    std::string_view text, bool sort, bool unique, int32_t offset, bool* complete = nullptr);
// A closed interval of integers, First <= Last.
struct TIntRange
{
    int32_t First;
    int32_t Last;
    bool operator==(const TIntRange&) const = default;
};
// Sorted intervals that neither overlap nor touch.
using TIntRanges = std::vector<TIntRange>;
// The numbers and ranges of a list, as ParseIntegerList sorted and unique would give them, held as
// intervals: a range of any width costs one entry.
[[nodiscard]] TIntRanges ParseIntegerRanges(std::string_view text, int32_t offset);
// Whether the value lies in one of the intervals.
[[nodiscard]] bool RangesContain(const TIntRanges& ranges, int64_t value);
// Names for ParseIntegerList's sort and unique flags, so that a call says what list it wants.
inline constexpr bool kSortedList = true;
inline constexpr bool kListInGivenOrder = false;
inline constexpr bool kUniqueValues = true;
inline constexpr bool kRepeatsKept = false;

// ---- Text helpers ----

[[nodiscard]] std::string TrimCharSet(std::string_view text, const TByteSet& bytes);
[[nodiscard]] std::string TrimRightCharSet(std::string_view text, const TByteSet& bytes);
// Removes the bytes of value 32 and below from both ends, the trimming used wherever no set is named.
[[nodiscard]] std::string TrimControlAndSpace(std::string_view text);
[[nodiscard]] std::string ReduceSpaces(std::string_view text);
[[nodiscard]] std::string CollapseWhitespace(std::string_view text, bool lineBreaks, bool spaces, bool tabs);
// Pads in front until the text has width code points.
[[nodiscard]] std::string PadLeft(std::string_view text, char pad, int32_t width);
[[nodiscard]] bool HasSubstring(std::string_view text, std::string_view part, bool ignoreCase);
// flags: 1 replaces every occurrence, 2 ignores case.
[[nodiscard]] std::string ReplaceTextUTF8(
    std::string_view text, std::string_view oldText, std::string_view newText, int32_t flags);
// Plain case-sensitive replace-all; an empty old text gives the text unchanged.
[[nodiscard]] std::string FastReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
// The same on the text itself: nothing is copied when the old text does not occur, and a new text
// no longer than the old is written over the text in place. For callers that replace many texts
// one after the other in one large text (transliteration). old and new must not point into text.
void FastReplaceAllInPlace(std::string& text, std::string_view oldText, std::string_view newText);
[[nodiscard]] int32_t CountWords(std::string_view text);
[[nodiscard]] std::string ExtractFirstDigits(std::string_view text);
[[nodiscard]] std::string FilterAlphaNum(
    std::string_view text, bool digits, bool upperLetters, bool lowerLetters, bool upperCaseResult);
// Undoes the backslash-r and backslash-n escapes of settings values.
[[nodiscard]] std::string UnescapeLineBreaks(std::string_view text);
// width counts bytes; a width below 1 counts as 1.
[[nodiscard]] std::string WordWrap(
    std::string_view text, int32_t width, const TByteSet& breakSet, std::string_view lineBreak);
[[nodiscard]] TStrArray WordWrapLines(const TStrArray& lines, int32_t width, const TByteSet& breakSet);
[[nodiscard]] bool HasBinaryChars(std::string_view text);

} // namespace rs
