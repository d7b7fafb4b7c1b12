#!/usr/bin/env bash
# The 8-bit regular-expression engine against std::regex (ECMAScript) and PCRE2's interpreter (no
# JIT) on the same 50 MiB of English-like prose, counting all matches of three patterns: led by a
# literal, led by a class, and digits between word boundaries. PCRE2's development files are
# installed by bench/setup_regex.sh when missing; without them only std::regex is compared.
# For each pattern three runeshift figures are printed: Exec with the copy of its input that it makes
# (the other engines make none), the search of the caller's text in place (ExecInPlace, no copy), and
# the search of the copy the engine already holds.
# Rows of hard cases time the searches whose work once exploded (a nested name filter over 500 names
# beside the plain one, a*a*c, x.*foo over 1 MB, tag values of 10 KB and 1 MB), with the bits their
# marks of failed states took.
# A last row times the matcher's backtracking: five patterns of nested repeats, each searched in five
# subjects of 22 to 30 characters, most of them ending at the step budget; PCRE2 runs the same set
# under its own match limit (std::regex, without one, is left out).
# Last, the 16-bit engine (the name filter's) in instructions that callgrind counts inside the search
# alone: the three searches over the first 3 MB of the same prose, five searches that begin with a
# group (which the screen takes by the unit the group begins with) and two name filters over 10,000
# names, against the engine of commit $RS_REGEX_BASE (6489490 unless set), whose text engine is built
# in the data folder from that commit's files. Skipped when valgrind or the commit is missing.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/regex_bench
#   RS_BENCH_DATA_DIR   where the data file is made if missing (regex_text.txt, by the benchmark itself)
#   RS_BENCH_JOBS       the build's parallel jobs (all cores when unset)
source "$(dirname "$0")/../lib/common.sh"
cd "$bench_lib_dir/../.."
jobs=${RS_BENCH_JOBS:-$(nproc)}

# PCRE2 comes in only when it was found at configure time: install it, then configure again.
bash bench/setup_regex.sh || echo "PCRE2 could not be installed; comparing with std::regex only"
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target regex_bench regex_units >/dev/null

json=$("$build_dir/bench/regex_bench" --benchmark_format=json 2>/dev/null)

python3 - "$json" <<'PY'
import json, sys

report = json.loads(sys.argv[1])
runs = {}
for b in report["benchmarks"]:
    if b.get("run_type", "iteration") != "iteration":
        continue
    if b.get("error_occurred"):
        sys.exit(f"{b['name']} failed: {b.get('error_message', '')}")
    parts = b["name"].split("/")
    if parts[0] == "BM_RuneshiftHardCases":
        runs[("hard", int(parts[1]))] = (b["real_time"], int(b["matches"]), int(b["given_up"]), int(b["mark_bits"]))
        continue
    if "Backtracking" in parts[0]:
        runs[parts[0]] = (b["real_time"], int(b["matches"]), int(b["given_up"]))
        continue
    runs[(parts[0], int(parts[1]))] = (b["bytes_per_second"] / 1e6, int(b["matches"]))

names = ["literal-led /Holmes, [A-Z][a-z]+/", "class-led /[A-Z][a-z]*ing/", r"word boundaries /\b[0-9]{2,4}\b/"]
tools = [("BM_StdRegex", "std::regex"), ("BM_Pcre2NoJit", "PCRE2 (no JIT)")]
for pattern, name in enumerate(names):
    ours, our_matches = runs[("BM_Runeshift", pattern)]
    held, _ = runs[("BM_RuneshiftHeldCopy", pattern)]
    in_place, _ = runs[("BM_RuneshiftInPlace", pattern)]
    for key, tool in tools:
        if (key, pattern) not in runs:
            continue
        theirs, their_matches = runs[(key, pattern)]
        note = "" if their_matches == our_matches else f"  (MISMATCH: {our_matches} matches, {tool} {their_matches})"
        print(f"regex {name}, 50 MiB: runeshift {ours:.0f} MB/s, {tool} {theirs:.0f} MB/s, ratio {ours / theirs:.2f}"
              f"; in place {in_place:.0f} MB/s, ratio {in_place / theirs:.2f}"
              f"; search of the held copy {held:.0f} MB/s, ratio {held / theirs:.2f}{note}")

