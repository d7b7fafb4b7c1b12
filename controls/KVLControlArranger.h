// The layout cursor with which dialogs and panels are built in code: it walks down a container line
// by line, puts controls below one another or side by side with fixed gaps, centres a row's
// controls on the tallest one, sizes buttons to their captions and stretches a control across its
// parent. Forms are laid out left to right; FlipControlForLanguage mirrors them afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>

class QWidget;

namespace rs {

class TControlArranger
{
public:
    int32_t StartLeft = 0;
    int32_t StartTop = 0;
    int32_t CurrentLeft = 0;
    int32_t CurrentTop = 0;
    int32_t GapVertical = 7;
    int32_t GapHorizontal = 7;
    int32_t SpaceStep = 18;
    int32_t ButtonMinWidth = 75;
    int32_t ButtonPadding = 13;
    // What the last placing operation recorded; 0 means nothing is placed on the line yet.
    int32_t LastWidth = 0;
    int32_t LastHeight = 0;

    void MoveTo(int32_t left, int32_t top);
    void ResetToStart();
    void ResetLeft();
    void SetStartPosition(int32_t left, int32_t top);
    void PlaceControlAt(QWidget* control, int32_t left, int32_t top);
    [[nodiscard]] int32_t GetNextTop() const;

    // A new line below the open one.
    void PlaceBelow(QWidget* control);
    // PlaceBelow for each given control in order; null entries are skipped.
    void PlaceControlsBelow(std::initializer_list<QWidget*> controls);
    void PlaceButtonBelow(QWidget* button);
    // A new line with the controls left to right, each centred on the tallest.
    void PlaceRow(QWidget* c1, QWidget* c2, QWidget* c3 = nullptr, QWidget* c4 = nullptr, QWidget* c5 = nullptr);
    void PlaceButtonRow(QWidget* b1, QWidget* b2, QWidget* b3 = nullptr, QWidget* b4 = nullptr, QWidget* b5 = nullptr);
    // Continues the open line to the right.
    void PlaceRight(QWidget* control);
    void PlaceRowRight(QWidget* c1, QWidget* c2, QWidget* c3 = nullptr, QWidget* c4 = nullptr, QWidget* c5 = nullptr);

    void AddSpace();
    void AddHalfSpace();
    void AddThirdSpace();

    // Fits the button's width to its caption in its own font; the button is not moved.
    void SizeButton(QWidget* button) const;
    // Sizes the given buttons and lines them up from the first one's own left edge.
    void ArrangeButtonsInRow(
        QWidget* b1, QWidget* b2 = nullptr, QWidget* b3 = nullptr, QWidget* b4 = nullptr, QWidget* b5 = nullptr) const;
    // Makes the control as wide as its parent (its visible area for a scroll area), or, inset, as
    // wide less CurrentLeft on both sides.
    void StretchToParentWidth(QWidget* control, bool inset) const;

private:
    void LayOutRow(QWidget* const (&controls)[5]);
};

} // namespace rs
