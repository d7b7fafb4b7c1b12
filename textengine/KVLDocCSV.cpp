// The table form of a text: loading and saving through the CSV reader and writer, and the cell,
// column and selection operations.
#include "textengine/KVLDocCSV.h"

#include "platform/FormatSettings.h"
#include "textengine/KVLCharUtils.h"
#include "textengine/KVLQuoteObj.h"
#include "textengine/KVLRegExprHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace rs {

namespace {

    // True when the list holds the index. The index is widened to int64_t for the search, so a
    // negative entry never matches. The search is linear, so each test costs the length of the
    // list.
    [[nodiscard]] bool Contains(const TIntArray& items, size_t index)
    {
        return std::find(items.begin(), items.end(), static_cast<int64_t>(index)) != items.end();
    }

    // "Empty list means all".
    [[nodiscard]] bool TakenOrAll(const TIntArray& items, size_t index)
    {
        // This is the rule for ReplaceInSelection, PrependInSelection and AppendInSelection: an
        // empty list takes every index, and a non-empty one only the indexes it lists.
        return items.empty() || Contains(items, index);
    }

    // Explicit flag: the flag takes all, else only the listed ones.
    [[nodiscard]] bool TakenByFlag(bool all, const TIntArray& items, size_t index)
    {
        // This is the rule for the Trim, Insert, ChangeCase and Calculate selections. With the
        // flag unset, an empty list takes nothing.
        return all || Contains(items, index);
    }

    // Each line is walked to its own length, so lines left unequal by DeleteColumns are handled,
    // and a listed column that a line does not reach is simply never offered to takeColumn.
    template <typename TTakeLine, typename TTakeColumn, typename TChange>
    void ForSelection(TStrArray2D& cells, TTakeLine takeLine, TTakeColumn takeColumn, TChange change)
    {
        for (size_t line = 0; line < cells.size(); ++line) {
            if (!takeLine(line))
                continue;
            TStrArray& row = cells[line];
            for (size_t column = 0; column < row.size(); ++column) {
                if (takeColumn(column))
                    change(row[column]);
            }
        }
    }

    // The byte is read as unsigned, so bytes 128-255 (every byte of a multi-byte UTF-8 character)
    // are never counted as blanks and never trimmed.
    [[nodiscard]] bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

    [[nodiscard]] std::string TrimLeftControlAndSpace(std::string_view text)
    {
        size_t start = 0;
        // Example: "\t ab " becomes "ab ", because only the leading tab and blank are dropped.
        while (start < text.size() && IsControlOrSpace(text[start]))
            ++start;
        return std::string(text.substr(start));
    }

    [[nodiscard]] std::string TrimRightControlAndSpace(std::string_view text)
    {
        size_t end = text.size();
        // Example: " ab\r\n" becomes " ab", because CR and LF are bytes below 33.
        while (end > 0 && IsControlOrSpace(text[end - 1]))
            --end;
        return std::string(text.substr(0, end));
    }

    // "%tab%" in any ASCII case means one TAB character.
    [[nodiscard]] std::string ResolveTab(std::string_view text)
    {
        // Only ASCII lower-case letters of the text are raised before the comparison, so "%tab%"
        // and "%Tab%" both match. A text of any other length, or one that differs, comes back
        // unchanged.
        static constexpr std::string_view kTab = "%TAB%";
        if (text.size() == kTab.size()) {
            bool same = true;
            for (size_t i = 0; i < text.size(); ++i) {
                char c = text[i];
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
                same = same && c == kTab[i];
            }
            if (same)
                return "\t";
        }
        return std::string(text);
    }

    // The cell with every replacement of step "replace" applied to it.
    void ReplaceCell(std::string& cell, const std::string& find, const std::string& replacement, bool wholeCell,
        bool regExpr, bool caseSensitive)
    {
        // A whole-cell comparison replaces the cell completely or leaves it alone, and never falls
        // through to occurrence replacement. When case does not matter, both sides are upper-cased
        // as UTF-8 before they are compared.
        if (wholeCell) {
            bool equal = false;
            if (regExpr)
                equal = RegExprIsWholeMatch(cell, find);
            else if (caseSensitive)
                equal = cell == find;
            else
                equal = UTF8UpperCase(cell) == UTF8UpperCase(find);
            if (equal)
                cell = replacement;
            return;
        }
        // An empty search text has no occurrences to replace.
        if (find.empty())
            return;
        // For occurrences there are three routes: a regular expression, a plain case-sensitive
        // replacement, or a case-insensitive UTF-8 replacement.
        if (regExpr)
            cell = RegExprReplaceAll(cell, find, replacement);
        else if (caseSensitive)
            cell = FastReplaceAll(cell, find, replacement);
        else
            cell = ReplaceTextUTF8(cell, find, replacement, 3);
    }

