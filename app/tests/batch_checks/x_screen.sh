# Group "x_screen" of the command line's checks, the ctest entry runeshift_batch_checks.x_screen:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_x_screen() { # labels: batch display
# A real X server has its screen 0 and lacks screen 7. Stopped (SIGSTOP) after it listened, it takes
# the connection in and never answers: the window names it and the step once the check's wait of
# 5 s is over, not as a missing display.
if command -v Xvfb >/dev/null 2>&1; then
    got=$(ulimit -c 0; exec 7< <(exec Xvfb -displayfd 1 -nolisten tcp 2>/dev/null); xvfb=$!; read -r xn <&7
        env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c DISPLAY=:$xn.7 $r 2>&1; echo rc=$?
        kill -STOP $xvfb
        env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c DISPLAY=:$xn $r 2>&1 | sed "s/\":$xn\"/\":<n>\"/"
        echo rc=${PIPESTATUS[0]}; kill $xvfb; kill -CONT $xvfb)
    expect "a screen the X server lacks, a stopped X server" "runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none
rc=2
runeshift: the X11 display \":<n>\" did not answer within 5 s while the window was connecting to it; batch mode (\"-batch\") needs no display
rc=2" "$(printf '%s\n' "$got" | grep -v '^qt\.')"
else
    skip "a screen the X server lacks, a stopped X server" "no Xvfb"
fi
}
