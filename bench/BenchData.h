// What the benchmarks that read generated files share: the folder the data lies in (where the
// benchmark scripts made it) and the peak memory this process has used so far.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace rs::bench {

// RS_BENCH_DATA_DIR, as bench/run_benchmarks.sh sets it, else the folder it uses by default.
inline std::string DataDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return dir ? std::string(dir) : std::string("build-bench/data");
}

// The peak resident memory of this process, in MiB (the kernel counts kilobytes on Linux).
inline double PeakResidentMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace rs::bench
