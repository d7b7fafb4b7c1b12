// Whether the window can reach a display: X11 through a real client connection, here to a stand-in
// server that lets the client in or refuses it; Wayland through the compositor's socket, here one
// that listens, one left behind by a compositor that is gone, and names of nothing; and the
// platform the user chose, which may need no display at all.
#include "app/DisplayAccess.h"

#include "testsupport/TestSupport.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using rs::testing::TTempFolder;
    using rs::testing::WriteBytes;

    // Sets the display variables for one test and puts back what was there.
    class TDisplayEnvironment
    {
    public:
        TDisplayEnvironment()
        {
            for (const char* name : kNames) {
                const char* value = std::getenv(name);
                m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
                ::unsetenv(name);
            }
        }
        ~TDisplayEnvironment()
        {
            for (size_t i = 0; i < kNames.size(); ++i) {
                if (m_saved[i])
                    ::setenv(kNames[i], m_saved[i]->c_str(), 1);
                else
                    ::unsetenv(kNames[i]);
            }
        }
        TDisplayEnvironment(const TDisplayEnvironment&) = delete;
        TDisplayEnvironment& operator=(const TDisplayEnvironment&) = delete;

        static void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

    private:
        static constexpr std::array<const char*, 6> kNames
            = { "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM" };
        std::vector<std::optional<std::string>> m_saved;
    };

    int ListeningSocket(const sockaddr_un& address, socklen_t length)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // The address of a Unix socket at path, which fits its field.
    sockaddr_un SocketAddress(const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        return address;
    }

    // Names the display "wayland-1" in the runtime folder and returns its socket's address.
    sockaddr_un UseWaylandDisplayIn(const TTempFolder& runtime)
    {
        TDisplayEnvironment::Set("XDG_RUNTIME_DIR", runtime.path().string());
        TDisplayEnvironment::Set("WAYLAND_DISPLAY", "wayland-1");
        return SocketAddress(runtime.path().string() + "/wayland-1");
    }

    // A compositor socket whose queue of connections waiting to be taken in is full: it listens
    // with no room to spare and one client waits to be taken in, so the next connection waits.
    struct TFullQueue
    {
        int listening = -1;
        int waiting = -1;
    };

    void ListenWithAFullQueue(const sockaddr_un& address, TFullQueue& queue)
    {
        queue.listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::bind(queue.listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(queue.listening, 0), 0);
        queue.waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(queue.waiting, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    }

    // An X server as far as the start of a connection goes: it answers the client's first request
    // with a setup that lets the client in (a server without screens), or with the refusal a server
    // gives a client without the right authorisation. It listens in the abstract socket space, where
    // the X client library on Linux looks first for a local display, so no file is made.
    class TStandInXServer
    {
    public:
        explicit TStandInXServer(bool admit)
        {
            for (int number = 4700 + int(::getpid() % 2000); m_fd < 0 && number < 9000; ++number) {
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
                std::memcpy(address.sun_path + 1, name.data(), name.size());
                m_fd = ListeningSocket(address, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
                m_number = number;
            }
            if (m_fd >= 0)
                m_thread = std::thread([this, admit] { Serve(admit); });
        }
        ~TStandInXServer()
        {
            if (m_thread.joinable())
                m_thread.join();
            if (m_fd >= 0)
                ::close(m_fd);
        }
        TStandInXServer(const TStandInXServer&) = delete;
        TStandInXServer& operator=(const TStandInXServer&) = delete;

        [[nodiscard]] bool Listening() const { return m_fd >= 0; }
        [[nodiscard]] std::string Display() const { return ":" + std::to_string(m_number); }
        // Whether a client came and got its answer.
        [[nodiscard]] bool Answered()
        {
            if (m_thread.joinable())
                m_thread.join();
            return m_answered;
        }

    private:
        void Serve(bool admit)
        {
            // One client is expected; a check that never connects must not keep the test waiting.
            pollfd waiting { m_fd, POLLIN, 0 };
            if (::poll(&waiting, 1, 20000) != 1)
                return;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            // The request begins with its byte order: "l" little-endian, "B" big-endian; the answer
            // is given in the same.
            unsigned char order = 0;
            if (::recv(client, &order, 1, 0) == 1) {
                const bool big = order == 'B';
                std::string reply;
                const auto put = [&](uint32_t value, int bytes) {
                    for (int i = 0; i < bytes; ++i)
                        reply += char(big ? value >> (8 * (bytes - 1 - i)) : value >> (8 * i));
                };
                if (admit) {
                    // Success, protocol 11.0, then 18 units of setup: release, resource ids and their
                    // mask, motion buffer, vendor length 0, largest request, one screen and no
                    // formats, byte and bit orders, scan line unit and pad, key codes, 4 unused bytes;
                    // then the screen: root window, colour map, white and black, input masks, size
                    // in pixels and millimetres, colour maps, root visual, backing store, save
                    // unders, root depth and no further depths.
                    put(1, 1), put(0, 1), put(11, 2), put(0, 2), put(18, 2);
                    put(0, 4), put(0x200000, 4), put(0x1FFFFF, 4), put(0, 4);
                    put(0, 2), put(0xFFFF, 2), put(1, 1), put(0, 1);
                    put(0, 1), put(0, 1), put(32, 1), put(32, 1), put(8, 1), put(255, 1), put(0, 4);
                    put(0x100, 4), put(0x20, 4), put(0xFFFFFF, 4), put(0, 4), put(0, 4);
                    put(640, 2), put(480, 2), put(169, 2), put(127, 2), put(1, 2), put(1, 2);
                    put(0x21, 4), put(0, 1), put(0, 1), put(24, 1), put(0, 1);
                } else {
                    const std::string reason = "No protocol specified";
                    put(0, 1), put(uint32_t(reason.size()), 1), put(11, 2), put(0, 2), put(6, 2);
                    reply += reason;
                    reply.resize(8 + 24, '\0');
                }
                m_answered = ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL) == ssize_t(reply.size());
                // The client hangs up once it has what it asked for.
                char rest[256];
                while (::recv(client, rest, sizeof(rest), 0) > 0) { }
            }
            ::close(client);
        }

        int m_fd = -1;
        int m_number = 0;
        bool m_answered = false;
        std::thread m_thread;
    };

    TEST(DisplayAccess, AnX11DisplayServesWhenItsServerLetsThisClientInAndHasItsScreen)
    {
        const TDisplayEnvironment environment;
        EXPECT_EQ(X11DisplayAnswer(), daUnusable);
        // The server has one screen: a display naming another is one the toolkit cannot open.
        const struct
        {
            bool admit;
            const char* screen;
            TDisplayAnswer answer;
        } cases[] = {
            { true, ".0", daServes },
            { true, "", daServes },
            { true, ".1", daUnusable },
            { true, ".7", daUnusable },
            { false, ".0", daUnusable },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.admit ? "admitted" : "refused") + c.screen);
            std::string display;
            {
                TStandInXServer server(c.admit);
                ASSERT_TRUE(server.Listening());
                display = server.Display() + c.screen;
                TDisplayEnvironment::Set("DISPLAY", display);
                EXPECT_EQ(X11DisplayAnswer(), c.answer);
                EXPECT_TRUE(server.Answered());
            }
            // Once the server is gone, nothing listens at its display.
            EXPECT_EQ(X11DisplayAnswer(), daUnusable);
        }
        // The display named on the command line is the one the toolkit opens, not DISPLAY's.
        TStandInXServer server(true);
        ASSERT_TRUE(server.Listening());
        TDisplayEnvironment::Set("DISPLAY", ":1.0");
        std::string words[] = { "runeshift", "-platform", "xcb", "-display", server.Display() };
        char* argv[] = { words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data(), nullptr };
        EXPECT_EQ(DisplayAnswer(5, argv), PlatformInstalled(QStringLiteral("xcb")) ? daServes : daUnusable);
    }

    TEST(DisplayAccess, AWaylandDisplayServesWhenItsSocketAcceptsAConnection)
    {
        const TDisplayEnvironment environment;
        TTempFolder runtime;
        const std::string folder = runtime.path().string();
        const auto socketAt = [](const std::string& path) {
            return ListeningSocket(SocketAddress(path), socklen_t(sizeof(sockaddr_un)));
        };
        const int listening = socketAt(folder + "/wayland-1");
        ASSERT_GE(listening, 0);
        // A compositor that is gone leaves its socket behind; nobody accepts there.
        const int gone = socketAt(folder + "/wayland-gone");
        ASSERT_GE(gone, 0);
        ::close(gone);
        WriteBytes(runtime.path() / "wayland-file", "x");

        const struct
        {
            const char* name;
            const char* runtimeFolder; // "@" the temporary folder
            std::string display;
            TDisplayAnswer answer;
        } cases[] = {
            { "a listening socket", "@", "wayland-1", daServes },
            { "the same by its path", nullptr, folder + "/wayland-1", daServes },
            { "nothing set", "@", "", daUnusable },
            { "a name of nothing", "@", "wayland-9", daUnusable },
            { "a socket left behind", "@", "wayland-gone", daUnusable },
            { "a file that is no socket", "@", "wayland-file", daUnusable },
            { "no runtime folder for a name", nullptr, "wayland-1", daUnusable },
            { "a path too long for a socket", "@", folder + "/" + std::string(120, 'w'), daUnusable },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ::unsetenv("XDG_RUNTIME_DIR");
            if (c.runtimeFolder)
                TDisplayEnvironment::Set("XDG_RUNTIME_DIR", folder);
            TDisplayEnvironment::Set("WAYLAND_DISPLAY", c.display);
            EXPECT_EQ(WaylandDisplayAnswer(), c.answer);
        }
        // A connection handed over by the starting program is the toolkit's to take, untouched.
        TDisplayEnvironment::Set("WAYLAND_SOCKET", "7");
        EXPECT_EQ(WaylandDisplayAnswer(), daServes);
        EXPECT_STREQ(std::getenv("WAYLAND_SOCKET"), "7");
        ::close(listening);
    }

    // Waits until the thread is blocked in connect(), as the system reports it.
    void WaitUntilConnecting(pid_t thread)
    {
        const std::string file = "/proc/self/task/" + std::to_string(thread) + "/syscall";
        const std::string connecting = std::to_string(SYS_connect) + " ";
        for (;;) {
            const std::string state = rs::testing::ReadBytes(file);
            if (state.rfind(connecting, 0) == 0)
                return;
        }
    }

    // A connection attempt interrupted by a signal is not taken for a connection: its outcome is
    // the compositor's, which here takes it in once it has room, or has gone away meanwhile.
    TEST(DisplayAccess, AnInterruptedConnectionAttemptEndsAsTheCompositorDecides)
    {
        struct sigaction quiet
        {
        };
        quiet.sa_handler = [](int) {};
        struct sigaction previous
        {
        };
        ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &previous), 0); // no SA_RESTART: connect() is interrupted
        const TDisplayEnvironment environment;
        TTempFolder runtime;
        const sockaddr_un address = UseWaylandDisplayIn(runtime);
        for (const bool accepts : { true, false }) {
            SCOPED_TRACE(accepts ? "accepts" : "goes away");
            ::unlink(address.sun_path);
            TFullQueue queue;
            ASSERT_NO_FATAL_FAILURE(ListenWithAFullQueue(address, queue));
            std::atomic<pid_t> thread { 0 };
            TDisplayAnswer answer = daSilent;
            std::thread check([&] {
                thread = ::gettid();
                answer = WaylandDisplayAnswer();
            });
            while (thread == 0) { }
            WaitUntilConnecting(thread);
            ::pthread_kill(check.native_handle(), SIGUSR1);
            if (accepts) {
                const int taken = ::accept4(queue.listening, nullptr, nullptr, SOCK_CLOEXEC);
                check.join();
                ::close(taken);
            } else {
                ::close(queue.listening);
                ::close(queue.waiting);
                ::unlink(address.sun_path);
                check.join();
            }
            EXPECT_EQ(answer, accepts ? daServes : daUnusable);
            if (accepts) {
                ::close(queue.listening);
                ::close(queue.waiting);
            }
        }
        ::sigaction(SIGUSR1, &previous, nullptr);
    }

    // A compositor whose queue of connections waiting to be taken in stays full would keep the
    // check's connect() waiting for ever: the check ends once its wait is over. The check runs on a
    // thread of its own, so that a wait without end shows as a failure here instead of a hang; closing
    // the socket then releases it. Such a compositor is there and silent, not missing.
    TEST(DisplayAccess, ACompositorThatNeverTakesTheConnectionInIsSilentOnceTheWaitIsOver)
    {
        const TDisplayEnvironment environment;
        TTempFolder runtime;
        TFullQueue queue;
        ASSERT_NO_FATAL_FAILURE(ListenWithAFullQueue(UseWaylandDisplayIn(runtime), queue));
        std::promise<TDisplayAnswer> result;
        std::future<TDisplayAnswer> answer = result.get_future();
        std::thread check([&result] { result.set_value(WaylandDisplayAnswer(std::chrono::milliseconds(300))); });
        if (answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
            EXPECT_EQ(answer.get(), daSilent);
        } else {
            ADD_FAILURE() << "the check still waits for the compositor after a minute";
            ::close(std::exchange(queue.listening, -1));
        }
        check.join();
        if (queue.listening >= 0)
            ::close(queue.listening);
        ::close(queue.waiting);
    }

    // A server that takes the connection and never answers holds the check no longer than its wait,
    // and is silent, not missing. The toolkit stays with the first platform in its order that takes
    // its connection in, so the first silent one is the one the start names, whatever serves after
    // it; one that is merely unusable lets the toolkit go on, and is not named. Here X11 is silent, and
    // Wayland is either unusable (wayland-9, nothing there) or silent (a compositor whose queue of
    // waiting connections stays full).
    TEST(DisplayAccess, TheFirstSilentPlatformInTheToolkitsOrderIsTheOneNamed)
    {
        const TDisplayEnvironment environment;
        int listening = -1;
        std::string display;
        for (int number = 4700 + int(::getpid() % 2000); listening < 0 && number < 9000; ++number) {
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            listening = ListeningSocket(address, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
            display = ":" + std::to_string(number);
        }
        ASSERT_GE(listening, 0);
        constexpr std::chrono::milliseconds wait { 300 };
        EXPECT_EQ(X11DisplayAnswer(QString::fromStdString(display), wait), daSilent);

        TTempFolder runtime;
        TFullQueue queue;
        ASSERT_NO_FATAL_FAILURE(ListenWithAFullQueue(UseWaylandDisplayIn(runtime), queue));
        TDisplayEnvironment::Set("DISPLAY", display);
        const bool x11 = PlatformInstalled(QStringLiteral("xcb"));
        const bool wayland = PlatformInstalled(QStringLiteral("wayland"));
        const struct
        {
            const char* platform;
            const char* waylandDisplay;
            TDisplayAnswer answer;
            const char* named;
        } cases[] = {
            { "xcb", "wayland-9", x11 ? daSilent : daUnusable, x11 ? "xcb" : "" },
            { "wayland;xcb", "wayland-9", x11 ? daSilent : daUnusable, x11 ? "xcb" : "" },
            { "xcb;offscreen", "wayland-9", x11 ? daSilent : daServes, x11 ? "xcb" : "offscreen" },
            { "offscreen;xcb", "wayland-9", daServes, "offscreen" },
            { "wayland;offscreen", "wayland-1", wayland ? daSilent : daServes, wayland ? "wayland" : "offscreen" },
            { "Wayland;xcb", "wayland-1",
                wayland   ? daSilent
                    : x11 ? daSilent
                          : daUnusable,
                wayland   ? "wayland"
                    : x11 ? "xcb"
                          : "" },
            { "bogus", "wayland-9", daUnusable, "" },
        };
        std::string words[] = { "runeshift" };
        char* argv[] = { words[0].data(), nullptr };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.platform) + " " + c.waylandDisplay);
            TDisplayEnvironment::Set("QT_QPA_PLATFORM", c.platform);
            TDisplayEnvironment::Set("WAYLAND_DISPLAY", c.waylandDisplay);
            QString platform;
            EXPECT_EQ(DisplayAnswer(1, argv, &platform, wait), c.answer);
            EXPECT_EQ(platform.toStdString(), c.named);
        }
        ::close(queue.listening);
        ::close(queue.waiting);
        ::close(listening);
    }

    // The platforms are known by the names their plugins carry, read without loading them.

    TEST(DisplayAccess, OnlyTheToolkitsInstalledPlatformsCount)
    {
        EXPECT_TRUE(PlatformInstalled(QStringLiteral("offscreen")));
        EXPECT_TRUE(PlatformInstalled(QStringLiteral("OFFSCREEN")));
        EXPECT_FALSE(PlatformInstalled(QStringLiteral("bogus")));
        EXPECT_FALSE(PlatformInstalled(QString()));
    }

    TEST(DisplayAccess, ThePlatformChosenDecidesWhichDisplayIsNeeded)
    {
        const TDisplayEnvironment environment;
        TTempFolder runtime;
        const int listening
            = ListeningSocket(SocketAddress(runtime.path().string() + "/wayland-1"), socklen_t(sizeof(sockaddr_un)));
        ASSERT_GE(listening, 0);
        TDisplayEnvironment::Set("XDG_RUNTIME_DIR", runtime.path().string());

        // Without a choice the toolkit tries X11 for DISPLAY and Wayland for WAYLAND_DISPLAY, each
        // only when its plugin is installed: a Wayland compositor alone serves no window when the
        // toolkit has no Wayland platform, as it then starts X11.
        const bool wayland = PlatformInstalled(QStringLiteral("wayland"));
        const struct
        {
            const char* platform; // QT_QPA_PLATFORM, nullptr for none
            std::vector<std::string> arguments;
            bool waylandSet;
            bool reachable;
        } cases[] = {
            { nullptr, {}, false, false },
            { nullptr, {}, true, wayland },
            { "offscreen", {}, false, true },
            { "minimal:enable_fonts", {}, false, true },
            { "xcb", {}, true, false },
            { "xcb;wayland", {}, true, wayland },
            { "xcb;offscreen", {}, false, true },
            { "wayland-egl", {}, true, PlatformInstalled(QStringLiteral("wayland-egl")) },
            { "wayland", {}, false, false },
            // The toolkit takes each entry as it stands: a blank is part of the name, an empty piece
            // before the name is dropped, and the name counts in any letter case.
            { " ; ", {}, false, false },
            { " offscreen", {}, false, false },
            { ":offscreen", {}, false, true },
            { "OffScreen", {}, false, true },
            // A platform the toolkit does not have serves nothing; the next one may.
            { "bogus", {}, false, false },
            { "bogus;offscreen", {}, false, true },
            // A frame buffer platform needs its device.
            { "linuxfb:fb=/nonexistent/fb0", {}, false, false },
            // A device that opens but is no frame buffer leaves the toolkit without a screen.
            { "linuxfb:fb=/dev/zero", {}, false, false },
            { "linuxfb:fb=/dev/null:size=640x480", {}, false, false },
            // The command line wins over the environment, as it does for the toolkit.
            { "xcb", { "-platform", "offscreen" }, false, true },
            { "offscreen", { "--platform", "xcb" }, false, false },
            { "offscreen", { "-platform", "bogus" }, false, false },
            { nullptr, { "file.txt", "-platform" }, false, false },
            { "offscreen", { "-platform", "" }, false, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.platform ? c.platform : "(none)") + " " + std::to_string(c.arguments.size()));
            ::unsetenv("QT_QPA_PLATFORM");
            if (c.platform)
                TDisplayEnvironment::Set("QT_QPA_PLATFORM", c.platform);
            ::unsetenv("WAYLAND_DISPLAY");
            if (c.waylandSet)
                TDisplayEnvironment::Set("WAYLAND_DISPLAY", "wayland-1");
            std::vector<std::string> words = { "runeshift" };
            words.insert(words.end(), c.arguments.begin(), c.arguments.end());
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            EXPECT_EQ(DisplayAnswer(int(words.size()), argv.data()), c.reachable ? daServes : daUnusable);
        }
        ::close(listening);
    }

    // A message names the display the window waited for as the platform opens it, its control
    // characters written out, so that a name from the environment cannot rewrite the terminal.
    TEST(DisplayAccess, TheDisplayWaitedForIsNamedWrittenOut)
    {
        const TDisplayEnvironment environment;
        const struct
        {
            const char* platform;
            const char* display; // DISPLAY, nullptr for none
            const char* wayland; // WAYLAND_DISPLAY, nullptr for none
            std::vector<std::string> arguments;
            std::string named;
        } cases[] = {
            { "xcb", ":0", nullptr, {}, "X11 display \":0\"" },
            { "xcb", "host:1.0", nullptr, {}, "X11 display \"host:1.0\"" },
            { "xcb", ":0\x1b[2J", nullptr, {}, "X11 display \":0\\x1b[2J\"" },
            // A quote in the name is written with a backslash, as the name's own backslash is
            // doubled, so that the name ends at the first bare quote.
            { "xcb", ":0\" x\\", nullptr, {}, "X11 display \":0\\\" x\\\\\"" },
            { "wayland", nullptr, "w\"", {}, "Wayland display \"w\\\"\"" },
            { "a\"b", nullptr, nullptr, {}, "display of the \"a\\\"b\" platform" },
            // The command line's display wins over DISPLAY, as it does for the toolkit.
            { "xcb", ":0", nullptr, { "-display", ":5\n" }, "X11 display \":5\\n\"" },
            { "wayland", nullptr, "wayland-1", {}, "Wayland display \"wayland-1\"" },
            { "wayland-egl", nullptr, nullptr, {}, "Wayland display \"wayland-0\"" },
            { "vnc", nullptr, nullptr, {}, "display of the \"vnc\" platform" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.named);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (c.display)
                TDisplayEnvironment::Set("DISPLAY", c.display);
            if (c.wayland)
                TDisplayEnvironment::Set("WAYLAND_DISPLAY", c.wayland);
            std::vector<std::string> words = { "runeshift" };
            words.insert(words.end(), c.arguments.begin(), c.arguments.end());
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            EXPECT_EQ(DisplayDescription(QString::fromLatin1(c.platform), int(words.size()), argv.data()), c.named);
        }
    }

} // namespace
} // namespace rs
