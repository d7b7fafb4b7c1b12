// Sorting, rearranging by dropping rows, and the in-list filter of the list core: keys by column
// kind, stability in both directions, keys that are not a number, the list's own quicksort, the drop
// positions, and the filter's conditions, also after a sort and a removal.
#include "filelist/FileListViewCore.h"

#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace rs {
namespace {

    using ::testing::ElementsAre;
    using ::testing::ElementsAreArray;

    // Builds an item whose name is the text after the last '/' and whose extension is the text
    // after the last '.'; with no '.' the search gives npos, npos + 1 wraps to 0, and the
    // extension is the whole name, so "/d/3" gets the extension "3". The index AppendItem returns
    // is passed back.
    int32_t Add(TFileListViewCore& list, const std::string& path, int64_t size = 0)
    {
        TFileListViewItem item;
        item.FilePath = path;
        item.FileName = path.substr(path.rfind('/') + 1);
        item.Ext = item.FileName.substr(item.FileName.rfind('.') + 1);
        item.FileSize = size;
        return list.AppendItem(std::move(item));
    }

    // Storage order of all items; the filter has no effect here.
    TStrArray Names(const TFileListViewCore& list)
    {
        TStrArray names;
        for (const TFileListViewItem& item : list.FileItems)
            names.push_back(item.FileName);
        return names;
    }

    // Order of the shown rows, each mapped to its item through ItemIndexOfRow, so this one does
    // follow the filter and the row order.
    TStrArray ShownNames(const TFileListViewCore& list)
    {
        TStrArray names;
        for (int32_t row = 0; row < list.GetRowCount(); ++row)
            names.push_back(list.FileItems[size_t(list.ItemIndexOfRow(row))].FileName);
        return names;
    }

    TEST(FileListSort, KeysFollowTheColumnKind)
    {
        TFileListViewCore list;
        Add(list, "/d/c.txt", 1048576);
        Add(list, "/d/B.txt", 921600);
        Add(list, "/d/a.txt", 5);
        list.RefreshItemCount();
        int sorted = 0;
        // Counts the OnSortingDone calls across the whole test, so each sort that does nothing
        // must leave the count unchanged.
        list.OnSortingDone = [&](TFileListViewCore*) { ++sorted; };
        list.SortAscending(flvColName, 0);
        EXPECT_THAT(Names(list), ElementsAre("a.txt", "B.txt", "c.txt")); // upper-cased keys
        list.SortDescending(flvColSize, 0);
        EXPECT_THAT(Names(list), ElementsAre("c.txt", "B.txt", "a.txt")); // 1 MB before 900 KB
        // Audio titles compare as stored: B before a.
        for (int32_t i = 0; i < 3; ++i)
            list.FileItems[size_t(i)].AudioInfoIndex = list.CreateAudioInfoEntry(list.FileItems[size_t(i)].FilePath);
        // After the size sort, items 0, 1 and 2 are c.txt, B.txt and a.txt, so they get the titles
        // "a", "B" and "c" in that order.
        list.AudioInfos[size_t(list.FileItems[0].AudioInfoIndex)].Title = "a";
        list.AudioInfos[size_t(list.FileItems[1].AudioInfoIndex)].Title = "B";
        list.AudioInfos[size_t(list.FileItems[2].AudioInfoIndex)].Title = "c";
        // In byte order "B" < "a" < "c", so the owners come out as B.txt, c.txt, a.txt.
        list.SortAscending(flvColAudioTitle, 0);
        EXPECT_THAT(Names(list), ElementsAre("B.txt", "c.txt", "a.txt"));
        // Items without a text entry (key -1) come first.
        list.FileItems[1].TextInfoIndex = list.CreateTextInfoEntry("x");
        list.FileItems[2].TextInfoIndex = list.CreateTextInfoEntry("y");
        list.TextInfos[0].Lines = 9;
        list.TextInfos[1].Lines = 0;
        list.SortAscending(flvColTextLineCount, 0);
        EXPECT_THAT(Names(list), ElementsAre("B.txt", "a.txt", "c.txt"));
        // Four sorts ran, and each called OnSortingDone once.
        EXPECT_EQ(sorted, 4);
        // The column kind flvColNone neither sorts nor calls back.
        list.SortAscending(flvColNone, 0);
        EXPECT_EQ(sorted, 4);

        TFileListViewCore one;
        Add(one, "/d/x.txt");
        // A list with one item does not sort either, so the shared counter stays at 4.
        one.OnSortingDone = [&](TFileListViewCore*) { ++sorted; };
        one.SortAscending(flvColName, 0);
        EXPECT_EQ(sorted, 4);
    }

