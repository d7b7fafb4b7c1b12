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

void RunAudioPass(benchmark::State& state, bool measureStall)
{
    (void)rs::bench::RunReaderPass(
        state, AudioFiles(), "audiofiles", measureStall, 1200000,
        [](rs::TFileListViewCore& list) { list.SetReadOut(rs::flvReaderAudio, true); },
        [](const rs::TFileListViewCore&) { return true; });
}

void BM_AudioPass(benchmark::State& state) { RunAudioPass(state, false); }
void BM_AudioStall(benchmark::State& state) { RunAudioPass(state, true); }

} // namespace

BENCHMARK(BM_AudioPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioStall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
