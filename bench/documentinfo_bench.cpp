// Time and peak memory of the document reader on markup of millions of elements, the files made by
// bench/cases/documentinfo.sh in $RS_BENCH_DATA_DIR:
//   BM_DocumentHtmlNestedA   documents_nested_a.html: 63 MB of "<a>", every element inside the one before
//   BM_DocumentHtmlNestedAQuarter  the same markup a quarter as long, for the time's growth with the size
//   BM_DocumentHtmlWideA     documents_wide_a.html: 63 MB of "<a></a>", side by side
//   BM_DocumentHtmlDeepDiv   documents_deep_div.html: 60 MB of nested "<div>"
//   BM_DocumentOdtHugeMeta   documents_huge_meta.odt: an ODT file of about 16 KB whose meta.xml inflates
//                            to 5.6 million "<a>"
// Each runs in a process of its own (the case script runs them one by one), so that the peak_rss_MiB
// counter (the process's peak resident memory) belongs to that case alone; counters also give the
// bytes read (file or inflated member) and the peak over them.
#include <benchmark/benchmark.h>

#include "bench/BenchData.h"
#include "fileinfo/KVLDocumentInfo.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

using rs::bench::DataDir;
using rs::bench::PeakResidentMiB;

// read_MiB: the bytes the reader takes in (the file, or the member it inflates).
void ReadDocument(benchmark::State& state, const std::string& name, double readMiB)
{
    const std::string path = DataDir() + "/" + name;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) {
        state.SkipWithError("no data file; run bench/cases/documentinfo.sh");
        return;
    }
    std::string title;
    for (auto _ : state) {
        rs::TDocumentInfo info;
        if (!info.ReadFile(path)) {
            state.SkipWithError("the reader failed");
            return;
        }
        title = info.MetaTitle();
        benchmark::DoNotOptimize(title);
    }
    if (readMiB <= 0)
        readMiB = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["read_MiB"] = readMiB;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    state.counters["peak_per_read"] = PeakResidentMiB() / readMiB;
    state.counters["title_found"] = title == "Bench" ? 1 : 0;
}

void BM_DocumentHtmlNestedA(benchmark::State& state) { ReadDocument(state, "documents_nested_a.html", 0); }
void BM_DocumentHtmlNestedAQuarter(benchmark::State& state)
{
    ReadDocument(state, "documents_nested_a_quarter.html", 0);
}
void BM_DocumentHtmlWideA(benchmark::State& state) { ReadDocument(state, "documents_wide_a.html", 0); }
void BM_DocumentHtmlDeepDiv(benchmark::State& state) { ReadDocument(state, "documents_deep_div.html", 0); }
// The member holds 5.6 million "<a>" and its frame, about 16 MiB.
void BM_DocumentOdtHugeMeta(benchmark::State& state) { ReadDocument(state, "documents_huge_meta.odt", 16.0); }

} // namespace

BENCHMARK(BM_DocumentHtmlNestedA)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DocumentHtmlNestedAQuarter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DocumentHtmlWideA)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DocumentHtmlDeepDiv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DocumentOdtHugeMeta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
