#!/usr/bin/env bash
# The converter's line steps on a file of one million lines, against coreutils on the same file:
#   sort ascending ignoring case             vs  sort -f
#   delete repeated lines (sorted result)    vs  sort -u
#   delete the lines a regular expression matches  vs  grep -v -E (printed for reference)
#   delete lines 2-2000000000                vs  sed -n 1p (one pass over the file)
# The tools read the file from the page cache and write to /dev/null (grep counts instead, see below); the converter's steps run on
# the text in memory, splitting it into lines and joining them again. Both sides run in the C locale.
# The results are checked against the tools' output: the sorted lines as a whole (lines equal but for
# letter case may stand in either order), the set of lines after repeat removal, and the line delete
# byte for byte.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/rewriter_lines_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (rewriter_lines.txt)
source "$(dirname "$0")/../lib/common.sh"
export LC_ALL=C

data_file=$data_dir/rewriter_lines.txt
# One million lines of one to six words from a list of 3000 drawn words in three letter cases, so that
# many lines repeat exactly and many more differ only in case; now and then a number.
if [ ! -s "$data_file" ]; then
    python3 - "$data_file" <<'PY'
import os, sys
sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from bench_data import Lcg, write_atomically

rng = Lcg(20281)
letters = b"abcdefghijklmnopqrstuvwxyz"
words = []
for _ in range(3000):
    word = bytes(letters[rng.draw() % 26] for _ in range(2 + rng.draw() % 8))
    words.append(word)
lines = []
for _ in range(1000000):
    parts = []
    for _ in range(1 + rng.draw() % (2 if rng.draw() % 3 else 6)):
        word = words[rng.draw() % (300 if rng.draw() % 2 else 3000)]
        case = rng.draw() % 6
        if case == 0:
            word = word.upper()
        elif case == 1:
            word = word.capitalize()
        parts.append(word)
    if rng.draw() % 10 == 0:
        parts.append(str(rng.draw() % 5000).encode())
    lines.append(b" ".join(parts))
write_atomically(sys.argv[1], b"\n".join(lines) + b"\n")
PY
fi

bench=$build_dir/bench/rewriter_lines_bench
json=$("$bench" --benchmark_format=json --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)

python3 - "$data_dir" "$data_file" "$json" <<'PY'
import json, os, subprocess, sys, time

data_dir, path, report = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
pattern = "(ab|qu)[a-z]*e|^Z|[0-9]{3}"

def ours(name):
    runs = [b for b in report["benchmarks"] if b.get("run_type") == "iteration" and b["name"].startswith(name)]
    if not runs or any(b.get("error_occurred") for b in runs):
        sys.exit(f"{name} failed: " + "; ".join(b.get("error_message", "") for b in runs))
    return min(b["real_time"] for b in runs) / 1000.0  # milliseconds to seconds

def theirs(command, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(["bash", "-c", command + " > /dev/null"], check=True)
        best = min(best, time.perf_counter() - start)
    return best

def output(command):
    return subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.PIPE).stdout

def result(name):
    return open(os.path.join(data_dir, f"rewriter_lines_out_{name}.txt"), "rb").read()

# The file ends with a line break, so the converter's last line is empty; the tools see no such line.
def lines_of(text):
    return text.split(b"\n")

source = lines_of(open(path, "rb").read())
checks = {
    "sort": sorted(lines_of(result("sort"))) == sorted(source)
        and [l.upper() for l in lines_of(result("sort"))] == sorted(l.upper() for l in source),
    "unique": sorted(lines_of(result("unique"))) == sorted(set(source)),
    "grep": result("grep") == output(f"grep -v -E '{pattern}' '{path}'").rstrip(b"\n") + b"\n",
    "range": result("range") == source[0],
}
cases = [
    ("sort ignoring case", "BM_SortLines", f"sort -f '{path}'", "sort -f", "sort"),
    ("delete repeated lines", "BM_RemoveRepeats", f"sort -u '{path}'", "sort -u", "unique"),
    # grep stops at the first hit when it writes to /dev/null, so it is timed counting (-c), which
    # tests every line as well.
    ("delete lines by regular expression", "BM_DeleteLinesRegex", f"grep -v -E -c '{pattern}' '{path}'",
     "grep -v -E", "grep"),
    # A range far wider than the text: one pass over the lines, as sed reading the whole file.
    ("delete lines 2-2000000000", "BM_DeleteLineRange", f"sed -n 1p '{path}'", "sed -n 1p", "range"),
]
count = len(source) - 1
for what, bench, command, tool, check in cases:
    our_time = ours(bench)
    their_time = theirs(command)
    note = "" if checks[check] else "  (MISMATCH: results differ)"
    print(f"{what}, {count} lines: runeshift {our_time * 1000:.0f} ms, {tool} {their_time * 1000:.0f} ms, "
          f"time ratio {our_time / their_time:.2f}{note}")
PY
