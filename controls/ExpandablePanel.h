// A container whose height the user changes by dragging a strip along its bottom edge, with an
// optional small plus button in its bottom-right corner (bottom-left in right-to-left layout) that
// asks the owner for a larger editor. The height the user drags to is the panel's preferred height;
// it never drops below the panel's minimum height or below the strip itself, so the strip can always
// be caught again.
#pragma once

#include "controls/ControlTypes.h"

#include <QWidget>
#include <cstdint>
#include <string>

namespace rs {

class TExpandablePanel : public QWidget
{
public:
    explicit TExpandablePanel(QWidget* parent = nullptr);

    // Height in pixels of the drag strip along the bottom edge; below 1 there is none.
    int32_t ResizeAreaBottom = 10;
    bool ShowButtonPlus = false;
    TNotifyEvent OnButtonPlusClick;
    // The tool tip over the plus button; empty leaves the panel's tool tip alone.
    std::string HintButtonPlus;

    // The height the panel asks for: its own until the user drags it.
    [[nodiscard]] int32_t PreferredHeight() const { return m_height; }
    void SetPreferredHeight(int32_t value);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] bool OnButtonPlus(const QPoint& pos) const;
    [[nodiscard]] bool OnDragStrip(const QPoint& pos) const;

    int32_t m_height = 150;
    bool m_resizing = false;
    int32_t m_dragStartY = 0;
    int32_t m_dragStartHeight = 150;
};

} // namespace rs
