// What the program asks of the desktop about a path: the label of the volume the path lies on, the
// long form of a path (the path itself when it exists, there being no short names here), the user's
// special folders, the file manager's properties window of a file over the session bus, and opening
// a file with the desktop's application for its type.
#pragma once

#include <string>

namespace rs {

// The label of the mounted volume that holds the path (the whole path is looked up, so each mount
// point answers for itself); empty when the volume has none or the path cannot be looked up.
[[nodiscard]] std::string VolumeLabelOfPath(const std::string& path);

// The path unchanged when something exists under it (a link counts as itself, even when dangling
// links lead nowhere); else the empty text.
[[nodiscard]] std::string ExistingPathOrEmpty(const std::string& path);

// The user's desktop folder (XDG) and home folder, without a trailing "/"; empty when not known.
[[nodiscard]] std::string DesktopFolder();
[[nodiscard]] std::string HomeFolder();

// True when a file manager on the session bus offers its properties window
// (org.freedesktop.FileManager1, running or activatable).
[[nodiscard]] bool FilePropertiesWindowAvailable();
// Asks that file manager to show the properties window of the absolute path; False when the request
// could not be sent. The window belongs to the file manager and stays open on its own.
bool ShowFilePropertiesWindow(const std::string& absolutePath);

// Hands the absolute path to the desktop's opener (xdg-open), as one argument and without a shell;
// the application it picks lives on its own. False when nothing was started: a path that is not
// absolute, no display to show it on, or no opener installed.
bool OpenWithDefaultApplication(const std::string& absolutePath);

} // namespace rs
