#!/bin/bash
# Ways the window's start fails after its display check let it go on, each of which must end with
# the program's message and exit code 2 (never an abort with a core dump, never the exit code 1 that
# tells a script some files failed, never a wait without end), and without the X client library's
# own report of a broken connection (which means that its handler, not the start's, was in place);
# where the display took the check's connection and did not answer it, or let the check in and then
# stopped answering, the message names that display and the step the start was at, since such a
# display is slow or stopped, not missing:
#   linuxfb          the frame buffer platform with a device that is no frame buffer (/dev/zero, a
#                    regular file), chosen in the environment and on the command line;
#   x-<mode>         a stand-in X server (tests/fake_x_server.cpp, which describes its modes) over the
#                    local socket and over TCP:
#     x-drop           lets every client in with a valid setup and then closes;
#     x-silent         accepts every connection and never answers;
#     x-stall          answers every setup and no request after it (the toolkit waits for ever);
#     x-first-silent   answers the check's connection, never the toolkit's;
#     x-first-drop     answers the check's connection, closes the toolkit's at once;
#     x-window-stall   answers everything until the first window is asked for, then nothing;
#     x-window-drop    the same, closing the connection there;
#     x-map-drop       the same, closing the connection when the first window is asked to show;
#     x-error          fails every request while the toolkit connects (the X client library ends the
#                      process with exit code 1);
#     x-unimplemented  fails them with an error the X client library lets pass (the toolkit crashes);
#   wayland-silent   a Wayland socket that takes the toolkit in and never answers;
#   wayland-drop     a Wayland socket that takes the toolkit in and closes the connection (the
#                    toolkit's Wayland platform ends the process with exit code 1 at once);
#   wayland-full     a Wayland socket that takes no one in (the check waits to be taken in);
#   held-by-pipe     a start held by a pipe the toolkit opens, not by its display (offscreen, and an
#                    X server that answers): the message says the display answered;
#   zip-warning      not a failure: a start that waits for the user to confirm its warning (the
#                    program in a folder whose name ends in ".zip") waits as long as the user likes,
#                    beyond the bound of a start's step, while its display answers.
# The Wayland socket is tests/fake_wayland_socket.py. A start that waits stays within the bound of a
# start's step; the bound of this script only tells such a wait from one without end. Usage:
# start_failures.sh <case> <runeshift> <fake_x_server>. Exit 77 (skipped) where the case cannot run:
# its platform plugin is not installed, or no stand-in server can listen; and where a part of it
# cannot (the writes that meet a closed connection, without strace that can raise a signal) and the
# rest passed.
set -u
case_name=$1 r=$2 server=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
skip() { echo "skip: $*"; exit 77; }
# A part of the case that cannot run here: said so, and the case ends as skipped unless it failed.
skipped=0
skip_part() { echo "skip: $*"; skipped=1; }
d=$(mktemp -d)
chmod 700 "$d"
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$d"; }
trap cleanup EXIT
ulimit -c 0
failed=0
# The message of a display that cannot be used, and the one of a display that took longer than the
# bound on a step to answer (<display> named as the message names it, and the bound in seconds: 5
# for the check before the toolkit starts, 10 for each of the start's steps): the display and the step.
no_display='^runeshift: the window needs a display'
not_answered() {
    echo "^runeshift: the $1 did not answer within ${2:-10} s while the window was (connecting to it|being made|being shown); "
}
want=$no_display
# expect_start <label> <command...>: the run must end with 2 and the message $want (an extended
# regular expression), and without the X client library's own report of a broken connection.
expect_start() {
    local label=$1 rc
    shift
    timeout 60 "$@" >"$d/out" 2>&1 </dev/null
    rc=$?
    if [ $rc -eq 2 ] && grep -Eq "$want" "$d/out" \
        && ! grep -q -e '^XIO:' -e '^X connection to .* broken' "$d/out"; then
        echo "ok: $label"
    else
        echo "FAIL: $label ended with $rc:"
        cat "$d/out"
        failed=1
    fi
}
# start_server <command...>: starts a stand-in that prints one line once it listens; that line is
# left in $ready.
start_server() {
    exec 4< <(exec "$@")
    server_pid=$!
    read -r -t 30 ready <&4 || skip "the stand-in server cannot listen ($*)"
}
stop_server() {
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=
    exec 4<&-
}
# The toolkit's platform plugins, beside the core library the program uses.
qt_core=$(ldd "$r" 2>/dev/null | awk '/libQt6Core\.so/ { print $3 }')
platforms=$(dirname "${qt_core:-/nonexistent/x}")/qt6/plugins/platforms
need_plugin() { [ -f "$platforms/libq$1.so" ] || skip "the $1 platform is not installed"; }
# The program's own files (settings, the runtime folder) in a folder of the run's own.
home=$d/home
mkdir -m 700 "$home"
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
x-*)
    need_plugin xcb
    mode=${case_name#x-}
    for transport in unix tcp; do
        start_server "$server" "$mode" "$transport" 300
        host=
        [ "$transport" = tcp ] && host=127.0.0.1
        # A server that takes the check's connection and never answers, or lets the check in and
        # then stops answering, is slow, not missing: the message names it and the step the start
        # was at.
        case $mode in
        silent) want=$(not_answered "X11 display \"$host:$ready\"" 5) ;;
        stall | first-silent | window-stall) want=$(not_answered "X11 display \"$host:$ready\"") ;;
        *) want=$no_display ;;
        esac
        x_start=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XAUTHORITY=/dev/null HOME="$home" XDG_RUNTIME_DIR="$home"
            DISPLAY=$host:$ready "$r")
        expect_start "$mode over $transport" "${x_start[@]}"
        # Where the server closes a connection, a write the client was about to make meets the
        # closed end and the kernel raises SIGPIPE, which by default ends the process silently with
        # 141. Whether a write comes after the close is a race; here every write of the start raises
        # the signal as the kernel would, so the start must come through it.
        # The trace shows the signals raised: a start that made no such write met none, and proved
        # nothing.
        case $mode in
        *drop)
            if [ "$transport" != unix ]; then
                :
            elif ! command -v strace >/dev/null \
                || ! strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=SIGPIPE true 2>/dev/null; then
                skip_part "$mode over $transport, each write meeting a closed connection (no strace that can raise a signal)"
            else
                # A server of its own, whose first client is again the check.
                stop_server
                start_server "$server" "$mode" "$transport" 300
                x_start[-2]=DISPLAY=:$ready
                expect_start "$mode over $transport, each write meeting a closed connection" \
                    strace -f -qq -o "$d/pipe.trace" -e trace=writev,sendmsg,write \
                    -e inject=writev,sendmsg:signal=SIGPIPE "${x_start[@]}"
                if ! grep -q -e '--- SIGPIPE' "$d/pipe.trace"; then
                    echo "FAIL: $mode over $transport: no write of the start met the closed connection"
                    failed=1
                fi
            fi
            ;;
        esac
        stop_server
    done
    ;;