    // printf's "%.15g", independent of the C locale, with the decimal point replaced by the given
    // separator.
    [[nodiscard]] std::string FormatGeneral15(double value, const std::string& decimalSeparator)
    {
        // std::to_chars in general format with precision 15 writes what "%.15g" writes, without
        // reading the C locale, and 64 bytes hold any such result. Example: 0.1 + 0.2 gives "0.3",
        // and with separator "," it gives "0,3".
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
        std::string text(buffer, result.ptr);
        // General format writes at most one '.', so replacing the first one is enough.
        if (const size_t dot = text.find('.'); dot != std::string::npos)
            text.replace(dot, 1, decimalSeparator);
        return text;
    }

} // namespace

// Where the locale writes decimal commas, the field separator defaults to ";" so that such numbers
// are not cut apart; otherwise it defaults to ",".
TDocCSV::TDocCSV()
    : m_separatorFields(DefaultFormatSettings().DecimalSeparator == "," ? ";" : ",")
    , m_columnSpecifications(std::make_unique<TColumnSpecificationObj>())
{ }

// Clear empties only Cells, so the column specifications are freed by their unique_ptr.
TDocCSV::~TDocCSV() { Clear(); }

// Only the first line is measured. After DeleteColumns the other lines may differ from it.
int32_t TDocCSV::ColumnCount() const { return Cells.empty() ? 0 : static_cast<int32_t>(Cells.front().size()); }

void TDocCSV::SetColumnCount(int32_t count)
{
    // A negative count empties every line, but it is stored as given. Example: SetColumnCount(-3)
    // leaves every line empty and stores -3.
    const size_t width = static_cast<size_t>(std::max(count, 0));
    for (TStrArray& line : Cells)
        line.resize(width);
    // The stored count is the width SetLineCount pads to and the column range of
    // ReplaceInAllColumns.
    m_storedColumnCount = count;
}

int32_t TDocCSV::LineCount() const { return static_cast<int32_t>(Cells.size()); }

void TDocCSV::SetLineCount(int32_t count)
{
    // Existing lines are also resized to the stored width, so a table wider than the stored count
    // loses its extra cells here.
    Cells.resize(static_cast<size_t>(std::max(count, 0)));
    const size_t width = static_cast<size_t>(std::max(m_storedColumnCount, 0));
    for (TStrArray& line : Cells)
        line.resize(width);
    m_storedLineCount = count;
}

void TDocCSV::SetSeparatorFields(std::string_view text)
{
    // A text equal to the current separator is left as it is; any other text is stored with
    // "%tab%" turned into a TAB.
    if (text != m_separatorFields)
        m_separatorFields = ResolveTab(text);
}

void TDocCSV::SetQuoteChar(std::string_view text)
{
    if (text != m_quoteChar)
        m_quoteChar = ResolveTab(text);
}

void TDocCSV::Clear() { Cells.clear(); }

// The rows are taken by value so that they can be moved into Cells without copying.
bool TDocCSV::AppendRows(TStrArray2D rows)
{
    // The table widens once, to the widest row.
    size_t width = Cells.empty() ? 0 : Cells.front().size();
    size_t newWidth = 0;
    // rowsSize counts one per cell plus the bytes of each cell. This approximates the length of
    // the source text, since each cell needs a separator or a line break.
    int64_t rowsSize = 0;
    for (const TStrArray& row : rows) {
        newWidth = std::max(newWidth, row.size());
        rowsSize += static_cast<int64_t>(row.size());
        for (const std::string& cell : row)
            rowsSize += static_cast<int64_t>(cell.size());
    }
    const size_t finalWidth = std::max(width, newWidth);

    // Padding must stay in proportion to what was read; see the header.
    int64_t added = static_cast<int64_t>(rows.size()) * static_cast<int64_t>(finalWidth);
    // Old lines are only widened when the new rows are wider than the first line, and each old
    // line is counted by its own shortfall.
    if (finalWidth > width) {
        for (const TStrArray& line : Cells)
            added += static_cast<int64_t>(finalWidth - std::min(line.size(), finalWidth));
    }
    // Example: three rows of widths 1, 1 and 4, each cell holding "a", into an empty table.
    // rowsSize is 6 cells + 6 bytes = 12, added is 3 × 4 = 12, and cellsFromRows is 6. The padding
    // of 6 is within 8 × 12 + 65536, so the rows are accepted.
    int64_t cellsFromRows = 0;
    for (const TStrArray& row : rows)
        cellsFromRows += static_cast<int64_t>(row.size());
    // Nothing has been changed when this refusal is returned, so the table is left exactly as it
    // was.
    if (added - cellsFromRows > kMaxCellsPerTextByte * rowsSize + kCellAllowance)
        return false;

    // SetColumnCount pads the old lines and also stores the new width, so a later SetLineCount
    // keeps that width.
    if (width < newWidth) {
        SetColumnCount(static_cast<int32_t>(newWidth));
        width = newWidth;
    }
    // One line per row, with exactly width cells.
    Cells.reserve(Cells.size() + rows.size());
    for (TStrArray& row : rows) {
        // Rows are only ever padded with empty cells, never cut, since width is at least the
        // widest row.
        row.resize(width);
        Cells.push_back(std::move(row));
    }
    // A table read in shortened form gets the values its rows left out from the rows above.
    if (ShortenedDataSetRead)
        FillDown(true);
    return true;
}

