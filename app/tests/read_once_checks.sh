#!/usr/bin/env bash
# A batch run over a searched folder of small text files and binary files, with the "only text
# files" filter on (the default): each source is opened once (the binary test, the detection and the
# conversion share one read), a binary file is left out without a word (exit code 0, no target, no
# target folder made for it), and the numbers in the targets' names run over the text files alone,
# without a gap where a binary file was found. Counts the opens with strace; exits 77 (skipped) where
# strace is missing or cannot trace here. Usage: read_once_checks.sh <path of runeshift>
. "$(dirname "${BASH_SOURCE[0]}")/batch_checks_lib.sh" "$1"

# The leak checker of a program built with the sanitizers cannot work under a tracer, and stops it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
if ! command -v strace >/dev/null 2>&1 || ! strace -f -qq -e trace=openat -o "$d/probe" true 2>/dev/null; then
    skip "the count of opens" "strace is missing or cannot trace here"
    finish
fi

check() { # name, condition result (0 = holds), detail
    if [ "$2" -eq 0 ]; then
        printf 'ok   %s\n' "$1"
    else
        printf 'FAIL %s\n%s\n' "$1" "$3"
        failures=$((failures + 1))
    fi
}

in=$d/in
mkdir -p "$in/sub" "$in/only-binary"
texts=()
for i in $(seq 1 12); do
    printf 'line %d\r\nnext\r\n' "$i" >"$in/t$i.txt"
    texts+=("$in/t$i.txt")
done
for i in $(seq 1 4); do
    printf 'sub %d\r\n' "$i" >"$in/sub/s$i.txt"
    texts+=("$in/sub/s$i.txt")
done
binaries=("$in/b1.txt" "$in/sub/b2.txt" "$in/only-binary/b3.txt")
printf 'bin\x01ary\r\n' >"${binaries[0]}"
printf '\x00\x00\x00\x02' >"${binaries[1]}"
printf 'esc\x1b\r\n' >"${binaries[2]}"
before=$(cd "$in" && find . -type f -exec md5sum {} + | sort)
# The target folders of the text files exist; the one of the folder that holds only a binary file
# does not. (A file whose target folder the run must make is tested before the folder is made: that
# file alone is read twice.)
mkdir "$in/o" "$in/sub/o"
# A source whose last change is within a few hundredths of a second (the clock's tick and a margin)
# of its read is read once more, by design, to see that it did not change again within that tick
# (the same-tick checks test that). The run starts once the file system's clock has moved a tenth of
# a second past the sources' last change, so that each is read once however fast the machine is.
newest=$(find "$in" -type f -exec stat -c '%.9Z' {} + | sort -n | tail -1)
until touch "$d/tick" && awk -v now="$(stat -c '%.9Z' "$d/tick")" -v last="$newest" \
    'BEGIN { exit !(now - last > 0.1) }'; do
    sleep 0.02
done

strace -f -qq -e trace=openat -o "$d/trace" "$r" -batch "$in" save-folder=%folder%/o save-name=%name%-%num% \
    enc=utf-8 lb=lf >"$d/said" 2>&1
rc=$?
check "exit code 0 and nothing said" $(( rc != 0 || $(wc -c <"$d/said") != 0 )) "rc=$rc; $(cat "$d/said")"

# Each source, text or binary, is opened once for reading: by its path, or by its name in its folder
# held open (every source's name is its own here).
opens=""
for f in "${texts[@]}" "${binaries[@]}"; do
    n=$(grep -E -e "\"$f\"" -e "openat\([0-9]+, \"$(basename "$f")\"" "$d/trace" | grep -c 'O_RDONLY')
    [ "$n" -eq 1 ] || opens+="$f opened $n times"$'\n'
done
check "each source opened once" $([ -z "$opens" ]; echo $?) "$opens"

# Binary files: untouched, no target, and no target folder made for the one alone in its folder.
after=$(cd "$in" && find . -path '*/o' -prune -o -type f -exec md5sum {} + | sort)
check "sources kept" $([ "$before" = "$after" ]; echo $?) "$(diff <(echo "$before") <(echo "$after"))"
left=$(find "$in" -path '*/o/*' -name 'b*')
check "no target for a binary file" $([ -z "$left" ] && [ ! -e "$in/only-binary/o" ]; echo $?) \
    "$left $(ls -d "$in/only-binary/o" 2>/dev/null)"

# The text files are numbered from 1 to their count, whatever order the folders list them in.
numbers=$(find "$in" -path '*/o/*' -type f | sed 's/.*-\([0-9]*\)\.txt$/\1/' | sort -n | tr '\n' ' ')
check "numbered over the text files alone" $([ "$numbers" = "$(seq -s ' ' 1 ${#texts[@]}) " ]; echo $?) \
    "numbers: $numbers"
converted=""
for f in "${texts[@]}"; do
    name=$(basename "$f" .txt)
    target=$(ls "$(dirname "$f")"/o/"$name"-*.txt 2>/dev/null)
    [ -n "$target" ] && [ "$(tr -d '\r' <"$f")" = "$(cat "$target")" ] || converted+="$f: no converted target"$'\n'
done
check "each text file converted" $([ -z "$converted" ]; echo $?) "$converted"

finish
