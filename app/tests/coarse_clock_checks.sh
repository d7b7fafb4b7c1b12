#!/usr/bin/env bash
# A source on a file system that keeps whole seconds, converted into a folder on a file system whose
# clock ticks finely, and written again with as many bytes within the second of its read: its size
# and times stay as they were read, so only its bytes can tell. The source is judged by its own file
# system's tick, compared by its bytes before its result takes the target's name, and so the result
# replaces nothing: "the file changed while it was read", exit 1, and with delfile=1 the source
# stays, holding the new text. Five runs, since the rewrite falls in the read's second only in most;
# a run where it does not is told by the times, with the same outcome.
# The source lies on an ext4 image made with 128-byte inodes (whole seconds), mounted through a loop
# device. A writer rewrites "hello small" into the source while the run reads it, until the run is
# held at its first flush (by the library that tests/batch_hold_preload.cpp builds beside the
# program), then writes "HELLO SMALX" once, within milliseconds of the read.
# Usage: coarse_clock_checks.sh <path of runeshift>. Ends 77 (skipped) where no image can be made or
# mounted (not root, no loop device) or the hold library is missing.
. "$(dirname "${BASH_SOURCE[0]}")/batch_checks_lib.sh" "$1"
# Nothing here can run without the hold, the image or its mount: each ends the script as skipped.
skip_all() { skip "$1" "$2"; finish; }
[ -f "$hold_lib" ] || skip_all "the same-second rewrite" "no $(basename "$hold_lib") beside the program"
command -v mkfs.ext4 >/dev/null || skip_all "the same-second rewrite" "no mkfs.ext4"

truncate -s 32M "$d/img"
mkfs.ext4 -q -F -I 128 "$d/img" >/dev/null 2>&1 || skip_all "the same-second rewrite" "mkfs.ext4 cannot make an image"
mkdir -p "$d/src" "$d/out"
mount -o loop "$d/img" "$d/src" 2>/dev/null \
    || skip_all "the same-second rewrite" "the image cannot be mounted (no loop device or not root)"
mounted+=("$d/src")
[ "$(stat -c %d "$d/src")" != "$(stat -c %d "$d/out")" ] || skip_all "the same-second rewrite" "the target folder is on the image's device"
s=$d/src

same_second_run() { # runeshift arguments after the files...
    local pid writer
    rm -rf "$s"/* "$d/hold" && mkdir -p "$d/hold"
    mkfifo "$d/hold/reached" "$d/hold/go"
    printf 'hello small\n' >"$s/small.txt"
    head -c 2000000 /dev/zero | tr '\0' 'b' >"$s/big.txt"
    printf 'old target\n' >"$d/out/small.txt"
    (while [ ! -e "$d/hold/stop" ]; do printf 'hello small\n' 1<>"$s/small.txt"; done
        printf 'HELLO SMALX\n' 1<>"$s/small.txt") &
    writer=$!
    RS_BATCH_HOLD=$d/hold LD_PRELOAD=$(hold_preload) "$r" -batch "$s/small.txt" "$s/big.txt" "$@" 2>"$d/err" &
    pid=$!
    # Only the shell's own commands between the hold and the last write, which keeps them close.
    read -r _ <"$d/hold/reached"
    : >"$d/hold/stop"
    wait $writer
    timeout 60 sh -c 'echo go >"$1"' sh "$d/hold/go"
    wait $pid
    echo "rc=$?"
    sed "s|^[^:]*: $d/||" "$d/err"
    cat "$s/small.txt" "$d/out/small.txt"
    test -e "$s/big.txt" || echo "big.txt converted and deleted"
}

# The image's stamps carry no nanoseconds, the target folder's do.
touch "$s/probe" "$d/out/probe"
expect "the image keeps whole seconds" "000000000" "$(stat -c %y "$s/probe" | sed 's/.*\.\([0-9]*\).*/\1/')"
rm -f "$s/probe" "$d/out/probe"

once='rc=1
src/small.txt: Error - Loading Failed (the file changed while it was read)
HELLO SMALX
old target
big.txt converted and deleted'
got=$(for i in 1 2 3 4 5; do same_second_run enc=utf-16le save-folder="$d/out" delfile=1; done)
expect "whole-second source rewritten within its second, into a folder elsewhere, delfile=1" \
    "$(for i in 1 2 3 4 5; do echo "$once"; done)" "$got"

finish
