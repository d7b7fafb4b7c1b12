#!/usr/bin/env bash
# Reading a list file line by line as the import reads it, beside wc -l (which reads the file once
# and decodes nothing) and Python (which reads it whole, decodes it and splits it into lines): a
# UTF-8 list of 100 MiB whose only accent is in its last line, so that the whole file decides its
# encoding and the list is read twice, and the same list in UTF-16 LE with its signature. The line
# counts must agree. One read also runs as a process of its own, for its peak memory (goal: a few
# MiB above the program's own, whatever the size of the list); those rows go into the run's table.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/listfile_read_bench
#   RS_BENCH_DATA_DIR   where the lists are made if missing
source "$(dirname "$0")/../lib/common.sh"
rs_bench_data listfile "$data_dir" "$data_dir/listfile_utf8.filelist" "$data_dir/listfile_utf16.filelist"

python3 - "$build_dir/bench/listfile_read_bench" "$data_dir" <<'PY'
import json, os, subprocess, sys, time

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
import whole_process

bench, data = sys.argv[1:3]
out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
mean = {b["run_name"]: b for b in json.loads(out.stdout)["benchmarks"] if b.get("aggregate_name") == "mean"}

def seconds(b):
    return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]

def best_of(command, rounds=3):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        result = subprocess.run(command, check=True, capture_output=True)
        best = min(best, time.perf_counter() - start)
    return best, result.stdout

work = os.path.join(data, "listfile_read_work")
os.makedirs(work, exist_ok=True)
status = 0
for arg, name, codec in ((0, "listfile_utf8.filelist", "utf-8"), (1, "listfile_utf16.filelist", "utf-16")):
    path = os.path.join(data, name)
    b = mean[f"BM_ReadListFile/{arg}/real_time"]
    ours, lines, size = seconds(b), int(b["lines"]), int(b["bytes"])
    wc, wc_out = best_of(["wc", "-l", path])
    python = ["python3", "-c", f"import sys; print(len(open(sys.argv[1], encoding='{codec}', newline='').read()"
              ".splitlines()))", path]
    py, py_out = best_of(python)
    agree = int(py_out) == lines
    status |= not agree
    print(f"read {name} ({size / 2**20:.0f} MiB, {lines} lines): runeshift {ours * 1000:.0f} ms "
          f"({size / 2**20 / ours:.0f} MiB/s), wc -l {wc * 1000:.0f} ms, python {py * 1000:.0f} ms; "
          f"time {ours / py:.2f}x python's; line counts agree: {'yes' if agree else 'NO'}")
    wc_time, wc_peak = whole_process.run(f"wc -l {whole_process.q(path)} >/dev/null", work)
    ours_time, ours_peak = whole_process.run(f"{whole_process.q(bench)} --read {whole_process.q(path)} >/dev/null",
                                             work)
    whole_process.row("listfile_read", f"{name} read line by line", "wc -l", wc_time, wc_peak, ours_time,
                      ours_peak, None, "memory: the bench process")
sys.exit(status)
PY
