// The file list's image, video and document readers over generated files ($RS_BENCH_DATA_DIR/mediafiles:
// 10k copies of bases in the formats the readers know):
//   BM_MediaPass   the three passes together, from the end of adding to OnReadingOutDone; counters:
//                  files, the bytes read per file (rchar of /proc/self/io over the passes), the average
//                  size, and the bytes read per file for each extension (read_<ext>, by a second run of
//                  the readers themselves over each extension's files)
//   BM_MediaStall  the same passes, while a call that queues itself again on the main loop measures
//                  the longest gap between two of its runs (counter stall_ms)
#include <benchmark/benchmark.h>

#include "bench/MainLoopTicker.h"
#include "bench/ReaderBenchFiles.h"
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLImageInfo.h"
#include "fileinfo/KVLVideoInfo.h"
#include "filelist/FileListViewCore.h"
#include "foundation/KVLBasicConversions.h"
#include "platform/MainThreadCalls.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

const rs::TStrArray& MediaFiles()
{
    static const rs::TStrArray files = rs::bench::BenchDataFiles("mediafiles");
    return files;
}

using rs::bench::ReadChars;

// Reads one file with the reader the list would use for it.
void ReadOne(const std::string& path, const std::string& ext)
{
    if (ext == "pdf" || ext == "docx" || ext == "odt" || ext == "rtf" || ext == "html")
        rs::TDocumentInfo info(path);
    else if (ext == "mp4" || ext == "avi" || ext == "mov" || ext == "flv")
        rs::TVideoInfo info(path);
    else
        rs::TImageInfo info(path);
}

void RunMediaPass(benchmark::State& state, bool measureStall)
{
    const bool ran = rs::bench::RunReaderPass(
        state, MediaFiles(), "mediafiles", measureStall, 3600000,
        [](rs::TFileListViewCore& list) {
            list.SetReadOut(rs::flvReaderImage, true);
            list.SetReadOut(rs::flvReaderVideo, true);
            list.SetReadOut(rs::flvReaderDocument, true);
        },
        // The end of the pass comes once all three readers are done.
        [](const rs::TFileListViewCore& list) {
            return !list.ReaderRunning[size_t(rs::flvReaderImage)] && !list.ReaderRunning[size_t(rs::flvReaderVideo)]
                && !list.ReaderRunning[size_t(rs::flvReaderDocument)];
        });
    if (!ran || measureStall)
        return;
    // Bytes read and size per file by extension, one of each hundred files.
    std::map<std::string, std::pair<double, double>> byExt;
    std::map<std::string, int> counts;
    for (size_t i = 0; i < MediaFiles().size(); i += 100) {
        const std::string& path = MediaFiles()[i];
        const std::string ext = rs::FileExtNoDot(path);
        const double before = ReadChars();
        ReadOne(path, ext);
        byExt[ext].first += ReadChars() - before;
        byExt[ext].second += double(std::filesystem::file_size(path));
        ++counts[ext];
    }
    for (const auto& [ext, values] : byExt) {
        state.counters["read_" + ext] = values.first / counts[ext];
        state.counters["size_" + ext] = values.second / counts[ext];
    }
}

void BM_MediaPass(benchmark::State& state) { RunMediaPass(state, false); }
void BM_MediaStall(benchmark::State& state) { RunMediaPass(state, true); }

} // namespace

BENCHMARK(BM_MediaPass)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaStall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
