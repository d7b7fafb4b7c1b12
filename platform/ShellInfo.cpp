// Volume labels, existing paths, special folders and the file manager's properties window. The
// properties window is asked for over the session bus with the gdbus tool, so that the program needs
// no bus library of its own; without the tool or a file manager on the bus the window is unavailable.
// Files are opened through the desktop's own opener tool, which needs no graphical toolkit here.
#include "platform/ShellInfo.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <sys/stat.h>

namespace rs {

namespace {

    constexpr int kBusTimeoutMs = 3000;
    const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

    // Runs gdbus with the arguments and gives its output; empty when it cannot run or fails.
    QString RunBusCall(const QStringList& arguments)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
            return {};
        QProcess process;
        process.start(QStringLiteral("gdbus"), arguments);
        if (!process.waitForFinished(kBusTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    bool BusListHas(const QString& method, const QString& name)
    {
        const QString output = RunBusCall({ QStringLiteral("call"), QStringLiteral("--session"),
            QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
            QStringLiteral("org.freedesktop.DBus.") + method });
        return output.contains(u'\'' + name + u'\'');
    }

    // A text in the bus tool's quoted form: only the quote and the backslash need escaping.
    QString Quoted(const QString& text)
    {
        QString escaped = text;
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        escaped.replace(u'\'', QStringLiteral("\\'"));
        return u'\'' + escaped + u'\'';
    }

    std::string WithoutTrailingSlash(QString path)
    {
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return path.toStdString();
    }

} // namespace

std::string VolumeLabelOfPath(const std::string& path)
{
    if (path.empty())
        return {};
    const QStorageInfo storage(QString::fromStdString(path));
    if (!storage.isValid())
        return {};
    return storage.name().toStdString();
}

std::string ExistingPathOrEmpty(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return {};
    return path;
}

std::string DesktopFolder()
{
    return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

std::string HomeFolder()
{
    return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

bool FilePropertiesWindowAvailable()
{
    return BusListHas(QStringLiteral("ListNames"), kFileManagerService)
        || BusListHas(QStringLiteral("ListActivatableNames"), kFileManagerService);
}

bool ShowFilePropertiesWindow(const std::string& absolutePath)
{
    if (absolutePath.empty())
        return false;
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(absolutePath)).toEncoded());
    const QStringList arguments { QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
        kFileManagerService, QStringLiteral("--object-path"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("--method"), kFileManagerService + QStringLiteral(".ShowItemProperties"),
        u'[' + Quoted(uri) + u']', QStringLiteral("''") };
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        return false;
    // The call returns once the file manager took the request; its window then lives on its own.
    return QProcess::startDetached(QStringLiteral("gdbus"), arguments);
}

bool OpenWithDefaultApplication(const std::string& absolutePath)
{
    // An absolute path also never reads as one of the opener's options.
    if (absolutePath.empty() || absolutePath.front() != '/')
        return false;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    return QProcess::startDetached(opener, { QFile::decodeName(QByteArray::fromStdString(absolutePath)) });
}

} // namespace rs
