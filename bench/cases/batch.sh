#!/usr/bin/env bash
# The whole program in batch mode against the shell tools a user would reach for: a seeded tree of
# about 10,000 text files and 1 GiB (a few bytes to 36 MiB each; UTF-8 with and without BOM,
# UTF-16LE/BE with BOM, Windows-1252; CR LF and LF) is copied twice. One copy goes through
#   runeshift -batch <copy> enc=utf-8 bom=no lb=lf
# the other through find/xargs running, per file, iconv told the file's encoding, a BOM strip and
# tr -d '\r', each result renamed over its file. Both outputs are compared byte for byte; then the
# time ratio (above 1: runeshift faster) and both peak memories are printed, and runeshift's peak
# memory once more on a tree twice the size. Goals: faster than the pipeline, peak memory under
# 64 MiB, and no growth with the doubled tree. Where strace is installed, the system calls per
# converted file follow, in place and into a save-folder, in total and per kind of call (goal:
# under 15).
# Then many small files, where the waits for the disk are the cost (bench/lib/batch_small.py): 1,000
# and 10,000 files of 1 to 20 KiB (Windows-1252, CR LF) in one folder, converted into a save-folder
# and in place, by runeshift, by the build before (RS_BENCH_BASE_BUILD_DIR), by an older build
# (RS_BENCH_OLDER_BUILD_DIR, into a folder) and as the floor cp -r of the same folder and one
# sync -f of its file system, in turn, round after round, each on a fresh copy made untimed and
# synced first; on a memory file system and on an ext4 image through a loop device (mounted by the
# case where it runs as root, else the rows run on the data folder and say what was skipped), on a
# quiet machine and with busy processes on every core. Printed: the median and least wall time and
# the median CPU time (user + system) of each, ours over the floor, the build before and the older
# build, with the goals (no slower than the build before; for 10,000 files into a folder at most
# 0.7x the older build and 2.5x the floor), the load averages seen, whether our outputs are the
# sources' texts in UTF-8 with LF breaks, and whether both builds wrote the same bytes. Then 16 and
# 100 files in place on the ext4 image while another program's gigabyte waits unwritten there (the
# kernel's dirty limits raised for it, and set back after), ours against the build before (goal: at
# most 1.25x): a run waits for its own files only.
#
# Where the time of the small files goes (10,000 files on the ext4 image, a machine shared with other
# builds at load 12-25, 3-5 alternated rounds, medians): into a folder 1.2-1.6 s (CPU 0.8-1.0 s), in
# place 1.3-1.6 s, the build before 4.9 s and 9.7 s (one flush after another, without a head start),
# the older build 1.1-1.8 s, cp -r + sync -f 0.38-0.51 s. Each file is flushed by itself, sixteen at
# a time, with its write-back started while it was written (then by each write, RWF_DONTCACHE; now
# by a request, sync_file_range, which leaves its pages in the page cache): the flushes then wait for
# little but the journal, whose commits they share, but not all of them: about 1,400 commits (and
# cache flushes) for 10,000 files, where one flush of the whole file system per group of 512 files
# made about 90 and took 0.9-1.1 s. That flush waited for every other program's unwritten data on
# the file system too (16 files in place took 2.5 s with another program's gigabyte waiting there,
# against 0.03 s now) and failed the group's files on that data's write errors: the commits are what
# flushing only the run's own files costs. Sixty-four flushes at a time, or the file written last
# flushed first and alone, took as long. On tmpfs, where nothing waits for a disk, the flushes are
# made without helpers and nothing starts a write-back: 10,000 files into a folder 0.47 s, in place
# 0.55 s (the build before 0.56 s and 0.63 s, CPU level).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding runeshift
#   RS_BENCH_DATA_DIR   where the data tree and its copies are made
#   RS_BENCH_BATCH_SCALE  a fraction of the tree's files and sizes for a quick trial (default 1)
# And for a run by hand:
#   RS_BENCH_BATCH_PARTS  which parts run, of "tree", "small", "pending" and "calls" (default all)
#   RS_BENCH_BASE_BUILD_DIR  the build folder of the build before, measured beside ours
#   RS_BENCH_OLDER_BUILD_DIR  the build folder of an older build, measured beside ours into a folder
#   RS_BENCH_BATCH_SMALL_DIR  where the small files are written where nothing can be mounted
#   RS_BENCH_BATCH_SMALL_COUNTS, RS_BENCH_BATCH_SMALL_ROUNDS  files and rounds (default "1000 10000", 5)
#   RS_BENCH_BATCH_SMALL_SIZES  the smallest and largest file in bytes (default "1024 20480")
#   RS_BENCH_BATCH_LOADS  the busy processes of each pass (default "0 <cores>")
source "$(dirname "$0")/../lib/common.sh"

