# Group "own_reasons" of the command line's checks, the ctest entry runeshift_batch_checks.own_reasons:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_own_reasons() { # labels: batch other_user
# A list line naming a link in a loop says why, as the same name on the command line does; a link
# that leads nowhere is no such file in both.
got=$( (mkdir -p $d/or && cd $d/or && ln -s loop loop && ln -s gone.txt dangling
    printf '%s\n' $d/or/loop $d/or/dangling >l.filelist
    $r -batch $d/or/loop $d/or/dangling l.filelist lb=lf; echo rc=$?) 2>&1 | sed "s|$d/or/||g")
expect "a link loop in a list line says why" "runeshift: loop: Too many levels of symbolic links
runeshift: dangling: no such file or folder
runeshift: loop: Too many levels of symbolic links (line 1 of l.filelist)
runeshift: dangling: no such file (line 2 of l.filelist)
rc=1" "$got"

# A save folder that cannot be made names which folder it was, written out as names on stderr are;
# one made of a name too long is an invalid name.
long=$(printf 'n%.0s' $(seq 1 300))
got=$( (cd $d/or && printf 'a\r\n' >a.txt && printf x >file
    $r -batch a.txt "save-folder=$d/or/file/%name%" lb=lf; echo rc=$?
    $r -batch a.txt "save-folder=$d/or/$long" lb=lf; echo rc=$?
    $r -batch a.txt "save-folder=$d/or/file/new"$'\t'"line" lb=lf; echo rc=$?
    od -An -c a.txt) 2>&1 | sed "s|$d/or/||g")
expect "a save folder that fails is named" "runeshift: a.txt: Error - Invalid Filename (the folder file/a cannot be made or opened: Not a directory)
rc=1
runeshift: a.txt: Error - Invalid Filename (the folder $long cannot be made or opened: File name too long)
rc=1
runeshift: a.txt: Error - Invalid Filename (the folder file/new\\tline cannot be made or opened: Not a directory)
rc=1
   a  \r  \n" "$got"

# openfile=1 without a display says that there is none, not that no application could open it.
got=$( (cd $d/or && env -u DISPLAY -u WAYLAND_DISPLAY $r -batch a.txt openfile=1 save-folder=$d/or/o lb=lf
    echo rc=$?) 2>&1 | sed "s|$d/or/||g")
expect "openfile=1 without a display" "runeshift: o/a.txt: not opened (no display is set)
rc=0" "$got"

# As another user, in her own folder: a target of root's group, or of root, cannot keep its group or
# owner on the result; the file is named with what cannot be kept and stays as it was, in place and
# in a save folder alike. A save folder she may not enter is named with the system's reason.
if ! other_user_ready; then
    skip "a group or owner that cannot be kept is named" "$why"
    return
fi
mkdir -p $d/og/out $d/og/locked
printf 's\r\n' >$d/og/s.txt
printf 'g\r\n' >$d/og/g.txt
printf 'o\r\n' >$d/og/o.txt
printf 'old\n' >$d/og/out/s.txt
chown -R 65534:65534 $d/og
chown 65534:0 $d/og/g.txt $d/og/out/s.txt
chown 0:65534 $d/og/o.txt
chmod 666 $d/og/g.txt $d/og/out/s.txt $d/og/o.txt
chown 0:0 $d/og/locked
chmod 700 $d/og/locked
got=$( (cd $d/og && setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/og XDG_CONFIG_HOME=$d/og \
    sh -c '"$0" -batch g.txt o.txt lb=lf; echo rc=$?
        "$0" -batch s.txt save-folder=out lb=lf; echo rc=$?
        "$0" -batch s.txt save-folder=locked/x lb=lf; echo rc=$?' "$r"
    for f in g.txt o.txt out/s.txt s.txt; do printf '%s: %s;' $f "$(stat -c '%u:%g' $f)"; od -An -c $f | tr -s ' '; done
    ls -A out | grep -c '^\.rs-') 2>&1 | sed "s|$d/og/||g")
expect "a group or owner that cannot be kept is named" "runeshift: g.txt: Error - Saving Failed (the file's group cannot be kept: Operation not permitted)
runeshift: o.txt: Error - Saving Failed (the file's owner cannot be kept: Operation not permitted)
rc=1
runeshift: s.txt: Error - Saving Failed (the target's group cannot be kept: Operation not permitted)
rc=1
runeshift: s.txt: Error - Saving Failed (the folder locked/x cannot be made or opened: Permission denied)
rc=1
g.txt: 65534:0; g \r \n
o.txt: 0:65534; o \r \n
out/s.txt: 65534:0; o l d \n
s.txt: 65534:65534; s \r \n
0" "$got"
}
