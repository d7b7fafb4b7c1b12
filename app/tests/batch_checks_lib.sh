# What every group of app/tests/batch_checks.sh shares, sourced by it: the program's path, a fresh
# folder that goes with the group (and whatever it mounted there), the environment the checks expect,
# and the way a check reports. Usage: . batch_checks_lib.sh <path of runeshift>
set -u
r=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
d=$(mktemp -d)
# File systems a group mounts below $d; each is unmounted before the folder goes.
mounted=()
cleanup() {
    local m
    for m in ${mounted[@]+"${mounted[@]}"}; do umount -l "$m" 2>/dev/null; done
    rm -rf "$d"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$d/c
# The messages follow the locale; the checks expect English unless a case asks for a language.
unset LC_ALL LC_MESSAGES
export LANG=C
failures=0
skipped=0
# The exit code that tells ctest a check could not run here (its SKIP_RETURN_CODE).
skip_code=77

expect() { # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    else
        printf 'ok   %s\n' "$1"
    fi
}

# A check that cannot run here says so and why; the group then ends as skipped, never as passed.
skip() { # what, why
    printf 'skip %s (%s)\n' "$1" "$2"
    skipped=$((skipped + 1))
}

# Mounts a file system of the type at the folder (made if missing); fails where the user may not.
mount_at() { # type, options, folder
    mkdir -p "$3"
    mount -t "$1" ${2:+-o "$2"} "$1" "$3" 2>/dev/null || return 1
    mounted+=("$3")
}

# Whether the checks may act as another user: root with setpriv at hand.
can_drop_to_other_user() { [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; }

# A library preloaded into a run holds it at its first flush, where every result of its first group
# waits for its commit and none has taken its target's name yet (tests/batch_hold_preload.cpp): it
# says so through the FIFO "reached" in the folder RS_BATCH_HOLD names and waits on the FIFO "go". In
# a program built with the sanitizers their runtime is preloaded ahead of the library, which is built
# without them.
hold_lib=$(dirname "$r")/rs_batch_hold.so
hold_preload() { # the LD_PRELOAD value that holds a run of the program
    local runtimes
    runtimes=$(ldd "$r" 2>/dev/null | awk '/lib(asan|ubsan)\.so/ { print $3 }' | paste -sd:)
    echo "${runtimes:+$runtimes:}$hold_lib"
}

# The group's end: 1 when a check failed, the skip code when a check could not run, else 0.
finish() {
    if [ $failures -gt 0 ]; then
        exit 1
    elif [ $skipped -gt 0 ]; then
        exit $skip_code
    fi
    exit 0
}
