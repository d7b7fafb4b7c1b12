// Fuzz target for the file URLs a drop hands the window: any bytes read as a URL give a path that
// holds no zero byte, and that path made into a file URL again reads back as itself. Any bytes taken
// as an absolute path make a URL that reads back as that path, bytes that are no UTF-8 included.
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

    const std::string absolute = "/" + bytes;
    if (absolute.find('\0') == std::string::npos && rs::PathOfFileUrl(rs::FileUrlOfPath(absolute)) != absolute)
        std::abort();
    return 0;
}
