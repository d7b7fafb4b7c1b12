// The running program's file and command line; see ProgramInfo.h.
#include "platform/ProgramInfo.h"

#include "platform/LinkRule.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace rs {

namespace {

    struct TRecordedCommandLine
    {
        std::mutex lock;
        std::vector<std::string> parameters;
    };

    TRecordedCommandLine& Recorded()
    {
        static TRecordedCommandLine recorded;
        return recorded;
    }

#if defined(__GLIBC__)
    // The C library hands every start function of the program its parameters, before main runs and
    // before anything can change them: so a program whose main records nothing (a test program)
    // has its command line too, still without /proc.
    void RecordAtStart(int argc, char** argv, char**) { RecordCommandLine(argc, argv); }
    [[gnu::section(".init_array"), gnu::used]] void (*const gRecordAtStart)(int, char**, char**) = RecordAtStart;
#endif

} // namespace

std::string ExecutablePath()
{
    TFileDescriptor link;
    struct stat info
    {
    };
    std::string path;
    if (OpenAsItIs(AT_FDCWD, "/proc/self/exe", link, info) != 0 || ReadLinkTarget(link.Get(), path) != 0)
        return std::string();
    return path;
}

void RecordCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> parameters;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        parameters.emplace_back(argv[i]);
    TRecordedCommandLine& recorded = Recorded();
    const std::lock_guard guard(recorded.lock);
    recorded.parameters = std::move(parameters);
}

std::vector<std::string> CommandLineParameters()
{
    TRecordedCommandLine& recorded = Recorded();
    const std::lock_guard guard(recorded.lock);
    return recorded.parameters;
}

} // namespace rs
