#!/usr/bin/env bash
# The font chooser's font list beside fontconfig's own listing of the same fonts: the time to take
# the installed fonts (LoadSystemFonts, in process) against `fc-list : family spacing weight` (a
# process of its own, which starts, reads its cache and prints), the time to classify every font,
# and how often the drawn "fixed width" agrees with fontconfig's spacing=mono (100) per family.
# Goal: opening the chooser waits for LoadSystemFonts only, within a few times fc-list.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/fonts_bench
source "$(dirname "$0")/../lib/common.sh"

if ! command -v fc-list >/dev/null; then
    echo "fonts: fc-list not found, skipped"
    exit 0
fi

python3 - "$build_dir/bench/fonts_bench" <<'PY'
import json, statistics, subprocess, sys, time

program = sys.argv[1]
out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True)
runs = json.loads(out.stdout)["benchmarks"]
mean = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "mean"}

def millis(b):
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]

load = mean["BM_LoadSystemFonts/real_time"]
classify = [b for b in runs if b["run_name"].startswith("BM_ClassifyAllFonts")][0]

times = []
for _ in range(5):
    start = time.perf_counter()
    listing = subprocess.run(["fc-list", ":", "family", "spacing", "weight"], check=True, capture_output=True,
                             text=True).stdout
    times.append((time.perf_counter() - start) * 1000)
fc_ms = statistics.median(times)

# fontconfig: a family is mono when one of its faces has spacing=100; every alias name counts.
mono = {}
for line in listing.splitlines():
    fields = line.split(":")
    names = fields[0].replace("\\-", "-").split(",")
    spacing = next((f.split("=", 1)[1] for f in fields[1:] if f.startswith("spacing=")), "0")
    for name in names:
        mono[name] = mono.get(name, False) or spacing == "100"

ours = subprocess.run([program, "--fixed-width-list"], check=True, capture_output=True, text=True).stdout
both = agree = 0
for line in ours.splitlines():
    name, fixed = line.split("\t")[:2]
    if name in mono:
        both += 1
        agree += (fixed == "1") == mono[name]

print(f"fonts: {int(load['families'])} families (fc-list {len(mono)} names); LoadSystemFonts {millis(load):.1f} ms, "
      f"fc-list : family spacing weight {fc_ms:.1f} ms, time ratio {millis(load) / fc_ms:.2f}x; "
      f"classifying every font {millis(classify):.0f} ms; fixed width agrees with spacing=mono for "
      f"{agree} of {both} families ({100.0 * agree / max(both, 1):.0f}%)")
PY
