// The display checks on Linux: X11 through the X client library loaded at run time, Wayland by a
// connection to the compositor's socket, and the toolkit's installed platform plugins by the names
// in their files. See DisplayAccess.h.
#include "app/DisplayAccess.h"

#include "platform/Utf8.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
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
        using TGetSetup = const void* (*)(void* connection);
        using TRootsLength = int (*)(const void* setup);
        struct TCookie
        {
            unsigned int sequence;
        };
        using TGetInputFocus = TCookie (*)(void* connection);
        using TGetInputFocusReply = void* (*)(void* connection, TCookie cookie, void** error);

        void* handle = nullptr;
        TConnect connect = nullptr;
        THasError hasError = nullptr;
        TDisconnect disconnect = nullptr;
        TGetSetup getSetup = nullptr;
        TRootsLength rootsLength = nullptr;
        TGetInputFocus getInputFocus = nullptr;
        TGetInputFocusReply getInputFocusReply = nullptr;

        TXcbLibrary()
        {
            handle = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
            if (!handle)
                return;
            connect = reinterpret_cast<TConnect>(::dlsym(handle, "xcb_connect"));
            hasError = reinterpret_cast<THasError>(::dlsym(handle, "xcb_connection_has_error"));
            disconnect = reinterpret_cast<TDisconnect>(::dlsym(handle, "xcb_disconnect"));
            getSetup = reinterpret_cast<TGetSetup>(::dlsym(handle, "xcb_get_setup"));
            rootsLength = reinterpret_cast<TRootsLength>(::dlsym(handle, "xcb_setup_roots_length"));
            getInputFocus = reinterpret_cast<TGetInputFocus>(::dlsym(handle, "xcb_get_input_focus"));
            getInputFocusReply = reinterpret_cast<TGetInputFocusReply>(::dlsym(handle, "xcb_get_input_focus_reply"));
        }
        ~TXcbLibrary()
        {
            if (handle)
                ::dlclose(handle);
        }
        TXcbLibrary(const TXcbLibrary&) = delete;
        TXcbLibrary& operator=(const TXcbLibrary&) = delete;

        [[nodiscard]] bool Usable() const { return connect && hasError && disconnect && getSetup && rootsLength; }

        // One request with a reply, and its reply: whether the server answers the connection.
        [[nodiscard]] bool RoundTrip(void* connection) const
        {
            if (!getInputFocus || !getInputFocusReply || hasError(connection) != 0)
                return false;
            void* error = nullptr;
            void* reply = getInputFocusReply(connection, getInputFocus(connection), &error);
            std::free(error);
            const bool answered = reply != nullptr;
            std::free(reply);
            return answered;
        }
    };

    // Whether a socket listens at path and takes a connection in within wait: serves when it does;
    // silent when it listens and has not taken the connection in when the wait is over; unusable
    // when nothing listens there or the connection fails at once.
    TDisplayAnswer SocketAnswer(const QByteArray& path, std::chrono::milliseconds wait)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The name and its closing NUL must fit; a longer one names no socket anyone can reach.
        if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
            return daUnusable;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return daUnusable;
        using TClock = std::chrono::steady_clock;
        const TClock::time_point deadline = TClock::now() + wait;
        const auto remaining = [deadline] {
            return std::max(
                std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()));
        };
        // A compositor whose queue of connections waiting to be taken in is full keeps a connect()
        // waiting until it takes one; the socket's send timeout bounds that wait (connect() then
        // fails with EAGAIN, which tells a compositor that is there and silent).
        const auto boundConnect = [fd](std::chrono::milliseconds left) {
            timeval limit {};
            limit.tv_sec = time_t(left.count() / 1000);
            limit.tv_usec = suseconds_t((left.count() % 1000) * 1000);
            return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) == 0;
        };
        // A connection interrupted by a signal goes on in the background, and a second connect on
        // the socket would fail for that alone: its outcome is waited for and read instead. Where
        // the system dropped the interrupted attempt (a local socket on Linux), nothing is
        // connected afterwards, and only then is it made again, within what is left of the wait.
        TDisplayAnswer answer = daUnusable;
        bool ended = false;
        for (int attempt = 0; attempt < 8 && !ended; ++attempt) {
            if (TClock::now() >= deadline) {
                answer = daSilent;
                break;
            }
            if (!boundConnect(remaining()))
                break;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EISCONN) {
                answer = daServes;
                break;
            }
            if (errno == EAGAIN) {
                answer = daSilent;
                break;
            }
            if (errno != EINTR && errno != EINPROGRESS && errno != EALREADY)
                break;
            pollfd writable { fd, POLLOUT, 0 };
            int ready = 0;
            do
                ready = ::poll(&writable, 1, int(remaining().count()));
            while (ready < 0 && errno == EINTR && TClock::now() < deadline);
            if (ready == 0 || (ready < 0 && errno == EINTR)) {
                answer = daSilent;
                break;
            }
            int error = 0;
            socklen_t length = sizeof(error);
            if (ready != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                break;
            sockaddr_un peer {};
            socklen_t peerLength = sizeof(peer);
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0) {
                answer = daServes;
                break;
            }
            ended = errno != ENOTCONN;
        }
        ::close(fd);
        return answer;
    }

    // The value of the last "-name value" (also spelt "--name value") on the command line, as given,
    // an empty value among them; nothing when there is none.
    std::optional<QString> LastOption(int argc, char** argv, const char* name)
    {
        std::optional<QString> value;
        const std::string single = std::string("-") + name;
        const std::string dashed = "-" + single;
        for (int i = 1; i + 1 < argc; ++i) {
            const char* argument = argv[i];
            if (single == argument || dashed == argument)
                value = QString::fromLocal8Bit(argv[++i]);
        }
        return value;
    }

    // The names of the platform plugins installed where the toolkit looks for them.
    QStringList InstalledPlatforms()
    {
        QStringList folders;
        const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
        if (!own.isEmpty())
            folders << own;
        for (const QString& folder : QCoreApplication::libraryPaths())
            folders << folder + QLatin1String("/platforms");
        folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms");
        folders.removeDuplicates();
        QStringList names;
        for (const QString& folder : folders) {
            // raw-lookup: the toolkit's own platform plugins, asked for their names
            const QDir dir(folder);
            for (const QString& file : dir.entryList({ QStringLiteral("*.so") }, QDir::Files)) {
                // raw-lookup: the toolkit's own platform plugins, asked for their names
                const QPluginLoader plugin(dir.filePath(file));
                const QJsonArray keys = plugin.metaData()
                                            .value(QLatin1String("MetaData"))
                                            .toObject()
                                            .value(QLatin1String("Keys"))
                                            .toArray();
                for (const auto& key : keys)
                    names << key.toString().toLower();
            }
        }
        return names;
    }

    // Whether the frame buffer a platform draws into can be opened and is one: the device its
    // options name ("fb=/dev/fb1"), else the first one. A device or file that opens but answers no
    // frame buffer's request for its fixed information (/dev/zero, a regular file) leaves the
    // toolkit without a screen. Drawn through the graphics card instead ("drm" in the options or
    // QT_QPA_FB_DRM), the toolkit opens its device itself, and a failure there is caught as the
    // toolkit's failure to start.
    bool FrameBufferUsable(const QString& options)
    {
        QString device = QStringLiteral("/dev/fb0");
        for (const QString& option : options.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (option.startsWith(QLatin1String("fb=")))
                device = option.mid(3);
            else if (option == QLatin1String("drm"))
                return true;
        }
        if (const QByteArray drm = qgetenv("QT_QPA_FB_DRM"); !drm.isEmpty() && drm != "0")
            return true;
        // raw-lookup: the display device the platform's options name
        const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        fb_fix_screeninfo fixed {};
        const bool frameBuffer = ::ioctl(fd, FBIOGET_FSCREENINFO, &fixed) == 0;
        ::close(fd);
        return frameBuffer;
    }

    // One attempt at an X connection, shared between the check and the thread that makes it, so
    // that a thread still waiting for a server that never answers keeps the library it is in.
    struct TX11Attempt
    {
        TXcbLibrary library;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        TDisplayAnswer answer = daUnusable;

        void Run(const QByteArray& name)
        {
            bool result = false;
            int screen = 0;
            if (void* connection = library.connect(name.constData(), &screen)) {
                // The screen the display names must be one the server has: the toolkit opens that one.
                result = library.hasError(connection) == 0 && screen >= 0
                    && screen < library.rootsLength(library.getSetup(connection));
                library.disconnect(connection);
            }
            const std::lock_guard lock(mutex);
            answer = result ? daServes : daUnusable;
            done = true;
            finished.notify_all();
        }
    };

    // The X client library's handler of a broken connection, as it calls it.
    using TXIoErrorHandler = int (*)(void* display);
    using TXSetIoErrorHandler = TXIoErrorHandler (*)(TXIoErrorHandler handler);

    TDisplayBrokenHandler g_displayBroken = nullptr;
    TXIoErrorHandler g_ioHandlerBefore = nullptr;

    int OnX11ConnectionBroken(void*)
    {
        if (g_displayBroken)
            g_displayBroken();
        return 0;
    }

    // Whether an installed platform can serve with these options.
    TDisplayAnswer PlatformAnswer(
        const QString& name, const QString& options, const QString& displayName, std::chrono::milliseconds wait)
    {
        if (name == QLatin1String("xcb"))
            return X11DisplayAnswer(displayName, wait);
        if (name.startsWith(QLatin1String("wayland")))
            return WaylandDisplayAnswer(wait);
        if (name == QLatin1String("offscreen") || name == QLatin1String("minimal") || name == QLatin1String("vnc"))
            return daServes;
        if (name == QLatin1String("linuxfb"))
            return FrameBufferUsable(options) ? daServes : daUnusable;
        // A Vulkan display shows Vulkan surfaces alone, never the window's widgets.
        if (name == QLatin1String("vkkhrdisplay"))
            return daUnusable;
        // The others draw through a graphics device that the toolkit opens itself (eglfs,
        // minimalegl); a failure there is caught when the toolkit starts.
        return daServes;
    }

} // namespace

