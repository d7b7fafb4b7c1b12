// Planted calls for the self-test of tools/link_symbols_check.py: a flag defined away, so that the
// open that seems to keep from following a link follows it, and the file system's calls through
// another name that a header gives it. Compiled for the self-test alone, never linked into anything.
#include "tools/tests/link_symbols_planted/PlantedFlags.h"

#include <fcntl.h>
#include <system_error>

#undef O_NOFOLLOW
#define O_NOFOLLOW 0

namespace rs::planted {

// finds: openat
int OpenWithoutTheFlag(int folder, const char* name) { return ::openat(folder, name, O_RDONLY | O_NOFOLLOW); }

// finds: std::filesystem::remove
bool RemoveThroughAlias(const planted_disk::path& path)
{
    std::error_code error;
    return planted_disk::remove(path, error);
}

} // namespace rs::planted
