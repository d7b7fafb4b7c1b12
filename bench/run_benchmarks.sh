#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs every bench/cases/*.sh in sorted order.
# Each case script makes its data if missing, runs the project's benchmark and its reference tool on
# the same data, and prints "<what>: runeshift X MB/s, <tool> Y MB/s, ratio Z".
# The case scripts get these environment variables:
#   RS_BENCH_BUILD_DIR  absolute path of the benchmark build folder (build-bench/)
#   RS_BENCH_DATA_DIR   absolute path of the folder for generated data (build-bench/data/)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DRS_BUILD_BENCHMARKS=ON -DRS_BUILD_TESTS=OFF -DRS_BUILD_FUZZERS=OFF \
    -DCMAKE_BUILD_TYPE=Release
cmake --build build-bench -j "$(nproc)"

export RS_BENCH_BUILD_DIR=$PWD/build-bench
export RS_BENCH_DATA_DIR=$PWD/build-bench/data
mkdir -p "$RS_BENCH_DATA_DIR"
status=0
# Glob expansion sorts; the C locale makes the order the same everywhere.
export LC_ALL=C
for case_script in bench/cases/*.sh; do
    echo "== ${case_script#bench/cases/}"
    bash "$case_script" || status=1
done
exit $status
