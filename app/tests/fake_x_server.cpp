// A stand-in for an X server that fails a client in the ways a real one can after it accepted the
// connection, for the checks of the window's start (tests/start_failures.sh). It listens at the
// first free display number from 90 on, on the abstract local socket "/tmp/.X11-unix/X<n>" (which
// the X client library tries first and which leaves no file behind) or on TCP port 6000+n of the
// loopback address, prints that number on a line of its own, and then serves its clients in one of
// these ways:
//   drop          every client: reads the greeting, answers with a valid setup (one screen) and
//                 closes;
//   silent        every client: accepted and never answered;
//   stall         every client: the setup answered, and no request after it;
//   first-silent  the first client (the program's own check) is served as by "answer", every later
//                 one accepted and never answered;
//   first-drop    the first client as by "answer", every later one closed at once;
//   window-stall  every client as by "answer" until it asks for its first window, and from then on
//                 no answer;
//   window-drop   the same, but the connection is closed when the first window is asked for;
//   map-drop      the same, but closed when the first window is asked to show;
//   answer        the setup answered, and every request that has a reply answered with an empty
//                 one (no extension, no property, atom None, no focus, ...), which a client takes as
//                 a server with nothing to offer;
//   error         the setup answered, and every request that has a reply failed with BadValue,
//                 for which the X client library ends the process while it connects;
//   unimplemented the same with BadImplementation, which the X client library lets pass and the
//                 toolkit then reads as an answer.
// It ends after the given number of seconds, or when it is killed. Not part of the program: only
// the checks build and run it.
#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

void Put8(std::vector<unsigned char>& out, unsigned value) { out.push_back(static_cast<unsigned char>(value)); }
void Put16(std::vector<unsigned char>& out, unsigned value)
{
    Put8(out, value & 0xff);
    Put8(out, (value >> 8) & 0xff);
}
void Put32(std::vector<unsigned char>& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// A successful setup in little-endian order: one pixmap format, one screen of 1024x768 at depth 24
// with one TrueColor visual.
std::vector<unsigned char> SetupReply()
{
    std::vector<unsigned char> body;
    Put32(body, 1); // release
    Put32(body, 0x00200000); // resource id base
    Put32(body, 0x001fffff); // resource id mask
    Put32(body, 0); // motion buffer size
    Put16(body, 4); // vendor length
    Put16(body, 0xffff); // maximum request length
    Put8(body, 1); // screens
    Put8(body, 1); // formats
    Put8(body, 0); // image byte order: LSB first
    Put8(body, 0); // bitmap bit order
    Put8(body, 32); // scanline unit
    Put8(body, 32); // scanline pad
    Put8(body, 8); // min keycode
    Put8(body, 255); // max keycode
    Put32(body, 0);
    for (const char c : { 'f', 'a', 'k', 'e' })
        Put8(body, static_cast<unsigned char>(c));
    // The format: depth 24, 32 bits per pixel, scanline pad 32.
    Put8(body, 24);
    Put8(body, 32);
    Put8(body, 32);
    for (int i = 0; i < 5; ++i)
        Put8(body, 0);
    // The screen.
    Put32(body, 0x100); // root
    Put32(body, 0x20); // default colormap
    Put32(body, 0xffffff); // white
    Put32(body, 0); // black
    Put32(body, 0); // input masks
    Put16(body, 1024);
    Put16(body, 768);
    Put16(body, 270);
    Put16(body, 203);
    Put16(body, 1); // min installed maps
    Put16(body, 1); // max installed maps
    Put32(body, 0x21); // root visual
    Put8(body, 0); // backing stores
    Put8(body, 0); // save unders
    Put8(body, 24); // root depth
    Put8(body, 1); // depths
    Put8(body, 24);
    Put8(body, 0);
    Put16(body, 1); // visuals
    Put32(body, 0);
    Put32(body, 0x21); // visual id
    Put8(body, 4); // TrueColor
    Put8(body, 8); // bits per RGB
    Put16(body, 256); // colormap entries
    Put32(body, 0xff0000);
    Put32(body, 0x00ff00);
    Put32(body, 0x0000ff);
    Put32(body, 0);
    std::vector<unsigned char> reply;
    Put8(reply, 1); // success
    Put8(reply, 0);
    Put16(reply, 11);
    Put16(reply, 0);
    Put16(reply, static_cast<unsigned>(body.size() / 4));
    reply.insert(reply.end(), body.begin(), body.end());
    return reply;
}

// The core requests that have a reply: every other core request is answered only when it fails,
// which here it never does. The stand-in offers no extension, so no client sends any other request.
const std::set<unsigned> kRequestsWithReply = { 3, 14, 15, 16, 17, 20, 21, 23, 26, 31, 38, 39, 40, 43, 44, 47, 48, 49,
    50, 52, 73, 83, 84, 85, 86, 87, 91, 92, 97, 98, 99, 101, 103, 108, 110, 116, 117, 118, 119 };
constexpr unsigned kCreateWindow = 1;
constexpr unsigned kMapWindow = 8;
constexpr unsigned char kBadValue = 2;
constexpr unsigned char kBadImplementation = 17;

struct TClient
{
    int fd = -1;
    std::vector<unsigned char> input;
    bool greeted = false; // the setup was answered
    bool answers = false; // requests after the setup are answered
    bool atWindow = false; // the first window was asked for: nothing is answered any more
    unsigned sequence = 0;
};

bool WriteAll(int fd, const std::vector<unsigned char>& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Handles what the client sent so far; false when its connection is to be closed.
bool Serve(TClient& client, const std::string& mode)
{
    std::vector<unsigned char>& in = client.input;
    if (!client.greeted) {
        if (in.size() < 12)
            return true;
        if (in[0] != 'l')
            return false;
        const size_t nameLength = in[6] | (in[7] << 8);
        const size_t dataLength = in[8] | (in[9] << 8);
        const size_t greeting = 12 + ((nameLength + 3) & ~size_t(3)) + ((dataLength + 3) & ~size_t(3));
        if (in.size() < greeting)
            return true;
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(greeting));
        client.greeted = true;
        if (!WriteAll(client.fd, SetupReply()))
            return false;
        if (mode == "drop")
            return false;
    }
    while (in.size() >= 4 && client.answers && !client.atWindow) {
        const unsigned opcode = in[0];
        const size_t length = size_t(in[2] | (in[3] << 8)) * 4;
        if (length == 0)
            return false; // a big request, which a server without the extension never allows
        if (in.size() < length)
            return true;
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(length));
        ++client.sequence;
        if ((opcode == kCreateWindow && mode.rfind("window-", 0) == 0)
            || (opcode == kMapWindow && mode == "map-drop")) {
            client.atWindow = true;
            return mode == "window-stall";
        }
        if (kRequestsWithReply.count(opcode)) {
            std::vector<unsigned char> reply(32, 0);
            // An error names the failed request by its sequence number and major opcode.
            const bool fails = mode == "error" || mode == "unimplemented";
            reply[0] = fails ? 0 : 1;
            reply[1] = !fails ? 0 : mode == "error" ? kBadValue : kBadImplementation;
            if (fails)
                reply[10] = static_cast<unsigned char>(opcode);
            reply[2] = static_cast<unsigned char>(client.sequence & 0xff);
            reply[3] = static_cast<unsigned char>((client.sequence >> 8) & 0xff);
            if (!WriteAll(client.fd, reply))
                return false;
        }
    }
    if (!client.answers || client.atWindow)
        in.clear();
    return true;
}

