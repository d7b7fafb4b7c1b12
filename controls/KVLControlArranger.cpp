// The layout cursor of the dialogs built in code.
#include "controls/KVLControlArranger.h"

#include "controls/KVLControlHelpers.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QWidget>

namespace rs {

// Puts the cursor at the given point and clears what was last placed, so the next PlaceBelow or
// PlaceRight lands exactly there, with no gap added.
void TControlArranger::MoveTo(int32_t left, int32_t top)
{
    CurrentLeft = left;
    CurrentTop = top;
    LastWidth = 0;
    LastHeight = 0;
}

void TControlArranger::ResetToStart() { MoveTo(StartLeft, StartTop); }

// Back to the start column on the same line; LastHeight is kept, so a following PlaceBelow still
// steps below the open line.
void TControlArranger::ResetLeft()
{
    CurrentLeft = StartLeft;
    LastWidth = 0;
}

// Only sets the point that ResetToStart returns to; the cursor stays where it is until then.
void TControlArranger::SetStartPosition(int32_t left, int32_t top)
{
    StartLeft = left;
    StartTop = top;
    LastWidth = 0;
    LastHeight = 0;
}

// Leaves the cursor alone and records the control's size, which the next step below or to the
// right moves past.
void TControlArranger::PlaceControlAt(QWidget* control, int32_t left, int32_t top)
{
    if (!control)
        return;
    control->move(left, top);
    LastHeight = control->height();
    LastWidth = control->width();
}

// Where a control would go below the open line; e.g. CurrentTop 10, LastHeight 23 and gap 7 give
// 40.
int32_t TControlArranger::GetNextTop() const { return CurrentTop + LastHeight + GapVertical; }

void TControlArranger::PlaceBelow(QWidget* control)
{
    if (!control)
        return;
    // The first control after MoveTo sits at CurrentTop itself; each later one steps down by the
    // last height plus the gap.
    if (LastHeight > 0)
        CurrentTop += LastHeight + GapVertical;
    PlaceControlAt(control, CurrentLeft, CurrentTop);
}

void TControlArranger::PlaceControlsBelow(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        PlaceBelow(control);
}

void TControlArranger::PlaceButtonBelow(QWidget* button)
{
    SizeButton(button);
    PlaceBelow(button);
}

// With heights 23 and 17 the row is 23 high, and the shorter control goes 3 below the line's top,
// since (23 - 17) / 2 = 3.
void TControlArranger::LayOutRow(QWidget* const (&controls)[5])
{
    // Every control is centred on the tallest; the division rounds toward zero.
    const int32_t rowHeight = GetMaxControlHeight(controls[0], controls[1], controls[2], controls[3], controls[4]);
    int32_t x = CurrentLeft;
    for (QWidget* control : controls) {
        if (!control)
            continue;
        // Null slots take no room: x advances only past real controls.
        control->move(x, CurrentTop + (rowHeight - control->height()) / 2);
        x += control->width() + GapHorizontal;
    }
    // LastWidth is the position after the row's trailing gap, counted from the container's edge.
    LastHeight = rowHeight;
    LastWidth = x;
}

void TControlArranger::PlaceRow(QWidget* c1, QWidget* c2, QWidget* c3, QWidget* c4, QWidget* c5)
{
    // The row opens a new line just as PlaceBelow does, then lays out from CurrentLeft.
    if (LastHeight > 0)
        CurrentTop += LastHeight + GapVertical;
    LayOutRow({ c1, c2, c3, c4, c5 });
}

void TControlArranger::PlaceButtonRow(QWidget* b1, QWidget* b2, QWidget* b3, QWidget* b4, QWidget* b5)
{
    for (QWidget* button : { b1, b2, b3, b4, b5 })
        SizeButton(button);
    PlaceRow(b1, b2, b3, b4, b5);
}

void TControlArranger::PlaceRight(QWidget* control)
{
    if (!control)
        return;
    // The first control of a cleared line goes at CurrentLeft; later ones step right by the last
    // width plus the gap.
    if (LastWidth > 0)
        CurrentLeft += LastWidth + GapHorizontal;
    PlaceControlAt(control, CurrentLeft, CurrentTop);
}

void TControlArranger::PlaceRowRight(QWidget* c1, QWidget* c2, QWidget* c3, QWidget* c4, QWidget* c5)
{
    if (LastWidth > 0)
        CurrentLeft += LastWidth + GapHorizontal;
    LayOutRow({ c1, c2, c3, c4, c5 });
}

// Only the top moves and LastHeight stays, so the next PlaceBelow adds both the space and the
// usual step; with 18 the half is 9 and the third is 6.
void TControlArranger::AddSpace() { CurrentTop += SpaceStep; }
void TControlArranger::AddHalfSpace() { CurrentTop += SpaceStep / 2; }
void TControlArranger::AddThirdSpace() { CurrentTop += SpaceStep / 3; }

void TControlArranger::SizeButton(QWidget* button) const
{
    if (button)
        FitWidthToCaption(button, ButtonMinWidth, ButtonPadding);
}

// The cursor is not touched; each button keeps its own top, and only the first keeps its left.
void TControlArranger::ArrangeButtonsInRow(QWidget* b1, QWidget* b2, QWidget* b3, QWidget* b4, QWidget* b5) const
{
    bool started = false;
    int32_t x = 0;
    for (QWidget* button : { b1, b2, b3, b4, b5 }) {
        if (!button)
            continue;
        SizeButton(button);
        if (!started) {
            started = true;
            x = button->x();
        } else {
            button->move(x, button->y());
        }
        x += button->width() + GapHorizontal;
    }
}

void TControlArranger::StretchToParentWidth(QWidget* control, bool inset) const
{
    if (!control || !control->parentWidget())
        return;
    QWidget* parent = control->parentWidget();
    int32_t width = parent->width();
    // Inside a scroll area the room is its visible area, without the vertical scroll bar.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
        width = area->viewport()->width();
    else if (QWidget* viewport = parent->parentWidget())
        if (auto* scrollArea = qobject_cast<QScrollArea*>(viewport->parentWidget());
            scrollArea && scrollArea->widget() == parent)
            width = scrollArea->viewport()->width();
    // Parent 400 wide with CurrentLeft 10: not inset gives left 0 and width 400, inset gives left
    // 10 and width 380.
    int32_t left = 0;
    if (inset) {
        left = CurrentLeft;
        width -= 2 * CurrentLeft;
    }
    // The clamp keeps a parent narrower than both insets from giving a negative width; the control
    // keeps its top and height.
    control->setGeometry(left, control->y(), std::max(0, width), control->height());
}

} // namespace rs
