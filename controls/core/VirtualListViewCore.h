// The table control's rows without its window: typed columns over the rows' string and integer
// cells with their display formats and options, adding and deleting rows, the in-list filter,
// sorting by a column, moving the selected rows to a drop target, the data side of in-place editing
// and the export and import of all rows as a string table. TVirtualListView (controls/) shows this
// core in a table view; the core talks to whatever shows it only through the virtual "view side"
// below, whose defaults keep a selection of their own, so that it runs and is tested without a
// window.
//
// Rows and items: item (list position) p shows row p, except while FilterOn is set, when it shows
// row FilteredRows[p]. The item count is stored and changes only in UpdateItemCount, so rows added
// inside an update bracket have no item until it ends.
#pragma once

#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasicTypes.h"
#include "platform/Color.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

enum TVirtualListViewColumnType : int32_t { vlvColNone, vlvColCustomStr, vlvColCustomInt, vlvColCustomStrDynamic };

enum TVirtualListViewFormatType : int32_t {
    vlvFormatDefault,
    vlvFormatShowOption,
    vlvFormatSecToHMS,
    vlvFormatSecToMSorHMS,
    vlvFormatBytesToBestUnit,
    vlvFormatFileDate,
    vlvFormat100To1Percent,
    vlvFormatLeadingZeros2,
    vlvFormatLeadingZeros3,
    vlvFormatLeadingZeros4,
};

enum TVirtualListViewEditType : int32_t { vlvEditNone, vlvEditText, vlvEditDropDown, vlvEditDropDownList };

// The style of a row's text: a set of these bits.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// The text that means "no value": one NUL byte. An edit that ends with it stores nothing, and as a
// cell text of AddItem it leaves the cell empty.
[[nodiscard]] const std::string& VlvNoValueText();

struct TVirtualListViewItem
{
    int32_t ImageIndex = -1;
    int32_t ID = 0;
    int32_t Data = 0;
    TStrArray StrCells;
    TInt64Array IntCells;
    std::string SortKeyStr;
    int64_t SortKeyInt = 0;
    TFontStyles FontStyle = 0;
    TColor FontColor = 0;
    // Text colours by list column position; where present they win over FontColor.
    std::vector<TColor> CellFontColors;
    int32_t SortPosition = 0;
    bool Enabled = true;
    bool Checked = false;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

struct TVirtualListViewColumnInfo
{
    int32_t Tag = 0;
    TVirtualListViewColumnType ColumnType = vlvColNone;
    std::string Caption;
    int32_t DataIndex = 0;
    int32_t Width = 0;
    TAlignment Alignment = taLeftJustify;
    TVirtualListViewFormatType FormatType = vlvFormatDefault;
    TVirtualListViewEditType EditType = vlvEditNone;
    // An integer column: the text of the values 0, 1, 2 ...; a string column: its options' texts.
    TStrArray EditItems;
    // A string column's options: key = display text.
    TKeyValueArrayObj Options;
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

// A cell as the editing events see it. Item is the list position, -1 for none.
struct TVirtualListViewCellInfo
{
    int32_t ID = -1;
    int32_t ColumnTag = -1;
    int32_t Data = 0;
    int32_t RowIndex = -1;
    int32_t ColumnIndex = -1;
    int32_t ColumnInfoIndex = -1;
    int32_t Item = -1;
    TVirtualListViewColumnType ColumnType = vlvColNone;
    TVirtualListViewEditType EditType = vlvEditNone;
    TVirtualListViewFormatType FormatType = vlvFormatDefault;
    std::string Text;
};

// One condition of the in-list filter. Strings: Operator 0 equal, 1 not equal, 2 contains, 3 begins
// with; integers: 0 equal, 1 not equal. Kind 0 is a string filter, 1 an integer filter.
struct TVirtualListViewFilterRec
{
    TVirtualListViewColumnType ColumnType = vlvColCustomStr;
    int32_t CellIndex = 0;
    std::string ValueStr;
    int32_t ValueInt = 0;
    int32_t Operator = 0;
    int32_t Kind = 0;
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

class TVirtualListViewCore;

using TVirtualListViewNotifyEvent = std::function<void(TVirtualListViewCore* sender)>;
using TVirtualListViewSelectItemProc
    = std::function<void(TVirtualListViewCore* sender, int32_t item, bool selected, int32_t index, int32_t id)>;
using TVirtualListViewAddingDoneProc
    = std::function<void(TVirtualListViewCore* sender, const TIntArray& recentlyAddedItems)>;
using TVirtualListViewDeleteItemProc = std::function<void(
    TVirtualListViewCore* sender, int32_t item, int32_t index, int32_t id, bool& canDelete, bool& applyToAll)>;
using TVirtualListViewReplacingDoneProc = std::function<void(TVirtualListViewCore* sender, int32_t itemIndexReplaced)>;
using TVirtualListViewFetchDynamicStrColumnContentProc = std::function<void(
    TVirtualListViewCore* sender, int32_t itemIndex, int32_t strColumnIndex, int32_t& id, std::string& content)>;
using TVirtualListViewCellChangeInitProc
    = std::function<void(TVirtualListViewCore* sender, const TVirtualListViewCellInfo& cellInfo, int32_t index,
        int32_t id, std::string& value, bool& canChange, bool& showEditInput)>;
using TVirtualListViewCellChangeProc
    = std::function<void(TVirtualListViewCore* sender, const TVirtualListViewCellInfo& cellInfo, int32_t index,
        int32_t id, const std::string& oldContent, const std::string& newContent, bool& canChange)>;
using TVirtualListViewCheckItemProc
    = std::function<void(TVirtualListViewCore* sender, int32_t item, bool checked, int32_t index, int32_t id)>;

class TVirtualListViewCore
{
public:
    TVirtualListViewCore() = default;
    virtual ~TVirtualListViewCore() = default;
    TVirtualListViewCore(const TVirtualListViewCore&) = delete;
    TVirtualListViewCore& operator=(const TVirtualListViewCore&) = delete;

