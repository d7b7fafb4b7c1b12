// The table control's rows without a window: cell formats and options, column records shared by
// type and cell, sorting (stable and not, header clicks alternating), moving the selected rows onto
// a target, deleting with and without a veto, the item limit, editing without an editor and the
// string table's round trip, hand-edited tables included.
#include "controls/core/VirtualListViewCore.h"

#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace rs {
namespace {

    // A list with one string column (cell 0), one integer column (cell 0), and rows of IDs 0..n-1
    // whose string cell is their ID as text.
    struct TTable
    {
        TVirtualListViewCore list;
        explicit TTable(int32_t rows = 0)
        {
            list.AddColumn(vlvColCustomStr, 0, "Name", 100, 0, taLeftJustify, vlvEditText, vlvFormatDefault, {});
            list.AddColumn(vlvColCustomInt, 0, "Size", 80, 0, taRightJustify, vlvEditText, vlvFormatDefault, {});
            // AddRow returns the new row's index, which addresses Rows directly.
            for (int32_t id = 0; id < rows; ++id)
                list.Rows[size_t(list.AddRow(id, false))].StrCells[0] = std::to_string(id);
        }
        // The store's row IDs in store order, separated by single spaces, e.g. "0 1 2" for
        // TTable(3).
        std::string Ids() const
        {
            std::string text;
            for (const TVirtualListViewItem& row : list.Rows)
                text += (text.empty() ? "" : " ") + std::to_string(row.ID);
            return text;
        }
        // Selects by item index, the shown position, which differs from the store index once a
        // filter hides rows.
        void Select(std::initializer_list<int32_t> items)
        {
            for (const int32_t item : items)
                list.SelectRow(item, true);
        }
    };

    TEST(VirtualListViewCore, IntegerFormatsShowTheirTexts)
    {
        struct TCase
        {
            TVirtualListViewFormatType format;
            int64_t value;
            const char* text;
        };
        // ShowOption treats the value as an index into {off, on}: 1 shows "on", while 7 and -1 lie
        // outside and show as numbers. 5368709120 needs more than 32 bits, and 3725 s is 1 h 2 min
        // 5 s. Leading zeros pad but never cut, so 123 stays 123. The percent format divides by
        // 100 with two decimals, keeps the sign of -5 and handles INT64_MIN.
        const TCase cases[] = {
            { vlvFormatShowOption, 1, "on" },
            { vlvFormatShowOption, 7, "7" },
            { vlvFormatShowOption, -1, "-1" },
            { vlvFormatDefault, 5368709120, "5368709120" },
            { vlvFormatSecToHMS, 3725, "01:02:05" },
            { vlvFormatLeadingZeros3, 7, "007" },
            { vlvFormatLeadingZeros2, 123, "123" },
            { vlvFormat100To1Percent, 1234, "12.34 %" },
            { vlvFormat100To1Percent, -5, "-0.05 %" },
            { vlvFormat100To1Percent, INT64_MIN, "-92233720368547758.08 %" },
        };
        // Fixes the decimal separator for this scope, so the percent texts do not depend on the
        // machine's settings.
        TScopedFormatSettings separator(".");
        for (const TCase& c : cases) {
            // A fresh list per case, since the format belongs to the column.
            TVirtualListViewCore list;
            list.AddColumn(vlvColCustomInt, 0, "v", 50, 0, taLeftJustify, vlvEditNone, c.format, { "off", "on" });
            list.AddRow(1, false);
            list.Rows[0].IntCells[0] = c.value;
            EXPECT_EQ(list.GetDisplayText(0, 0), c.text) << c.format << " " << c.value;
        }
    }

    TEST(VirtualListViewCore, PercentUsesTheDecimalSeparatorAndDatesShowUnixSeconds)
    {
        TVirtualListViewCore list;
        list.AddColumn(vlvColCustomInt, 0, "p", 50, 0, taLeftJustify, vlvEditNone, vlvFormat100To1Percent, {});
        list.AddColumn(vlvColCustomInt, 1, "d", 50, 0, taLeftJustify, vlvEditNone, vlvFormatFileDate, {});
        list.AddRow(1, false);
        list.Rows[0].IntCells = { 1234, INT64_MAX };
        // The separator is set after the rows were filled and still applies, so it is read when
        // the text is shown: 1234 becomes 12,34 %.
        TScopedFormatSettings comma(",");
        EXPECT_EQ(list.GetDisplayText(0, 0), "12,34 %");
        // A value no date can hold shows as the number; a real one as a date with its year.
        EXPECT_EQ(list.GetDisplayText(0, 1), std::to_string(INT64_MAX));
        list.Rows[0].IntCells[1] = 1700000000; // November 2023
        // Only the year is checked, since the rest of the text depends on locale and time zone;
        // for this value the year is the same in every zone.
        EXPECT_NE(list.GetDisplayText(0, 1).find("2023"), std::string::npos) << list.GetDisplayText(0, 1);
    }

