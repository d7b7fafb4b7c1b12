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
# Then many small files, where the wait for the disk is the cost: 10,000 files of 1 to 20 KiB
# (Windows-1252, CR LF) in one folder, converted into a save-folder and in place, by runeshift, by
# the build before (where RS_BENCH_BASE_BUILD_DIR names its build folder) and as the floor cp -r of
# the same folder and one sync -f of its file system, in turn, round after round, each on a fresh
# copy made untimed and synced first. Printed: the median and least wall time and the median CPU
# time (user + system) of each, ours over the floor and over the build before, the load averages
# seen, whether our outputs are the sources' texts in UTF-8 with LF breaks, and whether both builds
# wrote the same bytes. Goal: at least as fast as the build before and
# within 2x the floor, on a disk (tmpfs flushes for free: point RS_BENCH_BATCH_SMALL_DIR at a disk).
#
# Where the time of the small files goes (10,000 files of 1-20 KiB on a loop-mounted ext4 image, the
# default -O2 build, 9 alternated rounds, load 2.8-6.3, medians): into a folder 0.85 s (CPU 0.65 s),
# in place 1.00 s (CPU 0.76 s), the build before 1.69 s and 1.84 s, against cp -r + sync -f 0.39 s
# (CPU 0.20 s). Most of it is CPU: reading, converting and writing each file through 14 system
# calls, where cp copies inside the kernel; in place also the release of the 10,000 replaced files
# at their renames (rm -rf of the same folder and a sync take 0.12 s alone). The rest is two waits
# for the disk per group of 512 files, one for the files' bytes (one syncfs, about 13 ms) and one
# for their new names (the folder's fsync, about 7 ms); groups of 4,096 files, where the descriptor
# limit allowed them, took in place 0.99 s where groups of 512 took 1.16 s. Taking a folder's files
# in the order of their inodes instead of the folder's own (hashed-name) order took in place 1.16 s
# against 1.35 s, each group's journal commit touching fewer blocks of inodes; but the order of a
# search's finds, and so the numbers %num% gives them, then depended on which inode numbers the file
# system had reused, so the folder's own order stays (5 rounds at load 8-9: into a folder 0.86 s, in
# place 1.16 s, the build before 1.51 s and 1.68 s, the floor 0.36 s).
# A flush per file, sixteen at a time, took 1.03 s and 1.30 s; four at a time with the write-back
# started at each file's end 1.28 s and 1.64 s; without that head start 4.00 s and 3.78 s.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding runeshift
#   RS_BENCH_DATA_DIR   where the data tree and its copies are made
#   RS_BENCH_BATCH_SCALE  a fraction of the tree's files and sizes for a quick trial (default 1)
# And for a run by hand:
#   RS_BENCH_BATCH_PARTS  which parts run, of "tree", "small" and "calls" (default all three)
#   RS_BENCH_BASE_BUILD_DIR  a build folder of another version of runeshift, measured beside ours
#   RS_BENCH_BATCH_SMALL_DIR  where the small files are written (default the data folder)
#   RS_BENCH_BATCH_SMALL_COUNT, RS_BENCH_BATCH_SMALL_ROUNDS  files and rounds (default 10000 and 7)
#   RS_BENCH_BATCH_SMALL_SIZES  the smallest and largest file in bytes (default "1024 20480")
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

parts=${RS_BENCH_BATCH_PARTS:-tree small calls}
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
if wants small || wants pending; then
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
# and into a save-folder, and for the files given by name in place.
syscalls_per_file() { # folder|save|named
    local folder count i
    for count in 1 1000; do
        folder=$work/calls$count
        rm -rf "$folder" "$work/calls-out"
        mkdir -p "$folder"
        for ((i = 0; i < count; i++)); do printf 'line %d\r\nnext\r\n' "$i" >"$folder/f$i.txt"; done
        case $1 in
        folder) strace -f -c -o "$work/calls$count.txt" "$runeshift" -batch "$folder" enc=utf-8 bom=no lb=lf ;;
        save)
            strace -f -c -o "$work/calls$count.txt" "$runeshift" -batch "$folder" enc=utf-8 bom=no lb=lf \
                save-folder="$work/calls-out"
            ;;
        *) strace -f -c -o "$work/calls$count.txt" "$runeshift" -batch "$folder"/*.txt enc=utf-8 bom=no lb=lf ;;
        esac
    done
    awk '
        FNR == 1 { run++ }
        # "% time, seconds, usecs/call, calls, [errors,] name" rows; the calls are the fourth column.
        $1 ~ /^[0-9.]+$/ && (NF == 5 || NF == 6) && $NF != "total" { count[run, $NF] += $4; names[$NF] = 1 }
        END {
            for (name in names) {
                per = (count[2, name] - count[1, name]) / 999
                total += per
                if (per >= 0.05) line = line sprintf(" %s %.2f", name, per)
            }
            printf "batch: %.1f system calls per converted file (strace -f -c, 1,000 small files less one, %s):%s\n", total, how, line
        }' how="$(case $1 in folder) echo "found by a folder search, in place" ;; save) echo "found by a folder search, into a save-folder" ;; *) echo "given by name, in place" ;; esac)" \
        "$work/calls1.txt" "$work/calls1000.txt"
}
if ! wants calls; then
    :
elif command -v strace >/dev/null; then
    syscalls_per_file folder
    syscalls_per_file save
    syscalls_per_file named
else
    echo "batch: system calls per file skipped (no strace)"
fi
[ "$same" = identical ]