    // ---- Properties (plain values unless a setter is named) ----
    bool AllowDelKey = true;
    bool AllowSortingColumnHeaders = true;
    bool CheckboxViaRow = false;
    // True leaves the rows' styles and colours unused.
    bool DefaultDraw = false;
    TColor ColorHighlight = 0x8000000D;
    bool SortStable = true;

    [[nodiscard]] bool AllowItemRearranging() const { return m_allowItemRearranging; }
    void SetAllowItemRearranging(bool value);
    [[nodiscard]] bool ShowIcons() const { return m_showIcons; }
    void SetShowIcons(bool value);
    [[nodiscard]] bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool value);
    [[nodiscard]] int32_t ItemLimit() const { return m_itemLimit; }
    // Rows from the limit on are dropped when it is below the row count.
    void SetItemLimit(int32_t value);
    [[nodiscard]] bool FilterOn() const { return m_filterOn; }
    void SetFilterOn(bool value);
    [[nodiscard]] const TVirtualListViewColumnInfos& ColumnInfos() const { return m_columnInfos; }
    // The column record of each list column.
    [[nodiscard]] const TIntArray& ColumnMap() const { return m_columnMap; }
    [[nodiscard]] int32_t StrCellCount() const { return m_strCellCount; }
    [[nodiscard]] int32_t IntCellCount() const { return m_intCellCount; }

    // ---- Events ----
    TVirtualListViewSelectItemProc OnSelectVirtualListItem;
    TVirtualListViewAddingDoneProc OnAddingDone;
    TVirtualListViewDeleteItemProc OnDeleteItem;
    TVirtualListViewNotifyEvent OnDeletionDone;
    TVirtualListViewReplacingDoneProc OnReplacingDone;
    TVirtualListViewFetchDynamicStrColumnContentProc OnFetchDynamicStrColumnContent;
    TVirtualListViewNotifyEvent OnSortingDone;
    TVirtualListViewCellChangeInitProc OnCellChangeInit;
    TVirtualListViewCellChangeProc OnCellChange;
    TVirtualListViewNotifyEvent OnCellChangeDone;
    TVirtualListViewCheckItemProc OnCheckItem;
    TVirtualListViewNotifyEvent OnRearrangingDone;
    TVirtualListViewNotifyEvent OnCopy;
    TVirtualListViewNotifyEvent OnPaste;

