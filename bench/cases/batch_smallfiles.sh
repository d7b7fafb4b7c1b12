#!/usr/bin/env bash
# Many small files in one batch run: trees of 10,000 and 100,000 text files of 50 to 300 characters
# (UTF-8 with and without BOM, Windows-1252, ASCII; CR LF and LF; in 1,000 folders), each copied fresh
# and converted in place by
#   runeshift -batch <copy> enc=utf-8 bom=no lb=lf
# three times. Prints the median peak memory (GNU time) of each tree and of a tree of one file, and
# the growth per 10,000 converted files from 10,000 to 100,000; goal: the peak grows by no more per
# file than the list's own item costs, and no state kept per converted file adds to it. Where strace
# is installed, the opens of the sources and the bytes read per file follow (a run over 1,000 files
# less a run over one; goal: one open and one read of each file's bytes).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding runeshift
#   RS_BENCH_DATA_DIR   where the trees and their copies are made
source "$(dirname "$0")/../lib/common.sh"

# GNU time reads each process's peak memory; installed through the project's one set-up script.
bash "$(dirname "$0")/../../scripts/setup.sh" time >&2

export RUNESHIFT_ANSI_CODEPAGE=1252
export XDG_CONFIG_HOME=$data_dir/batch-config
runeshift=$build_dir/runeshift
work=$data_dir/smallfiles-run
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

peak_kib() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

# median_peak COUNT: the median peak memory in KiB of three runs over fresh copies of the tree.
median_peak() {
    local tree=$data_dir/smallfiles$1 peaks=() i
    rs_bench_data "smallfiles$1" "$tree" "$tree/.complete"
    for i in 1 2 3; do
        rm -rf "$work"
        mkdir -p "$work"
        cp -r "$tree" "$work/copy"
        rm "$work/copy/.complete"
        /usr/bin/time -v -o "$work/time.txt" "$runeshift" -batch "$work/copy" enc=utf-8 bom=no lb=lf >/dev/null
        peaks+=("$(peak_kib "$work/time.txt")")
    done
    printf '%s\n' "${peaks[@]}" | sort -n | sed -n 2p
}

one=$(median_peak 1)
small=$(median_peak 10000)
large=$(median_peak 100000)
growth=$(echo "scale=2; ($large - $small) / 9 / 1024" | bc)
mib() { echo "scale=1; $1 / 1024" | bc; }
echo "batch_smallfiles: peak memory 1 file $(mib "$one") MiB, 10,000 files $(mib "$small") MiB, 100,000 files $(mib "$large") MiB; growth $growth MiB per 10,000 files"

# Opens of the sources and bytes read per converted file: every openat and read of a run over 1,000
# files less those of a run over one, shared out over the 999 files between.
if command -v strace >/dev/null; then
    declare -A opens bytes
    for count in 1 1000; do
        tree=$data_dir/smallfiles$count
        rs_bench_data "smallfiles$count" "$tree" "$tree/.complete"
        rm -rf "$work"
        mkdir -p "$work"
        cp -r "$tree" "$work/copy"
        rm "$work/copy/.complete"
        strace -f -qq -e trace=openat,read,pread64 -o "$work/calls.txt" "$runeshift" -batch "$work/copy" \
            enc=utf-8 bom=no lb=lf >/dev/null
        # The sources are the copy's .txt files; the bytes read are what every read returned.
        opens[$count]=$(grep -c 'openat(.*/copy/.*small[0-9]*\.txt"' "$work/calls.txt" || true)
        bytes[$count]=$(awk '/ (read|pread64)\(/ && $NF ~ /^[0-9]+$/ { sum += $NF } END { print sum + 0 }' "$work/calls.txt")
    done
    content=$(find "$data_dir/smallfiles1000" -name '*.txt' -printf '%s\n' | awk '{ s += $1 } END { printf "%.1f", s / NR }')
    echo "batch_smallfiles: per converted file $(echo "scale=2; (${opens[1000]} - ${opens[1]}) / 999" | bc) opens of the source and $(echo "scale=1; (${bytes[1000]} - ${bytes[1]}) / 999" | bc) bytes read, for $content bytes of content (strace -f, 1,000 files less one)"
else
    echo "batch_smallfiles: opens and bytes read per file skipped (no strace)"
fi
