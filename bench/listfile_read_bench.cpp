// Reading a list file line by line, as the import reads it (ReadListFileLines):
//   BM_ReadListFile/0   RS_BENCH_DATA_DIR/listfile_utf8.filelist, about 100 MiB of ASCII paths whose
//                       last line holds the first accent, so that the whole file decides its encoding
//                       and the list is read twice
//   BM_ReadListFile/1   RS_BENCH_DATA_DIR/listfile_utf16.filelist, the same list in UTF-16 LE with
//                       its signature, decided by its first bytes
// The counters "lines" and "bytes" hold the lines read and the file's size.
// Run as "listfile_read_bench --read FILE" it reads that one list once and prints its line count and
// its last line, so that the case script can measure one read as a process of its own.
#include "bench/BenchData.h"
#include "filelist/FileListLineReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using rs::bench::DataDir;

// The number of lines of the list and its last line; false when it cannot be read.
bool ReadList(const std::string& path, int64_t& lines, std::string& last)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    lines = 0;
    const bool read = rs::ReadListFileLines(fd, [&](const rs::TListFileLine& line) {
        ++lines;
        last = line.Text;
    }) == 0;
    ::close(fd);
    return read;
}

void BM_ReadListFile(benchmark::State& state)
{
    const std::string path = DataDir() + (state.range(0) == 0 ? "/listfile_utf8.filelist" : "/listfile_utf16.filelist");
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        state.SkipWithError("no list; run bench/cases/listfile_read.sh");
        return;
    }
    int64_t lines = 0;
    std::string last;
    for (auto _ : state)
        if (!ReadList(path, lines, last))
            state.SkipWithError("the list cannot be read");
    state.counters["lines"] = double(lines);
    state.counters["bytes"] = double(info.st_size);
}
BENCHMARK(BM_ReadListFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) {
        int64_t lines = 0;
        std::string last;
        if (!ReadList(argv[2], lines, last))
            return 1;
        std::printf("%lld %s\n", static_cast<long long>(lines), last.c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
