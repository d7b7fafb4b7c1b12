// The font preview list: row heights kept per row, painting of the visible rows, keys, mouse and
// wheel.
#include "controls/FontListBox.h"

#include "controls/FontHelpers.h"
#include "foundation/KVLGraphics.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace rs {

namespace {

    // The left gap (the right one in right-to-left mode) before each text line.
    constexpr int kTextIndent = 8;
    // How much of the palette's highlight is tinted into the base behind a selected row, so the
    // sample text keeps its colour and stays readable on light and dark palettes.
    constexpr double kHighlightTint = 0.35;

    // The lines of a text: split at CR LF when it holds one, else the whole text.
    [[nodiscard]] std::vector<QString> TextLines(const std::string& text)
    {
        const QString all = QString::fromStdString(text);
        // Only CR LF splits the text; a lone LF stays inside its line.
        if (!all.contains(QStringLiteral("\r\n")))
            return { all };
        const QStringList lines = all.split(QStringLiteral("\r\n"));
        return std::vector<QString>(lines.begin(), lines.end());
    }

    [[nodiscard]] QColor Mix(const QColor& base, const QColor& tint, double share)
    {
        // Blends each channel linearly; with a share of 0.35 the result is 65% base and 35% tint.
        return QColor::fromRgbF(float(base.redF() * (1 - share) + tint.redF() * share),
            float(base.greenF() * (1 - share) + tint.greenF() * share),
            float(base.blueF() * (1 - share) + tint.blueF() * share));
    }

    [[nodiscard]] TColor ToTColor(const QColor& color)
    {
        // Packs red into the low byte, then green, then blue: red 0x12, green 0x34 and blue 0x56
        // give 0x563412.
        return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
    }

} // namespace

TFontListBox::TFontListBox(QWidget* parent)
    : QWidget(parent)
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    resize(100, 100);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A page step of 3 is used until the first paint sets it from the number of rows that fit.
    m_scrollBar->setPageStep(3);
    m_scrollBar->setRange(0, 0);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) {
        // Positions at or beyond the row count are ignored, so m_topRow always indexes an existing
        // row.
        if (position < m_count) {
            m_topRow = position;
            update();
        }
    });
    PlaceScrollBar();
}

TFontListBox::~TFontListBox() = default;

void TFontListBox::SetSubTitleFont(const std::string& value) { SetPaintValue(m_subTitleFont, value); }

void TFontListBox::SetBackgroundColor(TColor value) { SetPaintValue(m_backgroundColor, value); }

void TFontListBox::SetHighlightColor(TColor value)
{
    // The colour is stored without comparing it to the old one, so each call repaints.
    m_highlightColor = value;
    update();
}

QColor TFontListBox::ResolvedColor(TColor color, QPalette::ColorRole role) const
{
    // When PaintColor gives no colour, the palette's colour for the role is used.
    return PaintColor(color, *this, role).value_or(palette().color(role));
}

QColor TFontListBox::SelectionColor() const
{
    // On a default or white background the selection uses the highlight colour, or a tint of it
    // when no highlight is set. On any other background it uses a shifted form of the background
    // colour.
    if (m_backgroundColor == clDefault || m_backgroundColor == clWhite) {
        if (m_highlightColor == clDefault)
            return Mix(palette().color(QPalette::Base), palette().color(QPalette::Highlight), kHighlightTint);
        return ResolvedColor(m_highlightColor, QPalette::Highlight);
    }
    return ColorFromTColor(ShiftColorComponents(ToTColor(ResolvedColor(m_backgroundColor, QPalette::Base))));
}

void TFontListBox::SetCount(int32_t value)
{
    // The count is ignored unless owner data is on; an unchanged count keeps the rows and the
    // selection.
    if (value == m_count || !m_ownerData)
        return;
    m_count = std::max(0, value);
    ResetRows();
}

void TFontListBox::ResetRows()
{
    // Every row starts out unmeasured (height 0), unselected and without a font name.
    m_rows.assign(size_t(m_count), {});
    m_itemIndex = -1;
    // A fit count of zero makes the next paint measure the last page again.
    m_fitCount = 0;
    if (m_topRow >= m_count)
        m_topRow = 0;
    UpdateScrollBar();
    update();
}

void TFontListBox::ForgetHeights()
{
    for (TFontListBoxItemInfoRec& row : m_rows)
        row.Height = 0;
    m_fitCount = 0;
    update();
}

