// The combo box that draws its value in the value's own direction; see ShownValueComboBox.h.
#include "controls/ShownValueComboBox.h"

#include "foundation/KVLGraphics.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace rs {

void TShownValueComboBox::paintEvent(QPaintEvent* event)
{
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The icon, when there is one, takes its part of the field first.
    const int textWidth = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
    // The value is shortened at its end in its own order, and drawn as an isolate of its own direction:
    // in a window of the other direction, the ellipsis and a closing bracket stay at the value's end
    // instead of moving to the window's side of it.
    option.currentText
        = IsolatedInOwnDirection(fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(textWidth, 0)));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace rs
