// Where the main window opens: at the position the start profile stored, or in the middle of the
// screen when it stored none, and always on a screen the user can reach.
#include "app/MainWindowPlacement.h"

#include "app/KVLSplashScreen.h"
#include "app/KVTProgObj.h"
#include "app/u_prog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace rs {

namespace {

    // The start of a span of the given length within an area: wholly inside where it fits, else
    // starting inside the area and reaching at least kVisibleWindowPart pixels into it.
    int PlaceSpan(int start, int length, int areaStart, int areaLength)
    {
        if (length <= areaLength)
            return std::clamp(start, areaStart, areaStart + areaLength - length);
        return std::clamp(start, areaStart, std::max(areaStart, areaStart + areaLength - kVisibleWindowPart));
    }

    int64_t Overlap(const QRect& a, const QRect& b)
    {
        const QRect common = a.intersected(b);
        return common.isEmpty() ? 0 : int64_t(common.width()) * common.height();
    }

    // The window's outer rectangle: its frame position and the size of its frame, which before the
    // window is first shown is its own size.
    QRect FrameOf(const QWidget& window) { return QRect(window.pos(), window.frameGeometry().size()); }

} // namespace

QRect KeptOnArea(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    return QRect(QPoint(PlaceSpan(frame.left(), frame.width(), available.left(), available.width()),
                     PlaceSpan(frame.top(), frame.height(), available.top(), available.height())),
        frame.size());
}

QRect FittedOnArea(const QRect& frame, const QSize& leastFrame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    const QSize size(std::max(std::min(frame.width(), available.width()), leastFrame.width()),
        std::max(std::min(frame.height(), available.height()), leastFrame.height()));
    return KeptOnArea(QRect(frame.topLeft(), size), available);
}

namespace {

    const QScreen* ScreenShowingMostOf(const QRect& frame)
    {
        const QScreen* best = nullptr;
        int64_t bestOverlap = 0;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const int64_t overlap = Overlap(frame, screen->availableGeometry());
            if (overlap > bestOverlap) {
                best = screen;
                bestOverlap = overlap;
            }
        }
        return best ? best : QGuiApplication::primaryScreen();
    }

    // Gives the window the outer rectangle fitted onto its screen; the size is the window's own,
    // which is the outer size less the frame the window manager adds.
    void FitOnScreen(QWidget& window)
    {
        const QRect frame = FrameOf(window);
        const QScreen* screen = ScreenShowingMostOf(frame);
        if (!screen)
            return;
        const QSize decoration = frame.size() - window.size();
        const QRect fitted = FittedOnArea(frame, window.minimumSize() + decoration, screen->availableGeometry());
        if (fitted.size() != frame.size())
            window.resize(fitted.size() - decoration);
        if (fitted.topLeft() != frame.topLeft())
            window.move(fitted.topLeft());
    }

} // namespace

void MoveWindowOnScreen(QWidget& window)
{
    const QRect frame = FrameOf(window);
    const QScreen* screen = ScreenShowingMostOf(frame);
    if (!screen)
        return;
    const QRect kept = KeptOnArea(frame, screen->availableGeometry());
    if (kept.topLeft() != frame.topLeft())
        window.move(kept.topLeft());
}

void KeepWindowOnScreen(QWidget& window)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        MoveWindowOnScreen(window);
    else
        FitOnScreen(window);
}

void FitBeforeMaximising(QWidget& window)
{
    if (!(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        FitOnScreen(window);
}

void ShowMainWindow(Tprog& window)
{
    const Qt::Orientations restored = window.SP->RestoredWindowPosition();
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && restored != (Qt::Horizontal | Qt::Vertical)) {
        const QPoint centred = screen->availableGeometry().center() - window.rect().center();
        QPoint position = window.pos();
        if (!(restored & Qt::Horizontal))
            position.setX(centred.x());
        if (!(restored & Qt::Vertical))
            position.setY(centred.y());
        window.move(position);
    }
    KeepWindowOnScreen(window);
    window.show();
    // Only the shown window has its frame, which may reach past the screen's edge.
    KeepWindowOnScreen(window);
    // The splash stays above the window that appears after it, also where no window manager keeps
    // it on top.
    if (TSplashScreen* splash = CurrentSplashScreen())
        splash->raise();
}

} // namespace rs
