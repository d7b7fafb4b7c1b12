// The display checks on Linux: X11 through the X client library loaded at run time, Wayland by a
// connection to the compositor's socket. See DisplayAccess.h.
#include "app/DisplayAccess.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rs {

namespace {

    // The few entry points of the X client library that one connection needs. A connection that
    // failed is still a connection object, which says so and is put down like any other.
    struct TXcbLibrary
    {
        using TConnect = void* (*)(const char* displayName, int* screen);
        using THasError = int (*)(void* connection);
        using TDisconnect = void (*)(void* connection);

        void* handle = nullptr;
        TConnect connect = nullptr;
        THasError hasError = nullptr;
        TDisconnect disconnect = nullptr;

        TXcbLibrary()
        {
            handle = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
            if (!handle)
                return;
            connect = reinterpret_cast<TConnect>(::dlsym(handle, "xcb_connect"));
            hasError = reinterpret_cast<THasError>(::dlsym(handle, "xcb_connection_has_error"));
            disconnect = reinterpret_cast<TDisconnect>(::dlsym(handle, "xcb_disconnect"));
        }
        ~TXcbLibrary()
        {
            if (handle)
                ::dlclose(handle);
        }
        TXcbLibrary(const TXcbLibrary&) = delete;
        TXcbLibrary& operator=(const TXcbLibrary&) = delete;

        [[nodiscard]] bool Usable() const { return connect && hasError && disconnect; }
    };

    bool SocketAccepts(const QByteArray& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The name and its closing NUL must fit; a longer one names no socket anyone can reach.
        if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        int result = 0;
        do
            result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        while (result != 0 && errno == EINTR);
        ::close(fd);
        return result == 0;
    }

    // The platform the toolkit will be started with: the last "-platform name" on the command line
    // (also spelt "--platform"), else QT_QPA_PLATFORM.
    QString ChosenPlatforms(int argc, char** argv)
    {
        QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
        for (int i = 1; i + 1 < argc; ++i) {
            const char* argument = argv[i];
            if (std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0)
                chosen = QString::fromLocal8Bit(argv[++i]);
        }
        return chosen.trimmed();
    }

} // namespace

bool X11DisplayReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const TXcbLibrary library;
    if (!library.Usable())
        return false;
    void* connection = library.connect(nullptr, nullptr);
    if (!connection)
        return false;
    const bool reachable = library.hasError(connection) == 0;
    library.disconnect(connection);
    return reachable;
}

bool WaylandDisplayReachable()
{
    // A connection handed over by the program that started this one is the toolkit's to take.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    if (name.startsWith('/'))
        return SocketAccepts(name);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    return SocketAccepts(runtime + '/' + name);
}

bool DisplayReachable(int argc, char** argv)
{
    const QString platforms = ChosenPlatforms(argc, argv);
    if (platforms.isEmpty())
        return X11DisplayReachable() || WaylandDisplayReachable();
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (X11DisplayReachable())
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (WaylandDisplayReachable())
                return true;
        } else if (!name.isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace rs
