// Whether the window can reach a display, asked before the toolkit is started: the toolkit's
// platform plugin ends the process with an abort and a core dump when the display it is given
// cannot be used, so the program asks first and, without a display it can use, says so and ends.
// The check asks what the toolkit will really use: the platforms it would try, of those only the
// ones installed, and the screen it would open. What it cannot foresee the program's start catches
// as the toolkit's fatal failure to start its platform.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>

namespace rs {

// What a check of a display found: it can serve the window; it cannot (none is named, nothing
// listens there, it refused the connection or this user at once, it lacks what the window needs);
// or it took the connection in, or holds it waiting, and did not answer within the check's wait.
// The last is a display that is set and slow or stopped, not a missing one, and is named as such.
enum TDisplayAnswer {
    daServes,
    daUnusable,
    daSilent,
};

// Whether an X server answers at the display (the "-display" name given, else DISPLAY), lets this
// user in and has the screen the display names (":0.1" names screen 1): a connection is opened and
// closed again through the same client library the toolkit's X11 plugin connects with (loaded at
// run time, so that the program links no X11 library), which reads DISPLAY and the authorisation
// file as the plugin will. Unusable when no display is named, or when that library is not there,
// since the plugin then cannot load either; silent when the server has not let the client in
// within wait: a server that accepts the connection and never answers would hold the start for ever.
inline constexpr std::chrono::milliseconds kDisplayWait { 5000 };
[[nodiscard]] TDisplayAnswer X11DisplayAnswer(
    const QString& displayName = QString(), std::chrono::milliseconds wait = kDisplayWait);

// While set, a connection to an X server that breaks (the X client library's fatal input/output
// error, after which it would end the process with exit code 1) calls onBroken, which ends the
// process itself. The toolkit puts its own handler in place when it connects, so the window's start
// sets this once before the toolkit starts and once after; nullptr puts back the handler that was
// in place when it was last set. Nothing happens where the X client library is not installed.
using TDisplayBrokenHandler = void (*)();
void SetX11ConnectionBrokenHandler(TDisplayBrokenHandler onBroken);

// Whether a Wayland compositor listens at WAYLAND_DISPLAY: a path, or a name inside
// XDG_RUNTIME_DIR, whose socket must accept a connection within wait. A compositor lets every
// client that can reach its socket in; one whose queue of connections waiting to be taken in stays
// full holds the start no longer than wait, and is silent. Serves when WAYLAND_SOCKET hands over a
// connection already made; unusable when WAYLAND_DISPLAY is empty, when nothing listens at its
// socket, or when the socket refuses the connection.
[[nodiscard]] TDisplayAnswer WaylandDisplayAnswer(std::chrono::milliseconds wait = kDisplayWait);

// The bound on the window's start as a whole. The checks above ask for a display before the
// toolkit starts, each within its wait, but the toolkit's own connection is another one: a display
// that let the check in and then stops answering (or never answers a later client) holds the
// toolkit in a wait without end, inside its own start, where no answer ends it. So from before
// the toolkit connects until the main window is shown, a watch on a thread of its own ends the
// process when the start has not reached its next step within bound: it writes message to stderr
// and ends the process with exitCode at once (no handler, no teardown runs, since the main thread
// is held where neither can run). A start of several steps gets the bound for each of them, so
// that a display over a slow link, which answers every request late, still starts.
inline constexpr std::chrono::milliseconds kStartStepBound { 10000 };
void BoundStart(const std::string& message, int exitCode, std::chrono::milliseconds bound = kStartStepBound);
// The start reached its next step: the bound runs anew from now. Nothing when no start is bound.
// With nextStep, the message that the watch writes when that next step passes its bound: what the
// start was doing there.
void StartStepReached();
void StartStepReached(const std::string& nextStep);
// The start is over: the watch ends, its thread joined. Nothing when no start is bound.
void EndStartBound();

// A start held past its bound is not always held by its display: a file the toolkit opens may hold
// it too. So before the watch names the display it asks whether the display answers now (probe,
// within a wait of its own); where it does, the watch writes heldElsewhere instead, which says that
// the window could not be made in time while the display answered. Set for the next steps; a start
// without a probe names the display.
using TDisplayProbe = std::function<bool()>;
void SetStartProbe(TDisplayProbe probe);
void StartStepReached(const std::string& nextStep, const std::string& heldElsewhere);

// Whether the display of the platform answers a request within wait, asked from a thread of its own
// while the start is held: the X server a request on the toolkit's own connection (x11Connection,
// the toolkit's xcb connection) where there is one, else on a connection of its own; the Wayland
// compositor a round trip on a connection of its own. A platform without a display (offscreen, a
// frame buffer) answers. A question still waiting when the wait is over is left waiting.
[[nodiscard]] bool DisplayAnswersNow(
    const QString& platform, const QString& displayName, void* x11Connection, std::chrono::milliseconds wait);
inline constexpr std::chrono::milliseconds kProbeWait { 3000 };

// The platforms the toolkit will try, in order, read as it reads them: the last "-platform name" on
// the command line (also an empty one), else QT_QPA_PLATFORM unless it is empty (a list separated by
// ";" whose entries may carry options after ":", taken as they stand, blanks and all), else X11 when
// DISPLAY is set and Wayland when WAYLAND_DISPLAY is set or the session is a Wayland one, and X11,
// the toolkit's own default, last. Each entry is the platform's name in lower case, followed by its
// options after ":" where it has any; empty entries and empty pieces of an entry are left out.
[[nodiscard]] QStringList PlatformsToTry(int argc, char** argv);

// Whether a platform plugin of that name is installed where the toolkit looks for one (its plugin
// folder, QT_PLUGIN_PATH and QT_QPA_PLATFORM_PLUGIN_PATH): the plugins' names are read from their
// files without loading them.
[[nodiscard]] bool PlatformInstalled(const QString& name);

// Whether the window can start on the platform the toolkit will stay with. X11 needs a display as
// above, Wayland a compositor as above; the platforms that draw into memory or serve a remote viewer
// (offscreen, minimal, vnc) need nothing; the frame buffer one needs its device to be a frame buffer
// (not merely a file that opens); the Vulkan display shows no widgets. An unknown or missing
// platform serves nothing. The platforms are asked in the toolkit's order, as it tries them: one that
// is not installed or unusable lets it go on to the next; the first that serves or is silent is the
// answer, since the toolkit stays there (a silent display holds it for ever, whatever platform comes
// after it); unusable when none does. platform, when given, gets the name of that platform. wait
// bounds each display's check.
[[nodiscard]] TDisplayAnswer DisplayAnswer(
    int argc, char** argv, QString* platform = nullptr, std::chrono::milliseconds wait = kDisplayWait);

// The display named on the command line ("-display name"), else empty (DISPLAY then names it).
[[nodiscard]] QString DisplayNameGiven(int argc, char** argv);

// The display a platform opens, as a message names it: "X11 display ":0"" (the "-display" name given,
// else DISPLAY), "Wayland display "wayland-0"" (WAYLAND_DISPLAY, or the connection WAYLAND_SOCKET
// hands over), else the platform's own name; a name's control characters written out as on the
// error output, and a quote in it written \" (its backslash \\), so that the name ends at the
// first bare quote.
[[nodiscard]] std::string DisplayDescription(const QString& platform, int argc, char** argv);

} // namespace rs