    TEST(FileListSort, LongKeysWithTheSameBeginningCompareWhole)
    {
        TFileListViewCore list;
        // The three names with the shared beginning test that the comparison does not stop at a
        // fixed prefix length. The name starting with a byte above 0x7F tests bytes beyond ASCII.
        for (const char* name : { "a_long_common_beginning_b", "a_long_common_beginning", "\xC3\xA9t\xC3\xA9",
                 "a_long_common_beginning_a", "a_long_common_beginning_a", "Z" })
            Add(list, std::string("/d/") + name);
        list.SortAscending(flvColName, 0);
        // The shorter name comes before its longer continuations. "Z" follows the 'a' names, since
        // keys compare upper-cased and 'A' < 'Z'. The non-ASCII name sorts last.
        EXPECT_THAT(Names(list),
            ElementsAre("a_long_common_beginning", "a_long_common_beginning_a", "a_long_common_beginning_a",
                "a_long_common_beginning_b", "Z", "\xC3\xA9t\xC3\xA9"));
        // The descending order is the exact reverse, with the two equal names still adjacent.
        list.SortDescending(flvColName, 0);
        EXPECT_THAT(Names(list),
            ElementsAre("\xC3\xA9t\xC3\xA9", "Z", "a_long_common_beginning_b", "a_long_common_beginning_a",
                "a_long_common_beginning_a", "a_long_common_beginning"));
    }

    TEST(FileListSort, EqualKeysKeepTheirOrderInBothDirections)
    {
        // 3,000 items over three extensions: many equal keys, wherever they fall.
        TFileListViewCore list;
        const char* exts[] = { "b", "c", "a" };
        for (int32_t i = 0; i < 3000; ++i)
            Add(list, "/d/f" + std::to_string(i) + "." + exts[(i * 7) % 3]);
        // The descending pass starts from the ascending result, so its stability is checked
        // against that order rather than the insertion order.
        for (const bool ascending : { true, false }) {
            const TStrArray before = Names(list);
            list.SortByColumn(flvColExt, 0, ascending);
            // Within each extension the order is the previous one.
            for (const char* ext : exts) {
                TStrArray was, now;
                for (const std::string& name : before)
                    if (name.ends_with(std::string(".") + ext))
                        was.push_back(name);
                for (const std::string& name : Names(list))
                    if (name.ends_with(std::string(".") + ext))
                        now.push_back(name);
                EXPECT_EQ(was, now) << ext << " " << ascending;
            }
            EXPECT_TRUE(list.FileItems.front().Ext == (ascending ? "a" : "c"));
            EXPECT_TRUE(list.FileItems.back().Ext == (ascending ? "c" : "a"));
        }
        // Numbering gives every item the same key: nothing moves.
        const TStrArray before = Names(list);
        // Sorting by numbering in either direction must keep the present order exactly.
        list.SortDescending(flvColNumbering, 0);
        EXPECT_EQ(Names(list), before);
    }

    TEST(FileListSort, NotANumberTakesAFixedPlaceAndTheQuicksortSortsToo)
    {
        // Runs once with the stable sort and once with the list's own quicksort (SortStable
        // false); both must give the same placement.
        for (const bool stable : { true, false }) {
            TFileListViewCore list;
            list.SortStable = stable;
            const double dates[] = { 3, std::nan(""), 1, 2, std::nan(""), 5, 4 };
            for (const double date : dates) {
                // The name is the count before appending, so the items are 0.x to 6.x in insertion
                // order.
                Add(list, "/d/" + std::to_string(list.GetItemCount()) + ".x");
                list.FileItems.back().FileDate = date;
            }
            for (const bool ascending : { true, false }) {
                list.SortByColumn(flvColDate, 0, ascending);
                std::vector<double> got;
                for (const TFileListViewItem& item : list.FileItems)
                    got.push_back(item.FileDate);
                const std::vector<double> numbers(got.begin(), got.begin() + 5);
                // The two NaN dates end up in the last two places for both directions and both
                // algorithms, while the five numbers are ordered among themselves.
                EXPECT_TRUE(std::isnan(got[5]) && std::isnan(got[6])) << stable << ascending;
                EXPECT_EQ(numbers,
                    ascending ? std::vector<double>({ 1, 2, 3, 4, 5 }) : std::vector<double>({ 5, 4, 3, 2, 1 }));
            }
            // Path order puts "/d/0.x" first again, showing that the quicksort sorts a second key
            // too.
            list.SortAscending(flvColPath, 0);
            EXPECT_EQ(list.FileItems[0].FilePath, "/d/0.x");
        }
    }

