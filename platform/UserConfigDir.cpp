// Asks Qt for the generic configuration location, which reads the environment on every call, so a
// test that points XDG_CONFIG_HOME elsewhere sees the change at once.
#include "platform/UserConfigDir.h"

#include <QStandardPaths>
#include <QString>

namespace rs {

std::string UserConfigBaseDir()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    std::string result = location.toStdString();
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace rs
