// The file list's sorting, cell texts and adding at 100k items:
//   BM_SortByName, BM_SortBySize   a stable sort of 100k items (the keys of
//                                  $RS_BENCH_DATA_DIR/filelist_keys.txt, "NAME<TAB>SIZE" per line),
//                                  keys computed once, records moved once
//   BM_ScreenData                  the model's data() for one screen, 40 rows x 10 columns, of a
//                                  list of 100k items, as a paint asks for it
//   BM_SearchAndAdd/onlyText:0|1   SearchFolderAndFinish over the tree of 100k files in
//                                  $RS_BENCH_DATA_DIR/filefinder_tree: walk, checks, new items
//   BM_SearchInWindow/background:0|1  the same search in the shown list window, on the main
//                                  thread or (as the window does) walking on a thread of its own:
//                                  walk_ms is the walk alone (a finder run the same way), search_ms the search from its start until every row is
//                                  listed, lag_ms what the search took beyond the walk (the goal: all
//                                  rows listed within 1 s of the walk's end), stall_ms the longest gap
//                                  between two runs of a call that queues itself on the main loop
//   BM_FilterChangeTextOnly        a filter change to text-only over the 100k items of that tree
//                                  ("Always": AnyItemFailsFilter, then RemoveItemsFailingFilter),
//                                  beside BM_SearchAndAdd/onlyText:1; stall_ms as above
// The counter "items" holds the number of items, for the case script to compare with its tools.
#include <benchmark/benchmark.h>

#include "bench/MainLoopTicker.h"
#include "filelist/KVLFileFinderObjects.h"
#include "filelist/widgets/FileListView.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string dataDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return dir ? std::string(dir) : std::string("build-bench/data");
}

// The items of the keys file, as adding would have made them (name, path, size).
bool fillFromKeys(rs::TFileListViewCore& list)
{
    std::ifstream in(dataDir() + "/filelist_keys.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        rs::TFileListViewItem item;
        item.FileName = line.substr(0, tab);
        item.FilePath = "/data/" + item.FileName;
        item.FileSize = std::stoll(line.substr(tab + 1));
        list.FileItems.push_back(std::move(item));
    }
    return !list.FileItems.empty();
}

void sortBy(benchmark::State& state, rs::TFileListViewColumnType column)
{
    rs::TFileListViewCore list;
    if (!fillFromKeys(list)) {
        state.SkipWithError("no keys; run bench/cases/filelist_list.sh");
        return;
    }
    const rs::TFileListViewItems original = list.FileItems;
    for (auto _ : state) {
        state.PauseTiming();
        list.FileItems = original;
        state.ResumeTiming();
        list.SortAscending(column, 0);
        benchmark::DoNotOptimize(list.FileItems.data());
    }
    state.counters["items"] = static_cast<double>(list.FileItems.size());
}

void BM_SortByName(benchmark::State& state) { sortBy(state, rs::flvColName); }
void BM_SortBySize(benchmark::State& state) { sortBy(state, rs::flvColSize); }

