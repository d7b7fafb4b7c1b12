// Throughput of the text engine's hot paths on 100 MiB files:
//   BM_DecodeCp1252ToUtf8    Windows-1252 bytes in memory to UTF-8 text (DecodeTextBytes, 1252)
//   BM_DecodeUtf16LeToUtf8   UTF-16LE bytes (no BOM, as iconv reads them) to UTF-8 text (1200)
//   BM_EncodeUtf8ToUtf16Le   UTF-8 text to UTF-16LE bytes (EncodeTextBytes, 1200)
//   BM_ReadCp1252File, BM_ReadUtf16LeFile   the same decoding from the file (ReadTextFile with the id)
//   BM_DetectUtf8            DetectTextEncoding of the UTF-8 file (no BOM, valid, not 7-bit)
// The in-memory forms measure the conversion as iconv's figure does (iconv reads the page cache
// through a small buffer, which costs it little); the file forms add reading the whole file into
// memory. bench/cases/textengine.sh makes the files in $RS_BENCH_DATA_DIR and compares with iconv.
// After timing, each conversion writes its result once to textengine_out_<name> there, so that the
// case script can check it byte for byte against iconv's. Without the files the benchmarks report
// an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "textengine/KVLTextFiles.h"

namespace {

std::string dataDir()
{
    const char* dir = std::getenv("RS_BENCH_DATA_DIR");
    return dir ? std::string(dir) : std::string("build-bench/data");
}

std::string dataFile(const char* name) { return dataDir() + "/" + name; }

bool haveFile(benchmark::State& state, const std::string& path, uintmax_t& size)
{
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error || size == 0) {
        state.SkipWithError("no data file; run bench/cases/textengine.sh");
        return false;
    }
    return true;
}

void keepResult(const char* name, const std::string& bytes)
{
    std::ofstream(dataFile(name), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void decodeBytes(benchmark::State& state, const char* source, rs::CodePageId id, const char* resultName)
{
    const std::string path = dataFile(source);
    uintmax_t size = 0;
    if (!haveFile(state, path, size))
        return;
    const std::string bytes = readWhole(path);
    std::string text;
    for (auto _ : state) {
        text = rs::DecodeTextBytes(bytes, id);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    keepResult(resultName, text);
}

void decodeFile(benchmark::State& state, const char* source, rs::CodePageId id)
{
    const std::string path = dataFile(source);
    uintmax_t size = 0;
    if (!haveFile(state, path, size))
        return;
    for (auto _ : state) {
        // A fresh text each time, as every caller has: reading into the room of the last one would
        // save the cost of fresh memory that a real reading pays.
        std::string text;
        rs::ReadTextFile(path, id, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_DecodeCp1252ToUtf8(benchmark::State& state)
{
    decodeBytes(state, "textengine_cp1252.txt", rs::cpWindows1252, "textengine_out_cp1252_utf8.txt");
}

void BM_DecodeUtf16LeToUtf8(benchmark::State& state)
{
    decodeBytes(state, "textengine_utf16le.txt", rs::cpUTF16LE, "textengine_out_utf16le_utf8.txt");
}

void BM_EncodeUtf8ToUtf16Le(benchmark::State& state)
{
    const std::string path = dataFile("textengine_utf8.txt");
    uintmax_t size = 0;
    if (!haveFile(state, path, size))
        return;
    const std::string text = readWhole(path);
    std::string bytes;
    for (auto _ : state) {
        bytes = rs::EncodeTextBytes(text, rs::cpUTF16LE, rs::kWithoutBom);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    keepResult("textengine_out_utf8_utf16le.txt", bytes);
}

void BM_ReadCp1252File(benchmark::State& state) { decodeFile(state, "textengine_cp1252.txt", rs::cpWindows1252); }

void BM_ReadUtf16LeFile(benchmark::State& state) { decodeFile(state, "textengine_utf16le.txt", rs::cpUTF16LE); }

void BM_DetectUtf8(benchmark::State& state)
{
    const std::string path = dataFile("textengine_utf8.txt");
    uintmax_t size = 0;
    if (!haveFile(state, path, size))
        return;
    uint32_t id = 0;
    for (auto _ : state) {
        id = rs::DetectTextEncoding(path, false);
        benchmark::DoNotOptimize(id);
    }
    if (id != rs::cpUTF8)
        state.SkipWithError("the file was not detected as UTF-8");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

} // namespace

BENCHMARK(BM_DecodeCp1252ToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeUtf16LeToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeUtf8ToUtf16Le)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadCp1252File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadUtf16LeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetectUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
