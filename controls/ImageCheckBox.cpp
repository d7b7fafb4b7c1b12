// The painted arrow, square and circle check box.
#include "controls/ImageCheckBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace rs {

TImageCheckBox::TImageCheckBox(QWidget* parent)
    : QWidget(parent)
{
    resize(25, 25);
}

void TImageCheckBox::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    if (OnChange)
        OnChange(this);
    update();
}

void TImageCheckBox::SetIconSize(int32_t value)
{
    if (value == m_iconSize)
        return;
    m_iconSize = value;
    updateGeometry();
    update();
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType value)
{
    if (value == m_iconType)
        return;
    m_iconType = value;
    update();
}

QSize TImageCheckBox::sizeHint() const { return QSize(m_iconSize + 2, m_iconSize + 2); }

// Every press toggles, whatever the button; the press goes no further.
void TImageCheckBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    SetChecked(!m_checked);
}

// The second press of a double click is a press like any other.
void TImageCheckBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TImageCheckBox::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const int n = m_iconSize;
    const int x0 = (w - n) / 2;
    const int y0 = (h - n) / 2;
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);

    QPainter painter(this);
    painter.setPen(ink);
    switch (m_iconType) {
    case itArrow: {
        // Rows of n, n - 2, n - 4 ... pixels, one pixel shorter on each side per row, pointing down
        // from the upper row or up from the lower one.
        int x = x0;
        int y = h / 2 - n / 4 + (m_checked ? n / 2 : 0);
        for (int length = n; length > 0; length -= 2) {
            painter.drawLine(x, y, x + length - 1, y);
            ++x;
            y += m_checked ? -1 : 1;
        }
        break;
    }
    case itSquare:
        if (m_checked)
            painter.fillRect(x0, y0, n, n, ink);
        else
            painter.drawRect(x0, y0, n, n);
        break;
    case itCircle:
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_checked)
            painter.setBrush(ink);
        painter.drawEllipse(QRectF(x0 + 0.5, y0 + 0.5, n - 1, n - 1));
        break;
    }
}

} // namespace rs
