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

    # Such a run's named temporary files are on the clean-up list from the moment they are made:
    # stopped by SIGTERM while its results wait for their commit, it leaves none behind.
    if why=$(without_proc_unavailable); then
        skip "a run without /proc as another user stopped at its commit" "$why"
    elif [ ! -f "$hold_lib" ]; then
        skip "a run without /proc as another user stopped at its commit" "no hold library"
    elif ! other_user_ready; then
        skip "a run without /proc as another user stopped at its commit" "$why"
    else
        mkdir -p $d/npt/in $d/npt/h $d/npt/hold
        mkfifo $d/npt/hold/reached $d/npt/hold/go
        for i in 1 2 3; do printf 't%s\r\n' $i >$d/npt/in/t$i.txt; done
        chown -R 65534:65534 $d/npt
        unshare -m sh -c 'umount -l /proc && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
            env HOME="$0/h" XDG_CONFIG_HOME="$0/h" RS_BATCH_HOLD="$0/hold" LD_PRELOAD="$2" "$1" -batch "$0/in" lb=lf' \
            $d/npt "$r" "$(hold_preload)" 2>/dev/null &
        pid=$!
        # The run opens "reached" once it is held; one that ends first opens nothing, so the wait is
        # bounded. unshare, sh, setpriv and env each give their process to the next.
        timeout 120 cat $d/npt/hold/reached >/dev/null
        kill -TERM $pid 2>/dev/null
        wait $pid
        got=$(echo rc=$?; ls -A $d/npt/in; cat $d/npt/in/t1.txt | od -An -c)
        expect "a run without /proc as another user stopped at its commit" "rc=143
t1.txt
t2.txt
t3.txt
   t   1  \r  \n" "$got"
    fi
}