// The fill runs over the whole table, so a fill after an append also reaches lines that were
// loaded earlier.
void TDocCSV::FillDown(bool fill) { FillDownStrArray2D(Cells, fill); }

bool TDocCSV::LoadFromText(std::string_view text)
{
    // Only these three line separators use the quote-aware parser; any other falls back to
    // splitting, where quotes have no meaning.
    const bool lineSeparatorKnown = SeparatorLines == "\r\n" || SeparatorLines == "\r" || SeparatorLines == "\n";
    // The one-byte checks also make the [0] accesses valid. The quote-aware parser is given no
    // line separator, only the field and quote bytes.
    if (lineSeparatorKnown && m_separatorFields.size() == 1 && m_quoteChar.size() == 1)
        return LoadFromTextQuoted(text, m_separatorFields[0], m_quoteChar[0]);
    return LoadFromTextSplit(text, SeparatorLines, m_separatorFields);
}

bool TDocCSV::LoadFromTextQuoted(std::string_view text, char separator, char quote)
{
    TStrArray2D rows;
    TQuoteObj::ParseTextChars(text, separator, quote, rows);
    return AppendRows(std::move(rows));
}

bool TDocCSV::LoadFromTextSplit(
    std::string_view text, std::string_view recordSeparator, std::string_view fieldSeparator)
{
    // Example: "a;b\r\n \r\nc" split at "\r\n" and ";" gives the rows ["a","b"] and ["c"]. The
    // blank middle piece is skipped, and AppendRows pads "c" to width 2.
    TStrArray pieces;
    Explode(pieces, recordSeparator, text);
    TStrArray2D rows;
    for (const std::string& piece : pieces) {
        if (TrimControlAndSpace(piece).empty())
            continue;
        TStrArray row;
        Explode(row, fieldSeparator, piece);
        rows.push_back(std::move(row));
    }
    return AppendRows(std::move(rows));
}

std::string TDocCSV::SaveToText() const
{
    // The writer takes the current separators, quote and quote-all flag at the time of the call,
    // so changing them afterwards does not affect this text.
    TQuoteObj writer(SeparatorLines, m_separatorFields, m_quoteChar, QuoteAllFields);
    writer.ShortenDataSets = ShortenedDataSetWrite;
    return writer.ComposeText(Cells);
}

bool TDocCSV::ReplaceInColumn(const std::string& find, const std::string& replacement, int32_t column, bool wholeCell,
    bool regExpr, bool caseSensitive)
{
    if (column < 0)
        return false;
    bool found = false;
    for (TStrArray& line : Cells) {
        // Lines too short for the column are skipped. found only reports whether at least one line
        // reached it.
        if (static_cast<size_t>(column) >= line.size())
            continue;
        found = true;
        ReplaceCell(line[static_cast<size_t>(column)], find, replacement, wholeCell, regExpr, caseSensitive);
    }
    return found;
}

bool TDocCSV::ReplaceInColumns(const std::string& find, const std::string& replacement, const TIntArray& columns,
    bool wholeCell, bool regExpr, bool caseSensitive)
{
    // The loop stops at the first column no line has. Columns listed earlier stay replaced, and
    // later ones are not touched.
    for (const int32_t column : columns) {
        if (!ReplaceInColumn(find, replacement, column, wholeCell, regExpr, caseSensitive))
            return false;
    }
    return true;
}

