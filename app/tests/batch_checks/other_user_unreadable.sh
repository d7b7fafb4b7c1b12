# Group "other_user_unreadable" of the command line's checks, the ctest entry runeshift_batch_checks.other_user_unreadable:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_other_user_unreadable() { # labels: batch other_user
# As another user: a folder that cannot be listed and a file that cannot be read fail the run and
# are named; the rest is converted.
if ! other_user_ready; then
    skip "unreadable folder and file" "$why"
else
    got=$(mkdir -p $d/u/open $d/u/locked; printf 'a\r\n' >$d/u/open/a.txt; printf 'b\r\n' >$d/u/locked/b.txt; printf 'c\r\n' >$d/u/c.txt
        mkdir $d/ucfg; chown -R 65534:65534 $d/u/open $d/ucfg; chmod 755 $d $d/u; chmod 000 $d/u/locked; chmod 600 $d/u/c.txt
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/ucfg XDG_CONFIG_HOME=$d/ucfg $r -batch $d/u lb=lf 2>&1 >/dev/null \
            | sed "s|^[^:]*: $d/||" | sort; echo rc=${PIPESTATUS[0]}; od -An -c $d/u/open/a.txt)
    expect "unreadable folder and file" "u/c.txt: the file cannot be read (Permission denied)
u/locked/: the folder cannot be listed (Permission denied)
rc=1
   a  \n" "$got"
    chmod 700 $d/u/locked
fi
}