    TEST(VirtualListViewCore, StringOptionsShowDisplayTextsAndSecondColumnReusesTheRecord)
    {
        TVirtualListViewCore list;
        // vlvColNone is refused with -1 and adds no column.
        EXPECT_EQ(list.AddColumn(vlvColNone, 0, "x", 1, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), -1);
        // An option "key = display" shows its display text for a stored key, with spaces around
        // both trimmed, so "a" shows "Alpha". "b" has no '=' and shows itself, and "c", not an
        // option, shows as stored. KeyOfOptionText maps back and gives VlvNoValueText for a text
        // no option has.
        list.AddColumn(vlvColCustomStr, 0, "o", 50, 0, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
            { " a = Alpha", "b" });
        for (const char* text : { "a", "b", "c" })
            list.Rows[size_t(list.AddRow(0, false))].StrCells[0] = text;
        EXPECT_EQ(list.GetDisplayText(0, 0), "Alpha");
        EXPECT_EQ(list.GetDisplayText(1, 0), "b");
        EXPECT_EQ(list.GetDisplayText(2, 0), "c");
        EXPECT_EQ(list.KeyOfOptionText("Alpha", 0), "a");
        EXPECT_EQ(list.KeyOfOptionText("Beta", 0), VlvNoValueText());

        // The same type and cell again: one record, the format given last for both list columns.
        EXPECT_EQ(list.AddColumn(vlvColCustomStr, 0, "p", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), 1);
        EXPECT_EQ(list.ColumnInfos().size(), 1u);
        EXPECT_EQ(list.GetDisplayText(0, 0), "a");
        EXPECT_EQ(list.GetDisplayText(0, 1), "a");
    }

    TEST(VirtualListViewCore, DynamicColumnsTakeTheOwnersTextAtDisplayTime)
    {
        TVirtualListViewCore list;
        list.AddColumn(
            vlvColCustomStrDynamic, 1, "d", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, { "ignored=1" });
        list.AddRow(3, false);
        list.Rows[0].StrCells[1] = "stored";
        // The handler gets the stored text in content and may append to it. The id it sets is
        // written back to the row, so 3 becomes 8.
        list.OnFetchDynamicStrColumnContent
            = [](TVirtualListViewCore*, int32_t index, int32_t cell, int32_t& id, std::string& content) {
                  content += " " + std::to_string(index) + "/" + std::to_string(cell);
                  id = 8;
              };
        EXPECT_EQ(list.GetDisplayText(0, 0), "stored 0/1");
        EXPECT_EQ(list.Rows[0].ID, 8);
        // Option lists given for a dynamic column are not kept.
        EXPECT_TRUE(list.ColumnInfos()[0].EditItems.empty());
        // A handler that empties the columns leaves nothing dangling.
        list.OnFetchDynamicStrColumnContent
            = [](TVirtualListViewCore* sender, int32_t, int32_t, int32_t&, std::string&) { sender->ClearAll(); };
        // The handler clears the columns during the fetch, yet the call still returns the row's
        // stored text.
        EXPECT_EQ(list.GetDisplayText(0, 0), "stored");
    }

    TEST(VirtualListViewCore, AddItemSkipsNoValueCellsAndAddRowWithCellsIgnoresLongArrays)
    {
        TVirtualListViewCore list;
        // Rows added afterwards carry five string cells.
        list.EnsureStrCellCount(5);
        // VlvNoValueText leaves its cell empty rather than storing the marker text.
        list.AddItem(true, 3, "first", "second", "x", VlvNoValueText(), "fifth");
        EXPECT_EQ(list.Rows[0].StrCells, (TStrArray { "first", "second", "x", "", "fifth" }));
        EXPECT_TRUE(list.Rows[0].Checked);
        TIntArray added;
        list.OnAddingDone = [&](TVirtualListViewCore*, const TIntArray& items) { added = items; };
        // Six cells exceed the five a row has, so they are ignored and the row keeps five empty
        // cells. It lands at index 0 with ID 4, and OnAddingDone reports that index.
        list.AddRowWithCells(4, true, TStrArray(6, "long"), {});
        EXPECT_EQ(list.Rows[0].ID, 4);
        EXPECT_EQ(list.Rows[0].StrCells, TStrArray(5));
        EXPECT_EQ(added, TIntArray { 0 });
        EXPECT_EQ(list.ItemCount(), 2);
        // One past the highest ID in use, so 4 gives 5; once the list is cleared, the given start
        // 1.
        EXPECT_EQ(list.NextFreeID(1), 5);
        list.Clear();
        EXPECT_EQ(list.NextFreeID(1), 1);
    }

