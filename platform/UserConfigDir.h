// The per-user configuration folder, the Linux meaning of the local application-data folder:
// $XDG_CONFIG_HOME when it names an absolute folder, else ~/.config, as Qt's standard paths find it.
#pragma once

#include <string>

namespace rs {

// The folder without a trailing delimiter; empty when no home folder can be found. Nothing is created.
[[nodiscard]] std::string UserConfigBaseDir();

} // namespace rs
