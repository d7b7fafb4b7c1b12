// The running program's file and command line from /proc; see ProgramInfo.h.
#include "platform/ProgramInfo.h"

#include <fstream>
#include <iterator>
#include <limits.h>
#include <unistd.h>

namespace rs {

std::string ExecutablePath()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || size_t(length) >= path.size())
        return std::string();
    path.resize(size_t(length));
    return path;
}

std::vector<std::string> CommandLineParameters()
{
    // The kernel keeps the parameters as NUL-terminated texts one after another.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> parameters;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        parameters.emplace_back(all, start, end - start);
        start = end + 1;
    }
    return parameters;
}

} // namespace rs
