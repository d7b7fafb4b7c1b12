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
# ---- Links whose targets are absolute, at a limit of 8 --------------------------------------------
# A walk keeps open the folder it stands in and the next, whatever the links: a link's folder is let
# go of once its target is read (in place of the root, for an absolute target), and what a failed
# walk kept is let go of before it is tried again. So every way below converts at the least limit:
# chains of K links with absolute targets to a source and to the save-folder, a list line through
# an absolute folder link and through two, a link whose target passes another link (n4 ->
# .../links/n6/d2/g.txt, n6 -> .../real/d1) to a source and to a folder, a searched folder that
# holds root's link out of it (named as not in the searched folder, exit 0), and a list that names
# one file by its own name and through root's link to it (one item, exit 0).
if $sanitized; then
    skip "links with absolute targets at a limit of 8" "the sanitizers' runtime needs descriptors of its own"
else
    # Runs the program with the arguments given at a limit of 8, only the standard streams inherited.
    at8() { (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n 8; exec "$r" -batch "$@"); }
    got=$(rm -rf $d/ab && mkdir -p $d/ab && cd $d/ab
        for k in 1 2 3 6 10; do
            mkdir -p c$k/real c$k/out c$k/saved && printf 'x\r\n' >c$k/real/x.txt && printf 'y\r\n' >c$k/out/y.txt
            for ((i = 1; i < k; i++)); do ln -s $d/ab/c$k/l$((i + 1)) c$k/l$i; ln -s $d/ab/c$k/s$((i + 1)) c$k/s$i; done
            ln -s $d/ab/c$k/real/x.txt c$k/l$k && ln -s $d/ab/c$k/saved c$k/s$k
            at8 $d/ab/c$k/l1 enc=utf-16le
            printf 'a source through %s links: rc=%s %s\n' $k $? "$(od -An -tx1 c$k/real/x.txt | tr -d '\n')"
            at8 $d/ab/c$k/out/y.txt enc=utf-8 save-folder=$d/ab/c$k/s1
            printf 'a save-folder through %s links: rc=%s %s\n' $k $? "$(ls c$k/saved | tr '\n' ' ')"
        done
        mkdir -p li/real li/real2 && printf 'a\r\n' >li/real/a.txt && printf 'b\r\n' >li/real2/b.txt
        ln -s $d/ab/li/real li/l1 && ln -s $d/ab/li/m2 li/m1 && ln -s $d/ab/li/real2 li/m2
        printf '%s\n' $d/ab/li/l1/a.txt $d/ab/li/m1/b.txt >li/list.filelist
        at8 $d/ab/li/list.filelist enc=utf-16le
        printf 'list lines through absolute folder links: rc=%s %s\n' $? "$(cat li/real/a.txt li/real2/b.txt | od -An -tx1 | tr -d '\n')"
        mkdir -p np/real/d1/d2 np/links && printf 'g\r\n' >np/real/d1/d2/g.txt && printf 'h\r\n' >np/real/d1/d2/h.txt
        ln -s $d/ab/np/real/d1 np/links/n6 && ln -s $d/ab/np/links/n6/d2/g.txt np/n4 && ln -s $d/ab/np/links/n6/d2 np/nf
        at8 $d/ab/np/n4 enc=utf-16le
        printf 'a source through a link that passes another: rc=%s %s\n' $? "$(od -An -tx1 np/real/d1/d2/g.txt | tr -d '\n')"
        at8 $d/ab/np/nf enc=utf-16le
        printf 'a folder through a link that passes another: rc=%s %s\n' $? "$(od -An -tx1 np/real/d1/d2/h.txt | tr -d '\n')"
        mkdir -p so/d so/o && printf 'i\r\n' >so/d/in.txt && printf 'o\r\n' >so/o/out.txt && ln -s ../o/out.txt so/d/ln0
        cd so && at8 d enc=utf-16le
        printf 'a searched folder with a link out of it: rc=%s %s\n' $? "$(cat d/in.txt o/out.txt | od -An -tx1 | tr -d '\n')"
        cd .. && mkdir -p tw && printf 'a\r\n' >tw/a && ln -s a tw/l && printf '%s\n' $d/ab/tw/l $d/ab/tw/a >tw/list.filelist
        at8 $d/ab/tw/list.filelist enc=utf-16le
        printf 'a file named by its name and through a link in one list: rc=%s %s\n' $? "$(od -An -tx1 tw/a | tr -d '\n')")
    expected=$(for k in 1 2 3 6 10; do
            printf 'a source through %s links: rc=0  78 00 0d 00 0a 00\n' $k
            printf 'a save-folder through %s links: rc=0 y.txt \n' $k
        done
        printf 'list lines through absolute folder links: rc=0  61 00 0d 00 0a 00 62 00 0d 00 0a 00\n'
        printf 'a source through a link that passes another: rc=0  67 00 0d 00 0a 00\n'
        printf 'a folder through a link that passes another: rc=0  68 00 0d 00 0a 00\n'
        printf 'runeshift: %s: not in the searched folder\n' $d/ab/so/d/ln0
        printf 'a searched folder with a link out of it: rc=0  69 00 0d 00 0a 00 6f 0d 0a\n'
        printf 'a file named by its name and through a link in one list: rc=0  61 00 0d 00 0a 00\n')
    expect "links with absolute targets at a limit of 8" "$expected" "$got"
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
# The folders of the environment are unset here: the start's look at them (below) needs two
# descriptors, which a limit of 5 does not leave.
unset_folders=(env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR)
got=$(for limit in $limits; do
        rm -rf $d/few && mkdir -p $d/few/in && printf 'a\r\n' >$d/few/in/a.txt
        (exec 2>$d/few/err; ulimit -n $limit; exec "${unset_folders[@]}" "$r" -batch $d/few/in enc=utf-16le "save-folder=$d/few/out/%folder%")
        echo "ulimit -n $limit rc=$? $(sed 's/ ([0-9]*, / (N, /' $d/few/err) $(od -An -tx1 $d/few/in/a.txt) $(ls $d/few | tr '\n' ' ')"
    done)
