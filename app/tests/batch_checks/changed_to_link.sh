# Group "changed_to_link" of the command line's checks, the ctest entry runeshift_batch_checks.changed_to_link:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
#
# A source read by its own name, with another entry renamed over it while its result waits for the
# commit (the run held at its first flush, as in the group "changed_in_place"). The source's time
# lies ahead, so that the check before the commit would read it again to compare its bytes. The entry
# is looked at as it is, never through a link: a link there is another entry, so the file changed,
# and nothing behind it is opened; a pipe there is another entry too, and never waited on. As root, in
# a folder of another user's: she renames her link to a 0600 file of root's over her source while
# root converts it in place; under strace, no open of the run's gives a descriptor of the 0600 file.
# Each: "the file changed while it was read", exit 1, the entry left as it is.

group_changed_to_link() { # labels: batch hold links other_user strace
if [ ! -f "$hold_lib" ]; then
    skip "an entry renamed over a source before the commit" "no $(basename "$hold_lib") beside the program"
    return
fi
local pid rc
# A pipe renamed over root's own source: no wait on it, and a change.
got=$(rm -rf $d/cp && mkdir -p $d/cp/hold && mkfifo $d/cp/hold/reached $d/cp/hold/go $d/cp/p
    printf 'source a\r\n' >$d/cp/a.txt && touch -d '1 hour' $d/cp/a.txt
    RS_BATCH_HOLD=$d/cp/hold LD_PRELOAD=$(hold_preload) timeout 120 "$r" -batch $d/cp/a.txt enc=utf-16le \
        2>$d/cp.err &
    pid=$!
    timeout 120 cat $d/cp/hold/reached >/dev/null
    mv -T $d/cp/p $d/cp/a.txt
    timeout 120 sh -c 'echo go >"$1"' sh $d/cp/hold/go
    wait $pid
    echo "rc=$?"
    sed "s|^[^:]*: $d/||" $d/cp.err
    [ -p $d/cp/a.txt ] && echo "the pipe is left")
expect "a pipe renamed over a source before the commit" "rc=1
cp/a.txt: Error - Loading Failed (the file changed while it was read)
the pipe is left" "$got"

if ! other_user_ready; then
    skip "another user's link renamed over a source before the commit" "$why"
    return
fi
if ! command -v strace >/dev/null || ! strace -f -qq -o /dev/null true 2>/dev/null; then
    skip "another user's link renamed over a source before the commit" "strace is missing or cannot trace here"
    return
fi
got=$(rm -rf $d/cl && mkdir -p $d/cl/hold $d/cl/hers && mkfifo $d/cl/hold/reached $d/cl/hold/go
    printf 'source a\r\n' >$d/cl/secret.txt && chmod 600 $d/cl/secret.txt
    printf 'source a\r\n' >$d/cl/hers/a.txt && touch -d '1 hour' $d/cl/hers/a.txt && chown -R 65534:65534 $d/cl/hers
    strace -f -qq -y -e trace=open,openat,openat2 -o $d/cl.trace -E RS_BATCH_HOLD=$d/cl/hold \
        -E LD_PRELOAD=$(hold_preload) timeout 120 "$r" -batch $d/cl/hers/a.txt enc=utf-16le 2>$d/cl.err &
    pid=$!
    timeout 120 cat $d/cl/hold/reached >/dev/null
    (cd $d/cl/hers && setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'ln -s ../secret.txt l && mv -T l a.txt')
    timeout 120 sh -c 'echo go >"$1"' sh $d/cl/hold/go
    wait $pid
    echo "rc=$?"
    sed "s|^[^:]*: $d/||" $d/cl.err
    readlink $d/cl/hers/a.txt
    od -An -c $d/cl/secret.txt
    # The run read its source (the trace holds that open), and never the file behind her link.
    grep -q "a\.txt\", O_RDONLY.*= [0-9]*<$d/cl/hers/a.txt>" $d/cl.trace && echo "the source was read"
    echo "opened the 0600 file: $(grep -c "<$d/cl/secret.txt>\$" $d/cl.trace)")
expect "another user's link renamed over a source before the commit" "rc=1
cl/hers/a.txt: Error - Loading Failed (the file changed while it was read)
../secret.txt
   s   o   u   r   c   e       a  \r  \n
the source was read
opened the 0600 file: 0" "$got"
}