void TFontListBox::UpdateScrollBar()
{
    // The maximum is the number of rows that do not fit on the last page: with 20 rows and 5
    // fitting it is 15, so the end of the scroll range shows the last full page.
    m_scrollBar->setRange(0, std::max(0, m_count - m_fitCount));
    if (m_count < m_scrollBar->value())
        m_scrollBar->setValue(0);
}

void TFontListBox::PlaceScrollBar()
{
    const int barWidth = m_scrollBar->sizeHint().width();
    // The scroll bar stands at the right edge, or at the left edge in right-to-left layout.
    m_scrollBar->setGeometry(isRightToLeft() ? 0 : width() - barWidth, 0, barWidth, height());
}

void TFontListBox::SelectAll()
{
    for (TFontListBoxItemInfoRec& row : m_rows)
        row.Selected = true;
    update();
}

void TFontListBox::ClearSelection()
{
    for (TFontListBoxItemInfoRec& row : m_rows)
        row.Selected = false;
    update();
}

void TFontListBox::SelectIndex(int32_t row, bool clearOthers)
{
    if (clearOthers)
        ClearSelection();
    if (m_count <= 0)
        return;
    // The clamp keeps moves at either end in range. Down from no selection (-1) reaches row 0, and
    // up from row 0 stays at 0.
    row = std::clamp(row, 0, m_count - 1);
    m_rows[size_t(row)].Selected = true;
    m_itemIndex = row;
    ScrollIntoView(row);
    update();
}

void TFontListBox::MoveSelection(bool clearOthers, bool up) { SelectIndex(m_itemIndex + (up ? -1 : 1), clearOthers); }

int32_t TFontListBox::RowAt(int32_t y) const
{
    int32_t sum = 0;
    // Sums the heights recorded at the last paint, from the top row down. A y below the last row
    // gives -1.
    for (int32_t row = m_topRow; row < m_count; ++row) {
        sum += m_rows[size_t(row)].Height;
        if (y < sum)
            return row;
    }
    return -1;
}

void TFontListBox::ScrollIntoView(int32_t row)
{
    int32_t newTop = m_topRow;
    // A row above the view becomes the top row. A row below the last fully visible row also
    // becomes the top row, and is not scrolled only to the bottom.
    if (row < m_topRow) {
        newTop = row;
    } else {
        int32_t lastVisible = m_count - 1;
        int32_t sum = 0;
        for (int32_t r = m_topRow; r < m_count; ++r) {
            sum += m_rows[size_t(r)].Height;
            // The last visible row is the last one that fits whole within the height; rows not yet
            // measured count as 0 pixels.
            if (sum > height()) {
                lastVisible = r - 1;
                break;
            }
        }
        if (row > lastVisible)
            newTop = row;
    }
    if (newTop != m_topRow) {
        m_topRow = newTop;
        // The scroll bar's valueChanged handler sets m_topRow again to the same value.
        m_scrollBar->setValue(newTop);
    }
    update();
}

TFontListBox::TRowContent TFontListBox::RowContent(int32_t row)
{
    TRowContent content;
    if (!m_ownerData || !OnData)
        return content;
    // The owner fills the fields by reference. The font name is cached in the row so
    // NotifySelection can report it without the row being drawn again.
    OnData(this, content.FontName, content.Text, content.SubTitle, content.Styles, row);
    m_rows[size_t(row)].FontName = content.FontName;
    return content;
}

QFont TFontListBox::SampleFont(const TRowContent& content) const
{
    QFont sample = font();
    sample.setFamily(QString::fromStdString(content.FontName));
    // A font size of 0 or less keeps the widget font's size.
    if (m_fontSize > 0)
        sample.setPointSize(m_fontSize);
    sample.setBold(content.Styles & fsBold);
    sample.setItalic(content.Styles & fsItalic);
    sample.setUnderline(content.Styles & fsUnderline);
    sample.setStrikeOut(content.Styles & fsStrikeOut);
    return sample;
}

QFont TFontListBox::SubTitleQFont() const
{
    QFont subTitle = font();
    if (!m_subTitleFont.empty())
        subTitle.setFamily(QString::fromStdString(m_subTitleFont));
    if (m_subTitleFontSize > 0)
        subTitle.setPointSize(m_subTitleFontSize);
    return subTitle;
}

