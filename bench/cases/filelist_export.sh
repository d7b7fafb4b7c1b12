#!/usr/bin/env bash
# Exporting a list of 100,000 paths (Cyrillic and blanks among them) against sed 's/$/\r/' writing
# the same lines: the two files must be equal (cmp), and the export should take under 200 ms.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/filelist_export_bench
#   RS_BENCH_DATA_DIR   where the path list is made if missing
source "$(dirname "$0")/../lib/common.sh"
paths=$data_dir/filelist_export_paths.txt
if [ ! -e "$paths" ]; then
    python3 - "$paths" <<'PY'
import sys
with open(sys.argv[1] + ".tmp", "w", encoding="utf-8", newline="\n") as out:
    for i in range(100000):
        folder = "Отчёты" if i % 7 == 0 else "reports"
        out.write(f"/home/user/{folder}/part {i // 100:04d}/report_{i:07d}.txt\n")
import os
os.replace(sys.argv[1] + ".tmp", sys.argv[1])
PY
fi

python3 - "$build_dir/bench/filelist_export_bench" "$paths" "$data_dir" <<'PY'
import json, subprocess, sys, time

bench, paths, data = sys.argv[1:4]
out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
mean = {b["run_name"]: b for b in json.loads(out.stdout)["benchmarks"] if b.get("aggregate_name") == "mean"}
b = mean["BM_ExportFileList/real_time"]
ours = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]

reference = f"{data}/filelist_export_sed.filelist"
best = float("inf")
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(f"sed 's/$/\\r/' '{paths}' > '{reference}'", shell=True, check=True)
    best = min(best, time.perf_counter() - start)
same = subprocess.run(["cmp", "-s", reference, f"{data}/filelist_export_out.filelist"]).returncode == 0
print(f"export 100k paths: {ours * 1000:.1f} ms (goal < 200 ms); sed: {best * 1000:.1f} ms; "
      f"ratio {ours / best:.2f}x; files equal: {'yes' if same else 'NO'}")
if not same:
    sys.exit(1)
PY
