# Group "look_reasons" of the command line's checks, the ctest entry runeshift_batch_checks.look_reasons:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_look_reasons() { # labels: batch other_user
# A named file whose look fails for another reason than a missing name is named with the look's own
# error, on the command line and in a list file, and fails the run untouched: a failing disk (EIO)
# and a file system whose process has gone (ENOTCONN), injected into the look.
mkdir -p $d/lr
printf 'a\r\n' >$d/lr/x.txt
echo $d/lr/x.txt >$d/lr/l.filelist
if ! command -v strace >/dev/null; then
    skip "a failing look is named by its reason" "no strace"
else
    for error in EIO ENOTCONN; do
        got=$( (strace -f -qq -o /dev/null -P $d/lr/x.txt -e trace=statx -e inject=statx:error=$error \
            $r -batch $d/lr/x.txt $d/lr/l.filelist lb=lf; echo rc=$?) 2>&1 | sed "s|$d/||g"; od -An -c $d/lr/x.txt)
        reason=$(python3 -c "import errno, os; print(os.strerror(errno.$error))")
        expect "a failing look ($error) is named by its reason" "runeshift: lr/x.txt: $reason
runeshift: lr/x.txt: $reason (line 1 of lr/l.filelist)
rc=1
   a  \r  \n" "$got"
    done
fi

# A link on the way to the save-folder whose file system reports an absurd size for it (as a hostile
# one may) is read within the longest path the system takes: the run converts as it does without.
if [ ! -f "$hold_lib" ]; then
    skip "a link of an absurd reported size" "no preload library beside the program"
else
    mkdir -p $d/lr/real
    ln -s $d/lr/real $d/lr/link
    got=$( (LD_PRELOAD=$(hold_preload) RS_BATCH_LINK_SIZE=4611686018427387904 \
        $r -batch $d/lr/x.txt save-folder=$d/lr/link/sub lb=lf; echo rc=$?) 2>&1 | sed "s|$d/||g"
        od -An -c $d/lr/real/sub/x.txt)
    expect "a link of an absurd reported size" "rc=0
   a  \n" "$got"
fi

# As another user: a named file behind a folder the user may not enter fails with "Permission
# denied", on the command line and in a list file, and so does a list file there; a missing file
# beside it is still "no such file"; a searched folder the user may list but not enter names each
# of its entries with the reason.
if ! other_user_ready; then
    skip "a look refused to another user is named by its reason" "$why"
else
    mkdir -p $d/lr/locked $d/lr/search/listonly $d/lrcfg
    printf 'b\r\n' >$d/lr/locked/b.txt
    echo $d/lr/locked/b.txt >$d/lr/locked/in.filelist
    printf 'c\r\n' >$d/lr/search/listonly/c.txt
    { echo $d/lr/locked/b.txt; echo $d/lr/gone.txt; } >$d/lr/o.filelist
    chown 65534:65534 $d/lrcfg
    chmod 755 $d $d/lr $d/lr/search
    chmod 644 $d/lr/o.filelist
    chmod 700 $d/lr/locked
    chmod 744 $d/lr/search/listonly
    got=$( (setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/lrcfg XDG_CONFIG_HOME=$d/lrcfg \
        $r -batch $d/lr/locked/b.txt $d/lr/locked/in.filelist $d/lr/o.filelist $d/lr/search lb=lf
        echo rc=$?) 2>&1 | sed "s|$d/||g"; od -An -c $d/lr/locked/b.txt $d/lr/search/listonly/c.txt)
    expect "a look refused to another user is named by its reason" "runeshift: lr/locked/b.txt: Permission denied
runeshift: lr/locked/in.filelist: Permission denied
runeshift: lr/locked/b.txt: Permission denied (line 1 of lr/o.filelist)
runeshift: lr/gone.txt: no such file (line 2 of lr/o.filelist)
runeshift: lr/search/listonly/c.txt: cannot be looked at (Permission denied)
rc=1
   b  \r  \n   c  \r  \n" "$got"

    # A folder the user may enter and write but not list is held all the same, as the source's folder
    # and as the save-folder: its file converts in place and into it.
    mkdir -p $d/lr/enter $d/lr/into
    printf 'e\r\n' >$d/lr/enter/e.txt
    printf 'f\r\n' >$d/lr/f.txt
    chown 65534:65534 $d/lr/enter/e.txt $d/lr/f.txt
    chmod 333 $d/lr/enter $d/lr/into
    got=$( (setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/lrcfg XDG_CONFIG_HOME=$d/lrcfg \
        $r -batch $d/lr/enter/e.txt lb=lf
        echo rc=$?
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/lrcfg XDG_CONFIG_HOME=$d/lrcfg \
            $r -batch $d/lr/f.txt save-folder=$d/lr/into lb=lf
        echo rc=$?) 2>&1 | sed "s|$d/||g"; od -An -c $d/lr/enter/e.txt $d/lr/into/f.txt)
    expect "a folder that may be entered but not listed is held" "rc=0
rc=0
   e  \n   f  \n" "$got"
fi
}