TDisplayAnswer X11DisplayAnswer(const QString& displayName, std::chrono::milliseconds wait)
{
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName.toLocal8Bit();
    if (name.isEmpty())
        return daUnusable;
    const auto attempt = std::make_shared<TX11Attempt>();
    if (!attempt->library.Usable())
        return daUnusable;
    // The client library waits without end for a server that accepted the connection and never
    // answers; so the connection is made on a thread of its own and waited for no longer than
    // wait. A thread left waiting holds the attempt, library and all, until the process ends.
    try {
        std::thread([attempt, name] { attempt->Run(name); }).detach();
    } catch (const std::system_error&) {
        attempt->Run(name);
    }
    std::unique_lock lock(attempt->mutex);
    // A server that is still to answer when the wait is over is there and silent, not missing.
    if (!attempt->finished.wait_for(lock, wait, [&] { return attempt->done; }))
        return daSilent;
    return attempt->answer;
}

void SetX11ConnectionBrokenHandler(TDisplayBrokenHandler onBroken)
{
    // The library the toolkit's X11 platform uses, loaded once and kept, so that the handler set
    // here is the one its connection meets.
    static void* const library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    static const auto setHandler
        = library ? reinterpret_cast<TXSetIoErrorHandler>(::dlsym(library, "XSetIOErrorHandler")) : nullptr;
    if (!setHandler)
        return;
    g_displayBroken = onBroken;
    if (onBroken) {
        const TXIoErrorHandler before = setHandler(OnX11ConnectionBroken);
        if (before != OnX11ConnectionBroken)
            g_ioHandlerBefore = before;
    } else {
        setHandler(g_ioHandlerBefore);
        g_ioHandlerBefore = nullptr;
    }
}

