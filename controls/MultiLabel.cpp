// The three-text label.
#include "controls/MultiLabel.h"

#include "controls/FontHelpers.h"

#include <QEvent>
#include <QPainter>

namespace rs {

namespace {

    // The byte count is passed, so the conversion reads exactly the string's length as UTF-8.
    QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

TMultiLabel::TMultiLabel(QWidget* parent)
    : QWidget(parent)
{
    resize(200, 25);
}

// An unchanged text does nothing; a new one changes sizeHint, so the layout is told as well as the
// label repainted.
void TMultiLabel::SetCaption(std::string& caption, const std::string& value)
{
    if (value == caption)
        return;
    caption = value;
    updateGeometry();
    update();
}

void TMultiLabel::SetCaptionLeft(const std::string& value) { SetCaption(m_captionLeft, value); }
void TMultiLabel::SetCaptionCenter(const std::string& value) { SetCaption(m_captionCenter, value); }
void TMultiLabel::SetCaptionRight(const std::string& value) { SetCaption(m_captionRight, value); }

QSize TMultiLabel::sizeHint() const
{
    // A gap of one "W" between neighbouring texts keeps them apart when the owner uses this width.
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    int texts = 0;
    for (const std::string* caption : { &m_captionLeft, &m_captionCenter, &m_captionRight })
        if (!caption->empty()) {
            // Empty texts add neither width nor a gap; e.g. with only left and right set, the
            // width is their two advances plus one "W".
            width += metrics.horizontalAdvance(ToQString(*caption));
            ++texts;
        }
    if (texts > 1)
        width += (texts - 1) * metrics.horizontalAdvance(QLatin1Char('W'));
    return QSize(width, GetTextHeightWg(font()));
}

// Width 0 lets a layout squeeze the label to nothing.
QSize TMultiLabel::minimumSizeHint() const { return QSize(0, GetTextHeightWg(font())); }

void TMultiLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QString left = ToQString(rightToLeft ? m_captionRight : m_captionLeft);
    const QString right = ToQString(rightToLeft ? m_captionLeft : m_captionRight);
    const QString center = ToQString(m_captionCenter);
    // Each text is drawn from its own left edge at the top of the label.
    const auto drawAt = [&](int x, const QString& text) {
        if (!text.isEmpty())
            painter.drawText(QPoint(x, metrics.ascent()), text);
    };
    drawAt(0, left);
    drawAt(width() - metrics.horizontalAdvance(right), right);
    // Drawn last, so it lies over the outer texts where they overlap; e.g. a label 200 wide with a
    // centre text 40 wide draws it from x = 80.
    drawAt((width() - metrics.horizontalAdvance(center)) / 2, center);
}

void TMultiLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A direction change moves the outer texts but not the size, so a repaint is enough; a font
    // change alters the measured size, so the layout must ask again.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    else if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace rs
