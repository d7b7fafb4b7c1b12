#!/usr/bin/env bash
# The number list over the whole integer range (0..2147483647, step 1): building it and setting its
# value, beside a plain combo box filled with the same listed numbers in the same run
# (goal: within 1.5x of the plain combo box, at most 10,000 entries listed).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/controls_bench
source "$(dirname "$0")/../lib/common.sh"

python3 - "$build_dir/bench/controls_bench" <<'PY'
import json, subprocess, sys

out = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
mean = {b["run_name"]: b for b in json.loads(out.stdout)["benchmarks"] if b.get("aggregate_name") == "mean"}

def millis(b):
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]

ours = mean["BM_NumberComboBoxWholeRange/real_time"]
plain = mean["BM_PlainComboBoxSameItems/real_time"]
print(f"number list 0..2147483647 built and set: runeshift {millis(ours):.1f} ms for {int(ours['items'])} entries, "
      f"plain combo box {millis(plain):.1f} ms, time {millis(ours) / millis(plain):.2f}x (goal <= 1.5x, <= 10000 entries)")
PY
