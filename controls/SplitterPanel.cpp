// The splitter panel: two sides split by a draggable bar, with the split kept as a ratio.
#include "controls/SplitterPanel.h"

#include <QResizeEvent>
#include <QScopeGuard>
#include <cmath>

namespace rs {

namespace {

    // Every bar between the two sides is this many pixels thick. BarSize reads it back through
    // handleWidth, so all ratio and target sums use the handle's actual width.
    constexpr int32_t kBarSize = 5;
    // Each side's minimum in both directions. ClampPosition reads these minimums back from the
    // sides, so with two sides of 50 a panel needs more than 100 pixels of extent before any
    // position is accepted.
    constexpr int32_t kMinimumSide = 50;

    // Halves round to even, so a split in the middle does not drift by a pixel per resize.
    int32_t RoundEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

} // namespace

TSplitterPanelSide::TSplitterPanelSide(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(kMinimumSide, kMinimumSide);
}

TSplitterPanel::TSplitterPanel(QWidget* parent)
    : TStyleSplitterBox(Qt::Horizontal, parent)
{
    // A drag therefore stops at a side's minimum size instead of collapsing that side to nothing.
    setChildrenCollapsible(false);
    setHandleWidth(kBarSize);
    // With exactly two widgets, handle(1) is the one visible bar between them; Splitter relies on
    // that index.
    addWidget(new TSplitterPanelSide(this));
    addWidget(new TSplitterPanelSide(this));
    // Side B takes what the panel gains, as side A keeps its position until a rule moves it.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // Only a drag by the user should reach this. After a drag, the position, ratio and fixed size
    // are all taken from the new sides, so the next resize keeps the split the user dragged to.
    connect(this, &QSplitter::splitterMoved, this, [this](int, int) {
        if (!m_followResize)
            return;
        m_position = SideSize(0);
        StoreRatio();
        StoreFixedSize();
    });
    // For example, an extent of 200 and the initial position of 98 ask for sides of 98 and 200 -
    // 98 - 5 = 97. The stored ratio is then (98 + 2.5) / 200 = 0.5025.
    resize(200, 200);
    ApplyPosition(m_position, true, true);
}

TSplitterPanelSide* TSplitterPanel::Side(int index) const
{
    // This gives nullptr for an index outside the widgets or for a widget that is not a side.
    return index >= 0 && index < count() ? dynamic_cast<TSplitterPanelSide*>(widget(index)) : nullptr;
}

TStyleSplitter* TSplitterPanel::Splitter() const { return dynamic_cast<TStyleSplitter*>(handle(1)); }

void TSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    setOrientation(value == soHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The current position is reapplied along the new direction. The ratio is refreshed only under
    // a fixed behaviour, where ApplyPosition always stores it.
    ApplyPosition(m_position, false, false);
}

void TSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior value)
{
    if (value == m_behavior)
        return;
    m_behavior = value;
    // This runs before the ratio and the recompute, so that switching to a fixed behaviour
    // captures the side's current size. Proportional and fixed behaviours keep the ratio already
    // stored.
    StoreFixedSize();
    if (value == rbMiddle)
        m_ratio = 0.5;
    else if (value == rbThirdOne)
        m_ratio = 1.0 / 3;
    else if (value == rbThirdTwo)
        m_ratio = 2.0 / 3;
    RecomputePosition();
}

int32_t TSplitterPanel::SplitterPosition()
{
    // A position of -1 skips setSizes. The call only reads side A back into m_position and
    // refreshes the ratio.
    ApplyPosition(-1, true, false);
    return m_position;
}

void TSplitterPanel::SetSplitterPosition(int32_t value)
{
    // A 0 is stored but leaves the sides as they are, because ApplyPosition sets sizes only for a
    // positive position and then re-reads m_position from side A.
    value = std::max(value, 0);
    if (value == m_position)
        return;
    m_position = value;
    ApplyPosition(value, true, true);
}

bool TSplitterPanel::SetSplitterRatio(double ratio)
{
    // Written as a negated test, this also refuses NaN.
    if (!(ratio >= 0 && ratio < 1))
        return false;
    // This targets the bar's middle at the ratio. Extent 400, ratio 0.5 and bar 5 give 200 - 2.5 =
    // 197.5, which rounds to 198.
    int32_t position = RoundEven(Extent() * ratio - 0.5 * BarSize());
    // On refusal only the local copy was clamped, so nothing changes.
    if (!ClampPosition(position))
        return false;
    if (position != m_position) {
        m_position = position;
        ApplyPosition(position, true, true);
    }
    return true;
}

double TSplitterPanel::GetSplitterRatio() const
{
    const int32_t extent = Extent();
    if (extent <= 0)
        return m_ratio;
    // This is the inverse of SetSplitterRatio's sum. Before the panel has an extent, the stored
    // ratio is returned instead.
    return (SideSize(0) + 0.5 * BarSize()) / extent;
}

