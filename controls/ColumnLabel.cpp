// The label with tab-separated columns and bold and colour codes.
#include "controls/ColumnLabel.h"

#include "controls/ControlTypes.h"
#include "controls/FontHelpers.h"
#include "foundation/KVLGraphics.h"

#include <QPainter>

#include <algorithm>

namespace rs {

namespace {

    // The length is passed explicitly, so bytes after an embedded zero byte are kept, and invalid
    // UTF-8 becomes replacement characters instead of failing, which lets any caption bytes be
    // drawn.
    QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    // The room a computed column adds after its widest cell.
    constexpr int kColumnGap = 20;

} // namespace

// The two tables come out with the same shape, so skipFlags[i][j] always exists for every
// rows[i][j] that ColumnStarts reads.
void SplitColumnLabelCaption(std::string_view caption, TStrArray2D& rows, TBooleanArray2D& skipFlags)
{
    // The splitting appends to the table, so the old rows go first.
    rows.clear();
    ExplodeToStrArray2D(rows, caption, "\r\n", "\t");
    // Every row's flags are rebuilt, so no flag from an earlier caption survives, even where a row
    // keeps its length.
    skipFlags.assign(rows.size(), {});
    for (size_t i = 0; i < rows.size(); ++i) {
        skipFlags[i].assign(rows[i].size(), false);
        for (size_t j = 0; j < rows[i].size(); ++j) {
            std::string& cell = rows[i][j];
            // Only a marker at the very start counts: "#CLS#Total" becomes "Total" with its flag
            // set, while "Sum #CLS#" stays as it is.
            if (cell.starts_with(kColumnLabelSkipMarker)) {
                skipFlags[i][j] = true;
                cell.erase(0, kColumnLabelSkipMarker.size());
            }
        }
    }
}

TColumnLabelCellFormat ParseColumnLabelCell(std::string_view cell)
{
    TColumnLabelCellFormat format;
    const size_t blank = cell.find(' ');
    // A cell that starts with a backslash but has no blank is drawn whole, backslash included.
    if (!cell.starts_with('\\') || blank == std::string_view::npos) {
        format.Text = std::string(cell);
        return format;
    }
    // Only the first blank separates: in "\b Grand total" the text is "Grand total".
    format.Text = std::string(cell.substr(blank + 1));
    TStrArray codes;
    Explode(codes, "\\", cell.substr(0, blank));
    for (const std::string& code : codes) {
        if (code == "b") {
            format.Bold = true;
        } else if (code.size() == 7 && code[0] == 'c') {
            const std::string_view digits = std::string_view(code).substr(1);
            // IsHexColorText drops "#" first, so it also turns away a "#" among the six.
            if (IsHexColorText(digits))
                format.Color = HexTextToColor(digits);
            else
                format.Color.reset();
        }
    }
    return format;
}

TColumnLabel::TColumnLabel(QWidget* parent)
    : QWidget(parent)
{
    // The empty caption is split too, so rows and flags are consistent before any caption is set.
    SplitColumnLabelCaption(m_caption, m_rows, m_skipFlags);
}

void TColumnLabel::SetCaption(const std::string& value)
{
    m_caption = value;
    SplitColumnLabelCaption(m_caption, m_rows, m_skipFlags);
    // The caption decides the size hint, so layouts are told before the repaint.
    updateGeometry();
    update();
}

void TColumnLabel::SetFixedColumnWidth(int32_t value)
{
    if (value == m_fixedColumnWidth)
        return;
    m_fixedColumnWidth = value;
    updateGeometry();
    update();
}

void TColumnLabel::SetFormattingEnabled(bool value)
{
    if (value == m_formattingEnabled)
        return;
    m_formattingEnabled = value;
    update();
}

// With a fixed width of 80, column 3 starts at 240. Otherwise each column starts at the sum of the
// earlier columns' widths, for example 50 + 20 = 70 for column 1 when column 0's widest cell is 50
// wide. A column holding only skipped cells adds nothing.
TIntArray TColumnLabel::ColumnStarts() const
{
    size_t columns = 0;
    for (const TStrArray& row : m_rows)
        columns = std::max(columns, row.size());
    TIntArray starts(columns, 0);
    // The product is formed in 64 bits and capped, so a large pitch times many columns cannot
    // overflow.
    if (m_fixedColumnWidth > 0) {
        for (size_t j = 0; j < columns; ++j)
            starts[j] = int32_t(
                int64_t(m_fixedColumnWidth) * int64_t(j) > INT32_MAX ? INT32_MAX : m_fixedColumnWidth * int64_t(j));
        return starts;
    }
    // Widths are measured on the stored cell text, code list included, in the label's own font.
    const QFontMetrics metrics = fontMetrics();
    std::vector<int64_t> widths(columns, 0);
    for (size_t i = 0; i < m_rows.size(); ++i)
        for (size_t j = 0; j < m_rows[i].size(); ++j)
            if (!m_skipFlags[i][j])
                widths[j]
                    = std::max<int64_t>(widths[j], metrics.horizontalAdvance(ToQString(m_rows[i][j])) + kColumnGap);
    int64_t x = 0;
    for (size_t j = 0; j < columns; ++j) {
        starts[j] = int32_t(std::min<int64_t>(x, INT32_MAX));
        x += widths[j];
    }
    return starts;
}

// Height is rows times line height, capped so the product fits an int; with no rows the height is
// 21. Width is each cell's column start plus its drawn text width, measured bold when a bold code
// applies.
QSize TColumnLabel::sizeHint() const
{
    const int lineHeight = GetTextHeightWg(font());
    const int height
        = m_rows.empty() ? 21 : int(std::min<size_t>(m_rows.size(), INT32_MAX / std::max(1, lineHeight))) * lineHeight;
    const TIntArray starts = ColumnStarts();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics = fontMetrics();
    const QFontMetrics boldMetrics(bold);
    int64_t width = 0;
    for (const TStrArray& row : m_rows)
        for (size_t j = 0; j < row.size(); ++j) {
            const TColumnLabelCellFormat format
                = m_formattingEnabled ? ParseColumnLabelCell(row[j]) : TColumnLabelCellFormat { row[j], false, {} };
            const QFontMetrics& cellMetrics = format.Bold ? boldMetrics : metrics;
            width
                = std::max<int64_t>(width, int64_t(starts[j]) + cellMetrics.horizontalAdvance(ToQString(format.Text)));
        }
    return QSize(int(std::min<int64_t>(width, INT32_MAX)), height);
}

// A width of 0 lets layouts squeeze the label sideways while keeping every row's height.
QSize TColumnLabel::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void TColumnLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont normalFont = font();
    const QColor textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(textColor);
    const int lineHeight = GetTextHeightWg(normalFont);
    const TIntArray starts = ColumnStarts();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int64_t top = int64_t(i) * lineHeight;
        // Rows lie lower as i grows, so the first row starting below the bottom ends the drawing.
        if (top > height())
            break;
        for (size_t j = 0; j < m_rows[i].size(); ++j) {
            std::string text = m_rows[i][j];
            if (m_formattingEnabled) {
                // Every cell starts from the plain font in the label's text colour; explicit colour
                // codes override the colour, bad ones fall back to it.
                TColumnLabelCellFormat format = ParseColumnLabelCell(text);
                QFont cellFont = normalFont;
                cellFont.setBold(format.Bold);
                painter.setFont(cellFont);
                painter.setPen(format.Color ? ColorFromTColor(*format.Color) : textColor);
                text = std::move(format.Text);
            }
            const QString cell = ToQString(text);
            // With formatting off this is the painter's starting font, the widget's font.
            const QFontMetrics cellMetrics(painter.font());
            // Right to left the table is mirrored: columns are measured from the right edge.
            const int x = rightToLeft ? width() - starts[j] - cellMetrics.horizontalAdvance(cell) : starts[j];
            // drawText takes the baseline, so the ascent is added to put the text's top at the row
            // top.
            painter.drawText(QPoint(x, int(top) + cellMetrics.ascent()), cell);
        }
    }
}

} // namespace rs
