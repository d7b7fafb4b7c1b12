# Group "search_left_alone" of the command line's checks, the ctest entry runeshift_batch_checks.search_left_alone:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_search_left_alone() { # labels: batch
# A searched folder's listing that ends with an error fails the run with that error, ENOENT among
# them, which a network or FUSE file system may answer for a folder that is still there and which
# the C library's readdir takes for the end: its files are not taken for none. Injected into the
# folder's first listing call.
mkdir -p $d/la/src
printf 'a\r\n' >$d/la/src/a.txt
if ! command -v strace >/dev/null; then
    skip "a listing cut short fails the run" "no strace"
else
    for error in ENOENT EIO; do
        got=$( (strace -f -qq -o /dev/null -P $d/la/src -e trace=getdents64 -e inject=getdents64:error=$error:when=1 \
            $r -batch $d/la/src lb=lf; echo rc=$?) 2>&1 | sed "s|$d/||g"; od -An -c $d/la/src/a.txt)
        reason=$(python3 -c "import errno, os; print(os.strerror(errno.$error))")
        expect "a listing cut short ($error) fails the run" "runeshift: la/src: the folder cannot be listed ($reason)
rc=1
   a  \r  \n" "$got"
    done
fi

# Another program makes and removes files beside those the run takes: with filter-ext=txt every run
# ends 0 and converts every text file, since a name the filter refuses is never looked at.
mkdir -p $d/la/busy
for i in $(seq 200); do printf 'b\r\n' >$d/la/busy/f$i.txt; done
(
    trap 'exit 0' TERM
    i=0
    while :; do
        i=$(((i + 1) % 50))
        : >$d/la/busy/dl$i.part
        rm -f $d/la/busy/dl$i.part
    done
) &
busy=$!
failed=0
for run in $(seq 10); do
    for i in $(seq 200); do printf 'b\r\n' >$d/la/busy/f$i.txt; done
    out=$($r -batch $d/la/busy filter-ext=txt lb=lf 2>&1) || { failed=$((failed + 1)); echo "$out" | head -3; }
done
kill $busy
wait $busy 2>/dev/null
got=$(cat $d/la/busy/*.txt | sort | uniq -c | sed 's/^ *//')
expect "files made and removed beside those taken fail no run" "0
200 b" "$failed
$got"

# Another user's link in a searched folder that the filters leave out by its name reaches nothing,
# and is passed over unlooked, with subfolders searched or not; her link whose name they take is
# named, and fails the run.
if [ "$(id -u)" != 0 ]; then
    skip "another user's link left out by the filters" "not root"
else
    mkdir -p $d/la/hers $d/la/behind
    printf 'h\r\n' >$d/la/hers/h.txt
    printf 'x\r\n' >$d/la/behind/x.txt
    ln -s ../behind/x.txt $d/la/hers/x.md
    ln -s ../behind $d/la/hers/folder
    chown -h 65534:65534 $d/la/hers/x.md $d/la/hers/folder
    got=$( (for subdirs in 1 0; do
        $r -batch $d/la/hers filter-ext=txt search-subdirs=$subdirs lb=lf; echo rc=$?
    done
    ln -s ../behind/x.txt $d/la/hers/x.txt && chown -h 65534:65534 $d/la/hers/x.txt
    $r -batch $d/la/hers filter-ext=txt lb=lf; echo rc=$?) 2>&1 | sed "s|$d/||g"; od -An -c $d/la/hers/h.txt $d/la/behind/x.txt)
    expect "another user's link left out by the filters is passed over" "rc=0
rc=0
runeshift: la/hers/x.txt: cannot be looked at (the file is another user's link, which is not followed)
rc=1
   h  \n   x  \r  \n" "$got"
fi
}
