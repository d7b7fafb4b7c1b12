#!/usr/bin/env bash
# Foundation text work against Python's C code on the same 100 MiB of ~40-byte LF lines:
# Explode at LF against bytes.split, FastReplaceAll of "li" against bytes.replace.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/foundation_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (foundation_lines.txt)
source "$(dirname "$0")/../lib/common.sh"

data_file=$data_dir/foundation_lines.txt
# The generator mirrors makeBenchText() in bench/foundation_bench.cpp byte for byte.
rs_bench_data foundation "$data_file" "$data_file"

# Both sides are timed best-of-N, in alternating rounds, so that load from elsewhere on the machine
# hits them alike.
python3 - "$data_file" "$build_dir/bench/foundation_bench" "$data_dir" <<'PY'
import json, os, subprocess, sys, time

path, bench, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(path, "rb").read()
rounds = 3

def run_ours():
    out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3", "--benchmark_min_time=0.01"],
                         env=dict(os.environ, RS_BENCH_DATA_DIR=data_dir), check=True, capture_output=True, text=True)
    return [b for b in json.loads(out.stdout)["benchmarks"] if b.get("run_type") == "iteration"]

def time_theirs(work, repeat=3):
    best, size = float("inf"), 0
    for _ in range(repeat):
        start = time.perf_counter()
        result = work()
        elapsed = time.perf_counter() - start
        size = len(result)
        del result  # freeing is left out of the time on both sides
        best = min(best, elapsed)
    return len(data) / best / 1e6, size

cases = [
    ("Explode 100 MiB at LF (vs bytes.split)", "BM_ExplodeLines", lambda: data.split(b"\n"), "pieces"),
    ("FastReplaceAll 'li'->'LI' (vs bytes.replace)", "BM_FastReplaceAllSameLength",
     lambda: data.replace(b"li", b"LI"), "result_bytes"),
    ("FastReplaceAll 'li'->'LI!' (vs bytes.replace)", "BM_FastReplaceAllLonger",
     lambda: data.replace(b"li", b"LI!"), "result_bytes"),
]
ours = {name: (0.0, None) for _, name, _, _ in cases}
theirs = {name: (0.0, None) for _, name, _, _ in cases}
for _ in range(rounds):
    for run in run_ours():
        for _, name, _, _ in cases:
            if run["name"].startswith(name + "/") and run["bytes_per_second"] / 1e6 > ours[name][0]:
                ours[name] = (run["bytes_per_second"] / 1e6, run)
    for _, name, work, _ in cases:
        speed, size = time_theirs(work)
        if speed > theirs[name][0]:
            theirs[name] = (speed, size)

for what, name, _, counter in cases:
    (our_speed, run), (their_speed, size) = ours[name], theirs[name]
    # Both sides must have done the same work: as many pieces, as long a result.
    note = "" if int(run[counter]) == size else f"  (MISMATCH: runeshift {int(run[counter])}, python3 {size})"
    print(f"{what}: runeshift {our_speed:.0f} MB/s, python3 {their_speed:.0f} MB/s, "
          f"ratio {our_speed / their_speed:.2f}{note}")
PY