expect "too few descriptors" "${expected}ulimit -n 7 rc=2 runeshift: too few file descriptors free (N, at least 4 needed; see ulimit -n)  61 0d 0a err in " "$got"
# A folder of the environment the start could not look at for want of descriptors is not taken
# either, and the note says why.
if ! $sanitized; then
    got=$( (exec 2>&1; ulimit -n 5; exec "${unset_folders[@]}" XDG_CONFIG_HOME=$d/c "$r" -batch $d/few/in enc=utf-16le) |
        head -1 | sed "s|$d/||")
    expect "a folder of the environment not looked at for want of descriptors" \
        "runeshift: XDG_CONFIG_HOME named \"c\", which could not be looked at (Too many open files); it is unset, so that its default applies" "$got"
fi
if command -v strace >/dev/null \
    && strace -f -qq -o /dev/null -e trace=clone,clone3 -e inject=clone3:error=EAGAIN true 2>/dev/null; then
    rm -rf $d/few && mkdir -p $d/few/in && printf 'a\r\n' >$d/few/in/a.txt
    got=$(strace -f -o /dev/null -e trace=clone,clone3 -e inject=clone3:error=EAGAIN -e inject=clone:error=EAGAIN \
            "$r" -batch $d/few/in enc=utf-16le "save-folder=$d/few/out/%folder%" 2>&1
        echo "rc=$? $(od -An -tx1 $d/few/in/a.txt) $(ls -A $d/few $d/few/in | tr '\n' ' ')")
    expect "no clean-up on a signal" "runeshift: the removal of temporary files on a signal cannot be set up: Resource temporarily unavailable
rc=2  61 0d 0a $d/few: in  $d/few/in: a.txt " "$got"
else
    skip "no clean-up on a signal" "no strace, or it cannot make a system call fail here"
fi
}
