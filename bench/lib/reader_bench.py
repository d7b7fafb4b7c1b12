#!/usr/bin/env python3
"""What the reader benchmark cases (audio, image/video/document) share.

  reader_bench.py spread ROOT   copy ROOT/bases/* to 10,000 files in ten folders, then mark ROOT complete
  import reader_bench           the JSON runs of a bench program, timing a tool over the same files
"""
import json
import os
import shutil
import subprocess
import sys
import time

COPIES = 10000


def spread(root):
    bases = sorted(os.listdir(os.path.join(root, "bases")))
    for i in range(COPIES):
        base = bases[i % len(bases)]
        folder = os.path.join(root, f"d{i // 1000:02d}")
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(os.path.join(root, "bases", base), os.path.join(folder, f"{i:05d}_{base}"))
    shutil.rmtree(os.path.join(root, "bases"))
    # Written last, so an interrupted run draws the files again.
    open(os.path.join(root, ".complete"), "w").close()


class Runs:
    """One run of a Google Benchmark program over the files, beside tools run over the same files."""

    def __init__(self, bench, files):
        self.paths = sorted(os.path.join(d, f) for d, _, names in os.walk(files) for f in names
                            if not f.startswith("."))
        out = subprocess.run([bench, "--benchmark_format=json"], check=True, capture_output=True, text=True)
        self.runs = {b["run_name"]: b for b in json.loads(out.stdout)["benchmarks"]
                     if b.get("run_type") == "iteration"}

    def run(self, prefix):
        return next(b for name, b in self.runs.items() if name.startswith(prefix))

    @staticmethod
    def seconds(b):
        return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]

    def timed(self, command):
        names = b"\0".join(p.encode() for p in self.paths)
        start = time.perf_counter()
        subprocess.run(["xargs", "-0"] + command, input=names, check=False, capture_output=True)
        return time.perf_counter() - start


if __name__ == "__main__" and len(sys.argv) == 3 and sys.argv[1] == "spread":
    spread(sys.argv[2])
