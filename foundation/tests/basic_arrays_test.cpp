// The array helpers: building, searching, de-duplicating, sorting and tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>

#include "foundation/KVLBasic.h"

using namespace rs;
using namespace std::string_literals;

// An empty text is kept as an item, while AbsentText() marks an argument as left out and is
// skipped. At least fifteen arguments are accepted.
TEST(MakeStrArray, TakesEmptyTextsAndSkipsOmittedArguments)
{
    EXPECT_EQ(MakeStrArray("a", "", "b"), (TStrArray { "a", "", "b" }));
    EXPECT_TRUE(MakeStrArray().empty());
    EXPECT_EQ(MakeStrArray("a", AbsentText(), "c"), (TStrArray { "a", "c" }));
    EXPECT_EQ(
        MakeStrArray("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15").size(), 15u);
    // Only the one-byte NUL text is absent; longer texts holding NUL bytes are ordinary texts.
    EXPECT_EQ(MakeStrArray("\0\0"s).size(), 1u);
}

// The add helpers return the index of the new item. Appending an array to itself doubles it
// exactly once.
TEST(ArrayBuilding, AddAndAppendReturnIndexesAndKeepOrder)
{
    TStrArray items;
    EXPECT_EQ(AddToStrArray(items, "a"), 0);
    EXPECT_EQ(AddToStrArray(items, "b"), 1);
    AppendStrArray(items, items);
    EXPECT_EQ(items, (TStrArray { "a", "b", "a", "b" }));

    TIntArray values = MakeIntArray(7);
    EXPECT_EQ(AddToIntArray(values, 8), 1);
    AppendIntArray(values, values);
    EXPECT_EQ(values, (TIntArray { 7, 8, 7, 8 }));

    // The first argument is the count. A negative count yields an empty array rather than failing.
    EXPECT_EQ(MakeBooleanArray(3, true), (TBooleanArray { true, true, true }));
    EXPECT_TRUE(MakeBooleanArray(-1, true).empty());

    TStrArray2D table;
    AddToStrArray2D(table, { "x" });
    // An empty row is appended as a row of its own, not dropped.
    AddToStrArray2D(table, {});
    EXPECT_EQ(table, (TStrArray2D { { "x" }, {} }));
}

// Sums and offsets wrap like two's-complement arithmetic: INT32_MAX + 1 comes out as INT32_MIN in
// both helpers.
TEST(ArrayBuilding, SumAndOffsetWrapOnOverflow)
{
    EXPECT_EQ(SumIntArray({}), 0);
    EXPECT_EQ(SumIntArray({ 1, -3, 5 }), 3);
    EXPECT_EQ(SumIntArray({ INT32_MAX, 1 }), INT32_MIN);
    TIntArray values { INT32_MAX, 0, -5 };
    OffsetIntArray(values, 1);
    EXPECT_EQ(values, (TIntArray { INT32_MIN, 1, -4 }));
}

// The forward pass looks for the first item that contains the text, or equals it when whole is
// set. The reverse pass runs only after the forward pass fails and looks for an item contained in
// the text. In the case text "ab" with items "a" and "zab", the forward hit at 1 beats the reverse
// hit at 0. Empty texts and empty items never match.
TEST(IndexOfStr, FindsByWholeTextPartOrReversePart)
{
    struct TCase
    {
        const char* name;
        std::string text;
        bool whole;
        bool ignoreCase;
        TStrArray items;
        bool alsoReverse;
        int32_t expected;
    };
    const TCase cases[] = {
        { "part found", "ab", false, false, { "xaby", "ab" }, false, 0 },
        { "only the reverse pass finds", "xaby", false, false, { "q", "ab" }, true, 1 },
        { "reverse pass off", "xaby", false, false, { "q", "ab" }, false, -1 },
        { "forward pass wins over reverse", "ab", false, false, { "a", "zab" }, true, 1 },
        { "empty text finds nothing", "", false, false, { "", "a" }, true, -1 },
        { "empty item is in nothing", "abc", false, false, { "", "b" }, true, 1 },
        { "whole match", "ab", true, false, { "xaby", "ab" }, false, 1 },
        { "whole ignores alsoReverse", "xaby", true, false, { "ab" }, true, -1 },
        { "case differs", "AB", true, false, { "ab" }, false, -1 },
        { "ignore case", "AB", true, true, { "ab" }, false, 0 },
        { "ignore case beyond ASCII", "ÄÖ", false, true, { "xäöy" }, false, 0 },
        { "NUL bytes take part", "a\0b"s, false, false, { "a", "xa\0by"s }, false, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IndexOfStr(c.text, c.whole, c.ignoreCase, c.items, c.alsoReverse), c.expected);
    }
}

