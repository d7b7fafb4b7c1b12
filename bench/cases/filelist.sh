#!/usr/bin/env bash
# The file list's core with synthetic paths (no reference tool: the list's own figures):
#   adding 10k, 100k and 1M paths (duplicate test, Bloom filter growth, path index, append), with the
#   time per path (goals: 100k well under a second, and 1M within 1.5x of 10k per path). The work per
#   path is constant; what the time per path still gains from 10k to 1M is memory the process takes
#   fresh from the kernel (the item store's growth: page faults), which the CPU time per path, printed
#   beside, shows apart from a busy machine's waiting;
#   removing 50k selected items of 100k; the duplicate test at 100k for a hit and for a miss.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/filelist_core_bench
source "$(dirname "$0")/../lib/common.sh"
python3 - "$build_dir/bench/filelist_core_bench" <<'PY'
import json, subprocess, sys

out = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
best = {}
for b in json.loads(out.stdout)["benchmarks"]:
    if b.get("aggregate_name") != "mean":
        continue
    best[b["run_name"]] = b

def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale

def cpu_seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["cpu_time"] * scale

per_path = {}
for count in (10000, 100000, 1000000):
    b = best[f"BM_AddPaths/{count}/real_time"]
    per_path[count] = seconds(b) / count
    print(f"add {count} paths: {seconds(b) * 1000:.1f} ms, {per_path[count] * 1e9:.0f} ns per path "
          f"({cpu_seconds(b) / count * 1e9:.0f} ns of CPU)")
print(f"time per path, 100k against 10k: {per_path[100000] / per_path[10000]:.2f}x, "
      f"1M against 10k: {per_path[1000000] / per_path[10000]:.2f}x (goal <= 1.5x); "
      f"100k in {per_path[100000] * 100000:.3f} s (goal < 1 s)")
b = best["BM_RemoveHalfSelected/real_time"]
print(f"remove 50k selected of 100k: {seconds(b) * 1000:.1f} ms")
for arg, label in ((1, "hit"), (0, "miss")):
    b = best[f"BM_IsPathInList/hit:{arg}"]
    print(f"IsPathInList at 100k, {label}: {seconds(b) * 1e9:.0f} ns")
PY
