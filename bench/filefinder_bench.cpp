// The file finder over a generated tree of 100k small files in 1k folders (made by
// bench/cases/filefinder.sh in $RS_BENCH_DATA_DIR/filefinder_tree):
//   BM_FindFilesTxt           FindFiles with the extension filter TXT, each found file's size and
//                             date handed to an event, as the file list's folder search takes them
//   BM_FindFilesTxtOnlyText   the same with OnlyTextFiles on, which reads every TXT file
// The counter "found" is the number of files found, for the case script to check against find's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "filelist/KVLFileFinderObjects.h"

namespace {

std::string treeDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return (dir ? std::string(dir) : std::string("build-bench/data")) + "/filefinder_tree";
}

void findFiles(benchmark::State& state, bool onlyText)
{
    const std::string tree = treeDir();
    if (!std::filesystem::is_directory(tree)) {
        state.SkipWithError("no tree; run bench/cases/filefinder.sh");
        return;
    }
    int64_t found = 0;
    for (auto _ : state) {
        rs::TFileFinderObj finder(tree, true);
        finder.CollectResults = false;
        finder.CollectRecords = false;
        finder.OnlyTextFiles = onlyText;
        finder.ExtensionFilter.SetExtensions("TXT", "");
        int64_t count = 0;
        double dates = 0;
        finder.OnFoundWithDate = [&](rs::TFileFinderObj*, const std::string&, int64_t, rs::TDateTime date, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, bool) {
            ++count;
            dates += date;
        };
        if (!finder.FindFiles()) {
            state.SkipWithError("FindFiles failed");
            return;
        }
        benchmark::DoNotOptimize(dates);
        benchmark::DoNotOptimize(finder.TotalSize);
        found = count;
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_FindFilesTxt(benchmark::State& state) { findFiles(state, false); }
void BM_FindFilesTxtOnlyText(benchmark::State& state) { findFiles(state, true); }

} // namespace

BENCHMARK(BM_FindFilesTxt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindFilesTxtOnlyText)->Unit(benchmark::kMillisecond)->UseRealTime();
