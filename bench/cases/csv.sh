#!/usr/bin/env bash
# The CSV document on one 100 MiB file against Python's csv module on the same text in memory:
#   TDocCSV::LoadFromText (reader and table)  vs  list(csv.reader(...))
#   TDocCSV::SaveToText (writer)              vs  csv.writer(lineterminator="\r\n").writerows(...)
# The file is written by Python's writer, so our writer's output must equal it byte for byte. Each
# benchmark runs in a process of its own, so that its peak resident memory is its own. Goal: at least
# twice Python's speed on both.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/csv_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (csv_quoted.csv)
source "$(dirname "$0")/../lib/common.sh"
data_file=$data_dir/csv_quoted.csv

# Rows of eight fields drawn by a fixed 64-bit LCG: numbers, dates, words (some outside ASCII), and
# about one field in six holding separators, doubled quotes, CR LF or LF, so that it is quoted.
if [ ! -s "$data_file" ]; then
    python3 - "$data_file" <<'PY'
import csv, io, os, sys
words = ["alpha", "beta", "gamma", "delta", "caf\u00e9", "Gr\u00f6\u00dfe", "\u043f\u0440\u0438\u0432\u0435\u0442",
         "\u6587\u5b57", "text", "value", "row", "column", "Smith", "Jones", "Berlin", "Paris"]
sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from bench_data import Lcg
draw = Lcg(0x9E3779B97F4A7C15).draw
def field():
    kind = draw() % 12
    if kind < 3:
        return str(draw() % 1000000)
    if kind == 3:
        return f"{draw() % 100000}.{draw() % 100:02d}"
    if kind == 4:
        return f"2024-{1 + draw() % 12:02d}-{1 + draw() % 28:02d}"
    if kind == 5:
        return ""
    text = " ".join(words[draw() % len(words)] for _ in range(1 + draw() % 4))
    if kind == 10:
        return text + ", " + words[draw() % len(words)]
    if kind == 11:
        special = draw() % 3
        return text + ['\r\n', '\n', ' "quoted"'][special] + words[draw() % len(words)]
    return text
out = io.StringIO(newline="")
writer = csv.writer(out, lineterminator="\r\n")
for _ in range(8192):
    writer.writerow([field() for _ in range(8)])
pool = out.getvalue().encode("utf-8")
# Cut the pool into its records to draw whole records from it.
records = list(csv.reader(io.StringIO(pool.decode("utf-8"), newline="")))
lines = []
for row in records:
    buffer = io.StringIO(newline="")
    csv.writer(buffer, lineterminator="\r\n").writerow(row)
    lines.append(buffer.getvalue().encode("utf-8"))
size = 100 * 1024 * 1024
parts, total = [], 0
while total < size:
    line = lines[draw() % len(lines)]
    parts.append(line)
    total += len(line)
tmp = sys.argv[1] + ".tmp"
with open(tmp, "wb") as f:
    f.write(b"".join(parts))
os.replace(tmp, sys.argv[1])
PY
fi

bench=$build_dir/bench/csv_bench
parse_json=$("$bench" --benchmark_filter=BM_CsvParse --benchmark_format=json \
    --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)
compose_json=$("$bench" --benchmark_filter=BM_CsvCompose --benchmark_format=json \
    --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)

python3 - "$data_file" "$parse_json" "$compose_json" <<'PY'
import csv, io, json, os, sys, time

path = sys.argv[1]
size = os.path.getsize(path)
reports = [json.loads(sys.argv[2]), json.loads(sys.argv[3])]

def ours(name):
    runs = [b for r in reports for b in r["benchmarks"]
            if b.get("run_type") == "iteration" and b["name"].startswith(name)]
    if not runs or any(b.get("error_occurred") for b in runs):
        sys.exit(f"{name} failed: " + "; ".join(b.get("error_message", "") for b in runs))
    best = max(runs, key=lambda b: b["bytes_per_second"])
    return best["bytes_per_second"] / 1e6, best

def best_of(action, repeat=3):
    best, result = float("inf"), None
    for _ in range(repeat):
        start = time.perf_counter()
        result = action()
        best = min(best, time.perf_counter() - start)
    return best, result

text = open(path, "rb").read().decode("utf-8")
parse_time, rows = best_of(lambda: list(csv.reader(io.StringIO(text, newline=""))))
def compose():
    out = io.StringIO(newline="")
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    return out.getvalue()
compose_time, written = best_of(compose)
same_python = written == text
ours_out = os.path.join(os.path.dirname(path), "csv_out_ours.csv")
same_ours = open(ours_out, "rb").read() == open(path, "rb").read()

our_speed, run = ours("BM_CsvParse")
their_speed = size / parse_time / 1e6
peak = run["peak_rss_MiB"]
lines_note = "" if int(run["lines"]) == len(rows) else f"  (MISMATCH: {int(run['lines'])} lines, Python {len(rows)})"
print(f"parse CSV, {size >> 20} MiB: runeshift {our_speed:.0f} MB/s, Python csv.reader {their_speed:.0f} MB/s, "
      f"ratio {our_speed / their_speed:.2f}; peak memory {peak:.0f} MiB = {peak * 1048576 / size:.2f}x file"
      + lines_note)
our_speed, run = ours("BM_CsvCompose")
their_speed = size / compose_time / 1e6
peak = run["peak_rss_MiB"]
note = "" if same_ours and same_python else "  (MISMATCH: written text differs from the file)"
print(f"compose CSV, {size >> 20} MiB: runeshift {our_speed:.0f} MB/s, Python csv.writer {their_speed:.0f} MB/s, "
      f"ratio {our_speed / their_speed:.2f}; peak memory {peak:.0f} MiB = {peak * 1048576 / size:.2f}x file" + note)
PY
