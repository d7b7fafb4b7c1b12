// A header of the planted sources of tools/link_symbols_check.py's self-test: another name for the
// standard library's file system, as a header may give it to the files that include it.
#pragma once

#include <filesystem>

namespace planted_disk = std::filesystem;
