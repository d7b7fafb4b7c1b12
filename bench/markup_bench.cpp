// Speed of the markup document and the transliteration tables:
//   BM_LoadSaveHtml          load a 10 MiB HTML file into a TDocDOM and save it back
//   BM_TransliterateScheme9  run the 269 pairs of scheme 9 over 10 MiB of Cyrillic text in order,
//                            every occurrence of each source replaced, as the converter does
//   BM_DeepUnclosed/N        N nested unclosed «<a>»: load, save, match «x a a a a a a a a» on the
//                            deepest, remove by «x a», free
//   BM_UnmatchedEndTags/N    N opens followed by N end tags that close nothing: load and save
//   BM_DescendantChain/N     «x a a a a a a a a» removed from N nested «a» (nothing matches)
// The hostile shapes run at N and 2N so the case script can show that doubling N about doubles the
// time. bench/cases/markup.sh makes the files in $RS_BENCH_DATA_DIR and times Python's html.parser
// and a str.replace loop on the same data; after timing, the saved HTML, the transliterated text and
// the pair table are written there (markup_out_*) for the script to compare with Python's results.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/KVLBasic.h"
#include "textengine/KVLDocDOM.h"
#include "textengine/TransliterationTables.h"

namespace {

std::string dataFile(const char* name)
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return (dir ? std::string(dir) : std::string("build-bench/data")) + "/" + name;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void keepResult(const char* name, const std::string& bytes)
{
    std::ofstream(dataFile(name), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_LoadSaveHtml(benchmark::State& state)
{
    const std::string text = readWhole(dataFile("markup_page.html"));
    if (text.empty()) {
        state.SkipWithError("no data file; run bench/cases/markup.sh");
        return;
    }
    std::string saved;
    for (auto _ : state) {
        rs::TDocDOM doc;
        doc.LoadFromText(text);
        saved = doc.SaveToText();
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    keepResult("markup_out_saved.html", saved);
}
BENCHMARK(BM_LoadSaveHtml)->Unit(benchmark::kMillisecond);

void BM_TransliterateScheme9(benchmark::State& state)
{
    const std::string text = readWhole(dataFile("markup_cyrillic.txt"));
    if (text.empty()) {
        state.SkipWithError("no data file; run bench/cases/markup.sh");
        return;
    }
    rs::TStrStrArray pairs;
    rs::GetTransliterationTable(9, false, pairs);
    std::string result;
    for (auto _ : state) {
        result = text;
        for (const auto& [source, target] : pairs)
            rs::FastReplaceAllInPlace(result, source, target);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    keepResult("markup_out_translit.txt", result);
    // The pairs as lines of "source TAB target", so that the reference replaces the same texts.
    std::string table;
    for (const auto& [source, target] : pairs)
        table += source + "\t" + target + "\n";
    keepResult("markup_out_pairs.txt", table);
}
BENCHMARK(BM_TransliterateScheme9)->Unit(benchmark::kMillisecond);

std::string Repeat(const char* piece, int64_t count)
{
    std::string text;
    for (int64_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

void BM_DeepUnclosed(benchmark::State& state)
{
    const std::string text = Repeat("<a>", state.range(0));
    for (auto _ : state) {
        rs::TDocDOM doc;
        doc.LoadFromText(text);
        benchmark::DoNotOptimize(doc.SaveToText());
        rs::TDOMNodeArray nodes;
        doc.GetElementsByTagName("a", true, nodes);
        benchmark::DoNotOptimize(nodes.back()->MatchesSelector("x a a a a a a a a"));
        doc.Document()->RemoveBySelector("x a");
    }
}
BENCHMARK(BM_DeepUnclosed)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_UnmatchedEndTags(benchmark::State& state)
{
    const std::string text = Repeat("<a>", state.range(0)) + Repeat("</b>", state.range(0));
    for (auto _ : state) {
        rs::TDocDOM doc;
        doc.LoadFromText(text);
        benchmark::DoNotOptimize(doc.SaveToText());
    }
}
BENCHMARK(BM_UnmatchedEndTags)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_DescendantChain(benchmark::State& state)
{
    const std::string text = Repeat("<a>", state.range(0));
    rs::TDocDOM doc;
    doc.LoadFromText(text);
    for (auto _ : state)
        doc.Document()->RemoveBySelector("x a a a a a a a a");
}
BENCHMARK(BM_DescendantChain)->Arg(1000)->Arg(2000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
