# Group "few_descriptors" of the command line's checks, the ctest entry runeshift_batch_checks.few_descriptors:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_few_descriptors() { # labels: batch hold
# ---- Few descriptors and a killed commit ------------------------------------------------------
# With few descriptors a group holds only as many files as it keeps open, so its temporary files
# stay without a name until their commit: kill -9 at the commit (held at its first flush) leaves no
# named temporary file, at descriptor limits of 64 and 256 with 300 files, in place.
if [ -f "$hold_lib" ]; then
    got=$(for limit in 64 256; do
            rm -rf $d/fd && mkdir -p $d/fd/in $d/fd/hold
            mkfifo $d/fd/hold/reached $d/fd/hold/go
            for i in $(seq 1 300); do printf 'f%s\r\n' $i >$d/fd/in/f$i.txt; done
            (ulimit -n $limit; RS_BATCH_HOLD=$d/fd/hold LD_PRELOAD=$(hold_preload) exec "$r" -batch $d/fd/in enc=utf-16le 2>/dev/null) &
            pid=$!
            timeout 120 cat $d/fd/hold/reached >/dev/null
            kill -KILL $pid
            wait $pid
            echo "ulimit -n $limit rc=$? named temporaries: $(find $d/fd/in -name '.rs-*' | wc -l) files: $(find $d/fd/in -type f | wc -l)"
        done)
    expect "few descriptors, killed at the commit" "ulimit -n 64 rc=137 named temporaries: 0 files: 300
ulimit -n 256 rc=137 named temporaries: 0 files: 300" "$got"
else
    skip "few descriptors, killed at the commit" "no $(basename "$hold_lib") beside the program"
fi
# ---- Too few descriptors, no clean-up -------------------------------------------------------------
# Below the least limit (fewer than four descriptors free beside the standard streams and the
# toolkit's own) a run could convert nothing: it says so and ends 2 before it touches a file, as it
# does where the removal of its temporary files on a signal cannot be set up (no thread can be
# started). The file stays as it was and no folder is made.
# The sanitizers' runtime cannot start in the one descriptor a limit of 5 leaves free.
limits="5 7"
expected="ulimit -n 5 rc=2 runeshift: too few file descriptors free (N, at least 4 needed; see ulimit -n)  61 0d 0a err in 
"
if $sanitized; then
    limits=7
    expected=
    skip "too few descriptors at a limit of 5" "the sanitizers' runtime needs descriptors of its own"
fi
got=$(for limit in $limits; do
        rm -rf $d/few && mkdir -p $d/few/in && printf 'a\r\n' >$d/few/in/a.txt
        (exec 2>$d/few/err; ulimit -n $limit; exec "$r" -batch $d/few/in enc=utf-16le "save-folder=$d/few/out/%folder%")
        echo "ulimit -n $limit rc=$? $(sed 's/ ([0-9]*, / (N, /' $d/few/err) $(od -An -tx1 $d/few/in/a.txt) $(ls $d/few | tr '\n' ' ')"
    done)
expect "too few descriptors" "${expected}ulimit -n 7 rc=2 runeshift: too few file descriptors free (N, at least 4 needed; see ulimit -n)  61 0d 0a err in " "$got"
if command -v strace >/dev/null; then
    rm -rf $d/few && mkdir -p $d/few/in && printf 'a\r\n' >$d/few/in/a.txt
    got=$(strace -f -o /dev/null -e trace=clone,clone3 -e inject=clone3:error=EAGAIN -e inject=clone:error=EAGAIN \
            "$r" -batch $d/few/in enc=utf-16le "save-folder=$d/few/out/%folder%" 2>&1
        echo "rc=$? $(od -An -tx1 $d/few/in/a.txt) $(ls -A $d/few $d/few/in | tr '\n' ' ')")
    expect "no clean-up on a signal" "runeshift: the removal of temporary files on a signal cannot be set up: Resource temporarily unavailable
rc=2  61 0d 0a $d/few: in  $d/few/in: a.txt " "$got"
else
    skip "no clean-up on a signal" "no strace"
fi
}
