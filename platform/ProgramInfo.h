// Facts about the running program: the file it was started from, as the operating system keeps it,
// and its command line, as main received it. Both need no application object and are the same from
// any thread.
#pragma once

#include <string>
#include <vector>

namespace rs {

// The absolute path of the running executable, from /proc/self/exe; the empty text when the system
// does not say (no /proc in a container or chroot): the program then has no program folder, which
// is no failure.
[[nodiscard]] std::string ExecutablePath();

// Keeps the command line that main received, before the toolkit takes its own parameters out of
// it. main calls this first; nothing else does. With the GNU C library the parameters are also kept
// as the program starts, before main.
void RecordCommandLine(int argc, const char* const* argv);

// The command-line parameters as the program received them, the program's own name first; empty
// when none were recorded.
[[nodiscard]] std::vector<std::string> CommandLineParameters();

} // namespace rs
