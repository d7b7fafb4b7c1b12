// What the reader benchmarks share: the generated files of one data folder, sorted, the bytes this
// process has read so far as the kernel counts them (rchar of /proc/self/io), and one timed reader
// pass of the file list over those files with its counters.
#pragma once

#include "bench/MainLoopTicker.h"
#include "filelist/FileListViewCore.h"
#include "foundation/KVLBasic.h"
#include "platform/MainThreadCalls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Runs the list's reader pass over files once per iteration, from the end of adding until finished
// says the pass is over: switchOn turns the wanted readers on. Sets the iteration time and the
// counters files, read_per_file, average_size and, when measureStall, stall_ms (the longest gap
// between two runs of a call that queues itself again on the main loop). False when there are no
// files in <folder>.
template <class TSwitchOn, class TFinished>
bool RunReaderPass(benchmark::State& state, const TStrArray& files, const std::string& folder, bool measureStall,
    int timeoutMs, TSwitchOn switchOn, TFinished finished)
{
    static TMainEventLoop loop;
    if (files.empty()) {
        state.SkipWithError(("no files in $RS_BENCH_DATA_DIR/" + folder).c_str());
        return false;
    }
    double bytesPerFile = 0, stall = 0;
    for (auto _ : state) {
        TFileListViewCore list;
        bool done = false;
        list.OnReadingOutDone = [&](TFileListViewCore*) { done = true; };
        switchOn(list);
        list.AddPaths(files, false);
        const double before = ReadChars();
        const auto start = std::chrono::steady_clock::now();
        TTicker ticker;
        if (measureStall)
            ticker.Tick();
        list.FinishAdding();
        ProcessEventsUntil([&] { return done && finished(list); }, timeoutMs);
        ticker.On = false;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bytesPerFile = (ReadChars() - before) / double(files.size());
        stall = std::chrono::duration<double, std::milli>(ticker.Longest).count();
    }
    double size = 0;
    for (const std::string& path : files)
        size += double(std::filesystem::file_size(path));
    state.counters["files"] = double(files.size());
    state.counters["read_per_file"] = bytesPerFile;
    state.counters["average_size"] = size / double(files.size());
    if (measureStall)
        state.counters["stall_ms"] = stall;
    return true;
}

} // namespace rs::bench