int32_t TFontListBox::RowHeight(const TRowContent& content) const
{
    // The spacing is added both above and below. A spacing of 4 with a two-line sample 20 pixels
    // high and no subtitle gives 4+40+4=48.
    int32_t y = m_spacingBetweenItems;
    if (m_showFont)
        y += int32_t(TextLines(content.Text).size()) * GetTextHeightWg(SampleFont(content));
    if (m_showFont && m_showSubTitle)
        y += m_spacingInItems;
    if (m_showSubTitle)
        y += int32_t(TextLines(content.SubTitle).size()) * GetTextHeightWg(SubTitleQFont());
    return y + m_spacingBetweenItems;
}

void TFontListBox::MeasureLastPage()
{
    // Each row is measured with its own content (its sample may have more lines than another),
    // and the page is measured with or without subtitles, so the scroll bar always ends at the
    // last full page.
    int32_t sum = 0;
    int32_t fit = 0;
    // Walks back from the last row, measuring rows that have no height yet, and stops when the
    // page is full. fit counts only the rows that fit whole.
    for (int32_t row = m_count - 1; row >= 0; --row) {
        TFontListBoxItemInfoRec& info = m_rows[size_t(row)];
        if (info.Height == 0)
            info.Height = RowHeight(RowContent(row));
        sum += info.Height;
        if (sum > height())
            break;
        ++fit;
    }
    m_fitCount = fit;
    m_scrollBar->setMaximum(std::max(0, m_count - m_fitCount));
}

void TFontListBox::paintEvent(QPaintEvent*)
{
    // A shown subtitle with no font of its own takes the widget's font family, once.
    if (m_showSubTitle && m_subTitleFont.empty())
        m_subTitleFont = font().family().toStdString();
    // Measures the last page on the first paint, and again after anything has reset m_fitCount.
    if (m_fitCount == 0 && m_count > 0)
        MeasureLastPage();

    QPainter painter(this);
    const int controlWidth = width();
    const int controlHeight = height();
    const QColor background = ResolvedColor(m_backgroundColor, QPalette::Base);
    const QColor selection = SelectionColor();
    painter.fillRect(rect(), background);

    const auto drawLines = [&](const std::string& text, const QFont& textFont, const QColor& color, int32_t& y) {
        painter.setFont(textFont);
        painter.setPen(color);
        const QFontMetrics metrics(textFont);
        const int32_t lineHeight = GetTextHeightWg(textFont);
        const std::vector<QString> lines = TextLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int x
                = isRightToLeft() ? controlWidth - metrics.horizontalAdvance(lines[i]) - kTextIndent : kTextIndent;
            painter.drawText(x, y + int(i) * lineHeight + metrics.ascent(), lines[i]);
        }
        y += int32_t(lines.size()) * lineHeight;
    };

    const QColor sampleColor = ResolvedColor(m_fontColor, QPalette::Text);
    const QColor subTitleColor = ResolvedColor(m_subTitleFontColor, QPalette::Text);
    int32_t y = 0;
    for (int32_t row = m_topRow; row < m_count; ++row) {
        TFontListBoxItemInfoRec& info = m_rows[size_t(row)];
        const int32_t rowTop = y;
        // A row not yet measured is filled down to the bottom of the control; its real height is
        // recorded once it has been drawn.
        const int32_t guess = info.Height > 0 ? info.Height : controlHeight - y;
        // A selected row is filled one pixel short, which leaves a line between adjacent selected
        // rows.
        if (info.Selected)
            painter.fillRect(0, y, controlWidth, guess - 1, selection);
        else
            painter.fillRect(0, y, controlWidth, guess, background);
        y += m_spacingBetweenItems;
        const TRowContent content = RowContent(row);
        if (m_showFont)
            drawLines(content.Text, SampleFont(content), sampleColor, y);
        if (m_showFont && m_showSubTitle)
            y += m_spacingInItems;
        if (m_showSubTitle)
            drawLines(content.SubTitle, SubTitleQFont(), subTitleColor, y);
        y += m_spacingBetweenItems;
        // The height drawn here is the one RowAt and ScrollIntoView use, so clicks find the rows
        // as they were painted.
        info.Height = y - rowTop;
        if (y > controlHeight) {
            // The page step is the number of rows fully shown minus one, and at least 1. With top
            // row 10 and row 16 crossing the bottom edge, rows 10 to 15 are whole and the step is
            // 5.
            m_scrollBar->setPageStep(std::max(1, row - m_topRow - 1));
            break;
        }
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFontListBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size changes how many rows fit, so the next paint measures the last page again.
    m_fitCount = 0;
    PlaceScrollBar();
}

