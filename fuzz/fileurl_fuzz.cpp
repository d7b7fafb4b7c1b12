// Fuzz target for the file URLs a drop hands the window: any bytes read as a URL give a path that
// holds no zero byte, and that path made into a file URL again reads back as itself. A URL is read
// only where every "%" of its path stands before two hexadecimal digits, and then its path has as
// many bytes as the encoded path has bytes outside the escapes. Any bytes taken
// as an absolute path make a URL that reads back as that path, bytes that are no UTF-8 included.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ShellInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = rs::PathOfFileUrl(bytes);
    if (!path.empty()
        && (path.front() != '/' || path.find('\0') != std::string::npos
            || rs::PathOfFileUrl(rs::FileUrlOfPath(path)) != path))
        std::abort();
    if (!path.empty()) {
        // The encoded path: from the first "/" after the scheme and host to a query or fragment.
        std::string_view rest = std::string_view(bytes).substr(7);
        rest = rest.substr(rest.find('/'));
        rest = rest.substr(0, rest.find_first_of("?#"));
        size_t plain = rest.size();
        for (size_t k = 0; k < rest.size(); ++k) {
            if (rest[k] != '%')
                continue;
            if (k + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[k + 1]))
                || !std::isxdigit(static_cast<unsigned char>(rest[k + 2])))
                std::abort();
            plain -= 2;
            k += 2;
        }
        if (plain != path.size())
            std::abort();
    }

    const std::string absolute = "/" + bytes;
    if (absolute.find('\0') == std::string::npos && rs::PathOfFileUrl(rs::FileUrlOfPath(absolute)) != absolute)
        std::abort();
    return 0;
}
