// The expandable panel.
#include "controls/ExpandablePanel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace rs {
namespace {

    // The corner square, in pixels, that counts as the plus button for clicks and for the pointing
    // cursor; it is a little larger than the 10-pixel box that paintEvent draws, so the button is
    // easier to hit.
    constexpr int kButtonPlusArea = 12;
    const QColor kButtonPlusColor(0x70, 0x70, 0x70);

} // namespace

TExpandablePanel::TExpandablePanel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(150, 150);
}

void TExpandablePanel::SetPreferredHeight(int32_t value)
{
    // The height never drops below the minimum height or the whole drag strip, and never below
    // zero. For example, with a minimum of 0 and a 10-pixel strip, a request for 4 gives 10.
    value = std::max({ value, minimumHeight(), ResizeAreaBottom, 0 });
    if (value == m_height)
        return;
    m_height = value;
    // Tells a surrounding layout that sizeHint has changed, so the layout asks for the new height.
    updateGeometry();
    // Without a layout around it the panel takes the height itself.
    if (!parentWidget() || !parentWidget()->layout())
        resize(width(), m_height);
}

QSize TExpandablePanel::sizeHint() const { return QSize(150, m_height); }

bool TExpandablePanel::OnButtonPlus(const QPoint& pos) const
{
    // The button sits in the right corner, or in the left corner in right-to-left layout.
    const bool inCorner = isRightToLeft() ? pos.x() < kButtonPlusArea : pos.x() > width() - kButtonPlusArea;
    return ShowButtonPlus && inCorner && pos.y() > height() - kButtonPlusArea;
}

bool TExpandablePanel::OnDragStrip(const QPoint& pos) const
{
    return ResizeAreaBottom >= 1 && pos.y() > height() - ResizeAreaBottom;
}

void TExpandablePanel::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The button is tested before the strip, so in the corner where the two overlap a press clicks
    // the button and does not start a drag.
    if (OnButtonPlus(pos)) {
        if (OnButtonPlusClick)
            OnButtonPlusClick(this);
    } else if (OnDragStrip(pos)) {
        // The start point and start height are kept so each move works out the height from the
        // start. Pressed at y=145 with height 150, a move to y=175 asks for 180, and no rounding
        // or clamping builds up along the way.
        m_dragStartY = pos.y();
        m_dragStartHeight = height();
        m_resizing = true;
    }
}

void TExpandablePanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if (OnButtonPlus(pos)) {
        setCursor(Qt::PointingHandCursor);
        if (!HintButtonPlus.empty())
            setToolTip(QString::fromStdString(HintButtonPlus));
    } else {
        // While dragging, the resize cursor stays even when the pointer has left the strip.
        setCursor(OnDragStrip(pos) || m_resizing ? Qt::SizeVerCursor : Qt::ArrowCursor);
        if (!HintButtonPlus.empty())
            setToolTip(QString());
    }
    // The drag follows the pointer while the button is held, also outside the panel.
    if (m_resizing)
        SetPreferredHeight(m_dragStartHeight + (pos.y() - m_dragStartY));
}

void TExpandablePanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_resizing = false;
}

void TExpandablePanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the panel in the middle of a drag keeps the resize cursor.
    if (!m_resizing)
        unsetCursor();
}

void TExpandablePanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!ShowButtonPlus)
        return;
    QPainter painter(this);
    painter.setPen(kButtonPlusColor);
    // The 10×10 box is drawn at the right edge, or at x=0 in right-to-left layout, in the same
    // corner that OnButtonPlus tests.
    const int x = isRightToLeft() ? 0 : width() - 10;
    const int y = height() - 10;
    // The box, then the plus sign with bars two pixels wide.
    painter.drawLine(x, y, x + 9, y);
    painter.drawLine(x, y, x, y + 9);
    painter.drawLine(x, y + 9, x + 9, y + 9);
    painter.drawLine(x + 9, y, x + 9, y + 9);
    painter.drawLine(x + 4, y + 2, x + 4, y + 7);
    painter.drawLine(x + 5, y + 2, x + 5, y + 7);
    painter.drawLine(x + 2, y + 4, x + 7, y + 4);
    painter.drawLine(x + 2, y + 5, x + 7, y + 5);
}

} // namespace rs
