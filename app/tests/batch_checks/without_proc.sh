# Group "without_proc" of the command line's checks, the ctest entry runeshift_batch_checks.without_proc:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
#
# Start without /proc.
# Without /proc (containers, chroots, an unmounted one) a batch run takes its parameters from the
# command line and converts; the program then has no folder of its own, so a language file or a
# start profile in the working folder is not taken for the program folder's.

group_without_proc() { # labels: batch proc
if why=$(without_proc_unavailable); then
    skip "batch mode without /proc" "$why"
else
    got=$(mkdir $d/np && cd $d/np && printf 'n\n' >a.txt && printf 'lang=de\n' >lang.cfg
        PATH=$(dirname "$r"):$PATH unshare -m sh -c 'umount -l /proc && test ! -e /proc/self && cd "$0" &&
            runeshift -batch a.txt enc=utf-16le save-folder=/dev/null/x; echo rc=$?' $d/np 2>&1
        od -An -tx1 a.txt)
    expect "batch mode without /proc" "runeshift: $d/np/a.txt: Error - Invalid Filename (the folder /dev/null/x cannot be made or opened: Not a directory)
rc=1
 6e 0a" "$got"
    got=$(cd $d/np && unshare -m sh -c 'umount -l /proc && "$0" -batch a.txt enc=utf-16le; echo rc=$?' "$r" 2>&1; od -An -tx1 a.txt)
    expect "batch mode without /proc converts" "rc=0
 6e 00 0a 00" "$got"
fi
}
