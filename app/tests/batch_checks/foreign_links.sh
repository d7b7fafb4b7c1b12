# Group "foreign_links" of the command line's checks, the ctest entry runeshift_batch_checks.foreign_links:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_foreign_links() { # labels: batch links other_user
# The way to a source follows a link only where it belongs to the user running the program or to
# root, as the way to a target folder does. As root: another user's link to a folder on the way from
# the command line, and another user's link to a file named by a list line (in place, and into a
# folder with delfile=1), fail those files with the reason and exit 1; the files behind the links,
# and the links, stay as they were; root's links are followed, and a file named through another
# user's link and through root's is one item, which takes the name root's link gives it and is
# converted. As that other user: the user's own
# links and root's are followed, a third user's link is not.
if ! other_user_ready; then
    skip "links of another user on the way to a source" "$why"
    return
fi
got=$(mkdir -p $d/fl/src $d/fl/evil $d/fl/out && cd $d/fl && chown 65534:65534 src
    printf 'x\n' >evil/x.txt && printf 'y\n' >evil/y.txt && printf 'r\n' >evil/r.txt
    ln -s ../evil src/d03 && ln -s ../evil/y.txt src/link.txt && chown -h 65534:65534 src/d03 src/link.txt
    ln -s ../evil/r.txt src/roots.txt && ln -s ../evil src/rootsFolder && printf 'k\n' >evil/k.txt
    printf '%s\n' $d/fl/src/link.txt >l.filelist
    $r -batch src/d03/x.txt enc=utf-16le 2>&1 | sed "s|$d/||g"; echo rc=${PIPESTATUS[0]}
    $r -batch l.filelist enc=utf-16le 2>&1 | sed "s|$d/||g"; echo rc=${PIPESTATUS[0]}
    $r -batch l.filelist enc=utf-16le save-folder=$d/fl/out delfile=1 2>&1 | sed "s|$d/||g"; echo rc=${PIPESTATUS[0]}
    $r -batch src/roots.txt src/rootsFolder/k.txt enc=utf-16le 2>&1; echo rc=$?
    printf 'z\n' >evil/z.txt && ln -s ../evil/z.txt src/zn.txt && chown -h 65534:65534 src/zn.txt && ln -s ../evil/z.txt src/zr.txt
    $r -batch src/zn.txt src/zr.txt enc=utf-16le 2>&1; echo rc=$?; rm src/zn.txt src/zr.txt
    ls -A out; ls src; od -An -tx1 evil/x.txt evil/y.txt evil/r.txt evil/k.txt evil/z.txt)
expect "another user's links on the way to a source, as root" "src/d03/x.txt: a folder on the way is another user's link, which is not followed
rc=1
fl/src/link.txt: the file is another user's link, which is not followed (line 1 of fl/l.filelist)
rc=1
fl/src/link.txt: the file is another user's link, which is not followed (line 1 of fl/l.filelist)
rc=1
rc=0
src/zn.txt: the file is another user's link, which is not followed
rc=1
d03
link.txt
roots.txt
rootsFolder
 78 0a 79 0a 72 00 0a 00 6b 00 0a 00 7a 00 0a 00" "$(printf '%s\n' "$got" | sed 's|^[^:]*: ||')"
got=$(mkdir -p $d/fo/src $d/fo/evil $d/fo/cfg && cd $d/fo && printf 'o\n' >evil/o.txt && printf 'r\n' >evil/r.txt
    printf 't\n' >evil/t.txt && ln -s ../evil/o.txt src/own.txt && ln -s ../evil src/ownFolder && printf 'f\n' >evil/f.txt
    ln -s ../evil/t.txt src/third.txt && chown -h 12345:12345 src/third.txt && ln -s ../evil/r.txt src/roots.txt
    chown -R 65534:65534 evil cfg && chown -h 65534:65534 src/own.txt src/ownFolder && chmod 755 $d/fo src
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/fo/cfg XDG_CONFIG_HOME=$d/fo/cfg \
        $r -batch src/own.txt src/ownFolder/f.txt src/roots.txt src/third.txt enc=utf-16le 2>&1 | sed "s|^[^:]*: ||; s|$d/||g"
    echo rc=${PIPESTATUS[0]}; od -An -tx1 evil/o.txt evil/f.txt evil/r.txt evil/t.txt)
expect "the user's own links and root's followed, a third user's not, as another user" "src/third.txt: the file is another user's link, which is not followed
rc=1
 6f 00 0a 00 66 00 0a 00 72 00 0a 00 74 0a" "$got"

# A searched folder's entries are looked at as they are first: another user's link there is named
# with its reason whatever it leads to (a pipe, a device, nothing, a file), and the run ends 1; nothing
# behind it is opened, so her link to a pipe never stops the run. Root's own links keep their ways: a
# dangling one and one to a pipe are passed over quietly, as a pipe itself is. The files are converted.
got=$(mkdir -p $d/fs/s $d/fs/hers && cd $d/fs && mkfifo hers/p && printf 'f\n' >hers/f.txt && printf 'o\n' >s/ok.txt
    ln -s ../hers/p s/pipe.txt && ln -s /dev/null s/null.txt && ln -s ../hers/none.txt s/none.txt
    ln -s ../hers/f.txt s/file.txt && chown -h 65534:65534 s/pipe.txt s/null.txt s/none.txt s/file.txt
    ln -s ../hers/none.txt s/rootsNone.txt && ln -s ../hers/p s/rootsPipe.txt
    timeout 120 $r -batch $d/fs/s enc=utf-16le 2>&1 | sed "s|^[^:]*: ||; s|$d/||g" | sort; echo rc=${PIPESTATUS[0]}
    od -An -tx1 s/ok.txt hers/f.txt; find s -type l | sort | tr '\n' ' ')
expect "another user's links in a searched folder, whatever they lead to" "fs/s/file.txt: cannot be looked at (the file is another user's link, which is not followed)
fs/s/none.txt: cannot be looked at (the file is another user's link, which is not followed)
fs/s/null.txt: cannot be looked at (the file is another user's link, which is not followed)
fs/s/pipe.txt: cannot be looked at (the file is another user's link, which is not followed)
rc=1
 6f 00 0a 00 66 0a
s/file.txt s/none.txt s/null.txt s/pipe.txt s/rootsNone.txt s/rootsPipe.txt " "$got"
}
