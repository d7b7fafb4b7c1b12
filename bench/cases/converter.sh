#!/usr/bin/env bash
# The file converter and the text statistics on one 100 MiB Windows-1252 file with CR LF breaks:
#   runeshift -batch on a copy, to UTF-8 with LF  vs  iconv -f CP1252 -t UTF-8 FILE | tr -d '\r'
#   TTextInfo (encoding, BOM, line break, lines, characters, words)  vs  wc -lmw FILE (UTF-8 locale)
# The conversion is the whole program as a process (best of three, with its peak resident memory and
# its floor ratio, our time over cp + sync of the same file); the goal is a peak below 4 times the
# file's size. The statistics run in a benchmark process of their own.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding runeshift and bench/converter_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (converter_cp1252_crlf.txt)
source "$(dirname "$0")/../lib/common.sh"

data_file=$data_dir/converter_cp1252_crlf.txt
# Detection takes such a file for the system's ANSI page; both sides read it as Windows-1252. The
# program's settings live in the data folder, not in the user's.
export RUNESHIFT_ANSI_CODEPAGE=1252
export XDG_CONFIG_HOME=$data_dir/batch-config

# GNU time reads each process's peak memory; installed through the project's one set-up script.
bash "$(dirname "$0")/../../scripts/setup.sh" time >&2

# Western European prose: words of a fixed list, some with letters outside ASCII (about 3 % of the
# bytes), lines of 40 to 100 bytes ending in CR LF.
rs_bench_data converter "$data_file" "$data_file"

bench=$build_dir/bench/converter_bench
info_json=$("$bench" --benchmark_filter='^BM_TextInfo/' --benchmark_format=json \
    --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)

# The same prose as one line of 300 MiB without a break, for the statistics' memory on a file that has
# no line to cut it at (goal: a few MiB, whatever the file's size).
one_line=$data_dir/textinfo_one_line.txt
if [ ! -e "$one_line" ]; then
    python3 - "$data_file" "$one_line" <<'PY'
import os, sys
source, target = sys.argv[1:3]
block = open(source, "rb").read(64 << 20).replace(b"\r\n", b"  ")
with open(target + ".part", "wb") as f:
    written = 0
    while written < 300 << 20:
        piece = block[: (300 << 20) - written]
        f.write(piece)
        written += len(piece)
os.replace(target + ".part", target)
PY
fi
one_line_json=$("$bench" --benchmark_filter='^BM_TextInfoOneLine/' --benchmark_format=json \
    --benchmark_min_time=0.01 2>/dev/null)

python3 - "$data_file" "$build_dir/runeshift" "$info_json" <<'PY'
import json, os, subprocess, sys, time

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from whole_process import floor_file, q, row, run, same_file

path, tool = sys.argv[1], sys.argv[2]
size = os.path.getsize(path)
work = os.path.dirname(path)

ours = os.path.join(work, "converter_out_ours.txt")
peer = os.path.join(work, "converter_out_iconv.txt")
ours_time, ours_peak = run(f"{q(tool)} -batch {q(ours)} enc=utf-8 bom=no lb=lf", work,
                           prepare=f"cp {q(path)} {q(ours)}")
peer_time, peer_peak = run(f"iconv -f CP1252 -t UTF-8 {q(path)} | tr -d '\\r' > {q(peer)}", work)
note = "" if same_file(ours, peer) else "MISMATCH"
row("converter", "convert 100 MiB CP1252 CRLF -> UTF-8 LF", "iconv|tr", peer_time, peer_peak, ours_time, ours_peak,
    floor_file(path, work), note)
print(f"  peak memory {ours_peak * 1048576 / size:.2f}x the file")
os.remove(ours)
os.remove(peer)

runs = [b for b in json.loads(sys.argv[3])["benchmarks"]
        if b.get("run_type") == "iteration" and b["name"].startswith("BM_TextInfo")]
if not runs or any(b.get("error_occurred") for b in runs):
    sys.exit("BM_TextInfo failed: " + "; ".join(b.get("error_message", "") for b in runs))
best = max(runs, key=lambda b: b["bytes_per_second"])
our_speed = best["bytes_per_second"] / 1e6
their = float("inf")
for _ in range(3):
    start = time.perf_counter()
    counts = subprocess.run(["wc", "-lmw", path], check=True, stdout=subprocess.PIPE,
                            env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    their = min(their, time.perf_counter() - start)
their_speed = size / their / 1e6
wc_lines = int(counts.split()[0])
note = "" if int(best["lines"]) == wc_lines + 1 else f"  (MISMATCH: {int(best['lines'])} lines, wc {wc_lines} breaks)"
print(f"TTextInfo, 100 MiB: runeshift {our_speed:.0f} MB/s, wc -lmw {their_speed:.0f} MB/s, "
      f"ratio {our_speed / their_speed:.2f}; peak memory {best['peak_rss_MiB']:.0f} MiB" + note)
PY

python3 - "$one_line_json" <<'PY'
import json, sys
runs = [b for b in json.loads(sys.argv[1])["benchmarks"] if b.get("run_type") == "iteration"]
if not runs or any(b.get("error_occurred") for b in runs):
    sys.exit("BM_TextInfoOneLine failed: " + "; ".join(b.get("error_message", "") for b in runs))
b = runs[0]
note = "" if int(b["lines"]) == 1 else f"  (MISMATCH: {int(b['lines'])} lines)"
print(f"TTextInfo, one line of {b['file_MiB']:.0f} MiB: {b['bytes_per_second'] / 1e6:.0f} MB/s, "
      f"peak memory {b['peak_rss_MiB']:.0f} MiB (goal: a few MiB)" + note)
PY
