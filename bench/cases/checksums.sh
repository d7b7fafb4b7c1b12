#!/usr/bin/env bash
# The checksums over one generated 1 GiB file against every peer on this machine that computes the
# same algorithm, in CPU time per GiB (user + system time of the process, not wall time: the machine
# may be shared and busy):
#   MD4, MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512, SHA3-224/256/384/512, RIPEMD-160, Whirlpool,
#   GOST R 34.11-94 and CRC32B (the CRC-32 of zip)
#       vs  the coreutils tool (md5sum, sha1sum, sha224sum, ...), rhash, and OpenSSL
#           ("openssl dgst" over the same file as a whole process: the same reading and the same work
#           as ours, where "openssl speed" would time the kernel on a buffer in memory only)
#   CRC32B, Adler-32                 vs  zlib's crc32() and adler32() through Python over 64 KiB chunks
#   CRC32 (BZIP2, bytes reversed)    vs  zlib's crc32(), for speed only (no tool has it)
#   HashFile with id 5003 (MD5)      vs  the MD5 class alone
#   SHA-1, SHA-224, SHA-256 with our SHA extensions path off  vs  OpenSSL with its SHA path masked
#                                    (medians, best and instructions per 64 MiB; see the block at the end)
# Ours is the CPU time of one benchmark of bench/checksums_bench (Google Benchmark's CPU time: the
# thread's user and system time while it opens, reads and hashes the file); a peer's is the user and
# system time of its process. Each round runs ours and then each peer per algorithm, so that a change
# of the machine's load falls on both; the best of the rounds counts. The digests of both sides are
# compared: a row whose digests differ gets no verdict and fails the case. The goal: ours at most the
# fastest peer's CPU time ("ours/best" <= 1.00).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the build folder holding bench/checksums_bench (the README's run command builds
#                       with the default optimisation, -O2, and so does a build folder without a
#                       build type; the line "build type" says which one ran)
#   RS_BENCH_DATA_DIR   where the data file is made if missing (checksums_1g.bin)
#   RS_CHECKSUMS_ROUNDS the number of rounds (3)
#   RS_CHECKSUMS_ONLY   a comma-separated list of the rows to run (such as "SHA-512,GOST"), all when unset
source "$(dirname "$0")/../lib/common.sh"
data_file=$data_dir/checksums_1g.bin

# rhash is a reference for most rows; installed on demand like the other benchmarks' reference tools.
bash "$bench_lib_dir/../../scripts/setup.sh" rhash || echo "rhash could not be installed; its columns stay empty"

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

python3 - "$data_file" "$build_dir" "$data_dir" <<'PY'
import json, os, shutil, subprocess, sys, time, zlib

path, build_dir, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
bench = os.path.join(build_dir, "bench", "checksums_bench")
size = os.path.getsize(path)
gib = size / (1 << 30)
rounds = int(os.environ.get("RS_CHECKSUMS_ROUNDS", "3"))
only = {name.strip() for name in os.environ.get("RS_CHECKSUMS_ONLY", "").split(",") if name.strip()}

build_type = "?"
try:
    for line in open(os.path.join(build_dir, "CMakeCache.txt")):
        if line.startswith("CMAKE_BUILD_TYPE:"):
            build_type = line.split("=", 1)[1].strip() or "none (-O2)"
except OSError:
    pass
print(f"build type of {bench}: {build_type}")

def ours(benchmark):
    def work():
        out = subprocess.run([bench, "--benchmark_format=json", f"--benchmark_filter=^{benchmark}/"],
                             env=dict(os.environ, RS_BENCH_DATA_DIR=data_dir), check=True, capture_output=True,
                             text=True)
        run = json.loads(out.stdout)["benchmarks"][0]
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
        return run["cpu_time"] * scale, run.get("label", "").upper()
    return work

