#!/usr/bin/env bash
# The file finder against find on the same generated tree of 100k small files in 1k folders (half of
# them .txt, the rest .csv and .bin): FindFiles with the extension filter TXT, which also reads each
# file's size and time, against
#   find TREE -type f -name '*.txt' -printf '%s %T@\n'
# and FindFiles with OnlyTextFiles on (every TXT file read) against the same find.
# Both are timed best-of-N with warm caches, in alternating rounds.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/filefinder_bench
#   RS_BENCH_DATA_DIR   where the tree is made if missing (filefinder_tree/)

source "$(dirname "$0")/../lib/common.sh"
tree=$data_dir/filefinder_tree

rs_bench_data filetree "$tree" "$tree/.complete"

python3 - "$tree" "$build_dir/bench/filefinder_bench" "$data_dir" <<'PY'
import json, os, subprocess, sys, time

tree, bench, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
rounds = 3

def run_ours():
    out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3"],
                         env=dict(os.environ, RS_BENCH_DATA_DIR=data_dir), check=True, capture_output=True, text=True)
    return [b for b in json.loads(out.stdout)["benchmarks"] if b.get("run_type") == "iteration"]

def time_find():
    best, lines = float("inf"), 0
    for _ in range(3):
        start = time.perf_counter()
        out = subprocess.run(["find", tree, "-type", "f", "-name", "*.txt", "-printf", "%s %T@\n"],
                             check=True, capture_output=True)
        best = min(best, time.perf_counter() - start)
        lines = out.stdout.count(b"\n")
    return best, lines

names = ["BM_FindFilesTxt", "BM_FindFilesTxtOnlyText"]
ours = {name: (float("inf"), None) for name in names}
theirs = (float("inf"), 0)
for _ in range(rounds):
    for run in run_ours():
        for name in names:
            if run["name"].startswith(name) and run["real_time"] / 1e3 < ours[name][0]:
                ours[name] = (run["real_time"] / 1e3, run)  # milliseconds to seconds
    seconds, lines = time_find()
    if seconds < theirs[0]:
        theirs = (seconds, lines)

for what, name in [("FindFiles TXT over 100k files (vs find -name '*.txt' -printf)", "BM_FindFilesTxt"),
                   ("FindFiles TXT with OnlyTextFiles (vs the same find)", "BM_FindFilesTxtOnlyText")]:
    (our_seconds, run), (their_seconds, lines) = ours[name], theirs
    note = "" if int(run["found"]) == lines else f"  (MISMATCH: runeshift {int(run['found'])}, find {lines})"
    print(f"{what}: runeshift {lines / our_seconds / 1e3:.0f} k files/s, find {lines / their_seconds / 1e3:.0f} k files/s, "
          f"ratio {their_seconds / our_seconds:.2f} (time {our_seconds / their_seconds:.2f}x find's){note}")
PY
