// The plain container control every window built in code is made of: it draws no frame and no
// caption, never takes the keyboard focus, and raises its click event on the press of any mouse
// button (once per press, so a double click raises it twice).
#pragma once

#include "controls/ControlTypes.h"

#include <QWidget>

namespace rs {

class TRawPanel : public QWidget
{
public:
    explicit TRawPanel(QWidget* parent = nullptr);

    // clDefault shows the parent through the panel; any other colour fills it.
    [[nodiscard]] TColor Color() const { return m_color; }
    void SetColor(TColor value);

    // Without a layout the preferred size is the extent of the visible children, 0 x 0 without any.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TColor m_color = clDefault;
};

} // namespace rs
