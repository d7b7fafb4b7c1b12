// The file list's core without a window: item access and status texts, removal by every rule with and
// without a deletion handler, rows that lag the items or are filtered, emptying, the exact duplicate
// test with its Bloom filter, the column table and proportional widths, and the list's date format.
#include "filelist/FileListViewCore.h"

#include "platform/FileTimes.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLTextInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace rs {
namespace {

    using ::testing::ElementsAre;
    using ::testing::ElementsAreArray;

    // Appends one item without making a row for it: rows follow only after RefreshItemCount, which
    // the lagging-row tests rely on. The path also serves as the name, and callers use the
    // returned value as the new item's index.
    int32_t Add(TFileListViewCore& list, const std::string& path, int32_t status = 0)
    {
        TFileListViewItem item;
        item.FilePath = path;
        item.FileName = path;
        item.Status = status;
        // IDs run 100, 101, ... in append order, so a deletion handler can check id == 100 + index
        // and the filtered test expects 103 for p3.
        item.ID = 100 + list.GetItemCount();
        return list.AppendItem(std::move(item));
    }

    // A list of the paths p0 .. p(count-1), all shown as rows.
    void Fill(TFileListViewCore& list, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Add(list, "p" + std::to_string(i));
        // One refresh after all the adds gives every item its row, so row r shows item r while no
        // filter is on.
        list.RefreshItemCount();
    }

    // Copies the paths in item order, so a comparison checks both which items stayed and that
    // removal kept their order.
    TStrArray Paths(const TFileListViewCore& list)
    {
        TStrArray paths;
        for (const TFileListViewItem& item : list.FileItems)
            paths.push_back(item.FilePath);
        return paths;
    }

    TEST(FileListCore, ItemAccessAnswersOutOfRangeIndexesQuietly)
    {
        TFileListViewCore list;
        Fill(list, 2);
        // Two items exist, so 2 is the first index past the end; each accessor answers it and -1
        // with an empty path, false or "?" instead of failing.
        EXPECT_EQ(list.GetItemPath(-1), "");
        EXPECT_EQ(list.GetItemPath(2), "");
        EXPECT_EQ(list.GetItemPath(1), "p1");
        EXPECT_FALSE(list.SetItemStatus(-1, 1));
        EXPECT_FALSE(list.SetItemStatus(2, 1));
        EXPECT_TRUE(list.SetItemStatus(1, 4));
        EXPECT_EQ(list.FileItems[1].Status, 4);
        EXPECT_FALSE(list.IsValidItemIndex(2));
        // Status texts cover 0 through 10: 11 and -1 fall outside and give "?", while 3 is inside
        // the table but has an empty text.
        EXPECT_EQ(list.GetStatusText(11), "?");
        EXPECT_EQ(list.GetStatusText(-1), "?");
        EXPECT_EQ(list.GetStatusText(3), "");
        EXPECT_EQ(list.GetStatusText(0), "New");
        EXPECT_EQ(list.GetStatusText(10), "Error - Saving Failed");
        EXPECT_EQ(list.StatusTexts.size(), 11u);
        EXPECT_FALSE(list.RereadItemTextInfo(0)); // no text entry
        // Index 5 lies past the two items, so no size is read.
        EXPECT_FALSE(list.RefreshItemFileSize(5));
    }

    TEST(FileListCore, SizeAndTextInformationAreReadAgain)
    {
        testing::TTempFolder folder;
        // The bytes are 3 + 1 + 3 + 2 + 5 + 2 = 16 long and hold three words, which the size and
        // word checks below expect.
        testing::WriteBytes(folder / "a.txt", "one two\r\nthree\r\n");
        TFileListViewCore list;
        Add(list, folder / "a.txt");
        // A second item names a path never written, and a third names the folder itself.
        Add(list, folder / "gone.txt");
        Add(list, folder.path().string());
        list.FileItems[0].TextInfoIndex = list.CreateTextInfoEntry(folder / "a.txt");
        ASSERT_TRUE(list.RefreshItemFileSize(0));
        EXPECT_EQ(list.FileItems[0].FileSize, 16);
        ASSERT_TRUE(list.RefreshItemFileSize(1));
        // A missing path still counts as a refreshed item and gets size -1; the folder gets 0.
        EXPECT_EQ(list.FileItems[1].FileSize, -1);
        ASSERT_TRUE(list.RefreshItemFileSize(2));
        EXPECT_EQ(list.FileItems[2].FileSize, 0);
        ASSERT_TRUE(list.RereadItemTextInfo(0));
        EXPECT_EQ(list.TextInfos[0].Words, 3);
        // Lines and line break are compared with a direct read of the same file, so this test does
        // not fix their values itself.
        const TTextInfo direct(folder / "a.txt");
        EXPECT_EQ(list.TextInfos[0].Lines, direct.Lines());
        EXPECT_EQ(list.TextInfos[0].LineBreak, direct.LineBreak());
        EXPECT_FALSE(list.TextInfos[0].Read); // the read flag is the readers' own

        // A file that exists but cannot be read keeps the values its entry has.
        const std::string unreadable = testing::FindUnreadableRegularFile();
        // Skipped when no unreadable regular file can be found on this machine.
        if (unreadable.empty())
            return;
        const int32_t i = Add(list, unreadable);
        list.FileItems[size_t(i)].TextInfoIndex = list.CreateTextInfoEntry(unreadable);
        // 42 marks the entry, so the check below shows that the failed reread left it untouched.
        list.TextInfos.back().Words = 42;
        EXPECT_FALSE(list.RereadItemTextInfo(i));
        EXPECT_EQ(list.TextInfos.back().Words, 42);
    }