bool TDocCSV::ReplaceInAllColumns(
    const std::string& find, const std::string& replacement, bool wholeCell, bool regExpr, bool caseSensitive)
{
    // The range comes from the count stored by SetColumnCount, not from ColumnCount(). With a
    // stored count of 0 nothing is replaced and the result is True.
    for (int32_t column = 0; column < m_storedColumnCount; ++column) {
        if (!ReplaceInColumn(find, replacement, column, wholeCell, regExpr, caseSensitive))
            return false;
    }
    return true;
}

bool TDocCSV::ReplaceInSelection(const std::string& find, const std::string& replacement, const TIntArray& lines,
    const TIntArray& columns, bool wholeCell, bool regExpr, bool caseSensitive)
{
    ForSelection(
        Cells, [&](size_t line) { return TakenOrAll(lines, line); },
        [&](size_t column) { return TakenOrAll(columns, column); },
        [&](std::string& cell) { ReplaceCell(cell, find, replacement, wholeCell, regExpr, caseSensitive); });
    return true;
}

bool TDocCSV::DeleteColumns(const TIntArray& columns)
{
    bool result = true;
    // The copy is sorted and deleted from the highest index down, so each lower index still names
    // the same column. Example: {1,3} on a,b,c,d gives a,c, while {1,1} on a,b,c removes b and
    // then c, leaving a.
    TIntArray sorted = columns;
    SortIntArray(sorted);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const int32_t column = *it;
        bool deleted = false;
        if (column >= 0) {
            for (TStrArray& line : Cells) {
                if (line.size() > static_cast<size_t>(column)) {
                    line.erase(line.begin() + column);
                    deleted = true;
                }
            }
        }
        // A single index that removed nothing makes the whole result False, though the other
        // columns are still deleted.
        result = result && deleted;
    }
    return result;
}

bool TDocCSV::TrimCells()
{
    ForSelection(
        Cells, [](size_t) { return true; }, [](size_t) { return true; },
        [](std::string& cell) { cell = TrimControlAndSpace(cell); });
    return true;
}

bool TDocCSV::TrimCellsLeft()
{
    ForSelection(
        Cells, [](size_t) { return true; }, [](size_t) { return true; },
        [](std::string& cell) { cell = TrimLeftControlAndSpace(cell); });
    return true;
}

bool TDocCSV::TrimCellsRight()
{
    ForSelection(
        Cells, [](size_t) { return true; }, [](size_t) { return true; },
        [](std::string& cell) { cell = TrimRightControlAndSpace(cell); });
    return true;
}

bool TDocCSV::TrimLeftInSelection(const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns)
{
    ForSelection(
        Cells, [&](size_t line) { return TakenByFlag(allLines, lines, line); },
        [&](size_t column) { return TakenByFlag(allColumns, columns, column); },
        [](std::string& cell) { cell = TrimLeftControlAndSpace(cell); });
    return true;
}

bool TDocCSV::TrimRightInSelection(const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns)
{
    ForSelection(
        Cells, [&](size_t line) { return TakenByFlag(allLines, lines, line); },
        [&](size_t column) { return TakenByFlag(allColumns, columns, column); },
        [](std::string& cell) { cell = TrimRightControlAndSpace(cell); });
    return true;
}

bool TDocCSV::PrependToColumn(const std::string& text, int32_t column)
{
    if (column < 0)
        return false;
    bool found = false;
    for (TStrArray& line : Cells) {
        if (static_cast<size_t>(column) < line.size()) {
            line[static_cast<size_t>(column)].insert(0, text);
            found = true;
        }
    }
    return found;
}

bool TDocCSV::AppendToColumn(const std::string& text, int32_t column)
{
    if (column < 0)
        return false;
    bool found = false;
    for (TStrArray& line : Cells) {
        if (static_cast<size_t>(column) < line.size()) {
            line[static_cast<size_t>(column)].append(text);
            found = true;
        }
    }
    return found;
}

bool TDocCSV::PrependToColumns(const std::string& text, const TIntArray& columns)
{
    bool result = true;
    // The call comes before && result, so every column is processed even after a failure.
    // ReplaceInColumns, by contrast, stops.
    for (const int32_t column : columns)
        result = PrependToColumn(text, column) && result;
    return result;
}

bool TDocCSV::AppendToColumns(const std::string& text, const TIntArray& columns)
{
    bool result = true;
    for (const int32_t column : columns)
        result = AppendToColumn(text, column) && result;
    return result;
}

