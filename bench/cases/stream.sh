#!/usr/bin/env bash
# Whole-process conversions, the way a user meets the program: bench/convert_file (the converter's
# one-file entry, TRewriterObj::ConvertFile) run as a process beside iconv and uconv on the same
# generated files of 100 MiB and 1 GiB, outputs compared byte for byte:
#   Windows-1252 with CR LF -> UTF-8 with LF   vs  iconv -f CP1252 -t UTF-8 | tr -d '\r', uconv ... | tr -d '\r'
#   UTF-16LE with BOM       -> UTF-8           vs  iconv -f UTF-16 -t UTF-8, uconv -f UTF-16 -t UTF-8
#   UTF-8                   -> UTF-16LE        vs  iconv -f UTF-8 -t UTF-16LE, uconv -f UTF-8 -t UTF-16LE
#   UTF-8 -> UTF-7 and back (100 MiB)          vs  iconv -t UTF-7, iconv -f UTF-7
# It prints each run's wall time (best of three, files in the page cache) with our speed as a ratio
# to each peer (above 1: faster), and each process's peak resident memory. Then 10,000 small files
# (1 to 20 KiB, Windows-1252 to UTF-8) on the disk the build folder lives on: convert_file --folder
# (every file durable, one flush per group of files) against a shell loop of iconv (no flush).
# Goals: faster than each peer in every pair, peak memory below 64 MiB whatever the file size, and
# the small files at least 4 times the iconv loop. The 1 GiB files are deleted at the end.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding bench/convert_file
#   RS_BENCH_DATA_DIR   where the data files are made
source "$(dirname "$0")/../lib/common.sh"

# uconv comes with Debian's icu-devtools, and GNU time reads each process's peak memory; both are
# installed through the project's one set-up script.
bash "$(dirname "$0")/../../scripts/setup.sh" icu-devtools time >&2

# Detection takes a Windows-1252 file for the system's ANSI page; make that page Windows-1252.
export RUNESHIFT_ANSI_CODEPAGE=1252

cp1252=$data_dir/converter_cp1252_crlf.txt
rs_bench_data converter "$cp1252" "$cp1252"