    TEST(FileListSort, DroppedRowsLandWhereTheUserDropsThem)
    {
        struct TCase
        {
            const char* name;
            std::vector<int32_t> selected;
            int32_t target;
            std::vector<int32_t> expected;
        };
        // The selected rows move as a block, keeping their order. Dropped downward they land after
        // the target row's item, and dropped upward they land before it. Target -1 appends them at
        // the end.
        const TCase cases[] = {
            { "down onto row 5", { 0, 1, 2 }, 5, { 3, 4, 5, 0, 1, 2, 6, 7, 8, 9 } },
            { "up onto row 2", { 7, 8 }, 2, { 0, 1, 7, 8, 2, 3, 4, 5, 6, 9 } },
            { "below the last row", { 1, 3 }, -1, { 0, 2, 4, 5, 6, 7, 8, 9, 1, 3 } },
            { "last rows onto themselves", { 8, 9 }, 9, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
            { "nothing selected", {}, 3, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        };
        for (const TCase& c : cases) {
            TFileListViewCore list;
            for (int32_t i = 0; i < 10; ++i)
                Add(list, "/d/" + std::to_string(i));
            // RefreshItemCount sets the row count, which SelectRow and the drop rely on.
            list.RefreshItemCount();
            for (const int32_t row : c.selected)
                list.SelectRow(row, true);
            int done = 0;
            list.OnRearrangingDone = [&](TFileListViewCore*) { ++done; };
            // The list itself is the drag source, which is the only source the handler takes.
            list.DragDropHandler(&list, c.target);
            TStrArray expected;
            for (const int32_t i : c.expected)
                expected.push_back(std::to_string(i));
            EXPECT_EQ(Names(list), expected) << c.name;
            // OnRearrangingDone fires once even when nothing moves ("onto themselves", "nothing
            // selected").
            EXPECT_EQ(done, 1) << c.name;
            // After every drop, the selection is empty.
            EXPECT_EQ(list.GetSelectedRowCount(), 0) << c.name;
        }

        // Drops come only from the list itself, and never while the rows are filtered.
        TFileListViewCore list;
        for (int32_t i = 0; i < 4; ++i)
            Add(list, "/d/" + std::to_string(i));
        list.RefreshItemCount();
        list.SelectRow(0, true);
        TFileListViewCore other;
        // A different list as the source is refused when hovering, and the drop that follows
        // changes nothing.
        EXPECT_FALSE(list.DragOverHandler(&other));
        list.DragDropHandler(&other, 3);
        // The prefix "/d/" matches every item, yet any active filter still blocks dragging over
        // and dropping.
        list.FilterConditions = { { flvColPath, 0, "/d/", 0, 1, false, 0 } };
        list.SetFilterOn(true);
        EXPECT_FALSE(list.DragOverHandler(&list));
        list.DragDropHandler(&list, 3);
        // With rearranging turned off, dragging is refused even after the filter ends.
        list.SetAllowItemRearranging(false);
        list.SetFilterOn(false);
        EXPECT_FALSE(list.DragOverHandler(&list));
        // None of the refused drops moved any item.
        EXPECT_THAT(Names(list), ElementsAre("0", "1", "2", "3"));
    }

    TEST(FileListFilter, ConditionsChooseTheShownItems)
    {
        struct TCase
        {
            const char* name;
            TFileListViewFilterArray conditions;
            TStrArray expected;
        };
        // A list with no conditions shows no rows. Separate conditions act as alternatives, and an
        // item shows when any one of them matches. A condition whose last field is 1 matches
        // nothing. A condition on a column kind not handled here (flvColName) matches nothing. An
        // unhandled mode value (9) matches every item.
        const TCase cases[] = {
            { "no conditions", {}, {} },
            { "contains, ignoring case", { { flvColPath, 0, "DOCS", 0, 1, true, 0 } }, { "a.txt", "Song.mp3" } },
            { "contains, with case", { { flvColPath, 0, "DOCS", 0, 1, false, 0 } }, { "Song.mp3" } },
            { "starts with a folder", { { flvColPath, 0, "/home/docs/", 0, 2, false, 0 } }, { "a.txt" } },
            { "equal", { { flvColPath, 0, "/x/2020.txt", 0, 0, false, 0 } }, { "2020.txt" } },
            { "empty text contains nothing", { { flvColPath, 0, "", 0, 1, false, 0 } }, {} },
            { "regex, ignoring case, digits stay digits", { { flvColPath, 0, "/X/\\d{4}\\.TXT", 0, 3, true, 0 } },
                { "2020.txt" } },
            { "regex on the audio title, ignoring case", { { flvColAudioTitle, 0, "so.G", 0, 3, true, 0 } },
                { "Song.mp3" } },
            { "audio condition without entry", { { flvColAudioTitle, 0, "", 0, 0, false, 0 } }, {} },
            { "alternatives", { { flvColPath, 0, "2020", 0, 1, false, 0 }, { flvColPath, 0, "a.txt", 0, 1, false, 0 } },
                { "a.txt", "2020.txt" } },
            { "skipped value kind", { { flvColPath, 0, "a", 0, 1, false, 1 } }, {} },
            { "other kind never matches", { { flvColName, 0, "a.txt", 0, 0, false, 0 } }, {} },
            { "unknown mode matches", { { flvColPath, 0, "zzz", 0, 9, false, 0 } },
                { "a.txt", "2020.txt", "Song.mp3" } },
        };
        for (const TCase& c : cases) {
            TFileListViewCore list;
            Add(list, "/home/docs/a.txt");
            Add(list, "/x/2020.txt");
            Add(list, "/DOCS/Song.mp3");
            // Only Song.mp3 has an audio entry, so the audio-title conditions can match no other
            // item.
            list.FileItems[2].AudioInfoIndex = list.CreateAudioInfoEntry("/DOCS/Song.mp3");
            list.RefreshItemCount();
            list.FilterConditions = c.conditions;
            // The conditions are set before SetFilterOn, which computes the shown rows from them.
            list.SetFilterOn(true);
            EXPECT_EQ(ShownNames(list), c.expected) << c.name;
            list.SetFilterOn(false);
            // Turning the filter off brings back all three rows.
            EXPECT_EQ(list.GetRowCount(), 3) << c.name;
        }
    }

    TEST(FileListFilter, ShownRowsFollowASortAndARemoval)
    {
        TFileListViewCore list;
        for (const char* path : { "/k/d.txt", "/o/c.txt", "/k/b.txt", "/k/a.txt" })
            Add(list, path);
        list.RefreshItemCount();
        // Mode 2 with "/k/" keeps d, b and a in storage order and leaves out "/o/c.txt".
        list.FilterConditions = { { flvColPath, 0, "/k/", 0, 2, false, 0 } };
        list.SetFilterOn(true);
        EXPECT_THAT(ShownNames(list), ElementsAre("d.txt", "b.txt", "a.txt"));
        // Sorting rearranges the items, and the shown rows follow the new order.
        list.SortAscending(flvColName, 0);
        EXPECT_THAT(ShownNames(list), ElementsAre("a.txt", "b.txt", "d.txt"));
        // Row 1 is b.txt; removing it leaves every row naming a file that is still there.
        list.SelectRow(1, true);
        // Row 1 of the filtered view is b.txt, so b.txt is removed. The shown rows are rebuilt so
        // that none points to a removed or shifted item.
        list.RemoveSelected();
        EXPECT_THAT(Names(list), ElementsAre("a.txt", "c.txt", "d.txt"));
        EXPECT_THAT(ShownNames(list), ElementsAre("a.txt", "d.txt"));
        // Row 1 is now d.txt, and its removal leaves only a.txt and the hidden c.txt.
        list.SelectRow(1, true);
        list.RemoveSelected();
        EXPECT_THAT(Names(list), ElementsAre("a.txt", "c.txt"));
    }

} // namespace
} // namespace rs