int Listen(bool tcp, int& display)
{
    for (display = 90; display < 400; ++display) {
        const int fd = ::socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        int bound = -1;
        if (tcp) {
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + display));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } else {
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
        }
        if (bound == 0 && ::listen(fd, 16) == 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::set<std::string> modes = { "drop", "silent", "stall", "first-silent", "first-drop", "window-stall",
        "window-drop", "map-drop", "answer", "error", "unimplemented" };
    if (argc < 3 || !modes.count(argv[1])) {
        std::fprintf(stderr,
            "usage: fake_x_server "
            "drop|silent|stall|first-silent|first-drop|window-stall|window-drop|map-drop|answer|error|unimplemented "
            "unix|tcp [seconds]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const bool tcp = std::string(argv[2]) == "tcp";
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
    int display = 0;
    const int listener = Listen(tcp, display);
    if (listener < 0) {
        std::perror("fake_x_server: listen");
        return 1;
    }
    std::printf("%d\n", display);
    std::fflush(stdout);
    std::vector<TClient> clients;
    int accepted = 0;
    const int deadline = seconds * 1000;
    int waited = 0;
    while (waited < deadline) {
        std::vector<pollfd> watched { { listener, POLLIN, 0 } };
        for (const TClient& client : clients)
            watched.push_back({ client.fd, POLLIN, 0 });
        const int ready = ::poll(watched.data(), watched.size(), 100);
        waited += 100;
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // The clients first, by their places in watched, before a new one changes the list.
        for (size_t i = clients.size(); i-- > 0;) {
            if (!(watched[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            TClient& client = clients[i];
            unsigned char buffer[4096];
            const ssize_t got = ::read(client.fd, buffer, sizeof buffer);
            bool keep = got > 0 || (got < 0 && errno == EINTR);
            if (got > 0) {
                client.input.insert(client.input.end(), buffer, buffer + got);
                if (client.answers || !client.greeted)
                    keep = Serve(client, mode);
                else
                    client.input.clear();
            }
            if (!keep) {
                ::close(client.fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (watched[0].revents & POLLIN) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const bool first = accepted++ == 0;
            const bool later = mode.rfind("first-", 0) == 0 && !first;
            if (mode == "first-drop" && later) {
                ::close(fd);
                continue;
            }
            TClient client;
            client.fd = fd;
            // A client never answered is taken as greeted already, so that its setup never is.
            client.greeted = mode == "silent" || later;
            client.answers = !client.greeted && mode != "drop" && mode != "stall";
            clients.push_back(std::move(client));
        }
    }
    for (const TClient& client : clients)
        ::close(client.fd);
    ::close(listener);
    return 0;
}
