# Group "spellings" of the command line's checks, the ctest entry runeshift_batch_checks.spellings:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_spellings() { # labels: batch links
# One file named in several spellings is one item: it is converted once and the run ends 0, also
# when a list file names it again; what fails or names nothing is named in the one spelling.
got=$(mkdir -p $d/sp/sub; cd $d/sp && printf 't\n' >t.txt && printf 'u\n' >u.txt
    $r -batch t.txt ./t.txt ../sp/t.txt sub/../t.txt $d/sp//./t.txt enc=utf-16le; echo rc=$?; od -An -tx1 t.txt
    printf '%s\n' "$d/sp/./u.txt" "$d/sp/sub/../u.txt" "$d//sp/u.txt" >l.filelist
    $r -batch u.txt l.filelist enc=utf-16le; echo rc=$?; od -An -tx1 u.txt)
expect "one file in several spellings" "rc=0
 74 00 0a 00
rc=0
 75 00 0a 00" "$got"
err=$(cd $d/sp && printf q >blk && printf '%s\n' "$d/sp/sub/../missing.txt" >m.filelist
    $r -batch ./sub/../t.txt m.filelist save-folder=$d/sp/blk/s 2>&1 >/dev/null)
expect "one spelling in messages" "runeshift: $d/sp/missing.txt: no such file (line 1 of $d/sp/m.filelist)
runeshift: $d/sp/t.txt: Error - Invalid Filename (the folder $d/sp/blk/s cannot be made or opened: Not a directory)" "$err"
}
