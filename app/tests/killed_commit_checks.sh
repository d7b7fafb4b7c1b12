#!/bin/bash
# A run that may not name an unnamed temporary file by its descriptor (no /proc, not root) writes
# named temporary files from the start; killed at its commit, it leaves at most the one it held.
# Run as an unprivileged user, without /proc (a mount namespace of its own), at descriptor limits of
# 64 and 256 with 300 files in place; held at its commit's first flush by the preloaded hold library
# (tests/batch_hold_preload.cpp), then killed with SIGKILL.
# Usage: killed_commit_checks.sh <runeshift>. Exit 77 (skipped) where it cannot run: not root, no
# new mount namespace, no setpriv, no hold library, or a program built with the sanitizers (their
# runtime needs /proc).
set -u
r=$1
hold_lib=$(dirname "$r")/rs_batch_hold.so
skip() { echo "skip: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root to run as another user"
command -v setpriv >/dev/null || skip "no setpriv"
[ -f "$hold_lib" ] || skip "no hold library"
! ldd "$r" 2>/dev/null | grep -q 'libasan\.so' || skip "a program built with the sanitizers needs /proc"
unshare -m sh -c 'umount -l /proc' 2>/dev/null || skip "/proc cannot be unmounted here"
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
chmod 755 "$d"
# The other user must reach the folder, the program and its library; where the program was built in a
# folder that user cannot enter (root's own 0700 home), a copy beside the files stands in for it.
setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$d" || skip "another user cannot reach $d"
if ! setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'test -x "$0" && test -r "$1"' "$r" "$hold_lib"; then
    mkdir "$d/program" && cp "$r" "$hold_lib" "$d/program/" && chmod -R go+rX "$d/program"
    r=$d/program/$(basename "$r")
    hold_lib=$d/program/$(basename "$hold_lib")
fi
status=0
for limit in 64 256; do
    rm -rf "$d/fd" && mkdir -p "$d/fd/in" "$d/fd/hold" "$d/fd/h"
    mkfifo "$d/fd/hold/reached" "$d/fd/hold/go"
    for i in $(seq 1 300); do printf 'f%s\r\n' $i >"$d/fd/in/f$i.txt"; done
    chown -R 65534:65534 "$d/fd"
    unshare -m sh -c 'umount -l /proc && test ! -e /proc/self && ulimit -n "$3" &&
        exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$0/h" XDG_CONFIG_HOME="$0/h" \
            RS_BATCH_HOLD="$0/hold" LD_PRELOAD="$2" "$1" -batch "$0/in" enc=utf-16le' \
        "$d/fd" "$r" "$hold_lib" "$limit" 2>/dev/null &
    pid=$!
    # The run opens "reached" once it is held; a run that ends first opens nothing, so the wait is
    # bounded.
    timeout 120 cat "$d/fd/hold/reached" >/dev/null
    # unshare, sh, setpriv and env each give their process to the next: the one started is the run.
    kill -KILL $pid 2>/dev/null
    wait $pid
    rc=$?
    named=$(find "$d/fd/in" -name '.rs-*' | wc -l)
    files=$(find "$d/fd/in" -type f | wc -l)
    echo "ulimit -n $limit rc=$rc named temporaries: $named files: $((files - named))"
    if [ "$named" -gt 1 ] || [ "$((files - named))" -ne 300 ]; then
        echo "FAIL: more than one named temporary file left, or a file lost"
        status=1
    fi
done
exit $status
