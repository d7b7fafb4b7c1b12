// The file list's reader threads over generated text files ($RS_BENCH_DATA_DIR/textfiles: 10k files of
// about 10 KB in mixed encodings):
//   BM_TextPass       the text reader over the 10k files, from the end of adding to OnReadingOutDone
//   BM_Md5Pass        the checksum reader of the MD5 column over the same files
//   BM_MainLoopStall  both passes over 100k items (each file ten times), while a call that queues
//                     itself again on the main loop measures the longest gap between two of its runs
//                     (counter stall_ms; starters_ms is the time the starters took before the passes)
//   BM_AddAndReadAll  what the user waits for: from adding the 10k files (the add's look at each)
//                     until the text, MD5, attribute and volume columns are all filled
// The counter "files" holds the number of files, for the case script to check against its tools.
#include <benchmark/benchmark.h>

#include "bench/BenchData.h"
#include "bench/MainLoopTicker.h"
#include "filelist/FileListViewCore.h"
#include "platform/MainThreadCalls.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using rs::bench::DataDir;

const rs::TStrArray& TextFiles()
{
    static const rs::TStrArray files = [] {
        rs::TStrArray paths;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(DataDir() + "/textfiles", error))
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }();
    return files;
}

void EnsureEventLoop() { static rs::TMainEventLoop loop; }

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A list that reads the files with the readers chosen, and a flag its end report sets.
struct TReadingList
{
    rs::TFileListViewCore List;
    bool Done = false;

    TReadingList(bool text, bool md5, int copies)
    {
        if (md5)
            List.SetVisibleColumns(rs::flvColName, rs::flvColCheckSumMD5);
        List.SetReadOut(rs::flvReaderText, text);
        List.SetReadOut(rs::flvReaderCheckSum, md5);
        List.OnReadingOutDone = [this](rs::TFileListViewCore*) { Done = true; };
        for (int copy = 0; copy < copies; ++copy)
            List.AddPaths(TextFiles(), false);
    }
};

void RunPass(benchmark::State& state, bool text, bool md5)
{
    EnsureEventLoop();
    if (TextFiles().empty()) {
        state.SkipWithError("no files in $RS_BENCH_DATA_DIR/textfiles");
        return;
    }
    for (auto _ : state) {
        TReadingList reading(text, md5, 1);
        const auto start = std::chrono::steady_clock::now();
        reading.List.FinishAdding();
        if (!rs::ProcessEventsUntil([&] { return reading.Done; }, 600000)) {
            state.SkipWithError("the reading did not finish");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["files"] = double(TextFiles().size());
}

void BM_TextPass(benchmark::State& state) { RunPass(state, true, false); }

void BM_AddAndReadAll(benchmark::State& state)
{
    EnsureEventLoop();
    if (TextFiles().empty()) {
        state.SkipWithError("no files in $RS_BENCH_DATA_DIR/textfiles");
        return;
    }
    for (auto _ : state) {
        rs::TFileListViewCore list;
        bool done = false;
        list.SetVisibleColumns(rs::flvColName, rs::flvColCheckSumMD5, rs::flvColAttributeHidden, rs::flvColVolumeName);
        for (const rs::TFileListViewReaderKind kind :
            { rs::flvReaderText, rs::flvReaderCheckSum, rs::flvReaderAttribute, rs::flvReaderVolume })
            list.SetReadOut(kind, true);
        list.OnReadingOutDone = [&](rs::TFileListViewCore*) { done = true; };
        const auto start = std::chrono::steady_clock::now();
        list.AddPaths(TextFiles(), true);
        if (!rs::ProcessEventsUntil([&] { return done; }, 600000)) {
            state.SkipWithError("the reading did not finish");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["files"] = double(TextFiles().size());
}
void BM_Md5Pass(benchmark::State& state) { RunPass(state, false, true); }

using rs::bench::TTicker;

void BM_MainLoopStall(benchmark::State& state)
{
    EnsureEventLoop();
    if (TextFiles().empty()) {
        state.SkipWithError("no files in $RS_BENCH_DATA_DIR/textfiles");
        return;
    }
    double stall = 0, starters = 0;
    for (auto _ : state) {
        TReadingList reading(true, true, 10);
        const auto start = std::chrono::steady_clock::now();
        reading.List.FinishAdding();
        starters = Milliseconds(std::chrono::steady_clock::now() - start);
        TTicker ticker;
        ticker.Tick();
        if (!rs::ProcessEventsUntil([&] { return reading.Done; }, 1200000)) {
            state.SkipWithError("the reading did not finish");
            return;
        }
        ticker.On = false;
        stall = Milliseconds(ticker.Longest);
    }
    state.counters["stall_ms"] = stall;
    state.counters["starters_ms"] = starters;
    state.counters["files"] = double(TextFiles().size());
}

} // namespace

BENCHMARK(BM_TextPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5Pass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndReadAll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainLoopStall)->Iterations(1)->Unit(benchmark::kMillisecond);
