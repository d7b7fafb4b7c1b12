// Shows a picture at its natural size, placed left, centred or right and top, middle or bottom, and
// fills the rest of the control by extending the picture's outermost rows and columns of pixels to
// the edges, so that a header picture blends into a control of any size. One-pixel border lines can
// be drawn on each side. The natural size is in device-independent pixels.
#pragma once

#include "controls/ControlTypes.h"

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace rs {

enum TOrientationHorizontal : int32_t { ohLeft, ohCenter, ohRight };
enum TOrientationVertical : int32_t { ovTop, ovMiddle, ovBottom };

class TStretchImage : public QWidget
{
public:
    explicit TStretchImage(QWidget* parent = nullptr);

    [[nodiscard]] const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& value);
    // The picture's natural size, 0 without a picture.
    [[nodiscard]] int32_t OriginalImageWidth() const;
    [[nodiscard]] int32_t OriginalImageHeight() const;

    // Plain fields: setting them does not repaint by itself.
    TOrientationHorizontal OrientationHorizontal = ohLeft;
    TOrientationVertical OrientationVertical = ovTop;
    bool DrawBorderTop = false;
    bool DrawBorderLeft = false;
    bool DrawBorderRight = false;
    bool DrawBorderBottom = false;
    TColor BorderColor = clBtnShadow;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace rs
