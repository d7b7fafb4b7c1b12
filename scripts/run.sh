#!/usr/bin/env bash
# Sets up what is missing (with apt-get), builds Runeshift in build/ and starts it with the given
# arguments; its exit code is the program's.
#   scripts/run.sh [file|folder|settings.rsx|key=value|-batch ...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >&2
cmake -S . -B build -G Ninja >&2
cmake --build build -j "$(nproc)" --target runeshift >&2
exec build/runeshift "$@"
