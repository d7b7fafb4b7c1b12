"""Many small files converted by the whole program, where the waits for the disk are the cost: the
rows of bench/cases/batch.sh that compare our build with earlier builds and with the floor, run in
turn round after round (run_alternating), each on a fresh copy made untimed and synced first.

    batch_small.py files OURS BEFORE OLDER SOURCE PLACE COUNT ROUNDS LOAD
        COUNT files of SOURCE (only its .txt files) converted into a folder and in place on PLACE (a
        folder on the file system measured) by our build, the build before (BEFORE) and an older
        one (OLDER, into a folder only), beside the floor cp -r + sync -f.
    batch_small.py pending OURS BEFORE SOURCE PLACE COUNT ROUNDS LOAD
        COUNT files converted in place on PLACE while another program's gigabyte waits unwritten on
        the same file system: written by dd after the sync that precedes each run, and removed
        (never written) after it.

BEFORE or OLDER may be "" where that build is not measured. LOAD is the number of busy processes
(yes > /dev/null) kept running on the cores during the rounds. Every row prints the medians (and
least) of wall and CPU time (user + system) and the ratios to the build before, the older build and
the floor, with the goal it is held to; our outputs are checked against the sources' texts in UTF-8
with LF breaks, and the case fails where they are wrong or where both builds wrote different bytes.
"""
import os
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_process import q, run_alternating, same_tree  # noqa: E402

WORDS = "enc=utf-8 bom=no lb=lf"


def median(values):
    return statistics.median(values)


def start_load(count):
    """Busy processes on the cores; the caller ends exactly these."""
    return [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(count)]


def stop_load(processes):
    for process in processes:
        process.kill()
        process.wait()


def copy_command(source, target, count):
    """Copies the first COUNT .txt files of source (by name) into target."""
    return (f"mkdir -p {q(target)} && cd {q(source)} && ls | grep '\\.txt$' | sort | head -n {count}"
            f" | xargs cp -t {q(target)}")


