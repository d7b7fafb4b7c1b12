#!/usr/bin/env bash
# Whole-process conversions, the way a user meets the program: the built runeshift in batch mode,
# converting each generated file in place (a copy of it, replaced) and into a folder (a new file
# there, nothing replaced), beside iconv and uconv given the same file by name, outputs compared
# byte for byte:
#   Windows-1252 with CR LF -> UTF-8 with LF   vs  iconv -f CP1252 -t UTF-8 FILE | tr -d '\r', uconv ... | tr -d '\r'
#   UTF-16LE with BOM       -> UTF-8           vs  iconv -f UTF-16 -t UTF-8 FILE, uconv -f UTF-16 -t UTF-8 FILE
#   UTF-8                   -> UTF-16LE        vs  iconv -f UTF-8 -t UTF-16LE FILE, uconv -f UTF-8 -t UTF-16LE FILE
#   UTF-8 -> UTF-7 and back (100 MiB)          vs  iconv -t UTF-7 FILE, iconv -f UTF-7 FILE
# Ours in place, ours into a folder, the floor and the peers run in turn, round after round (the
# source in the page cache, a sync before each run), so that each meets the same load. Each row
# gives the best wall time and beside it the least CPU time (user + system, children included: a
# busy machine stretches wall time but hardly CPU time), our speed as a ratio to the peer's for both
# (above 1: faster), each process's peak resident memory, the floor ratio (our wall time over cp +
# sync of our result, the bytes that must reach the disk: the program makes its result durable and
# the peers do not, so it is the fairer yardstick) and the load averages seen. Then small files (1
# to 20 KiB, Windows-1252 to UTF-8) on the disk the build folder lives on: runeshift -batch on a copy
# of the folder (every file durable, one flush per file at the end of each group) against a shell
# loop of iconv (no flush), with the floor cp -r + sync -f of the same folder.
# Goals: faster than each peer in every pair, peak memory below 64 MiB whatever the file size, and
# the small files at least 4 times the iconv loop. The 1 GiB files are deleted at the end.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding runeshift
#   RS_BENCH_DATA_DIR   where the data files are made
#   RS_BENCH_STREAM_SIZES  the file sizes to run, of "100m" and "1g" (default both)
#   RS_BENCH_STREAM_TARGETS  where ours writes, of "inplace" and "folder" (default both)
#   RS_BENCH_STREAM_ROUNDS  the rounds of the alternated runs (default 3)
#   RS_BENCH_SMALL_FILES   the number of small files (default 10000; 0 leaves them out)
#
# Where the time goes at 1 GiB (measured on the 8-core shared machine, load averages 2.6 to 9.8,
# ext4 on a virtual disk mounted with "discard"; the worktree's default -O2 build; ranges over 3 to
# 4 alternated rounds; CPU split by perf sampling with kernel stacks, phases by strace -T of the
# few calls around the write, off-CPU time by a system-wide record of sched_switch):
#   Windows-1252 CR LF -> UTF-8 LF (1.00 GiB in, 1.03 GiB out)
#     ours in place      wall 4.15-5.46 s  CPU 3.20-4.08 s (sampled on a quieter machine: 2.46-2.71)
#     ours into a folder wall 3.04-5.37 s  CPU 2.63-3.92 s
#     iconv > file       wall 7.15-8.34 s  CPU 6.55-6.82 s; to /dev/null 6.0 s, all of it CPU
#     iconv | tr         wall 6.62-9.31 s  CPU 8.74-10.58 s; uconv | tr 4.95 s, CPU 7.82 s
#     floor cp + sync    wall 1.81-2.07 s  CPU 0.37-0.64 s (copy_file_range: no copy through user space)
#     CPU ratio iconv/ours 1.6-2.2, iconv|tr/ours 2.1-3.7; wall ratio 1.3-2.4 against iconv|tr
#     (each pair from the same round).
#   UTF-8 -> UTF-16LE (1.08 GiB in, 2.16 GiB out)
#     ours in place      wall 4.07-6.23 s  CPU 2.66-4.05 s (sampled: 2.94)
#     ours into a folder wall 3.35-6.49 s  CPU 2.60-3.82 s (sampled: 3.26)
#     iconv > file       wall 7.76-12.57 s CPU 5.52-6.81 s; to /dev/null 5.3-5.5 s, all of it CPU
#     uconv > file       wall 11.48 s      CPU 9.89 s
#     floor cp + sync    wall 2.78-3.91 s  CPU 0.69-0.90 s
#     CPU ratio iconv/ours 1.7-2.6; wall ratio 1.6-2.3.
#   (UTF-16LE -> UTF-8: ours 5.13 s in place, 3.45 s into a folder, CPU 2.6-2.9 s; iconv 7.43 s, CPU
#   6.12 s; uconv 5.99 s, CPU 4.59 s.) The ratios of 0.44 seen before came from wall time on a machine
#   loaded well past its cores; measured in CPU the program is 1.6 to 3.7 times ahead in every case.
# Phases of one run (Windows-1252 -> UTF-8; UTF-8 -> UTF-16LE in brackets):
#   start-up to the source's open              0.03-0.11 s
#   read + convert + write, 128 KiB pieces     3.3-4.4 s wall (3.1-5.8); its CPU, sampled:
#     decoding                                 1.19-1.27 s: the Windows-1252 table decode, of which
#                                              0.07-0.08 s zero-fills the output string before it is
#                                              written (1.35-1.42 s UTF-8 to UTF-16 units, 0.12-0.14 s
#                                              their bytes, 0.19-0.20 s the detection's UTF-8 check)
#     CR LF -> LF                              0.35-0.39 s
#     source checksum (the changed-source
#     check before the rename)                 0.13-0.15 s
#     binary test                              0.12-0.15 s
#     reading (kernel, page cache)             0.13-0.14 s (0.16-0.30 s)
#     writing (kernel, into the page cache)    0.32-0.34 s (0.59-0.67 s)
#     sync_file_range every 8 MiB              0.05-0.06 s CPU, 0.06-0.49 s wall (0.08-0.15 s)
#   fsync of the new file                      0.02-1.17 s wall, no CPU to speak of (0.57-2.27 s):
#                                              the write-back started every 8 MiB keeps the disk
#                                              busy during the loop, so the flush waits only for
#                                              what the disk has not taken yet; for UTF-16 the disk
#                                              needs about as long as the loop for its 2.16 GiB
#   naming the unnamed file (linkat)           below 0.1 ms
#   rename in place                            0.45-0.54 s wall, 0.07-0.09 s CPU (0.59-0.78 s)
#   rename into a folder, folder fsync         below 0.05 s
# The rename in place is the replaced file's release: dropping its 262,144 cached pages (the CPU
# part) and freeing its 10 extents, each with a discard that ext4 waits for on a file system mounted
# with "discard" (0.38-0.45 s off the CPU; the only time the main thread waits in a quiet run). Any
# tool that replaces the file pays it: mv over a synced 1 GiB copy takes 0.48-0.49 s, rm 0.48-0.53 s,
# 0.40-0.45 s with its pages dropped first, and 1 ms for a preallocated file that was never written.
# iconv writes a new file and never pays it; in a one-file run the program cannot avoid it (the
# last close at exit would wait for it just the same).
# iconv's CPU goes to its conversion (Windows-1252: 4.4 s in the UTF-8 step and 1.4 s in the
# code-page step per GiB; UTF-8 -> UTF-16LE: 3.2 s and 2.4 s) and 0.5-0.9 s to writing; it maps the
# whole input (peak 1025 MiB), flushes nothing and renames nothing, and its wall time into a file
# includes the kernel's throttling of its dirty pages (2-7 s above its time into /dev/null).
source "$(dirname "$0")/../lib/common.sh"

