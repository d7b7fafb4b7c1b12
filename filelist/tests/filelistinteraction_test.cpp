// The list's popup visibility, containing folders, Delete key, header clicks and check marks,
// without a window.
#include "filelist/FileListViewCore.h"

#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rs {
namespace {

    using ::testing::ElementsAre;

    // Builds an item whose name and path are both the given path, so tests can sort and read it by
    // either.
    void Add(TFileListViewCore& list, const std::string& path, int32_t status = 0, bool folder = false)
    {
        TFileListViewItem item;
        item.FilePath = path;
        item.FileName = path;
        item.Status = status;
        item.IsFolder = folder;
        // IDs start at 100 and follow the count at append time: the first item gets 100 and the
        // second 101, which the check test expects.
        item.ID = 100 + list.GetItemCount();
        list.AppendItem(std::move(item));
    }

    // Gives the paths in the list's stored item order, so tests can see the order after sorts and
    // deletes.
    TStrArray Paths(const TFileListViewCore& list)
    {
        TStrArray paths;
        for (const TFileListViewItem& item : list.FileItems)
            paths.push_back(item.FilePath);
        return paths;
    }

    TEST(FileListPopUp, VisibilityFollowsItemsSelectionSearchAndSeparatorRules)
    {
        struct TCase
        {
            const char* name;
            TFileListPopUpState state;
            std::vector<int32_t> ids;
        };
        // Each state adds one flag to the one before it (items, then a selection, then a running
        // search), so the change between two neighbouring cases comes from that flag alone.
        TFileListPopUpState empty;
        empty.AllowColumnCustomization = true;
        TFileListPopUpState items = empty;
        items.HasItems = true;
        TFileListPopUpState selected = items;
        selected.HasSelection = true;
        TFileListPopUpState searching = selected;
        searching.SearchRunning = true;
        // Starts from the defaults, with adding options and import turned off.
        TFileListPopUpState bare; // nothing offered and nothing to act on
        bare.ShowAddingOptions = false;
        bare.AllowImport = false;
        TFileListPopUpState onlyProperties = bare;
        onlyProperties.HasSelection = true;
        onlyProperties.ShowOpenFile = false;
        onlyProperties.ClipboardAvailable = false;
        // Each list holds the visible ids in the order VisiblePopUpIds returns them; for the bare
        // state no item shows at all.
        const std::vector<TCase> cases = {
            { "empty list", empty, { 11, 12, 17, 14, 17, 15, 16 } },
            { "items, none selected", items, { 11, 12, 17, 8, 3, 17, 14, 13, 17, 15, 16 } },
            { "rows selected", selected, { 1, 17, 11, 12, 17, 4, 5, 8, 3, 17, 14, 13, 17, 9, 2, 17, 10, 15, 16 } },
            { "search running", searching, { 1, 17, 4, 5, 8, 3, 17, 13, 17, 9, 2, 17, 10 } },
            { "nothing at all", bare, {} },
            { "no leading separator", onlyProperties, { 4, 5, 17, 2, 17, 10 } },
        };
        for (const TCase& c : cases) {
            // All cases run in one test, so the trace names the case that fails.
            SCOPED_TRACE(c.name);
            EXPECT_EQ(VisiblePopUpIds(FileListPopUpVisibility(c.state)), c.ids);
        }
    }

