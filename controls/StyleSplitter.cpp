// The style splitter.
#include "controls/StyleSplitter.h"

#include <QPainter>

namespace rs {

TStyleSplitter::TStyleSplitter(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{ }

// Unlike SetColor, this repaints even when the style is unchanged.
void TStyleSplitter::SetStyle(TStyleSplitterStyle value)
{
    m_style = value;
    update();
}

void TStyleSplitter::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

void TStyleSplitter::paintEvent(QPaintEvent* event)
{
    // The default style leaves all drawing to the handle's base class, including the background.
    if (m_style == ssStyleDefault) {
        QSplitterHandle::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The bar is filled only when PaintColor gives a colour for m_color.
    const std::optional<QColor> background = PaintColor(m_color, *this, QPalette::Window);
    if (background)
        painter.fillRect(rect(), *background);
    const QColor shadow = *PaintColor(clBtnShadow, *this, QPalette::Window);
    switch (m_style) {
    case ssStyleDots: {
        // Five raised dots along the bar, 3 pixels apart around its centre: the top-left pixel in
        // the shadow colour, the other three in the highlight colour.
        const QColor highlight = *PaintColor(clSystemColor + 20, *this, QPalette::Window);
        // For a horizontal splitter with a bar 5 wide and 100 high, the dots sit at x = 2 and y =
        // 44, 47, 50, 53 and 56.
        const int centreX = width() / 2;
        const int centreY = height() / 2;
        for (int offset : { -6, -3, 0, 3, 6 }) {
            const int x = IsVertical() ? centreX : centreX + offset;
            const int y = IsVertical() ? centreY + offset : centreY;
            painter.fillRect(x, y, 2, 2, highlight);
            painter.fillRect(x, y, 1, 1, shadow);
        }
        break;
    }
    case ssStyleOrthLine:
        // A line across the bar, 45 pixels from its start.
        painter.setPen(shadow);
        // An upright bar gets a horizontal line at y = 45; a lying bar gets a vertical one at x =
        // 45.
        if (IsVertical())
            painter.drawLine(0, 45, width(), 45);
        else
            painter.drawLine(45, 0, 45, height());
        break;
    case ssStyleNone:
    case ssStyleDefault:
        break;
    }
}

TStyleSplitterBox::TStyleSplitterBox(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{ }

void TStyleSplitterBox::SetHandleStyle(TStyleSplitterStyle value)
{
    m_handleStyle = value;
    // This reaches the handles that already exist. createHandle gives the same style to any made
    // later.
    for (int i = 0; i < count(); ++i)
        if (auto* splitter = dynamic_cast<TStyleSplitter*>(handle(i)))
            splitter->SetStyle(value);
}

QSplitterHandle* TStyleSplitterBox::createHandle()
{
    auto* splitter = new TStyleSplitter(orientation(), this);
    splitter->SetStyle(m_handleStyle);
    return splitter;
}

} // namespace rs
