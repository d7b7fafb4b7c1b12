# Group "killed_run" of the command line's checks, the ctest entry runeshift_batch_checks.killed_run:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_killed_run() { # labels: batch signals
# A killed run cannot clean up: where the file system makes unnamed files it leaves nothing, since a
# file gets a name only as it replaces its target. The kill comes once a result is being written;
# the run is long enough (a result is being written for most of it) that the look mostly sees one.
# On a busy machine the run may still end before the look sees it, or between the look and the
# kill: such a try tells nothing and is made again, three times at the most, and the check is
# skipped when no try was killed while it wrote.
local i try pid rc got=
mkdir -p $d/kl/in
head -c 16M /dev/zero | tr '\0' 'k' >$d/kl/in/k1.txt
for i in 2 3 4 5 6 7 8; do cp $d/kl/in/k1.txt $d/kl/in/k$i.txt; done
for try in 1 2 3; do
    rm -rf $d/kl/out
    "$r" -batch $d/kl/in save-folder=$d/kl/out enc=utf-16le 2>$d/kl.err &
    pid=$!
    until ls -l /proc/$pid/fd 2>/dev/null | grep -q "$d/kl/out/#" || compgen -G "$d/kl/out/.rs-*.tmp" >/dev/null; do
        kill -0 $pid 2>/dev/null || break
    done
    kill -KILL $pid 2>/dev/null
    wait $pid
    rc=$?
    # A run that ended by itself was not killed while it wrote.
    if [ $rc != 0 ]; then
        got=$(echo rc=$rc; cat $d/kl.err; find $d/kl -name '.rs-*' | wc -l)
        break
    fi
done
if [ -n "$got" ]; then
    expect "a killed run leaves no hidden file" "rc=137
0" "$got"
else
    skip "a killed run leaves no hidden file" "the run ended by itself three times before it was killed"
fi
}