def expected_text(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1252").replace("\r\n", "\n").encode()


def check_outputs(source, folders):
    """The number of files in folders that are not their source's text in UTF-8 with LF breaks."""
    wrong = 0
    for folder in folders:
        for name in os.listdir(folder):
            if open(os.path.join(folder, name), "rb").read() != expected_text(os.path.join(source, name)):
                wrong += 1
    return wrong


def verdict(ratio, goal):
    return f"goal <= {goal:.2f}: {'met' if ratio <= goal else 'NOT met'}"


def line(label, m, extra=""):
    return (f"batch:   {label:28} wall {median(m.walls):6.3f} s ({m.wall:6.3f})  cpu {median(m.cpus):6.3f} s" + extra)


def files(ours, before, older, source, place, count, rounds, load):
    work = os.path.join(place, "batch-small")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    subset = os.path.join(work, "source")
    subprocess.run(["bash", "-c", copy_command(source, subset, count)], check=True)
    builds = [("ours", ours)] + ([("before", before)] if before else [])
    commands = []
    for name, tool in builds + ([("older", older)] if older else []):
        out, inplace = os.path.join(work, f"{name}-out"), os.path.join(work, f"{name}-inplace")
        commands.append((f"{name} into a folder", f"{q(tool)} -batch {q(subset)} {WORDS} save-folder={q(out)}",
                         f"rm -rf {q(out)}"))
        if name != "older":
            commands.append((f"{name} in place", f"{q(tool)} -batch {q(inplace)} {WORDS}",
                             f"rm -rf {q(inplace)} && cp -r {q(subset)} {q(inplace)}"))
    floor = os.path.join(work, "floor")
    commands.append(("floor", f"cp -r {q(subset)} {q(floor)} && sync -f {q(floor)}", f"rm -rf {q(floor)}"))
    busy = start_load(load)
    try:
        measured = run_alternating(commands, work, rounds)
    finally:
        stop_load(busy)
    loads = [value for m in measured.values() for value in m.loads]
    print(f"batch: {count} small files on {place}, {rounds} alternated rounds, {load} busy processes,"
          f" load {min(loads):.1f}-{max(loads):.1f}; medians (least)")
    floor_wall = median(measured["floor"].walls)
    for what in ("into a folder", "in place"):
        for name, _ in builds + ([("older", older)] if older and what == "into a folder" else []):
            m = measured[f"{name} {what}"]
            extra = f"  /floor {median(m.walls) / floor_wall:5.2f}"
            if name == "ours" and before:
                b = measured[f"before {what}"]
                wall_ratio = median(m.walls) / median(b.walls)
                extra += (f"  /before wall {wall_ratio:4.2f} cpu {median(m.cpus) / median(b.cpus):4.2f}"
                          f" ({verdict(wall_ratio, 1.0)})")
            if name == "ours" and older and what == "into a folder":
                o = measured["older into a folder"]
                extra += f"  /older wall {median(m.walls) / median(o.walls):4.2f}"
                if count >= 10000:
                    extra += f" ({verdict(median(m.walls) / median(o.walls), 0.7)})"
            if name == "ours" and what == "into a folder" and count >= 10000:
                extra += f"  floor {verdict(median(m.walls) / floor_wall, 2.5)}"
            print(line(f"{name} {what}", m, extra))
    f = measured["floor"]
    print(line("floor cp -r + sync -f", f))
    wrong = check_outputs(subset, [os.path.join(work, "ours-out"), os.path.join(work, "ours-inplace")])
    print(f"batch:   our outputs {'as expected' if wrong == 0 else f'WRONG in {wrong} files'}")
    differ = 0
    if before:
        differ = same_tree(os.path.join(work, "ours-out"), os.path.join(work, "before-out")) + same_tree(
            os.path.join(work, "ours-inplace"), os.path.join(work, "before-inplace"))
        print(f"batch:   outputs of both builds {'identical' if differ == 0 else f'DIFFERENT in {differ} files'}")
    shutil.rmtree(work, ignore_errors=True)
    return wrong == 0 and differ == 0


def pending(ours, before, source, place, count, rounds, load):
    work = os.path.join(place, "batch-pending")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    big = os.path.join(place, "another-programs-data")
    subset = os.path.join(work, "source")
    subprocess.run(["bash", "-c", copy_command(source, subset, count)], check=True)
    # The gigabyte is removed before each copy, unwritten: its dirty pages go with it.
    write_big = f"dd if=/dev/zero of={q(big)} bs=1M count=1024 status=none"
    commands = []
    builds = [("ours", ours)] + ([("before", before)] if before else [])
    for name, tool in builds:
        inplace = os.path.join(work, f"{name}-inplace")
        commands.append((f"{name} in place", f"{q(tool)} -batch {q(inplace)} {WORDS}",
                         f"rm -f {q(big)} && rm -rf {q(inplace)} && cp -r {q(subset)} {q(inplace)}", write_big))
    busy = start_load(load)
    try:
        measured = run_alternating(commands, work, rounds)
    finally:
        stop_load(busy)
        if os.path.exists(big):
            os.remove(big)
    loads = [value for m in measured.values() for value in m.loads]
    print(f"batch: {count} small files in place on {place} with 1 GiB of another program's data unwritten there,"
          f" {rounds} alternated rounds, {load} busy processes, load {min(loads):.1f}-{max(loads):.1f}; medians (least)")
    m = measured["ours in place"]
    extra = ""
    if before:
        b = measured["before in place"]
        wall_ratio = median(m.walls) / median(b.walls)
        extra = f"  /before wall {wall_ratio:4.2f} cpu {median(m.cpus) / median(b.cpus):4.2f} ({verdict(wall_ratio, 1.25)})"
    print(line("ours in place", m, extra))
    if before:
        print(line("before in place", measured["before in place"]))
    wrong = check_outputs(subset, [os.path.join(work, "ours-inplace")])
    print(f"batch:   our outputs {'as expected' if wrong == 0 else f'WRONG in {wrong} files'}")
    shutil.rmtree(work, ignore_errors=True)
    return wrong == 0


if __name__ == "__main__":
    kind, args = sys.argv[1], sys.argv[2:]
    if kind == "files":
        ours, before, older, source, place, count, rounds, load = args
        ok = files(ours, before, older, source, place, int(count), int(rounds), int(load))
    else:
        ours, before, source, place, count, rounds, load = args
        ok = pending(ours, before, source, place, int(count), int(rounds), int(load))
    sys.exit(0 if ok else 1)
