// What the reader benchmarks share: the generated files of one data folder, sorted, and the bytes
// this process has read so far as the kernel counts them (rchar of /proc/self/io).
#pragma once

#include "foundation/KVLBasic.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rs::bench {

// The regular, not hidden files below $RS_BENCH_DATA_DIR/<folder> (build-bench/data by default).
inline TStrArray BenchDataFiles(const std::string& folder)
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    TStrArray paths;
    std::error_code error;
    for (const auto& entry :
        std::filesystem::recursive_directory_iterator(std::string(dir ? dir : "build-bench/data") + "/" + folder, error))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

inline double ReadChars()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

} // namespace rs::bench
