// Facts about the running program that the operating system keeps: the file it was started from
// and its command line. Both are read from /proc, so they need no application object and are the
// same from any thread.
#pragma once

#include <string>
#include <vector>

namespace rs {

// The absolute path of the running executable; the empty text when the system does not say.
[[nodiscard]] std::string ExecutablePath();
// The command-line parameters as the program received them, the program's own name first.
[[nodiscard]] std::vector<std::string> CommandLineParameters();

} // namespace rs
