// What the user does on the list without its window: the popup menu's state, the containing
// folders, the Delete key, header clicks and check marks.
#include "filelist/FileListViewCore.h"

#include <algorithm>
#include <unordered_set>

namespace rs {

// Returns the part of a slash-separated path before its last slash, so "/a/b.txt" gives "/a", and
// a path with no slash gives an empty text.
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // The root keeps its "/": without it the folder would be no path at all.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Gathers in one value what the popup menu needs: whether there are items and a selection, whether
// the status column shows, which statuses occur, and the option flags copied from the list's
// fields.
TFileListPopUpState TFileListViewCore::PopUpMenuState() const
{
    TFileListPopUpState state;
    state.HasItems = GetItemCount() > 0;
    state.HasSelection = SelectedRowCount() > 0;
    state.StatusShown = IsColumnVisible(flvColStatus);
    if (state.HasItems && state.StatusShown) {
        // Statuses outside 0 to 10 have no submenu entry and are passed over.
        for (const TFileListViewItem& item : FileItems)
            if (item.Status >= 0 && item.Status < kFileListStatusCount)
                state.StatusPresent[size_t(item.Status)] = true;
    }
    state.ShowOpenFile = ShowPopUpMenuOpenFile;
    state.ShowAddingOptions = ShowPopUpMenuFileAddingOptions;
    state.AllowExport = AllowFileListExport;
    state.AllowImport = AllowFileListImport;
    state.AllowColumnCustomization = AllowColumnCustomization;
    state.SearchRunning = SearchRunning;
    return state;
}

// An invalid index gives an empty text.
std::string TFileListViewCore::GetContainingFolder(int32_t index) const
{
    if (!IsValidItemIndex(index))
        return {};
    const TFileListViewItem& item = FileItems[size_t(index)];
    std::string path = item.FilePath;
    // A folder path loses its trailing slash first, so "/a/b/" gives "/a" rather than "/a/b". The
    // size check leaves the root "/" as it is, and FolderOfPath turns it back into "/".
    if (item.IsFolder && path.size() > 1 && path.back() == '/')
        path.pop_back();
    return FolderOfPath(path);
}

namespace {

    // The items of the selected rows in item order, found in one walk over the rows.
    TIntArray SelectedItemsInOrder(const TFileListViewCore& list)
    {
        TIntArray items;
        if (list.GetSelectedRowCount() == 0)
            return items;
        // Rows whose index is not a valid item are skipped.
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            const int32_t index = list.ItemIndexOfRow(row);
            if (list.IsValidItemIndex(index) && list.IsRowSelected(row))
                items.push_back(index);
        }
        // Sorting gives callers item order, whatever order the rows show the items in.
        std::sort(items.begin(), items.end());
        return items;
    }

} // namespace

TStrArray TFileListViewCore::SelectedItemPaths() const
{
    TStrArray paths;
    for (const int32_t index : SelectedItemsInOrder(*this))
        paths.push_back(FileItems[size_t(index)].FilePath);
    return paths;
}

// Each folder is kept once, at the place of the first selected item in it. Items whose folder is
// empty are left out. For example, "/a/x", "/b/y" and "/a/z" give "/a" and "/b".
TStrArray TFileListViewCore::SelectedContainingFolders() const
{
    TStrArray folders;
    std::unordered_set<std::string> seen;
    for (const int32_t index : SelectedItemsInOrder(*this)) {
        std::string folder = GetContainingFolder(index);
        if (!folder.empty() && seen.insert(folder).second)
            folders.push_back(std::move(folder));
    }
    return folders;
}

void TFileListViewCore::DeleteKeyPressed(bool shiftOnly, bool ctrlOnly)
{
    if (!AllowDelKey)
        return;
    // Shift is tested before Ctrl, so a caller passing both as true gets RemoveNotSelected.
    if (shiftOnly)
        RemoveNotSelected();
    else if (ctrlOnly)
        RemoveAll();
    else
        RemoveSelected();
}

void TFileListViewCore::HeaderClicked(int32_t listColumn)
{
    // The selection is cleared even when the click ends up not sorting.
    ClearRowSelection();
    TFileListViewColumnType type = flvColNone;
    int32_t customIndex = 0;
    if (!GetColumnTypeOfListColumn(listColumn, type, customIndex) || type == flvColNone || !AllowSortingColumnHeaders)
        return;
    // LastSortAscending is shared by all columns. A click on a new column after an ascending sort
    // therefore sorts it descending.
    if (LastSortAscending) {
        SortDescending(type, customIndex);
        LastSortAscending = false;
    } else {
        SortAscending(type, customIndex);
        LastSortAscending = true;
    }
}

// Flips the mark of the row's item and reports the new state to OnCheckItem when one is set. A row
// without a valid item returns false and reaches no callback.
bool TFileListViewCore::ToggleCheckOfRow(int32_t row)
{
    const int32_t index = ItemIndexOfRow(row);
    if (!IsValidItemIndex(index))
        return false;
    TFileListViewItem& item = FileItems[size_t(index)];
    item.Checked = !item.Checked;
    if (OnCheckItem)
        OnCheckItem(this, row, item.Checked, index, item.ID, item.FilePath);
    return true;
}

// Gives the item of the first selected row, which need not be the lowest selected item index. It
// gives -1 when no row is selected or that row has no valid item.
int32_t TFileListViewCore::FirstSelectedItem() const
{
    const int32_t row = FirstSelectedRow();
    if (row < 0)
        return -1;
    const int32_t index = ItemIndexOfRow(row);
    return IsValidItemIndex(index) ? index : -1;
}

} // namespace rs
