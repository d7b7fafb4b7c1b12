#!/usr/bin/env bash
# Builds the benchmarks (in build-bench/) and runs every bench/cases/*.sh in sorted order. The build has
# no build type, as scripts/run.sh's has: the runeshift timed here is the program the run script
# builds and starts, compiled with the same options.
# Each case script makes its data if missing, runs the project's benchmark and its reference tool on
# the same data, and prints "<what>: runeshift X MB/s, <tool> Y MB/s, ratio Z". The cases that run the
# program as a whole process also add rows to one table (bench/lib/whole_process.py), printed at the
# end: peer, the peer's time, ours, the ratio, both CPU times and their ratio where the case measured
# them, both peak memories and the floor ratio.
# Arguments, when given, name the cases to run (stream, converter, ...); RS_BENCH_JOBS sets the
# build's parallel jobs on a shared machine.
# The case scripts get these environment variables:
#   RS_BENCH_BUILD_DIR  absolute path of the benchmark build folder (build-bench/)
#   RS_BENCH_DATA_DIR   absolute path of the folder for generated data (build-bench/data/)
#   RS_BENCH_TABLE      the file the whole-process rows are gathered in
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# An empty build type also clears one that an older build-bench/ keeps in its cache.
cmake -S . -B build-bench -G Ninja -DRS_BUILD_BENCHMARKS=ON -DRS_BUILD_TESTS=OFF -DRS_BUILD_FUZZERS=OFF \
    -DCMAKE_BUILD_TYPE=
cmake --build build-bench -j "${RS_BENCH_JOBS:-$(nproc)}"

export RS_BENCH_BUILD_DIR=$PWD/build-bench
export RS_BENCH_DATA_DIR=$PWD/build-bench/data
mkdir -p "$RS_BENCH_DATA_DIR"
export RS_BENCH_TABLE=$RS_BENCH_DATA_DIR/table.tsv
: >"$RS_BENCH_TABLE"
status=0
# Glob expansion sorts; the C locale makes the order the same everywhere.
export LC_ALL=C
cases=()
for name in "$@"; do cases+=("bench/cases/$name.sh"); done
[ ${#cases[@]} -gt 0 ] || cases=(bench/cases/*.sh)
for case_script in "${cases[@]}"; do
    echo "== ${case_script#bench/cases/}"
    bash "$case_script" || status=1
done

echo "== all whole-process rows (ratio: peer time / ours, above 1 faster; cpu: user + system; floor: ours / cp + sync)"
python3 - "$RS_BENCH_TABLE" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
head = ["case", "what", "peer", "peer s", "ours s", "ratio", "peer cpu", "ours cpu", "cpu ratio", "peer MiB",
        "ours MiB", "floor", "note"]
widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
for r in [head] + rows:
    print("  ".join(c.ljust(w) if i < 3 or i == 12 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))).rstrip())
PY
exit $status
