// A stand-in for an X server that fails a client in the ways a real one can after it accepted the
// connection, for the checks of the window's start (tests/start_failures.sh). It listens at the
// first free display number from 90 on, on the abstract local socket "/tmp/.X11-unix/X<n>" (which
// the X client library tries first and which leaves no file behind) or on TCP port 6000+n of the
// loopback address, prints that number on a line of its own, and then serves every client in one
// way:
//   drop    reads the client's greeting, answers with a valid setup (one screen) and closes;
//   silent  accepts and never answers.
// It ends after the given number of seconds, or when it is killed. Not part of the
// program: only the checks build and run it.
#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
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

bool ReadAll(int fd, unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Reads the client's greeting (with its authorisation, which is taken as it is) and answers.
void ServeDrop(int client)
{
    unsigned char head[12];
    if (!ReadAll(client, head, sizeof head) || head[0] != 'l')
        return;
    const size_t nameLength = head[6] | (head[7] << 8);
    const size_t dataLength = head[8] | (head[9] << 8);
    std::vector<unsigned char> rest(((nameLength + 3) & ~size_t(3)) + ((dataLength + 3) & ~size_t(3)));
    if (!rest.empty() && !ReadAll(client, rest.data(), rest.size()))
        return;
    const std::vector<unsigned char> reply = SetupReply();
    [[maybe_unused]] const ssize_t sent = ::write(client, reply.data(), reply.size());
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: fake_x_server drop|silent unix|tcp [seconds]\n");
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
    std::vector<int> held;
    const int deadline = seconds * 1000;
    int waited = 0;
    while (waited < deadline) {
        pollfd watched { listener, POLLIN, 0 };
        const int ready = ::poll(&watched, 1, 100);
        waited += 100;
        if (ready < 0 && errno != EINTR)
            break;
        if (watched.revents & POLLIN) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (mode == "drop") {
                ServeDrop(client);
                ::close(client);
            } else {
                held.push_back(client);
            }
        }
    }
    for (const int client : held)
        ::close(client);
    ::close(listener);
    return 0;
}
