// Cutting texts into arrays and reading number lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <thread>

#include "foundation/KVLBasic.h"

using namespace rs;
using namespace std::string_literals;

namespace {

// The pieces of a plain byte search, the meaning every Explode worker must have.
TStrArray ByteSearchPieces(const std::string& separator, const std::string& text)
{
    // After each match the search resumes past the separator, so matches never overlap. The tail
    // is always appended, so n matches give n + 1 pieces and an empty text gives one empty piece.
    TStrArray pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

TEST(Explode, CutsAtEveryOccurrenceWithoutOverlap)
{
    struct TCase
    {
        const char* name;
        std::string separator;
        std::string text;
        TStrArray pieces;
    };
    // In "a|||b" the first "||" is found at 1 and the search resumes at 3, so the pieces are "a"
    // and "|b". An empty separator yields the whole text as one piece instead of cutting between
    // bytes.
    const TCase cases[] = {
        { "empty text", ",", "", { "" } },
        { "empty pieces around separators", ",", "a,,b,", { "a", "", "b", "" } },
        { "no separator", ",", "abc", { "abc" } },
        { "two-byte separator never overlaps", "||", "a|||b", { "a", "|b" } },
        { "CR LF", "\r\n", "a\r\nb\nc\r\n", { "a", "b\nc", "" } },
        { "long separator", "<->", "<->a<-><->b<-", { "", "a", "", "b<-" } },
        { "multi-byte separator", "→", "a→b→", { "a", "b", "" } },
        { "separator longer than the text", "abc", "ab", { "ab" } },
        { "NUL separator", "\0"s, "a\0\0b"s, { "a", "", "b" } },
        { "NUL inside pieces", ",", "a\0b,c\0"s, { "a\0b"s, "c\0"s } },
        { "empty separator keeps the text whole", "", "a,b", { "a,b" } },
        { "empty separator on the empty text", "", "", { "" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TStrArray items;
        // The return value equals the array's length after the call. Here the array starts empty,
        // so it equals the number of pieces.
        EXPECT_EQ(Explode(items, c.separator, c.text), static_cast<int32_t>(c.pieces.size()));
        EXPECT_EQ(items, c.pieces);
        // Each worker given the same input yields the same pieces.
        if (c.separator.size() == 1) {
            items.clear();
            ExplodeByChar(items, c.separator[0], c.text);
            EXPECT_EQ(items, c.pieces) << "ExplodeByChar";
        }
        // The two-char, code-point and position-based workers must agree with Explode on every
        // case, including NUL bytes and multi-byte separators.
        for (auto worker : { &ExplodeByTwoChars, &ExplodeByCodePoints, &ExplodeByPos }) {
            items.clear();
            worker(items, c.separator, c.text);
            EXPECT_EQ(items, c.pieces);
        }
    }
}

TEST(Explode, AppendsAfterExistingItemsAndReturnsTheTotalLength)
{
    TStrArray items { "x", "y" };
    // Two existing items plus two new pieces give 4: the count includes what the array already
    // held.
    EXPECT_EQ(Explode(items, ";", "a;b"), 4);
    EXPECT_EQ(items, (TStrArray { "x", "y", "a", "b" }));
}

TEST(Explode, LongTextsGiveTheSamePiecesAsAByteSearch)
{
    // Texts on both sides of the 20000-byte switch, with one- and two-code-point multi-byte
    // separators, near misses of the separator, and bytes that are not valid UTF-8.
    std::mt19937 random(11);
    const std::string fragments[] = { "ä", "→", "€", "a", " ", "\xE2\x82", "\xAC", "\xFF", "\0"s, "é→", "→→" };
    // resize cuts the last fragment, so a text may end partway through a multi-byte fragment.
    for (const size_t length : { size_t { 19999 }, size_t { 20000 }, size_t { 50000 } }) {
        std::string text;
        while (text.size() < length)
            text += fragments[random() % std::size(fragments)];
        text.resize(length);
        for (const std::string separator : { "→", "€", "é→", "→→", "ä", "\xFF" }) {
            SCOPED_TRACE(std::to_string(length) + " bytes at " + testing::PrintToString(separator));
            TStrArray items;
            Explode(items, separator, text);
            const TStrArray expected = ByteSearchPieces(separator, text);
            // Requiring more than one piece makes sure the separator actually occurs, so equality
            // is not met trivially by one whole-text piece.
            EXPECT_GT(expected.size(), 1u);
            EXPECT_EQ(items, expected);
        }
    }
}

TEST(ExplodeLines, SplitsAtTheTextsOwnLineBreak)
{
    struct TCase
    {
        const char* name;
        std::string text;
        TStrArray lines;
    };
    const TCase cases[] = {
        { "no break", "a", { "a" } },
        { "CR LF wins, lone LF stays", "a\r\nb\nc", { "a", "b\nc" } },
        { "LF", "a\nb\n", { "a", "b", "" } },
        { "CR", "a\rb", { "a", "b" } },
        { "empty", "", { "" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TStrArray items { "old" };
        // One break kind is chosen for the whole text. When CR LF is present, a lone LF stays
        // inside a line. The count includes the pre-existing "old" item, hence lines + 1.
        EXPECT_EQ(ExplodeLines(items, c.text), static_cast<int32_t>(c.lines.size() + 1));
        EXPECT_EQ(TStrArray(items.begin() + 1, items.end()), c.lines);
    }
}

TEST(ExplodeByCharSet, CutsAtAnyByteOfTheSet)
{
    const TByteSet set = MakeByteSet(",;");
    TStrArray items;
    // Any byte of the set cuts. With the last flag true, the cutting byte stays at the end of the
    // piece before it. Two adjacent separators, or one at the end, leave empty pieces. NUL can be
    // in the set.
    EXPECT_EQ(ExplodeByCharSet(items, set, "a;b,c", false), 3);
    EXPECT_EQ(items, (TStrArray { "a", "b", "c" }));
    items.clear();
    ExplodeByCharSet(items, set, "a;b,c", true);
    EXPECT_EQ(items, (TStrArray { "a;", "b,", "c" }));
    items.clear();
    ExplodeByCharSet(items, set, "a;;", false);
    EXPECT_EQ(items, (TStrArray { "a", "", "" }));
    items.clear();
    ExplodeByCharSet(items, MakeByteSet("\0"s), "x\0y"s, false);
    EXPECT_EQ(items, (TStrArray { "x", "y" }));
}

TEST(ExplodeToIntArray, AppendsTheTrimmedIntegersAndCountsThem)
{
    TIntArray values { 9 };
    // Unlike Explode, the return counts only the values added: 7, 31 from "$1F" and -2, which is
    // 3. Pieces are trimmed first. "x", the empty piece and "3 4", with its inner space, are
    // skipped.
    EXPECT_EQ(ExplodeToIntArray(values, ",", " 7 ,x,$1F,,-2, 3 4"), 3);
    EXPECT_EQ(values, (TIntArray { 9, 7, 31, -2 }));
}

TEST(ExplodeToStrArray2D, AppendsOneRowPerPiece)
{
    TStrArray2D table { { "old" } };
    // The text is cut into rows at "|" and each row into cells at ";". The empty row piece becomes
    // a row with one empty cell, and new rows follow "old".
    ExplodeToStrArray2D(table, "a;b|c||d", "|", ";");
    EXPECT_EQ(table, (TStrArray2D { { "old" }, { "a", "b" }, { "c" }, { "" }, { "d" } }));
}

TEST(SplitCommaList, CutsAtCommasAndSemicolons)
{
    struct TCase
    {
        const char* name;
        std::string text;
        bool trimText;
        bool trimItems;
        bool dropEmpty;
        TStrArray items;
    };
    // Commas and semicolons both cut. Unlike Explode, an empty text gives no items, and so does a
    // blank text once trimmed. Untrimmed, the blank text stays one item.
    const TCase cases[] = {
        { "trimmed, empty kept", " a , ,b ", true, true, false, { "a", "", "b" } },
        { "trimmed, empty dropped", " a , ,b ", true, true, true, { "a", "b" } },
        { "untrimmed", " a ;b", false, false, false, { " a ", "b" } },
        { "blank text trimmed away", "  ", true, false, false, {} },
        { "blank text kept", "  ", false, false, false, { "  " } },
        { "empty text", "", false, false, false, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitCommaList(c.text, c.trimText, c.trimItems, c.dropEmpty), c.items);
    }
}

TEST(SplitIntRange, ReadsTwoIntegersAroundTheSeparator)
{
    struct TCase
    {
        const char* name;
        std::string text;
        std::string separator;
        bool ok;
        int32_t first;
        int32_t second;
    };
    // The text is cut at the first separator, so "5--3" reads 5 and -3. In "-3-5" the first half
    // is empty, which makes a negative first value unwritable. "$" and "0x" both mark hexadecimal:
    // 16 and 17. An empty separator always fails.
    const TCase cases[] = {
        { "spaced", "10 - 2", "-", true, 10, 2 },
        { "hexadecimal", "$10-0x11", "-", true, 16, 17 },
        { "negative second", "5--3", "-", true, 5, -3 },
        { "negative first cannot be written", "-3-5", "-", false, 0, 0 },
        { "no separator", "10", "-", false, 0, 0 },
        { "half not an integer", "a-3", "-", false, 0, 0 },
        { "longer separator", "1..4", "..", true, 1, 4 },
        { "empty separator", "1-4", "", false, 0, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t first = 99;
        int32_t second = 99;
        // Each failing case expects both outputs reset to 0 from their starting 99, so callers get
        // zeros rather than stale values.
        EXPECT_EQ(SplitIntRange(c.text, c.separator, first, second), c.ok);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(FirstAndLastCharUTF8, ReturnWholeCodePoints)
{
    struct TCase
    {
        const char* name;
        std::string text;
        std::string first;
        std::string last;
    };
    // A byte that does not start or complete a valid sequence is returned alone. The truncated
    // sequence at the end is not a whole code point, so only its final byte comes back.
    const TCase cases[] = {
        { "empty", "", "", "" },
        { "one byte", "x", "x", "x" },
        { "NUL byte", "\0"s, "\0"s, "\0"s },
        { "multi-byte at both ends", "äb€", "ä", "€" },
        { "four-byte code point", "😀", "😀", "😀" },
        { "invalid bytes stay single bytes",
            "\xFF"
            "a\x82",
            "\xFF", "\x82" },
        { "truncated sequence at the end", "a\xE2\x82", "a", "\x82" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstCharUTF8(c.text), c.first);
        EXPECT_EQ(LastCharUTF8(c.text), c.last);
    }
}

TEST(ParseIntegerList, ReadsNumbersAndRanges)
{
    struct TCase
    {
        const char* name;
        std::string text;
        bool sort;
        bool unique;
        int32_t offset;
        TIntArray values;
    };
    // Pieces cut at "," or ";" are single numbers or inclusive ranges; a reversed range is listed
    // ascending. The offset is added last, and a value it would push outside int32 is dropped.
    // With -1, INT32_MIN is dropped, 5 gives 4 and INT32_MAX gives 2147483646. A range ending at
    // INT32_MAX must stop there rather than wrap.
    const TCase cases[] = {
        { "mixed list", "1;3, 5-7 ,x", false, false, 0, { 1, 3, 5, 6, 7 } },
        { "reversed range", "9-5", false, false, 0, { 5, 6, 7, 8, 9 } },
        { "unique keeps order", "3,1,3", false, true, 0, { 3, 1 } },
        { "sorted and unique", "3,1,3", true, true, 0, { 1, 3 } },
        { "offset", "1,2", false, false, -1, { 0, 1 } },
        { "negative single number", " -3 ", false, false, 0, { -3 } },
        { "range at the top of the integer range", "2147483646-2147483647", false, false, 0,
            { 2147483646, 2147483647 } },
        { "values the offset carries out of range are dropped", "-2147483648,5,2147483647", true, true, -1,
            { 4, 2147483646 } },
        { "a raising offset drops the top of the range", "2147483647,-2147483648", false, false, 1, { -2147483647 } },
        { "nothing readable", "a,,-", false, false, 0, {} },
        { "empty", "", false, false, 0, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseIntegerList(c.text, c.sort, c.unique, c.offset), c.values);
    }
}

TEST(ParseIntegerList, CapsTheValuesThatRangesProduce)
{
    const TIntArray huge = ParseIntegerList("1-2000000000", false, false, 0);
    // The results pin the cap at exactly 1000000. A range of 1000000 values is complete, and
    // 1000001 values (0 to 1000000) are not. So this range stops at 1000000.
    ASSERT_EQ(huge.size(), kMaxIntegerListRangeValues);
    EXPECT_EQ(huge.front(), 1);
    EXPECT_EQ(huge.back(), static_cast<int32_t>(kMaxIntegerListRangeValues));

    // The cap holds for all ranges of one call together; single numbers are still taken.
    const TIntArray split = ParseIntegerList("1-600000,1-600000,-7", false, false, 0);
    ASSERT_EQ(split.size(), kMaxIntegerListRangeValues + 1);
    EXPECT_EQ(split[600000], 1);
    EXPECT_EQ(split.back(), -7);

    // The caller learns whether the list is whole.
    bool complete = false;
    (void)ParseIntegerList("1-1000000,7", true, true, 0, &complete);
    EXPECT_TRUE(complete);
    (void)ParseIntegerList("0-1000000", true, true, 0, &complete);
    EXPECT_FALSE(complete);
}

// A lowered cap holds for the calls of the thread that set it, and only for those.
TEST(ParseIntegerList, TakesALoweredCapOnItsThreadOnly)
{
    SetIntegerListRangeCap(5);
    bool complete = true;
    // With a cap of 5, range 1-3 uses 3 values and 10-20 gets only 10 and 11. The single 7 is
    // still added, and the list is marked incomplete.
    EXPECT_EQ(ParseIntegerList("1-3,10-20,7", false, false, 0, &complete), (TIntArray { 1, 2, 3, 10, 11, 7 }));
    EXPECT_FALSE(complete);
    size_t otherThread = 0;
    // The other thread still sees the full cap, and joining before the checks makes its result
    // visible here.
    std::thread([&] { otherThread = ParseIntegerList("1-2000000", false, false, 0).size(); }).join();
    // The cap is restored before the checks, so a failed expectation cannot leave later tests on
    // this thread with a cap of 5.
    SetIntegerListRangeCap(kMaxIntegerListRangeValues);
    EXPECT_EQ(otherThread, kMaxIntegerListRangeValues);
    EXPECT_EQ(ParseIntegerList("1-2000000", false, false, 0).size(), kMaxIntegerListRangeValues);
}

// Ranges of any width are one interval each; the intervals are those of the sorted, unique list.
TEST(ParseIntegerRanges, HoldsEveryRangeWhole)
{
    struct TCase
    {
        const char* name;
        std::string text;
        int32_t offset;
        TIntRanges ranges;
    };
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    // In the first case, 1-3 and 4 touch and merge into 1..4, while 7-8 and 9 merge into 7..9; 2
    // falls inside. With offset +1, INT32_MAX is dropped, INT32_MIN becomes INT32_MIN + 1, and 5-7
    // becomes 6..8. The intervals come out in ascending order.
    const TCase cases[] = {
        { "numbers and ranges merge where they touch or overlap", "9, 1-3;4, 7-8, 2", 0, { { 1, 4 }, { 7, 9 } } },
        { "a reversed range", "5-3", 0, { { 3, 5 } } },
        { "the whole positive range", "1-2147483647", 0, { { 1, kMax } } },
        { "the offset moves and clips", "1-2147483647,-2147483648", -1, { { 0, kMax - 1 } } },
        { "a raising offset drops what passes the top", "2147483647,5-7,-2147483648", 1,
            { { kMin + 1, kMin + 1 }, { 6, 8 } } },
        { "nothing readable", "a,,-", 0, {} },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseIntegerRanges(c.text, c.offset), c.ranges);
    }
    // Against the expanded list on narrow ranges.
    const std::string text = "40-35,3,10-12,11-20,-2,50,49";
    const TIntRanges ranges = ParseIntegerRanges(text, 0);
    const TIntArray list = ParseIntegerList(text, true, true, 0);
    for (int32_t value = -5; value <= 55; ++value) {
        const bool listed = std::find(list.begin(), list.end(), value) != list.end();
        EXPECT_EQ(RangesContain(ranges, value), listed) << value;
    }
}