# uconv comes with Debian's icu-devtools, and GNU time reads each process's peak memory; both are
# installed through the project's one set-up script.
bash "$(dirname "$0")/../../scripts/setup.sh" icu-devtools time >&2

# Detection takes a Windows-1252 file for the system's ANSI page; make that page Windows-1252. The
# program's settings live in the data folder, not in the user's.
export RUNESHIFT_ANSI_CODEPAGE=1252
export XDG_CONFIG_HOME=$data_dir/batch-config

cp1252=$data_dir/converter_cp1252_crlf.txt
rs_bench_data converter "$cp1252" "$cp1252"

work=$data_dir/stream
mkdir -p "$work"
cleanup() { rm -rf "$work"/*1g* "$work"/out-* "$work"/ours-*; }
trap cleanup EXIT

python3 - "$build_dir/runeshift" "$cp1252" "$work" <<'PY'
import os, shutil, sys

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from bench_data import Lcg
from whole_process import floor_file, floor_tree, q, row, run, run_alternating, same_file, same_tree, shell

tool, cp1252, work = (os.path.abspath(a) for a in sys.argv[1:4])
MIB = 1024 * 1024
sizes = os.environ.get("RS_BENCH_STREAM_SIZES", "100m 1g").split()
small_count = int(os.environ.get("RS_BENCH_SMALL_FILES", "10000"))
targets = os.environ.get("RS_BENCH_STREAM_TARGETS", "inplace folder").split()
rounds = int(os.environ.get("RS_BENCH_STREAM_ROUNDS", "3"))
if not targets or not set(targets) <= {"inplace", "folder"}:
    sys.exit(f"RS_BENCH_STREAM_TARGETS: give inplace, folder or both, not {targets}")

def derive(size_name, factor):
    """The three inputs of one size: Windows-1252 with CR LF, UTF-16LE with BOM, UTF-8."""
    base = os.path.join(work, f"in-{size_name}")
    paths = {k: f"{base}-{k}.txt" for k in ("cp1252", "utf16", "utf8")}
    if not all(os.path.exists(p) for p in paths.values()):
        if factor == 1:
            shutil.copyfile(cp1252, paths["cp1252"])
        else:
            # 1 GiB: ten copies of the 100 MiB file and the start of an eleventh.
            with open(paths["cp1252"] + ".tmp", "wb") as out:
                data = open(cp1252, "rb").read()
                left = 1024 * MIB
                while left > 0:
                    out.write(data[:left])
                    left -= min(left, len(data))
            os.replace(paths["cp1252"] + ".tmp", paths["cp1252"])
        shell(f"iconv -f CP1252 -t UTF-8 {q(paths['cp1252'])} > {q(paths['utf8'])}")
        shell(f"{{ printf '\\xff\\xfe'; iconv -f CP1252 -t UTF-16LE {q(paths['cp1252'])}; }} > {q(paths['utf16'])}")
    return paths

cases = [
    ("Windows-1252 CR LF -> UTF-8 LF", "cp1252", "enc=utf-8 bom=no lb=lf",
     [("iconv|tr", "iconv -f CP1252 -t UTF-8 {src} | tr -d '\\r' > {dst}"),
      ("uconv|tr", "uconv -f windows-1252 -t UTF-8 {src} | tr -d '\\r' > {dst}")]),
    ("UTF-16LE BOM -> UTF-8", "utf16", "enc=utf-8 bom=no lb=keep",
     [("iconv", "iconv -f UTF-16 -t UTF-8 {src} > {dst}"),
      ("uconv", "uconv -f UTF-16 -t UTF-8 {src} > {dst}")]),
    ("UTF-8 -> UTF-16LE", "utf8", "enc=utf-16le bom=no lb=keep",
     [("iconv", "iconv -f UTF-8 -t UTF-16LE {src} > {dst}"),
      ("uconv", "uconv -f UTF-8 -t UTF-16LE {src} > {dst}")]),
]

for size_name, factor in (("100m", 1), ("1g", 10)):
    if size_name not in sizes:
        continue
    paths = derive(size_name, factor)
    for title, kind, options, peers in cases:
        src = paths[kind]
        # Ours in place (a copy of the source, replaced) and into a folder (a new file there, nothing
        # replaced), the floor (cp + sync of our result just made: the bytes that must reach the disk)
        # and each peer, in turn round after round.
        in_place = os.path.join(work, "ours-file.txt")
        folder = os.path.join(work, "ours-folder")
        ours_out = {"in place": in_place, "into a folder": os.path.join(folder, os.path.basename(src))}
        commands = []
        if "inplace" in targets:
            commands.append(("in place", f"{q(tool)} -batch {q(in_place)} {options}", f"cp {q(src)} {q(in_place)}"))
        if "folder" in targets:
            commands.append(("into a folder", f"{q(tool)} -batch {q(src)} save-folder={q(folder)} {options}",
                             f"rm -rf {q(folder)} && mkdir {q(folder)}"))
        floor_copy = os.path.join(work, "floor-copy")
        result = ours_out[commands[0][0]]
        commands.append(("cp + sync", f"cp {q(result)} {q(floor_copy)} && sync {q(floor_copy)}", f"rm -f {q(floor_copy)}"))
        peer_out = {name: os.path.join(work, f"out-peer-{i}.bin") for i, (name, _) in enumerate(peers)}
        commands += [(name, template.format(src=q(src), dst=q(peer_out[name])), None) for name, template in peers]
        measured = run_alternating(commands, work, rounds)
        floor = measured["cp + sync"].wall
        print(f"{size_name} {title}: floor cp + sync {floor:.2f} s (cpu {measured['cp + sync'].cpu:.2f} s)", flush=True)
        for target, ours_path in ours_out.items():
            if target not in measured:
                continue
            ours = measured[target]
            for name, _ in peers:
                peer = measured[name]
                note = "" if same_file(ours_path, peer_out[name]) else "MISMATCH"
                row("stream", f"{size_name} {title}, {target}", name, peer.wall, peer.peak, ours.wall, ours.peak, floor,
                    note, peer_cpu=peer.cpu, ours_cpu=ours.cpu, loads=ours.loads + peer.loads)
        for path in [*peer_out.values(), in_place, floor_copy]:
            if os.path.exists(path):
                os.remove(path)
        shutil.rmtree(folder, ignore_errors=True)
    if size_name == "1g":
        for p in paths.values():
            os.remove(p)

# UTF-7 both ways on the 100 MiB text, beside iconv. iconv encodes the optional direct characters
# ("!", "#", ...) in base64 where we write them as they are, so the encoded files are compared by
# what they decode to: our UTF-7 read back by iconv, and iconv's UTF-7 read by us, must both give
# the UTF-8 text again byte for byte.
if "100m" in sizes:
    utf8 = derive("100m", 1)["utf8"]
    ours = os.path.join(work, "ours-file.txt")
    peer7, peer_back = os.path.join(work, "out-peer.utf7"), os.path.join(work, "out-peer-back.txt")
    floor = floor_file(utf8, work)
    ours_time, ours_peak = run(f"{q(tool)} -batch {q(ours)} enc=utf-7 bom=no lb=keep", work,
                               prepare=f"cp {q(utf8)} {q(ours)}")
    peer_time, peer_peak = run(f"iconv -f UTF-8 -t UTF-7 {q(utf8)} > {q(peer7)}", work)
    shell(f"iconv -f UTF-7 -t UTF-8 {q(ours)} > {q(peer_back)}")
    note = "" if same_file(peer_back, utf8) else "MISMATCH"
    row("stream", "100m UTF-8 -> UTF-7", "iconv", peer_time, peer_peak, ours_time, ours_peak, floor, note)
    ours_time, ours_peak = run(f"{q(tool)} -batch {q(ours)} enc-read=utf-7 enc=utf-8 bom=no lb=keep", work,
                               prepare=f"cp {q(peer7)} {q(ours)}")
    peer_time, peer_peak = run(f"iconv -f UTF-7 -t UTF-8 {q(peer7)} > {q(peer_back)}", work)
    note = "" if same_file(ours, utf8) and same_file(peer_back, utf8) else "MISMATCH"
    row("stream", "100m UTF-7 -> UTF-8", "iconv", peer_time, peer_peak, ours_time, ours_peak, floor, note)
    for path in (ours, peer7, peer_back):
        os.remove(path)

# Small files on the build folder's disk (none when RS_BENCH_SMALL_FILES is 0).
if small_count > 0:
    small = os.path.join(work, "small")
    src_dir, ours_dir, peer_dir = (os.path.join(small, d) for d in ("in", "ours", "iconv"))
    if not os.path.isdir(src_dir) or len(os.listdir(src_dir)) != small_count:
        shutil.rmtree(small, ignore_errors=True)
        os.makedirs(src_dir)
        data = open(cp1252, "rb").read()
        rng = Lcg(14)
        for i in range(small_count):
            size = 1024 + rng.draw() % (19 * 1024)
            start = rng.draw() % (len(data) - size)
            with open(os.path.join(src_dir, f"f{i:05}.txt"), "wb") as f:
                f.write(data[start:start + size])
    ours_time, ours_peak = run(f"{q(tool)} -batch {q(ours_dir)} enc=utf-8 bom=no lb=keep", work,
                               prepare=f"rm -rf {q(ours_dir)} && cp -r {q(src_dir)} {q(ours_dir)}")
    peer_time, peer_peak = run(f"cd {q(src_dir)} && for f in *; do iconv -f CP1252 -t UTF-8 \"$f\" > {q(peer_dir)}/\"$f\"; done",
                               work, prepare=f"rm -rf {q(peer_dir)} && mkdir -p {q(peer_dir)}")
    floor = floor_tree(src_dir, work)
    mismatch = same_tree(ours_dir, peer_dir)
    row("stream", f"{small_count} small files", "iconv loop", peer_time, peer_peak, ours_time, ours_peak, floor,
        f"MISMATCH in {mismatch} files" if mismatch else "")
PY
