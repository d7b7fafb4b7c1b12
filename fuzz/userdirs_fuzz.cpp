// Fuzz target: the desktop folder named by an arbitrary user-dirs.dirs text. What comes back is
// empty or an absolute folder without a NUL byte and without a trailing "/" (the root aside), and
// the text with one more line naming another folder names that folder.
#include "platform/UserFolders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string home = "/home/user";
    const std::string desktop = rs::DesktopDirOfUserDirs(content, home);
    if (!desktop.empty()
        && (desktop.front() != '/' || desktop.find('\0') != std::string::npos
            || (desktop.size() > 1 && desktop.back() == '/')))
        std::abort();
    if (rs::DesktopDirOfUserDirs(content + "\nXDG_DESKTOP_DIR=\"$HOME/last\"\n", home) != "/home/user/last")
        std::abort();
    return 0;
}
