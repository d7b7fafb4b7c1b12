# Group "x_screen" of the command line's checks, the ctest entry runeshift_batch_checks.x_screen:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_x_screen() { # labels: batch display
# A real X server has its screen 0 and lacks screen 7.
if command -v Xvfb >/dev/null 2>&1; then
    got=$(ulimit -c 0; exec 7< <(exec Xvfb -displayfd 1 -nolisten tcp 2>/dev/null); xvfb=$!; read -r xn <&7
        env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c DISPLAY=:$xn.7 $r 2>&1; echo rc=$?; kill $xvfb)
    expect "a screen the X server lacks" "runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none
rc=2" "$(printf '%s\n' "$got" | grep -v '^qt\.')"
else
    skip "a screen the X server lacks" "no Xvfb"
fi
}
