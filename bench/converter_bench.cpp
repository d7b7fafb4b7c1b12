// Speed and memory of converting one large file end to end and of taking its text statistics:
//   BM_ConvertCp1252CrLfToUtf8Lf  TRewriterObj::LoadFromFile and SaveToFile of a Windows-1252 file with
//                                 CR LF breaks, written as UTF-8 with LF (encoding detected on loading);
//   BM_TextInfo                   TTextInfo of the same file;
//   BM_TextInfoOneLine            TTextInfo of a 300 MiB file of a single line of the same prose
//                                 ($RS_BENCH_DATA_DIR/textinfo_one_line.txt), read in pieces.
// bench/cases/converter.sh makes the file ($RS_BENCH_DATA_DIR/converter_cp1252_crlf.txt) and runs each
// benchmark in a process of its own, so that the peak_rss_MiB counter (the process's peak resident
// memory) belongs to that benchmark alone. Without the file the benchmarks report an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextInfo.h"

namespace {

std::string dataDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return dir ? std::string(dir) : std::string("build-bench/data");
}

std::string sourceFile() { return dataDir() + "/converter_cp1252_crlf.txt"; }

double peakResidentMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

bool haveSource(benchmark::State& state, uintmax_t& size)
{
    std::error_code error;
    size = std::filesystem::file_size(sourceFile(), error);
    if (error || size == 0) {
        state.SkipWithError("no data file; run bench/cases/converter.sh");
        return false;
    }
    return true;
}

void BM_ConvertCp1252CrLfToUtf8Lf(benchmark::State& state)
{
    // Detection finds the system's ANSI page for such a file; the case script pins it to 1252.
    ::setenv("RUNESHIFT_ANSI_CODEPAGE", "1252", 0);
    uintmax_t size = 0;
    if (!haveSource(state, size))
        return;
    const std::string target = dataDir() + "/converter_out_utf8_lf.txt";
    int32_t status = 0;
    for (auto _ : state) {
        rs::TRewriterObj converter;
        converter.CodePageWrite = rs::cpUTF8;
        converter.CodePageWriteBOM = 2;
        converter.LineBreakWrite = 10;
        if (!converter.LoadFromFile(sourceFile())) {
            state.SkipWithError("cannot load the data file");
            return;
        }
        status = converter.SaveToFile(target);
    }
    if (status != 1)
        state.SkipWithError("the conversion did not report Changed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    std::error_code error;
    state.counters["output_bytes"] = static_cast<double>(std::filesystem::file_size(target, error));
}

void BM_TextInfo(benchmark::State& state)
{
    ::setenv("RUNESHIFT_ANSI_CODEPAGE", "1252", 0);
    uintmax_t size = 0;
    if (!haveSource(state, size))
        return;
    int32_t lines = 0;
    int32_t chars = 0;
    int32_t words = 0;
    for (auto _ : state) {
        const rs::TTextInfo info(sourceFile());
        lines = info.Lines();
        chars = info.Chars();
        words = info.Words();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["lines"] = lines;
    state.counters["chars"] = chars;
    state.counters["words"] = words;
}

void BM_TextInfoOneLine(benchmark::State& state)
{
    ::setenv("RUNESHIFT_ANSI_CODEPAGE", "1252", 0);
    const std::string path = dataDir() + "/textinfo_one_line.txt";
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) {
        state.SkipWithError("no data file; run bench/cases/converter.sh");
        return;
    }
    int32_t lines = 0;
    for (auto _ : state) {
        const rs::TTextInfo info(path);
        lines = info.Lines();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["lines"] = lines;
}

} // namespace

BENCHMARK(BM_ConvertCp1252CrLfToUtf8Lf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextInfo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextInfoOneLine)->Unit(benchmark::kMillisecond)->UseRealTime();