wayland-silent | wayland-drop | wayland-full)
    need_plugin wayland-generic
    command -v python3 >/dev/null || skip "python3 is not installed"
    start_server python3 "$here/fake_wayland_socket.py" "${case_name#wayland-}" "$d/wayland-0" 300
    # A compositor that takes the toolkit in and never answers, or never takes the check's connection
    # in, is slow, not missing.
    case $case_name in
    wayland-silent) want=$(not_answered 'Wayland display "wayland-0"') ;;
    wayland-full) want=$(not_answered 'Wayland display "wayland-0"' 5) ;;
    esac
    expect_start "$case_name" env -u DISPLAY XDG_RUNTIME_DIR="$d" WAYLAND_DISPLAY=wayland-0 HOME="$home" \
        QT_QPA_PLATFORM=wayland "$r"
    stop_server
    ;;
held-by-pipe)
    # A start held by something else than its display (a pipe named as the font configuration, which
    # the toolkit's font library opens and waits on while the window is made) is ended at the
    # bound, and the message says that the window could not be made in time while the display
    # answered: on the offscreen platform, and on an X server that answers every request.
    need_plugin offscreen
    mkfifo "$d/fonts.conf"
    want='^runeshift: the window could not be made within 10 s while the window was being made, though the display of the "offscreen" platform answered$'
    expect_start "offscreen, held by a pipe" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$home" \
        XDG_RUNTIME_DIR="$home" FONTCONFIG_FILE="$d/fonts.conf" "$r"
    if [ -f "$platforms/libqxcb.so" ]; then
        start_server "$server" answer unix 300
        want="^runeshift: the window could not be made within 10 s while the window was being made, though the X11 display \":$ready\" answered\$"
        expect_start "X11, held by a pipe" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XAUTHORITY=/dev/null HOME="$home" \
            XDG_RUNTIME_DIR="$home" FONTCONFIG_FILE="$d/fonts.conf" DISPLAY=:$ready "$r"
        stop_server
    fi
    ;;
zip-warning)
    need_plugin offscreen
    mkdir "$d/program.zip"
    cp "$r" "$d/program.zip/runeshift"
    # Twice the bound of a start's step: a start still waiting then was not ended by the bound.
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$home" XDG_RUNTIME_DIR="$home" \
        "$d/program.zip/runeshift" >"$d/out" 2>&1 </dev/null
    rc=$?
    if [ $rc -eq 124 ] && ! grep -Eq "$no_display|$(not_answered '.*')" "$d/out"; then
        echo "ok: the warning waits for the user"
    else
        echo "FAIL: the start with its warning ended with $rc:"
        cat "$d/out"
        failed=1
    fi
    ;;
*)
    echo "unknown case $case_name"
    exit 1
    ;;
esac
[ $failed = 0 ] && [ $skipped = 1 ] && exit 77
exit $failed
