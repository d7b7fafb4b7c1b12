// The per-user base folders: the home folder, the configuration folder (the Linux meaning of the
// local application-data folder) and the data folder. $XDG_CONFIG_HOME and $XDG_DATA_HOME count only
// when they name an absolute folder without a ".." part; a relative value is invalid by the rules of
// those variables and is ignored, so that no settings folder is ever made under the working folder,
// and one with ".." would name a folder other than its spelling shows. ~/.config and ~/.local/share
// apply then, as when the variables are unset or empty.
#pragma once

#include <string>

namespace rs {

// The folders without a trailing delimiter; empty when no home folder can be found. Nothing is
// created. The environment is read on every call, so a test that points a variable elsewhere sees the
// change at once.
[[nodiscard]] std::string UserHomeDir();
[[nodiscard]] std::string UserConfigBaseDir();
[[nodiscard]] std::string UserDataBaseDir();

} // namespace rs
