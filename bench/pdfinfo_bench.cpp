// Time and peak memory of the PDF reader on page trees, the files made by bench/cases/pdfinfo.sh in
// $RS_BENCH_DATA_DIR:
//   BM_PdfTwoThousandPages        pdf_2000_pages.pdf: 2,000 pages as objects of their own, with /Count
//   BM_PdfAlternatingTwoStreams   pdf_alternating_32000_2.pdf: 32,000 kids without /Count, packed
//                                 into two object streams, each kid in the other stream than the last
//   BM_PdfAlternatingQuarter      pdf_alternating_8000_2.pdf: the same a quarter as large, for the
//                                 time's growth with the size
//   BM_PdfAlternatingSixteen      pdf_alternating_100000_16.pdf: 100,000 kids among 16 streams
// Each runs in a process of its own (the case script runs them one by one), so that the peak_rss_MiB
// counter belongs to that case alone; the pages counter is the count read, for the script to check.
#include <benchmark/benchmark.h>

#include "bench/BenchData.h"
#include "fileinfo/KVLDocumentInfoPDF.h"

#include <filesystem>
#include <string>

namespace {

using rs::bench::DataDir;
using rs::bench::PeakResidentMiB;

void ReadPdf(benchmark::State& state, const std::string& name)
{
    const std::string path = DataDir() + "/" + name;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) {
        state.SkipWithError("no data file; run bench/cases/pdfinfo.sh");
        return;
    }
    int32_t pages = 0;
    for (auto _ : state) {
        rs::TDocumentInfoPDF pdf;
        if (!pdf.ReadFile(path)) {
            state.SkipWithError("the reader failed");
            return;
        }
        pages = pdf.PageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["file_KiB"] = static_cast<double>(size) / 1024.0;
    state.counters["pages"] = pages;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

void BM_PdfTwoThousandPages(benchmark::State& state) { ReadPdf(state, "pdf_2000_pages.pdf"); }
void BM_PdfAlternatingTwoStreams(benchmark::State& state) { ReadPdf(state, "pdf_alternating_32000_2.pdf"); }
void BM_PdfAlternatingQuarter(benchmark::State& state) { ReadPdf(state, "pdf_alternating_8000_2.pdf"); }
void BM_PdfAlternatingSixteen(benchmark::State& state) { ReadPdf(state, "pdf_alternating_100000_16.pdf"); }

} // namespace

BENCHMARK(BM_PdfTwoThousandPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfAlternatingTwoStreams)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfAlternatingQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfAlternatingSixteen)->Unit(benchmark::kMillisecond)->UseRealTime();