QApplication& application()
{
    static int argc = 1;
    static char name[] = "filelist_list_bench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the icons the list asked for would be freed after the GUI they belong to.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_ScreenData(benchmark::State& state)
{
    application();
    rs::TFileListView list;
    if (!fillFromKeys(list)) {
        state.SkipWithError("no keys; run bench/cases/filelist_list.sh");
        return;
    }
    for (rs::TFileListViewItem& item : list.FileItems)
        item.Ext = "TXT", item.FileType = 1, item.FileDate = 45356.5;
    list.SetVisibleColumns(rs::flvColName, rs::flvColSize, rs::flvColDate, rs::flvColPath, rs::flvColExt,
        rs::flvColType, rs::flvColStatus, rs::flvColTextEncoding, rs::flvColNumbering);
    list.AddColumn(rs::flvColTextLineBreakType, true, 80);
    list.RefreshItemCount();
    const QAbstractItemModel& model = list.Model();
    int64_t characters = 0;
    for (auto _ : state) {
        for (int row = 50000; row < 50040; ++row)
            for (int column = 0; column < 10; ++column)
                characters += model.data(model.index(row, column), Qt::DisplayRole).toString().size();
    }
    benchmark::DoNotOptimize(characters);
    state.counters["items"] = static_cast<double>(list.GetItemCount());
    state.counters["columns"] = model.columnCount();
}

void BM_SearchAndAdd(benchmark::State& state)
{
    const std::string tree = dataDir() + "/filefinder_tree";
    if (!std::filesystem::is_directory(tree)) {
        state.SkipWithError("no tree; run bench/cases/filelist_list.sh");
        return;
    }
    int64_t items = 0;
    for (auto _ : state) {
        rs::TFileListViewCore list;
        list.AddOnlyTextFiles = state.range(0) != 0;
        list.SearchFolderAndFinish(tree);
        items = list.GetItemCount();
    }
    state.counters["items"] = static_cast<double>(items);
}

double milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The walk of a search on its own, as the list's search runs its finder (text test off).
double walkMilliseconds(const std::string& tree)
{
    const auto start = std::chrono::steady_clock::now();
    rs::TFileFinderObj finder(tree, true);
    finder.CollectResults = false;
    int64_t found = 0;
    finder.OnFoundWithSearchRec
        = [&found](rs::TFileFinderObj*, const std::string&, const rs::TSearchRec&, int32_t, int32_t, int32_t, int32_t,
              int32_t, bool) { ++found; };
    (void)finder.FindFiles();
    benchmark::DoNotOptimize(found);
    return milliseconds(std::chrono::steady_clock::now() - start);
}

void BM_SearchInWindow(benchmark::State& state)
{
    application();
    const std::string tree = dataDir() + "/filefinder_tree";
    if (!std::filesystem::is_directory(tree)) {
        state.SkipWithError("no tree; run bench/cases/filelist_list.sh");
        return;
    }
    double walk = 0, whole = 0, stall = 0;
    int64_t items = 0;
    for (auto _ : state) {
        walk = walkMilliseconds(tree);
        rs::TFileListView list;
        list.SearchInBackground = state.range(0) != 0;
        list.resize(800, 600);
        list.SetVisibleColumns(rs::flvColName, rs::flvColSize, rs::flvColDate, rs::flvColPath);
        list.show();
        QApplication::processEvents();
        rs::bench::TTicker ticker;
        ticker.Tick();
        const auto start = std::chrono::steady_clock::now();
        list.SearchFolderAndFinish(tree);
        whole = milliseconds(std::chrono::steady_clock::now() - start);
        ticker.Tick();
        ticker.On = false;
        stall = milliseconds(ticker.Longest);
        items = list.GetRowCount();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["walk_ms"] = walk;
    state.counters["search_ms"] = whole;
    state.counters["lag_ms"] = whole - walk;
    state.counters["stall_ms"] = stall;
}

void BM_FilterChangeTextOnly(benchmark::State& state)
{
    application();
    const std::string tree = dataDir() + "/filefinder_tree";
    if (!std::filesystem::is_directory(tree)) {
        state.SkipWithError("no tree; run bench/cases/filelist_list.sh");
        return;
    }
    double stall = 0;
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rs::TFileListViewCore list;
        list.SearchFolderAndFinish(tree);
        list.SearchInBackground = true;
        list.AddOnlyTextFiles = true;
        rs::bench::TTicker ticker;
        ticker.Tick();
        state.ResumeTiming();
        if (list.AnyItemFailsFilter())
            list.RemoveItemsFailingFilter();
        state.PauseTiming();
        ticker.Tick();
        ticker.On = false;
        stall = milliseconds(ticker.Longest);
        items = list.GetItemCount();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["stall_ms"] = stall;
}

} // namespace

BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenData)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchAndAdd)->ArgName("onlyText")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchInWindow)->ArgName("background")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterChangeTextOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
