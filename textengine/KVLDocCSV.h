// The table form of a text: a list of lines, each a list of cell texts, with the separators and quote
// that turn it into CSV text and back, and the operations that change cells, columns and selections.
// The document reads from and writes to texts in memory; it has no file access of its own. Lines and
// columns are counted from 0 here; callers convert the numbers users write.
//
// Loading appends to the lines already there and pads every line to the width of the widest one. A
// ragged text can make that padded table far larger than the text (one line of a million separators
// above a million short lines), so appending rows is refused, leaving the table as it was, when the
// empty cells it would add (padding the new lines and widening the old ones) exceed
// kMaxCellsPerTextByte times the rows' own size plus kCellAllowance. The rows' size is their cells
// plus their bytes, about the length of the text they came from (every cell needs its separator or
// line break). A table without padding stays within one cell per byte, so only padding reaches the
// bound; the caller turns the refusal into a failed conversion.
//
// Selections name cells by a list of line indexes and a list of column indexes, in one of two ways
// fixed per operation: "empty list means all", or with an all-lines / all-columns flag that, when
// set, takes every line (column) and, when not set, only the listed ones (an empty list then takes
// nothing). Cells are visited line by line, and in ascending column order within a line; a listed
// column that a line does not reach is simply absent there.
#pragma once

#include "foundation/KVLBasic.h"
#include "textengine/KVLColumnSpecificationObj.h"
#include "textengine/KVLTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rs {

class TDocCSV
{
public:
    // The bound on the cells one load may add; see above.
    static constexpr int64_t kMaxCellsPerTextByte = 8;
    static constexpr int64_t kCellAllowance = 65536;

    TDocCSV();
    ~TDocCSV();
    TDocCSV(const TDocCSV&) = delete;
    TDocCSV& operator=(const TDocCSV&) = delete;

    // The table. All lines have the same length after every load, SetColumnCount and SetLineCount;
    // DeleteColumns can leave them unequal.
    TStrArray2D Cells;
    // Kept for the owner; no operation of the document uses them.
    bool WriteBOM = false;
    int32_t Encoding = 65001;
    std::string SeparatorLines = "\r\n";
    bool QuoteAllFields = false;
    // After every load, empty cells take the value of the cell above.
    bool ShortenedDataSetRead = false;
    // The writer empties cells equal to the cell above.
    bool ShortenedDataSetWrite = false;
    // Carried for a spreadsheet export; not used here.
    bool SpreadSheetExportDynamicCellFormat = false;
    bool SpreadSheetExportDynamicColumnWidth = false;

    // The cell count of the first line, 0 without lines.
    [[nodiscard]] int32_t ColumnCount() const;
    // Every line gets exactly count cells (new ones empty, surplus cut); the count is stored.
    void SetColumnCount(int32_t count);
    [[nodiscard]] int32_t LineCount() const;
    // The table gets count lines, and every line the stored column count of cells; the count is stored.
    void SetLineCount(int32_t count);
    [[nodiscard]] const std::string& SeparatorFields() const { return m_separatorFields; }
    // "%tab%" in any case stands for one TAB character.
    void SetSeparatorFields(std::string_view text);
    [[nodiscard]] const std::string& QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(std::string_view text);
    [[nodiscard]] bool QuoteOnlyIfNecessary() const { return !QuoteAllFields; }
    void SetQuoteOnlyIfNecessary(bool value) { QuoteAllFields = !value; }
    [[nodiscard]] TColumnSpecificationObj& SpreadSheetColumnSpecifications() { return *m_columnSpecifications; }

    // Removes all lines; the stored column count stays.
    void Clear();
    // Appends the rows, each padded to the table's width, after widening the table once to the widest
    // row; with ShortenedDataSetRead fills empty cells from above. False, and the table unchanged,
    // when the cells added would pass the bound above.
    [[nodiscard]] bool AppendRows(TStrArray2D rows);
    // fill set: empty cells take the value above; not set: cells that repeat the value above are emptied.
    void FillDown(bool fill);
    // Parses the text and appends its lines: quote-aware when SeparatorLines is CR, LF or CR LF and
    // the field separator and quote are one byte each, else by plain splitting. False, with the table
    // unchanged, when the load is refused for its size (see above).
    [[nodiscard]] bool LoadFromText(std::string_view text);
    [[nodiscard]] bool LoadFromTextQuoted(std::string_view text, char separator, char quote);
    // Cuts at the record separator, skips pieces that are empty after trimming bytes 0-32 from both
    // ends, and cuts the others, untrimmed, at the field separator. Quotes have no meaning here.
    [[nodiscard]] bool LoadFromTextSplit(
        std::string_view text, std::string_view recordSeparator, std::string_view fieldSeparator);
    [[nodiscard]] std::string SaveToText() const;