    // ---- State owners read and write ----
    // Owners that change Rows directly call UpdateItemCount (or a bracket) afterwards.
    TVirtualListViewItems Rows;
    TVirtualListViewFilterArray FilterList;
    TIntArray FilteredRows;
    int32_t LastReportedID = -1;
    int32_t LastReportedIndex = -1;

    // ---- Columns ----
    // The new list column's position, or -1 for vlvColNone. A second column with the same type and
    // data index reuses and overwrites the first record.
    int32_t AddColumn(TVirtualListViewColumnType columnType, int32_t dataIndex, const std::string& caption,
        int32_t width, int32_t tag, TAlignment alignment, TVirtualListViewEditType editType,
        TVirtualListViewFormatType formatType, const TStrArray& editItems);
    void SetColumnCaption(TVirtualListViewColumnType columnType, int32_t dataIndex, const std::string& caption);
    bool GetColumnTypeAndDataIndex(
        int32_t listColumn, TVirtualListViewColumnType& columnType, int32_t& dataIndex) const;
    [[nodiscard]] int32_t ListColumnCount() const { return static_cast<int32_t>(m_columnMap.size()); }
    // The column record of a list column, or nullptr.
    [[nodiscard]] const TVirtualListViewColumnInfo* ColumnInfoOfListColumn(int32_t listColumn) const;
    void EnsureStrCellCount(int32_t count);
    void EnsureIntCellCount(int32_t count);
    // The user dragged a column border.
    void SetListColumnWidth(int32_t listColumn, int32_t width);

    // ---- Rows ----
    int32_t AddRow(int32_t id, bool atTop);
    int32_t AddItem(bool checked, int32_t id, const std::string& s1, const std::string& s2 = VlvNoValueText(),
        const std::string& s3 = VlvNoValueText(), const std::string& s4 = VlvNoValueText(),
        const std::string& s5 = VlvNoValueText(), const std::string& s6 = VlvNoValueText());
    int32_t AddRowWithCells(int32_t id, bool atTop, const TStrArray& strCells, const TIntArray& intCells);
    [[nodiscard]] int32_t GetRowCount() const { return static_cast<int32_t>(Rows.size()); }
    [[nodiscard]] int32_t NextFreeID(int32_t start) const;
    void Clear();
    void DeleteAll();
    void ClearAll();
    void DeleteSelected() { DeleteItems(false); }
    // Deletes the selected rows, or with inverse the unselected ones; OnDeleteItem may keep each.
    void DeleteItems(bool inverse);
    void BeginUpdate();
    void EndUpdate();
    [[nodiscard]] bool Updating() const { return m_updating; }
    void UpdateItemCount();
    // The number of items the view shows, as UpdateItemCount last set it.
    [[nodiscard]] int32_t ItemCount() const { return m_itemCount; }
    // The row an item shows, or -1.
    [[nodiscard]] int32_t RowIndexOfItem(int32_t item) const;
    void ApplyFilter();

    // ---- Texts ----
    [[nodiscard]] std::string GetCellText(int32_t rowIndex, int32_t listColumn) const;
    bool SetCellText(int32_t rowIndex, int32_t listColumn, const std::string& text);
    // The text a cell shows: the cell formatted by its column.
    [[nodiscard]] std::string GetDisplayText(int32_t rowIndex, int32_t listColumn);
    [[nodiscard]] std::string GetOptionTextByIndex(int32_t value, int32_t columnInfoIndex, bool stripKey) const;
    [[nodiscard]] std::string GetOptionTextByKey(const std::string& key, int32_t columnInfoIndex) const;
    [[nodiscard]] int32_t IndexOfOptionText(const std::string& text, int32_t columnInfoIndex) const;
    [[nodiscard]] std::string KeyOfOptionText(const std::string& text, int32_t columnInfoIndex) const;