    TEST(VirtualListViewCore, SortKeepsTiesInOrderWhenStable)
    {
        for (const bool stable : { true, false }) {
            TVirtualListViewCore list;
            list.SortStable = stable;
            list.AddColumn(vlvColCustomStr, 0, "k", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
            // IDs 0 and 2 tie on "b", and ID 1 ("A") sorts first either way.
            const char* keys[] = { "b", "A", "b" };
            for (int32_t id = 0; id < 3; ++id)
                list.Rows[size_t(list.AddRow(id, false))].StrCells[0] = keys[id];
            int sorted = 0;
            list.OnSortingDone = [&](TVirtualListViewCore*) { ++sorted; };
            list.SortAscending(vlvColCustomStr, 0);
            EXPECT_EQ(list.Rows[0].ID, 1);
            if (stable) {
                // Stable sorting keeps the tie in insertion order in both directions: ascending
                // gives 1 0 2 and descending gives 0 2 1, so the descending result is not the
                // ascending one reversed.
                EXPECT_EQ(list.Rows[1].ID, 0);
                list.SortDescending(vlvColCustomStr, 0);
                EXPECT_EQ(list.Rows[0].ID, 0);
                EXPECT_EQ(list.Rows[1].ID, 2);
                EXPECT_EQ(list.Rows[2].ID, 1);
            }
            // A dynamic column sorts nothing and reports nothing.
            const int before = sorted;
            // A dynamic column's text comes from the handler at display time, so the rows stay as
            // they are and OnSortingDone is not raised.
            list.Sort(vlvColCustomStrDynamic, 0, false);
            EXPECT_EQ(sorted, before);
        }
    }

    TEST(VirtualListViewCore, QuickSortOrdersManyRowsAndHeaderClicksAlternate)
    {
        TTable table;
        table.list.SortStable = false;
        // 7919 and 1000 share no factor, so ids 0..1999 give each value 0..999 exactly twice,
        // which makes many ties for the unstable sort.
        for (int32_t id = 0; id < 2000; ++id)
            table.list.Rows[size_t(table.list.AddRow(id, false))].IntCells[0] = (id * 7919) % 1000;
        table.list.SortAscending(vlvColCustomInt, 0);
        for (size_t k = 1; k < table.list.Rows.size(); ++k)
            ASSERT_LE(table.list.Rows[k - 1].IntCells[0], table.list.Rows[k].IntCells[0]);

        // The direction belongs to the list: the second click, on another column, sorts descending.
        table.list.SortStable = true;
        // Header 1 is the Size column; this first click sorts ascending, so the smallest value 0
        // comes first.
        table.list.HeaderClicked(1);
        EXPECT_EQ(table.list.Rows.front().IntCells[0], 0);
        // The next click, though on Name, sorts descending because the direction alternates per
        // list, not per column, and the click after that will be ascending again.
        table.list.HeaderClicked(0);
        EXPECT_GE(table.list.Rows.front().StrCells[0], table.list.Rows.back().StrCells[0]);
        EXPECT_TRUE(table.list.NextHeaderSortAscending());
    }

    TEST(VirtualListViewCore, DraggedRowsLandBesideTheTarget)
    {
        struct TCase
        {
            std::initializer_list<int32_t> selected;
            int32_t target;
            const char* order;
        };
        // Rows dragged down land after the target: {0, 1} onto 3 gives 2 3 0 1 4, and {1} onto 3
        // gives 0 2 3 1 4. Rows dragged up land before it, so {4} onto 1 gives 0 4 1 2 3. Target
        // -1 moves them to the end in their order.
        const TCase cases[] = {
            { { 0, 1 }, 3, "2 3 0 1 4" },
            { { 4 }, 1, "0 4 1 2 3" },
            { { 1, 2 }, 2, "0 1 2 3 4" }, // onto one of the dragged rows: nothing moves
            { { 1, 3 }, -1, "0 2 4 1 3" },
            { { 1 }, 3, "0 2 3 1 4" },
        };
        for (const TCase& c : cases) {
            TTable table(5);
            table.Select(c.selected);
            int done = 0;
            table.list.OnRearrangingDone = [&](TVirtualListViewCore*) { ++done; };
            table.list.MoveSelectedRows(c.target);
            EXPECT_EQ(table.Ids(), c.order) << "target " << c.target;
        }
        // The filter shows other rows than the store holds: no drag is taken then.
        TTable filtered(5);
        // With the filter on, item indexes need not match store indexes, and rearranging is
        // refused.
        filtered.list.SetFilterOn(true);
        EXPECT_FALSE(filtered.list.CanRearrange());
    }

    TEST(VirtualListViewCore, DeleteDecidesTheRowsFirst)
    {
        // Every row selected, "delete the unselected": nothing goes.
        TTable table(4);
        table.Select({ 0, 1, 2, 3 });
        int done = 0;
        table.list.OnDeletionDone = [&](TVirtualListViewCore*) { ++done; };
        // true deletes the unselected rows; with all selected there are none, so no row goes and
        // OnDeletionDone is not raised.
        table.list.DeleteItems(true);
        EXPECT_EQ(table.Ids(), "0 1 2 3");
        EXPECT_EQ(done, 0);
        // Every row selected without a handler: all go, one notice.
        table.list.DeleteSelected();
        EXPECT_EQ(table.list.GetRowCount(), 0);
        EXPECT_EQ(done, 1);

        // A handler that keeps everything and applies that to all is asked once.
        TTable vetoed(4);
        vetoed.Select({ 1, 3 });
        int asked = 0;
        // all = true applies this answer to every remaining row, so the handler is asked once for
        // the two selected rows and both stay.
        vetoed.list.OnDeleteItem = [&](TVirtualListViewCore*, int32_t, int32_t, int32_t, bool& canDelete, bool& all) {
            ++asked;
            canDelete = false;
            all = true;
        };
        vetoed.list.DeleteSelected();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(vetoed.Ids(), "0 1 2 3");

        // Inverse with a handler that lets row 2 stay.
        TTable inverse(4);
        inverse.Select({ 1 });
        inverse.list.OnDeleteItem
            = [&](TVirtualListViewCore*, int32_t, int32_t, int32_t id, bool& canDelete, bool&) { canDelete = id != 2; };
        // Rows 0, 2 and 3 are the unselected ones; the handler keeps ID 2, so only 0 and 3 go, and
        // the item count follows to 2.
        inverse.list.DeleteItems(true);
        EXPECT_EQ(inverse.Ids(), "1 2");
        EXPECT_EQ(inverse.list.ItemCount(), 2);
    }

    TEST(VirtualListViewCore, DeletingThroughTheFilterTakesTheShownRows)
    {
        TTable table(5);
        // With the row whose cell is "1" hidden, items 0..3 show IDs 0 2 3 4.
        table.list.FilterList.push_back({ vlvColCustomStr, 0, "1", 0, 1, 0 }); // cell 0 not "1"
        table.list.SetFilterOn(true);
        ASSERT_EQ(table.list.ItemCount(), 4);
        table.Select({ 1 }); // shows row 2
        // Item 1 resolves to store row ID 2, which leaves the store, and the shown count drops to
        // three.
        table.list.DeleteSelected();
        EXPECT_EQ(table.Ids(), "0 1 3 4");
        EXPECT_EQ(table.list.ItemCount(), 3);
    }

    TEST(VirtualListViewCore, ItemLimitDropsRowsAndTheItemCountFollows)
    {
        TTable table(5);
        // A limit below the row count drops rows down to two, and the shown count follows.
        table.list.SetItemLimit(2);
        EXPECT_EQ(table.list.GetRowCount(), 2);
        EXPECT_EQ(table.list.ItemCount(), 2);
    }

    TEST(VirtualListViewCore, EditsOfIntegerCellsKeepTheValueOnBadText)
    {
        TTable table(1);
        table.list.Rows[0].IntCells[0] = 42;
        int done = 0;
        table.list.OnCellChangeDone = [&](TVirtualListViewCore*) { ++done; };
        const TVirtualListViewCellInfo cell = table.list.GetCellInfo(0, 1);
        std::string display;
        ASSERT_TRUE(table.list.PrepareCellEdit(cell, display));
        EXPECT_EQ(display, "42");
        // An empty text, "99999999999" and a non-number each leave 42 in place, yet every commit
        // raises OnCellChangeDone, three in all.
        for (const char* typed : { "", "99999999999", "x" })
            table.list.CommitCellEdit(cell, typed);
        EXPECT_EQ(table.list.Rows[0].IntCells[0], 42);
        EXPECT_EQ(done, 3);
        // Spaces around the number are trimmed before it is read.
        table.list.CommitCellEdit(cell, " -7 ");
        EXPECT_EQ(table.list.Rows[0].IntCells[0], -7);

        // A disabled row is not edited.
        table.list.Rows[0].Enabled = false;
        EXPECT_FALSE(table.list.PrepareCellEdit(cell, display));
    }

    TEST(VirtualListViewCore, CellChangeInitCancelsOrChangesWithoutAnEditor)
    {
        TTable table(1);
        std::string answer;
        bool show = true;
        table.list.OnCellChangeInit = [&](TVirtualListViewCore*, const TVirtualListViewCellInfo&, int32_t, int32_t,
                                          std::string& value, bool&, bool& showEditInput) {
            value = answer;
            showEditInput = show;
        };
        std::string seenOld;
        std::string seenNew;
        table.list.OnCellChange = [&](TVirtualListViewCore*, const TVirtualListViewCellInfo&, int32_t, int32_t,
                                      const std::string& oldText, const std::string& newText, bool&) {
            seenOld = oldText;
            seenNew = newText;
        };
        std::string display;
        answer = VlvNoValueText();
        // An answer of VlvNoValueText cancels the edit: no editor is offered and OnCellChange is
        // not raised.
        EXPECT_FALSE(table.list.PrepareCellEdit(table.list.GetCellInfo(0, 0), display));
        EXPECT_TRUE(seenNew.empty());
        answer = "changed";
        show = false;
        // Any other answer with showEditInput false is applied directly, without an editor, so
        // PrepareCellEdit still returns false. OnCellChange sees the old text "0" (row ID 0's
        // string cell) and the new text.
        EXPECT_FALSE(table.list.PrepareCellEdit(table.list.GetCellInfo(0, 0), display));
        EXPECT_EQ(seenOld, "0");
        EXPECT_EQ(seenNew, "changed");
        EXPECT_EQ(table.list.Rows[0].StrCells[0], "changed");
    }

    TEST(VirtualListViewCore, StringTableRoundTripsWideIntegers)
    {
        TTable table;
        table.list.AddRow(7, false);
        table.list.Rows[0].Data = -3;
        table.list.Rows[0].Checked = true;
        table.list.Rows[0].StrCells[0] = "x";
        table.list.Rows[0].IntCells[0] = 5368709120;
        // With these flags each row saves as ID, Data, Checked as 1, the string cells and then the
        // integer cells; the 64-bit 5368709120 survives as text.
        const TStrArray2D saved = table.list.SaveToStrArray2D(true, true, false);
        ASSERT_EQ(saved, (TStrArray2D { { "7", "-3", "1", "x", "5368709120" } }));
        // The third flag puts the column captions in the first row.
        EXPECT_EQ(table.list.SaveToStrArray2D(false, false, true).front(), (TStrArray { "Name", "Size" }));

        TTable loaded;
        // Reloading the saved rows and saving again gives the same table, and ItemCount follows
        // the loaded rows.
        loaded.list.LoadFromStrArray2D(true, true, true, saved);
        ASSERT_EQ(loaded.list.GetRowCount(), 1);
        EXPECT_EQ(loaded.list.SaveToStrArray2D(true, true, false), saved);
        EXPECT_EQ(loaded.list.ItemCount(), 1);
    }

    TEST(VirtualListViewCore, HandEditedTablesLoadWithoutError)
    {
        TTable table;
        // Rows with too few cells are skipped, and extra cells are ignored. Text that is not a
        // number in range reads as 0: "abc", "12x", "99999999999" as an ID, and
        // 9223372036854775808, one past INT64_MAX. The bounds themselves parse, surrounding spaces
        // and a plus sign are accepted, and "yes" does not count as checked.
        table.list.LoadFromStrArray2D(true, true, true,
            {
                { "1", "2", "1" }, // short: skipped
                { "abc", "", "yes", "text", "12x", "extra", "entries" },
                { "99999999999", "-2147483648", "1", "", "-9223372036854775808" },
                { " 5 ", "+6", "0", "\xff\xfe", "9223372036854775808" },
            });
        ASSERT_EQ(table.list.GetRowCount(), 3);
        EXPECT_EQ(table.list.Rows[0].ID, 0);
        EXPECT_FALSE(table.list.Rows[0].Checked);
        EXPECT_EQ(table.list.Rows[0].IntCells[0], 0);
        EXPECT_EQ(table.list.Rows[1].ID, 0);
        EXPECT_EQ(table.list.Rows[1].Data, INT32_MIN);
        EXPECT_EQ(table.list.Rows[1].IntCells[0], INT64_MIN);
        EXPECT_EQ(table.list.Rows[2].ID, 5);
        EXPECT_EQ(table.list.Rows[2].Data, 6);
        EXPECT_EQ(table.list.Rows[2].IntCells[0], 0);
    }

} // namespace
} // namespace rs