void TFontListBox::wheelEvent(QWheelEvent* event)
{
    // Only the direction of the wheel counts, not how far it turned.
    const bool up = event->angleDelta().y() > 0;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // Through the setter, so every row is measured again at the new size and the rows that
        // clicks find match the rows drawn.
        if (up)
            SetFontSize(m_fontSize + 1);
        else if (m_fontSize > 1)
            SetFontSize(m_fontSize - 1);
        update();
    } else {
        // Scrolls 3 rows per event. The clamp to the row count is narrowed further by the scroll
        // bar's own range.
        m_scrollBar->setValue(std::clamp(m_scrollBar->value() + (up ? -3 : 3), 0, m_count));
    }
    event->accept();
}

void TFontListBox::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // The page step is the one set by the last paint.
    const int32_t step = m_scrollBar->pageStep();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With Ctrl held, the selection already made is kept.
        MoveSelection(!ctrl, event->key() == Qt::Key_Up);
        NotifySelection();
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_count > 0) {
            SelectIndex(event->key() == Qt::Key_Home ? 0 : m_count - 1, true);
            NotifySelection();
        }
        break;
    case Qt::Key_PageUp:
        if (m_count > 0) {
            // With no row selected (-1), Page Up still selects row 0.
            SelectIndex(std::max(0, m_itemIndex - step), true);
            NotifySelection();
        }
        break;
    case Qt::Key_PageDown:
        if (m_count > 0) {
            const int32_t row = std::max(0, std::min(m_itemIndex + step, m_count - 1));
            SelectIndex(row, true);
            // Once the new row is selected, the view scrolls so that the row sits step-1 rows
            // below the top. With a step of 5, row 20 is selected and row 16 becomes the top row.
            ScrollIntoView(std::clamp(row - (step - 1), 0, m_count - 1));
            NotifySelection();
        }
        break;
    case Qt::Key_A:
        // Only Ctrl or Meta alone selects all rows; Ctrl+Shift+A does not.
        if (event->modifiers() == Qt::ControlModifier || event->modifiers() == Qt::MetaModifier)
            SelectAll();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TFontListBox::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton)
        return;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // Without multi-select, or without Ctrl, a click first clears every other selection.
    if (!m_multiSelect || !ctrl)
        for (TFontListBoxItemInfoRec& row : m_rows)
            row.Selected = false;
    // A click below the last row gives -1. It leaves nothing selected and no current row, and
    // NotifySelection then reports nothing.
    const int32_t row = RowAt(int32_t(event->position().y()));
    // Shift selects the range between the previous current row and the clicked row. Without Ctrl,
    // only that range stays selected.
    if (m_multiSelect && shift && m_itemIndex >= 0 && m_itemIndex < m_count && row >= 0)
        for (int32_t r = std::min(row, m_itemIndex); r <= std::max(row, m_itemIndex); ++r)
            m_rows[size_t(r)].Selected = true;
    m_itemIndex = row;
    if (row >= 0)
        m_rows[size_t(row)].Selected = true;
    NotifySelection();
    update();
}

void TFontListBox::NotifySelection()
{
    if (m_itemIndex < 0 || m_itemIndex >= m_count)
        return;
    // A row selected before it was ever drawn has no name yet; the owner is asked for it, so the
    // notification never reports an empty name for a real font.
    if (m_rows[size_t(m_itemIndex)].FontName.empty())
        (void)RowContent(m_itemIndex);
    const std::string name = m_rows[size_t(m_itemIndex)].FontName;
    // A font name equal to InitialFontName raises no event, so reselecting the same font stays
    // silent.
    if (name == InitialFontName)
        return;
    InitialFontName = name;
    if (OnSelectFont)
        OnSelectFont(this, name);
}

void TFontListBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The layout direction decides which side the scroll bar and the text lines take.
    if (event->type() == QEvent::LayoutDirectionChange) {
        PlaceScrollBar();
        update();
    } else if (event->type() == QEvent::FontChange) {
        // Sample and subtitle fonts start from the widget font, so a font change makes every
        // measured height invalid.
        ForgetHeights();
    }
}

} // namespace rs
