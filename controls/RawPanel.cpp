// The plain container control.
#include "controls/RawPanel.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace rs {

TRawPanel::TRawPanel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(100, 100);
}

void TRawPanel::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

QSize TRawPanel::sizeHint() const
{
    if (layout())
        return QWidget::sizeHint();
    QRect extent;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->isHidden())
            extent = extent.united(child->geometry());
    }
    if (extent.isNull())
        return QSize(0, 0);
    return QSize(std::max(0, extent.right() + 1), std::max(0, extent.bottom() + 1));
}

QSize TRawPanel::minimumSizeHint() const { return layout() ? QWidget::minimumSizeHint() : QSize(0, 0); }

void TRawPanel::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // The panel has handled the press; its parent must not see it as a press of its own.
    event->accept();
    if (OnClick)
        OnClick(this);
}

// The second press of a double click arrives as a double-click event; it counts as one more press.
void TRawPanel::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TRawPanel::paintEvent(QPaintEvent*)
{
    if (const std::optional<QColor> color = PaintColor(m_color, *this, QPalette::Window);
        color && m_color != clDefault) {
        QPainter painter(this);
        painter.fillRect(rect(), *color);
    }
}

void TRawPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

} // namespace rs
