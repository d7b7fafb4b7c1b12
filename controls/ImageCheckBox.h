// A small painted two-state control without a caption: an arrow pointing down or up, an open or
// filled square, or an open or filled circle, toggled by the press of any mouse button. Panel
// headers use it as their open/closed arrow. Figures are drawn in the window-text colour, so they
// read on light and dark themes.
#pragma once

#include "controls/ControlTypes.h"

#include <QWidget>
#include <cstdint>

namespace rs {

enum TImageCheckBoxIconType : int32_t {
    itArrow = 0,
    itSquare = 1,
    itCircle = 2,
};

class TImageCheckBox : public QWidget
{
public:
    explicit TImageCheckBox(QWidget* parent = nullptr);

    [[nodiscard]] bool Checked() const { return m_checked; }
    // A changed value raises OnChange and repaints.
    void SetChecked(bool value);
    [[nodiscard]] int32_t IconSize() const { return m_iconSize; }
    void SetIconSize(int32_t value);
    [[nodiscard]] TImageCheckBoxIconType IconType() const { return m_iconType; }
    void SetIconType(TImageCheckBoxIconType value);

    // IconSize + 2 in both directions.
    [[nodiscard]] QSize sizeHint() const override;

    TNotifyEvent OnChange;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_checked = false;
    int32_t m_iconSize = 11;
    TImageCheckBoxIconType m_iconType = itArrow;
};

} // namespace rs
