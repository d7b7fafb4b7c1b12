#!/usr/bin/env bash
# Sets up, builds and runs every test of Runeshift.
#   scripts/test.sh             normal build in build/, then the text and hash libraries once more without SIMD
#                               (build-nosimd/), so that the plain paths of the kernels are tested too
#   scripts/test.sh --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
# A new compiler warning fails the run, so none creeps in unnoticed.
options=(-DRS_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    build_dir=build-sanitize
    options+=(-DRS_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

bash scripts/setup.sh
# The tests' scripts and oracles run the system's own python3 (the one setup.sh installs): a version
# manager's wrapper found first on PATH starts dozens of processes for each call, which on a busy
# machine costs more than the checks themselves.
export PATH="/usr/bin:$PATH"
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja "${options[@]}"
cmake --build "$build_dir" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

if [ "$build_dir" = build ]; then
    cmake -S . -B build-nosimd -G Ninja -DRS_NO_SIMD=ON -DRS_BUILD_FUZZERS=OFF -DRS_WERROR=ON
    cmake --build build-nosimd -j "$jobs"
    ctest --test-dir build-nosimd --output-on-failure -j "$jobs"
fi