    // Removal of selected and not selected rows over every kind of selection and deletion handler,
    // each with and without collecting the removed paths.
    TEST(FileListCore, RemovalBySelectionHonoursHandlerAndCollectsPaths)
    {
        // The nested loops cover 2 × 3 × 3 × 2 = 36 combinations of rule, selection, handler and
        // collecting.
        enum TSelection { selAll, selSome, selNone };
        enum THandler { hNone, hRefusesAll, hRefusesSome };
        // Rows selected in the selSome case.
        const std::set<int32_t> some = { 1, 3, 4 };
        for (const bool removeSelected : { true, false })
            for (const TSelection selection : { selAll, selSome, selNone })
                for (const THandler handler : { hNone, hRefusesAll, hRefusesSome })
                    for (const bool collect : { false, true }) {
                        // Names the combination in any failure message from this pass.
                        SCOPED_TRACE(::testing::Message() << "selected " << removeSelected << " selection " << selection
                                                          << " handler " << handler << " collect " << collect);
                        TFileListViewCore list;
                        Fill(list, 6);
                        list.CollectFilesRemoved = collect;
                        const auto isSelected = [&](int32_t i) {
                            return selection == selAll || (selection == selSome && some.count(i) > 0);
                        };
                        for (int32_t row = 0; row < 6; ++row)
                            list.SelectRow(row, isSelected(row));
                        std::vector<int32_t> asked;
                        if (handler != hNone)
                            list.OnDeleteItem
                                = [&](TFileListViewCore*, int32_t row, int32_t index, int32_t id, bool& canDelete) {
                                      // The handler is called with canDelete already true, so a
                                      // handler that leaves it alone allows the removal.
                                      EXPECT_TRUE(canDelete);
                                      EXPECT_EQ(row, index); // no filter: row r shows item r
                                      EXPECT_EQ(id, 100 + index);
                                      asked.push_back(index);
                                      // hRefusesAll answers false for every item; hRefusesSome
                                      // allows even indexes only, so of the candidates 1, 3 and 4
                                      // only 4 may go.
                                      canDelete = handler == hRefusesSome ? index % 2 == 0 : false;
                                  };
                        int doneCalls = 0;
                        TStrArray removedSeen;
                        // FilesRemoved is read inside the done event because the list empties it
                        // once the event returns.
                        list.OnDeletionDone = [&](TFileListViewCore* sender) {
                            ++doneCalls;
                            removedSeen = sender->FilesRemoved;
                        };
                        removeSelected ? list.RemoveSelected() : list.RemoveNotSelected();

                        TStrArray expectedKept, expectedRemoved;
                        std::vector<int32_t> expectedAsked;
                        for (int32_t i = 0; i < 6; ++i) {
                            // With nothing selected no item is a candidate, even for
                            // RemoveNotSelected. Example: RemoveSelected with selSome and
                            // hRefusesSome asks about 1, 3 and 4, removes p4 and keeps p0, p1, p2,
                            // p3 and p5.
                            const bool candidate = selection != selNone && isSelected(i) == removeSelected;
                            if (candidate && handler != hNone)
                                expectedAsked.push_back(i);
                            const bool allowed = handler == hNone || (handler == hRefusesSome && i % 2 == 0);
                            (candidate && allowed ? expectedRemoved : expectedKept).push_back("p" + std::to_string(i));
                        }
                        EXPECT_EQ(Paths(list), expectedKept);
                        EXPECT_EQ(asked, expectedAsked);
                        // The done event fires once whenever some row is selected, even when
                        // nothing goes (selAll with RemoveNotSelected), and not at all with no
                        // selection.
                        EXPECT_EQ(doneCalls, selection == selNone ? 0 : 1);
                        EXPECT_EQ(removedSeen, collect ? expectedRemoved : TStrArray {});
                        EXPECT_TRUE(list.FilesRemoved.empty());
                        // The removal refreshes the rows itself, so no RefreshItemCount is needed
                        // here.
                        EXPECT_EQ(list.GetRowCount(), list.GetItemCount());
                        if (selection != selNone) {
                            EXPECT_EQ(list.GetSelectedRowCount(), 0);
                        }
                        for (const std::string& path : expectedRemoved)
                            EXPECT_FALSE(list.IsPathInList(path)) << path;
                        for (const std::string& path : expectedKept)
                            EXPECT_TRUE(list.IsPathInList(path)) << path;
                    }
    }

