// What the program asks of the desktop about a path: the label of the volume the path lies on, the
// long form of a path (the path itself when it exists, there being no short names here), the user's
// special folders, the file manager's properties window of a file over the session bus, and opening
// a file with the desktop's application for its type. Whatever leaves the program for the desktop
// names a file by its file URL, made from the path's own bytes (FileUrlOfPath).
#pragma once

#include "platform/FileDescriptor.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The mount point of the file system that holds what the path, a name from outside, leads to by the
// rule of links (LookAtNamed, platform/FileSearch.h): one the process's mount table names for that
// file system's device, taken only where it leads, by the same rule, to that file system (the one
// mounted last, where several do). Empty where the path is refused or leads nowhere, or where no
// mount point is found (the table cannot be read without /proc).
[[nodiscard]] std::string MountPointOfPath(const std::string& path);

// The label of the mounted volume that holds the path (each mount point answers for itself), asked
// at its mount point (MountPointOfPath); empty when the volume has none or cannot be found.
[[nodiscard]] std::string VolumeLabelOfPath(const std::string& path);
// The label of the mounted volume of the file system device (a file's st_dev), asked by its mount
// point from the system's table of mounts; empty when it has none or is not found there.
[[nodiscard]] std::string VolumeLabelOfDevice(uint64_t device);

// The path unchanged when something exists under it (a link counts as itself, even when dangling
// links lead nowhere), looked at in the folder the rule of links leads to (GetNamedSearchRec); else
// the empty text, also where another user's link lies on the way.
[[nodiscard]] std::string ExistingPathOrEmpty(const std::string& path);

// The user's desktop folder (XDG) and home folder, without a trailing "/"; empty when not known.
[[nodiscard]] std::string DesktopFolder();
[[nodiscard]] std::string HomeFolder();

// True when a file manager on the session bus offers its properties window
// (org.freedesktop.FileManager1, running or activatable).
[[nodiscard]] bool FilePropertiesWindowAvailable();
// Asks that file manager to show the properties window of the absolute path; False when the request
// could not be sent or the path is not absolute. The window belongs to the file manager and stays open on its own.
bool ShowFilePropertiesWindow(const std::string& absolutePath);

// The file URL of an absolute path: "file://" and the path's bytes, each byte but the unreserved
// characters (letters and digits of ASCII, "-", ".", "_", "~") and "/" percent-encoded. A name's
// bytes that are no UTF-8 stay those bytes ("a\xff.txt" gives ".../a%FF.txt"), so that two names
// that differ only in them reach the desktop as two files. Empty for a path that is not absolute,
// which has no file URL.
[[nodiscard]] std::string FileUrlOfPath(const std::string& absolutePath);
// The inverse: the path a file URL in its encoded form names, its percent-encoded bytes decoded
// whatever they are; empty when the URL names no file of this computer (another scheme, another
// host than "localhost" in any case, a path that is not absolute, or one that holds a zero byte,
// which no path does) or is no URL: a "%" that two hexadecimal digits do not follow.
[[nodiscard]] std::string PathOfFileUrl(std::string_view encodedUrl);

// Hands the absolute path, as its file URL, to the desktop opener in force; the application it picks
// lives on its own. False when nothing was started: a path that is not absolute, or an opener that
// started nothing. The window's "Open" commands, the opening of converted files and batch mode all
// go through here.
bool OpenWithDefaultApplication(const std::string& absolutePath);
// Whether a display is set for the standard opener to show what it opens on (DISPLAY for X11 or
// WAYLAND_DISPLAY for Wayland): without one it starts nothing, and that is why a file was not opened.
[[nodiscard]] bool DisplayIsSetForOpener();

// Hands an address (a web page's, a mail address's) in its encoded form to the same opener; False
// where it has no scheme (it would name a file relative to wherever the opener runs) or the opener
// started nothing. The help's and the settings window's links go through here.
bool OpenAddressWithDefaultApplication(const std::string& encodedUrl);

// The folder a program started for the user runs in where none is its own (an opener, the bus
// tool): the running user's home folder, opened by the rule of the user's folders, where it is the
// user's own; else the root, which no other user can change. Not open where neither can be opened.
[[nodiscard]] TFileDescriptor OwnStartFolder();
// Starts program, found on PATH, with arguments as they are and without a shell, in the open folder
// folderFd (entered through that descriptor, never by a path), with the program's environment, whose
// folders are the running user's own (TakeOwnUserFolders, platform/UserFolders.h). wait: waits for
// it to end, its wait status in status; else it lives on its own and is collected when it ends.
// 0, or the errno of the start (ENOENT where no such program is on PATH).
[[nodiscard]] int StartProgramIn(
    int folderFd, const std::string& program, const std::vector<std::string>& arguments, bool wait, int* status);

// The desktop opener: given a file URL (or an address), True when it started something. The standard
// one runs the desktop's opener tool (xdg-open) with the URL as its one argument, without a shell, in
// OwnStartFolder, and starts nothing without a display to show the file on or without the tool.
using TDesktopOpener = std::function<bool(const std::string& fileUrl)>;
// Installs an opener (an empty one restores the standard opener) and returns the one it replaces.
// Main thread only; a test installs one that records the URL.
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);

// Installs an opener for the lifetime of a scope, so that a test cannot leave its own behind.
class TScopedDesktopOpener
{
public:
    explicit TScopedDesktopOpener(TDesktopOpener opener)
        : m_previous(SetDesktopOpener(std::move(opener)))
    { }
    ~TScopedDesktopOpener() { SetDesktopOpener(std::move(m_previous)); }
    TScopedDesktopOpener(const TScopedDesktopOpener&) = delete;
    TScopedDesktopOpener& operator=(const TScopedDesktopOpener&) = delete;

private:
    TDesktopOpener m_previous;
};

} // namespace rs