// With itemsAreMasks the items are patterns applied to the text; otherwise the text is the pattern
// and the items are the inputs. '*' matches any run including none, '?' exactly one byte, and an
// empty pattern matches only an empty input.
TEST(IndexOfMask, MatchesWildcardsEitherWay)
{
    struct TCase
    {
        const char* name;
        std::string text;
        bool ignoreCase;
        bool itemsAreMasks;
        TStrArray items;
        int32_t expected;
    };
    const TCase cases[] = {
        { "case matters", "report.txt", false, true, { "*.doc", "*.TXT" }, -1 },
        { "case ignored", "report.txt", true, true, { "*.doc", "*.TXT" }, 1 },
        { "text is the mask", "r?p*", false, false, { "rp", "report" }, 1 },
        { "star matches empty input", "*", false, false, { "" }, 0 },
        { "double star is one star", "**", false, false, { "" }, 0 },
        { "empty mask matches nothing but itself", "", false, true, { "x", "" }, 1 },
        { "empty input does not match", "", false, true, { "a*" }, -1 },
        { "question mark needs one byte", "a", false, true, { "a?" }, -1 },
        { "star in the middle backtracks", "abcbcd", false, true, { "a*bcd" }, 0 },
        { "trailing stars", "ab", false, true, { "ab**" }, 0 },
        { "no match", "abc", false, true, { "a*d" }, -1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IndexOfMask(c.text, c.ignoreCase, c.itemsAreMasks, c.items), c.expected);
    }
}

// The input holds 5000 copies of 'a' and no 'b', so the result must be -1. No time limit is set,
// but a matcher that retried every split of the input for each of the many stars would not finish
// within a test run.
TEST(IndexOfMask, HostileMaskFinishesQuickly)
{
    const std::string input(5000, 'a');
    const std::string mask = std::string(200, '*').append("a*a*a*a*a*a*a*b");
    EXPECT_EQ(IndexOfMask(input, false, true, { mask }), -1);
}

TEST(IndexOfInt, FindsTheFirstEqualElement)
{
    EXPECT_EQ(IndexOfInt(3, { 1, 3, 3 }), 1);
    EXPECT_EQ(IndexOfInt(4, { 1, 3 }), -1);
    EXPECT_EQ(IndexOfInt(0, {}), -1);
}

// Below 75 elements the first-seen order is kept; from 75 elements on, the result comes out
// sorted. The explicitly named variants keep order or sort at any size. The sorted variant leaves
// its input untouched.
TEST(UniqueIntArray, KeepsOrderBelowSeventyFiveElementsAndSortsFromThereOn)
{
    EXPECT_EQ(UniqueIntArray({ 3, 1, 3, 2 }), (TIntArray { 3, 1, 2 }));
    TIntArray repeated;
    // Element i is 3 - i % 3, so the array repeats 3, 2, 1 and first sees 3, then 2, then 1.
    while (repeated.size() < 74)
        repeated.push_back(static_cast<int32_t>(3 - repeated.size() % 3));
    EXPECT_EQ(UniqueIntArray(repeated), (TIntArray { 3, 2, 1 }));
    repeated.push_back(3);
    EXPECT_EQ(UniqueIntArray(repeated), (TIntArray { 1, 2, 3 }));
    EXPECT_EQ(UniqueIntArrayKeepOrder({ 5, -1, 5, 0, -1 }), (TIntArray { 5, -1, 0 }));
    const TIntArray input { 5, -1, 5, 0, -1 };
    EXPECT_EQ(UniqueIntArraySorted(input), (TIntArray { -1, 0, 5 }));
    EXPECT_EQ(input, (TIntArray { 5, -1, 5, 0, -1 }));
}

TEST(ReplaceInStrArray, ReplacesEveryOccurrenceInEveryItem)
{
    TStrArray items { "aaa", "xa", "" };
    // Matches are replaced left to right without rescanning the inserted text, so "aaa" becomes
    // "ba" + "a". An empty search text changes nothing.
    ReplaceInStrArray(items, "aa", "ba");
    EXPECT_EQ(items, (TStrArray { "baa", "xa", "" }));
    ReplaceInStrArray(items, "", "z");
    EXPECT_EQ(items, (TStrArray { "baa", "xa", "" }));
}

