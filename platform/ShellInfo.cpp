// Volume labels, existing paths, special folders and the file manager's properties window. The
// properties window is asked for over the session bus with the gdbus tool, so that the program needs
// no bus library of its own; without the tool or a file manager on the bus the window is unavailable.
// Files are opened through the desktop's own opener tool, which needs no graphical toolkit here.
#include "platform/ShellInfo.h"

#include "platform/Ascii.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSearch.h"
#include "platform/LinkRule.h"
#include "platform/UserConfigDir.h"
#include "platform/UserFolders.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rs {

namespace {

    constexpr int kBusTimeoutMs = 3000;
    const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

    // Runs gdbus with the arguments and gives its output; empty when it cannot run or fails. It runs
    // in the user's own folder, entered through the folder's descriptor in the child before the
    // tool starts.
    QString RunBusCall(const QStringList& arguments)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
            return {};
        const TFileDescriptor folder = OwnStartFolder();
        if (!folder.IsOpen())
            return {};
        QProcess process;
        const int folderFd = folder.Get();
        process.setChildProcessModifier([folderFd] {
            if (::fchdir(folderFd) != 0)
                ::_exit(127);
        });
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
        if (!DisplayIsSetForOpener())
            return false;
        const TFileDescriptor folder = OwnStartFolder();
        return folder.IsOpen() && StartProgramIn(folder.Get(), "xdg-open", { fileUrl }, false, nullptr) == 0;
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

    // The most of the system's mount table read: far more than the mounts of any system, and a
    // bound on what a table that grows while it is read can cost.
    constexpr size_t kMountTableLimit = size_t(16) << 20;

    // A field of the mount table, whose spaces, tabs, newlines and backslashes are written as octal
    // escapes ("\040").
    std::string MountTableField(std::string_view field)
    {
        std::string text;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 3 < field.size()) {
                const std::string_view digits = field.substr(i + 1, 3);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                    text.push_back(char(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0')));
                    i += 3;
                    continue;
                }
            }
            text.push_back(field[i]);
        }
        return text;
    }

    // The mount points the process's mount table names for the file system device, the one mounted
    // last first (where one is mounted over another, the later one is what its path shows). Nothing
    // where the table cannot be read (no /proc) or is larger than any system's.
    std::vector<std::string> MountPointsOf(dev_t device)
    {
        // raw-lookup: the process's own mount table
        TFileDescriptor table(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        if (!table.IsOpen())
            return {};
        std::string text;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(table.Get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || text.size() + size_t(got) > kMountTableLimit)
                return {};
            if (got == 0)
                break;
            text.append(buffer, size_t(got));
        }
        // Each line: mount id, parent id, major:minor, root, mount point, and more.
        const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
        std::vector<std::string> found;
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line(text.data() + start, end - start);
            start = end + 1;
            std::string_view fields[5];
            size_t at = 0;
            size_t count = 0;
            for (; count < 5 && at < line.size(); ++count) {
                const size_t space = std::min(line.find(' ', at), line.size());
                fields[count] = line.substr(at, space - at);
                at = space + 1;
            }
            if (count == 5 && fields[2] == wanted)
                found.push_back(MountTableField(fields[4]));
        }
        std::reverse(found.begin(), found.end());
        return found;
    }

    std::string WithoutTrailingSlash(QString path)
    {
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return path.toStdString();
    }

} // namespace

namespace {

    // The mount point the table names for device, taken only where it leads, by the rule of links,
    // to that very file system (the one mounted last, where several do); empty where none does.
    std::string MountPointOfDevice(uint64_t device)
    {
        for (const std::string& mountPoint : MountPointsOf(dev_t(device))) {
            struct stat mounted;
            if (LookAtNamed(mountPoint, mounted) == 0 && S_ISDIR(mounted.st_mode) && uint64_t(mounted.st_dev) == device)
                return mountPoint;
        }
        return {};
    }

} // namespace

std::string MountPointOfPath(const std::string& path)
{
    struct stat item;
    if (path.empty() || LookAtNamed(path, item) != 0)
        return {};
    return MountPointOfDevice(uint64_t(item.st_dev));
}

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
    // raw-lookup: the system's mount point of the file system the item lies on, found by the rule of links
    const QStorageInfo storage(QFile::decodeName(QByteArray::fromStdString(mountPoint)));
    if (!storage.isValid())
        return {};
    return storage.name().toStdString();
}

std::string ExistingPathOrEmpty(const std::string& path)
{
    // The entry itself, in the folder the rule of links leads to: a link is something, wherever it
    // leads, and a way refused (another user's link on it) forms no path.
    TSearchRec rec;
    if (path.empty() || !GetNamedSearchRec(path, rec))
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
    // The call returns once the file manager took the request; its window then lives on its own.
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    const TFileDescriptor folder = OwnStartFolder();
    return folder.IsOpen() && StartProgramIn(folder.Get(), "gdbus", words, false, nullptr) == 0;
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

bool OpenAddressWithDefaultApplication(const std::string& encodedUrl)
{
    // An address without a scheme is no address the opener can take as one; given to it, it would
    // read as a file's name, or as an option where it starts with "-".
    if (QUrl(QString::fromStdString(encodedUrl), QUrl::StrictMode).scheme().isEmpty())
        return false;
    return DesktopOpener()(encodedUrl);
}

TFileDescriptor OwnStartFolder()
{
    // The home folder is the user's own after the start's check (TakeOwnUserFolders); it is looked at
    // once more here, through the descriptor the program starts in.
    if (const std::string home = UserHomeDir(); !home.empty()) {
        TUserFolder folder = OpenUserFolder(home);
        struct stat info
        {
        };
        if (folder.fd.IsOpen() && ::fstat(folder.fd.Get(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == RunningUser())
            return std::move(folder.fd);
    }
    // raw-lookup: the root, which only root can change
    return TFileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

int StartProgramIn(
    int folderFd, const std::string& program, const std::vector<std::string>& arguments, bool wait, int* status)
{
    posix_spawn_file_actions_t actions;
    if (const int error = ::posix_spawn_file_actions_init(&actions); error != 0)
        return error;
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // The child enters the open folder before the program starts; should that fail, nothing runs.
    int error = ::posix_spawn_file_actions_addfchdir_np(&actions, folderFd);
    if (error == 0)
        error = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return error;
    const auto collect = [child] {
        int childStatus = 0;
        while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) { }
        return childStatus;
    };
    if (wait) {
        const int childStatus = collect();
        if (status)
            *status = childStatus;
        return 0;
    }
    // A program that lives on its own is collected when it ends, so that it leaves no zombie behind.
    try {
        std::thread(collect).detach();
    } catch (const std::system_error&) {
        // Without a thread it is collected when the program ends.
    }
    return 0;
}

bool DisplayIsSetForOpener()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener)
{
    TDesktopOpener previous = std::move(DesktopOpener());
    DesktopOpener() = opener ? std::move(opener) : TDesktopOpener(StandardDesktopOpener);
    return previous;
}

} // namespace rs
