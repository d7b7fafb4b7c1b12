// The file list's audio reader over generated audio files ($RS_BENCH_DATA_DIR/audiofiles: 10k copies
// of about 20 bases in the formats the reader knows, some with large cover pictures):
//   BM_AudioPass   the audio pass from the end of adding to OnReadingOutDone; counters: files, the
//                  bytes read per file (rchar of /proc/self/io over the pass) and the average size
//   BM_AudioStall  the same pass, while a call that queues itself again on the main loop measures the
//                  longest gap between two of its runs (counter stall_ms)
#include <benchmark/benchmark.h>

#include "bench/MainLoopTicker.h"
#include "bench/ReaderBenchFiles.h"
#include "filelist/FileListViewCore.h"
#include "platform/MainThreadCalls.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const rs::TStrArray& AudioFiles()
{
    static const rs::TStrArray files = rs::bench::BenchDataFiles("audiofiles");
    return files;
}

using rs::bench::ReadChars;

using rs::bench::TTicker;

void RunAudioPass(benchmark::State& state, bool measureStall)
{
    static rs::TMainEventLoop loop;
    if (AudioFiles().empty()) {
        state.SkipWithError("no files in $RS_BENCH_DATA_DIR/audiofiles");
        return;
    }
    double bytesPerFile = 0, stall = 0;
    for (auto _ : state) {
        rs::TFileListViewCore list;
        bool done = false;
        list.OnReadingOutDone = [&](rs::TFileListViewCore*) { done = true; };
        list.SetReadOutAudioInfo(true);
        list.AddPaths(AudioFiles(), false);
        const double before = ReadChars();
        const auto start = std::chrono::steady_clock::now();
        TTicker ticker;
        if (measureStall)
            ticker.Tick();
        list.FinishAdding();
        rs::ProcessEventsUntil([&] { return done; }, 1200000);
        ticker.On = false;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bytesPerFile = (ReadChars() - before) / double(AudioFiles().size());
        stall = std::chrono::duration<double, std::milli>(ticker.Longest).count();
    }
    double size = 0;
    for (const std::string& path : AudioFiles())
        size += double(std::filesystem::file_size(path));
    state.counters["files"] = double(AudioFiles().size());
    state.counters["read_per_file"] = bytesPerFile;
    state.counters["average_size"] = size / double(AudioFiles().size());
    if (measureStall)
        state.counters["stall_ms"] = stall;
}

void BM_AudioPass(benchmark::State& state) { RunAudioPass(state, false); }
void BM_AudioStall(benchmark::State& state) { RunAudioPass(state, true); }

} // namespace

BENCHMARK(BM_AudioPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioStall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
