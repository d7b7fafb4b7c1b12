#!/usr/bin/env bash
# Installs, with apt-get, whatever a fresh Debian 12 machine lacks for building and testing Runeshift,
# and the extra packages named as arguments (the benchmarks' reference tools, for example).
# Quick when everything is present: it only asks dpkg.
#   scripts/setup.sh [package...]
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev
    # The oracle of the PDF reader's RC4 and AES, with which its tests write encrypted files.
    libssl-dev
    # Writes the encrypted PDFs that the PDF reader's tests read (they skip without it).
    qpdf
    # The readers' oracle for tags, frame rates and document values (its tests skip without it).
    libimage-exiftool-perl
    python3 fonts-dejavu-core rhash
    # The desktop's own MIME and default-application tools, the oracle of the file-association test.
    libglib2.0-bin shared-mime-info
    # An X server without a screen of its own, for the check of a display whose screen is missing.
    xvfb
    # The toolkit's Wayland platform, for the checks of a start on a compositor that never answers.
    qt6-wayland
    # Glyphs for the translations: Arabic, Cyrillic and the Chinese and Japanese characters.
    fontconfig fonts-noto-core fonts-noto-cjk
    # The toolkit's own translation tables: its file choosers' labels and buttons in the interface language.
    qt6-translations-l10n
    # The count of each source's opens in a batch run, and an ext4 image with whole-second times
    # for the check of a change within its read's second.
    strace e2fsprogs
    # A file system in user space, for the check of hard links whose status such a file system
    # shows late (it skips without it).
    bindfs
    # The fuzzing build's compiler and sanitizer runtimes; the test run's check that clang 14 compiles
    # what the fuzzing build compiles uses them too (it skips without them).
    clang-14 libclang-rt-14-dev
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# The reference tools the tests and benchmarks compare against are optional, so a python3 found
# elsewhere on PATH is as good as Debian's.
if command -v python3 >/dev/null 2>&1; then
    missing=("${missing[@]/python3/}")
fi
read -r -a missing <<<"${missing[*]}"

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
