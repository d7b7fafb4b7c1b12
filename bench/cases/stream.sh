#!/usr/bin/env bash
# Whole-process conversions, the way a user meets the program: the built runeshift in batch mode,
# converting a copy of each generated file in place, beside iconv and uconv given the same file by
# name, outputs compared byte for byte:
#   Windows-1252 with CR LF -> UTF-8 with LF   vs  iconv -f CP1252 -t UTF-8 FILE | tr -d '\r', uconv ... | tr -d '\r'
#   UTF-16LE with BOM       -> UTF-8           vs  iconv -f UTF-16 -t UTF-8 FILE, uconv -f UTF-16 -t UTF-8 FILE
#   UTF-8                   -> UTF-16LE        vs  iconv -f UTF-8 -t UTF-16LE FILE, uconv -f UTF-8 -t UTF-16LE FILE
#   UTF-8 -> UTF-7 and back (100 MiB)          vs  iconv -t UTF-7 FILE, iconv -f UTF-7 FILE
# Each row gives the wall time (best of three, the source in the page cache) with our speed as a ratio
# to the peer's (above 1: faster), each process's peak resident memory, and the floor ratio: our time
# over cp + sync of the same file. The program makes its result durable and the peers do not, so the
# floor ratio is the fairer yardstick. Then small files (1 to 20 KiB, Windows-1252 to UTF-8) on the
# disk the build folder lives on: runeshift -batch on a copy of the folder (every file durable, one
# flush per file at the end of each group) against a shell loop of iconv (no flush), with the floor
# cp -r + sync -f of the same folder.
# Goals: faster than each peer in every pair, peak memory below 64 MiB whatever the file size, and
# the small files at least 4 times the iconv loop. The 1 GiB files are deleted at the end.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding runeshift
#   RS_BENCH_DATA_DIR   where the data files are made
#   RS_BENCH_STREAM_SIZES  the file sizes to run, of "100m" and "1g" (default both)
#   RS_BENCH_SMALL_FILES   the number of small files (default 10000)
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
from whole_process import floor_file, floor_tree, q, row, run, same_file, same_tree, shell

tool, cp1252, work = (os.path.abspath(a) for a in sys.argv[1:4])
MIB = 1024 * 1024
sizes = os.environ.get("RS_BENCH_STREAM_SIZES", "100m 1g").split()
small_count = int(os.environ.get("RS_BENCH_SMALL_FILES", "10000"))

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
        ours = os.path.join(work, "ours-file.txt")
        ours_time, ours_peak = run(f"{q(tool)} -batch {q(ours)} {options}", work,
                                   prepare=f"cp {q(src)} {q(ours)}")
        floor = floor_file(src, work)
        for name, template in peers:
            peer_out = os.path.join(work, "out-peer.bin")
            peer_time, peer_peak = run(template.format(src=q(src), dst=q(peer_out)), work)
            note = "" if same_file(ours, peer_out) else "MISMATCH"
            row("stream", f"{size_name} {title}", name, peer_time, peer_peak, ours_time, ours_peak, floor, note)
            os.remove(peer_out)
        os.remove(ours)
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

# Small files on the build folder's disk.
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
