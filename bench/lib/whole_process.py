"""Whole-process measurements for the case scripts that run the program as a user does: each command
runs as a process of its own under GNU time (which reads its peak resident memory; a process forked
from Python would count the script's own memory), the best wall time of a few runs is kept, outputs
are compared byte for byte, and each result becomes one row of the table that bench/run_benchmarks.sh
prints at its end.

A row compares the program with one peer on the same input: the peer's time, ours, the ratio (the
peer's time over ours: above 1, the program is faster), both peak memories, and the floor ratio: our
time over the time of copying the same bytes and making them durable (cp + sync for one file, cp -r +
sync -f for a tree), the least any conversion that keeps its results could take.
"""
import os
import shutil
import subprocess
import time


def shell(command):
    subprocess.run(["bash", "-c", command], check=True)


def run(command, work, repeat=3, prepare=None):
    """Best wall time in seconds and the highest peak resident memory in MiB of a shell command over
    repeat runs. prepare, when given, is a shell command run untimed before each run, followed by a
    sync so that no run pays for the dirty pages of the one before."""
    best, peak = float("inf"), 0.0
    report = os.path.join(work, "time.txt")
    for _ in range(repeat):
        if prepare:
            shell(prepare)
        shell("sync")
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, "bash", "-c", command], check=True)
        best = min(best, time.perf_counter() - start)
        peak = max(peak, int(open(report).read().split()[-1]) / 1024)
    return best, peak


def q(path):
    """A path quoted for bash."""
    return "'" + path.replace("'", "'\\''") + "'"


def floor(copy, flush, source, work, repeat=3):
    """The time of copying source with copy (a cp command) and flushing the copy with flush."""
    target = os.path.join(work, "floor")
    seconds, _ = run(f"{copy} {q(source)} {q(target)} && {flush} {q(target)}", work, repeat,
                     prepare=f"rm -rf {q(target)}")
    shutil.rmtree(target) if os.path.isdir(target) else os.remove(target)
    return seconds


def floor_file(source, work, repeat=3):
    """The time of copying one file and flushing the copy."""
    return floor("cp", "sync", source, work, repeat)


def floor_tree(source, work, repeat=3):
    """The time of copying a folder tree and flushing the file system it is on."""
    return floor("cp -r", "sync -f", source, work, repeat)


def same_file(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def same_tree(a, b):
    """The number of files of a that differ from (or are missing in) b."""
    return sum(not os.path.exists(os.path.join(b, n)) or not same_file(os.path.join(a, n), os.path.join(b, n))
               for n in os.listdir(a))


def row(case, what, peer, peer_time, peer_peak, ours_time, ours_peak, floor_time, note=""):
    """Prints one comparison and adds it to the run's table (RS_BENCH_TABLE) when there is one."""
    ratio = peer_time / ours_time
    floor = ours_time / floor_time if floor_time else float("nan")
    print(f"{what}: runeshift {ours_time:6.2f} s {ours_peak:5.0f} MiB | {peer} {peer_time:6.2f} s "
          f"{peer_peak:5.0f} MiB, ratio {ratio:4.2f} | floor ratio {floor:4.2f}" + (f"  {note}" if note else ""),
          flush=True)
    table = os.environ.get("RS_BENCH_TABLE")
    if table:
        with open(table, "a") as out:
            out.write("\t".join([case, what, peer, f"{peer_time:.3f}", f"{ours_time:.3f}", f"{ratio:.2f}",
                                 f"{peer_peak:.0f}", f"{ours_peak:.0f}", f"{floor:.2f}", note]) + "\n")
