#!/usr/bin/env bash
# A batch run killed (SIGKILL) at a random moment loses nothing: over 1,000 small files (Windows-1252,
# CR LF, each of its own content) converted to UTF-8 with LF
#   in place                  every file holds either its old bytes or its whole result,
#   into a save-folder        every source is unchanged, every target missing or its whole result,
#   into one with delfile=1   every file is either still at its source, unchanged (its target
#                             missing or whole), or gone from there with its whole result at the
#                             target: never missing from both, never half written,
# and at most one temporary file is left where the file system makes unnamed ones (a complete one,
# named just before it was to be renamed over its target). Each round kills one run
# per way and build at a moment drawn between its start and its usual end (measured first), the
# builds in turn, so that each meets the same load. Printed per way and build: the rounds, how many
# files a killed run had finished (median and range, and the runs killed after some of their files
# and before the last), the runs that left a temporary file and the most one left, the files found
# wrong (goal: none, and at most one temporary file a run), and the load seen. A way and build whose
# runs were all killed before their first file or after their last has shown nothing and fails.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding runeshift
#   RS_BENCH_DATA_DIR   where the files and their copies are made
# And for a run by hand:
#   RS_BENCH_BASE_BUILD_DIR  a build folder of another version of runeshift, killed in turn with ours
#   RS_BENCH_KILL_DIR     where the files are converted (default the data folder; a disk is what counts)
#   RS_BENCH_KILL_ROUNDS  rounds (default 20); RS_BENCH_KILL_FILES  files (default 1000)
source "$(dirname "$0")/../lib/common.sh"

export RUNESHIFT_ANSI_CODEPAGE=1252
export XDG_CONFIG_HOME=$data_dir/batch-config

python3 - "$build_dir/runeshift" "${RS_BENCH_BASE_BUILD_DIR:+$RS_BENCH_BASE_BUILD_DIR/runeshift}" \
    "${RS_BENCH_KILL_DIR:-$data_dir}/batch-killed" "${RS_BENCH_KILL_ROUNDS:-20}" "${RS_BENCH_KILL_FILES:-1000}" <<'PY'
import os, shutil, statistics, subprocess, sys, time

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from bench_data import Lcg

ours, before, work, rounds, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
shutil.rmtree(work, ignore_errors=True)
source = os.path.join(work, "source")
os.makedirs(source)
rng = Lcg(79)
old = {}
for i in range(count):
    lines = [b"file %d line %d: caf\xe9 na\xefve \x80 %d\r\n" % (i, n, rng.draw()) for n in range(1 + rng.draw() % 200)]
    old[f"f{i:04}.txt"] = b"".join(lines)
    with open(os.path.join(source, f"f{i:04}.txt"), "wb") as f:
        f.write(old[f"f{i:04}.txt"])
new = {name: data.decode("cp1252").replace("\r\n", "\n").encode() for name, data in old.items()}
words = ["enc=utf-8", "bom=no", "lb=lf"]
ways = {
    "in place": lambda d: [d + "/in"],
    "into a folder": lambda d: [d + "/in", f"save-folder={d}/out"],
    "delfile=1": lambda d: [d + "/in", f"save-folder={d}/out", "delfile=1"],
}
builds = [("ours", ours)] + ([("before", before)] if before else [])


def prepare(way):
    d = os.path.join(work, "run")
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(source, d + "/in")
    subprocess.run(["sync", "-f", d + "/in"], check=True)
    return d


def wrong_files(way, d):
    """The files found lost or half written, and the temporary files left."""
    wrong, left = [], 0
    for folder in (d + "/in", d + "/out"):
        if os.path.isdir(folder):
            left += sum(1 for n in os.listdir(folder) if n.startswith(".rs-"))
    for name in old:
        src, dst = os.path.join(d, "in", name), os.path.join(d, "out", name)
        at_source = open(src, "rb").read() if os.path.exists(src) else None
        at_target = open(dst, "rb").read() if os.path.exists(dst) else None
        if way == "in place":
            ok = at_source in (old[name], new[name])
        elif way == "into a folder":
            ok = at_source == old[name] and at_target in (None, new[name])
        else:
            ok = (at_source == old[name] and at_target in (None, new[name])) or (at_source is None and at_target == new[name])
        if not ok:
            wrong.append(name)
    return wrong, left


def done_files(way, d):
    if way == "in place":
        return sum(1 for n in old if open(os.path.join(d, "in", n), "rb").read() == new[n])
    out = os.path.join(d, "out")
    return len([n for n in os.listdir(out) if not n.startswith(".")]) if os.path.isdir(out) else 0


# The usual length of each run: the median of three runs that are not killed.
length = {}
for way, args in ways.items():
    for name, tool in builds:
        seconds = []
        for _ in range(3):
            d = prepare(way)
            start = time.perf_counter()
            subprocess.run([tool, "-batch", *args(d), *words], check=True, stdout=subprocess.DEVNULL)
            seconds.append(time.perf_counter() - start)
            wrong, left = wrong_files(way, d)
            if wrong or left or done_files(way, d) != count:
                sys.exit(f"batch_killed: a whole run {way} by {name} left {len(wrong)} files wrong, {left} temporary")
        length[way, name] = statistics.median(seconds)

results = {(way, name): {"done": [], "partial": 0, "wrong": 0, "left": 0, "most": 0} for way in ways
           for name, _ in builds}
loads = []
for _ in range(rounds):
    for way, args in ways.items():
        for name, tool in builds:
            d = prepare(way)
            loads.append(os.getloadavg()[0])
            delay = length[way, name] * (rng.draw() % 1000) / 1000
            run = subprocess.Popen([tool, "-batch", *args(d), *words], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            time.sleep(delay)
            run.kill()
            run.wait()
            wrong, left = wrong_files(way, d)
            r = results[way, name]
            r["done"].append(done_files(way, d))
            r["partial"] += 0 < r["done"][-1] < count or left > 0
            r["wrong"] += len(wrong)
            r["left"] += left > 0
            r["most"] = max(r["most"], left)
            if wrong:
                print(f"batch_killed: {way}, {name}, killed after {delay:.2f} s: wrong {', '.join(wrong[:5])}")
shutil.rmtree(work, ignore_errors=True)
print(f"batch_killed: {count} files, {rounds} rounds, load {min(loads):.1f}-{max(loads):.1f}")
failed = False
for (way, name), r in results.items():
    print(f"batch_killed:   {way:13} {name:6} whole run {length[way, name]:5.2f} s, killed runs had finished "
          f"{statistics.median(r['done']):4.0f} files (median, {min(r['done'])}-{max(r['done'])}; {r['partial']} runs "
          f"killed amid their files); runs that left a "
          f"temporary file {r['left']} (at most {r['most']}), files lost or half written {r['wrong']}")
    failed |= r["wrong"] > 0 or r["most"] > 1
    # Runs killed before their first file or after their last show nothing about a kill amid the files.
    if r["partial"] == 0:
        print(f"batch_killed:   {way:13} {name:6} NOT SHOWN: no run was killed amid its files")
        failed = True
sys.exit(1 if failed else 0)
PY
