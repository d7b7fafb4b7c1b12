// Fuzz target: reading a desktop entry and its command line from arbitrary bytes. The Exec value
// is split into arguments, and every program path written back through the Exec quoting must read
// back unchanged.
#include "app/SystemIntegration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string exec = rs::ReadDesktopEntryValue(content, "Desktop Entry", "Exec");
    const rs::TStrArray arguments = rs::SplitDesktopExec(exec);
    for (const std::string& argument : arguments) {
        const std::string quoted = rs::DesktopExecArgument(argument);
        if (quoted.empty())
            continue;
        const rs::TStrArray back = rs::SplitDesktopExec(quoted);
        if (back.size() != 1 || back.front() != argument)
            std::abort();
    }
    return 0;
}
