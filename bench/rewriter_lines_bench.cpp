// Speed of the converter's line steps on a file of one million lines, each run on the whole text
// from splitting it into lines to joining them again:
//   BM_SortLines          sort ascending ignoring case (the sort of the line steps with its keys)
//   BM_RemoveRepeats      delete lines that repeat (sorted, from 75 lines on)
//   BM_DeleteLinesRegex   delete the lines that a regular expression matches
//   BM_DeleteLineRange    delete lines 2-2000000000: a range far wider than the text costs one pass
// bench/cases/rewriter_lines.sh makes the file ($RS_BENCH_DATA_DIR/rewriter_lines.txt), runs coreutils
// sort -f, sort -u, grep -v -E and sed -n 1p on it, and prints the ratios. Each benchmark writes its result to
// rewriter_lines_out_<name>.txt once, so that the script can compare it with the tools' output.
// Without the file the benchmarks report an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "bench/BenchData.h"
#include "textengine/KVLRewriterObjects.h"

namespace {

using rs::bench::DataDir;

// The pattern of the line delete; the case script gives grep the same one.
constexpr const char* kDeletePattern = "(ab|qu)[a-z]*e|^Z|[0-9]{3}";

const std::string& SourceText()
{
    static const std::string text = [] {
        std::ifstream in(DataDir() + "/rewriter_lines.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

void RunStep(benchmark::State& state, const char* name, const std::function<void(rs::TRewriterObj&)>& setup)
{
    const std::string& source = SourceText();
    if (source.empty()) {
        state.SkipWithError("no data file; run bench/cases/rewriter_lines.sh");
        return;
    }
    std::string result;
    for (auto _ : state) {
        rs::TRewriterObj converter;
        converter.Text = source;
        converter.DetectedLineBreak = rs::lbLF;
        setup(converter);
        if (!converter.Process()) {
            state.SkipWithError("Process failed");
            return;
        }
        converter.SetTextModel(rs::kTextModelPlain);
        result.swap(converter.Text);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
    std::ofstream out(DataDir() + "/rewriter_lines_out_" + name + ".txt", std::ios::binary);
    out << result;
}

void BM_SortLines(benchmark::State& state)
{
    RunStep(state, "sort", [](rs::TRewriterObj& r) {
        r.ActionLinesSort = true;
        r.LinesSortMode = 1;
        r.LinesSortIgnoreWhitespace = false;
    });
}

void BM_RemoveRepeats(benchmark::State& state)
{
    RunStep(state, "unique", [](rs::TRewriterObj& r) {
        r.ActionLinesDeleteLines = true;
        r.LinesDeleteLinesDouble = true;
    });
}

void BM_DeleteLinesRegex(benchmark::State& state)
{
    RunStep(state, "grep", [](rs::TRewriterObj& r) {
        r.ActionLinesDeleteLines = true;
        r.LinesDeleteLinesContainingTextOn = true;
        r.LinesDeleteLinesContainingTextRegEx = true;
        r.LinesDeleteLinesContainingTextSearchText = kDeletePattern;
    });
}

void BM_DeleteLineRange(benchmark::State& state)
{
    RunStep(state, "range", [](rs::TRewriterObj& r) {
        r.ActionLinesDeleteLines = true;
        r.LinesDeleteLinesLineNumbersOn = true;
        r.SetLinesDeleteLinesLineNumbersBegin("2-2000000000");
    });
}

} // namespace

BENCHMARK(BM_SortLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoveRepeats)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteLinesRegex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteLineRange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