# GNU time reads each process's peak memory; installed through the project's one set-up script.
bash "$(dirname "$0")/../../scripts/setup.sh" time >&2

# Detection takes a Windows-1252 file for the system's ANSI page; make that page Windows-1252.
export RUNESHIFT_ANSI_CODEPAGE=1252
export XDG_CONFIG_HOME=$data_dir/batch-config

tree=$data_dir/batchtree
runeshift=$build_dir/runeshift
work=$data_dir/batch
cleanup() { if [ -z "${RS_BENCH_KEEP:-}" ]; then rm -rf "$work"; fi; }
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$work"

copy_tree() { # source target
    mkdir -p "$2"
    (cd "$1" && find . -name 'folder*' -prune -exec cp -r {} "$2/" \;)
}

peak_kib() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

parts=${RS_BENCH_BATCH_PARTS:-tree small pending calls}
wants() { [[ " $parts " == *" $1 "* ]]; }
same=identical

if wants tree; then
    rs_bench_data batchtree "$tree" "$tree/.complete"
    copy_tree "$tree" "$work/rs"
    copy_tree "$tree" "$work/ref"
    sync

    start=$(date +%s.%N)
    /usr/bin/time -v -o "$work/rs.time" "$runeshift" -batch "$work/rs" enc=utf-8 bom=no lb=lf
    rs_seconds=$(echo "$(date +%s.%N) - $start" | bc)

    # One file: decode with its named encoding, drop a leading BOM, drop every CR, rename over it.
    cat >"$work/ref.sh" <<'SH'
while IFS=$'\t' read -r encoding name; do
    file=$ROOT/$name
    iconv -f "$encoding" -t UTF-8 "$file" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r' >"$file.tmp" && mv "$file.tmp" "$file"
done
SH
    start=$(date +%s.%N)
    ROOT=$work/ref /usr/bin/time -v -o "$work/ref.time" bash "$work/ref.sh" <"$tree/.manifest"
    ref_seconds=$(echo "$(date +%s.%N) - $start" | bc)

    if diff -r -q "$work/rs" "$work/ref" >"$work/diff.txt"; then
        same=identical
    else
        same="DIFFERENT ($(wc -l <"$work/diff.txt") files, e.g. $(head -1 "$work/diff.txt"))"
    fi

    rm -rf "$work/ref"
    copy_tree "$tree" "$work/double/a"
    copy_tree "$tree" "$work/double/b"
    /usr/bin/time -v -o "$work/double.time" "$runeshift" -batch "$work/double" enc=utf-8 bom=no lb=lf

    # The floor: copying the same tree and flushing its file system.
    sync
    start=$(date +%s.%N)
    cp -r "$tree" "$work/floor" && sync -f "$work/floor"
    floor_seconds=$(echo "$(date +%s.%N) - $start" | bc)

    files=$(wc -l <"$tree/.manifest")
    ratio=$(echo "scale=2; $ref_seconds / $rs_seconds" | bc)
    floor_ratio=$(echo "scale=2; $rs_seconds / $floor_seconds" | bc)
    if [ -n "${RS_BENCH_TABLE:-}" ]; then
        printf 'batch\t%s files in place\ticonv+tr pipeline\t%.3f\t%.3f\t%s\t%s\t%s\t%s\t%s\n' "$files" "$ref_seconds" \
            "$rs_seconds" "$ratio" "$(($(peak_kib "$work/ref.time") / 1024))" "$(($(peak_kib "$work/rs.time") / 1024))" \
            "$floor_ratio" "$([ "$same" = identical ] || echo MISMATCH)" >>"$RS_BENCH_TABLE"
    fi
    echo "batch ($files files): outputs $same"
    echo "batch: runeshift $(printf '%.2f' "$rs_seconds") s, iconv+tr pipeline $(printf '%.2f' "$ref_seconds") s, ratio $ratio, floor ratio $floor_ratio (cp -r + sync -f $(printf '%.2f' "$floor_seconds") s)"
    echo "batch: peak memory runeshift $(($(peak_kib "$work/rs.time") / 1024)) MiB (doubled tree $(($(peak_kib "$work/double.time") / 1024)) MiB), pipeline $(($(peak_kib "$work/ref.time") / 1024)) MiB"
