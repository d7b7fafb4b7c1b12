// The file list's core with synthetic paths: the add path (duplicate test, Bloom filter growth, path
// index, append) for 10k, 100k and 1M paths, removing 50k selected items of 100k, and the duplicate
// test for a path in the list and one that is not. Each figure is also given per path, so that the
// case script can show that the cost per path stays flat as the list grows. The repeated lists of one
// size reuse the memory the list before gave back as far as the heap keeps it; run alone with
// --benchmark_min_time=0, the one timed list of BM_AddPaths/N is the process's first, as when a user
// adds files once.
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> MakePaths(int64_t count, const char* prefix)
{
    std::vector<std::string> paths;
    paths.reserve(size_t(count));
    char text[96];
    for (int64_t i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "/home/user/%s/folder%04lld/report_%07lld.txt", prefix,
            static_cast<long long>(i / 100), static_cast<long long>(i));
        paths.emplace_back(text);
    }
    return paths;
}

// What adding does for every accepted path once the file system was asked: the duplicate test, then
// the new item with its path recorded.
void AddAll(rs::TFileListViewCore& list, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        if (list.IsPathInList(path))
            continue;
        rs::TFileListViewItem item;
        item.FilePath = path;
        item.FileName = path.substr(path.rfind('/') + 1);
        item.Ext = "TXT";
        list.AppendItem(std::move(item));
    }
}

void BM_AddPaths(benchmark::State& state)
{
    const std::vector<std::string> paths = MakePaths(state.range(0), "add");
    for (auto _ : state) {
        auto list = std::make_unique<rs::TFileListViewCore>();
        list->AllowDublicates = false;
        AddAll(*list, paths);
        list->RefreshItemCount();
        benchmark::DoNotOptimize(list->GetItemCount());
        state.PauseTiming(); // freeing the list is not part of adding
        list.reset();
        state.ResumeTiming();
    }
    state.counters["per_path"] = benchmark::Counter(
        double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddPaths)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoveHalfSelected(benchmark::State& state)
{
    const std::vector<std::string> paths = MakePaths(100000, "remove");
    for (auto _ : state) {
        state.PauseTiming();
        rs::TFileListViewCore list;
        AddAll(list, paths);
        list.RefreshItemCount();
        for (int32_t row = 0; row < list.GetRowCount(); row += 2)
            list.SelectRow(row, true);
        list.CollectFilesRemoved = true;
        state.ResumeTiming();
        list.RemoveSelected();
        benchmark::DoNotOptimize(list.GetItemCount());
        if (list.GetItemCount() != 50000)
            state.SkipWithError("removal took the wrong number of items");
    }
}
BENCHMARK(BM_RemoveHalfSelected)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IsPathInList(benchmark::State& state)
{
    const bool hit = state.range(0) != 0;
    const std::vector<std::string> paths = MakePaths(100000, "lookup");
    const std::vector<std::string> misses = MakePaths(100000, "absent");
    rs::TFileListViewCore list;
    AddAll(list, paths);
    const std::vector<std::string>& asked = hit ? paths : misses;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found += list.IsPathInList(asked[i]) ? 1 : 0;
        if (++i == asked.size())
            i = 0;
    }
    benchmark::DoNotOptimize(found);
    if (hit ? found != int64_t(state.iterations()) : found != 0)
        state.SkipWithError("the duplicate test gave a wrong answer");
}
BENCHMARK(BM_IsPathInList)->ArgName("hit")->Arg(1)->Arg(0);

} // namespace
