# Group "killed_run" of the command line's checks, the ctest entry runeshift_batch_checks.killed_run:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_killed_run() { # labels: batch signals
# A killed run cannot clean up: where the file system makes unnamed files it leaves nothing, since a
# file gets a name only as it replaces its target. The kill comes once a result is being written;
# the run is long enough (a result is being written for most of it) that the look sees one.
got=$(mkdir -p $d/kl/in; head -c 16M /dev/zero | tr '\0' 'k' >$d/kl/in/k1.txt
    for i in 2 3 4 5 6 7 8; do cp $d/kl/in/k1.txt $d/kl/in/k$i.txt; done
    "$r" -batch $d/kl/in save-folder=$d/kl/out enc=utf-16le 2>$d/kl.err &
    pid=$!
    until ls -l /proc/$pid/fd 2>/dev/null | grep -q "$d/kl/out/#" || compgen -G "$d/kl/out/.rs-*.tmp" >/dev/null; do
        kill -0 $pid 2>/dev/null || break
    done
    kill -KILL $pid; wait $pid; echo rc=$?; cat $d/kl.err; find $d/kl -name '.rs-*' | wc -l)
expect "a killed run leaves no hidden file" "rc=137
0" "$got"
}
