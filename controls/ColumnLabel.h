// A label that shows a small table: its caption holds lines separated by CR LF and cells separated
// by TAB. The cells of a column start at one x position, either at multiples of a fixed column
// width or after the widest cell of each earlier column. A cell beginning with "#CLS#" is drawn
// without the marker and does not widen its column. With formatting on, a cell may start with a
// code list such as "\b\cFF0000 " (bold, red). Captions may come from other programs' files, so
// any bytes are drawn as they stand and never fail. In right-to-left layout the table is mirrored.
#pragma once

#include "foundation/KVLBasic.h"
#include "platform/Color.h"

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// The marker of a cell that takes no part in the column widths.
inline constexpr std::string_view kColumnLabelSkipMarker = "#CLS#";

// A caption split into rows at CR LF and cells at TAB (an empty text or line gives one empty cell),
// with each skip flag set and its marker removed where a cell began with "#CLS#".
void SplitColumnLabelCaption(std::string_view caption, TStrArray2D& rows, TBooleanArray2D& skipFlags);

// What a cell's code list asks for, and the text left to draw.
struct TColumnLabelCellFormat
{
    std::string Text;
    bool Bold = false;
    std::optional<TColor> Color; // absent: the label's own text colour
};

// Reads a cell that begins with a backslash and holds a blank: the part before the first blank is
// a list of codes separated by backslashes ("b" bold, "c" + six hexadecimal digits RRGGBB a colour;
// others are ignored), the rest the text. A colour code with other characters than hexadecimal
// digits asks for the label's own text colour. Any other cell is drawn unchanged.
[[nodiscard]] TColumnLabelCellFormat ParseColumnLabelCell(std::string_view cell);

class TColumnLabel : public QWidget
{
public:
    explicit TColumnLabel(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& value);
    // Column pitch in pixels; 0 or less computes each column's width from its widest cell.
    [[nodiscard]] int32_t FixedColumnWidth() const { return m_fixedColumnWidth; }
    void SetFixedColumnWidth(int32_t value);
    [[nodiscard]] bool FormattingEnabled() const { return m_formattingEnabled; }
    void SetFormattingEnabled(bool value);

    [[nodiscard]] const TStrArray2D& Rows() const { return m_rows; }
    [[nodiscard]] const TBooleanArray2D& SkipFlags() const { return m_skipFlags; }
    // Where each column starts, measured in the label's font (column 0 at 0).
    [[nodiscard]] TIntArray ColumnStarts() const;

    // One line of the label's font per row; wide enough for the widest row.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_caption;
    TStrArray2D m_rows;
    TBooleanArray2D m_skipFlags;
    int32_t m_fixedColumnWidth = 0;
    bool m_formattingEnabled = false;
};

} // namespace rs
