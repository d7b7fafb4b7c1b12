#!/usr/bin/env bash
# Sets up what is missing (with apt-get), builds Runeshift in build/ and starts it with the given
# arguments from the folder it was called in (relative paths mean what the caller means); its exit
# code is the program's. The set-up and build stay quiet unless they fail, so that a batch run's
# stderr holds only the program's own error lines.
#   scripts/run.sh [file|folder|settings.rsx|key=value|-batch ...]
set -euo pipefail
caller_dir=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! (cd "$root" && bash scripts/setup.sh && cmake -S . -B build -G Ninja \
    && cmake --build build -j "$(nproc)" --target runeshift) >"$log" 2>&1; then
    cat "$log" >&2
    exit 2
fi
cd "$caller_dir"
"$root/build/runeshift" "$@"
