#!/usr/bin/env bash
# The file converter and the text statistics on one 100 MiB Windows-1252 file with CR LF breaks:
#   TRewriterObj LoadFromFile + SaveToFile to UTF-8 with LF  vs  iconv -f CP1252 -t UTF-8 | tr -d '\r'
#   TTextInfo (encoding, BOM, line break, lines, characters, words)  vs  wc -lmw (UTF-8 locale)
# Each benchmark runs in a process of its own, so that its peak resident memory is its own; the goal
# for the conversion is a peak below 4 times the file's size.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding bench/converter_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (converter_cp1252_crlf.txt)
set -euo pipefail

build_dir=${RS_BENCH_BUILD_DIR:-${BUILD_DIR:-build-bench}}
data_dir=${RS_BENCH_DATA_DIR:-${DATA_DIR:-$build_dir/data}}
data_file=$data_dir/converter_cp1252_crlf.txt
mkdir -p "$data_dir"
export RS_BENCH_DATA_DIR=$data_dir
# Detection takes such a file for the system's ANSI page; both sides read it as Windows-1252.
export RUNESHIFT_ANSI_CODEPAGE=1252

# Western European prose: words of a fixed list, some with letters outside ASCII (about 3 % of the
# bytes), lines of 40 to 100 bytes ending in CR LF, drawn by a fixed 64-bit LCG.
if [ ! -s "$data_file" ]; then
    python3 - "$data_file" <<'PY'
import os, sys
words = ["the", "converter", "reads", "every", "file", "and", "writes", "it", "again", "caf\u00e9",
         "na\u00efve", "Gr\u00f6\u00dfe", "\u00fcber", "fa\u00e7ade", "\u20ac", "\u201cquoted\u201d",
         "co\u00f6perate", "se\u00f1or", "d\u00e9j\u00e0", "vu", "text", "line", "break", "encoding",
         "Windows", "page", "letters", "numbers", "1252", "2024", "and", "of", "to", "in", "a"]
encoded = [w.encode("cp1252") for w in words]
mask = (1 << 64) - 1
state = 0x9E3779B97F4A7C15
def draw():
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) & mask
    return state >> 33
pool = []
for _ in range(8192):
    limit = 40 + draw() % 61
    line = b""
    while len(line) < limit:
        if line:
            line += b" "
        line += encoded[draw() % len(encoded)]
    pool.append(line + b".\r\n")
size = 100 * 1024 * 1024
parts, total = [], 0
while total < size:
    line = pool[draw() % len(pool)]
    parts.append(line)
    total += len(line)
tmp = sys.argv[1] + ".tmp"
with open(tmp, "wb") as f:
    f.write(b"".join(parts))
os.replace(tmp, sys.argv[1])
PY
fi

bench=$build_dir/bench/converter_bench
convert_json=$("$bench" --benchmark_filter=BM_ConvertCp1252CrLfToUtf8Lf --benchmark_format=json \
    --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)
info_json=$("$bench" --benchmark_filter=BM_TextInfo --benchmark_format=json \
    --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)

python3 - "$data_file" "$convert_json" "$info_json" <<'PY'
import json, os, subprocess, sys, time

path = sys.argv[1]
size = os.path.getsize(path)
reports = [json.loads(sys.argv[2]), json.loads(sys.argv[3])]

def ours(name):
    runs = [b for r in reports for b in r["benchmarks"]
            if b.get("run_type") == "iteration" and b["name"].startswith(name)]
    if not runs or any(b.get("error_occurred") for b in runs):
        sys.exit(f"{name} failed: " + "; ".join(b.get("error_message", "") for b in runs))
    best = max(runs, key=lambda b: b["bytes_per_second"])
    return best["bytes_per_second"] / 1e6, best

def theirs(command, env=None, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        out = subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.PIPE,
                             env=dict(os.environ, **(env or {}))).stdout
        best = min(best, time.perf_counter() - start)
    return size / best / 1e6, out

out_file = os.path.join(os.path.dirname(path), "converter_out_iconv.txt")
our_speed, run = ours("BM_ConvertCp1252CrLfToUtf8Lf")
their_speed, _ = theirs(f"iconv -f CP1252 -t UTF-8 < '{path}' | tr -d '\\r' > '{out_file}'")
ours_out = os.path.join(os.path.dirname(path), "converter_out_utf8_lf.txt")
same = open(ours_out, "rb").read() == open(out_file, "rb").read()
peak = run["peak_rss_MiB"]
print(f"convert CP1252 CRLF -> UTF-8 LF, 100 MiB: runeshift {our_speed:.0f} MB/s, iconv|tr {their_speed:.0f} MB/s, "
      f"ratio {our_speed / their_speed:.2f}; peak memory {peak:.0f} MiB = {peak * 1048576 / size:.2f}x file"
      + ("" if same else "  (MISMATCH: outputs differ)"))

our_speed, run = ours("BM_TextInfo")
their_speed, counts = theirs(f"wc -lmw < '{path}'", env={"LC_ALL": "C.UTF-8"})
wc_lines = int(counts.split()[0])
note = "" if int(run["lines"]) == wc_lines + 1 else f"  (MISMATCH: {int(run['lines'])} lines, wc {wc_lines} breaks)"
print(f"TTextInfo, 100 MiB: runeshift {our_speed:.0f} MB/s, wc -lmw {their_speed:.0f} MB/s, "
      f"ratio {our_speed / their_speed:.2f}; peak memory {run['peak_rss_MiB']:.0f} MiB" + note)
PY
