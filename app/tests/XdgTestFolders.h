// Points HOME and the XDG folders of the desktop registration at a temporary folder, so that tests
// never touch the user's own desktop, and plants links there as another user.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rs::testing {

inline void PointXdgFoldersAt(const std::string& root)
{
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root + "/sysdata").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "/sysconfig").c_str(), 1);
}

// Plants a symbolic link at path as user uid, from a child process that has given up root (the
// folder must let that user in). False when this process cannot do that.
inline bool PlantLinkAs(uid_t uid, const std::string& target, const std::string& path)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(::symlink(target.c_str(), path.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace rs::testing
