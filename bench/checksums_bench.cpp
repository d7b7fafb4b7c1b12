// Speed of the checksum classes and the checksum front end over one generated 1 GiB file, read in
// 65,536-byte chunks as the list's checksum reader reads files: MD4, MD5, SHA-1, SHA-224, SHA-256,
// SHA-384, SHA-512, CRC32B, CRC32, Adler-32, RIPEMD-160, Whirlpool, GOST and the four SHA-3 through
// their classes (SHA-1, SHA-224 and SHA-256 also with the SHA extensions path off, as on a processor
// without them), and MD5 through HashFile. bench/cases/checksums.sh makes the file, runs this program
// one benchmark at a time (the CPU time of each is what it compares), runs the reference tools
// (coreutils, rhash, OpenSSL, zlib's crc32() and adler32()) on the same file in turn with it, and
// compares the digests and the CPU times.
//
// The file is $RS_BENCH_DATA_DIR/checksums_1g.bin; each benchmark reports its digest as a label, so
// the case script can check that both sides hashed the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "checksums/ChecksumFunctions.h"
#include "checksums/KVLHash64Funcs.h"

namespace {

std::string dataFile()
{
    const char* folder = std::getenv("RS_BENCH_DATA_DIR");
    return std::string(folder ? folder : "build-bench/data") + "/checksums_1g.bin";
}

// paths: the processor paths allowed while it runs.
template <class THash> void HashClass(benchmark::State& state, uint32_t paths)
{
    const std::string path = dataFile();
    std::string digest;
    uint64_t size = 0;
    rs::SetHashHardwarePaths(paths);
    for (auto _ : state) {
        auto stream = rs::TFileByteStream::Open(path);
        if (!stream) {
            state.SkipWithError("the data file is missing");
            return;
        }
        size = stream->Size();
        THash hash;
        digest = hash.DigestStream(stream.get())->ToHex();
    }
    rs::SetHashHardwareEnabled(true);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.SetLabel(digest);
}

template <class THash> void BM_Class(benchmark::State& state) { HashClass<THash>(state, ~0u); }

// As on a processor without the SHA extensions: every other path allowed.
template <class THash> void BM_ClassWithoutSHAPath(benchmark::State& state)
{
    HashClass<THash>(state, ~uint32_t(rs::kHashPathSHA));
}

void BM_HashFileMD5(benchmark::State& state)
{
    const std::string path = dataFile();
    std::string digest;
    for (auto _ : state)
        digest = rs::HashFile(path, rs::kChecksumMD5, 16);
    auto stream = rs::TFileByteStream::Open(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream ? stream->Size() : 0));
    state.SetLabel(digest);
}

} // namespace

#define RS_HASH_BENCH(name, type) BENCHMARK(BM_Class<type>)->Name(name)->Iterations(1)->Unit(benchmark::kMillisecond)
RS_HASH_BENCH("BM_MD4", rs::THashMD4);
RS_HASH_BENCH("BM_MD5", rs::THashMD5);
RS_HASH_BENCH("BM_SHA1", rs::THashSHA1);
RS_HASH_BENCH("BM_SHA224", rs::THashSHA2_224);
RS_HASH_BENCH("BM_SHA256", rs::THashSHA2_256);
RS_HASH_BENCH("BM_SHA384", rs::THashSHA2_384);
RS_HASH_BENCH("BM_SHA512", rs::THashSHA2_512);
RS_HASH_BENCH("BM_CRC32B", rs::THashCRC32_PKZIP);
RS_HASH_BENCH("BM_CRC32", rs::THashCRC32_BZIP2_REVERSED);
RS_HASH_BENCH("BM_Adler32", rs::THashAdler32);
RS_HASH_BENCH("BM_RIPEMD160", rs::THashRIPEMD160);
RS_HASH_BENCH("BM_Whirlpool", rs::THashWhirlPool);
RS_HASH_BENCH("BM_Gost", rs::THashGost);
RS_HASH_BENCH("BM_SHA3_224", rs::THashSHA3_224);
RS_HASH_BENCH("BM_SHA3_256", rs::THashSHA3_256);
RS_HASH_BENCH("BM_SHA3_384", rs::THashSHA3_384);
RS_HASH_BENCH("BM_SHA3_512", rs::THashSHA3_512);
// SHA-1, SHA-224 and SHA-256 as on a processor without the SHA extensions.
#define RS_HASH_BENCH_NO_SHA(name, type)                                                                               \
    BENCHMARK(BM_ClassWithoutSHAPath<type>)->Name(name)->Iterations(1)->Unit(benchmark::kMillisecond)
RS_HASH_BENCH_NO_SHA("BM_SHA1_NoSHAPath", rs::THashSHA1);
RS_HASH_BENCH_NO_SHA("BM_SHA224_NoSHAPath", rs::THashSHA2_224);
RS_HASH_BENCH_NO_SHA("BM_SHA256_NoSHAPath", rs::THashSHA2_256);
BENCHMARK(BM_HashFileMD5)->Iterations(1)->Unit(benchmark::kMillisecond);