ours_ms, matches, given_up = runs["BM_RuneshiftBacktracking"]
line = f"regex backtracking, 5 patterns x 5 subjects: runeshift {ours_ms:.0f} ms ({matches} matches, {given_up} given up)"
if "BM_Pcre2NoJitBacktracking" in runs:
    theirs_ms, their_matches, their_given_up = runs["BM_Pcre2NoJitBacktracking"]
    line += (f", PCRE2 (no JIT) {theirs_ms:.0f} ms ({their_matches} matches, {their_given_up} given up)"
             f", ratio {theirs_ms / ours_ms:.2f}")
print(line)

hard = ["nested name filter /(\\w+[ _-]?)+\\d{4}/, 500 names", "plain name filter /.*\\d{4}/, 500 names",
        "/a*a*c/, 8,000 a's then bc", "/x.*foo/, 1 MB", "/.*(love|heart).*rain.*/, 10 KB value",
        "/.*(love|heart).*rain.*/, 1 MB value", "nested name filter, one 255-character name"]
for index, name in enumerate(hard):
    ms, matches, given_up, bits = runs[("hard", index)]
    print(f"regex hard case {name}: {ms:.2f} ms ({matches} matches, {given_up} given up, marks {bits} bits = {bits / 8 / 1024:.1f} KiB)")
nested, plain = runs[("hard", 0)][0], runs[("hard", 1)][0]
print(f"regex nested name filter against the plain one: {nested / plain:.1f}x")
PY

# The 16-bit engine against the older commit's, in instructions inside the search.
base=${RS_REGEX_BASE:-6489490}
if ! command -v valgrind >/dev/null || ! git cat-file -e "$base^{commit}" 2>/dev/null; then
    echo "skip regex 16-bit instruction counts (valgrind or commit $base missing)"
    exit 0
fi
base_src=$data_dir/regex-base-$base
if [ ! -e "$base_src/.complete" ]; then
    rm -rf "$base_src"
    mkdir -p "$base_src"
    git archive "$base" | tar -x -C "$base_src"
    touch "$base_src/.complete"
fi
cmake -S "$base_src" -B "$base_src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRS_BUILD_TESTS=OFF \
    -DRS_BUILD_FUZZERS=OFF -DRS_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$base_src/build" -j "$jobs" --target rs_textengine >/dev/null
# The same program and flags against the older engine: its headers, its libraries.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
"$compiler" -std=c++20 -O3 -DNDEBUG -I"$base_src" -I. bench/regex_units.cpp \
    "$base_src/build/textengine/librs_textengine.a" "$base_src/build/foundation/librs_foundation.a" \
    "$base_src/build/platform/librs_platform.a" "$(find /usr/lib -name 'libQt6Core.so.6' -print -quit)" \
    -o "$base_src/regex_units"
count() {
    local out
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*RunMeasured*' "$@" >/dev/null 2>&1
    callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
    rm -f "$out"
}
row() {
    local name=$1 ours theirs
    shift
    ours=$(count "$build_dir/bench/regex_units" "$@")
    theirs=$(count "$base_src/regex_units" "$@")
    python3 -c "import sys; o, t = int(sys.argv[2]), int(sys.argv[3]); print(f'regex 16-bit {sys.argv[1]}: runeshift {o / 1e6:.1f} M instructions, $base {t / 1e6:.1f} M, ratio {t / o:.2f} ({(o - t) / t * 100:+.1f} %)')" "$name" "$ours" "$theirs"
}
row "literal-led /Holmes, [A-Z][a-z]+/, 3 MB" search W 0
row "class-led /[A-Z][a-z]*ing/, 3 MB" search W 1
row "word boundaries /\\b[0-9]{2,4}\\b/, 3 MB" search W 2
row "group-led /(Holmes), [A-Z][a-z]+/, 3 MB" search W 3
row "group-led /([A-Z][a-z]*)ing/, 3 MB" search W 4
row "group-led /(\\b[0-9]{2,4})\\b/, 3 MB" search W 5
row "group-led /(a)\\d/, 3 MB" search W 6
row "group-led /(th)e/, 3 MB" search W 7
row "name filter /report|review/, 10,000 names" names 0
row "name filter /\\b[0-9]{2,4}\\b/, 10,000 names" names 1
