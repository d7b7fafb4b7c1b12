// Planted uses of the standard library's files by a path for the self-test of
// tools/link_symbols_check.py, in a source whose suffix a check of ".cpp" files passed over:
// compiled for the self-test alone, never linked into anything.
#include <filesystem>
#include <fstream>
#include <string>

namespace rs::planted {

namespace {
    namespace disk = std::filesystem;
#define RS_PLANTED_STREAM std::ifstream
} // namespace

// finds: std::ifstream
// finds: std::filesystem::status
// finds: std::filesystem::file_size
bool ReadsByName(const std::string& path)
{
    RS_PLANTED_STREAM in(path);
    std::error_code error;
    return in.good() && disk::exists(path) && disk::file_size(path, error) > 0;
}

} // namespace rs::planted
