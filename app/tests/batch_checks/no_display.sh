# Group "no_display" of the command line's checks, the ctest entry runeshift_batch_checks.no_display:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_no_display() { # labels: batch display
# Without a display the window names what it needs and ends with 2; nothing aborts.
got=$(for p in "" xcb wayland "xcb;wayland"; do env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c ${p:+QT_QPA_PLATFORM=$p} \
        WAYLAND_DISPLAY=$([ "$p" = xcb ] && echo w) DISPLAY=$([ "$p" = wayland ] && echo :97) $r --help 2>&1; echo rc=$?; done | sort | uniq -c | sed 's/^ *//')
expect "no display" "4 rc=2
4 runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none" "$got"
}
