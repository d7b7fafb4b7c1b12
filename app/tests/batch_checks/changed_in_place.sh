# Group "changed_in_place" of the command line's checks, the ctest entry runeshift_batch_checks.changed_in_place:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
#
# A source changed while its result waits for the commit.
# A run keeps its results waiting until their group is committed. A source changed meanwhile (written
# over with its time set back, cut, added to, or replaced by an editor's save) keeps its result from
# replacing anything: the source stays as it now is, an existing target as it was, the file is named
# with "the file changed while it was read" and the run ends 1; the other file is converted. The run
# is held at its first flush, where every result waits and none has taken its target's name yet, by
# a library preloaded into it (tests/batch_hold_preload.cpp), which says so through one FIFO and
# waits on another; the change is made in between.

group_changed_in_place() { # labels: batch hold
if [ ! -f "$hold_lib" ]; then
    skip "source changed before the commit, in place" "no $(basename "$hold_lib") beside the program"
else
    got=$(for c in overwrite cut append editor; do
            changed_while_held $c enc=utf-16le
            od -An -tx1 $d/ch/b.txt
        done)
    expect "source changed before the commit, in place" "overwrite rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
CHANGED!^M$

 62 00 0d 00 0a 00
cut rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
sou
 62 00 0d 00 0a 00
append rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
source a^M$
more^M$

 62 00 0d 00 0a 00
editor rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
the editor's file^M$

 62 00 0d 00 0a 00" "$got"
fi
}
