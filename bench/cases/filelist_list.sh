#!/usr/bin/env bash
# The file list at 100k items, each beside a reference tool on the same data in the same run:
#   a stable sort of 100k items by name and by size against LC_ALL=C sort -s on the same keys
#   (goal: within 1.5x of sort, which also reads and writes its file);
#   the model's data() for one screen (40 rows x 10 columns) of a 100k list (goal: under 2 ms);
#   search-and-add of a tree of 100k files, text-only off and on, against
#   find TREE -type f -printf '%s %T@\n'.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding bench/filelist_list_bench
#   RS_BENCH_DATA_DIR   where the keys file and the tree are made if missing
source "$(dirname "$0")/../lib/common.sh"
keys=$data_dir/filelist_keys.txt
tree=$data_dir/filefinder_tree
rs_bench_data filelist_keys "$keys" "$keys"
rs_bench_data filetree "$tree" "$tree/.complete"

python3 - "$build_dir/bench/filelist_list_bench" "$keys" "$tree" <<'PY'
import json, os, subprocess, sys, time

bench, keys, tree = sys.argv[1:4]
out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
mean = {b["run_name"]: b for b in json.loads(out.stdout)["benchmarks"] if b.get("aggregate_name") == "mean"}

def seconds(b):
    return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]

def best_of(command, rounds=3):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        result = subprocess.run(command, check=True, capture_output=True, env=dict(os.environ, LC_ALL="C"))
        best = min(best, time.perf_counter() - start)
    return best, result.stdout

for label, name, command in (
        ("name", "BM_SortByName/real_time", ["sort", "-s", "-t", "\t", "-k1,1", keys]),
        ("size", "BM_SortBySize/real_time", ["sort", "-s", "-t", "\t", "-k2,2n", keys])):
    ours = seconds(mean[name])
    theirs, _ = best_of(command)
    print(f"sort 100k items by {label}: runeshift {ours * 1000:.1f} ms, sort -s {theirs * 1000:.1f} ms, "
          f"time {ours / theirs:.2f}x sort's (goal <= 1.5x)")
screen = seconds(mean["BM_ScreenData/real_time"])
print(f"data() for one screen (40 x 10 cells) of 100k items: {screen * 1000:.3f} ms (goal < 2 ms)")
find_seconds, find_out = best_of(["find", tree, "-type", "f", "-printf", "%s %T@\n"])
find_files = find_out.count(b"\n")
for arg, label in ((0, "text-only off"), (1, "text-only on")):
    b = mean[f"BM_SearchAndAdd/onlyText:{arg}/real_time"]
    print(f"search and add 100k files, {label}: runeshift {seconds(b) * 1000:.0f} ms for {int(b['items'])} items, "
          f"find {find_seconds * 1000:.0f} ms for {find_files} files, time {seconds(b) / find_seconds:.2f}x find's")
PY
