# The opening that every benchmark case script sources: strict mode, the build and data folders from
# the environment that bench/run_benchmarks.sh sets (a case run alone uses build-bench/), the data
# folder made and passed on to the benchmark programs, and the data generator of bench/lib/.
# Not a case itself: bench/run_benchmarks.sh runs bench/cases/*.sh only.
set -euo pipefail

build_dir=${RS_BENCH_BUILD_DIR:-${BUILD_DIR:-build-bench}}
data_dir=${RS_BENCH_DATA_DIR:-${DATA_DIR:-$build_dir/data}}
mkdir -p "$data_dir"
export RS_BENCH_DATA_DIR=$data_dir

bench_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Generators embedded in a case script import bench_data's Lcg from here, so that every data set is
# drawn by the one generator.
export RS_BENCH_LIB_DIR=$bench_lib_dir

# rs_bench_data KIND TARGET FILE...: draws the data set KIND (see bench/lib/bench_data.py) into
# TARGET unless every FILE is there already. The generator writes each file under a temporary name
# and a tree's empty .complete mark last, so a FILE that exists is complete, even when it is empty.
rs_bench_data() {
    local kind=$1 target=$2 file
    shift 2
    for file in "$@"; do
        if [ ! -e "$file" ]; then
            python3 "$bench_lib_dir/bench_data.py" "$kind" "$target"
            return
        fi
    done
}
