#!/bin/bash
# Ways the window's start fails after its display check let it go on, each of which must end with
# the program's message and exit code 2 (never an abort with a core dump, never the exit code 1 that
# tells a script some files failed, never a wait without end):
#   linuxfb     the frame buffer platform with a device that is no frame buffer (/dev/zero, a
#               regular file), chosen in the environment and on the command line;
#   x-drop      an X server that lets the client in with a valid setup and then closes, over the
#               local socket and over TCP;
#   x-silent    an X server that accepts the connection and never answers, over both.
# The X servers are tests/fake_x_server.cpp. Usage: start_failures.sh <case> <runeshift>
# <fake_x_server>. Exit 77 (skipped) where the case cannot run: its platform plugin is not
# installed, or no stand-in server can listen.
set -u
case_name=$1 r=$2 server=$3
skip() { echo "skip: $*"; exit 77; }
d=$(mktemp -d)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$d"; }
trap cleanup EXIT
ulimit -c 0
failed=0
# expect_start <label> <command...>: the run must end with 2 and the message, within a bound that
# a busy machine keeps (the display check itself waits at most a few seconds).
expect_start() {
    local label=$1 rc
    shift
    timeout 60 "$@" >"$d/out" 2>&1 </dev/null
    rc=$?
    if [ $rc -eq 2 ] && grep -q '^runeshift: the window needs a display' "$d/out"; then
        echo "ok: $label"
    else
        echo "FAIL: $label ended with $rc:"
        cat "$d/out"
        failed=1
    fi
}
start_server() { # mode transport: starts the stand-in and sets display to its number
    exec 4< <(exec "$server" "$1" "$2" 300)
    server_pid=$!
    read -r -t 30 display <&4 || skip "the stand-in X server cannot listen ($2)"
}
stop_server() {
    kill "$server_pid" 2>/dev/null
    server_pid=
    exec 4<&-
}
# The toolkit's platform plugins, beside the core library the program uses.
qt_core=$(ldd "$r" 2>/dev/null | awk '/libQt6Core\.so/ { print $3 }')
platforms=$(dirname "${qt_core:-/nonexistent/x}")/qt6/plugins/platforms
need_plugin() { [ -f "$platforms/libq$1.so" ] || skip "the $1 platform is not installed"; }
case $case_name in
linuxfb)
    need_plugin linuxfb
    : >"$d/regular"
    for device in /dev/zero "$d/regular"; do
        expect_start "QT_QPA_PLATFORM=linuxfb:fb=$device" env -u DISPLAY -u WAYLAND_DISPLAY \
            QT_QPA_PLATFORM=linuxfb:fb=$device "$r"
        expect_start "-platform linuxfb:fb=$device" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
            "$r" -platform linuxfb:fb=$device
    done
    ;;
x-drop | x-silent)
    need_plugin xcb
    mode=${case_name#x-}
    for transport in unix tcp; do
        start_server "$mode" "$transport"
        host=
        [ "$transport" = tcp ] && host=127.0.0.1
        expect_start "$mode over $transport" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XAUTHORITY=/dev/null \
            DISPLAY=$host:$display "$r"
        stop_server
    done
    ;;
*)
    echo "unknown case $case_name"
    exit 1
    ;;
esac
exit $failed