work=$data_dir/stream
mkdir -p "$work"
cleanup() { rm -f "$work"/*1g* "$work"/out-*; }
trap cleanup EXIT

python3 - "$build_dir/bench/convert_file" "$cp1252" "$work" <<'PY'
import os, random, shutil, subprocess, sys, time

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from bench_data import Lcg

tool, cp1252, work = (os.path.abspath(a) for a in sys.argv[1:4])
MIB = 1024 * 1024

def shell(command):
    subprocess.run(["bash", "-c", command], check=True)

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
        shell(f"iconv -f CP1252 -t UTF-8 < '{paths['cp1252']}' > '{paths['utf8']}'")
        shell(f"{{ printf '\\xff\\xfe'; iconv -f CP1252 -t UTF-16LE < '{paths['cp1252']}'; }} > '{paths['utf16']}'")
    return paths

def run(command, repeat=3):
    """Best wall time of a shell command and the peak resident memory of its processes, in MiB.
    GNU time reads the peak: a process forked from this script would count the script's own memory."""
    best, peak = float("inf"), 0
    report = os.path.join(work, "time.txt")
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, "bash", "-c", command], check=True)
        best = min(best, time.perf_counter() - start)
        peak = max(peak, int(open(report).read().split()[-1]) / 1024)
    return best, peak

def same(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True

cases = [
    ("Windows-1252 CR LF -> UTF-8 LF", "cp1252", "--write 65001 --bom 2 --break-write 10",
     [("iconv|tr", "iconv -f CP1252 -t UTF-8 < {src} | tr -d '\\r' > {dst}"),
      ("uconv|tr", "uconv -f windows-1252 -t UTF-8 < {src} | tr -d '\\r' > {dst}")]),
    ("UTF-16LE BOM -> UTF-8", "utf16", "--write 65001 --bom 2",
     [("iconv", "iconv -f UTF-16 -t UTF-8 < {src} > {dst}"),
      ("uconv", "uconv -f UTF-16 -t UTF-8 < {src} > {dst}")]),
    ("UTF-8 -> UTF-16LE", "utf8", "--write 1200 --bom 2",
     [("iconv", "iconv -f UTF-8 -t UTF-16LE < {src} > {dst}"),
      ("uconv", "uconv -f UTF-8 -t UTF-16LE < {src} > {dst}")]),
]

for size_name, factor in (("100m", 1), ("1g", 10)):
    paths = derive(size_name, factor)
    for title, kind, options, peers in cases:
        src = paths[kind]
        ours_out = os.path.join(work, "out-ours.bin")
        ours_time, ours_peak = run(f"'{tool}' {options} '{src}' '{ours_out}'")
        line = f"{size_name:>4} {title:<31} runeshift {ours_time:6.2f} s {ours_peak:5.0f} MiB"
        for name, template in peers:
            peer_out = os.path.join(work, "out-peer.bin")
            peer_time, peer_peak = run(template.format(src=f"'{src}'", dst=f"'{peer_out}'"))
            note = "" if same(ours_out, peer_out) else " MISMATCH"
            line += f" | {name} {peer_time:6.2f} s {peer_peak:5.0f} MiB, ratio {peer_time / ours_time:4.2f}{note}"
            os.remove(peer_out)
        os.remove(ours_out)
        print(line, flush=True)
    if size_name == "1g":
        for p in paths.values():
            os.remove(p)

# UTF-7 both ways on the 100 MiB text, beside iconv. iconv encodes the optional direct characters
# ("!", "#", ...) in base64 where we write them as they are, so the encoded files are compared by
# what they decode to: our UTF-7 read back by iconv, and iconv's UTF-7 read by us, must both give
# the UTF-8 text again byte for byte.
paths = derive("100m", 1)
utf8 = paths["utf8"]
ours7, peer7 = os.path.join(work, "out-ours.utf7"), os.path.join(work, "out-peer.utf7")
back, peer_back = os.path.join(work, "out-back.txt"), os.path.join(work, "out-peer-back.txt")
enc_ours, enc_ours_peak = run(f"'{tool}' --write 64999 --bom 2 '{utf8}' '{ours7}'")
enc_peer, enc_peer_peak = run(f"iconv -f UTF-8 -t UTF-7 < '{utf8}' > '{peer7}'")
shell(f"iconv -f UTF-7 -t UTF-8 < '{ours7}' > '{peer_back}'")
note = "" if same(peer_back, utf8) else " MISMATCH"
print(f"100m UTF-8 -> UTF-7                 runeshift {enc_ours:6.2f} s {enc_ours_peak:5.0f} MiB"
      f" | iconv {enc_peer:6.2f} s {enc_peer_peak:5.0f} MiB, ratio {enc_peer / enc_ours:4.2f}{note}", flush=True)
dec_ours, dec_ours_peak = run(f"'{tool}' --read 65000 --write 65001 --bom 2 '{peer7}' '{back}'")
dec_peer, dec_peer_peak = run(f"iconv -f UTF-7 -t UTF-8 < '{peer7}' > '{peer_back}'")
note = "" if same(back, peer_back) and same(back, utf8) else " MISMATCH"
print(f"100m UTF-7 -> UTF-8                 runeshift {dec_ours:6.2f} s {dec_ours_peak:5.0f} MiB"
      f" | iconv {dec_peer:6.2f} s {dec_peer_peak:5.0f} MiB, ratio {dec_peer / dec_ours:4.2f}{note}", flush=True)
for p in (ours7, peer7, back, peer_back):
    os.remove(p)

# 10,000 small files on the build folder's disk.
small = os.path.join(work, "small")
src_dir, ours_dir, peer_dir = (os.path.join(small, d) for d in ("in", "ours", "iconv"))
if not os.path.isdir(src_dir) or len(os.listdir(src_dir)) != 10000:
    shutil.rmtree(small, ignore_errors=True)
    os.makedirs(src_dir)
    data = open(cp1252, "rb").read()
    rng = Lcg(14)
    for i in range(10000):
        size = 1024 + rng.draw() % (19 * 1024)
        start = rng.draw() % (len(data) - size)
        with open(os.path.join(src_dir, f"f{i:05}.txt"), "wb") as f:
            f.write(data[start:start + size])
best_ours = best_peer = float("inf")
for _ in range(3):
    for d in (ours_dir, peer_dir):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    t, _ = run(f"'{tool}' --write 65001 --bom 2 --folder '{src_dir}' '{ours_dir}'", repeat=1)
    best_ours = min(best_ours, t)
    t, _ = run(f"cd '{src_dir}' && for f in *; do iconv -f CP1252 -t UTF-8 \"$f\" > '{peer_dir}'/\"$f\"; done", repeat=1)
    best_peer = min(best_peer, t)
mismatch = sum(not same(os.path.join(ours_dir, n), os.path.join(peer_dir, n)) for n in os.listdir(src_dir))
print(f"10,000 small files on disk: runeshift {10000 / best_ours:7.0f} files/s, iconv loop {10000 / best_peer:7.0f} files/s, "
      f"ratio {best_peer / best_ours:4.2f}" + (f"  MISMATCH in {mismatch} files" if mismatch else ""))
PY
