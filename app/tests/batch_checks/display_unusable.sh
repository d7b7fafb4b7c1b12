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
}
