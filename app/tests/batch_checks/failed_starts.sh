# Group "failed_starts" of the command line's checks, the ctest entry runeshift_batch_checks.failed_starts:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_failed_starts() { # labels: batch display

# Every failed start of the window is the program's message and exit code 2, never an abort with a
# core dump: a Wayland compositor the toolkit has no platform for, with or without an unusable X11
# display; platforms unknown or not installed, and those whose device is missing, chosen in the
# environment or on the command line; a screen the X server lacks; an X server that lets the check
# in and refuses the toolkit's own connection.
got=$(mkdir -p $d/pf; chmod 700 $d/pf; ulimit -c 0
    exec 5< <(python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8); print("ready", flush=True)
while True:
    c, _ = s.accept(); c.close()' $d/pf/wayland-l)
    server=$!; read -r _ <&5
    # The X server stand-in: in the abstract socket space, where the client library looks first. It
    # admits its first client with one screen and refuses every later one.
    exec 6< <(python3 -c '
import socket, struct
for n in range(6100, 6400):
    s = socket.socket(socket.AF_UNIX)
    try:
        s.bind("\0/tmp/.X11-unix/X%d" % n); break
    except OSError:
        s.close()
s.listen(8); print(n, flush=True)
first = True
while True:
    c, _ = s.accept(); order = c.recv(12)[:1]; e = ">" if order == b"B" else "<"
    if first:
        setup = struct.pack(e + "IIIIHHBBBBBBBB4x", 0, 0x200000, 0x1FFFFF, 0, 0, 0xFFFF, 1, 0, 0, 0, 32, 32, 8, 255)
        screen = struct.pack(e + "IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 640, 480, 169, 127, 1, 1, 0x21, 0, 0, 24, 0)
        c.sendall(struct.pack(e + "BBHHH", 1, 0, 11, 0, (len(setup) + len(screen)) // 4) + setup + screen)
    else:
        reason = b"No protocol specified"
        c.sendall(struct.pack(e + "BBHHH", 0, len(reason), 11, 0, 6) + reason.ljust(24, b"\0"))
    first = False
    try:
        while c.recv(256): pass
    except OSError: pass
    c.close()')
    xserver=$!; read -r xnumber <&6
    start() { env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c XDG_RUNTIME_DIR=$d/pf "$@" 2>&1; echo rc=$?; }
    start WAYLAND_DISPLAY=wayland-l $r
    start WAYLAND_DISPLAY=wayland-l DISPLAY=:4999 $r
    for p in bogus wayland linuxfb eglfs; do
        start QT_QPA_PLATFORM=$p $r
        start $r -platform $p
    done
    start DISPLAY=:$xnumber.7 $r
    start DISPLAY=:$xnumber $r
    kill $server $xserver)
expect "every failed start is a message and 2" "12 rc=2
12 runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none" \
    "$(printf '%s\n' "$got" | grep -v '^qt\.\|^This plugin\|^No protocol\|^$' | sort | uniq -c | sed 's/^ *//')"
}
