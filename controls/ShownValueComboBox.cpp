// The combo box that draws its value in the value's own direction; see ShownValueComboBox.h.
#include "controls/ShownValueComboBox.h"

#include "foundation/KVLGraphics.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace rs {

namespace {

    // An entry of the opened list, shortened at its own end and drawn as an isolate of its own
    // direction, as the closed box draws its value: the toolkit would cut it in the middle, in the
    // window's direction, so that the two halves of a long English name in an Arabic window changed
    // places around the ellipsis.
    class TOwnEndDelegate final : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

    protected:
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
        {
            QStyledItemDelegate::initStyleOption(option, index);
            if (!(option->features & QStyleOptionViewItem::HasDisplay) || option->text.isEmpty())
                return;
            const QWidget* widget = option->widget;
            const QStyle* style = widget ? widget->style() : QApplication::style();
            // The style keeps a margin on either side of the text inside the rectangle it gives it.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
            option->text = IsolatedInOwnDirection(option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(room, 0)));
            option->textElideMode = Qt::ElideNone;
        }
    };

} // namespace

TShownValueComboBox::TShownValueComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new TOwnEndDelegate(this));
}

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