    // RemoveAll skips the deletion handler and collects every path in item order; the text entry
    // made for p0 is dropped with the items.
    TEST(FileListCore, RemoveAllCollectsEveryPathInOrderWithoutAsking)
    {
        TFileListViewCore list;
        Fill(list, 3);
        list.CreateTextInfoEntry("p0");
        list.CollectFilesRemoved = true;
        bool asked = false;
        list.OnDeleteItem = [&](TFileListViewCore*, int32_t, int32_t, int32_t, bool&) { asked = true; };
        TStrArray seen;
        int done = 0;
        list.OnDeletionDone = [&](TFileListViewCore* sender) {
            ++done;
            seen = sender->FilesRemoved;
        };
        list.RemoveAll();
        EXPECT_FALSE(asked);
        EXPECT_EQ(done, 1);
        EXPECT_THAT(seen, ElementsAre("p0", "p1", "p2"));
        EXPECT_TRUE(list.FilesRemoved.empty());
        EXPECT_EQ(list.GetRowCount(), 0);
        EXPECT_TRUE(list.TextInfos.empty());
    }

    // Status and existence rules judge every item, including one that has no row yet, unlike the
    // selection rules.
    TEST(FileListCore, RemovalByStatusAndExistenceJudgesEveryItem)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "here.txt", "x");
        TFileListViewCore list;
        Add(list, folder / "here.txt", 1);
        Add(list, folder / "gone.txt", 4);
        Add(list, folder.path().string(), 4);
        // Items 2 and 3 are both marked as folders, but only item 2 names a real folder.
        list.FileItems[2].IsFolder = true;
        Add(list, folder / "here.txt/", 1); // a file path written as a folder: it names no folder
        list.FileItems[3].IsFolder = true;
        list.RefreshItemCount();
        Add(list, folder / "unshown.txt", 4); // added, no row yet
        // With false, items whose status is not 4 go: here.txt and here.txt/, both 1. The rowless
        // unshown.txt has status 4 and stays, so it was judged too.
        list.RemoveFilesWithStatus(4, false);
        EXPECT_THAT(Paths(list), ElementsAre(folder / "gone.txt", folder.path().string(), folder / "unshown.txt"));
        // gone.txt and unshown.txt were never written and go; the real folder stays.
        list.RemoveNonexistentFiles();
        EXPECT_THAT(Paths(list), ElementsAre(folder.path().string()));
        // With true, items with status 4 go, which leaves none.
        list.RemoveFilesWithStatus(4, true);
        EXPECT_EQ(list.GetItemCount(), 0);
    }

    TEST(FileListCore, RemovalByFilterAppliesTheCurrentSwitches)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "a.txt", "text");
        testing::WriteBytes(folder / "b.csv", "text");
        // The NUL byte makes bin.txt count as not text in the only-text case.
        testing::WriteBytes(folder / "bin.txt", std::string("x\0y", 3));
        testing::WriteBytes(folder / ".hidden.txt", "text");
        const auto fill = [&](TFileListViewCore& list) {
            for (const char* name : { "a.txt", "b.csv", "bin.txt", ".hidden.txt" }) {
                const int32_t i = Add(list, folder / name);
                // Hidden comes from this flag, set for names with a leading dot, not from the file
                // system.
                list.FileItems[size_t(i)].Hidden = name[0] == '.';
            }
            const int32_t dir = Add(list, folder.path().string());
            list.FileItems[size_t(dir)].IsFolder = true;
            list.RefreshItemCount();
        };
        struct TCase
        {
            const char* what;
            std::function<void(TFileListViewCore&)> setUp;
            std::vector<std::string> kept;
        };
        const std::string dir = folder.path().string();
        // Each case starts from the same five items. Defaults drop the folder and .hidden.txt;
        // with only text files b.csv stays but bin.txt goes; the uppercase TXT filter still keeps
        // both visible .txt files; with no files allowed every item goes, the folder too.
        const TCase cases[] = {
            { "defaults: folders and hidden files go", [](TFileListViewCore&) {},
                { folder / "a.txt", folder / "b.csv", folder / "bin.txt" } },
            { "folders and hidden allowed, only text",
                [](TFileListViewCore& l) {
                    l.AddFolders = true;
                    l.AddHiddenFiles = true;
                    l.AddOnlyTextFiles = true;
                },
                { folder / "a.txt", folder / "b.csv", folder / ".hidden.txt", dir } },
            { "extension filter TXT",
                [](TFileListViewCore& l) {
                    l.FileExtensionFilter().SetExtensions("TXT", "");
                    l.FileExtensionFilter().AllowAllExtensions = false;
                },
                { folder / "a.txt", folder / "bin.txt" } },
            { "name filter b", [](TFileListViewCore& l) { l.FileNameFilter().SetFilter("b", false, true); },
                { folder / "b.csv", folder / "bin.txt" } },
            { "no files", [](TFileListViewCore& l) { l.AddFiles = false; }, {} },
        };
        // A fresh list per case, so switches set by one case never carry into the next.
        for (const TCase& c : cases) {
            TFileListViewCore list;
            fill(list);
            c.setUp(list);
            list.RemoveItemsFailingFilter();
            EXPECT_EQ(Paths(list), c.kept) << c.what;
        }
    }

    // Items added since the last RefreshItemCount have no row: the selection rules leave them alone,
    // and the all-selected shortcut must not take them with the shown rows.
    TEST(FileListCore, RowsLaggingItemsKeepEveryUndecidedItem)
    {
        TFileListViewCore list;
        Fill(list, 5);
        Add(list, "late0");
        Add(list, "late1");
        // All five rows are selected, though the two late items have none.
        for (int32_t row = 0; row < 5; ++row)
            list.SelectRow(row, true);
        list.RemoveSelected();
        EXPECT_THAT(Paths(list), ElementsAre("late0", "late1"));
        // The two late items get their rows as part of the removal.
        EXPECT_EQ(list.GetRowCount(), 2);
        EXPECT_TRUE(list.IsPathInList("late1"));

        TFileListViewCore other;
        Fill(other, 4);
        Add(other, "late");
        other.SelectRow(1, true);
        // Item 4 has no row yet, so it counts as not selected.
        EXPECT_FALSE(other.IsItemSelected(4));
        // p0, p2 and p3 are unselected rows and go; late has no row and stays.
        other.RemoveNotSelected();
        EXPECT_THAT(Paths(other), ElementsAre("p1", "late"));
        EXPECT_THAT(other.RecentlyAddedItems, ElementsAre(0, 1)); // p1 and late, at their new places
    }

    // While the in-list filter is on, rows are ShownItemIndexes: removal maps them to items, leaves
    // hidden items alone (but for rules that judge the item itself), and a new filter run makes the
    // shown indexes follow.
    TEST(FileListCore, FilteredRowsMapToTheirItems)
    {
        TFileListViewCore list;
        Fill(list, 6);
        // Three path conditions leave rows 0, 1 and 2 showing items 1, 3 and 5.
        for (const char* shown : { "p1", "p3", "p5" }) {
            TFileListViewFilterRec condition;
            condition.ColumnType = flvColPath;
            condition.FilterText = shown;
            list.FilterConditions.push_back(condition);
        }
        list.SetFilterOn(true);
        ASSERT_EQ(list.GetRowCount(), 3);
        list.SelectRow(1, true);
        EXPECT_EQ(list.GetSelectedRowCount(), 1);
        // Row 1 shows item 3.
        EXPECT_TRUE(list.IsItemSelected(3));
        EXPECT_FALSE(list.IsItemSelected(2)); // hidden: no row
        std::string path;
        int32_t id = 0, row = 0, index = 0;
        // Reports the selected row together with its item index, path and ID, here 100 + 3.
        ASSERT_TRUE(list.GetSelectedItemInfo(path, id, row, index));
        EXPECT_EQ(path, "p3");
        EXPECT_EQ(row, 1);
        EXPECT_EQ(index, 3);
        EXPECT_EQ(id, 103);

        std::vector<std::pair<int32_t, int32_t>> asked;
        list.OnDeleteItem = [&](TFileListViewCore*, int32_t r, int32_t i, int32_t, bool&) {
            asked.push_back({ r, i });
        };
        list.RemoveSelected();
        // The handler gets both the row and the item index, which differ while filtered.
        EXPECT_THAT(asked, ElementsAre(std::make_pair(1, 3)));
        EXPECT_THAT(Paths(list), ElementsAre("p0", "p1", "p2", "p4", "p5"));
        // Removing item 3 shifts p4 and p5 down by one, so the still shown p1 and p5 are now items
        // 1 and 4.
        EXPECT_THAT(list.ShownItemIndexes, ElementsAre(1, 4));
        EXPECT_EQ(list.ItemIndexOfRow(1), 4);
        EXPECT_EQ(list.GetItemPath(list.ItemIndexOfRow(1)), "p5");

        list.SelectRow(0, true);
        list.OnDeleteItem = nullptr;
        // Only the shown, unselected p5 goes; the hidden p0, p2 and p4 stay.
        list.RemoveNotSelected();
        EXPECT_THAT(Paths(list), ElementsAre("p0", "p1", "p2", "p4"));
        EXPECT_THAT(list.ShownItemIndexes, ElementsAre(1));

        // Every shown row selected while hidden items exist: only the shown one goes.
        list.SelectRow(0, true);
        list.RemoveSelected();
        EXPECT_THAT(Paths(list), ElementsAre("p0", "p2", "p4"));
        // Turning the filter off shows all three remaining items again.
        list.SetFilterOn(false);
        EXPECT_EQ(list.GetRowCount(), 3);
    }

    // Removing every row by selection empties the whole list: all info arrays, the duplicate
    // filter and the last selection, and entry indexes restart at 0, unlike ClearItemsAndColumns
    // below.
    TEST(FileListCore, EmptyingClearsArraysAndFilterAndStartsEntriesAtZero)
    {
        TFileListViewCore list;
        Fill(list, 2);
        list.CreateTextInfoEntry("p0");
        list.CreateAudioInfoEntry("p1");
        list.CreateVolumeInfoEntry("p1");
        list.AddFolderInfoEntry(1, 1, 0, 0, 0);
        list.CheckSumInfos.push_back({});
        list.SelectRow(0, true);
        list.SelectRow(1, true);
        list.RemoveSelected();
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_TRUE(list.TextInfos.empty() && list.AudioInfos.empty() && list.VolumeInfos.empty()
            && list.FolderInfos.empty() && list.CheckSumInfos.empty());
        EXPECT_EQ(list.DuplicateFilter->CountItemsAdded(), 0);
        EXPECT_EQ(list.LastSelectedIndex, -1);
        Add(list, "next");
        EXPECT_EQ(list.CreateTextInfoEntry("next"), 0);
        EXPECT_EQ(list.CreateAudioInfoEntry("next"), 0);
    }

    // ClearItemsAndColumns drops items, rows, text entries and shown columns but keeps the
    // registered column infos, and the Bloom filter keeps its three paths while the exact test no
    // longer finds p1.
    TEST(FileListCore, ClearItemsAndColumnsKeepsBloomBitsButNotThePaths)
    {
        TFileListViewCore list;
        Fill(list, 3);
        list.CreateTextInfoEntry("p0");
        list.ClearItemsAndColumns();
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(list.GetRowCount(), 0);
        EXPECT_TRUE(list.TextInfos.empty());
        EXPECT_TRUE(list.VisibleColumns.empty());
        EXPECT_TRUE(list.ListColumns().empty());
        EXPECT_FALSE(list.ColumnInfos().empty());
        EXPECT_EQ(list.DuplicateFilter->CountItemsAdded(), 3);
        EXPECT_TRUE(list.DuplicateFilter->MayContain("p1"));
        EXPECT_FALSE(list.IsPathInList("p1"));
    }

    TEST(FileListCore, PathTestIsExactCaseSensitiveAndFollowsRemoval)
    {
        TFileListViewCore list;
        Add(list, "/t/Report.txt");
        Add(list, "/t/report.txt");
        Add(list, "/t/twice.txt");
        // Equal paths are not merged: twice.txt becomes two items.
        Add(list, "/t/twice.txt");
        list.RefreshItemCount();
        EXPECT_TRUE(list.IsPathInList("/t/Report.txt"));
        EXPECT_TRUE(list.IsPathInList("/t/report.txt"));
        EXPECT_FALSE(list.IsPathInList("/t/REPORT.txt"));
        EXPECT_FALSE(list.IsPathInList("/t/report.tx"));
        // Rows 1 and 2 are report.txt and the first twice.txt.
        list.SelectRow(1, true);
        list.SelectRow(2, true);
        list.RemoveSelected();
        // The Bloom filter keeps the bit, the exact index does not keep the path.
        EXPECT_TRUE(list.DuplicateFilter->MayContain("/t/report.txt"));
        EXPECT_FALSE(list.IsPathInList("/t/report.txt"));
        EXPECT_TRUE(list.IsPathInList("/t/Report.txt"));
        EXPECT_TRUE(list.IsPathInList("/t/twice.txt")); // one of the two items is left
    }

    // The filter starts at 4027 with threshold 3500; the 3501st path passes the threshold and the
    // filter is rebuilt at 64937 with a new threshold.
    TEST(FileListCore, BloomFilterGrowsAfter3500PathsAndFindsEveryOne)
    {
        TFileListViewCore list;
        EXPECT_EQ(list.DuplicateFilter->FilterSize(), 4027u);
        EXPECT_EQ(list.DuplicateFilterThreshold, 3500);
        for (int32_t i = 0; i < 3500; ++i)
            Add(list, "/data/file" + std::to_string(i));
        EXPECT_EQ(list.DuplicateFilter->FilterSize(), 4027u);
        Add(list, "/data/file3500");
        EXPECT_EQ(list.DuplicateFilter->FilterSize(), 64937u);
        EXPECT_EQ(list.DuplicateFilterThreshold, 51949);
        EXPECT_EQ(list.DuplicateFilter->CountItemsAdded(), 3501);
        // After the rebuild each of the 3501 earlier paths must still be found.
        for (int32_t i = 0; i <= 3500; ++i)
            ASSERT_TRUE(list.IsPathInList("/data/file" + std::to_string(i))) << i;
        EXPECT_FALSE(list.IsPathInList("/data/file3501"));
        // These adds bring the count to 51950, one past the second threshold, which triggers the
        // next growth.
        for (int32_t i = 3501; i <= 51949; ++i)
            Add(list, "/data/file" + std::to_string(i));
        EXPECT_EQ(list.DuplicateFilter->FilterSize(), 194824u);
        EXPECT_EQ(list.DuplicateFilterThreshold, 155859);
    }

    TEST(FileListCore, NewEntriesAreUnreadAndAudioTakesArtistAndTitleFromTheName)
    {
        TFileListViewCore list;
        // The name without its extension is split at the first " - " into artist and title, each
        // trimmed; a name without that dash becomes the title alone.
        const int32_t a = list.CreateAudioInfoEntry("/m/Artist - Title.mp3");
        const int32_t b = list.CreateAudioInfoEntry("/m/Song.mp3");
        // "  A  -  B - C  " gives artist A and title "B - C": later dashes stay in the title.
        const int32_t c = list.CreateAudioInfoEntry("/m/  A  -  B - C  .flac");
        EXPECT_EQ(list.AudioInfos[size_t(a)].Artist, "Artist");
        EXPECT_EQ(list.AudioInfos[size_t(a)].Title, "Title");
        EXPECT_EQ(list.AudioInfos[size_t(b)].Artist, "");
        EXPECT_EQ(list.AudioInfos[size_t(b)].Title, "Song");
        EXPECT_EQ(list.AudioInfos[size_t(c)].Artist, "A");
        EXPECT_EQ(list.AudioInfos[size_t(c)].Title, "B - C");
        EXPECT_FALSE(list.AudioInfos[size_t(a)].Read);
        EXPECT_EQ(list.AudioInfos[size_t(a)].FilePath, "/m/Artist - Title.mp3");
        // Image entries start unread with zero width and keep the path they were made for.
        const int32_t image = list.CreateImageInfoEntry("/m/x.png");
        EXPECT_FALSE(list.ImageInfos[size_t(image)].Read);
        EXPECT_EQ(list.ImageInfos[size_t(image)].Width, 0);
        EXPECT_EQ(list.ImageInfos[size_t(image)].FilePath, "/m/x.png");
    }

    // ---- Columns ----

    std::vector<std::string> Captions(const TFileListViewCore& list)
    {
        // Captions of the shown list columns in display order.
        std::vector<std::string> captions;
        for (const TFileListViewListColumn& column : list.ListColumns())
            captions.push_back(column.Caption);
        return captions;
    }

    TEST(FileListColumns, CreateShowsNameDateSizePathWithTheirDefaults)
    {
        TFileListViewCore list;
        // A new list shows four columns; Size is right aligned and Path is 300 wide.
        EXPECT_THAT(Captions(list), ElementsAre("Name", "Date", "Size", "Path"));
        EXPECT_EQ(list.ListColumns()[2].Alignment, taRightJustify);
        EXPECT_EQ(list.ListColumns()[3].Width, 300);
        EXPECT_TRUE(list.IsColumnVisible(flvColSize));
        EXPECT_FALSE(list.IsColumnVisible(flvColStatus));
        // Every kind but none and the custom ones has a default entry, and no (kind, index) twice.
        std::set<int32_t> kinds;
        for (const TFileListViewColumnInfo& info : list.ColumnInfos())
            EXPECT_TRUE(kinds.insert(info.ColumnType).second) << info.ColumnType;
        EXPECT_EQ(kinds.size(), size_t(flvColCustomStr - 1));
        std::string caption;
        int32_t width = 0, tag = 0;
        TAlignment alignment = taLeftJustify;
        TFileListViewEditType edit = flvEditNone;
        TFileListViewFormatType format = flvFormatDefault;
        // A non-negative result means a default entry was found.
        EXPECT_GE(list.GetColumnDefaults(flvColCheckSumSHA2_384, 0, caption, width, tag, alignment, edit, format), 0);
        EXPECT_EQ(caption, "SHA384");
        // Custom kinds have no defaults: -1 comes back with the caption cleared and the width set
        // to 100.
        EXPECT_EQ(list.GetColumnDefaults(flvColCustomStr, 0, caption, width, tag, alignment, edit, format), -1);
        EXPECT_EQ(caption, "");
        EXPECT_EQ(width, 100);
        // The category caption function still answers with a placeholder text.
        EXPECT_EQ(list.ColumnCategoryCaptionFunc(flvColName), "NOT IMPLEMENTED");
    }

    TEST(FileListColumns, RegisteringAgainAfterClearingKeepsOneInfo)
    {
        TFileListViewCore list;
        const size_t before = list.ColumnInfos().size();
        // The none kind is refused with -1 and registers nothing.
        EXPECT_EQ(list.AddColumn(flvColNone, true, 50), -1);
        EXPECT_EQ(list.ColumnInfos().size(), before);
        list.ClearItemsAndColumns();
        const int32_t first = list.AddColumn(flvColStatus, true, 120);
        list.ClearItemsAndColumns();
        // Registering Status again after a clear reuses the info from the first call and
        // overwrites its width and visibility.
        const int32_t second = list.AddColumn(flvColStatus, false, 80);
        EXPECT_EQ(first, second);
        EXPECT_EQ(list.ColumnInfos().size(), before);
        EXPECT_EQ(list.ColumnInfos()[size_t(second)].Width, 80);
        EXPECT_FALSE(list.ColumnInfos()[size_t(second)].Visible);
        EXPECT_EQ(list.ColumnInfos()[size_t(second)].Caption, "Status");
        // A hidden column enters ColumnOrder but not VisibleColumns.
        EXPECT_TRUE(list.VisibleColumns.empty());
        EXPECT_THAT(list.ColumnOrder, ElementsAre(second));

        // A dynamic content column has no default entry, so it adds one info with an empty
        // caption.
        const int32_t dynamic = list.AddColumn(flvColCustomDynamicContent, true, 70);
        EXPECT_EQ(list.ColumnInfos()[size_t(dynamic)].Caption, "");
        EXPECT_EQ(list.ColumnInfos().size(), before + 1);
        TFileListViewColumnType type = flvColNone;
        int32_t customIndex = -1;
        // List column 0 is the dynamic column, the only visible one; index 1 is past the end, so
        // the call fails and resets the type to none.
        EXPECT_TRUE(list.GetColumnTypeOfListColumn(0, type, customIndex));
        EXPECT_EQ(type, flvColCustomDynamicContent);
        EXPECT_FALSE(list.GetColumnTypeOfListColumn(1, type, customIndex));
        EXPECT_EQ(type, flvColNone);

        // A negative custom index takes the next free text column.
        const int32_t custom0 = list.AddColumnEx(
            flvColCustomStr, -1, "A", 60, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, true, true);
        const int32_t custom1 = list.AddColumnEx(
            flvColCustomStr, -1, "B", 60, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, true, true);
        // The two columns get custom indexes 0 and 1, and the text column count rises to 2 to
        // cover them.
        EXPECT_EQ(list.ColumnInfos()[size_t(custom0)].CustomIndex, 0);
        EXPECT_EQ(list.ColumnInfos()[size_t(custom1)].CustomIndex, 1);
        EXPECT_EQ(list.CustomStrColumnCount, 2);
    }

    TEST(FileListColumns, ProportionalWidthsShareTheControlOrKeepTheWidths)
    {
        struct TCase
        {
            int32_t controlWidth;
            std::vector<int32_t> expected;
        };
        // The expected widths are the stored 100, 100, 200 scaled to the control width less 25:
        // 425 leaves 400 and keeps them, 225 leaves 200 and gives 50, 50, 100. At 25 or 0 nothing
        // is left, so the hand-set widths stay.
        const TCase cases[] = {
            { 425, { 100, 100, 200 } },
            { 225, { 50, 50, 100 } },
            { 25, { 150, 135, 100 } }, // no room: the widths stay
            { 0, { 150, 135, 100 } },
        };
        for (const TCase& c : cases) {
            TFileListViewCore list;
            list.SetVisibleColumns(flvColName, flvColDate, flvColSize);
            list.ClearItemsAndColumns();
            list.AddColumn(flvColName, true, 100);
            list.AddColumn(flvColDate, true, 100);
            list.AddColumn(flvColSize, true, 200);
            // Hand-set widths change only the shown columns, not the stored infos.
            list.SetListColumnWidth(0, 150);
            list.SetListColumnWidth(1, 135);
            list.SetListColumnWidth(2, 100);
            list.SetControlWidth(c.controlWidth);
            list.SetColumnAutoSize(true);
            std::vector<int32_t> widths;
            for (const TFileListViewListColumn& column : list.ListColumns())
                widths.push_back(column.Width);
            EXPECT_EQ(widths, c.expected) << c.controlWidth;
            EXPECT_EQ(list.ColumnInfos()[size_t(list.VisibleColumns[2])].Width, 200); // stored widths stay
        }
        // Widths that sum to nothing leave the columns as they are.
        TFileListViewCore zero;
        // A single column stored with width 0 makes the stored sum zero, so no share can be taken.
        zero.ClearItemsAndColumns();
        zero.AddColumn(flvColName, true, 0);
        zero.SetListColumnWidth(0, 77);
        zero.SetControlWidth(400);
        zero.SetColumnAutoSize(true);
        EXPECT_EQ(zero.ListColumns()[0].Width, 77);
    }

    TEST(FileListColumns, CustomColumnCountsOnlyGrowOrEmpty)
    {
        TFileListViewCore list;
        Fill(list, 2);
        list.SetCustomStrColumnCount(3);
        // A smaller count is ignored and 3 stays; only 0 shrinks, and then it empties every item's
        // columns.
        list.SetCustomStrColumnCount(2);
        EXPECT_EQ(list.CustomStrColumnCount, 3);
        // Items already in the list are resized to the new count as well.
        EXPECT_EQ(list.FileItems[1].CustomStrColumns.size(), 3u);
        list.SetCustomStrColumnCount(0);
        EXPECT_TRUE(list.FileItems[1].CustomStrColumns.empty());
        list.SetCustomIntColumnCount(2);
        EXPECT_EQ(list.FileItems[0].CustomIntColumns.size(), 2u);
    }

    TEST(FileListColumns, ColumnOrderRoundTripsAndRebuildsTheListColumns)
    {
        TFileListViewCore list;
        // Clearing first leaves only the three columns added here, in the order they were added.
        list.ClearItemsAndColumns();
        const int32_t name = list.AddColumn(flvColName, true, 150);
        const int32_t size = list.AddColumn(flvColSize, false, 90);
        const int32_t path = list.AddColumn(flvColPath, true, 300);
        TFileListViewColumnVisInfoArray order;
        list.GetColumnOrder(order);
        EXPECT_THAT(order,
            ElementsAre(TFileListViewColumnVisInfoRec { name, true }, TFileListViewColumnVisInfoRec { size, false },
                TFileListViewColumnVisInfoRec { path, true }));
        // Path and size become shown in that order, name is hidden, and the unknown index 9999 is
        // passed over.
        list.ApplyColumnOrder(true, false, { { path, true }, { size, true }, { name, false }, { 9999, true } });
        EXPECT_THAT(list.VisibleColumns, ElementsAre(path, size));
        EXPECT_THAT(Captions(list), ElementsAre("Path", "Size"));
        list.GetColumnOrder(order);
        EXPECT_EQ(order.front().ColumnInfoIndex, path);
        TFileListViewColumnVisInfoArray defaults;
        // The default order still lists the columns as they were added, not as applied.
        list.GetDefaultColumnOrder(defaults);
        EXPECT_THAT(defaults,
            ElementsAre(TFileListViewColumnVisInfoRec { name, true }, TFileListViewColumnVisInfoRec { size, false },
                TFileListViewColumnVisInfoRec { path, true }));
        // Settings may name kinds that do not exist: they are passed over.
        list.SetVisibleColumnTypes({ flvColStatus, 0, 500, -3, flvColMax, flvColExt });
        // 0, 500, -3 and flvColMax are passed over; the Ext kind shows with the caption Format.
        EXPECT_THAT(Captions(list), ElementsAre("Status", "Format"));
    }

    TEST(FileListCore, DateFormatComesFromTheLocaleInTheListsPatternLetters)
    {
        // Qt letters map as MM to mm, mm (minutes) to nn, HH to hh, AP or ap to am/pm; t is
        // dropped with its space, and quoted text such as 'h' stays as written.
        const std::pair<const char*, const char*> cases[] = {
            { "dd.MM.yy", "dd.mm.yy" },
            { "M/d/yy", "m/d/yy" },
            { "HH:mm:ss", "hh:nn:ss" },
            { "h:mm:ss AP t", "h:nn:ss am/pm" },
            { "h:mm ap", "h:nn am/pm" },
            { "d 'de' MMMM 'de' yyyy", "d 'de' mmmm 'de' yyyy" },
            { "HH 'h' mm", "hh 'h' nn" },
        };
        for (const auto& [pattern, expected] : cases)
            EXPECT_EQ(QtPatternToDateFormat(pattern), expected) << pattern;
        // The list's own format comes from the current locale, so only its converted letters are
        // checked, not a whole pattern.
        TFileListViewCore list;
        EXPECT_NE(list.DateFormat.find("dd"), std::string::npos) << list.DateFormat;
        EXPECT_NE(list.DateFormat.find("yyyy"), std::string::npos) << list.DateFormat;
        EXPECT_NE(list.DateFormat.find("nn"), std::string::npos) << list.DateFormat;
    }

} // namespace
} // namespace rs
