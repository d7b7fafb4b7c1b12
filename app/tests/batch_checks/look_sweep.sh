# Group "look_sweep" of the command line's checks, the ctest entry runeshift_batch_checks.look_sweep:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_look_sweep() { # labels: batch strace
# Every look at a file that a run takes (newfstatat, statx, fstat), from the loading of its libraries
# to its end, fails in turn with EIO, the Nth of its kind in each thread for every N that a run
# reaches: a run that moves one file into a folder it makes (delfile=1) ends 0 with the file converted
# and its source gone, or fails with the source kept as it was and the injected error named (the
# program names the file; the system's loader, failing before the program starts, only itself);
# never 0 with the source kept, never a failure without its reason or with another (a look that
# failed taken for a change), never a result that is neither the old content nor the new.
if ! flush_faults_ready; then
    skip "every look failing in turn" "$why"
    return
fi
local base=$d/ls call n max runs=0 bad= rc err
mkdir -p $base
look_sweep_fresh() {
    rm -rf $base/src && mkdir -p $base/src
    printf 'line one\r\nline two\r\n' >$base/src/x.txt
}
look_sweep_run() { # strace arguments...
    strace -f -qq --seccomp-bpf -o "$base/trace" "$@" \
        "$r" -batch $base/src/x.txt enc=utf-8 bom=no lb=lf 'save-folder=%folder%/new' delfile=1 2>$base/err
}
# How many looks of each kind the threads of one undisturbed run take, at most in one thread.
look_sweep_fresh
look_sweep_run -e trace=newfstatat,statx,fstat
rc=$?
expect "the undisturbed run moves the file" "rc=0" "rc=$rc$(cat $base/err)"
for call in newfstatat statx fstat; do
    max=$(awk -v call=$call '$2 ~ "^" call "\\(" { n[$1]++ } END { m = 0; for (p in n) if (n[p] > m) m = n[p]; print m }' \
        $base/trace)
    for ((n = 1; n <= max; n++)); do
        look_sweep_fresh
        look_sweep_run -e trace=$call -e inject=$call:error=EIO:when=$n
        rc=$?
        runs=$((runs + 1))
        err=$(sed "s|$base/||g" $base/err)
        if [ $rc = 0 ] && [ -z "$err" ] && [ ! -e $base/src/x.txt ] \
            && [ "$(cat $base/src/new/x.txt 2>/dev/null)" = $'line one\nline two' ]; then
            continue
        fi
        # A failure keeps the source as it was, and says why: the injected error is named.
        if [ $rc != 0 ] && [ "$(cat $base/src/x.txt 2>/dev/null)" = $'line one\r\nline two\r' ] \
            && printf '%s\n' "$err" | grep -q 'Input/output error' \
            && { [ ! -e $base/src/new/x.txt ] || [ "$(cat $base/src/new/x.txt)" = $'line one\nline two' ]; }; then
            continue
        fi
        bad+="$call #$n: rc=$rc, source $([ -e $base/src/x.txt ] && echo kept || echo gone): $err"$'\n'
    done
done
expect "every look failing in turn ($runs runs) is done or fails naming its reason" "" "$bad"
}
