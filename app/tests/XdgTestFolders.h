// Points HOME and the XDG folders of the desktop registration at a temporary folder, so that tests
// never touch the user's own desktop.
#pragma once

#include <cstdlib>
#include <string>

namespace rs::testing {

inline void PointXdgFoldersAt(const std::string& root)
{
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "/sysdata").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "/sysconfig").c_str(), 1);
}

} // namespace rs::testing