TEST(TrimStrArray, RemovesControlBytesAndSpacesAtBothEnds)
{
    // Control bytes, NUL included, and spaces go from both ends only. The inner space of "a b"
    // stays, and an all-blank item becomes empty.
    TStrArray items { " \t a b \r\n", "\0x\0"s, "   " };
    TrimStrArray(items);
    EXPECT_EQ(items, (TStrArray { "a b", "x", "" }));
}

namespace {

// The sort exactly as KVLBasic's partitioning is written (left part by recursion, right part by the loop), on
// upper-case keys, to check that the order of equal keys comes out the same.
void ReferenceQuickSort(TStrArray& items, int low, int high, bool descending)
{
    // Keys are recomputed on every comparison, so the items are compared by their upper-cased
    // texts, not their bytes.
    auto key = [&](int k) { return UTF8UpperCase(items[static_cast<size_t>(k)]); };
    // i is declared outside the loops because the outer loop's condition reads its final value.
    int i;
    do {
        // The pivot key is copied out before any swap can move the middle item.
        const std::string pivot = key((low + high) / 2);
        i = low;
        int j = high;
        do {
            while (descending ? key(i) > pivot : key(i) < pivot)
                ++i;
            while (descending ? key(j) < pivot : key(j) > pivot)
                --j;
            if (i <= j) {
                std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part recurses; the right part becomes the next round by moving low to i.
        // The partition does not keep equal keys such as "a" and "A" in their input order, so
        // matching the library's result requires these exact steps.
        if (low < j)
            ReferenceQuickSort(items, low, j, descending);
        low = i;
    } while (i < high);
}

TStrArray RandomCaseVariants(unsigned seed, size_t count)
{
    // A fixed seed makes each generated list the same on every run. Case variants and the empty
    // text give many equal keys.
    std::mt19937 random(seed);
    const char* words[] = { "a", "A", "b", "B", "ab", "Ab", "aB", "ä", "Ä", "" };
    TStrArray items;
    for (size_t i = 0; i < count; ++i)
        items.push_back(words[random() % std::size(words)]);
    return items;
}

} // namespace

TEST(SortStrArray, OrdersByUpperCaseKeyAsThePartitioningLeavesEqualKeys)
{
    // Traced through the partition: the pivot key "A" swaps b with a, and the second round swaps B
    // with b, leaving a, A, B, b.
    TStrArray items { "b", "A", "a", "B" };
    SortStrArray(items);
    EXPECT_EQ(items, (TStrArray { "a", "A", "B", "b" }));

    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const TStrArray input = RandomCaseVariants(seed, seed * 7);
        for (const bool descending : { false, true }) {
            TStrArray expected = input;
            // Lists of fewer than two items are already sorted, so the reference is not called
            // with them.
            if (expected.size() >= 2)
                ReferenceQuickSort(expected, 0, static_cast<int>(expected.size() - 1), descending);
            TStrArray actual = input;
            descending ? SortStrArrayDesc(actual) : SortStrArray(actual);
            ASSERT_EQ(actual, expected) << (descending ? "descending" : "ascending");
        }
    }
}

TEST(SortStrArrayByKey, SortsByTheKeyFromTheMarkerOn)
{
    TStrArray items { "x-b", "y-a" };
    // With position 1 and marker "-", the keys are "-B" and "-A", so y-a comes first; the
    // descending call reverses that.
    SortStrArrayByKey(items, false, 1, "-");
    EXPECT_EQ(items, (TStrArray { "y-a", "x-b" }));
    SortStrArrayByKeyDesc(items, false, 1, "-");
    EXPECT_EQ(items, (TStrArray { "x-b", "y-a" }));

    // Without the marker the whole upper-case text is the key: "-Z" sorts before "C".
    items = { "c", "q-z" };
    SortStrArrayByKey(items, false, 1, "-");
    EXPECT_EQ(items, (TStrArray { "q-z", "c" }));
}

// The steps are: optionally trim, cut from a 1-based code-point position, cut from the marker if
// present, then upper-case. For " 12ä:q ", trimming gives "12ä:q", position 3 gives "ä:q", the
// marker gives ":q", and the key is ":Q".
TEST(SortKeyOf, TrimsCutsAtTheCodePointPositionAndTheMarkerThenUpperCases)
{
    struct TCase
    {
        const char* name;
        std::string item;
        bool trim;
        int32_t fromPosition;
        std::string marker;
        std::string key;
    };
    const TCase cases[] = {
        { "plain", "abc", false, 1, "", "ABC" },
        { "trimmed", "  abc\t", true, 1, "", "ABC" },
        { "untrimmed", " abc", false, 1, "", " ABC" },
        { "from a code-point position", "äbc", false, 2, "", "BC" },
        { "position past the end", "ab", false, 5, "", "" },
        { "marker", "x-b", false, 1, "-", "-B" },
        { "missing marker", "xb", false, 1, "-", "XB" },
        { "all steps", " 12ä:q ", true, 3, ":", ":Q" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortKeyOf(c.item, c.trim, c.fromPosition, c.marker), c.key);
        // The descending sort builds its key the same way; only the order of comparison differs.
        EXPECT_EQ(SortKeyOfDesc(c.item, c.trim, c.fromPosition, c.marker), c.key);
    }
}

TEST(SortIntArray, SortsLargeAndAdversarialInputs)
{
    std::mt19937 random(7);
    // Random, already sorted, reverse sorted and all-equal inputs are the shapes that drive simple
    // pivot choices into quadratic time or deep recursion.
    TIntArray shuffled(100000);
    for (int32_t& value : shuffled)
        value = static_cast<int32_t>(random());
    TIntArray ascending(200000);
    for (size_t i = 0; i < ascending.size(); ++i)
        ascending[i] = static_cast<int32_t>(i);
    TIntArray descending(ascending.rbegin(), ascending.rend());
    const TIntArray equal(200000, 4);
    // Each input is taken by value, so sorting the copy leaves the source list for the expected
    // result intact.
    for (TIntArray items : { shuffled, ascending, descending, equal }) {
        TIntArray expected = items;
        std::sort(expected.begin(), expected.end());
        SortIntArray(items);
        ASSERT_EQ(items, expected);
    }
}

TEST(QuickSortIntArray, SortsOnlyTheGivenRangeClippedToTheArray)
{
    TIntArray items { 9, 5, 3, 1, 0 };
    // The bounds are inclusive indexes: 5, 3, 1 become 1, 3, 5, while 9 and 0 outside the range
    // stay. Bounds beyond the array are clipped to it. A low bound above the high bound sorts
    // nothing.
    QuickSortIntArray(items, 1, 3);
    EXPECT_EQ(items, (TIntArray { 9, 1, 3, 5, 0 }));
    QuickSortIntArray(items, -4, 99);
    EXPECT_EQ(items, (TIntArray { 0, 1, 3, 5, 9 }));
    TStrArray texts { "b", "a" };
    QuickSortStrArray(texts, 1, 0);
    EXPECT_EQ(texts, (TStrArray { "b", "a" }));
}

TEST(FillDownStrArray2D, FillsEmptyCellsDownOrEmptiesRepeats)
{
    TStrArray2D table { { "a", "1" }, { "", "2" }, { "", "3" } };
    // With true, an empty cell takes the value above, which may itself have just been filled, so
    // "a" reaches row 2.
    FillDownStrArray2D(table, true);
    EXPECT_EQ(table, (TStrArray2D { { "a", "1" }, { "a", "2" }, { "a", "3" } }));

    table = { { "a", "1" }, { "a", "2" }, { "a", "3" } };
    // With false, a cell equal to the value above is emptied. Row 2 is emptied as well, so each
    // comparison sees the row above as it was before emptying.
    FillDownStrArray2D(table, false);
    EXPECT_EQ(table, (TStrArray2D { { "a", "1" }, { "", "2" }, { "", "3" } }));

    // Cells whose column the row above lacks stay as they are.
    table = { { "a" }, { "", "" } };
    FillDownStrArray2D(table, true);
    EXPECT_EQ(table, (TStrArray2D { { "a" }, { "a", "" } }));

    // A single row has no row above, so nothing changes.
    table = { { "" } };
    FillDownStrArray2D(table, true);
    EXPECT_EQ(table, (TStrArray2D { { "" } }));
}

TEST(SelectColumns2D, PicksListedColumnsThenTheRest)
{
    const TStrArray2D table { { "a", "b", "c" }, { "d", "e" } };
    // Listed columns come first in the order given. Without the second flag, the unlisted columns
    // follow in their original order. A cell a row lacks, or an index outside every row such as 5
    // or -1, yields an empty text. A repeated index repeats its column.
    EXPECT_EQ(SelectColumns2D(table, { 2, 0 }, false), (TStrArray2D { { "c", "a", "b" }, { "", "d", "e" } }));
    EXPECT_EQ(SelectColumns2D(table, { 2, 0 }, true), (TStrArray2D { { "c", "a" }, { "", "d" } }));
    EXPECT_EQ(
        SelectColumns2D(table, { 5, -1, 1, 1 }, true), (TStrArray2D { { "", "", "b", "b" }, { "", "", "e", "e" } }));
    EXPECT_TRUE(SelectColumns2D({}, { 0 }, false).empty());
}
