# Group "links" of the command line's checks, the ctest entry runeshift_batch_checks.links:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_links() { # labels: batch links
# A file named directly and through links to it (a link beside it, a link to that link) is one item,
# converted once, as one file in two spellings is; the same in a list file. A hard link is another
# name of the file's content, so each name is an item of its own, and each gets its result: in place
# each name is rewritten by a rename, which leaves the file's other names as they were until their
# own turn, so all three hold the result and the run ends 0; into a folder with delfile=1 each name
# gets its own result and each source name goes.
got=$(mkdir $d/ln && cd $d/ln && printf 't\n' >t.txt && ln -s t.txt tl.txt && ln -s tl.txt tll.txt
    $r -batch ./t.txt tl.txt tll.txt enc=utf-16le; echo rc=$?; od -An -tx1 t.txt; readlink tl.txt
    printf 'u\n' >u.txt && ln -s $d/ln/u.txt ul.txt && printf '%s\n' $d/ln/ul.txt $d/ln/u.txt >l.filelist
    $r -batch l.filelist u.txt enc=utf-16le; echo rc=$?; od -An -tx1 u.txt
    printf 'h\n' >h.txt && ln h.txt h2.txt && ln h.txt h3.txt
    $r -batch h.txt h2.txt h3.txt enc=utf-16le 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}; od -An -tx1 h.txt h2.txt h3.txt
    mkdir hd && printf 'h\n' >hd/h.txt && ln hd/h.txt hd/h2.txt
    $r -batch hd enc=utf-16le 'save-folder=%folder%/new' delfile=1 2>&1; echo rc=$?; ls hd; od -An -tx1 hd/new/h.txt hd/new/h2.txt)
expect "a file and links to it" "rc=0
 74 00 0a 00
t.txt
rc=0
 75 00 0a 00
rc=0
 68 00 0a 00 68 00 0a 00 68 00 0a 00
rc=0
new
 68 00 0a 00 68 00 0a 00" "$got"
# On a file system in user space (bindfs) a name's status comes from a cache of its own: the removal
# of one hard link (delfile=1) shows through the other name only later, so that name's file would
# pass for changed between its read and its commit. Each name converts as on a disk.
if command -v bindfs >/dev/null && mkdir -p $d/fb $d/fm && bindfs $d/fb $d/fm 2>/dev/null; then
    mounted+=("$d/fm")
    got=$(for i in 1 2 3 4; do
            mkdir $d/fm/h$i && printf 'h\n' >$d/fm/h$i/a.txt && ln $d/fm/h$i/a.txt $d/fm/h$i/b.txt
            $r -batch $d/fm/h$i enc=utf-16le 'save-folder=%folder%/new' delfile=1 2>&1 | sed "s|$d/||"
            echo "rc=${PIPESTATUS[0]} $(ls $d/fm/h$i) $(cat $d/fm/h$i/new/a.txt $d/fm/h$i/new/b.txt | od -An -tx1)"
        done)
    expect "hard links on a file system in user space" "rc=0 new  68 00 0a 00 68 00 0a 00
rc=0 new  68 00 0a 00 68 00 0a 00
rc=0 new  68 00 0a 00 68 00 0a 00
rc=0 new  68 00 0a 00 68 00 0a 00" "$got"
else
    skip "hard links on a file system in user space" "no bindfs, or no FUSE here"
fi
}
