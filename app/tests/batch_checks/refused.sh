# Group "refused" of the command line's checks, the ctest entry runeshift_batch_checks.refused:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_refused() { # labels: batch links
# A link planted at the target is replaced, never followed.
got=$(mkdir $d/s $d/v; printf 'k\n' >$d/v/keep; printf 'a\r\n' >$d/a.txt; ln -s $d/v/keep $d/s/a.txt
    $r -batch $d/a.txt save-folder=$d/s lb=lf; echo rc=$?; cat $d/v/keep; test -L $d/s/a.txt || echo replaced; od -An -c $d/s/a.txt)
expect "planted link replaced" "rc=0
k
replaced
   a  \n" "$got"

# A settings file that is no regular file is refused before it is opened: a pipe, a device, a link to one.
got=$(printf 'a\r\n' >$d/a.txt; mkfifo $d/p.rsx; ln -s /dev/zero $d/zero.rsx
    for f in $d/p.rsx /dev/null.rsx $d/zero.rsx; do timeout 120 $r -batch $d/a.txt $f 2>/dev/null; echo rc=$?; done; od -An -c $d/a.txt)
expect "settings file no regular file" "rc=2
rc=2
rc=2
   a  \r  \n" "$got"

# Misspelt keywords and switches, and Boolean words other than 0 and 1, stop the run.
err=$( ($r -batch $d/a.txt save-foldr=$d/o4; echo rc=$? >&3; $r -batch --dry-run $d/a.txt; echo rc=$? >&3
    $r -batch $d/a.txt search-subdirs=yes; echo rc=$? >&3; $r -batch $d/a.txt Enc=utf-8; echo rc=$? >&3) 3>$d/rcw 2>&1 >/dev/null)
got=$(cat $d/rcw; od -An -c $d/a.txt; test -e $d/o4 || echo "no o4")
expect "unknown words" "rc=2
rc=2
rc=2
rc=2
   a  \r  \n
no o4" "$got"
expect "unknown words named" "4" "$(printf '%s\n' "$err" | grep -c -e 'save-foldr' -e 'dry-run' -e '"yes"' -e '"Enc"')"
# The help comes in lines a terminal shows whole; joined, they read as one text.
expect "help lists the keywords and names list files" "1" \
    "$($r -batch --help 2>&1 | sed 's/^runeshift: *//' | tr '\n' ' ' \
        | grep -c 'save-folder.*search-subdirs.*extension is \.filelist (in any case) is a list file')"

# A name pattern that leaves the target folder gives an invalid name, which says why, and keeps the
# source.
got=$(mkdir -p $d/n1/n2; printf 'q\r\n' >$d/n1/n2/q.txt
    printf '[storage]\r\nname=../../%%name%%-x\r\ndelete_original_file=1\r\n' >$d/up.rsx
    $r -batch $d/up.rsx $d/n1/n2/q.txt lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||"; ls $d/n1/n2; ls $d | grep -c -- '-x')
expect "name pattern leaving the folder" "n1/n2/q.txt: Error - Invalid Filename (the name holds a \"/\", and only the folder pattern chooses folders)
q.txt
0" "$got"

# A link out of the searched tree, to a file or to a folder (another one, or up around the tree), is
# passed over and named; it does not fail the run. A link to a folder inside the tree (back to it, or
# to one of its folders) reaches nothing the search does not reach by the folder's own path, and
# passes quietly, as every folder does with search-subdirs=0, which enters none.
got=$(mkdir -p $d/tree/sub $d/outside; printf 's\r\n' >$d/outside/secret.txt; printf 't\r\n' >$d/tree/t.txt
    printf 'u\r\n' >$d/tree/sub/u.txt; ln -s ../outside/secret.txt $d/tree/x.txt; ln -s ../outside $d/tree/away
    ln -s ../.. $d/tree/sub/top; ln -s .. $d/tree/sub/up; ln -s sub $d/tree/short
    $r -batch $d/tree lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    od -An -c $d/outside/secret.txt $d/tree/t.txt $d/tree/sub/u.txt
    printf 'v\r\n' >$d/tree/v.txt; $r -batch $d/tree lb=lf search-subdirs=0 2>&1 >/dev/null | sed "s|^[^:]*: $d/||"
    echo rc=${PIPESTATUS[0]}; od -An -c $d/tree/v.txt)
expect "links out of the tree" "tree/away: not in the searched folder
tree/sub/top: not in the searched folder
tree/x.txt: not in the searched folder
rc=0
   s  \r  \n   t  \n   u  \n
tree/x.txt: not in the searched folder
rc=0
   v  \n" "$got"
}