bool TDocCSV::PrependInSelection(const std::string& text, const TIntArray& lines, const TIntArray& columns)
{
    ForSelection(
        Cells, [&](size_t line) { return TakenOrAll(lines, line); },
        [&](size_t column) { return TakenOrAll(columns, column); }, [&](std::string& cell) { cell.insert(0, text); });
    return true;
}

bool TDocCSV::AppendInSelection(const std::string& text, const TIntArray& lines, const TIntArray& columns)
{
    ForSelection(
        Cells, [&](size_t line) { return TakenOrAll(lines, line); },
        [&](size_t column) { return TakenOrAll(columns, column); }, [&](std::string& cell) { cell.append(text); });
    return true;
}

// Empty lists take every line and column, so every cell gets the text.
bool TDocCSV::PrependToAll(const std::string& text) { return PrependInSelection(text, {}, {}); }

bool TDocCSV::AppendToAll(const std::string& text) { return AppendInSelection(text, {}, {}); }

bool TDocCSV::InsertInSelection(const std::string& text, int32_t position, const TIntArray& lines, bool allLines,
    const TIntArray& columns, bool allColumns)
{
    // These cases return True without visiting any cell.
    if (text.empty() || position == 0)
        return true;
    ForSelection(
        Cells, [&](size_t line) { return TakenByFlag(allLines, lines, line); },
        [&](size_t column) { return TakenByFlag(allColumns, columns, column); },
        [&](std::string& cell) {
            // Example with "abc" (n = 3): position -1 gives at = 4 and appends, -4 gives at = 1
            // and inserts at the start, -5 gives at = 0 and leaves the cell, and 5 is past n + 1
            // and also leaves it.
            const int64_t n = static_cast<int64_t>(CodePointCount(cell));
            // The 1-based character at which the inserted text is to begin.
            const int64_t at = position > 0 ? position : n + position + 2;
            if (at < 1 || at > n + 1)
                return;
            // The position is counted in code points, and CodePointOffset turns the 0-based
            // character index into the byte offset for the insert.
            cell.insert(CodePointOffset(cell, static_cast<size_t>(at - 1)), text);
        });
    return true;
}

bool TDocCSV::ChangeCaseInSelection(
    TWritingType writingType, const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns)
{
    ForSelection(
        Cells, [&](size_t line) { return TakenByFlag(allLines, lines, line); },
        [&](size_t column) { return TakenByFlag(allColumns, columns, column); },
        [&](std::string& cell) { cell = ApplyWritingType(cell, writingType); });
    return true;
}

bool TDocCSV::SelectColumns(bool onlyListed, const TIntArray& columns)
{
    // An empty list is refused before SelectColumns2D runs, so the table is not changed.
    if (columns.empty())
        return false;
    Cells = SelectColumns2D(Cells, columns, onlyListed);
    return true;
}

bool TDocCSV::CalculateCell(int32_t operation, int32_t line, int32_t column, double operand)
{
    // The column is checked against the cell's own line, since lines can be unequal after
    // DeleteColumns.
    if (line < 0 || column < 0 || static_cast<size_t>(line) >= Cells.size()
        || static_cast<size_t>(column) >= Cells[static_cast<size_t>(line)].size())
        return false;
    std::string& cell = Cells[static_cast<size_t>(line)][static_cast<size_t>(column)];
    double value = 0;
    // A cell that does not read as a number counts as success and stays unchanged.
    if (!TryStrToFloatDotOrComma(cell, value))
        return true;
    switch (operation) {
    case 0:
        value += operand;
        break;
    case 1:
        value -= operand;
        break;
    case 2:
        value *= operand;
        break;
    case 3:
        if (operand == 0)
            return true;
        value /= operand;
        break;
    default:
        return true;
    }
    // Example: "1,5" with operation 2 and operand 3 gives 4.5, written "4,5" when the locale's
    // decimal separator is ",".
    cell = FormatGeneral15(value, DefaultFormatSettings().DecimalSeparator);
    return true;
}

bool TDocCSV::CalculateInSelection(
    int32_t operation, double operand, const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns)
{
    for (size_t line = 0; line < Cells.size(); ++line) {
        if (!TakenByFlag(allLines, lines, line))
            continue;
        // The indexes come from the table itself, so CalculateCell's bounds check always passes
        // here, and the result is True in every case.
        for (size_t column = 0; column < Cells[line].size(); ++column) {
            if (TakenByFlag(allColumns, columns, column)
                && !CalculateCell(operation, static_cast<int32_t>(line), static_cast<int32_t>(column), operand))
                return true;
        }
    }
    return true;
}

} // namespace rs
