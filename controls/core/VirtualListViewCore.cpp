// The table control's rows, columns, formats, sorting, moving, deleting, editing data and string table.
#include "controls/core/VirtualListViewCore.h"

#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLFormatPatterns.h"
#include "platform/FileTimes.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>

namespace rs {

namespace {

    // Only spaces and tabs count as blanks here; a newline or other control byte stays part of the
    // text.
    std::string_view TrimmedBlanks(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

    // A decimal integer of the type, blanks around it allowed, a "+" or "-" before it; anything else
    // (empty, other characters, out of range) does not convert.
    template <typename TInt> bool TryParseInteger(std::string_view text, TInt& value)
    {
        // The blanks go before the sign check, so " +7 " gives 7. "+ 7" fails because from_chars
        // does not skip the blank left after the sign.
        text = TrimmedBlanks(text);
        // from_chars takes a "-" but not a "+", so only the plus is removed by hand.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        if (text.empty())
            return false;
        TInt parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole rest must be digits within the type's range. "12a" stops early and
        // "3000000000" overflows an int32_t; in both cases value keeps what it held.
        if (error != std::errc() || end != text.data() + text.size())
            return false;
        value = parsed;
        return true;
    }

    template <typename TInt> TInt IntegerOrZero(std::string_view text)
    {
        // Any text that does not convert, such as "" or "x", reads as 0, with no way to tell it
        // from a real zero.
        TInt value = 0;
        return TryParseInteger(text, value) ? value : 0;
    }

    // The option, duration, date-free and leading-zero formats read the low 32 bits of a cell.
    int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

    // Hundredths as "12.34 %", computed in integers so that every 64-bit value stays exact.
    std::string HundredthsAsPercent(int64_t value)
    {
        // The magnitude is taken in unsigned arithmetic, so even the most negative value negates
        // without overflow. Example: 1205 gives "12", the fraction "5" padded to "05", and "12.05
        // %" with a dot separator; -5 gives "-0.05 %".
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        std::string fraction = std::to_string(magnitude % 100);
        if (fraction.size() < 2)
            fraction.insert(0, 1, '0');
        return (value < 0 ? "-" : "") + std::to_string(magnitude / 100) + DefaultFormatSettings().DecimalSeparator
            + fraction + " %";
    }

    // Unix seconds as the locale's short date and long time; a value no calendar date can hold shows
    // as the number.
    std::string UnixSecondsAsDate(int64_t seconds)
    {
        // kLimit keeps the scaling by 10^9 inside int64_t. A value beyond it, or one that
        // FileTimeToLocal turns into 0, shows as the plain number.
        constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000000000;
        const TDateTime local = seconds > -kLimit && seconds < kLimit ? FileTimeToLocal(seconds * 1000000000) : 0;
        if (local == 0)
            return std::to_string(seconds);
        return FormatDateTimeWithPattern(LocaleShortDateFormat() + " " + LocaleLongTimeFormat(), local);
    }

} // namespace

const std::string& VlvNoValueText()
{
    // A single NUL byte marks "no value" as distinct from an empty text. AddItem skips cells given
    // it, PrepareCellEdit stops on it, and KeyOfOptionText returns it when nothing matches.
    static const std::string text(1, '\0');
    return text;
}

// ---- Properties ----

void TVirtualListViewCore::SetAllowItemRearranging(bool value)
{
    // There is no equality check here, unlike SetCheckboxes: DragModeChanged runs on every call,
    // also with the value unchanged.
    m_allowItemRearranging = value;
    DragModeChanged();
}

void TVirtualListViewCore::SetShowIcons(bool value)
{
    // ShowIconsChanged likewise runs on every call.
    m_showIcons = value;
    ShowIconsChanged();
}

void TVirtualListViewCore::SetCheckboxes(bool value)
{
    if (value == m_checkboxes)
        return;
    m_checkboxes = value;
    CheckboxesChanged();
}

void TVirtualListViewCore::SetItemLimit(int32_t value)
{
    // A negative limit, or one at or above the row count, is only stored. Otherwise the rows past
    // it are cut from the end: a limit of 4 on 10 rows drops rows 4 to 9. Raising the limit later
    // brings nothing back.
    if (value == m_itemLimit)
        return;
    m_itemLimit = value;
    if (value >= 0 && value < GetRowCount()) {
        Rows.resize(size_t(value));
        // The view must not go on reporting rows that are gone.
        if (m_filterOn)
            ApplyFilter();
        UpdateItemCount();
    }
}

void TVirtualListViewCore::SetFilterOn(bool value)
{
    if (value == m_filterOn)
        return;
    m_filterOn = value;
    // Turning the filter on rebuilds FilteredRows. Turning it off leaves them as they are, and the
    // item count goes back to all rows.
    if (value)
        ApplyFilter();
    UpdateItemCount();
}

// ---- Columns ----

int32_t TVirtualListViewCore::AddColumn(TVirtualListViewColumnType columnType, int32_t dataIndex,
    const std::string& caption, int32_t width, int32_t tag, TAlignment alignment, TVirtualListViewEditType editType,
    TVirtualListViewFormatType formatType, const TStrArray& editItems)
{
    // A column needs a type and a non-negative data index; otherwise nothing changes and -1 comes
    // back.
    if (columnType == vlvColNone || dataIndex < 0)
        return -1;
    // A column info with the same type and data index is reused and overwritten, while a new list
    // column is still mapped to it below. Adding one column twice therefore gives two list columns
    // that share caption, width and format.
    auto found = std::find_if(m_columnInfos.begin(), m_columnInfos.end(),
        [&](const TVirtualListViewColumnInfo& c) { return c.ColumnType == columnType && c.DataIndex == dataIndex; });
    if (found == m_columnInfos.end()) {
        m_columnInfos.emplace_back();
        found = m_columnInfos.end() - 1;
    }
    TVirtualListViewColumnInfo& column = *found;
    column.ColumnType = columnType;
    column.Alignment = alignment;
    column.Caption = caption;
    column.Width = width;
    column.Tag = tag;
    column.DataIndex = dataIndex;
    column.EditType = editType;
    column.FormatType = formatType;
    column.EditItems.clear();
    // Integer columns keep the items as given, the option number being the item's index. String
    // columns split each item at its first "=" and trim both sides: " a = Apple " becomes key "a"
    // with text "Apple". An item without "=" is key and text at once. EditItems then holds the
    // texts, and Options maps each key to its text.
    if (columnType == vlvColCustomInt) {
        column.EditItems = editItems;
    } else if (columnType == vlvColCustomStr) {
        column.Options.Items.clear();
        for (const std::string& item : editItems) {
            const size_t equals = item.find('=');
            const std::string key(TrimmedBlanks(std::string_view(item).substr(0, equals)));
            const std::string text = equals == std::string::npos
                ? key
                : std::string(TrimmedBlanks(std::string_view(item).substr(equals + 1)));
            column.EditItems.push_back(text);
            column.Options.Add(key, text);
        }
    }
    m_columnMap.push_back(static_cast<int32_t>(found - m_columnInfos.begin()));
    // Every row gets a cell at dataIndex: integer columns in IntCells, every other type in
    // StrCells.
    if (columnType == vlvColCustomInt)
        EnsureIntCellCount(dataIndex + 1);
    else
        EnsureStrCellCount(dataIndex + 1);
    ListColumnsChanged();
    return ListColumnCount() - 1;
}

void TVirtualListViewCore::SetColumnCaption(
    TVirtualListViewColumnType columnType, int32_t dataIndex, const std::string& caption)
{
    // Every info with that type and data index gets the caption, and with it every list column
    // mapped to that info. ListColumnsChanged runs even when none matched.
    for (TVirtualListViewColumnInfo& column : m_columnInfos)
        if (column.ColumnType == columnType && column.DataIndex == dataIndex)
            column.Caption = caption;
    ListColumnsChanged();
}

bool TVirtualListViewCore::GetColumnTypeAndDataIndex(
    int32_t listColumn, TVirtualListViewColumnType& columnType, int32_t& dataIndex) const
{
    // On an unknown list column false comes back and both outputs keep what they held.
    const TVirtualListViewColumnInfo* column = ColumnInfoOfListColumn(listColumn);
    if (!column)
        return false;
    columnType = column->ColumnType;
    dataIndex = column->DataIndex;
    return true;
}

const TVirtualListViewColumnInfo* TVirtualListViewCore::ColumnInfoOfListColumn(int32_t listColumn) const
{
    // Both the list column and the info index it maps to are checked, so an entry outside the
    // infos yields null instead of a read past them.
    if (listColumn < 0 || listColumn >= ListColumnCount())
        return nullptr;
    const int32_t info = m_columnMap[size_t(listColumn)];
    return info >= 0 && size_t(info) < m_columnInfos.size() ? &m_columnInfos[size_t(info)] : nullptr;
}

void TVirtualListViewCore::EnsureStrCellCount(int32_t count)
{
    // The count only grows, except that 0 empties the cells of every row; a smaller positive or a
    // negative count changes nothing. Example: with 5 cells, 3 does nothing and 0 clears all.
    if (count == 0 || count > m_strCellCount) {
        m_strCellCount = std::max(count, 0);
        for (TVirtualListViewItem& row : Rows)
            row.StrCells.resize(size_t(m_strCellCount));
    }
}

void TVirtualListViewCore::EnsureIntCellCount(int32_t count)
{
    // Same rule as for the string cells: grow only, or empty on 0.
    if (count == 0 || count > m_intCellCount) {
        m_intCellCount = std::max(count, 0);
        for (TVirtualListViewItem& row : Rows)
            row.IntCells.resize(size_t(m_intCellCount));
    }
}

void TVirtualListViewCore::SetListColumnWidth(int32_t listColumn, int32_t width)
{
    // The width goes to the column info, so list columns sharing one info change together. An
    // unknown list column is ignored.
    if (listColumn >= 0 && listColumn < ListColumnCount())
        m_columnInfos[size_t(m_columnMap[size_t(listColumn)])].Width = width;
}

// ---- Rows ----

int32_t TVirtualListViewCore::AddRow(int32_t id, bool atTop)
{
    // The cells are sized to the present cell counts, so every row has the layout AddColumn set
    // up.
    TVirtualListViewItem row;
    row.ID = id;
    row.StrCells.resize(size_t(m_strCellCount));
    row.IntCells.resize(size_t(m_intCellCount));
    int32_t index = 0;
    // A row put at the top shifts every existing row down by one and gets index 0; otherwise its
    // index is the last one.
    if (atTop) {
        Rows.insert(Rows.begin(), std::move(row));
    } else {
        Rows.push_back(std::move(row));
        index = GetRowCount() - 1;
    }
    // While m_updating is set, by BeginUpdate or by a calling helper, the view's count is left for
    // a later update.
    if (!m_updating)
        UpdateItemCount();
    return index;
}

int32_t TVirtualListViewCore::AddItem(bool checked, int32_t id, const std::string& s1, const std::string& s2,
    const std::string& s3, const std::string& s4, const std::string& s5, const std::string& s6)
{
    const bool updating = m_updating;
    m_updating = true; // one count update below, not two
    const int32_t index = AddRow(id, false);
    // The earlier flag comes back, so a surrounding BeginUpdate still holds and the check below
    // skips the update inside it.
    m_updating = updating;
    TVirtualListViewItem& row = Rows[size_t(index)];
    row.Checked = checked;
    const std::string* texts[] = { &s1, &s2, &s3, &s4, &s5, &s6 };
    // At most six string cells are filled, and no more than the row has: with three cells, s4 to
    // s6 are ignored. The first text is always written. The others are skipped when they hold
    // VlvNoValueText, and that cell stays empty.
    for (size_t cell = 0; cell < 6 && cell < row.StrCells.size(); ++cell)
        if (cell == 0 || *texts[cell] != VlvNoValueText())
            row.StrCells[cell] = *texts[cell];
    if (!m_updating)
        UpdateItemCount();
    return index;
}

int32_t TVirtualListViewCore::AddRowWithCells(
    int32_t id, bool atTop, const TStrArray& strCells, const TIntArray& intCells)
{
    const bool updating = m_updating;
    m_updating = true;
    const int32_t index = AddRow(id, atTop);
    m_updating = updating;
    TVirtualListViewItem& row = Rows[size_t(index)];
    // An array longer than the row's cells is ignored as a whole, not cut: with three string
    // cells, four texts copy none. A shorter array fills the first cells.
    if (strCells.size() <= row.StrCells.size())
        std::copy(strCells.begin(), strCells.end(), row.StrCells.begin());
    if (intCells.size() <= row.IntCells.size())
        std::copy(intCells.begin(), intCells.end(), row.IntCells.begin());
    // OnAddingDone reports the single new row, and only outside an update.
    if (!m_updating) {
        UpdateItemCount();
        if (OnAddingDone)
            OnAddingDone(this, TIntArray { index });
    }
    return index;
}

int32_t TVirtualListViewCore::NextFreeID(int32_t start) const
{
    // The next ID is one past the largest, and at least start: IDs 3 and 8 with start 1 give 9,
    // and no rows give start. A row holding the largest int32_t is passed over, since adding one
    // to it would overflow.
    int32_t result = start;
    for (const TVirtualListViewItem& row : Rows)
        if (row.ID != std::numeric_limits<int32_t>::max())
            result = std::max(result, row.ID + 1);
    return result;
}

void TVirtualListViewCore::Clear()
{
    // The columns stay. DeleteAll adds the OnDeletionDone notice, and ClearAll also drops the
    // columns.
    Rows.clear();
    FilteredRows.clear();
    UpdateItemCount();
}

void TVirtualListViewCore::DeleteAll()
{
    Clear();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListViewCore::ClearAll()
{
    // Unlike Clear, the column infos and their list mapping go too, and both the column notice and
    // the count notice run.
    Rows.clear();
    m_columnInfos.clear();
    m_columnMap.clear();
    FilteredRows.clear();
    ListColumnsChanged();
    UpdateItemCount();
}

void TVirtualListViewCore::DeleteItems(bool inverse)
{
    // The rows to delete come first, through the filter when it is on; with inverse they are the
    // shown rows that are not selected.
    std::vector<char> doomed(Rows.size(), 0);
    std::vector<std::pair<int32_t, int32_t>> candidates; // item, row
    // Items are view positions. Through the filter each maps to a row, and the doomed flag keeps a
    // row from being taken twice. Items past m_itemCount are not looked at, so rows added during
    // an update are not candidates.
    for (int32_t item = 0; item < m_itemCount; ++item) {
        const int32_t row = RowIndexOfItem(item);
        if (row >= 0 && IsRowSelected(item) != inverse && doomed[size_t(row)] == 0) {
            doomed[size_t(row)] = 1;
            candidates.emplace_back(item, row);
        }
    }
    if (candidates.empty())
        return;
    // DeleteAll does the work only when every row is a candidate and no handler can veto. With the
    // filter on, that needs every row to be shown.
    if (candidates.size() == Rows.size() && !OnDeleteItem) {
        DeleteAll();
        return;
    }
    BeginViewUpdate();
    if (OnDeleteItem) {
        // Once the handler sets applyToAll, its answer decides the rest without further calls.
        // With five candidates and applyToAll with false on the second, rows two to five stay, and
        // the first keeps its own answer.
        bool haveAnswerForAll = false;
        bool answerForAll = true;
        for (const auto& [item, row] : candidates) {
            bool canDelete = true;
            if (haveAnswerForAll) {
                canDelete = answerForAll;
            } else {
                bool applyToAll = false;
                OnDeleteItem(this, item, row, Rows[size_t(row)].ID, canDelete, applyToAll);
                if (applyToAll) {
                    haveAnswerForAll = true;
                    answerForAll = canDelete;
                }
            }
            if (!canDelete)
                doomed[size_t(row)] = 0;
        }
    }
    // Kept rows slide down in their order in one pass.
    size_t kept = 0;
    for (size_t row = 0; row < Rows.size(); ++row)
        if (doomed[row] == 0) {
            if (kept != row)
                Rows[kept] = std::move(Rows[row]);
            ++kept;
        }
    Rows.resize(kept);
    // Row positions have shifted, so the old selection no longer fits and is cleared. The filter
    // list holds row indexes and is rebuilt for the same reason.
    ClearRowSelection();
    if (m_filterOn)
        ApplyFilter();
    UpdateItemCount();
    EndViewUpdate();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListViewCore::BeginUpdate()
{
    // The view is frozen first, and row additions stop updating the count until EndUpdate.
    BeginViewUpdate();
    m_updating = true;
}

void TVirtualListViewCore::EndUpdate()
{
    // m_updating is a flag, not a depth: the first EndUpdate ends it even after two BeginUpdate
    // calls, and it always refreshes the count.
    m_updating = false;
    UpdateItemCount();
    EndViewUpdate();
}

void TVirtualListViewCore::UpdateItemCount()
{
    const int32_t oldCount = m_itemCount;
    // With the filter on the view shows FilteredRows, otherwise all rows.
    m_itemCount = m_filterOn ? static_cast<int32_t>(FilteredRows.size()) : GetRowCount();
    // The selection follows the count: new slots are unselected, and slots past the new count are
    // dropped.
    m_selected.resize(size_t(m_itemCount), 0);
    ItemCountChanged(oldCount, m_itemCount);
}

int32_t TVirtualListViewCore::RowIndexOfItem(int32_t item) const
{
    // Example with the filter on and FilteredRows {2, 5}: item 1 gives row 5, and item 2 gives -1.
    // A row index at or past the row count also gives -1.
    if (item < 0)
        return -1;
    if (m_filterOn) {
        if (size_t(item) >= FilteredRows.size())
            return -1;
        item = FilteredRows[size_t(item)];
    }
    return item < GetRowCount() ? item : -1;
}

bool TVirtualListViewCore::RowPasses(const TVirtualListViewItem& row) const
{
    // Every filter is checked in turn, and each applicable one overwrites the result, so the last
    // applicable filter decides. A filter of another kind or column type, with a cell index out of
    // range, or with an unknown operator leaves the result as it was. With no applicable filter a
    // row fails, so an empty FilterList with the filter on shows nothing.
    bool passes = false;
    for (const TVirtualListViewFilterRec& filter : FilterList) {
        if (filter.Kind == 0 && filter.ColumnType == vlvColCustomStr) {
            if (filter.CellIndex < 0 || size_t(filter.CellIndex) >= row.StrCells.size())
                continue;
            const std::string& cell = row.StrCells[size_t(filter.CellIndex)];
            switch (filter.Operator) {
            // String operators are 0 equal, 1 not equal, 2 contains and 3 starts with, all
            // case-sensitive byte comparisons.
            case 0:
                passes = cell == filter.ValueStr;
                break;
            case 1:
                passes = cell != filter.ValueStr;
                break;
            case 2:
                passes = cell.find(filter.ValueStr) != std::string::npos;
                break;
            case 3:
                passes = cell.starts_with(filter.ValueStr);
                break;
            default:
                break;
            }
        } else if (filter.Kind == 1 && filter.ColumnType == vlvColCustomInt) {
            if (filter.CellIndex < 0 || size_t(filter.CellIndex) >= row.IntCells.size())
                continue;
            const int64_t cell = row.IntCells[size_t(filter.CellIndex)];
            // Integer filters know only 0, equal, and 1, not equal.
            if (filter.Operator == 0)
                passes = cell == filter.ValueInt;
            else if (filter.Operator == 1)
                passes = cell != filter.ValueInt;
        }
    }
    return passes;
}

void TVirtualListViewCore::ApplyFilter()
{
    // The list is rebuilt whether or not the filter is on, but the count follows only when it is
    // on.
    FilteredRows.clear();
    for (int32_t row = 0; row < GetRowCount(); ++row)
        if (RowPasses(Rows[size_t(row)]))
            FilteredRows.push_back(row);
    if (m_filterOn)
        UpdateItemCount();
}

// ---- Texts ----

std::string TVirtualListViewCore::GetCellText(int32_t rowIndex, int32_t listColumn) const
{
    const TVirtualListViewColumnInfo* column = ColumnInfoOfListColumn(listColumn);
    // rowIndex is a row index here, not a view item. The text is the stored one: integers as plain
    // decimals without their format, a missing cell as "" or "0", and "?" for any other column
    // type.
    if (!column || rowIndex < 0 || rowIndex >= GetRowCount())
        return {};
    const TVirtualListViewItem& row = Rows[size_t(rowIndex)];
    switch (column->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
        return size_t(column->DataIndex) < row.StrCells.size() ? row.StrCells[size_t(column->DataIndex)] : "";
    case vlvColCustomInt:
        return size_t(column->DataIndex) < row.IntCells.size() ? std::to_string(row.IntCells[size_t(column->DataIndex)])
                                                               : "0";
    default:
        return "?";
    }
}

bool TVirtualListViewCore::SetCellText(int32_t rowIndex, int32_t listColumn, const std::string& text)
{
    const TVirtualListViewColumnInfo* column = ColumnInfoOfListColumn(listColumn);
    if (!column || rowIndex < 0 || rowIndex >= GetRowCount())
        return false;
    TVirtualListViewItem& row = Rows[size_t(rowIndex)];
    const size_t cell = size_t(column->DataIndex);
    switch (column->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
        if (cell >= row.StrCells.size())
            return false;
        row.StrCells[cell] = text;
        return true;
    case vlvColCustomInt: {
        int32_t value = 0;
        // An integer cell takes only text that parses as an int32_t, so "3000000000" is refused
        // even though the 64-bit cell could hold it. The cell then stays as it was.
        if (cell >= row.IntCells.size() || !TryParseInteger(text, value))
            return false;
        row.IntCells[cell] = value;
        return true;
    }
    default:
        return false;
    }
}

std::string TVirtualListViewCore::FormatIntCell(const TVirtualListViewColumnInfo& column, int64_t value) const
{
    switch (column.FormatType) {
    case vlvFormatShowOption: {
        // Options, durations and leading zeros read the low 32 bits, so 2^32 + 5 shows as option
        // 5. An option number outside EditItems shows as the number.
        const int32_t option = Low32(value);
        if (option >= 0 && size_t(option) < column.EditItems.size())
            return column.EditItems[size_t(option)];
        return std::to_string(option);
    }
    case vlvFormatSecToHMS:
        return SecondsToHMS(Low32(value), ":");
    case vlvFormatSecToMSorHMS:
        return SecondsToDuration(Low32(value), ":");
    case vlvFormatBytesToBestUnit:
        // File sizes, dates, percentages and the default number use the full 64 bits.
        return FormatFileSize(value);
    case vlvFormatFileDate:
        return UnixSecondsAsDate(value);
    case vlvFormat100To1Percent:
        return HundredthsAsPercent(value);
    case vlvFormatLeadingZeros2:
        return PadLeft(std::to_string(Low32(value)), '0', 2);
    case vlvFormatLeadingZeros3:
        return PadLeft(std::to_string(Low32(value)), '0', 3);
    case vlvFormatLeadingZeros4:
        return PadLeft(std::to_string(Low32(value)), '0', 4);
    default:
        return std::to_string(value);
    }
}

std::string TVirtualListViewCore::GetDisplayText(int32_t rowIndex, int32_t listColumn)
{
    const TVirtualListViewColumnInfo* column = ColumnInfoOfListColumn(listColumn);
    if (!column || rowIndex < 0 || rowIndex >= GetRowCount())
        return {};
    TVirtualListViewItem& row = Rows[size_t(rowIndex)];
    const size_t cell = size_t(column->DataIndex);
    switch (column->ColumnType) {
    case vlvColCustomStrDynamic:
    case vlvColCustomStr: {
        std::string text = cell < row.StrCells.size() ? row.StrCells[cell] : std::string();
        // The dynamic handler may replace both the text and the row's ID; a plain string column
        // shows its cell as is.
        if (column->ColumnType == vlvColCustomStrDynamic && OnFetchDynamicStrColumnContent) {
            int32_t id = row.ID;
            OnFetchDynamicStrColumnContent(this, rowIndex, column->DataIndex, id, text);
            // The handler may have changed the rows or the columns.
            if (rowIndex < GetRowCount())
                Rows[size_t(rowIndex)].ID = id;
            // The column pointer is fetched again, since a handler that changed the columns may
            // have moved the infos.
            column = ColumnInfoOfListColumn(listColumn);
            if (!column)
                return text;
        }
        // A string option cell stores a key and shows that key's text when Options knows it;
        // otherwise the stored text shows.
        if (column->FormatType == vlvFormatShowOption) {
            std::string display;
            if (column->Options.TryGetValue(text, display, text))
                return display;
        }
        return text;
    }
    case vlvColCustomInt:
        return FormatIntCell(*column, cell < row.IntCells.size() ? row.IntCells[cell] : 0);
    default:
        return {};
    }
}

std::string TVirtualListViewCore::GetOptionTextByIndex(int32_t value, int32_t columnInfoIndex, bool stripKey) const
{
    // When either the column info or the option number is out of range, the number itself is the
    // text.
    if (columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return std::to_string(value);
    const TStrArray& items = m_columnInfos[size_t(columnInfoIndex)].EditItems;
    if (value < 0 || size_t(value) >= items.size())
        return std::to_string(value);
    const std::string& text = items[size_t(value)];
    const size_t equals = text.find('=');
    // With stripKey the text after the first "=" comes back, so "2=Two" gives "Two".
    return stripKey && equals != std::string::npos ? text.substr(equals + 1) : text;
}

std::string TVirtualListViewCore::GetOptionTextByKey(const std::string& key, int32_t columnInfoIndex) const
{
    if (columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return key;
    // An unknown key shows as itself.
    return m_columnInfos[size_t(columnInfoIndex)].Options.GetValue(key, key);
}

int32_t TVirtualListViewCore::IndexOfOptionText(const std::string& text, int32_t columnInfoIndex) const
{
    if (columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return -1;
    const TStrArray& items = m_columnInfos[size_t(columnInfoIndex)].EditItems;
    // The text must match an item exactly, case and blanks included, and the first match wins.
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
}

std::string TVirtualListViewCore::KeyOfOptionText(const std::string& text, int32_t columnInfoIndex) const
{
    // The sentinel, not an empty text, signals no match, since an item such as "=Apple" gives a
    // real empty key.
    if (columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return VlvNoValueText();
    return m_columnInfos[size_t(columnInfoIndex)].Options.GetKeyOfValue(text, VlvNoValueText());
}

// ---- Cells and editing ----

void TVirtualListViewCore::InitCellInfo(TVirtualListViewCellInfo& cellInfo)
{
    // Everything but Data goes back to its default, so a caller's Data survives the reset.
    const int32_t data = cellInfo.Data;
    cellInfo = TVirtualListViewCellInfo();
    cellInfo.Data = data;
}

TVirtualListViewCellInfo TVirtualListViewCore::GetCellInfo(int32_t item, int32_t listColumn) const
{
    TVirtualListViewCellInfo cell;
    const int32_t row = RowIndexOfItem(item);
    const TVirtualListViewColumnInfo* column = ColumnInfoOfListColumn(listColumn);
    // An item past m_itemCount is refused even when a row exists for it, so rows added during an
    // update are unreachable until the count is updated. An invalid cell keeps the default values.
    if (row < 0 || item >= m_itemCount || !column)
        return cell;
    cell.Item = item;
    cell.RowIndex = row;
    cell.ID = Rows[size_t(row)].ID;
    cell.Data = Rows[size_t(row)].Data;
    cell.ColumnIndex = listColumn;
    // ColumnInfoIndex points into the infos, which is the index the option lookups take.
    cell.ColumnInfoIndex = m_columnMap[size_t(listColumn)];
    cell.ColumnType = column->ColumnType;
    cell.EditType = column->EditType;
    cell.FormatType = column->FormatType;
    cell.ColumnTag = column->Tag;
    // Text is the raw stored text from GetCellText, not the display text, so an option column
    // holds its number or key here.
    cell.Text = GetCellText(row, listColumn);
    return cell;
}

TVirtualListViewCellInfo TVirtualListViewCore::GetCellInfoBelow(const TVirtualListViewCellInfo& cell) const
{
    // Neighbours go through GetCellInfo again, so past the last item or column they come back as
    // invalid cells, and a cell that was already invalid stays so.
    return cell.Item >= 0 ? GetCellInfo(cell.Item + 1, cell.ColumnIndex) : TVirtualListViewCellInfo();
}

TVirtualListViewCellInfo TVirtualListViewCore::GetCellInfoRight(const TVirtualListViewCellInfo& cell) const
{
    return cell.ColumnIndex >= 0 ? GetCellInfo(cell.Item, cell.ColumnIndex + 1) : TVirtualListViewCellInfo();
}

TVirtualListViewCellInfo TVirtualListViewCore::GetCellInfoLeft(const TVirtualListViewCellInfo& cell) const
{
    // Column 0 has no left neighbour.
    return cell.ColumnIndex > 0 ? GetCellInfo(cell.Item, cell.ColumnIndex - 1) : TVirtualListViewCellInfo();
}

TVirtualListViewCellInfo TVirtualListViewCore::GetFirstCellInfoOfRow(int32_t item) const
{
    return GetCellInfo(item, 0);
}

TVirtualListViewCellInfo TVirtualListViewCore::GetLastCellInfoOfRow(int32_t item) const
{
    return GetCellInfo(item, ListColumnCount() - 1);
}

bool TVirtualListViewCore::PrepareCellEdit(const TVirtualListViewCellInfo& cell, std::string& displayText)
{
    // The cell is looked up afresh: the record may be older than the rows.
    const TVirtualListViewCellInfo current = GetCellInfo(cell.Item, cell.ColumnIndex);
    // No edit takes place for a column without an edit type, for a cell no longer shown, or for a
    // disabled row.
    if (current.EditType == vlvEditNone || current.RowIndex < 0 || !Rows[size_t(current.RowIndex)].Enabled)
        return false;
    std::string value = current.Text;
    bool canChange = true;
    bool showEditInput = true;
    if (OnCellChangeInit)
        OnCellChangeInit(this, current, current.RowIndex, current.ID, value, canChange, showEditInput);
    // The handler may veto by clearing canChange or by setting the value to VlvNoValueText; either
    // way no editor opens.
    if (value == VlvNoValueText() || !canChange)
        return false;
    if (showEditInput) {
        displayText = value;
        // An option cell opens with the option's text. An integer cell is looked up by its number;
        // text that is not a number becomes -1 and so shows as "-1". A string cell is looked up by
        // its key.
        if (current.FormatType == vlvFormatShowOption) {
            if (current.ColumnType == vlvColCustomInt) {
                int32_t option = -1;
                if (!TryParseInteger(value, option))
                    option = -1;
                displayText = GetOptionTextByIndex(option, current.ColumnInfoIndex, false);
            } else {
                displayText = GetOptionTextByKey(value, current.ColumnInfoIndex);
            }
        }
        return true;
    }
    // A change without an editor.
    if (current.RowIndex >= GetRowCount())
        return false;
    // Without an editor, the handler's value is applied at once. OnCellChange is asked only when
    // the value differs from the cell, yet the write and OnCellChangeDone happen either way unless
    // canChange was cleared.
    if (value != current.Text && OnCellChange)
        OnCellChange(this, current, current.RowIndex, current.ID, current.Text, value, canChange);
    if (canChange) {
        (void)SetCellText(current.RowIndex, current.ColumnIndex, value);
        if (OnCellChangeDone)
            OnCellChangeDone(this);
        Invalidate();
    }
    // False comes back here as well, since no editor is to open and the change is already done.
    return false;
}

void TVirtualListViewCore::CommitCellEdit(const TVirtualListViewCellInfo& cell, const std::string& typed)
{
    // A cell that shows an option's text stores the option: its number or its key.
    std::string newText = typed;
    const std::string& oldText = cell.Text;
    bool canChange = true;
    // Example in an integer option column with items {"Low", "High"}: typing "High" stores "1",
    // and typing "Mid" gives the sentinel, so nothing is stored. In a string option column an
    // unknown text becomes an empty key, which empties the cell.
    if (cell.FormatType == vlvFormatShowOption) {
        if (cell.ColumnType == vlvColCustomInt) {
            const int32_t option = IndexOfOptionText(newText, cell.ColumnInfoIndex);
            newText = option >= 0 ? std::to_string(option) : VlvNoValueText();
        } else {
            newText = KeyOfOptionText(newText, cell.ColumnInfoIndex);
            if (newText == VlvNoValueText())
                newText.clear();
        }
    }
    // The row is found again by its item: the edit may have outlived a change of the rows.
    const int32_t row = RowIndexOfItem(cell.Item);
    // The comparison is with the stored text, so retyping the shown option gives the same number
    // or key and no change.
    if (newText != VlvNoValueText() && newText != oldText && row >= 0) {
        if (OnCellChange)
            OnCellChange(this, cell, row, cell.ID, oldText, newText, canChange);
        // The handler may have changed the rows, so the write needs the item to map to the same
        // row as before.
        if (canChange && RowIndexOfItem(cell.Item) == row)
            (void)SetCellText(row, cell.ColumnIndex, newText);
    }
    // OnCellChangeDone fires also when nothing was written, unless the handler vetoed.
    if (canChange && OnCellChangeDone)
        OnCellChangeDone(this);
    Invalidate();
}

// ---- Sorting ----

void TVirtualListViewCore::QuickSort(int32_t left, int32_t right, bool string, bool descending)
{
    // The keys are the ones Sort built, strings already lower-cased. This partition does not keep
    // the order of equal rows.
    const auto less = [&](const TVirtualListViewItem& a, const TVirtualListViewItem& b) {
        if (string)
            return descending ? b.SortKeyStr < a.SortKeyStr : a.SortKeyStr < b.SortKeyStr;
        return descending ? b.SortKeyInt < a.SortKeyInt : a.SortKeyInt < b.SortKeyInt;
    };
    // The smaller part recurses and the larger one loops, so the depth stays logarithmic.
    while (left < right) {
        // The pivot copies only the keys, since the swaps below may move the middle row away.
        TVirtualListViewItem pivot;
        const TVirtualListViewItem& middle = Rows[size_t(left + (right - left) / 2)];
        pivot.SortKeyStr = middle.SortKeyStr;
        pivot.SortKeyInt = middle.SortKeyInt;
        int32_t i = left;
        int32_t j = right;
        do {
            // Both scans stop at a row equal to the pivot, which keeps them inside the range.
            while (less(Rows[size_t(i)], pivot))
                ++i;
            while (less(pivot, Rows[size_t(j)]))
                --j;
            if (i <= j) {
                std::swap(Rows[size_t(i)], Rows[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - left < right - i) {
            QuickSort(left, j, string, descending);
            left = i;
        } else {
            QuickSort(i, right, string, descending);
            right = j;
        }
    }
}

void TVirtualListViewCore::StableSort(bool string, bool descending)
{
    // The rows' order by their keys, ties in their present order; then each row moves once.
    std::vector<int32_t> order(Rows.size());
    std::iota(order.begin(), order.end(), 0);
    // For descending the arguments swap, not the result, so rows with equal keys keep their order
    // instead of reversing.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const TVirtualListViewItem& x = Rows[size_t(descending ? b : a)];
        const TVirtualListViewItem& y = Rows[size_t(descending ? a : b)];
        return string ? x.SortKeyStr < y.SortKeyStr : x.SortKeyInt < y.SortKeyInt;
    });
    TVirtualListViewItems sorted;
    sorted.reserve(Rows.size());
    for (const int32_t index : order)
        sorted.push_back(std::move(Rows[size_t(index)]));
    Rows = std::move(sorted);
}

void TVirtualListViewCore::Sort(TVirtualListViewColumnType columnType, int32_t dataIndex, bool descending)
{
    // Fewer than two rows or a negative data index leave the rows as they are, with no
    // OnSortingDone.
    if (GetRowCount() < 2 || dataIndex < 0)
        return;
    // Each key once per sort.
    const bool string = columnType == vlvColCustomStr;
    // String keys are the lower-cased cells, so the sort ignores case, and a missing cell sorts as
    // empty text or 0. Only custom string and integer columns sort; any other type, dynamic
    // strings included, returns here.
    if (string) {
        for (TVirtualListViewItem& row : Rows)
            row.SortKeyStr = size_t(dataIndex) < row.StrCells.size() ? UTF8LowerCase(row.StrCells[size_t(dataIndex)])
                                                                     : std::string();
    } else if (columnType == vlvColCustomInt) {
        for (TVirtualListViewItem& row : Rows)
            row.SortKeyInt = size_t(dataIndex) < row.IntCells.size() ? row.IntCells[size_t(dataIndex)] : 0;
    } else {
        return;
    }
    // 3-5. The stable pass over runs of ties gives the same order as a stable sort.
    if (SortStable) {
        for (size_t index = 0; index < Rows.size(); ++index)
            Rows[index].SortPosition = static_cast<int32_t>(index);
        StableSort(string, descending);
    } else {
        QuickSort(0, GetRowCount() - 1, string, descending);
    }
    // Row indexes moved, so the filter list is rebuilt, which also updates the count; otherwise a
    // repaint is enough.
    if (m_filterOn)
        ApplyFilter();
    else
        Invalidate();
    if (OnSortingDone)
        OnSortingDone(this);
}

void TVirtualListViewCore::HeaderClicked(int32_t listColumn)
{
    // The selection is cleared on any click, also one that does not sort.
    ClearRowSelection();
    TVirtualListViewColumnType type = vlvColNone;
    int32_t dataIndex = 0;
    if (!GetColumnTypeAndDataIndex(listColumn, type, dataIndex) || type == vlvColNone || !AllowSortingColumnHeaders)
        return;
    // The direction belongs to the list: clicks alternate whatever column they hit.
    Sort(type, dataIndex, !m_nextSortAscending);
    // The direction flips whenever Sort was called, even when Sort found nothing to sort.
    m_nextSortAscending = !m_nextSortAscending;
}

// ---- Rearranging and checking ----

void TVirtualListViewCore::MoveSelectedRows(int32_t targetItem)
{
    // Nothing moves when CanRearrange says no.
    if (!CanRearrange())
        return;
    const int32_t count = GetRowCount();
    // A target outside the rows means the end of the list.
    const bool toEnd = targetItem < 0 || targetItem >= count;
    // Dropping rows onto one of themselves asks for no move.
    if (!toEnd && IsRowSelected(targetItem))
        return;
    BeginViewUpdate();
    TVirtualListViewItems unselected;
    TVirtualListViewItems collected;
    int32_t selectedBefore = 0;
    // The selection is looked up with the row index as item, and the selected rows keep their
    // order in the moved block.
    for (int32_t row = 0; row < count; ++row) {
        if (IsRowSelected(row)) {
            collected.push_back(std::move(Rows[size_t(row)]));
            // selectedBefore counts the selected rows above the target, whose removal shifts the
            // target up. Example with six rows, 1 and 2 selected, target 4: unselected {0, 3, 4,
            // 5}, insertAt 4 - 1 = 3, result 0, 3, 4, 1, 2, 5, after the target. With 4 selected
            // and target 1: insertAt 1, result 0, 4, 1, 2, 3, 5, before it.
            if (!toEnd && row < targetItem)
                ++selectedBefore;
        } else {
            unselected.push_back(std::move(Rows[size_t(row)]));
        }
    }
    // Downwards the rows land after the target, upwards before it.
    const size_t insertAt
        = toEnd ? unselected.size() : size_t(selectedBefore <= 1 ? targetItem : targetItem - (selectedBefore - 1));
    Rows.clear();
    Rows.reserve(size_t(count));
    std::move(unselected.begin(), unselected.begin() + std::ptrdiff_t(insertAt), std::back_inserter(Rows));
    std::move(collected.begin(), collected.end(), std::back_inserter(Rows));
    std::move(unselected.begin() + std::ptrdiff_t(insertAt), unselected.end(), std::back_inserter(Rows));
    // The moved rows are no longer at their old positions, so the selection is cleared.
    ClearRowSelection();
    UpdateItemCount();
    EndViewUpdate();
    if (OnRearrangingDone)
        OnRearrangingDone(this);
}

bool TVirtualListViewCore::ToggleChecked(int32_t item)
{
    const int32_t row = RowIndexOfItem(item);
    // A disabled row, or an item not shown, cannot be toggled, and false comes back.
    if (row < 0 || !Rows[size_t(row)].Enabled)
        return false;
    TVirtualListViewItem& record = Rows[size_t(row)];
    record.Checked = !record.Checked;
    if (OnCheckItem)
        OnCheckItem(this, item, record.Checked, row, record.ID);
    Invalidate();
    return true;
}

void TVirtualListViewCore::SelectionNotice(int32_t item, bool selected)
{
    const int32_t row = RowIndexOfItem(item);
    if (row < 0)
        return;
    // The last reported row's ID and item stay readable after the handler.
    LastReportedID = Rows[size_t(row)].ID;
    LastReportedIndex = item;
    if (OnSelectVirtualListItem)
        OnSelectVirtualListItem(this, item, selected, row, LastReportedID);
}

// ---- String table ----

TStrArray2D TVirtualListViewCore::SaveToStrArray2D(bool withIDAndData, bool withChecked, bool withHeader) const
{
    // The column layout is ID and Data if asked, then the checked flag if asked, then all string
    // cells, then all integer cells. With both options, two string cells and one integer cell, the
    // width is 6.
    const size_t lead = (withIDAndData ? 2 : 0) + (withChecked ? 1 : 0);
    const size_t width = lead + size_t(m_strCellCount) + size_t(m_intCellCount);
    TStrArray2D table;
    table.reserve(Rows.size() + (withHeader ? 1 : 0));
    if (withHeader) {
        TStrArray header(width);
        // Captions go to lead plus the list column's position, which matches the cells only when
        // the list columns follow cell order; other header entries stay empty.
        for (int32_t column = 0; column < ListColumnCount() && lead + size_t(column) < width; ++column)
            header[lead + size_t(column)] = ColumnInfoOfListColumn(column)->Caption;
        table.push_back(std::move(header));
    }
    for (const TVirtualListViewItem& row : Rows) {
        TStrArray line;
        line.reserve(width);
        if (withIDAndData) {
            line.push_back(std::to_string(row.ID));
            line.push_back(std::to_string(row.Data));
        }
        if (withChecked)
            line.push_back(BoolToNumStr(row.Checked));
        for (int32_t cell = 0; cell < m_strCellCount; ++cell)
            line.push_back(size_t(cell) < row.StrCells.size() ? row.StrCells[size_t(cell)] : std::string());
        for (int32_t cell = 0; cell < m_intCellCount; ++cell)
            line.push_back(std::to_string(size_t(cell) < row.IntCells.size() ? row.IntCells[size_t(cell)] : 0));
        table.push_back(std::move(line));
    }
    return table;
}

void TVirtualListViewCore::LoadFromStrArray2D(
    bool withIDAndData, bool withChecked, bool clearFirst, const TStrArray2D& table)
{
    // Without clearFirst the lines are appended to the present rows.
    if (clearFirst) {
        Rows.clear();
        FilteredRows.clear();
    }
    const size_t lead = (withIDAndData ? 2 : 0) + (withChecked ? 1 : 0);
    const size_t width = lead + size_t(m_strCellCount) + size_t(m_intCellCount);
    const bool updating = m_updating;
    // m_updating silences the per-row count updates, and the earlier flag comes back afterwards.
    m_updating = true;
    for (const TStrArray& line : table) {
        // Short lines are hand-edited leftovers: skipped. Entries beyond the width are not read.
        if (line.size() < width)
            continue;
        // AddRow sizes the cells to the present counts, so the loops below read exactly the
        // width's entries after the leading ones.
        TVirtualListViewItem& row = Rows[size_t(AddRow(0, false))];
        size_t position = 0;
        if (withIDAndData) {
            // ID and Data read as int32_t, and text that does not convert gives 0.
            row.ID = IntegerOrZero<int32_t>(line[position++]);
            row.Data = IntegerOrZero<int32_t>(line[position++]);
        }
        // Only exactly "1" marks a row as checked.
        if (withChecked)
            row.Checked = line[position++] == "1";
        for (std::string& cell : row.StrCells)
            cell = line[position++];
        // The export writes the whole 64 bits: sizes above 2 GiB come back as they went.
        for (int64_t& cell : row.IntCells)
            cell = IntegerOrZero<int64_t>(line[position++]);
    }
    m_updating = updating;
    if (m_filterOn)
        ApplyFilter();
    // Inside an outer update the count is left to its EndUpdate.
    if (!m_updating)
        UpdateItemCount();
}

// ---- Default view side ----

bool TVirtualListViewCore::IsRowSelected(int32_t item) const
{
    // The default selection is indexed by view item and sized by UpdateItemCount; an item out of
    // range reads as unselected.
    return item >= 0 && size_t(item) < m_selected.size() && m_selected[size_t(item)] != 0;
}

int32_t TVirtualListViewCore::SelectedRowCount() const
{
    // It counts the flags set to 1, the only nonzero value SelectRow writes.
    return static_cast<int32_t>(std::count(m_selected.begin(), m_selected.end(), char(1)));
}

void TVirtualListViewCore::ClearRowSelection() { std::fill(m_selected.begin(), m_selected.end(), char(0)); }

// An item outside the selection's size is ignored.
void TVirtualListViewCore::SelectRow(int32_t item, bool selected)
{
    if (item >= 0 && size_t(item) < m_selected.size())
        m_selected[size_t(item)] = selected ? 1 : 0;
}

} // namespace rs
