"""Whole-process measurements for the case scripts that run the program as a user does: each command
runs as a process of its own under GNU time (which reads its peak resident memory; a process forked
from Python would count the script's own memory), the best wall time of a few runs is kept, outputs
are compared byte for byte, and each result becomes one row of the table that bench/run_benchmarks.sh
prints at its end.

A row compares the program with one peer on the same input: the peer's time, ours, the ratio (the
peer's time over ours: above 1, the program is faster), both peak memories, and the floor ratio: our
time over the time of copying the same bytes and making them durable (cp + sync for one file, cp -r +
sync -f for a tree), the least any conversion that keeps its results could take.

On a shared machine wall time says more about the other processes than about the two compared:
run_alternating runs the commands in turn, round after round, so that each meets the same load, and
keeps beside the best wall time the least CPU time (user + system of the process and its children)
and the load average at each run; a row given CPU times prints them beside the wall times.
"""
import os
import shutil
import subprocess
import time


def shell(command):
    subprocess.run(["bash", "-c", command], check=True)


def measure(command, work, prepare=None, pending=None):
    """One run of a shell command: wall seconds, CPU seconds (user + system, children included), peak
    resident MiB and the one-minute load average before the run. prepare, when given, is a shell
    command run untimed before, followed by a sync so that no run pays for the dirty pages of the one
    before; pending, when given, runs untimed after that sync, to leave another program's data
    unwritten for the run to meet."""
    report = os.path.join(work, "time.txt")
    if prepare:
        shell(prepare)
    shell("sync")
    if pending:
        shell(pending)
    load = os.getloadavg()[0]
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", report, "bash", "-c", command], check=True)
    wall = time.perf_counter() - start
    _, user, system, peak = open(report).read().split()[-4:]
    return wall, float(user) + float(system), int(peak) / 1024, load


def run(command, work, repeat=3, prepare=None):
    """Best wall time in seconds and the highest peak resident memory in MiB of a shell command over
    repeat runs (see measure)."""
    best, peak = float("inf"), 0.0
    for _ in range(repeat):
        wall, _, run_peak, _ = measure(command, work, prepare)
        best, peak = min(best, wall), max(peak, run_peak)
    return best, peak


class Measured:
    """The best wall and CPU seconds, the highest peak MiB and the load averages of a command's runs,
    and every run's wall and CPU seconds, for medians."""

    def __init__(self):
        self.wall, self.cpu, self.peak, self.loads = float("inf"), float("inf"), 0.0, []
        self.walls, self.cpus = [], []


def run_alternating(commands, work, rounds=3):
    """Runs each (name, command, prepare[, pending]) once per round, in turn, so that every command
    meets the same load (see measure); a Measured by name."""
    results = {c[0]: Measured() for c in commands}
    for _ in range(rounds):
        for name, command, prepare, *pending in commands:
            wall, cpu, peak, load = measure(command, work, prepare, pending[0] if pending else None)
            m = results[name]
            m.wall, m.cpu, m.peak = min(m.wall, wall), min(m.cpu, cpu), max(m.peak, peak)
            m.loads.append(load)
            m.walls.append(wall)
            m.cpus.append(cpu)
    return results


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


def row(case, what, peer, peer_time, peer_peak, ours_time, ours_peak, floor_time, note="", peer_cpu=None,
        ours_cpu=None, loads=None):
    """Prints one comparison and adds it to the run's table (RS_BENCH_TABLE) when there is one. With
    CPU times, they follow each wall time, with their ratio and the load averages seen during the runs."""
    ratio = peer_time / ours_time
    floor = ours_time / floor_time if floor_time else float("nan")
    with_cpu = peer_cpu is not None and ours_cpu is not None
    cpu_ratio = peer_cpu / ours_cpu if with_cpu and ours_cpu > 0 else float("nan")
    ours_cpu_text = f" (cpu {ours_cpu:6.2f} s)" if with_cpu else ""
    peer_cpu_text = f" (cpu {peer_cpu:6.2f} s)" if with_cpu else ""
    cpu_ratio_text = f", cpu ratio {cpu_ratio:4.2f}" if with_cpu else ""
    load_text = f" | load {min(loads):.1f}-{max(loads):.1f}" if loads else ""
    print(f"{what}: runeshift {ours_time:6.2f} s{ours_cpu_text} {ours_peak:5.0f} MiB | {peer} {peer_time:6.2f} s"
          f"{peer_cpu_text} {peer_peak:5.0f} MiB, ratio {ratio:4.2f}{cpu_ratio_text} | floor ratio {floor:4.2f}"
          + load_text + (f"  {note}" if note else ""), flush=True)
    table = os.environ.get("RS_BENCH_TABLE")
    if table:
        cpu = [f"{peer_cpu:.3f}", f"{ours_cpu:.3f}", f"{cpu_ratio:.2f}"] if with_cpu else ["-", "-", "-"]
        with open(table, "a") as out:
            out.write("\t".join([case, what, peer, f"{peer_time:.3f}", f"{ours_time:.3f}", f"{ratio:.2f}", *cpu,
                                 f"{peer_peak:.0f}", f"{ours_peak:.0f}", f"{floor:.2f}", note]) + "\n")
