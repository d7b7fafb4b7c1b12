#!/usr/bin/env bash
# The checksums over one generated 1 GiB file against the reference tools on the same file:
#   MD5, SHA-1, SHA-256, SHA-512   vs  md5sum, sha1sum, sha256sum, sha512sum
#   CRC32B, CRC32, Adler-32        vs  zlib's crc32() and adler32() (through Python's zlib module)
#                                      over the file read in 64 KiB chunks
#   RIPEMD-160, Whirlpool, GOST,   vs  rhash --ripemd160, --whirlpool, --gost94, --sha3-256
#   SHA3-256                           (skipped when rhash is not installed)
#   HashFile with id 5003 (MD5)    vs  md5sum, and vs the MD5 class alone
# Each side is timed best of three, in alternating rounds, from the page cache. The digests of both
# sides are compared (CRC32, the byte-reversed CRC-32/BZIP2, has no tool and is shown against
# zlib's crc32() for speed only). Goals: the first group within 1.2x of each reference, the rhash group
# within 1.3x, HashFile no slower than the class.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding bench/checksums_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (checksums_1g.bin)
source "$(dirname "$0")/../lib/common.sh"
data_file=$data_dir/checksums_1g.bin

# rhash is the reference for RIPEMD-160, Whirlpool, GOST and SHA3-256; installed on demand like the
# other benchmarks' reference tools.
bash "$bench_lib_dir/../../scripts/setup.sh" rhash || echo "rhash could not be installed; its rows are skipped"

# Bytes from a fixed-seed generator: the same file on every machine.
if [ ! -s "$data_file" ] || [ "$(stat -c %s "$data_file")" -ne 1073741824 ]; then
    python3 - "$data_file" <<'PY'
import os, random, sys
rng = random.Random(20231212)
tmp = sys.argv[1] + ".tmp"
with open(tmp, "wb") as f:
    for _ in range(1024):
        f.write(rng.randbytes(1 << 20))
os.replace(tmp, sys.argv[1])
PY
fi

python3 - "$data_file" "$build_dir/bench/checksums_bench" "$data_dir" <<'PY'
import json, os, shutil, subprocess, sys, time, zlib

path, bench, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
size = os.path.getsize(path)
rounds = 3

def run_ours():
    out = subprocess.run([bench, "--benchmark_format=json"], env=dict(os.environ, RS_BENCH_DATA_DIR=data_dir),
                         check=True, capture_output=True, text=True)
    return {b["name"].split("/")[0]: b for b in json.loads(out.stdout)["benchmarks"]}

def tool(args):
    def work():
        out = subprocess.run(args + [path], check=True, capture_output=True, text=True).stdout
        return out.split()[0].upper()
    return work

def zlib_chunks(fn, start):
    def work():
        value = start
        with open(path, "rb", buffering=0) as f:
            while chunk := f.read(65536):
                value = fn(chunk, value)
        return "%08X" % value
    return work

def timed(work):
    start = time.perf_counter()
    digest = work()
    return size / (time.perf_counter() - start) / 1e6, digest

has_rhash = shutil.which("rhash") is not None
# (label, our benchmark, reference name, reference work, digests comparable, goal)
cases = [
    ("MD5", "BM_MD5", "md5sum", tool(["md5sum"]), True, 1.2),
    ("SHA-1", "BM_SHA1", "sha1sum", tool(["sha1sum"]), True, 1.2),
    ("SHA-256", "BM_SHA256", "sha256sum", tool(["sha256sum"]), True, 1.2),
    ("SHA-512", "BM_SHA512", "sha512sum", tool(["sha512sum"]), True, 1.2),
    ("CRC32B", "BM_CRC32B", "zlib crc32", zlib_chunks(zlib.crc32, 0), True, 1.2),
    ("CRC32 (BZIP2, reversed)", "BM_CRC32", "zlib crc32", zlib_chunks(zlib.crc32, 0), False, 1.2),
    ("Adler-32", "BM_Adler32", "zlib adler32", zlib_chunks(zlib.adler32, 1), True, 1.2),
    ("HashFile 5003 (MD5)", "BM_HashFileMD5", "md5sum", tool(["md5sum"]), True, 1.2),
]
if has_rhash:
    cases += [
        ("RIPEMD-160", "BM_RIPEMD160", "rhash", tool(["rhash", "--ripemd160", "--simple"]), True, 1.3),
        ("Whirlpool", "BM_Whirlpool", "rhash", tool(["rhash", "--whirlpool", "--simple"]), True, 1.3),
        ("GOST R 34.11-94", "BM_Gost", "rhash", tool(["rhash", "--gost94", "--simple"]), True, 1.3),
        ("SHA3-256", "BM_SHA3_256", "rhash", tool(["rhash", "--sha3-256", "--simple"]), True, 1.3),
    ]
else:
    print("rhash is not installed: RIPEMD-160, Whirlpool, GOST and SHA3-256 are shown without a reference")

ours, theirs = {}, {}
for _ in range(rounds):
    for name, run in run_ours().items():
        speed = run["bytes_per_second"] / 1e6
        if speed > ours.get(name, (0, None))[0]:
            ours[name] = (speed, run.get("label", ""))
    for label, _, _, work, _, _ in cases:
        speed, digest = timed(work)
        if speed > theirs.get(label, (0, None))[0]:
            theirs[label] = (speed, digest)

for label, name, reference, _, comparable, goal in cases:
    (our_speed, our_digest), (their_speed, their_digest) = ours[name], theirs[label]
    note = ""
    if comparable and our_digest != their_digest:
        note = f"  (MISMATCH: runeshift {our_digest}, {reference} {their_digest})"
    ratio = their_speed / our_speed  # time ratio: ours / theirs
    print(f"{label}: runeshift {our_speed:.0f} MB/s, {reference} {their_speed:.0f} MB/s, "
          f"time ratio {ratio:.2f} (goal <= {goal}){note}")
    # The whole-process table takes the times; the hash runs inside a benchmark process, so it has
    # no peak memory or floor of its own there.
    if table := os.environ.get("RS_BENCH_TABLE"):
        with open(table, "a") as out:
            out.write("\t".join(["checksums", f"{label}, 1 GiB in the page cache", reference,
                                  f"{size / their_speed / 1e6:.3f}", f"{size / our_speed / 1e6:.3f}",
                                  f"{our_speed / their_speed:.2f}", "-", "-", "-", note.strip()]) + "\n")
if not has_rhash:
    for name in ("BM_RIPEMD160", "BM_Whirlpool", "BM_Gost", "BM_SHA3_256"):
        print(f"{name[3:]}: runeshift {ours[name][0]:.0f} MB/s")
md5_class = ours["BM_MD5"][0]
print(f"HashFile 5003 vs the MD5 class: {ours['BM_HashFileMD5'][0]:.0f} MB/s vs {md5_class:.0f} MB/s")
PY
