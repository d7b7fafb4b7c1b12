# Group "look_sweep" of the command line's checks, the ctest entry runeshift_batch_checks.look_sweep:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_look_sweep() { # labels: batch strace
# Every look at a file that a run takes (newfstatat, statx, fstat), from the loading of its libraries
# to its end, fails in turn with EIO, the Nth of its kind in each thread for every N that a run
# reaches. A run that moves one file into a folder it makes (delfile=1) ends 0 with the file
# converted and its source gone, or fails with the source kept as it was and the injected error
# named (the program names the file; the system's loader, failing before the program starts, only
# itself): never 0 with the source kept, never a failure without its reason or with another (a look
# that failed taken for a change), never a result that is neither the old content nor the new. A
# run onto a read-only file always fails, keeping both files, with the refusal or the injected
# error: a look that failed is never taken for no file there. A look of the start's check of the
# folders the environment names that fails is named in the start's note and changes nothing else.
if ! flush_faults_ready; then
    skip "every look failing in turn" "$why"
    return
fi
local base=$d/ls layout call n max runs rc err refusal
mkdir -p $base
look_sweep_fresh() {
    rm -rf $base/src $base/out && mkdir -p $base/src $base/out
    printf 'line one\r\nline two\r\n' >$base/src/x.txt
    printf 'kept\n' >$base/out/x.txt
    chmod 444 $base/out/x.txt
}
look_sweep_run() { # layout, strace arguments...
    local where=("save-folder=%folder%/new" delfile=1)
    [ "$1" = made ] || where=("save-folder=$base/out")
    shift
    strace -f -qq --seccomp-bpf -o "$base/trace" "$@" \
        "$r" -batch $base/src/x.txt enc=utf-8 bom=no lb=lf "${where[@]}" 2>$base/err
}
# The outcome of one run as the check demands it ("" where it is one).
# A look of the start's check of the folders the environment names that fails leaves that folder
# untaken, which the start's note names with the injected error; the run goes on as any other.
look_sweep_judge() { # layout, exit code
    local err
    err=$(sed "s|$base/||g" $base/err | grep -Ev '^runeshift: [A-Z_]+ named ".*", which could not be looked at \(Input/output error\); ')
    [ "$(cat $base/src/x.txt 2>/dev/null)" = $'line one\r\nline two\r' ] || local gone=1
    if [ "$1" = made ]; then
        if [ "$2" = 0 ] && [ -z "$err" ] && [ -n "${gone:-}" ] \
            && [ "$(cat $base/src/new/x.txt 2>/dev/null)" = $'line one\nline two' ]; then
            return
        fi
        # A failure keeps the source as it was, and says why: the injected error is named.
        if [ "$2" != 0 ] && [ -z "${gone:-}" ] && printf '%s\n' "$err" | grep -q 'Input/output error' \
            && { [ ! -e $base/src/new/x.txt ] || [ "$(cat $base/src/new/x.txt)" = $'line one\nline two' ]; }; then
            return
        fi
    elif [ "$2" != 0 ] && [ -z "${gone:-}" ] && [ "$(cat $base/out/x.txt)" = kept ] \
        && { printf '%s\n' "$err" | grep -q 'Input/output error' || [ "$err" = "$refusal" ]; }; then
        return
    fi
    echo "rc=$2, source $([ -z "${gone:-}" ] && echo kept || echo gone or changed): $err"
}
for layout in made readonly; do
    # How many looks of each kind the threads of one undisturbed run take, at most in one thread.
    look_sweep_fresh
    look_sweep_run $layout -e trace=newfstatat,statx,fstat
    rc=$?
    refusal=$(sed "s|$base/||g" $base/err)
    if [ $layout = made ]; then
        expect "the undisturbed run moves the file" "rc=0" "rc=$rc$refusal"
    else
        expect "the undisturbed run refuses the read-only file" "rc=1, kept" "rc=$rc, $(cat $base/out/x.txt)"
    fi
    runs=0 bad=
    for call in newfstatat statx fstat; do
        max=$(awk -v call=$call '$2 ~ "^" call "\\(" { n[$1]++ } END { m = 0; for (p in n) if (n[p] > m) m = n[p]; print m }' \
            $base/trace)
        for ((n = 1; n <= max; n++)); do
            look_sweep_fresh
            look_sweep_run $layout -e trace=$call -e inject=$call:error=EIO:when=$n
            rc=$?
            runs=$((runs + 1))
            err=$(look_sweep_judge $layout $rc)
            [ -z "$err" ] || bad+="$call #$n: $err"$'\n'
        done
    done
    expect "every look failing in turn ($layout, $runs runs) is done or fails naming its reason" "" "$bad"
done
}
