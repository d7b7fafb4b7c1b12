# Group "signals" of the command line's checks, the ctest entry runeshift_batch_checks.signals:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_signals() { # labels: batch hold signals
# ---- Interrupted and killed runs, room on the disk, oversized settings files ----------------------
# A run ended by SIGTERM, SIGINT or SIGHUP before any result took its name removes every temporary file
# it made, leaves every source and target as it was and ends with 128 + the signal. The runs here may have few descriptors, so that
# a group holds few files: 30 small files wait in groups while a large file after them keeps the run
# going. Where the library that holds a run at its first flush (the hold library of batch_checks_lib.sh,
# which the groups "changed_in_place" and "changed_into_folder" use too) was built, the run waits there, with every temporary file of its group made and none
# renamed, and the signal goes then, so a busy machine cannot let it finish first; without it the
# signal goes once a temporary file shows, with a name or without one (among the run's open files).
# In a program built with the sanitizers their runtime is preloaded ahead of the library, which is
# built without them. The signals' default handling is restored for the run, since a shell starts
# background programs with SIGINT ignored.
signal_hold_lib=$hold_lib
signal_run() { # signal, folder the temporary files show in, arguments...
    local signal=$1 at=$2 pid
    shift 2
    if [ -f "$signal_hold_lib" ]; then
        rm -rf $d/sg-hold
        mkdir -p $d/sg-hold
        mkfifo $d/sg-hold/reached $d/sg-hold/go
        (ulimit -n 24; RS_BATCH_HOLD=$d/sg-hold LD_PRELOAD=$(hold_preload) \
            exec env --default-signal=TERM,INT,HUP "$r" -batch "$@" 2>$d/sg.err) &
        pid=$!
        timeout 120 cat $d/sg-hold/reached >/dev/null
    else
        (ulimit -n 24; exec env --default-signal=TERM,INT,HUP "$r" -batch "$@" 2>$d/sg.err) &
        pid=$!
        until compgen -G "$at/.rs-*.tmp" >/dev/null || ls -l /proc/$pid/fd 2>/dev/null | grep -q "$at/#"; do
            kill -0 $pid 2>/dev/null || break
        done
    fi
    kill -"$signal" $pid
    wait $pid
    echo rc=$?
    cat $d/sg.err
}
mkdir -p $d/sg/small $d/sg/big $d/sg/out
for i in $(seq -w 1 30); do printf 's%s\r\n' $i >$d/sg/small/s$i.txt; done
head -c 16M /dev/zero | tr '\0' 'a' >$d/sg/big/zz.txt
printf 'old\n' >$d/sg/out/s01.txt
(cd $d/sg && cksum small/* big/* out/*) >$d/sg.sum
got=$(for s in TERM INT HUP; do
        signal_run $s $d/sg/small $d/sg/small $d/sg/big enc=utf-16le
        signal_run $s $d/sg/out $d/sg/small $d/sg/big save-folder=$d/sg/out enc=utf-16le
    done
    find $d/sg -name '.rs-*' | wc -l; (cd $d/sg && cksum small/* big/* out/*) | cmp - $d/sg.sum && echo unchanged)
expect "signals remove the temporary files" "rc=143
rc=143
rc=130
rc=130
rc=129
rc=129
0
unchanged" "$got"

# A signal after a write group's results took their names stops the rest: those files keep their
# results, every other file is as it was, and no temporary file is left. The run is held at a flush past
# its first group's (RS_BATCH_HOLD_SKIP), where the next group's results wait for their names; under the
# low limit of descriptors a group holds a few of the 30 files.
if [ ! -f "$signal_hold_lib" ]; then
    skip "results that took their names before the signal" "no preload library beside the program"
elif ! batch_files_ready; then
    skip "results that took their names before the signal" "no python3"
else
    rm -rf $d/sg-hold $d/sgd $d/sgd-old && mkdir -p $d/sg-hold $d/sgd
    mkfifo $d/sg-hold/reached $d/sg-hold/go
    for i in $(seq 1 30); do printf 'f%s\r\n' $i >$d/sgd/f$i.txt; done
    cp -R $d/sgd $d/sgd-old
    got=$( (ulimit -n 24; RS_BATCH_HOLD=$d/sg-hold RS_BATCH_HOLD_SKIP=12 LD_PRELOAD=$(hold_preload) \
            exec env --default-signal=TERM "$r" -batch $d/sgd lb=lf 2>$d/sgd.err) &
        pid=$!
        timeout 120 cat $d/sg-hold/reached >/dev/null
        # The clean-up ends the held run: nothing more is flushed or renamed.
        kill -TERM $pid
        wait $pid
        echo rc=$?
        cat $d/sgd.err
        find $d/sgd -name '.rs-*' | wc -l
        # The files as they were, and those neither as they were nor converted: some of the 30 are
        # converted, none damaged.
        read -r kept damaged < <(batch_files kept-damaged $d/sgd-old $d/sgd $d/sgd 30)
        [ "$kept" -gt 0 ] && [ "$kept" -lt 30 ] && echo "some kept their results, $damaged damaged")
    expect "results that took their names before the signal keep them" "rc=143
0
some kept their results, 0 damaged" "$got"
fi

# A signal whose clean-up thread gets no processor before the run would end (the hold library keeps
# the woken thread from going on, as a busy machine may) still stops the run: sent while the run is
# held at its first flush, the run renames nothing after it and ends with 143, its sources as they
# were and no temporary file left.
if [ ! -f "$signal_hold_lib" ]; then
    skip "a signal whose clean-up waits for the processor" "no preload library beside the program"
else
    rm -rf $d/sg-hold && mkdir -p $d/sg-hold $d/sgw
    mkfifo $d/sg-hold/reached $d/sg-hold/go
    for i in 1 2 3; do printf 'w%d\r\n' $i >$d/sgw/w$i.txt; done
    (cd $d/sgw && cksum *) >$d/sgw.sum
    got=$( (RS_BATCH_HOLD=$d/sg-hold RS_BATCH_HOLD_CLEAN_UP=1 LD_PRELOAD=$(hold_preload) \
            exec env --default-signal=TERM "$r" -batch $d/sgw enc=utf-16le 2>$d/sgw.err) &
        pid=$!
        timeout 120 cat $d/sg-hold/reached >/dev/null
        kill -TERM $pid
        timeout 120 sh -c 'echo go >"$1"' sh $d/sg-hold/go
        wait $pid
        echo rc=$?
        cat $d/sgw.err
        find $d/sgw -name '.rs-*' | wc -l
        (cd $d/sgw && cksum *) | cmp - $d/sgw.sum && echo unchanged)
    expect "a signal whose clean-up waits for the processor stops the run" "rc=143
0
unchanged" "$got"

    # The same into a folder where every result takes a new name, with delfile=1: the new names are
    # given and the sources deleted by steps of their own, and neither happens after the signal, for
    # each of the three signals. The run renames nothing into the folder and deletes no source.
    got=$(for s in TERM INT HUP; do
            rm -rf $d/sg-hold $d/sgn && mkdir -p $d/sg-hold $d/sgn/in $d/sgn/out
            mkfifo $d/sg-hold/reached $d/sg-hold/go
            for i in 1 2 3; do printf 'n%d\r\n' $i >$d/sgn/in/n$i.txt; done
            (cd $d/sgn/in && cksum *) >$d/sgn.sum
            (RS_BATCH_HOLD=$d/sg-hold RS_BATCH_HOLD_CLEAN_UP=1 LD_PRELOAD=$(hold_preload) \
                exec env --default-signal=TERM,INT,HUP "$r" -batch $d/sgn/in save-folder=$d/sgn/out delfile=1 \
                lb=lf 2>$d/sgn.err) &
            pid=$!
            timeout 120 cat $d/sg-hold/reached >/dev/null
            kill -$s $pid
            timeout 120 sh -c 'echo go >"$1"' sh $d/sg-hold/go
            wait $pid
            echo rc=$?
            cat $d/sgn.err
            echo "results: $(find $d/sgn/out -type f | wc -l)"
            (cd $d/sgn/in && cksum *) | cmp - $d/sgn.sum && echo sources unchanged
        done)
    expect "a signal whose clean-up waits names no new result and deletes no source" "rc=143
results: 0
sources unchanged
rc=130
results: 0
sources unchanged
rc=129
results: 0
sources unchanged" "$got"
fi
}
