# Group "basics" of the command line's checks, the ctest entry runeshift_batch_checks.basics:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_basics() { # labels: batch
# 1. Line breaks without a display.
got=$(printf 'a\r\nb\r\n' >$d/x.txt; env -u DISPLAY -u WAYLAND_DISPLAY $r -batch $d/x.txt lb=LF; echo rc=$?; od -An -c $d/x.txt)
expect "1 line breaks" "rc=0
   a  \n   b  \n" "$got"

# 2. Encoding and byte-order mark.
got=$(printf 'caf\xc3\xa9\n' >$d/u.txt; $r -batch $d/u.txt enc=UTF-16LE bom=yes; od -An -tx1 $d/u.txt)
expect "2 utf-16le with bom" " ff fe 63 00 61 00 66 00 e9 00 0a 00" "$got"

# 3. A searched folder with an extension filter into another folder.
got=$(mkdir -p $d/in/s; echo x >$d/in/a.txt; echo y >$d/in/s/b.csv; echo z >$d/in/c.md
    $r -batch $d/in filter-ext=txt-csv save-folder=$d/out enc=utf-8 bom=1; ls $d/out; head -c3 $d/out/b.csv | od -An -tx1; od -An -tx1 $d/in/a.txt)
expect "3 folder and filter" "a.txt
b.csv
 ef bb bf
 78 0a" "$got"

# 4. Unknown values: exit code 2, a message each, nothing written.
err=$( (cp $d/x.txt $d/x.bak; $r -batch $d/x.txt enc=cp1252; echo rc=$? >&3; $r -batch $d/x.txt bom=false; echo rc=$? >&3) 3>$d/rc4 2>&1 >/dev/null)
got=$(cat $d/rc4; cmp $d/x.txt $d/x.bak && echo same)
expect "4 unknown values" "rc=2
rc=2
same" "$got"
expect "4 messages" "2" "$(printf '%s\n' "$err" | grep -c .)"

# 5. An uncreatable folder keeps the source; a completed write deletes it.
err=$( (printf q >$d/f; $r -batch $d/x.txt save-folder=$d/f/s delfile=1; echo rc=$? >&3) 3>$d/rc5 2>&1 >/dev/null)
got=$(cat $d/rc5; test -f $d/x.txt && echo kept; $r -batch $d/x.txt save-folder=$d/o delfile=1; echo rc=$?; ls $d/o; test -e $d/x.txt || echo gone)
expect "5 delete only after writing" "rc=1
kept
rc=0
x.txt
gone" "$got"
expect "5 message" "$d/x.txt: Error - Invalid Filename (the folder $d/f/s cannot be made or opened: Not a directory)" "$(printf '%s' "$err" | sed 's/^[^:]*: //')"

# 6. A target that is the source through a link: converted, not deleted.
got=$(printf 'k\r\n' >$d/k.txt; ln -s $d $d/l; $r -batch $d/k.txt save-folder=$d/l delfile=1 lb=lf; od -An -c $d/k.txt)
expect "6 same file kept" "   k  \n" "$got"

# 7. Two sources onto one target: the second is refused and kept.
got=$(mkdir $d/c1 $d/c2; echo 1 >$d/c1/t.txt; echo 2 >$d/c2/t.txt
    $r -batch $d/c1/t.txt $d/c2/t.txt save-folder=$d/c3 delfile=1 2>/dev/null; echo rc=$?; cat $d/c3/t.txt; ls $d/c2)
expect "7 colliding targets" "rc=1
1
t.txt" "$got"

# 8. The words of the values in any letter case, and the one list of encoding names an unknown one gets.
got=$(mkdir $d/vc; printf 'a\n' >$d/vc/a.txt; cd $d/vc
    $r -batch a.txt bom=YES enc=Utf8 lb=Crlf lb-read=AUTO save-folder=KEEP save-name=Keep; echo rc=$?; od -An -tx1 a.txt; ls
    $r -batch a.txt enc=cp1252 2>&1 | grep -o 'us-ascii\|latin1\|windows-1252 (western european)\|utf-7ansi')
expect "8 values in any case" "rc=0
 ef bb bf 61 0d 0a
a.txt
utf-7ansi
us-ascii
latin1
windows-1252 (western european)" "$got"
}
