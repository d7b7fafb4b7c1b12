// Volume labels, existing paths, special folders and the file manager's properties window. The
// properties window is asked for over the session bus with the gdbus tool, so that the program needs
// no bus library of its own; without the tool or a file manager on the bus the window is unavailable.
// Files are opened through the desktop's own opener tool, which needs no graphical toolkit here.
#include "platform/ShellInfo.h"

#include "platform/Ascii.h"
#include "platform/FileSearch.h"
#include "platform/UserFolders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

    // The file URL is ASCII, so the opener gets it byte for byte; being a URL, it never reads as one
    // of the opener's options.
    bool StandardDesktopOpener(const std::string& fileUrl)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return false;
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        return QProcess::startDetached(opener, { QString::fromStdString(fileUrl) });
    }

    TDesktopOpener& DesktopOpener()
    {
        static TDesktopOpener opener = StandardDesktopOpener;
        return opener;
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

    // A field of the table of mounts, whose blanks and backslashes are written as octal escapes.
    std::string UnescapedMountField(std::string_view field)
    {
        std::string text;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size()
                && std::all_of(field.begin() + std::ptrdiff_t(i) + 1, field.begin() + std::ptrdiff_t(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
                text += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
                i += 3;
            } else {
                text += field[i];
            }
        }
        return text;
    }

    // Where the file system of device is mounted, from the process's table of mounts (the mount of
    // its root first, where it is mounted more than once); empty where it is not found.
    std::string MountPointOfDevice(uint64_t device)
    {
        // raw-lookup: the system's own table of mounts, not a name from outside
        std::ifstream table("/proc/self/mountinfo");
        std::string line;
        std::string found;
        const std::string wanted = std::to_string(major(device)) + ':' + std::to_string(minor(device));
        while (std::getline(table, line)) {
            // mount id, parent id, major:minor, root within the file system, mount point, ...
            std::istringstream fields(line);
            std::string id, parent, numbers, root, point;
            if (!(fields >> id >> parent >> numbers >> root >> point) || numbers != wanted)
                continue;
            if (root == "/")
                return UnescapedMountField(point);
            if (found.empty())
                found = UnescapedMountField(point);
        }
        return found;
    }

} // namespace

std::string VolumeLabelOfPath(const std::string& path)
{
    // The name is walked by the rule of links, and the volume found by the file system its end lies
    // on; the volume is then asked about by its mount point, a path of the system's own table, so
    // that the name itself is never looked up by the system, through whatever link it holds.
    struct stat info
    {
    };
    if (path.empty() || LookAtNamed(path, info) != 0)
        return {};
    return VolumeLabelOfDevice(uint64_t(info.st_dev));
}

std::string VolumeLabelOfDevice(uint64_t device)
{
    const std::string mountPoint = MountPointOfDevice(device);
    if (mountPoint.empty())
        return {};
    // raw-lookup: a mount point from the system's table, not a name from outside
    const QStorageInfo storage(QString::fromStdString(mountPoint));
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
    // Read by the rule of the user's folders: the toolkit's own lookup opens user-dirs.dirs by its
    // path and waits forever on a pipe put there.
    return UserDesktopDir();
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
    // Only an absolute path has a file URL.
    if (absolutePath.empty() || absolutePath.front() != '/')
        return false;
    const QString uri = QString::fromStdString(FileUrlOfPath(absolutePath));
    const QStringList arguments { QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
        kFileManagerService, QStringLiteral("--object-path"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("--method"), kFileManagerService + QStringLiteral(".ShowItemProperties"),
        u'[' + Quoted(uri) + u']', QStringLiteral("''") };
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        return false;
    // The call returns once the file manager took the request; its window then lives on its own.
    return QProcess::startDetached(QStringLiteral("gdbus"), arguments);
}

std::string FileUrlOfPath(const std::string& absolutePath)
{
    // A relative path made into a URL would name a host ("file://a.txt"), or a file relative to
    // wherever the URL is read.
    if (absolutePath.empty() || absolutePath.front() != '/')
        return {};
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + absolutePath.size() * 3);
    for (const char c : absolutePath) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
            continue;
        }
        url += '%';
        url += kHexDigits[byte >> 4];
        url += kHexDigits[byte & 0x0F];
    }
    return url;
}

std::string PathOfFileUrl(std::string_view encodedUrl)
{
    constexpr std::string_view kScheme = "file://";
    const auto sameLetters = [](std::string_view lower, std::string_view text) {
        return text.size() == lower.size() && std::equal(lower.begin(), lower.end(), text.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        });
    };
    // Scheme and host are case-insensitive in a URL; "LOCALHOST" is this computer too.
    if (encodedUrl.size() < kScheme.size() || !sameLetters(kScheme, encodedUrl.substr(0, kScheme.size())))
        return {};
    encodedUrl.remove_prefix(kScheme.size());
    const size_t pathStart = encodedUrl.find('/');
    if (pathStart == std::string_view::npos)
        return {};
    const std::string_view host = encodedUrl.substr(0, pathStart);
    if (!host.empty() && !sameLetters("localhost", host))
        return {};
    // What follows the path (a query or fragment) is no part of a file's name.
    std::string_view encodedPath = encodedUrl.substr(pathStart);
    encodedPath = encodedPath.substr(0, encodedPath.find_first_of("?#"));
    // Only a "%" with two hexadecimal digits stands for a byte. Any other "%" makes no URL: read as
    // one anyway it would stand for a byte the URL never spelled out ("%R." gives "."), so that an
    // address that shows one name opens another.
    std::string path;
    path.reserve(encodedPath.size());
    for (size_t i = 0; i < encodedPath.size(); ++i) {
        if (encodedPath[i] != '%') {
            path += encodedPath[i];
            continue;
        }
        const int high = i + 1 < encodedPath.size() ? AsciiHexDigitValue(encodedPath[i + 1]) : -1;
        const int low = i + 2 < encodedPath.size() ? AsciiHexDigitValue(encodedPath[i + 2]) : -1;
        if (high < 0 || low < 0)
            return {};
        path += char(high << 4 | low);
        i += 2;
    }
    if (path.find('\0') != std::string::npos)
        return {};
    return path;
}

bool OpenWithDefaultApplication(const std::string& absolutePath)
{
    // Only an absolute path makes a file URL; anything else would name a file relative to wherever the
    // opener happens to run.
    if (absolutePath.empty() || absolutePath.front() != '/')
        return false;
    return DesktopOpener()(FileUrlOfPath(absolutePath));
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener)
{
    TDesktopOpener previous = std::move(DesktopOpener());
    DesktopOpener() = opener ? std::move(opener) : TDesktopOpener(StandardDesktopOpener);
    return previous;
}

} // namespace rs
