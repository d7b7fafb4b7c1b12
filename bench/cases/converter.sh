#!/usr/bin/env bash
# The file converter and the text statistics on one 100 MiB Windows-1252 file with CR LF breaks:
#   TRewriterObj LoadFromFile + SaveToFile to UTF-8 with LF  vs  iconv -f CP1252 -t UTF-8 | tr -d '\r'
#   TTextInfo (encoding, BOM, line break, lines, characters, words)  vs  wc -lmw (UTF-8 locale)
# Each benchmark runs in a process of its own, so that its peak resident memory is its own; the goal
# for the conversion is a peak below 4 times the file's size.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding bench/converter_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (converter_cp1252_crlf.txt)
source "$(dirname "$0")/../lib/common.sh"

data_file=$data_dir/converter_cp1252_crlf.txt
# Detection takes such a file for the system's ANSI page; both sides read it as Windows-1252.
export RUNESHIFT_ANSI_CODEPAGE=1252

# Western European prose: words of a fixed list, some with letters outside ASCII (about 3 % of the
# bytes), lines of 40 to 100 bytes ending in CR LF.
rs_bench_data converter "$data_file" "$data_file"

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
