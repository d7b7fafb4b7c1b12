#!/usr/bin/env bash
# Runs fuzz targets of the fuzzing build for a while each (see "Fuzzing" in CONTRIBUTING.md).
#   scripts/fuzz.sh [-b build-dir] [-t seconds] [-j jobs] [target...]
# Without targets it runs every one the build holds. Each target works on a scratch copy of its corpus
# in a folder this run makes for itself under the build folder, so that runs side by side never share
# one and what libFuzzer adds or reduces stays out of the repository; the run prints the folder at its
# end. Its findings land in findings/<target>-<kind>-<hash>. The exit status is 1 when any target found
# something, 2 when a target named is not built (nothing runs then).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
seconds=60
jobs=1
while getopts "b:t:j:" option; do
    case $option in
        b) build=$OPTARG ;;
        t) seconds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))

# One input must never take longer than this (libFuzzer's own default is 20 minutes). Under the
# sanitizers an input of any target takes well under a second: the targets that parse number lists
# lower the cap on the values a range gives (SetIntegerListRangeCap), and a search of the
# regular-expression engines that runs into its step budget takes a second or so once the target
# lowers the budget (SetRegExprStepBudget); an input that takes 25 s is a hang to look into.
timeout=25
# libFuzzer's own limit on the memory of the whole process.
rss_limit_mb=2048

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$build"/fuzz/*_fuzz; do
        [ -x "$program" ] && targets+=("$(basename "$program")")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz: build them first (see CONTRIBUTING.md)" >&2
    exit 2
fi

# A target named that the build lacks is a mistake of the call, not a finding: say so before anything
# runs.
missing=()
for name in "${targets[@]}"; do
    [ -x "$build/fuzz/$name" ] || missing+=("$name")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "not built in $build/fuzz: ${missing[*]} (build them first, see CONTRIBUTING.md)" >&2
    exit 2
fi

mkdir -p findings
scratch=$(mktemp -d "$build/fuzz/scratch.XXXXXX")

run_one() {
    local name=$1 status=0
    mkdir -p "$scratch/$name"
    # The corpus is copied; libFuzzer reads and writes the copy alone.
    if [ -d "fuzz/corpus/$name" ]; then
        cp -R "fuzz/corpus/$name/." "$scratch/$name/"
    fi
    # Past max_total_time libFuzzer finishes the input at hand; the outer limit only catches a run that
    # cannot stop at all.
    timeout $((seconds + 2 * timeout + 60)) "$build/fuzz/$name" -max_total_time="$seconds" -timeout="$timeout" \
        -rss_limit_mb="$rss_limit_mb" -artifact_prefix="findings/$name-" -print_final_stats=1 \
        "$scratch/$name" >"$scratch/$name.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$name.status"
}

running=0
for name in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$name" &
    running=$((running + 1))
done
wait

failed=()
for name in "${targets[@]}"; do
    status=FOUND
    if [ "$(cat "$scratch/$name.status")" = 0 ]; then
        status=ok
    else
        failed+=("$name")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log" 2>/dev/null || true)
    slowest=$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$scratch/$name.log" 2>/dev/null || true)
    # libFuzzer gives the slowest input's time in whole seconds.
    [ "$slowest" = 0 ] && slowest="<1"
    printf '%-28s %-5s runs %-9s slowest %s s\n' "$name" "$status" "${runs:-?}" "${slowest:-?}"
done

echo "scratch corpora and logs: $scratch"
if [ ${#failed[@]} -gt 0 ]; then
    echo "findings (see findings/ and the logs): ${failed[*]}" >&2
    exit 1
fi
