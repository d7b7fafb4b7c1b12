#!/usr/bin/env bash
# The command line's checks run against the real program: each case runs it in a fresh folder and
# compares what it printed and what it left on disk with what is expected. The cases come in groups,
# one file each in app/tests/batch_checks/ (<name>.sh holds the shell function group_<name>), each run
# on its own with a fresh folder, so that ctest runs them side by side and reports each;
# app/CMakeLists.txt makes one ctest entry of every group, with the labels its function's line names.
# What the groups share is in batch_checks_lib.sh. A group ends 0 when its checks passed, 1 when one
# failed and 77 (ctest's skip) when one could not run here. Usage: batch_checks.sh <path of runeshift>
# [group]; without a group every group runs, one after another.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
    status=0
    for file in "$here"/batch_checks/*.sh; do
        group=$(basename "$file" .sh)
        bash "$0" "$1" "$group"
        code=$?
        [ $code = 0 ] || [ $code = 77 ] || status=1
    done
    exit $status
fi
if [ ! -f "$here/batch_checks/$2.sh" ]; then
    printf 'no group of checks named "%s"\n' "$2" >&2
    exit 2
fi
. "$here/batch_checks_lib.sh" "$1"
. "$here/batch_checks/$2.sh"
"group_$2"
finish
