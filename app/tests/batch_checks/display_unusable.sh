# Group "display_unusable" of the command line's checks, the ctest entry runeshift_batch_checks.display_unusable:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_display_unusable() { # labels: batch display
# A display that is set but cannot be used is named as missing, and the window ends with 2 without an
# abort: nothing listens at the X11 display, no socket or only one left behind is at the Wayland
# name, with no platform chosen and with the one that needs it.
got=$(mkdir -p $d/xr; printf x >$d/xr/wayland-file
    python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' $d/xr/wayland-gone
    for v in DISPLAY=:4999 DISPLAY=unix:4999.0 WAYLAND_DISPLAY=wayland-9 WAYLAND_DISPLAY=wayland-gone WAYLAND_DISPLAY=wayland-file \
        WAYLAND_DISPLAY=$d/xr/nothing "QT_QPA_PLATFORM=xcb DISPLAY=:4999" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-9" \
        "DISPLAY=:4999 WAYLAND_DISPLAY=wayland-9"; do
        env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c XDG_RUNTIME_DIR=$d/xr $v $r 2>&1; echo rc=$?
    done | sort | uniq -c | sed 's/^ *//')
expect "display set but unusable" "9 rc=2
9 runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none" "$got"

# A display that takes the connection in and never answers (a server stopped after it listened, a
# compositor whose queue of waiting connections stays full) is there and silent, not missing: after
# the check's wait of 5 s the window names it, its control characters written out, and the step, and
# ends with 2. The X11 stand-in listens on the local socket (in the abstract space, where the client
# library looks first) and on TCP; beside an unusable Wayland display, or chosen alone, the silent
# one is the cause named. The toolkit tries its platforms in order and stays with the first that takes
# its connection in, so a silent one is named within the check's wait even where a platform that
# would serve follows it. A quote in the name is written \" (its backslash \\), so that the name ends
# at the first bare quote. The cases run side by side, each waiting for the program's own bound.
got=$(mkdir -p $d/xs; chmod 700 $d/xs; wl=$d/xs/wayland-$'\e'[2J; wq=$d/xs/'wayland-"q\'
    exec 5< <(exec python3 -c '
import signal, socket, sys
def first(family, address):
    for n in range(6400, 6700):
        s = socket.socket(family)
        try:
            s.bind(address(n)); s.listen(16); return s, n
        except OSError:
            s.close()
    sys.exit("no free display number")
local, ln = first(socket.AF_UNIX, lambda n: "\0/tmp/.X11-unix/X%d" % n)
tcp, tn = first(socket.AF_INET, lambda n: ("127.0.0.1", 6000 + n))
# Compositors with room for no waiting connection, the room of each taken by one of its own.
held = []
for path in sys.argv[1:]:
    full = socket.socket(socket.AF_UNIX); full.bind(path); full.listen(0)
    waiting = socket.socket(socket.AF_UNIX); waiting.connect(path)
    held += [full, waiting]
print(ln, tn, flush=True)
signal.pause()' "$wl" "$wq")
    server=$!; read -r ln tn <&5
    runs=()
    i=0
    for v in "DISPLAY=:$ln" "DISPLAY=:$ln.0 WAYLAND_DISPLAY=wayland-9" "DISPLAY=127.0.0.1:$tn" \
        "QT_QPA_PLATFORM=xcb DISPLAY=:$ln" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=${wl##*/}" \
        "QT_QPA_PLATFORM=xcb;offscreen DISPLAY=:$ln" "QT_QPA_PLATFORM=wayland;offscreen WAYLAND_DISPLAY=${wq##*/}"; do
        i=$((i + 1))
        (env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c XDG_RUNTIME_DIR=$d/xs $v $r >$d/xs/out.$i 2>&1
            echo rc=$? >>$d/xs/out.$i) &
        runs+=($!)
    done
    wait "${runs[@]}"
    kill $server
    cat $d/xs/out.[1-7] | sed "s/\":$ln/\":<n>/; s/\"127.0.0.1:$tn/\"127.0.0.1:<t>/")
expect "display set and silent" "runeshift: the X11 display \":<n>\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2
runeshift: the X11 display \":<n>.0\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2
runeshift: the X11 display \"127.0.0.1:<t>\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2
runeshift: the X11 display \":<n>\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2
runeshift: the Wayland display \"wayland-\\x1b[2J\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2
runeshift: the X11 display \":<n>\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2
runeshift: the Wayland display \"wayland-\\\"q\\\\\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2" "$got"
}
