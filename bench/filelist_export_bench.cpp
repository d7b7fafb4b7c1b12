// Exporting a list of 100,000 paths to a list file: one buffer, one write. The paths come from
// RS_BENCH_DATA_DIR/filelist_export_paths.txt (one per line), and the last export stays in
// RS_BENCH_DATA_DIR/filelist_export_out.filelist for the case script to compare with a reference.
#include "filelist/FileListViewCore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string DataDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return dir != nullptr ? dir : "/tmp";
}

void BM_ExportFileList(benchmark::State& state)
{
    rs::TFileListViewCore list;
    std::ifstream in(DataDir() + "/filelist_export_paths.txt");
    std::string line;
    while (std::getline(in, line)) {
        rs::TFileListViewItem item;
        item.FilePath = line;
        list.AppendItem(std::move(item));
    }
    if (list.GetItemCount() == 0) {
        state.SkipWithError("no paths in RS_BENCH_DATA_DIR/filelist_export_paths.txt");
        return;
    }
    const std::string target = DataDir() + "/filelist_export_out.filelist";
    for (auto _ : state)
        if (!list.ExportFileList(target))
            state.SkipWithError("the export failed");
    state.counters["items"] = double(list.GetItemCount());
}
BENCHMARK(BM_ExportFileList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
