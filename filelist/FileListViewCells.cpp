// What each cell of the file list says: a row's texts and the plain text of the cell under the mouse,
// each taken from the description of the column's kind (FileListViewColumns.cpp); the selection
// event; and the column captions and bookkeeping. Texts are computed for each request from the item
// and its information entries and never cached, so a paint costs the visible rows times the shown
// columns whatever the length of the list.
#include "filelist/FileListViewCore.h"

#include "filelist/FileListViewColumnKinds.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace rs {

namespace {

    // Gives null for a negative index or one past the end, so an item without that kind of
    // information hands its column a null entry instead of reading out of range.
    template <class T> const T* Entry(const std::vector<T>& entries, int32_t index)
    {
        return index >= 0 && size_t(index) < entries.size() ? &entries[size_t(index)] : nullptr;
    }

} // namespace

// Formats a byte count with the list's own size settings: the unit type, the number of decimal
// places, and whether the unit is appended.
std::string TFileListViewCore::SizeText(int64_t bytes) const
{
    return FormatFileSizeAs(FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit, bytes, true);
}

// Empty for an invalid item, an invalid column info or a kind without CellText; otherwise the kind
// computes the text from the item together with each information entry it points to.
std::string TFileListViewCore::GetDisplayCellText(int32_t itemIndex, int32_t columnInfoIndex)
{
    if (!IsValidItemIndex(itemIndex) || columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return {};
    const TFileListViewColumnInfo& column = m_columnInfos[size_t(columnInfoIndex)];
    const TFileListViewColumnKind* kind = FileListViewColumnKindOf(column.ColumnType);
    if (kind == nullptr || kind->CellText == nullptr)
        return {};
    TFileListViewItem& item = FileItems[size_t(itemIndex)];
    const TFileListViewCellSource cell { *this, item, itemIndex, column, Entry(FolderInfos, item.FolderInfoIndex),
        Entry(VolumeInfos, item.VolumeInfoIndex), Entry(TextInfos, item.TextInfoIndex),
        Entry(AudioInfos, item.AudioInfoIndex), Entry(VideoInfos, item.VideoInfoIndex),
        Entry(ImageInfos, item.ImageInfoIndex), Entry(DocumentInfos, item.DocumentInfoIndex),
        Entry(AttributeInfos, item.AttributeInfoIndex), Entry(CheckSumInfos, item.CheckSumInfoIndex) };
    return kind->CellText(cell);
}

void TFileListViewCore::FetchItemData(int32_t row, TRowData& data)
{
    // Reset first, so every early return leaves Valid false and no stale caption or sub-items.
    data = {};
    const int32_t index = ItemIndexOfRow(row);
    if (index < 0)
        return;
    if (VisibleColumns.empty())
        return;
    data.Valid = true;
    const TFileListViewItem& item = FileItems[size_t(index)];
    data.ImageIndex = item.IconIndex;
    // A column of no kind has no text.
    for (size_t p = 0; p < VisibleColumns.size(); ++p) {
        const TFileListViewColumnType type = m_columnInfos[size_t(VisibleColumns[p])].ColumnType;
        if (type == flvColNone || type == flvColMax)
            continue;
        std::string text = GetDisplayCellText(index, VisibleColumns[p]);
        if (p == 0)
            data.Caption = std::move(text);
        else
            data.SubItems.push_back(std::move(text));
    }
    // The check mark is reported only while the list shows checkboxes.
    data.Checked = m_checkboxes && FileItems[size_t(index)].Checked;
}

// A negative row clears LastSelectedIndex, and a row past the count is stored as it stands.
// Otherwise, while filtering, the row is mapped through ShownItemIndexes, and an unmapped row
// changes nothing; after that LastSelectedIndex holds the item index, not the row.
void TFileListViewCore::SelectItemHandler(int32_t row, bool selected)
{
    if (row < 0) {
        LastSelectedIndex = -1;
        return;
    }
    if (row >= GetItemCount()) {
        LastSelectedIndex = row;
        return;
    }
    int32_t index = row;
    if (m_filterOn) {
        if (size_t(row) >= ShownItemIndexes.size())
            return;
        index = ShownItemIndexes[size_t(row)];
        if (!IsValidItemIndex(index))
            return;
    }
    if (OnSelectFileListItem) {
        const TFileListViewItem& item = FileItems[size_t(index)];
        OnSelectFileListItem(this, row, selected, index, item.ID, item.FilePath);
    }
    LastSelectedIndex = index;
}

// Kinds marked PlainIsCellText reuse the displayed text of their column; other kinds ask PlainText
// with the custom index. A kind with neither gives "?", and an invalid item leaves the text empty.
void TFileListViewCore::GetItemCellText(
    int32_t itemIndex, TFileListViewColumnType columnType, std::string& text, int32_t customIndex)
{
    text.clear();
    if (!IsValidItemIndex(itemIndex))
        return;
    const TFileListViewColumnKind* kind = FileListViewColumnKindOf(columnType);
    if (kind != nullptr && kind->PlainIsCellText) {
        // Every kind but the custom ones has its column in the table from the start.
        text = GetDisplayCellText(itemIndex, FindColumnInfo(columnType, 0, true));
        return;
    }
    text = kind != nullptr && kind->PlainText != nullptr
        ? kind->PlainText(*this, FileItems[size_t(itemIndex)], customIndex)
        : "?";
}

// If the list position maps to no column type, the text stays empty.
void TFileListViewCore::GetCellText(int32_t itemIndex, int32_t columnPosition, std::string& text)
{
    text.clear();
    TFileListViewColumnType type = flvColNone;
    int32_t customIndex = 0;
    if (GetColumnTypeOfListColumn(columnPosition, type, customIndex))
        GetItemCellText(itemIndex, type, text, customIndex);
}

void TFileListViewCore::InitCellInfo(TFileListViewCellInfo& cellInfo) { cellInfo = TFileListViewCellInfo {}; }

// Only the row and ID are filled when the point lies right of the last column. Edges start at
// minus the scroll offset and grow by each width; with scroll 10 and widths 100 and 80, x = 95
// passes the first edge at 90 and falls in column 1, whose edge is at 170.
void TFileListViewCore::GetCellInfoAt(int32_t x, int32_t y, TFileListViewCellInfo& cellInfo)
{
    InitCellInfo(cellInfo);
    const int32_t row = RowAt(x, y);
    if (row < 0)
        return;
    cellInfo.ListItem = row;
    cellInfo.Row = row;
    const int32_t index = ItemIndexOfRow(row);
    if (index < 0)
        return;
    cellInfo.ID = FileItems[size_t(index)].ID;
    int32_t right = -std::max(0, HorizontalScrollPosition());
    for (size_t p = 0; p < m_listColumns.size() && p < VisibleColumns.size(); ++p) {
        right += m_listColumns[p].Width;
        if (right <= x)
            continue;
        cellInfo.ColumnPosition = int32_t(p);
        cellInfo.ColumnInfoIndex = VisibleColumns[p];
        const TFileListViewColumnInfo& info = m_columnInfos[size_t(VisibleColumns[p])];
        cellInfo.Tag = info.Tag;
        cellInfo.ColumnType = info.ColumnType;
        cellInfo.EditType = info.EditType;
        cellInfo.FormatType = info.FormatType;
        GetCellText(index, int32_t(p), cellInfo.Text);
        return;
    }
}

// This definition finds no row for any point, so GetCellInfoAt returns the default info here.
int32_t TFileListViewCore::RowAt(int32_t, int32_t) const { return -1; }

// Names the column of custom index 0 of that type.
void TFileListViewCore::SetColumnCaption(TFileListViewColumnType columnType, const std::string& caption)
{
    SetColumnCaption(columnType, 0, caption);
}

// A type and index with no column info are ignored; otherwise the columns are rebuilt so the new
// caption is shown.
void TFileListViewCore::SetColumnCaption(
    TFileListViewColumnType columnType, int32_t customIndex, const std::string& caption)
{
    const int32_t c = FindColumnInfo(columnType, customIndex, false);
    if (c < 0)
        return;
    m_columnInfos[size_t(c)].Caption = caption;
    RebuildColumns(true, false, false);
}

// Empty when no category caption callback is set.
void TFileListViewCore::GetColumnCategoryCaption(TFileListViewColumnType columnType, std::string& caption) const
{
    caption = ColumnCategoryCaptionFunc ? ColumnCategoryCaptionFunc(columnType) : std::string();
}

// An index outside CategoryNames gives an empty caption.
void TFileListViewCore::GetCategoryCaption(int32_t category, bool plural, std::string& caption) const
{
    if (category < 0 || category >= int32_t(StrRes.CategoryNames.size())) {
        caption.clear();
        return;
    }
    caption = plural ? StrRes.CategoryNamesPlural[size_t(category)] : StrRes.CategoryNames[size_t(category)];
}

// Columns fitted to their caption keep their stored width, so a width set only for fitting is not
// saved as the user's choice.
void TFileListViewCore::StoreColumnWidths()
{
    for (size_t p = 0; p < m_listColumns.size() && p < VisibleColumns.size(); ++p)
        if (!m_listColumns[p].FittedToCaption)
            m_columnInfos[size_t(VisibleColumns[p])].Width = m_listColumns[p].Width;
}

// Every flag is cleared first, so the Visible flags end up exactly matching VisibleColumns, and a
// duplicate entry there does no harm.
void TFileListViewCore::StoreColumnVisibility()
{
    for (TFileListViewColumnInfo& info : m_columnInfos)
        info.Visible = false;
    for (const int32_t c : VisibleColumns)
        m_columnInfos[size_t(c)].Visible = true;
}

} // namespace rs
