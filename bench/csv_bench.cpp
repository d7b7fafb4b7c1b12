// Speed and memory of the CSV document on one large file held in memory:
//   BM_CsvParse    TDocCSV::LoadFromText of the whole text (reader, padding, table) into a new document;
//   BM_CsvCompose  TDocCSV::SaveToText of the table loaded from it.
// bench/cases/csv.sh makes the file ($RS_BENCH_DATA_DIR/csv_quoted.csv: CR LF records, "," and
// quoted fields holding separators, quotes and line breaks) and runs each benchmark in a process of
// its own, so that the peak_rss_MiB counter belongs to that benchmark alone. BM_CsvCompose leaves its
// text in csv_out_ours.csv for the script to compare with Python's writer. Without the file the
// benchmarks report an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

#include "textengine/KVLDocCSV.h"

namespace {

std::string dataDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return dir ? std::string(dir) : std::string("build-bench/data");
}

double peakResidentMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

std::string readSource()
{
    std::ifstream in(dataDir() + "/csv_quoted.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void configure(rs::TDocCSV& document)
{
    document.SeparatorLines = "\r\n";
    document.SetSeparatorFields(",");
    document.SetQuoteChar("\"");
}

void BM_CsvParse(benchmark::State& state)
{
    const std::string text = readSource();
    if (text.empty()) {
        state.SkipWithError("no data file; run bench/cases/csv.sh");
        return;
    }
    size_t lines = 0;
    for (auto _ : state) {
        rs::TDocCSV document;
        configure(document);
        if (!document.LoadFromText(text)) {
            state.SkipWithError("the load was refused");
            return;
        }
        lines = document.Cells.size();
        benchmark::DoNotOptimize(document.Cells.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["file_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_CsvCompose(benchmark::State& state)
{
    rs::TDocCSV document;
    configure(document);
    size_t size = 0;
    {
        const std::string text = readSource();
        size = text.size();
        if (text.empty() || !document.LoadFromText(text)) {
            state.SkipWithError("no data file; run bench/cases/csv.sh");
            return;
        }
    }
    std::string written;
    for (auto _ : state) {
        written = document.SaveToText();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written.size()));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    std::ofstream out(dataDir() + "/csv_out_ours.csv", std::ios::binary | std::ios::trunc);
    out.write(written.data(), static_cast<std::streamsize>(written.size()));
}

} // namespace

BENCHMARK(BM_CsvParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CsvCompose)->Unit(benchmark::kMillisecond)->UseRealTime();
