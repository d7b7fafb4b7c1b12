// Speed of the foundation's whole-file text work: Explode of a 100 MiB text into its lines and
// FastReplaceAll of a two-byte text in it, measured on the same data that bench/cases/foundation.sh
// gives Python's bytes.split and bytes.replace.
//
// The data file is $RS_BENCH_DATA_DIR/foundation_lines.txt when it exists; otherwise the program makes
// the very same 100 MiB in memory with the generator below, which the case script mirrors in Python.
// The time for freeing a result is left out, as the Python side leaves it out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/KVLBasic.h"

namespace {

constexpr size_t kTextSize = 100u * 1024u * 1024u;

// Lines of about 40 bytes made of code words: a pool of 4096 lines, each at least 30 bytes of words
// joined by spaces plus LF, then lines drawn from the pool until the text is 100 MiB, cut to that
// size. The 64-bit LCG (Knuth's MMIX constants, output bits 33 and up) is easy to mirror in Python.
std::string makeBenchText()
{
    static const char* const kWords[] = { "alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
        "india", "juliett", "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo", "sierra", "tango",
        "uniform", "victor", "whiskey", "xray", "yankee", "zulu" };
    uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    std::vector<std::string> pool(4096);
    for (std::string& line : pool) {
        while (line.size() < 30) {
            if (!line.empty())
                line += ' ';
            line += kWords[next() % std::size(kWords)];
        }
        line += '\n';
    }
    std::string text;
    text.reserve(kTextSize + 64);
    while (text.size() < kTextSize)
        text += pool[next() % pool.size()];
    text.resize(kTextSize);
    return text;
}

const std::string& benchText()
{
    static const std::string text = [] {
        if (const char* dir = std::getenv("RS_BENCH_DATA_DIR")) {
            std::ifstream file(std::string(dir) + "/foundation_lines.txt", std::ios::binary);
            if (file)
                return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return makeBenchText();
    }();
    return text;
}

void BM_ExplodeLines(benchmark::State& state)
{
    const std::string& text = benchText();
    rs::TStrArray items;
    for (auto _ : state) {
        rs::Explode(items, "\n", text);
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        state.counters["pieces"] = static_cast<double>(items.size());
        rs::TStrArray().swap(items);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void replaceAll(benchmark::State& state, const char* oldText, const char* newText)
{
    const std::string& text = benchText();
    for (auto _ : state) {
        std::string result = rs::FastReplaceAll(text, oldText, newText);
        benchmark::DoNotOptimize(result.data());
        state.PauseTiming();
        state.counters["result_bytes"] = static_cast<double>(result.size());
        std::string().swap(result);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_FastReplaceAllSameLength(benchmark::State& state) { replaceAll(state, "li", "LI"); }

void BM_FastReplaceAllLonger(benchmark::State& state) { replaceAll(state, "li", "LI!"); }

} // namespace

BENCHMARK(BM_ExplodeLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastReplaceAllSameLength)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastReplaceAllLonger)->Unit(benchmark::kMillisecond)->UseRealTime();
