// Measuring and alignment helpers shared by the control arranger and the dialogs built in code: the
// caption-width fit, the tallest of several controls, vertical centring of a row, the monospace font
// for edit controls, setting a check mark without events, the check-box pictures of list controls,
// mirroring a control's children for a right-to-left language, and asking for a folder.
#pragma once

#include "foundation/KVLBasic.h"
#include "localisation/SprConsts.h"

#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace rs {

// Controls handled together; null entries are allowed and skipped by every helper.
using TControlArray = std::vector<QWidget*>;

// The caption a control shows: a button's or label's text, a group box's title, else empty.
[[nodiscard]] QString ControlCaption(const QWidget& control);

// T is the caption's width in the control's own font. A push button gets and returns the width
// T + 2 x padding, at least the minimum; a check box only reports T + 25, at least the minimum, and
// keeps its width; any other control gets T + 2 x padding, at least the minimum, and returns its
// width as read back.
int32_t FitWidthToCaption(QWidget* control, int32_t minimumWidth, int32_t padding);

// The largest height among the given controls, 0 when all are null.
[[nodiscard]] int32_t GetMaxControlHeight(
    QWidget* c1, QWidget* c2, QWidget* c3 = nullptr, QWidget* c4 = nullptr, QWidget* c5 = nullptr);
[[nodiscard]] int32_t GetMaxHeight(const TControlArray& controls);
// The smallest top among the controls, 2147483647 when there are none.
[[nodiscard]] int32_t GetMinTop(const TControlArray& controls);
// Centres every control on the tallest one: top := smallest top + (tallest - own height) / 2.
void CenterControlsVertically(const TControlArray& controls);

// Sets the check mark of a check box or radio button with its signals blocked, so its click and
// change events stay quiet while their handlers stay in place; any other control is left alone.
void SetCheckedWithoutEvents(QWidget* control, bool checked);

// Gives the control the first installed monospace font; leaves it alone when none is installed.
void SetMonospaceFont(QWidget* control, const TStrArray& installedFonts);
void SetMonospaceFont(QWidget* control);
// Gives the controls the monospace font at the size whose line is as high as the reference
// control's line; leaves them alone when no monospace font is installed.
void SetMonospaceFontMatchingHeight(const TStrArray& installedFonts, const QWidget* reference, QWidget* c1,
    QWidget* c2 = nullptr, QWidget* c3 = nullptr, QWidget* c4 = nullptr, QWidget* c5 = nullptr);
void SetMonospaceFontMatchingHeight(const QWidget* reference, QWidget* c1, QWidget* c2 = nullptr, QWidget* c3 = nullptr,
    QWidget* c4 = nullptr, QWidget* c5 = nullptr);

// Appends the unchecked and then the checked check-box picture of the widget's style (the
// application's without a widget), drawn on the palette's base colour.
void FillCheckBoxImageList(QList<QPixmap>& images, const QWidget* styleSource = nullptr);
// Styles draw a check box's frame a shade darker than the window colour, which on dark rows is as
// dark as the rows themselves, so an unticked box would not be seen. On a palette whose rows
// (Base) are dark this sets the window colour so that the frame takes the shade halfway between the
// rows and their text, as a light palette's frame stands out; a light palette stays as it is.
void LightenCheckFrameOnDarkRows(QPalette& palette);

// Mirrors the control's children for the writing direction of the language and returns whether it
// did: children placed by hand move to the mirrored position, absolute left and right alignments
// are exchanged, and the control's layout direction follows, so layouts and the controls' own
// drawing mirror too. A control already in the language's direction is left alone.
bool FlipControlForLanguage(QWidget& control, LanguageId language);
// A plain-text label places its text by the text's own direction, so an English text stays on the
// left of a right-to-left window. This keeps the label's text on the side its window's reading
// direction starts from, now and after every change of direction.
void AlignLabelToReadingDirection(QLabel* label);
// Whether the control's children are mirrored now.
[[nodiscard]] bool IsControlFlipped(const QWidget& control);

} // namespace rs
