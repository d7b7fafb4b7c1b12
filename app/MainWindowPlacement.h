// Where the main window opens: at the position the start profile stored, or in the middle of the
// screen when it stored none, and always on a screen the user can reach.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace rs {

class Tprog;

// The least part of a window that stays on the screen when the whole window does not fit it.
inline constexpr int kVisibleWindowPart = 50;

// The window's outer rectangle moved onto an available area: wholly inside it where it fits, and
// otherwise with its top left corner inside, at least kVisibleWindowPart pixels from the far edges.
[[nodiscard]] QRect KeptOnArea(const QRect& frame, const QRect& available);

// The window's outer rectangle made to fit an available area: no larger than the area, but never
// below the least outer size the window allows, and then kept on the area as KeptOnArea keeps it.
[[nodiscard]] QRect FittedOnArea(const QRect& frame, const QSize& leastFrame, const QRect& available);

// Moves a top-level window onto the available area of the screen that shows most of it (the
// primary screen when none does), keeping its size.
void MoveWindowOnScreen(QWidget& window);

// The same, and a window in its normal state is also made no larger than that area (down to its
// least size), so that its edges and the buttons along them can be reached.
void KeepWindowOnScreen(QWidget& window);

// Fits the window's normal size and position to its screen before it is maximised, so that the
// window manager restores it to a rectangle the user can reach, not to a size larger than the screen.
void FitBeforeMaximising(QWidget& window);

// Centres the window on the primary screen along each axis for which no stored position was
// restored, keeps it on a screen, shows it, and keeps the splash picture above it.
void ShowMainWindow(Tprog& window);

} // namespace rs
