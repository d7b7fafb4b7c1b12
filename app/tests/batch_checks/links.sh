# Group "links" of the command line's checks, the ctest entry runeshift_batch_checks.links:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_links() { # labels: batch links
# A file named directly and through links to it (a link beside it, a link to that link) is one item,
# converted once, as one file in two spellings is; the same in a list file. A hard link is another
# name of the file's content, so each name is an item of its own: the run converts the last one
# and names the others, whose file a later item still reads, as taken; nothing is lost.
got=$(mkdir $d/ln && cd $d/ln && printf 't\n' >t.txt && ln -s t.txt tl.txt && ln -s tl.txt tll.txt
    $r -batch ./t.txt tl.txt tll.txt enc=utf-16le; echo rc=$?; od -An -tx1 t.txt; readlink tl.txt
    printf 'u\n' >u.txt && ln -s $d/ln/u.txt ul.txt && printf '%s\n' $d/ln/ul.txt $d/ln/u.txt >l.filelist
    $r -batch l.filelist u.txt enc=utf-16le; echo rc=$?; od -An -tx1 u.txt
    printf 'h\n' >h.txt && ln h.txt h2.txt && ln h.txt h3.txt
    $r -batch h.txt h2.txt h3.txt enc=utf-16le 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}; od -An -tx1 h.txt h2.txt h3.txt)
expect "a file and links to it" "rc=0
 74 00 0a 00
t.txt
rc=0
 75 00 0a 00
runeshift: ln/h.txt: Error - File already exists (the file there is still to be converted in this run)
runeshift: ln/h2.txt: Error - File already exists (the file there is still to be converted in this run)
rc=1
 68 0a 68 0a 68 00 0a 00" "$got"
}
