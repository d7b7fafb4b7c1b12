// Where the main window opens: at the position the start profile stored, or in the middle of the
// screen when it stored none, and always on a screen the user can reach.
#pragma once

#include <QRect>

class QWidget;

namespace rs {

class Tprog;

// The least part of a window that stays on the screen when the whole window does not fit it.
inline constexpr int kVisibleWindowPart = 50;

// The window's outer rectangle moved onto an available area: wholly inside it where it fits, and
// otherwise with its top left corner inside, at least kVisibleWindowPart pixels from the far edges.
[[nodiscard]] QRect KeptOnArea(const QRect& frame, const QRect& available);

// Moves a top-level window onto the available area of the screen that shows most of it (the
// primary screen when none does).
void KeepWindowOnScreen(QWidget& window);

// Centres the window on the primary screen along each axis for which no stored position was
// restored, keeps it on a screen, shows it, and keeps the splash picture above it.
void ShowMainWindow(Tprog& window);

} // namespace rs