    TEST(FileListPopUp, StatusSubmenusListOnlyPresentStatusesWhileTheColumnShows)
    {
        TFileListViewCore list;
        list.ClearItemsAndColumns();
        list.AddColumn(flvColName, true, 100);
        // The paths are numbered by the count (/a/f0 to /a/f4); 8 is used twice and must still
        // mark its child once, while -3 and 42 mark none.
        for (const int32_t status : { 1, 8, 8, -3, 42 })
            Add(list, "/a/f" + std::to_string(list.GetItemCount()), status);
        list.RefreshItemCount();
        auto visibility = FileListPopUpVisibility(list.PopUpMenuState());
        auto ids = VisiblePopUpIds(visibility);
        // With only the name column, neither the status submenus nor any of their children show.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), flpRemoveWithStatus), 0);
        EXPECT_EQ(std::count(visibility.StatusChildren.begin(), visibility.StatusChildren.end(), true), 0);

        // Adding the status column is the only change, so it alone brings the submenus and their
        // children in.
        list.AddColumn(flvColStatus, true, 100);
        visibility = FileListPopUpVisibility(list.PopUpMenuState());
        ids = VisiblePopUpIds(visibility);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), flpRemoveWithStatus), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), flpRemoveWithOtherStatus), 1);
        for (int32_t s = 0; s < kFileListStatusCount; ++s)
            EXPECT_EQ(visibility.StatusChildren[size_t(s)], s == 1 || s == 8) << s;
    }

    // Traced: "/a/b.txt" cuts to "/a"; "/b.txt" would cut to nothing, so the root "/" stays;
    // "/a/b/" drops its trailing slash first and gives "/a"; "relative" has no slash and gives "".
    TEST(FileListInteraction, ContainingFolderCutsAtTheLastSlashAndKeepsTheRoot)
    {
        TFileListViewCore list;
        Add(list, "/a/b.txt");
        Add(list, "/b.txt");
        Add(list, "/a/b/", 0, true);
        Add(list, "/a", 0, true);
        Add(list, "relative");
        EXPECT_EQ(list.GetContainingFolder(0), "/a");
        EXPECT_EQ(list.GetContainingFolder(1), "/");
        EXPECT_EQ(list.GetContainingFolder(2), "/a");
        EXPECT_EQ(list.GetContainingFolder(3), "/");
        EXPECT_EQ(list.GetContainingFolder(4), "");
        // Row 5 is past the last item and -1 is before the first; both give an empty folder.
        EXPECT_EQ(list.GetContainingFolder(5), "");
        EXPECT_EQ(list.GetContainingFolder(-1), "");
    }

    // Four rows are selected; "relative" adds no folder and the second "/x" is dropped, leaving
    // the first folders in their row order.
    TEST(FileListInteraction, SelectedFoldersAreDistinctAndInItemOrder)
    {
        TFileListViewCore list;
        for (const char* path : { "/x/1", "/y/2", "/x/3", "relative", "/z/4" })
            Add(list, path);
        list.RefreshItemCount();
        for (const int32_t row : { 0, 1, 2, 3 })
            list.SelectRow(row, true);
        EXPECT_THAT(list.SelectedItemPaths(), ElementsAre("/x/1", "/y/2", "/x/3", "relative"));
        EXPECT_THAT(list.SelectedContainingFolders(), ElementsAre("/x", "/y"));
    }

    TEST(FileListInteraction, DeleteKeyRemovesBySelectionAndModifiers)
    {
        struct TCase
        {
            bool shiftOnly, ctrlOnly, allowed;
            std::vector<std::string> left;
        };
        // Ctrl+Shift is neither modifier alone: the selected rows go.
        const std::vector<TCase> cases = {
            { false, false, true, { "p1" } },
            { true, false, true, { "p0", "p2" } },
            { false, true, true, {} },
            { false, false, false, { "p0", "p1", "p2" } },
        };
        // Each case gets a fresh list with rows 0 and 2 selected, because a delete changes the
        // list.
        for (const TCase& c : cases) {
            TFileListViewCore list;
            for (const char* path : { "p0", "p1", "p2" })
                Add(list, path);
            list.RefreshItemCount();
            list.SelectRow(0, true);
            list.SelectRow(2, true);
            list.AllowDelKey = c.allowed;
            // Neither modifier removes the selected rows, leaving p1; Shift alone keeps them and
            // removes the rest; Ctrl alone empties the list; without AllowDelKey nothing goes.
            list.DeleteKeyPressed(c.shiftOnly, c.ctrlOnly);
            EXPECT_EQ(Paths(list), c.left) << c.shiftOnly << c.ctrlOnly << c.allowed;
        }
    }

    TEST(FileListInteraction, HeaderClicksAlternateOneDirectionForAllColumns)
    {
        TFileListViewCore list;
        list.ClearItemsAndColumns();
        list.AddColumn(flvColName, true, 100);
        list.AddColumn(flvColPath, true, 100);
        for (const char* path : { "b", "a", "c" })
            Add(list, path);
        list.RefreshItemCount();
        list.SelectRow(1, true);
        // This click sorts b, a, c down to c, b, a and drops the selection of row 1.
        list.HeaderClicked(0);
        EXPECT_THAT(Paths(list), ElementsAre("c", "b", "a"));
        EXPECT_EQ(list.GetSelectedRowCount(), 0);
        // A click on another column continues the one alternation instead of starting over, so the
        // order turns ascending.
        list.HeaderClicked(1);
        EXPECT_THAT(Paths(list), ElementsAre("a", "b", "c"));
        list.AllowSortingColumnHeaders = false;
        // With header sorting off, a click leaves the order as it is.
        list.HeaderClicked(0);
        EXPECT_THAT(Paths(list), ElementsAre("a", "b", "c"));
        list.HeaderClicked(7); // no such column
        // Only the column-1 click set the direction; neither the refused click nor the click on a
        // missing column flipped it.
        EXPECT_TRUE(list.LastSortAscending);
    }

    TEST(FileListInteraction, CheckToggleReportsTheItemOfTheRow)
    {
        TFileListViewCore list;
        Add(list, "p0");
        Add(list, "p1");
        list.RefreshItemCount();
        std::vector<std::tuple<int32_t, bool, int32_t, int32_t, std::string>> events;
        // The handler captures events by reference, so each reported toggle lands in the vector in
        // call order.
        list.OnCheckItem = [&](TFileListViewCore*, int32_t row, bool checked, int32_t index, int32_t id,
                               const std::string& path) { events.emplace_back(row, checked, index, id, path); };
        // Two toggles of row 1 check it and then uncheck it; each one reports row 1, item index 1,
        // ID 101 and path "p1".
        EXPECT_TRUE(list.ToggleCheckOfRow(1));
        EXPECT_TRUE(list.ToggleCheckOfRow(1));
        // Row 2 is past the two items and -1 is before them: both return false and report nothing,
        // which keeps the event count at 2.
        EXPECT_FALSE(list.ToggleCheckOfRow(2));
        EXPECT_FALSE(list.ToggleCheckOfRow(-1));
        ASSERT_EQ(events.size(), 2U);
        EXPECT_EQ(events[0], std::make_tuple(1, true, 1, 101, std::string("p1")));
        EXPECT_EQ(events[1], std::make_tuple(1, false, 1, 101, std::string("p1")));
        EXPECT_FALSE(list.FileItems[1].Checked);
    }

} // namespace
} // namespace rs