fi

# Many small files: ours, the builds before and the floor in turn (see the top), on a memory file
# system and on an ext4 image through a loop device, each mounted for the case where it may mount
# (root); elsewhere on the data folder alone.
restore_sysctls=""
unmount_places() {
    local at
    for at in "$data_dir/batch-mnt/tmpfs" "$data_dir/batch-mnt/ext4"; do
        if mountpoint -q "$at"; then umount "$at"; fi
    done
    rm -f "$data_dir/batch-ext4.img"
    if [ -n "$restore_sysctls" ]; then sysctl -q $restore_sysctls; fi
}
trap 'cleanup; unmount_places' EXIT
if wants small || wants pending || wants calls; then
    small_counts=${RS_BENCH_BATCH_SMALL_COUNTS:-1000 10000}
    small_rounds=${RS_BENCH_BATCH_SMALL_ROUNDS:-5}
    small_loads=${RS_BENCH_BATCH_LOADS:-0 $(nproc)}
    read -r small_least small_most <<<"${RS_BENCH_BATCH_SMALL_SIZES:-1024 20480}"
    most=0
    for count in $small_counts 100; do ((count > most)) && most=$count; done
    small_source=$data_dir/flatsmall-$most-$small_least-$small_most
    [ -e "$small_source/.complete" ] \
        || python3 "$bench_lib_dir/bench_data.py" flatsmall "$small_source" "$most" "$small_least" "$small_most"
    places=()
    mnt=$data_dir/batch-mnt
    if [ "$(id -u)" != 0 ]; then
        echo "batch: skip the tmpfs and ext4 rows and the rows with another program's data pending (mounting needs root)"
    elif ! command -v mkfs.ext4 >/dev/null; then
        echo "batch: skip the ext4 rows and the rows with another program's data pending (no mkfs.ext4)"
    fi
    if [ "$(id -u)" = 0 ]; then
        mkdir -p "$mnt/tmpfs" "$mnt/ext4"
        unmount_places
        if mount -t tmpfs -o size=4g tmpfs "$mnt/tmpfs"; then places+=("$mnt/tmpfs"); fi
        if command -v mkfs.ext4 >/dev/null && truncate -s 6G "$data_dir/batch-ext4.img" \
            && mkfs.ext4 -q -F "$data_dir/batch-ext4.img" && mount -o loop "$data_dir/batch-ext4.img" "$mnt/ext4"; then
            places+=("$mnt/ext4")
        else
            echo "batch: skip the ext4 rows (no loop device could be mounted)"
        fi
    fi
    [ ${#places[@]} -gt 0 ] || places=("${RS_BENCH_BATCH_SMALL_DIR:-$data_dir}")
    before=${RS_BENCH_BASE_BUILD_DIR:+$RS_BENCH_BASE_BUILD_DIR/runeshift}
    older=${RS_BENCH_OLDER_BUILD_DIR:+$RS_BENCH_OLDER_BUILD_DIR/runeshift}
    small_ok=true
    if wants small; then
        for place in "${places[@]}"; do
            for load in $small_loads; do
                for count in $small_counts; do
                    python3 "$bench_lib_dir/batch_small.py" files "$runeshift" "$before" "$older" "$small_source" \
                        "$place" "$count" "$small_rounds" "$load" || small_ok=false
                done
            done
        done
    fi
    if wants pending && mountpoint -q "$mnt/ext4"; then
        # Another program's gigabyte stays unwritten while the runs meet it: the kernel starts no
        # write-back of it in the background, however long it waits. Restored at the end.
        # A limit in bytes of 0 means the ratio holds, and is set back through the ratio.
        restore_sysctls="vm.dirty_expire_centisecs=$(sysctl -n vm.dirty_expire_centisecs)"
        for limit in dirty dirty_background; do
            if [ "$(sysctl -n vm.${limit}_bytes)" = 0 ]; then
                restore_sysctls+=" vm.${limit}_ratio=$(sysctl -n vm.${limit}_ratio)"
            else
                restore_sysctls+=" vm.${limit}_bytes=$(sysctl -n vm.${limit}_bytes)"
            fi
        done
        sysctl -q vm.dirty_bytes=$((8 << 30)) vm.dirty_background_bytes=$((4 << 30)) vm.dirty_expire_centisecs=360000
        echo "batch: set for the pending rows (restored after): vm.dirty_bytes=$((8 << 30))" \
            "vm.dirty_background_bytes=$((4 << 30)) vm.dirty_expire_centisecs=360000 (were: $restore_sysctls)"
        for load in $small_loads; do
            for count in 16 100; do
                python3 "$bench_lib_dir/batch_small.py" pending "$runeshift" "$before" "$small_source" "$mnt/ext4" \
                    "$count" "$small_rounds" "$load" || small_ok=false
            done
        done
        sysctl -q $restore_sysctls
        restore_sysctls=""
    fi
    $small_ok || same="small files converted wrongly"
fi
# System calls per converted file, where strace is installed: a run over 1,000 small files less a
# run over one (the start-up every run pays), shared out over the 999 files between, in total and
# per kind of call (strace -c -f -o); for the files found by a folder search converted in place
# and into a save-folder, and for the files given by name in place; by our build, and for the
# search in place also by the build before (goal: no more than it), on the data folder and on each
# file system mounted for the small files.
calls_total=""
syscalls_per_file() { # folder|save|named tool place; the total goes to calls_total
    local folder count i tool=$2 calls=$3/calls result
    for count in 1 1000; do
        folder=$calls/calls$count
        rm -rf "$folder" "$calls/calls-out"
        mkdir -p "$folder"
        for ((i = 0; i < count; i++)); do printf 'line %d\r\nnext\r\n' "$i" >"$folder/f$i.txt"; done
        case $1 in
        folder) strace -f -c -o "$calls/calls$count.txt" "$tool" -batch "$folder" enc=utf-8 bom=no lb=lf ;;
        save)
            strace -f -c -o "$calls/calls$count.txt" "$tool" -batch "$folder" enc=utf-8 bom=no lb=lf \
                save-folder="$calls/calls-out"
            ;;
        *) strace -f -c -o "$calls/calls$count.txt" "$tool" -batch "$folder"/*.txt enc=utf-8 bom=no lb=lf ;;
        esac
    done
    result=$(awk '
        FNR == 1 { run++ }
        # "% time, seconds, usecs/call, calls, [errors,] name" rows; the calls are the fourth column.
        $1 ~ /^[0-9.]+$/ && (NF == 5 || NF == 6) && $NF != "total" { count[run, $NF] += $4; names[$NF] = 1 }
        END {
            for (name in names) {
                per = (count[2, name] - count[1, name]) / 999
                total += per
                if (per >= 0.05) line = line sprintf(" %s %.2f", name, per)
            }
            printf "%.1f|batch: %.1f system calls per converted file (strace -f -c, 1,000 small files less one, %s):%s\n", total, total, how, line
        }' how="$(if [ "$tool" = "$runeshift" ]; then echo ours; else echo "the build before"; fi), $(case $1 in folder) echo "found by a folder search, in place" ;; save) echo "found by a folder search, into a save-folder" ;; *) echo "given by name, in place" ;; esac) on $3" \
        "$calls/calls1.txt" "$calls/calls1000.txt")
    calls_total=${result%%|*}
    echo "${result#*|}"
    rm -rf "$calls"
}
if ! wants calls; then
    :
elif command -v strace >/dev/null; then
    for place in "$work" ${places[@]+"${places[@]}"}; do
        syscalls_per_file folder "$runeshift" "$place"
        if [ -n "${RS_BENCH_BASE_BUILD_DIR:-}" ]; then
            ours_calls=$calls_total
            syscalls_per_file folder "$RS_BENCH_BASE_BUILD_DIR/runeshift" "$place"
            echo "batch:   in place on $place, ours $ours_calls against the build before's $calls_total" \
                "(goal: no more: $(awk -v a="$ours_calls" -v b="$calls_total" 'BEGIN { print a <= b ? "met" : "NOT met" }'))"
        fi
    done
    syscalls_per_file save "$runeshift" "$work"
    syscalls_per_file named "$runeshift" "$work"
else
    echo "batch: system calls per file skipped (no strace)"
fi
[ "$same" = identical ]
