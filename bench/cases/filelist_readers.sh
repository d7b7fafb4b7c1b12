#!/usr/bin/env bash
# The file list's reader threads over 10k generated text files of about 10 KB in mixed encodings, each
# beside a reference tool on the same files in the same run:
#   the text pass (encoding, BOM, line break, counts) until OnReadingOutDone against wc -lmw
#   (goal: within 1.5x);
#   the MD5 column's checksum pass until OnReadingOutDone against md5sum (goal: within 1.3x);
#   the longest main-loop stall (the gap between two runs of a call that queues itself again) while
#   both passes run over 100k items, each file ten times (goal: under 16 ms).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/filelist_readers_bench
#   RS_BENCH_DATA_DIR   where the text files are made if missing
source "$(dirname "$0")/../lib/common.sh"
files=$data_dir/textfiles
rs_bench_data textfiles "$files" "$files/.complete"

python3 - "$build_dir/bench/filelist_readers_bench" "$files" <<'PY'
import json, os, subprocess, sys, time

bench, files = sys.argv[1:3]
paths = sorted(os.path.join(d, f) for d, _, names in os.walk(files) for f in names if f.endswith(".txt"))

def run_bench():
    """Each case three times: the best time, as for the tools; for the stall the median and the worst."""
    out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=3"],
                         check=True, capture_output=True, text=True)
    runs = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b)
    return runs

def seconds(b):
    return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]

def best_of(command, rounds=3):
    # The file names go in on standard input, as xargs gives them to the tool in as few runs as it can.
    best = float("inf")
    names = b"\0".join(p.encode() for p in paths)
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(["xargs", "-0"] + command, input=names, check=True, capture_output=True)
        best = min(best, time.perf_counter() - start)
    return best

runs = run_bench()
count = int(runs["BM_TextPass/manual_time"][0]["files"])
for label, name, command, goal in (
        ("text pass", "BM_TextPass/manual_time", ["wc", "-lmw"], 1.5),
        ("MD5 column", "BM_Md5Pass/manual_time", ["md5sum"], 1.3)):
    ours = min(seconds(b) for b in runs[name])
    theirs = best_of(command)
    print(f"{label} over {count} files: runeshift {ours * 1000:.0f} ms, {command[0]} {theirs * 1000:.0f} ms, "
          f"time {ours / theirs:.2f}x {command[0]}'s (goal <= {goal}x)")
stalls = sorted(b["stall_ms"] for b in runs["BM_MainLoopStall/iterations:1"])
starters = sorted(b["starters_ms"] for b in runs["BM_MainLoopStall/iterations:1"])
print(f"longest main-loop stall while both passes run over 100k items: median {stalls[len(stalls) // 2]:.1f} ms, "
      f"worst {stalls[-1]:.1f} ms of {len(stalls)} runs (goal < 16 ms); the starters took "
      f"{starters[len(starters) // 2]:.0f} ms before the passes")
PY
