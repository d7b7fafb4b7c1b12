#!/usr/bin/env bash
# The file list at 100k items, each beside a reference tool on the same data in the same run:
#   a stable sort of 100k items by name and by size against LC_ALL=C sort -s on the same keys
#   (goal: within 1.5x of sort, which also reads and writes its file);
#   the model's data() for one screen (40 rows x 10 columns) of a 100k list (goal: under 2 ms);
#   search-and-add of a tree of 100k files, text-only off and on, against
#   find TREE -type f -printf '%s %T@\n';
#   the same search in the shown list window, on the main thread and (as the window does it) walking
#   on a thread of its own: how long after the walk's end every row is listed (goal: under 1 s) and
#   the longest main-loop stall meanwhile (goal: under 16 ms), beside find TREE | sort; this row also
#   goes into the run's whole-process table;
#   a filter change to text-only over those 100k items (question and removal), beside search-and-add
#   with text-only on (goal: no slower).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/filelist_list_bench
#   RS_BENCH_DATA_DIR   where the keys file and the tree are made if missing
source "$(dirname "$0")/../lib/common.sh"
keys=$data_dir/filelist_keys.txt
tree=$data_dir/filefinder_tree
rs_bench_data filelist_keys "$keys" "$keys"
rs_bench_data filetree "$tree" "$tree/.complete"

python3 - "$build_dir/bench/filelist_list_bench" "$keys" "$tree" "$data_dir" <<'PY'
import json, os, resource, subprocess, sys, time

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
import whole_process

bench, keys, tree, data_dir = sys.argv[1:5]
out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
bench_peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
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

window = {}
for arg, label in ((0, "on the main thread"), (1, "walking on its own thread")):
    b = mean[f"BM_SearchInWindow/background:{arg}/iterations:1/real_time"]
    window[arg] = b
    print(f"folder of 100k files in the window, {label}: {int(b['items'])} rows in {b['search_ms']:.0f} ms, "
          f"listed {b['lag_ms']:.0f} ms after the walk's end (walk alone {b['walk_ms']:.0f} ms; goal < 1000 ms), "
          f"longest main-loop stall {b['stall_ms']:.1f} ms (goal < 16 ms)")
b = window[1]
work = os.path.join(data_dir, "filelist_list_work")
os.makedirs(work, exist_ok=True)
find_sort, find_sort_peak = whole_process.run(f"find {whole_process.q(tree)} | sort >/dev/null", work)
whole_process.row("filelist_list", "100k files listed in the window", "find | sort", find_sort, find_sort_peak,
                  b["search_ms"] / 1000, bench_peak, None,
                  f"stall {b['stall_ms']:.1f} ms, listed {b['lag_ms']:.0f} ms after the walk; memory: the bench process")
change = mean["BM_FilterChangeTextOnly/real_time"]
search_text = mean["BM_SearchAndAdd/onlyText:1/real_time"]
print(f"filter change to text-only over 100k items: runeshift {seconds(change) * 1000:.0f} ms "
      f"({int(change['items'])} items left), search and add with text-only {seconds(search_text) * 1000:.0f} ms, "
      f"time {seconds(change) / seconds(search_text):.2f}x (goal <= 1.0x); longest main-loop stall "
      f"{change['stall_ms']:.1f} ms")
PY
