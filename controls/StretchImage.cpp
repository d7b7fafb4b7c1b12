// The picture with extended edges.
#include "controls/StretchImage.h"

#include <QPainter>

namespace rs {

TStretchImage::TStretchImage(QWidget* parent)
    : QWidget(parent)
{
    // SetPicture asks for a new layout because sizeHint is the picture's natural size.
    resize(100, 100);
}

void TStretchImage::SetPicture(const QImage& value)
{
    m_picture = value;
    updateGeometry();
    update();
}

int32_t TStretchImage::OriginalImageWidth() const
{
    // The device-independent size divides by the image's device pixel ratio. A 200-pixel image at
    // ratio 2 counts as 100.
    return m_picture.isNull() ? 0 : int32_t(m_picture.deviceIndependentSize().width());
}

int32_t TStretchImage::OriginalImageHeight() const
{
    return m_picture.isNull() ? 0 : int32_t(m_picture.deviceIndependentSize().height());
}

QSize TStretchImage::sizeHint() const { return QSize(OriginalImageWidth(), OriginalImageHeight()); }

void TStretchImage::paintEvent(QPaintEvent*)
{
    const int gw = OriginalImageWidth();
    const int gh = OriginalImageHeight();
    if (gw < 1 || gh < 1)
        return;
    const int w = width();
    const int h = height();
    // When centred, a control 300 wide with a picture 100 wide gives x = 100. In a control
    // narrower than the picture, x can be negative; the picture is then clipped and no side strip
    // is drawn.
    const int x = OrientationHorizontal == ohLeft ? 0 : OrientationHorizontal == ohCenter ? (w - gw) / 2 : w - gw;
    const int y = OrientationVertical == ovTop ? 0 : OrientationVertical == ovMiddle ? (h - gh) / 2 : h - gh;
    // These are raw pixel counts. The source rectangles of the edge strips are in pixels, which
    // differ from gw and gh for a high-DPI image.
    const int pw = m_picture.width();
    const int ph = m_picture.height();

    QPainter painter(this);
    // The target is gw by gh, so an image with a pixel ratio above 1 is drawn at its natural size.
    painter.drawImage(QRect(x, y, gw, gh), m_picture);
    // Each edge strip is the picture's outermost column or row of pixels stretched to the edge,
    // which paints every row (or column) in the colour of its own edge pixel.
    if (x + gw < w)
        painter.drawImage(QRect(x + gw, y, w - x - gw, gh), m_picture, QRect(pw - 1, 0, 1, ph));
    if (y + gh < h)
        painter.drawImage(QRect(x, y + gh, gw, h - y - gh), m_picture, QRect(0, ph - 1, pw, 1));
    if (x > 0)
        painter.drawImage(QRect(0, y, x, gh), m_picture, QRect(0, 0, 1, ph));
    if (y > 0)
        painter.drawImage(QRect(x, 0, gw, y), m_picture, QRect(0, 0, pw, 1));
    // The corners take the colour of the nearest corner pixel.
    const auto pixel = [&](int column, int row) { return m_picture.pixelColor(column, row); };
    if (x + gw < w && y + gh < h)
        painter.fillRect(QRect(x + gw, y + gh, w - x - gw, h - y - gh), pixel(pw - 1, ph - 1));
    if (x > 0 && y > 0)
        painter.fillRect(QRect(0, 0, x, y), pixel(0, 0));
    if (x + gw < w && y > 0)
        painter.fillRect(QRect(x + gw, 0, w - x - gw, y), pixel(pw - 1, 0));
    if (x > 0 && y + gh < h)
        painter.fillRect(QRect(0, y + gh, x, h - y - gh), pixel(0, ph - 1));

    // When PaintColor gives no colour, no border is drawn. The lines go over the outermost pixels,
    // on top of the picture and its fill.
    const std::optional<QColor> border = PaintColor(BorderColor, *this, QPalette::Dark);
    if (!border)
        return;
    painter.setPen(*border);
    if (DrawBorderTop)
        painter.drawLine(0, 0, w - 1, 0);
    if (DrawBorderLeft)
        painter.drawLine(0, 0, 0, h - 1);
    if (DrawBorderRight)
        painter.drawLine(w - 1, 0, w - 1, h - 1);
    if (DrawBorderBottom)
        painter.drawLine(0, h - 1, w - 1, h - 1);
}

} // namespace rs
