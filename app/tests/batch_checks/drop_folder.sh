# Group "drop_folder" of the command line's checks, the ctest entry runeshift_batch_checks.drop_folder:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_drop_folder() { # labels: batch other_user strace
# As another user: files moved out of a folder that user may write and enter but not list (a drop
# folder, -wx) with delfile=1. The folder cannot be flushed by itself, so its deletions reach the disk
# by the flush of its whole file system, made through a result on that file system: the run ends 0
# with the results written and the sources gone. Where that flush fails (EIO injected into syncfs),
# each file deleted from the folder fails with the reason, and the run with it.
if ! other_user_ready; then
    skip "files moved out of a drop folder" "$why"
    return
fi
drop_run() { # strace's arguments before the program, or none; prints the outcome
    rm -rf $d/df && mkdir -p $d/df/drop $d/df/out $d/dfcfg
    printf 'a\r\n' >$d/df/drop/a.txt
    printf 'b\r\n' >$d/df/drop/b.txt
    chown 65534:65534 $d/df/drop/a.txt $d/df/drop/b.txt $d/df/out $d/dfcfg
    chmod 755 $d $d/df
    chmod 333 $d/df/drop
    (setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/dfcfg XDG_CONFIG_HOME=$d/dfcfg \
        "$@" $r -batch $d/df/drop/a.txt $d/df/drop/b.txt save-folder=$d/df/out lb=lf delfile=1
        echo rc=$?) 2>&1 | sed "s|$d/||g" | sort
    ls $d/df/drop | paste -sd' '
    od -An -c $d/df/out/a.txt $d/df/out/b.txt
}
expect "files moved out of a drop folder" "rc=0

   a  \n   b  \n" "$(drop_run)"
if ! command -v strace >/dev/null; then
    skip "a failed flush of a drop folder's file system" "no strace"
else
    expect "a failed flush of a drop folder's file system fails its moves" "rc=1
runeshift: df/drop/a.txt: Error (the source was deleted, but its folder could not be flushed: Input/output error)
runeshift: df/drop/b.txt: Error (the source was deleted, but its folder could not be flushed: Input/output error)

   a  \n   b  \n" "$(drop_run strace -f -qq -o /dev/null -e trace=syncfs -e inject=syncfs:error=EIO)"
fi
}
