# Group "no_platform" of the command line's checks, the ctest entry runeshift_batch_checks.no_platform:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_no_platform() { # labels: batch display
# A batch run makes no graphical application: no platform is loaded, so a display the user named
# that cannot be reached does not stop it.
got=$(printf 'g\r\n' >$d/g.txt; LD_DEBUG=files QT_QPA_PLATFORM=xcb DISPLAY=:97 $r -batch $d/g.txt lb=lf 2>$d/ld.txt; echo rc=$?
    grep -c 'platforms/' $d/ld.txt; od -An -c $d/g.txt)
expect "no platform loaded" "rc=0
0
   g  \n" "$got"
}