// A ratio of 0.5025 gives 5025.
int32_t TSplitterPanel::GetSplitterRatioAsInt() const { return RoundEven(GetSplitterRatio() * 10000); }

void TSplitterPanel::resizeEvent(QResizeEvent* event)
{
    // The base class first shares the new space out by stretch factor. The rule then overrides
    // that, except while the panel applies a position itself.
    TStyleSplitterBox::resizeEvent(event);
    if (m_followResize)
        RecomputePosition();
}

int32_t TSplitterPanel::Extent() const { return m_orientation == soHorizontal ? width() : height(); }

int32_t TSplitterPanel::BarSize() const { return handleWidth(); }

int32_t TSplitterPanel::SideSize(int index) const
{
    const QList<int> list = sizes();
    return index < list.size() ? list[index] : 0;
}

int32_t TSplitterPanel::MinimumSideSize(int index) const
{
    const TSplitterPanelSide* side = Side(index);
    if (!side)
        return 0;
    return m_orientation == soHorizontal ? side->minimumWidth() : side->minimumHeight();
}

// The bounds are side A's minimum and the extent less side B's minimum; the bar is not subtracted.
// With extent 200 and minimums of 50 the range is 50 to 150. With extent 100 both bounds are 50,
// so the position is clamped to 50 but false is returned.
bool TSplitterPanel::ClampPosition(int32_t& position) const
{
    const int32_t lower = MinimumSideSize(0);
    const int32_t upper = Extent() - MinimumSideSize(1);
    position = std::min(std::max(position, lower), upper);
    return lower < upper;
}

bool TSplitterPanel::ApplyPosition(int32_t position, bool storeRatio, bool storeFixed)
{
    // Following resizes comes back on every way out.
    m_followResize = false;
    const auto restore = qScopeGuard([this] { m_followResize = true; });
    const int32_t extent = Extent();
    // Sizes are set only for a position strictly between 0 and the extent. Side B gets the rest
    // less the bar, and never less than 0.
    if (position > 0 && extent > position)
        setSizes({ position, std::max(extent - position - BarSize(), 0) });
    // The position is read back from the sides, since the splitter may move the bar to respect the
    // minimum sizes.
    m_position = SideSize(0);
    // Under a fixed behaviour the ratio is always kept current, so switching back to proportional
    // starts from the split on screen.
    if (storeRatio || m_behavior == rbFixedSideA || m_behavior == rbFixedSideB)
        StoreRatio();
    if (storeFixed)
        StoreFixedSize();
    return true;
}

void TSplitterPanel::StoreRatio()
{
    const int32_t extent = Extent();
    const int32_t sideA = SideSize(0);
    // With no extent or an empty side A the previous ratio stays. This covers the case before the
    // first layout.
    if (extent > 0 && sideA > 0)
        m_ratio = (0.5 * BarSize() + sideA) / extent;
}

void TSplitterPanel::StoreFixedSize()
{
    // Other behaviours leave the last fixed size untouched.
    if (m_behavior == rbFixedSideA)
        m_fixedSize = SideSize(0);
    else if (m_behavior == rbFixedSideB)
        m_fixedSize = SideSize(1);
}

void TSplitterPanel::RecomputePosition()
{
    const bool fixed = m_behavior == rbFixedSideA || m_behavior == rbFixedSideB;
    // A stored value of -1 means nothing has been captured yet. The initial ratio of -1 keeps a
    // proportional panel from moving until a ratio is stored.
    if ((m_behavior == rbProportional && m_ratio < 0) || (fixed && m_fixedSize < 0))
        return;
    const double bar = BarSize();
    const double extent = Extent();
    double target = 0;
    switch (m_behavior) {
    case rbProportional:
        target = extent * m_ratio - 0.5 * bar;
        break;
    case rbFixedSideA:
        target = m_fixedSize;
        break;
    case rbFixedSideB:
        // For example, extent 400, fixed side B 150 and bar 5 give a target of 245.
        target = extent - m_fixedSize - bar;
        break;
    case rbMiddle:
        target = extent * 0.5 - 0.5 * bar;
        break;
    case rbThirdOne:
        // Extent 300 and bar 5 give 100 - 2.5 = 97.5, which rounds to 98.
        target = extent / 3 - 0.5 * bar;
        break;
    case rbThirdTwo:
        target = extent / 3 * 2 - 0.5 * bar;
        break;
    }
    int32_t position = RoundEven(target);
    // When neither side can meet its minimum, the splitter keeps its own sharing out.
    if (!ClampPosition(position))
        return;
    // The splitter's own resize handling shares the change out by itself, so the sides are set
    // whenever they differ from the rule, not only when the position does.
    if (position != m_position || position != SideSize(0)) {
        m_position = position;
        ApplyPosition(position, false, false);
    }
}

} // namespace rs