    // ---- Cells and editing ----
    static void InitCellInfo(TVirtualListViewCellInfo& cellInfo);
    // The cell of an item and a list column; cleared when either does not exist.
    [[nodiscard]] TVirtualListViewCellInfo GetCellInfo(int32_t item, int32_t listColumn) const;
    [[nodiscard]] TVirtualListViewCellInfo GetCellInfoBelow(const TVirtualListViewCellInfo& cell) const;
    [[nodiscard]] TVirtualListViewCellInfo GetCellInfoRight(const TVirtualListViewCellInfo& cell) const;
    [[nodiscard]] TVirtualListViewCellInfo GetCellInfoLeft(const TVirtualListViewCellInfo& cell) const;
    [[nodiscard]] TVirtualListViewCellInfo GetFirstCellInfoOfRow(int32_t item) const;
    [[nodiscard]] TVirtualListViewCellInfo GetLastCellInfoOfRow(int32_t item) const;
    // The data side of starting an edit: False when nothing is to be shown (not editable, cancelled,
    // or changed at once without an editor); True with the text the editor starts with.
    [[nodiscard]] bool PrepareCellEdit(const TVirtualListViewCellInfo& cell, std::string& displayText);
    // The data side of finishing an edit with the text the editor holds.
    void CommitCellEdit(const TVirtualListViewCellInfo& cell, const std::string& typed);

    // ---- Sorting, rearranging, checking ----
    void Sort(TVirtualListViewColumnType columnType, int32_t dataIndex, bool descending);
    void SortAscending(TVirtualListViewColumnType columnType, int32_t dataIndex) { Sort(columnType, dataIndex, false); }
    void SortDescending(TVirtualListViewColumnType columnType, int32_t dataIndex) { Sort(columnType, dataIndex, true); }
    // A header click: sorts by the column in the direction of the list's flag, which then flips.
    void HeaderClicked(int32_t listColumn);
    [[nodiscard]] bool NextHeaderSortAscending() const { return m_nextSortAscending; }
    // Whether rows may be dragged onto the list now.
    [[nodiscard]] bool CanRearrange() const { return m_allowItemRearranging && !m_filterOn; }
    // Moves the selected rows to the drop target (-1: past the last row). A target that is itself
    // selected changes nothing.
    void MoveSelectedRows(int32_t targetItem);
    // Toggles the item's check when its row exists and is enabled; True when it did.
    bool ToggleChecked(int32_t item);
    // The view reports a changed selection of an item.
    void SelectionNotice(int32_t item, bool selected);

    // ---- String table ----
    [[nodiscard]] TStrArray2D SaveToStrArray2D(bool withIDAndData, bool withChecked, bool withHeader) const;
    void LoadFromStrArray2D(bool withIDAndData, bool withChecked, bool clearFirst, const TStrArray2D& table);

    // ---- View side; the defaults keep a selection of their own ----
    [[nodiscard]] virtual bool IsRowSelected(int32_t item) const;
    [[nodiscard]] virtual int32_t SelectedRowCount() const;
    virtual void ClearRowSelection();
    virtual void SelectRow(int32_t item, bool selected);

protected:
    // The view holds its row and repaint notices between these two and shows the change once at the
    // end.
    virtual void BeginViewUpdate() { }
    virtual void EndViewUpdate() { }
    // The item count was set; the view shows the new count and repaints.
    virtual void ItemCountChanged(int32_t oldCount, int32_t newCount) { (void)oldCount, (void)newCount; }
    // Every shown cell may show something else now.
    virtual void Invalidate() { }
    // The list columns (captions, widths, number) changed.
    virtual void ListColumnsChanged() { }
    virtual void CheckboxesChanged() { }
    virtual void ShowIconsChanged() { }
    virtual void DragModeChanged() { }

private:
    [[nodiscard]] std::string FormatIntCell(const TVirtualListViewColumnInfo& column, int64_t value) const;
    [[nodiscard]] bool RowPasses(const TVirtualListViewItem& row) const;
    void QuickSort(int32_t left, int32_t right, bool string, bool descending);
    void StableSort(bool string, bool descending);

    TVirtualListViewColumnInfos m_columnInfos;
    TIntArray m_columnMap;
    int32_t m_strCellCount = 0;
    int32_t m_intCellCount = 0;
    int32_t m_itemCount = 0;
    bool m_updating = false;
    bool m_allowItemRearranging = true;
    bool m_showIcons = false;
    bool m_checkboxes = false;
    int32_t m_itemLimit = 0;
    bool m_filterOn = false;
    bool m_nextSortAscending = true;
    std::vector<char> m_selected; // the default selection, one flag per item
};

} // namespace rs
