# Group "changed_into_folder" of the command line's checks, the ctest entry runeshift_batch_checks.changed_into_folder:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
# The same change as in the group "changed_in_place", with the result going into a folder.
group_changed_into_folder() { # labels: batch hold
if [ ! -f "$hold_lib" ]; then
    skip "source changed before the commit, into a folder" "no $(basename "$hold_lib") beside the program"
else
    got=$(for c in overwrite cut append editor; do
            changed_while_held $c enc=utf-16le save-folder=$d/ch/out
            cat $d/ch/out/a.txt
            od -An -tx1 $d/ch/out/b.txt
            ls $d/ch
        done)
    expect "source changed before the commit, into a folder" "overwrite rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
CHANGED!^M$

old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out
cut rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
sou
old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out
append rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
source a^M$
more^M$

old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out
editor rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
the editor's file^M$

old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out" "$got"
fi
}
