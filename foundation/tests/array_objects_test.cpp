// The owning collections: first-match lookups, case-insensitive searches over non-ASCII letters,
// counters, attribute text in both directions and the growing 2-D table.
#include "foundation/KVLArrayObjects.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    TStrArray Keys(const TKeyValueArrayObj& store)
    {
        TStrArray keys;
        for (const auto& item : store.Items)
            keys.push_back(item.Key);
        return keys;
    }

    TStrArray Values(const TKeyValueArrayObj& store)
    {
        TStrArray values;
        for (const auto& item : store.Items)
            values.push_back(item.Value);
        return values;
    }

    // IndexOf folds case across multi-byte UTF-8 letters only when its second argument is true, so
    // "äpfel" and "ÄPFEL" both reach index 1. With false, only a byte-equal text matches. The
    // empty text is not in the list, so it gives -1.
    TEST(StrArrayObj, IndexOfIgnoresCaseOfNonAsciiLettersOnlyWhenAsked)
    {
        TStrArrayObj list;
        list.Items = { "abc", "Äpfel", "x" };
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.IndexOf("äpfel", true), 1);
        EXPECT_EQ(list.IndexOf("ÄPFEL", true), 1);
        EXPECT_EQ(list.IndexOf("äpfel", false), -1);
        EXPECT_EQ(list.IndexOf("Äpfel", false), 1);
        EXPECT_EQ(list.IndexOf("ABC", true), 0);
        EXPECT_EQ(list.IndexOf("", true), -1);
    }

    // Each pass records the count a text had before this increment, because GetIntOf is read after
    // IncIntOf and 1 is subtracted. The texts a, b, a, a, b therefore give 0, 0, 1, 2, 1. GetIntOf
    // returns its second argument for an unknown text. GetInt returns 0 for an index outside the
    // list in either direction.
    TEST(IntStrArrayObj, CountsOccurrencesOfEachText)
    {
        TIntStrArrayObj counter;
        TIntArray seen;
        for (const char* text : { "a", "b", "a", "a", "b" }) {
            counter.IncIntOf(text, 1);
            seen.push_back(counter.GetIntOf(text, 1) - 1);
        }
        EXPECT_EQ(seen, (TIntArray { 0, 0, 1, 2, 1 }));
        EXPECT_EQ(counter.GetIntOf("missing", 7), 7);
        EXPECT_EQ(counter.GetInt(9), 0);
        EXPECT_EQ(counter.GetInt(-1), 0);
        EXPECT_EQ(TIntStrArrayObj().GetIntOf("a", -4), -4);
    }

    // Inserting inside the list shifts later items right. Inserting past the end pads the gap with
    // items holding 0 and an empty text. IncInt on a missing index grows the list the same way.
    TEST(IntStrArrayObj, InsertShiftsInsideAndGrowsPastTheEnd)
    {
        TIntStrArrayObj list;
        list.Add(1, "a");
        list.Add(2, "b");
        list.Add(3, "c");

        // Each case starts from its own copy of a, b, c, so one case's edits cannot leak into the
        // next.
        TIntStrArrayObj front = list;
        front.Insert(0, 9, "z");
        ASSERT_EQ(front.Items.size(), 4u);
        EXPECT_EQ(front.Items[0].Text, "z");
        EXPECT_EQ(front.Items[1].Text, "a");

        TIntStrArrayObj beyond = list;
        // The list holds three items and the index is 5. Indexes 3 and 4 are filled with (0, ""),
        // and the new item lands at 5, giving six items.
        beyond.Insert(5, 9, "z");
        ASSERT_EQ(beyond.Items.size(), 6u);
        EXPECT_EQ(beyond.Items[4].IntValue, 0);
        EXPECT_EQ(beyond.Items[4].Text, "");
        EXPECT_EQ(beyond.Items[5].IntValue, 9);
        EXPECT_EQ(beyond.Items[5].Text, "z");

        TIntStrArrayObj incremented = list;
        // Item 1 holds 2, so adding 5 gives 7. Incrementing index 4 of a three-item list first
        // pads index 3 with 0, then stores 6 at index 4.
        incremented.IncInt(1, 5);
        incremented.IncInt(4, 6);
        EXPECT_EQ(incremented.GetInt(1), 7);
        ASSERT_EQ(incremented.Items.size(), 5u);
        EXPECT_EQ(incremented.GetInt(3), 0);
        EXPECT_EQ(incremented.GetInt(4), 6);

        // A negative index has no place in the list; it must not grow or damage it.
        incremented.Insert(-1, 1, "x");
        incremented.IncInt(-3, 1);
        EXPECT_EQ(incremented.Items.size(), 5u);
    }

    // Add always appends and returns the new pair's index, so a second "k" sits at index 2 rather
    // than replacing the first. Key lookups are exact in case and stop at the first match.
    TEST(KeyValueArrayObj, DuplicateKeysStayAndLookupsTakeTheFirst)
    {
        TKeyValueArrayObj store;
        EXPECT_EQ(store.Add("k", "1"), 0);
        EXPECT_EQ(store.Add("other", "x"), 1);
        EXPECT_EQ(store.Add("k", "2"), 2);
        EXPECT_EQ(store.Count(), 3);
        EXPECT_EQ(store.GetValue("k", "d"), "1");
        EXPECT_EQ(store.GetValue("K", "d"), "d");
        EXPECT_TRUE(store.ContainsPair("k", "2"));
        EXPECT_FALSE(store.ContainsPair("k", "x"));
        // An empty store holds no pair, even for an empty key and an empty value.
        EXPECT_FALSE(TKeyValueArrayObj().ContainsPair("", ""));
        EXPECT_EQ(store.GetKeyOfValue("x", "none"), "other");
        EXPECT_EQ(store.GetKeyOfValue("y", "none"), "none");
        // Index access outside 0..Count()-1 returns an empty text instead of failing.
        EXPECT_EQ(store.GetKeyAt(2), "k");
        EXPECT_EQ(store.GetValueAt(2), "2");
        EXPECT_EQ(store.GetKeyAt(3), "");
        EXPECT_EQ(store.GetValueAt(-1), "");

        std::string value;
        // On a miss TryGetValue still writes the default into value, so callers can read value
        // whatever it returns.
        EXPECT_TRUE(store.TryGetValue("k", value, "d"));
        EXPECT_EQ(value, "1");
        EXPECT_FALSE(store.TryGetValue("nope", value, "d"));
        EXPECT_EQ(value, "d");

        // Removing "k" drops both pairs with that key, leaving only "other". The test expects true
        // for a key that is not there. It expects false only from RemoveKeys with an empty key
        // list.
        EXPECT_TRUE(store.Remove("k"));
        EXPECT_EQ(Keys(store), (TStrArray { "other" }));
        EXPECT_TRUE(store.Remove("absent"));
        EXPECT_FALSE(store.RemoveKeys({}));
        EXPECT_TRUE(store.RemoveKeys({ "other", "absent" }));
        EXPECT_EQ(store.Count(), 0);
    }

    TEST(KeyValueArrayObj, SettersMatchExactlyOrIgnoringCase)
    {
        TKeyValueArrayObj store;
        store.Add("lb", "crlf");
        // The CI setter finds "lb" through "LB" and keeps the stored spelling of the key. It
        // replaces only the value and returns the existing index 0.
        EXPECT_EQ(store.AddOrSetCI("LB", "lf"), 0);
        EXPECT_EQ(Keys(store), (TStrArray { "lb" }));
        EXPECT_EQ(Values(store), (TStrArray { "lf" }));

        // AddOrSet matches exactly, so "LB" becomes a new pair at index 1, while "lb" updates
        // index 0. SetValue never adds a pair: a missing key gives -1.
        EXPECT_EQ(store.AddOrSet("LB", "cr"), 1);
        EXPECT_EQ(store.AddOrSet("lb", "nel"), 0);
        EXPECT_EQ(store.SetValue("LB", "ff"), 1);
        EXPECT_EQ(store.SetValue("missing", "x"), -1);
        EXPECT_EQ(Values(store), (TStrArray { "nel", "ff" }));

        TKeyValueArrayObj umlauts;
        umlauts.Add("Äa", "1");
        // The CI key search folds Ä/ä as well as ASCII letters. The plain search does not, so the
        // same query fails there.
        EXPECT_EQ(umlauts.IndexOfKeyCI("äA"), 0);
        EXPECT_EQ(umlauts.IndexOfKey("äA"), -1);
        std::string value;
        EXPECT_TRUE(umlauts.TryGetValueCI("ÄA", value, "d"));
        EXPECT_EQ(value, "1");
        EXPECT_FALSE(umlauts.TryGetValueCI("b", value, "d"));
        EXPECT_EQ(value, "d");
    }

    // Appending a store to itself copies its two pairs once, giving four. The source is not
    // re-read while it grows.
    TEST(KeyValueArrayObj, AddArrayAppendsCopiesEvenOfItself)
    {
        TKeyValueArrayObj store;
        store.Add("a", "1");
        store.Add("b", "2");
        store.AddArray(store);
        EXPECT_EQ(Keys(store), (TStrArray { "a", "b", "a", "b" }));
    }

    // Keys and values are parallel expectations: keys[i] pairs with values[i] in the parsed store.
    struct TAttributeCase
    {
        const char* name;
        std::string text;
        TStrArray keys;
        TStrArray values;
    };

    TEST(KeyValueArrayObj, ParseAttributesTakesOnlyQuotedValues)
    {
        // Only quoted text becomes a value. In a=1 b="2" the unquoted 1 yields no pair, and the
        // only pair is key "a" with value "2". A quote with no closing quote takes the rest of the
        // text. A quoted value with no name gets an empty key.
        const TAttributeCase cases[] = {
            { "double then single with inner quotes", R"(href="a.html" title='say "hi"')", { "href", "title" },
                { "a.html", R"(say "hi")" } },
            { "unquoted value hides the next name", R"(a=1 b="2")", { "a" }, { "2" } },
            { "unclosed quote runs to the end", R"(a="x" b="open end)", { "a", "b" }, { "x", "open end" } },
            { "bare word", "checked", {}, {} },
            { "quoted value before any equals sign", R"("v")", { "" }, { "v" } },
            { "names are trimmed of blanks and controls", " \t x \n= \"1\"\ty='2'", { "x", "y" }, { "1", "2" } },
            { "empty text", "", {}, {} },
        };
        for (const auto& c : cases) {
            // Both the case name and the raw text are traced, so a failure shows exactly which
            // input broke.
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(c.text);
            TKeyValueArrayObj store;
            store.ParseAttributes(c.text);
            EXPECT_EQ(Keys(store), c.keys);
            EXPECT_EQ(Values(store), c.values);
        }
    }

    TEST(KeyValueArrayObj, ParseAttributesKeepsExistingPairs)
    {
        TKeyValueArrayObj store;
        store.Add("id", "7");
        // Parsing appends to the pairs already present rather than replacing them.
        store.ParseAttributes(R"(class="x")");
        EXPECT_EQ(Keys(store), (TStrArray { "id", "class" }));
    }

    TEST(KeyValueArrayObj, ToAttributeTextEscapesNothing)
    {
        TKeyValueArrayObj store;
        // Pairs are written as name="value" joined by one space, and inner quotes go out
        // unchanged. An empty store gives an empty text.
        EXPECT_EQ(store.ToAttributeText(), "");
        store.Add("a", "1");
        store.Add("b", R"(say "hi")");
        EXPECT_EQ(store.ToAttributeText(), R"(a="1" b="say "hi"")");
    }

    TEST(StrArray2DObj, EnsureCellWidensAllRowsOrOnlyItsOwn)
    {
        TStrArray2DObj table;
        // Widening all rows is on for a new table. EnsureCell(2, 3) then creates rows 0 to 2, each
        // with four empty cells.
        EXPECT_TRUE(table.ExpandLinesToSameLength());
        table.EnsureCell(2, 3);
        ASSERT_EQ(table.LineCount(), 3);
        for (const auto& row : table.Lines)
            EXPECT_EQ(row, TStrArray(4));

        TStrArray2DObj narrow;
        // With widening off, the missing rows 0 and 1 are created empty, and only row 2 is widened
        // to column 3.
        narrow.SetExpandLinesToSameLength(false);
        narrow.EnsureCell(2, 3);
        ASSERT_EQ(narrow.LineCount(), 3);
        EXPECT_TRUE(narrow.Lines[0].empty());
        EXPECT_TRUE(narrow.Lines[1].empty());
        EXPECT_EQ(narrow.Lines[2].size(), 4u);

        // Longer rows keep their length and content.
        table.Lines[0] = { "a", "b", "c", "d", "e" };
        // EnsureCell only grows: the five-cell row keeps its length although column 1 needs just
        // two cells.
        table.EnsureCell(0, 1);
        EXPECT_EQ(table.Lines[0].size(), 5u);
        // A negative row index adds no row.
        table.EnsureCell(-1, 0);
        EXPECT_EQ(table.LineCount(), 3);
    }

    // Only non-empty cells count. Of the two rows of three cells each, two were written, so the
    // count is 2.
    TEST(StrArray2DObj, CountsFilledCellsAndClears)
    {
        TStrArray2DObj table;
        EXPECT_EQ(table.CountFilledCells(), 0);
        table.EnsureCell(1, 2);
        table.Lines[0][0] = "x";
        table.Lines[1][2] = "y";
        EXPECT_EQ(table.CountFilledCells(), 2);
        table.Clear();
        EXPECT_EQ(table.LineCount(), 0);
    }

} // namespace
} // namespace rs