def process(args, env=None):
    # User and system time of the process itself, from its resource usage at its end; the file is its
    # last argument.
    def work():
        child = subprocess.Popen(args + [path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                 env=env)
        out = child.stdout.read()
        _, status, usage = os.wait4(child.pid, 0)
        if status != 0 or not out.strip():
            return None
        return usage.ru_utime + usage.ru_stime, out.split()[0].upper()
    return work

def zlib_chunks(fn, start):
    def work():
        before = time.process_time()
        value = start
        with open(path, "rb", buffering=0) as f:
            while chunk := f.read(65536):
                value = fn(chunk, value)
        return time.process_time() - before, "%08X" % value
    return work

have = {tool: shutil.which(tool) is not None for tool in ("rhash", "openssl")}
legacy = ["-provider", "legacy", "-provider", "default"]

def peers(coreutils, rhash, openssl):
    out = []
    if coreutils and shutil.which(coreutils):
        out.append((coreutils, process([coreutils])))
    if rhash and have["rhash"]:
        out.append(("rhash", process(["rhash", rhash, "--simple"])))
    if openssl and have["openssl"]:
        out.append(("openssl", process(["openssl", "dgst"] + legacy + [openssl, "-r"])))
    return out

# (row, our benchmark, peers, digests comparable)
rows = [
    ("MD4", "BM_MD4", peers(None, "--md4", "-md4"), True),
    ("MD5", "BM_MD5", peers("md5sum", "--md5", "-md5"), True),
    ("SHA-1", "BM_SHA1", peers("sha1sum", "--sha1", "-sha1"), True),
    ("SHA-224", "BM_SHA224", peers("sha224sum", "--sha224", "-sha224"), True),
    ("SHA-256", "BM_SHA256", peers("sha256sum", "--sha256", "-sha256"), True),
    ("SHA-384", "BM_SHA384", peers("sha384sum", "--sha384", "-sha384"), True),
    ("SHA-512", "BM_SHA512", peers("sha512sum", "--sha512", "-sha512"), True),
    ("SHA3-224", "BM_SHA3_224", peers(None, "--sha3-224", "-sha3-224"), True),
    ("SHA3-256", "BM_SHA3_256", peers(None, "--sha3-256", "-sha3-256"), True),
    ("SHA3-384", "BM_SHA3_384", peers(None, "--sha3-384", "-sha3-384"), True),
    ("SHA3-512", "BM_SHA3_512", peers(None, "--sha3-512", "-sha3-512"), True),
    ("RIPEMD-160", "BM_RIPEMD160", peers(None, "--ripemd160", "-ripemd160"), True),
    ("Whirlpool", "BM_Whirlpool", peers(None, "--whirlpool", "-whirlpool"), True),
    ("GOST R 34.11-94", "BM_Gost", peers(None, "--gost94", None), True),
    ("CRC32B", "BM_CRC32B", peers(None, "--crc32", None) + [("zlib crc32", zlib_chunks(zlib.crc32, 0))], True),
    ("Adler-32", "BM_Adler32", [("zlib adler32", zlib_chunks(zlib.adler32, 1))], True),
    ("CRC32 (BZIP2, reversed)", "BM_CRC32", [("zlib crc32", zlib_chunks(zlib.crc32, 0))], False),
    ("HashFile 5003 (MD5)", "BM_HashFileMD5", [("MD5 class", ours("BM_MD5"))], True),
]
if only:
    rows = [row for row in rows if row[0] in only]

best = {}
def keep(key, result):
    if result is not None and (key not in best or result[0] < best[key][0]):
        best[key] = result

for _ in range(rounds):
    for label, benchmark, row_peers, _ in rows:
        keep((label, "runeshift"), ours(benchmark)())
        for name, work in row_peers:
            keep((label, name), work())

status_lines = []
mismatched = False
for label, benchmark, row_peers, comparable in rows:
    mine = best.get((label, "runeshift"))
    if mine is None:
        print(f"{label}: no result from {benchmark}")
        continue
    cells = [f"runeshift {mine[0] / gib:.2f}"]
    notes = []
    fastest = None
    for name, _ in row_peers:
        theirs = best.get((label, name))
        if theirs is None:
            cells.append(f"{name} -")
            continue
        cells.append(f"{name} {theirs[0] / gib:.2f}")
        if comparable and theirs[1] != mine[1]:
            notes.append(f"MISMATCH with {name}: {mine[1]} vs {theirs[1]}")
        if fastest is None or theirs[0] < fastest[1]:
            fastest = (name, theirs[0])
    verdict = ""
    if fastest and label != "HashFile 5003 (MD5)":
        ratio = mine[0] / fastest[1]
        # A time of a wrong digest is no result.
        verdict = f"  ours/best {ratio:.2f} ({'no verdict' if notes else 'at least as fast' if ratio <= 1.0 else 'SLOWER than ' + fastest[0]})"
    mismatched |= bool(notes)
    print(f"{label}: CPU s/GiB " + ", ".join(cells) + verdict + ("  " + "; ".join(notes) if notes else ""))
    # The whole-process table takes the times against the fastest peer; the hash runs inside a
    # benchmark process, so it has no peak memory or floor of its own there.
    if fastest and (table := os.environ.get("RS_BENCH_TABLE")):
        with open(table, "a") as out:
            out.write("\t".join(["checksums", f"{label}, 1 GiB in the page cache, CPU time", fastest[0],
                                  f"{fastest[1]:.3f}", f"{mine[0]:.3f}", f"{fastest[1] / mine[0]:.2f}", "-", "-",
                                  "-", "; ".join(notes)]) + "\n")

# ---- SHA-1, SHA-224 and SHA-256 as on a processor without the SHA extensions ----
# Ours with the SHA extensions path switched off (the BM_*_NoSHAPath benchmarks: every other processor
# path, AVX2 or else SSSE3, stays allowed) against OpenSSL with its own SHA path masked through its
# OPENSSL_ia32cap variable (":~0x20000000" clears bit 64+29, the SHA extensions, in its second word).
# Each round runs ours and then OpenSSL per row, so that a change of the load falls on both; printed
# are the median and the best of the rounds in CPU s/GiB, the load before and after, and the
# instructions of each whole process over the first 64 MiB of the file, counted by perf where the
# machine lets it count them, else by callgrind where valgrind is installed (else not counted).
import re, statistics

no_sha_rows = [(f"{name} without SHA extensions", benchmark, option)
               for name, benchmark, option in (("SHA-1", "BM_SHA1_NoSHAPath", "-sha1"),
                                               ("SHA-224", "BM_SHA224_NoSHAPath", "-sha224"),
                                               ("SHA-256", "BM_SHA256_NoSHAPath", "-sha256"))]
if only:
    no_sha_rows = [row for row in no_sha_rows if row[0] in only]
masked_env = dict(os.environ, OPENSSL_ia32cap=":~0x20000000")

def count_instructions(args, env):
    if shutil.which("perf"):
        out = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u"] + args, env=env, capture_output=True,
                             text=True)
        for line in out.stderr.splitlines():
            fields = line.split(",")
            if len(fields) > 2 and fields[2].startswith("instructions") and fields[0].strip().isdigit():
                return int(fields[0]), "perf"
    if shutil.which("valgrind"):
        out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + args, env=env,
                             capture_output=True, text=True)
        if match := re.search(r"refs:\s+([\d,]+)", out.stderr):
            return int(match.group(1).replace(",", "")), "callgrind"
    return None, None

