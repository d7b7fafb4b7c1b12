# Group "few_descriptors" of the command line's checks, the ctest entry runeshift_batch_checks.few_descriptors:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_few_descriptors() { # labels: batch hold other_user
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
# ---- Sources named through links at a limit of 8 --------------------------------------------------
# The one walk of a source's way through its links takes no more descriptors than the way's two
# deepest folders beside the folder it starts from, and lets go of what the run holds and tries once
# more where they run out: a source named through a link converts at the least limit, in place and
# into a folder, its end one folder down and six folders down alike. Only the standard streams are
# inherited, not what the test runner leaves open.
if $sanitized; then
    skip "sources named through links at a limit of 8" "the sanitizers' runtime needs descriptors of its own"
else
    got=$(for limit in 8 9 10 11 12; do
            rm -rf $d/fl && mkdir -p $d/fl/rl $d/fl/s $d/fl/a/b/c/d/e/f $d/fl/out && cd $d/fl
            printf 'm\r\n' >s/m.txt && printf 'l\r\n' >a/b/c/d/e/f/l.txt && printf 'n\r\n' >a/b/c/d/e/f/n.txt
            ln -s ../s/m.txt rl/m.txt && ln -s ../a/b/c/d/e/f/l.txt rl/l.txt && ln -s $d/fl/a/b/c/d/e/f/n.txt rl/n.txt
            (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n $limit; exec "$r" -batch rl/m.txt rl/l.txt rl/n.txt enc=utf-16le)
            printf 'in place at %s: rc=%s %s\n' $limit $? "$(cat s/m.txt a/b/c/d/e/f/l.txt a/b/c/d/e/f/n.txt | od -An -tx1 | tr -d '\n')"
            (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n $limit; exec "$r" -batch rl/m.txt rl/l.txt rl/n.txt enc=utf-8 save-folder=$d/fl/out)
            printf 'into a folder at %s: rc=%s %s\n' $limit $? "$(ls out | tr '\n' ' ')"
            cd $d
        done)
    expected=$(for limit in 8 9 10 11 12; do
            printf 'in place at %s: rc=0  6d 00 0d 00 0a 00 6c 00 0d 00 0a 00 6e 00 0d 00 0a 00\n' $limit
            printf 'into a folder at %s: rc=0 l.txt m.txt n.txt \n' $limit
        done)
    expect "sources named through links at a limit of 8" "$expected" "$got"
fi
# ---- Folders named through links at a limit of 8 --------------------------------------------------
# A folder named through a link is held by the same walk as any folder on a way, which lets go of
# the link once its target is read: its files convert at the least limit, in place and into a
# folder, through root's own link as root and through her own link as another user.
if $sanitized; then
    skip "folders named through links at a limit of 8" "the sanitizers' runtime needs descriptors of its own"
else
    # Runs the program at each limit as the user given (root, or 65534 by setpriv) on the folder link.
    folder_link_runs() { # user
        local as=()
        [ "$1" = root ] || as=(setpriv --reuid=$1 --regid=$1 --clear-groups)
        for limit in 8 9 10; do
            rm -rf $d/fk && mkdir -p $d/fk/data/sub $d/fk/out && cd $d/fk
            printf 'a\r\n' >data/sub/a.txt && printf 'b\r\n' >data/sub/b.txt && ln -s data/sub lk
            [ "$1" = root ] || chown -hR $1:$1 $d/fk
            (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n $limit; exec ${as[@]+"${as[@]}"} "$r" -batch lk enc=utf-16le)
            printf 'in place at %s: rc=%s %s\n' $limit $? "$(cat data/sub/a.txt data/sub/b.txt | od -An -tx1 | tr -d '\n')"
            (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n $limit; exec ${as[@]+"${as[@]}"} "$r" -batch lk/ enc=utf-8 save-folder=$d/fk/out)
            printf 'into a folder at %s: rc=%s %s\n' $limit $? "$(ls out | tr '\n' ' ')"
            cd $d
        done
    }
    expected=$(for limit in 8 9 10; do
            printf 'in place at %s: rc=0  61 00 0d 00 0a 00 62 00 0d 00 0a 00\n' $limit
            printf 'into a folder at %s: rc=0 a.txt b.txt \n' $limit
        done)
    expect "a folder through root's own link at a limit of 8" "$expected" "$(folder_link_runs root)"
    if other_user_ready; then
        expect "a folder through her own link, as her, at a limit of 8" "$expected" "$(folder_link_runs 65534)"
    else
        skip "a folder through her own link, as her, at a limit of 8" "$why"
    fi
fi
# ---- A deep tree searched at a limit of 8 ---------------------------------------------------------
# The search enters each subfolder from the folder that holds it and keeps only the folder it stands
# in open between listings, going back up through ".": a tree 30 folders deep, with a file beside
# each level's subfolder (searched after the deep branch, so that the search goes back up to every
# level), converts whole at the least limit.
if $sanitized; then
    skip "a deep tree searched at a limit of 8" "the sanitizers' runtime needs descriptors of its own"
else
    rm -rf $d/deep && mkdir -p $d/deep
    level=$d/deep/tree
    for i in $(seq 1 30); do mkdir -p $level/side && printf 's\r\n' >$level/side/s$i.txt && level=$level/d; done
    mkdir -p $level && printf 'e\r\n' >$level/end.txt
    got=$( (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n 8; exec "$r" -batch $d/deep/tree enc=utf-16le)
        echo "rc=$? in UTF-16: $(find $d/deep/tree -name '*.txt' -size 6c | wc -l) of $(find $d/deep/tree -name '*.txt' | wc -l)")
    expect "a deep tree searched at a limit of 8" "rc=0 in UTF-16: 31 of 31" "$got"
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
