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
}
