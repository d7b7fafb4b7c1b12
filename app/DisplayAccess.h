// Whether the window can reach a display, asked before the toolkit is started: the toolkit's
// platform plugin ends the process with an abort and a core dump when the display it is given
// cannot be used, so the program asks first and, without a display it can use, says so and ends.
#pragma once

namespace rs {

// Whether an X server answers at DISPLAY and lets this user in: a connection is opened and closed
// again through the same client library the toolkit's X11 plugin connects with (loaded at run time,
// so that the program links no X11 library), which reads DISPLAY and the authorisation file as the
// plugin will. False when DISPLAY is empty, or when that library is not there, since the plugin then
// cannot load either.
[[nodiscard]] bool X11DisplayReachable();

// Whether a Wayland compositor listens at WAYLAND_DISPLAY: a path, or a name inside
// XDG_RUNTIME_DIR, whose socket must accept a connection. A compositor lets every client that can
// reach its socket in. True when WAYLAND_SOCKET hands over a connection already made; false when
// WAYLAND_DISPLAY is empty.
[[nodiscard]] bool WaylandDisplayReachable();

// Whether the window can reach a display through the platform the user chose ("-platform name" on
// the command line, else QT_QPA_PLATFORM, a list separated by ";" whose entries may carry options
// after ":"), or, without a choice, through X11 or Wayland. Platforms that need no display server
// (offscreen, minimal, a frame buffer, VNC) are left to the toolkit to judge.
[[nodiscard]] bool DisplayReachable(int argc, char** argv);

} // namespace rs
