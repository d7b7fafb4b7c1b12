// A container split into two sides by a bar the user drags. The split follows a resize by a chosen
// rule (proportional, one side fixed, middle, thirds) and is exposed as a ratio so that a settings
// file can keep it as an integer (ratio x 10000).
#pragma once

#include "controls/StyleSplitter.h"

#include <QWidget>

namespace rs {

// One side of a splitter panel: a plain container, never smaller than 50 x 50.
class TSplitterPanelSide : public QWidget
{
public:
    explicit TSplitterPanelSide(QWidget* parent = nullptr);
};

enum TSplitterPanelOrientation : int32_t { soHorizontal, soVertical };

enum TSplitterPanelResizeBehavior : int32_t {
    rbProportional,
    rbFixedSideA,
    rbFixedSideB,
    rbMiddle,
    rbThirdOne,
    rbThirdTwo,
};

// Horizontal: side A on the left, side B on the right, sizes measured along the width. Vertical:
// side A on top, measured along the height. The "extent" is the panel's size in that direction.
class TSplitterPanel : public TStyleSplitterBox
{
public:
    explicit TSplitterPanel(QWidget* parent = nullptr);

    // Index 0 is side A, 1 side B.
    [[nodiscard]] TSplitterPanelSide* Side(int index) const;
    [[nodiscard]] TStyleSplitter* Splitter() const;

    [[nodiscard]] TSplitterPanelOrientation SplitterOrientation() const { return m_orientation; }
    void SetSplitterOrientation(TSplitterPanelOrientation value);
    [[nodiscard]] TStyleSplitterStyle SplitterStyle() const { return HandleStyle(); }
    void SetSplitterStyle(TStyleSplitterStyle value) { SetHandleStyle(value); }
    [[nodiscard]] TSplitterPanelResizeBehavior ResizeBehavior() const { return m_behavior; }
    void SetResizeBehavior(TSplitterPanelResizeBehavior value);

    // The size of side A in pixels, read from the sides; a negative value is stored as 0.
    [[nodiscard]] int32_t SplitterPosition();
    void SetSplitterPosition(int32_t value);

    // A ratio below 0 or from 1 on is refused (False) and changes nothing; so is one the sides'
    // minimum sizes cannot take.
    bool SetSplitterRatio(double ratio);
    bool SetSplitterRatioAsInt(int32_t value) { return SetSplitterRatio(value / 10000.0); }
    // (size of side A + half the bar) / extent.
    [[nodiscard]] double GetSplitterRatio() const;
    [[nodiscard]] int32_t GetSplitterRatioAsInt() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int32_t Extent() const;
    [[nodiscard]] int32_t BarSize() const;
    [[nodiscard]] int32_t SideSize(int index) const;
    [[nodiscard]] int32_t MinimumSideSize(int index) const;
    bool ClampPosition(int32_t& position) const;
    bool ApplyPosition(int32_t position, bool storeRatio, bool storeFixed);
    void StoreRatio();
    void StoreFixedSize();
    void RecomputePosition();

    TSplitterPanelOrientation m_orientation = soHorizontal;
    TSplitterPanelResizeBehavior m_behavior = rbProportional;
    int32_t m_position = 98;
    double m_ratio = -1;
    int32_t m_fixedSize = -1;
    // Off while a position is being applied, so that the panel's own change is not taken for a
    // resize by the user.
    bool m_followResize = true;
};

} // namespace rs