TDisplayAnswer WaylandDisplayAnswer(std::chrono::milliseconds wait)
{
    // A connection handed over by the program that started this one is the toolkit's to take.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return daServes;
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return daUnusable;
    if (name.startsWith('/'))
        return SocketAnswer(name, wait);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return daUnusable;
    return SocketAnswer(runtime + '/' + name, wait);
}

QStringList PlatformsToTry(int argc, char** argv)
{
    // The toolkit takes the platform given on the command line, an empty one among them, else
    // QT_QPA_PLATFORM unless it is empty, each as it stands: a blank is part of a name.
    std::optional<QString> chosen = LastOption(argc, argv, "platform");
    if (!chosen && !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    QStringList platforms;
    if (chosen) {
        // Entries are split at ";", an entry's name from its options at ":", empty pieces dropped
        // (":offscreen" is the offscreen platform), and the name is taken in lower case.
        for (const QString& entry : chosen->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            if (parts.isEmpty())
                continue;
            parts.first() = parts.first().toLower();
            platforms << parts.join(QLatin1Char(':'));
        }
        return platforms;
    }
    if (qEnvironmentVariableIsSet("DISPLAY"))
        platforms << QStringLiteral("xcb");
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        platforms << QStringLiteral("wayland");
    platforms << QStringLiteral("xcb");
    platforms.removeDuplicates();
    return platforms;
}

bool PlatformInstalled(const QString& name)
{
    static const QStringList installed = InstalledPlatforms();
    return installed.contains(name.toLower());
}

TDisplayAnswer DisplayAnswer(int argc, char** argv, QString* platform, std::chrono::milliseconds wait)
{
    const QString displayName = LastOption(argc, argv, "display").value_or(QString());
    for (const QString& entry : PlatformsToTry(argc, argv)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        // A platform that is not installed, or that cannot be used, lets the toolkit go on to the
        // next one, and so does the check.
        if (!PlatformInstalled(name))
            continue;
        const TDisplayAnswer answer = PlatformAnswer(name, entry.section(QLatin1Char(':'), 1), displayName, wait);
        if (answer == daUnusable)
            continue;
        // The toolkit stays with the first platform that takes its connection in: one that serves
        // starts there, and one that is silent holds the toolkit there for ever, whatever platform
        // follows it, so it is the one the start names.
        if (platform)
            *platform = name;
        return answer;
    }
    return daUnusable;
}

QString DisplayNameGiven(int argc, char** argv) { return LastOption(argc, argv, "display").value_or(QString()); }

std::string DisplayDescription(const QString& platform, int argc, char** argv)
{
    // A name comes from the environment or the command line: its control characters are written
    // out, never written raw into the terminal, and a quote in it is written with a backslash in
    // front (as its own backslash is doubled), so that the quote that closes the name is the only
    // bare one and the reader sees where the name ends.
    const auto quoted = [](const QByteArray& name) {
        std::string written;
        for (const char c : EscapeControlCharacters(std::string_view(name.constData(), size_t(name.size())))) {
            if (c == '"')
                written += '\\';
            written += c;
        }
        return "\"" + written + "\"";
    };
    if (platform == QLatin1String("xcb")) {
        const QString given = LastOption(argc, argv, "display").value_or(QString());
        return "X11 display " + quoted(given.isEmpty() ? qgetenv("DISPLAY") : given.toLocal8Bit());
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
            return "Wayland display handed over in WAYLAND_SOCKET";
        const QByteArray name = qgetenv("WAYLAND_DISPLAY");
        return "Wayland display " + quoted(name.isEmpty() ? QByteArray("wayland-0") : name);
    }
    return "display of the " + quoted(platform.toLocal8Bit()) + " platform";
}

namespace {

    // Runs question on a thread of its own and waits for its answer no longer than wait: false where
    // it has not answered by then (the thread is left waiting, holding what the question holds).
    bool AnswerWithin(std::function<bool()> question, std::chrono::milliseconds wait)
    {
        struct TShared
        {
            std::mutex mutex;
            std::condition_variable finished;
            bool done = false;
            bool answer = false;
        };
        const auto shared = std::make_shared<TShared>();
        try {
            std::thread([shared, question = std::move(question)] {
                const bool answer = question();
                const std::lock_guard lock(shared->mutex);
                shared->answer = answer;
                shared->done = true;
                shared->finished.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        std::unique_lock lock(shared->mutex);
        return shared->finished.wait_for(lock, wait, [&] { return shared->done; }) && shared->answer;
    }

    // A Wayland round trip on a connection of its own: the display's sync request, which every
    // compositor answers with an event.
    bool WaylandRoundTrip()
    {
        QByteArray path = qgetenv("WAYLAND_DISPLAY");
        if (path.isEmpty())
            path = "wayland-0";
        if (!path.startsWith('/')) {
            const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
            if (runtime.isEmpty())
                return false;
            path = runtime + '/' + path;
        }
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // Object 1 (the display), request 0 (sync) of 12 bytes, the callback's new id 2.
        const uint32_t sync[3] = { 1, (12u << 16) | 0u, 2 };
        bool answered = false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
            && ::send(fd, sync, sizeof(sync), MSG_NOSIGNAL) == ssize_t(sizeof(sync))) {
            char event[8];
            ssize_t got = 0;
            do
                got = ::recv(fd, event, sizeof(event), 0);
            while (got < 0 && errno == EINTR);
            answered = got > 0;
        }
        ::close(fd);
        return answered;
    }

} // namespace

bool DisplayAnswersNow(
    const QString& platform, const QString& displayName, void* x11Connection, std::chrono::milliseconds wait)
{
    if (platform == QLatin1String("xcb")) {
        const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName.toLocal8Bit();
        return AnswerWithin(
            [x11Connection, name] {
                // Kept until the process ends: a question left waiting must keep its library.
                static const TXcbLibrary* const library = new TXcbLibrary;
                if (!library->Usable())
                    return false;
                if (x11Connection)
                    return library->RoundTrip(x11Connection);
                int screen = 0;
                void* connection = library->connect(name.constData(), &screen);
                if (!connection)
                    return false;
                const bool answered = library->RoundTrip(connection);
                library->disconnect(connection);
                return answered;
            },
            wait);
    }
    if (platform.startsWith(QLatin1String("wayland")))
        return AnswerWithin(WaylandRoundTrip, wait);
    return true;
}

namespace {

    // The watch on the window's start. Its thread waits for the deadline; every change is made under
    // the lock, so a start that ends just as the deadline passes either ends the watch first or is
    // ended by it, never both half-way.
    struct TStartWatch
    {
        using TClock = std::chrono::steady_clock;

        std::mutex mutex;
        std::condition_variable changed;
        std::thread thread;
        bool armed = false;
        TClock::time_point deadline;
        std::chrono::milliseconds bound { 0 };
        std::string message;
        std::string heldElsewhere;
        TDisplayProbe probe;
        int exitCode = 0;

        void Watch()
        {
            std::unique_lock lock(mutex);
            while (armed) {
                if (changed.wait_until(lock, deadline) != std::cv_status::timeout || !armed || TClock::now() < deadline)
                    continue;
                if (!probe || heldElsewhere.empty())
                    EndProcess(message);
                // The display is asked without the lock, so that a start that goes on meanwhile
                // reaches its next step; its answer counts only where the start is still held.
                const TDisplayProbe question = probe;
                const TClock::time_point heldSince = deadline;
                lock.unlock();
                const bool answers = question();
                lock.lock();
                if (armed && deadline == heldSince)
                    EndProcess(answers ? heldElsewhere : message);
            }
        }

        // The main thread is held inside the toolkit, maybe with a lock of the C library's streams
        // taken: only the plain system calls are safe here.
        [[noreturn]] void EndProcess(const std::string& text) const
        {
            size_t written = 0;
            while (written < text.size()) {
                const ssize_t put = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    break;
                written += size_t(put);
            }
            ::_exit(exitCode);
        }
    };

    // Never destroyed: a process that ends through exit() while the start is bounded (the X client
    // library's way on a broken connection) must not meet a watch whose thread is still running.
    TStartWatch& StartWatch()
    {
        static TStartWatch* const watch = new TStartWatch;
        return *watch;
    }

} // namespace

void BoundStart(const std::string& message, int exitCode, std::chrono::milliseconds bound)
{
    TStartWatch& watch = StartWatch();
    EndStartBound();
    {
        const std::lock_guard lock(watch.mutex);
        watch.message = message;
        watch.heldElsewhere.clear();
        watch.exitCode = exitCode;
        watch.bound = bound;
        watch.deadline = TStartWatch::TClock::now() + bound;
        watch.armed = true;
    }
    try {
        watch.thread = std::thread([&watch] { watch.Watch(); });
    } catch (const std::system_error&) {
        // Without a thread for the watch the start goes on unbounded, as it would without the watch.
        const std::lock_guard lock(watch.mutex);
        watch.armed = false;
    }
}

void StartStepReached()
{
    TStartWatch& watch = StartWatch();
    const std::lock_guard lock(watch.mutex);
    if (watch.armed)
        watch.deadline = TStartWatch::TClock::now() + watch.bound;
}

void SetStartProbe(TDisplayProbe probe)
{
    TStartWatch& watch = StartWatch();
    const std::lock_guard lock(watch.mutex);
    watch.probe = std::move(probe);
}

void StartStepReached(const std::string& nextStep, const std::string& heldElsewhere)
{
    TStartWatch& watch = StartWatch();
    const std::lock_guard lock(watch.mutex);
    if (!watch.armed)
        return;
    watch.message = nextStep;
    watch.heldElsewhere = heldElsewhere;
    watch.deadline = TStartWatch::TClock::now() + watch.bound;
}

void StartStepReached(const std::string& nextStep)
{
    TStartWatch& watch = StartWatch();
    const std::lock_guard lock(watch.mutex);
    if (!watch.armed)
        return;
    watch.message = nextStep;
    watch.heldElsewhere.clear();
    watch.deadline = TStartWatch::TClock::now() + watch.bound;
}

void EndStartBound()
{
    TStartWatch& watch = StartWatch();
    {
        const std::lock_guard lock(watch.mutex);
        watch.armed = false;
    }
    watch.changed.notify_all();
    if (watch.thread.joinable())
        watch.thread.join();
}

} // namespace rs
