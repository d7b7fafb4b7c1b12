// The tabbed label (a row of text tabs in one control) and the tab panel that shows a page per tab.
#include "controls/TabPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace rs {

TTabbedLabel::TTabbedLabel(QWidget* parent)
    : QWidget(parent)
{
    resize(250, 25);
    setCursor(Qt::PointingHandCursor);
}

// An empty list keeps the previous tab index.
void TTabbedLabel::SetTabs(const std::vector<std::string>& tabs)
{
    m_tabs = tabs;
    if (!m_tabs.empty())
        m_tabIndex = 0;
    Changed(true);
}

void TTabbedLabel::SetTabText(int32_t index, const std::string& text)
{
    if (index < 0)
        return;
    // Writing past the end grows the list with empty captions. Index 3 on a one-tab label gives
    // four tabs, with tabs 1 and 2 empty.
    if (static_cast<size_t>(index) >= m_tabs.size())
        m_tabs.resize(static_cast<size_t>(index) + 1);
    m_tabs[static_cast<size_t>(index)] = text;
    Changed(true);
}

void TTabbedLabel::Changed(bool resize)
{
    if (resize)
        updateGeometry();
    update();
}

namespace {

    // An equal value changes nothing. The resize flag is set for values that sizeHint depends on,
    // so the layout is asked again.
    template <typename T> void SetAndRepaint(T& field, T value, TTabbedLabel& label, bool resize)
    {
        if (field == value)
            return;
        field = value;
        if (resize)
            label.updateGeometry();
        label.update();
    }

} // namespace

// No range check is made. An index with no tab leaves every tab drawn plain and every tab with a
// bottom line.
void TTabbedLabel::SetTabIndex(int32_t value) { SetAndRepaint(m_tabIndex, value, *this, false); }
void TTabbedLabel::SetTabSpacing(int32_t value) { SetAndRepaint(m_tabSpacing, value, *this, true); }
void TTabbedLabel::SetTabSpacingSidewards(bool value) { SetAndRepaint(m_tabSpacingSidewards, value, *this, true); }
void TTabbedLabel::SetFixedTabWidth(int32_t value) { SetAndRepaint(m_fixedTabWidth, value, *this, true); }
void TTabbedLabel::SetTabStartPosition(int32_t value) { SetAndRepaint(m_tabStartPosition, value, *this, false); }
void TTabbedLabel::SetTabBorderColor(TColor value) { SetAndRepaint(m_tabBorderColor, value, *this, false); }
void TTabbedLabel::SetDrawTabBorders(bool value) { SetAndRepaint(m_drawTabBorders, value, *this, false); }
void TTabbedLabel::SetDrawTabRects(bool value) { SetAndRepaint(m_drawTabRects, value, *this, false); }
void TTabbedLabel::SetTabSelectedBold(bool value) { SetAndRepaint(m_tabSelectedBold, value, *this, false); }
void TTabbedLabel::SetTabAlignment(TAlignment value) { SetAndRepaint(m_tabAlignment, value, *this, false); }

// This uses the tab ends recorded by the last paint, returning the first end past x. With ends
// {60, 130}, x = 59 gives tab 0, x = 60 tab 1, and x = 130 gives -1. Before the first paint there
// are no ends, so every click misses.
int32_t TTabbedLabel::TabAtPosition(int32_t x) const
{
    for (size_t i = 0; i < m_tabEnds.size(); ++i)
        if (m_tabEnds[i] > x)
            return static_cast<int32_t>(i);
    return -1;
}

void TTabbedLabel::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Right to left the tabs run from the right edge, and so do the hits.
    int32_t x = event->position().toPoint().x();
    if (layoutDirection() == Qt::RightToLeft)
        x = width() - 1 - x;
    const int32_t tab = TabAtPosition(x);
    if (tab < 0)
        return;
    // The handler runs before the label stores the new index. A handler that reads the label's
    // index still sees the old tab.
    if (OnTabClick)
        OnTabClick(this, tab);
    m_tabIndex = tab;
    update();
}

QSize TTabbedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int32_t height = metrics.height() * 3 / 2;
    const auto count = static_cast<int32_t>(m_tabs.size());
    if (m_fixedTabWidth > 0)
        return { count * m_fixedTabWidth + m_tabStartPosition, height };
    // Start 0, spacing 5, and texts 20 and 30 pixels wide give 0 + 2 * 2 * 5 + 50 = 70.
    int32_t width = m_tabStartPosition + count * 2 * m_tabSpacing;
    for (const std::string& tab : m_tabs)
        width += metrics.horizontalAdvance(QString::fromStdString(tab));
    // With the leading space on the first tab as well, every tab takes its text and two spacings,
    // so nothing is subtracted: the last tab ends at the full width.
    return { width, height };
}

void TTabbedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Positions are computed from the leading edge; right to left they are mirrored when drawn.
    const auto flip = [&](int32_t x) { return mirrored ? width() - 1 - x : x; };
    const auto line
        = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { painter.drawLine(flip(x1), y1, flip(x2), y2); };
    QFont normal = font();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics normalMetrics(normal);
    const QFontMetrics boldMetrics(bold);
    const int32_t textTop = (height() - normalMetrics.height()) / 2;
    // The ends are rebuilt on every paint, so clicks are hit against the layout last drawn.
    m_tabEnds.clear();
    // With fewer than two tabs there is nothing to switch to, so the cursor stays an arrow.
    setCursor(m_tabs.size() < 2 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const QColor border = PaintColor(m_tabBorderColor, *this, QPalette::Mid).value_or(palette().color(QPalette::Mid));
    painter.setPen(border);
    int32_t x = m_tabStartPosition;
    // The bottom line is carried through the gap before the first tab.
    if (m_drawTabRects && m_tabStartPosition > 0)
        line(0, height() - 1, m_tabStartPosition, height() - 1);
    for (size_t index = 0; index < m_tabs.size(); ++index) {
        const auto i = static_cast<int32_t>(index);
        const QString text = QString::fromStdString(m_tabs[index]);
        const int32_t w = normalMetrics.horizontalAdvance(text);
        const int32_t tabStart = x;
        int32_t textX = 0;
        // A fixed width centres each text in its slot, and the slots start at 0 regardless of the
        // start position. Otherwise the first tab gets its leading spacing only when spacing
        // sidewards is set.
        if (m_fixedTabWidth > 0)
            textX = i * m_fixedTabWidth + (m_fixedTabWidth - w) / 2;
        else
            textX = (i > 0 || m_tabSpacingSidewards) ? x + m_tabSpacing : x;
        int32_t drawX = textX;
        int32_t drawWidth = w;
        painter.setFont(normal);
        if (i == m_tabIndex && m_tabSelectedBold) {
            painter.setFont(bold);
            drawWidth = boldMetrics.horizontalAdvance(text);
            // A bold text stays centred on its normal footprint.
            drawX = std::max(0, textX - (drawWidth - w) / 2);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        // Right to left the whole text rectangle is mirrored, not just its start. Width 200, drawX
        // 10 and a text 30 wide give a left edge of 160.
        const int32_t left = mirrored ? width() - drawX - drawWidth : drawX;
        painter.drawText(
            QRect(left, textTop, drawWidth, normalMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.setPen(border);
        // x becomes this tab's end and the next tab's start.
        x = m_fixedTabWidth > 0 ? (i + 1) * m_fixedTabWidth : textX + m_tabSpacing + w;
        const bool last = index + 1 == m_tabs.size();
        // A separator follows every tab except the last; with tab rectangles the last tab gets one
        // too.
        if (m_drawTabBorders && (m_drawTabRects || !last)) {
            line(x, 0, x, height());
            if (m_drawTabRects && i == 0)
                line(tabStart, 0, tabStart, height());
        }
        if (m_drawTabRects) {
            line(tabStart, 0, x, 0);
            // The selected tab has no bottom line, which leaves it open towards the page below.
            if (i != m_tabIndex)
                line(tabStart, height() - 1, x, height() - 1);
        }
        m_tabEnds.push_back(x);
    }
    // The bottom line runs on from the last tab to the right edge.
    if (m_drawTabRects)
        line(x, height() - 1, width(), height() - 1);
}

TTabPanelTab::TTabPanelTab(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TTabPanelTab::SetCaption(const std::string& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    // A detached page only keeps its caption.
    if (m_panel)
        m_panel->m_strip->SetTabText(Index(), value);
}

int32_t TTabPanelTab::Index() const { return m_panel ? m_panel->IndexOfTab(this) : -1; }

TTabPanel::TTabPanel(QWidget* parent)
    : QWidget(parent)
    , m_strip(new TTabbedLabel(this))
    , m_stack(new QStackedWidget(this))
{
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_strip);
    layout->addWidget(m_stack, 1);
    m_strip->OnTabClick = [this](QWidget*, int32_t tab) { SetTabIndex(tab); };
    resize(300, 150);
}

TTabPanel::~TTabPanel()
{
    // Back pointers are cleared, so a page that is still being torn down no longer reaches the
    // strip through m_panel.
    for (TTabPanelTab* page : m_pages)
        page->m_panel = nullptr;
}

TTabPanelTab* TTabPanel::AddTab(const std::string& caption)
{
    auto* page = new TTabPanelTab(m_stack);
    // An empty caption becomes "Tab" plus the page's one-based number, for example "Tab3" for the
    // third page.
    page->m_caption = caption.empty() ? "Tab" + std::to_string(m_pages.size() + 1) : caption;
    page->m_panel = this;
    m_pages.push_back(page);
    m_stack->addWidget(page);
    m_strip->SetTabText(static_cast<int32_t>(m_pages.size()) - 1, page->m_caption);
    // While no page is active, the first page added becomes the active one. Otherwise the strip is
    // given the panel's index again.
    if (m_tabIndex == -1)
        SetTabIndex(static_cast<int32_t>(m_pages.size()) - 1);
    else
        m_strip->SetTabIndex(m_tabIndex);
    return page;
}

TTabPanelTab* TTabPanel::GetTab(int32_t index) const
{
    return index >= 0 && index < TabCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int32_t TTabPanel::IndexOfTab(const TTabPanelTab* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return static_cast<int32_t>(i);
    return -1;
}

void TTabPanel::SetTabIndex(int32_t value)
{
    // An index of -1 is accepted and means no active page; anything else outside the pages is
    // ignored.
    if (value == m_tabIndex || value < -1 || value >= TabCount())
        return;
    m_tabIndex = value;
    // Without an active page the stack shows nothing; the strip keeps its selection.
    m_stack->setVisible(value != -1);
    if (value == -1)
        return;
    m_stack->setCurrentWidget(m_pages[static_cast<size_t>(value)]);
    m_strip->SetTabIndex(value);
}

void TTabPanel::SetTabsPosition(TTabPosition value)
{
    if (value == m_tabsPosition)
        return;
    m_tabsPosition = value;
    PlaceStrip();
}

void TTabPanel::PlaceStrip()
{
    // Left and right positions change nothing.
    if (m_tabsPosition != tpTop && m_tabsPosition != tpBottom)
        return;
    // This relies on the layout being the QVBoxLayout made in the constructor. Index 0 puts the
    // strip above the stack and 1 puts it after the stack.
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->removeWidget(m_strip);
    box->insertWidget(m_tabsPosition == tpTop ? 0 : 1, m_strip);
}

} // namespace rs