def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])

if no_sha_rows and not have["openssl"]:
    print("SHA-1, SHA-224, SHA-256 without SHA extensions: openssl is missing, not measured")
elif no_sha_rows:
    times = {}
    load_before = load()
    for _ in range(rounds):
        for label, benchmark, option in no_sha_rows:
            masked = process(["openssl", "dgst", option, "-r"], masked_env)
            for side, work in (("runeshift", ours(benchmark)), ("openssl", masked)):
                if (result := work()) is not None:
                    times.setdefault((label, side), []).append(result)
    load_after = load()
    for label, benchmark, option in no_sha_rows:
        mine, theirs = times.get((label, "runeshift")), times.get((label, "openssl"))
        if not mine or not theirs:
            print(f"{label}: no result")
            continue
        digests = {digest for _, digest in mine + theirs}
        median = [statistics.median(t for t, _ in side) for side in (mine, theirs)]
        least = [min(t for t, _ in side) for side in (mine, theirs)]
        ratio = median[0] / median[1]
        note = "" if len(digests) == 1 else "  MISMATCH of the digests: " + ", ".join(sorted(digests))
        mismatched |= bool(note)
        print(f"{label}: CPU s/GiB median runeshift {median[0] / gib:.3f}, openssl (SHA masked) "
              f"{median[1] / gib:.3f}; best {least[0] / gib:.3f}, {least[1] / gib:.3f}; {len(mine)} rounds"
              f"  ours/openssl {ratio:.2f} ({'no verdict' if note else 'at least as fast' if ratio <= 1.0 else 'SLOWER'}){note}")
        if table := os.environ.get("RS_BENCH_TABLE"):
            with open(table, "a") as out:
                out.write("\t".join(["checksums", f"{label}, 1 GiB in the page cache, median CPU time",
                                      "openssl (SHA masked)", f"{median[1]:.3f}", f"{median[0]:.3f}",
                                      f"{median[1] / median[0]:.2f}", "-", "-", "-", note.strip()]) + "\n")
    print(f"  load before {load_before}, after {load_after}")
    # The first 64 MiB, under the name the benchmark reads, in a folder of its own.
    small_dir = os.path.join(data_dir, "first_64m")
    small = os.path.join(small_dir, "checksums_1g.bin")
    if not os.path.exists(small) or os.path.getsize(small) != 64 << 20:
        os.makedirs(small_dir, exist_ok=True)
        with open(path, "rb") as source, open(small + ".tmp", "wb") as target:
            target.write(source.read(64 << 20))
        os.replace(small + ".tmp", small)
    for label, benchmark, option in no_sha_rows:
        mine, tool = count_instructions([bench, f"--benchmark_filter=^{benchmark}/"],
                                        dict(os.environ, RS_BENCH_DATA_DIR=small_dir))
        theirs, _ = count_instructions(["openssl", "dgst", option, "-r", small], masked_env)
        if mine and theirs:
            print(f"{label}: instructions per 64 MiB (whole process, {tool}) runeshift {mine / 1e6:,.0f} M, "
                  f"openssl (SHA masked) {theirs / 1e6:,.0f} M, ours/openssl {mine / theirs:.2f}")
        else:
            print(f"{label}: instructions not counted (neither perf nor valgrind can count them here)")
sys.exit(1 if mismatched else 0)
PY
