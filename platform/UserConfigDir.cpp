// The home folder comes from Qt ($HOME, else the user's account); the XDG variables are checked here.
#include "platform/UserConfigDir.h"

#include "platform/NormalPaths.h"

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace rs {

namespace {

    std::string WithoutTrailingSlashes(std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    // The variable's folder when it is valid, else the folder below the home folder.
    std::string BaseDir(const char* variable, const char* belowHome)
    {
        if (const char* value = std::getenv(variable)) {
            const std::string text(value);
            const std::vector<std::string> names = PathNames(text);
            if (text.starts_with('/') && std::find(names.begin(), names.end(), "..") == names.end())
                return WithoutTrailingSlashes(text);
        }
        const std::string home = UserHomeDir();
        if (home.empty())
            return {};
        return home == "/" ? std::string("/") + belowHome : home + "/" + belowHome;
    }

} // namespace

std::string UserHomeDir()
{
    const std::string home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    return home.starts_with('/') ? WithoutTrailingSlashes(home) : std::string();
}

std::string UserConfigBaseDir() { return BaseDir("XDG_CONFIG_HOME", ".config"); }

std::string UserDataBaseDir() { return BaseDir("XDG_DATA_HOME", ".local/share"); }

} // namespace rs
