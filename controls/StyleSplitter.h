// The bar between two resizable areas, with a choice of grip drawings: nothing, five small raised
// dots in its middle, a short line across it, or the style's own handle. Dragging and resizing are
// the splitter's own; only the drawing is chosen here.
#pragma once

#include "controls/ControlTypes.h"

#include <QSplitter>
#include <QSplitterHandle>

namespace rs {

enum TStyleSplitterStyle : int32_t { ssStyleNone, ssStyleDots, ssStyleOrthLine, ssStyleDefault };

class TStyleSplitter : public QSplitterHandle
{
public:
    // A horizontal orientation divides areas placed side by side: the bar stands upright.
    TStyleSplitter(Qt::Orientation orientation, QSplitter* parent);

    // The next repaint draws the new style.
    [[nodiscard]] TStyleSplitterStyle Style() const { return m_style; }
    void SetStyle(TStyleSplitterStyle value);
    // The background; clDefault takes the parent's window colour.
    [[nodiscard]] TColor Color() const { return m_color; }
    void SetColor(TColor value);

    // True when the bar stands upright (it divides areas placed side by side).
    [[nodiscard]] bool IsVertical() const { return orientation() == Qt::Horizontal; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TStyleSplitterStyle m_style = ssStyleNone;
    TColor m_color = clDefault;
};

// A splitter whose bars are style splitters of one style.
class TStyleSplitterBox : public QSplitter
{
public:
    explicit TStyleSplitterBox(Qt::Orientation orientation, QWidget* parent = nullptr);
    [[nodiscard]] TStyleSplitterStyle HandleStyle() const { return m_handleStyle; }
    void SetHandleStyle(TStyleSplitterStyle value);

protected:
    QSplitterHandle* createHandle() override;

private:
    TStyleSplitterStyle m_handleStyle = ssStyleNone;
};

} // namespace rs