    // ---- Cell operations ----
    // The three flags of the replacements: wholeCell replaces a cell that equals find as a whole (with
    // regExpr, that the pattern matches the whole cell); else every occurrence is replaced. An empty
    // find replaces no occurrence.

    // True when some line has the column; False for a negative column.
    bool ReplaceInColumn(const std::string& find, const std::string& replacement, int32_t column, bool wholeCell,
        bool regExpr, bool caseSensitive);
    // Column by column in list order, stopping at the first column that no line has (result False).
    bool ReplaceInColumns(const std::string& find, const std::string& replacement, const TIntArray& columns,
        bool wholeCell, bool regExpr, bool caseSensitive);
    // As ReplaceInColumns over the columns 0 .. stored column count - 1.
    bool ReplaceInAllColumns(
        const std::string& find, const std::string& replacement, bool wholeCell, bool regExpr, bool caseSensitive);
    // Empty list means all.
    bool ReplaceInSelection(const std::string& find, const std::string& replacement, const TIntArray& lines,
        const TIntArray& columns, bool wholeCell, bool regExpr, bool caseSensitive);
    // The listed columns from the highest down; a repeated index deletes the next column. False when
    // some index is negative or reached by no line.
    bool DeleteColumns(const TIntArray& columns);
    // Trimming removes bytes 0-32 (control characters and the blank).
    bool TrimCells();
    bool TrimCellsLeft();
    bool TrimCellsRight();
    bool TrimLeftInSelection(const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns);
    bool TrimRightInSelection(const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns);
    // True when some line has the column; False for a negative column.
    bool PrependToColumn(const std::string& text, int32_t column);
    bool AppendToColumn(const std::string& text, int32_t column);
    // Every listed column is processed; False when any of them failed.
    bool PrependToColumns(const std::string& text, const TIntArray& columns);
    bool AppendToColumns(const std::string& text, const TIntArray& columns);
    // Empty list means all.
    bool PrependInSelection(const std::string& text, const TIntArray& lines, const TIntArray& columns);
    bool AppendInSelection(const std::string& text, const TIntArray& lines, const TIntArray& columns);
    bool PrependToAll(const std::string& text);
    bool AppendToAll(const std::string& text);
    // Inserts so that the text begins at character (code point) position; position n + 1 appends.
    // Negative positions count from the end: -1 appends, -(n + 1) inserts at the start. A position
    // beyond either end leaves the cell unchanged; an empty text or position 0 changes nothing.
    bool InsertInSelection(const std::string& text, int32_t position, const TIntArray& lines, bool allLines,
        const TIntArray& columns, bool allColumns);
    bool ChangeCaseInSelection(
        TWritingType writingType, const TIntArray& lines, bool allLines, const TIntArray& columns, bool allColumns);
    // The listed columns in list order, then (without onlyListed) the first line's other columns in
    // ascending order. False, and no change, for an empty list.
    bool SelectColumns(bool onlyListed, const TIntArray& columns);
    // Operation 0 adds, 1 subtracts, 2 multiplies, 3 divides (a zero operand changes nothing), any
    // other leaves the cell. A cell that reads as a number with "," or "." as decimal separator is
    // replaced by the result, written like printf's "%.15g" with the locale's decimal separator; other
    // cells stay. False only when the cell does not exist.
    bool CalculateCell(int32_t operation, int32_t line, int32_t column, double operand);
    bool CalculateInSelection(int32_t operation, double operand, const TIntArray& lines, bool allLines,
        const TIntArray& columns, bool allColumns);

private:
    int32_t m_storedColumnCount = 0;
    int32_t m_storedLineCount = 0;
    std::string m_separatorFields;
    std::string m_quoteChar = "\"";
    std::unique_ptr<TColumnSpecificationObj> m_columnSpecifications;
};

} // namespace rs
