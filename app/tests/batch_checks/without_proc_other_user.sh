# Group "without_proc_other_user" of the command line's checks, the ctest entry runeshift_batch_checks.without_proc_other_user:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_without_proc_other_user() { # labels: batch proc other_user
    # A user without the privilege to link a file by its descriptor writes through a named
    # temporary file instead of an unnamed one it could not name.
    if why=$(without_proc_unavailable); then
        skip "batch mode without /proc as another user" "$why"
    elif ! other_user_ready; then
        skip "batch mode without /proc as another user" "$why"
    else
        got=$(mkdir -p $d/npu/h && printf 'n\n' >$d/npu/a.txt && chown -R 65534:65534 $d/npu && chmod 755 $d
            unshare -m sh -c 'umount -l /proc && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
                env HOME="$0/h" XDG_CONFIG_HOME="$0/h" "$1" -batch "$0/a.txt" enc=utf-16le' $d/npu "$r" 2>&1
            echo rc=$?; od -An -tx1 $d/npu/a.txt; ls -A $d/npu)
        expect "batch mode without /proc as another user" "rc=0
 6e 00 0a 00
a.txt
h" "$got"
    fi
}
