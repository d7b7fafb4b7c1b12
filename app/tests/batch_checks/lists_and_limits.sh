# Group "lists_and_limits" of the command line's checks, the ctest entry runeshift_batch_checks.lists_and_limits:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_lists_and_limits() { # labels: batch
# A list file named on the command line is read, never converted; lists naming each other end.
got=$(printf 'l\r\n' >$d/l.txt; printf '%s\n%s\n' $d/lb.filelist $d/l.txt >$d/la.filelist; printf '%s\n' $d/la.filelist >$d/lb.filelist
    cp $d/la.filelist $d/la.bak; $r -batch $d/la.filelist lb=lf; echo rc=$?; od -An -c $d/l.txt; cmp $d/la.filelist $d/la.bak && echo same)
expect "list files" "rc=0
   l  \n
same" "$got"

# A list line loses the blanks and control characters at both its ends: the line "<tab>/.../t1.txt "
# converts t1.txt, never the file "t1.txt " beside it. A list without CR or LF is split at the other
# line breaks (here U+2028); its extension is told apart in any case, and a list named .txt is a
# text file, converted as one, which leaves the files it names as they were.
got=$(mkdir $d/tb; printf 'a\r\n' >$d/tb/t1.txt; printf 'b\r\n' >"$d/tb/t1.txt "; printf 'c\r\n' >$d/tb/t2.txt
    printf '\t%s \r\n' $d/tb/t1.txt >$d/tb/l.filelist; printf '%s\xe2\x80\xa8%s ' $d/tb/t2.txt $d/tb/t1.txt >$d/tb/ls.FileList
    $r -batch $d/tb/l.filelist lb=lf; echo rc=$?; od -An -c $d/tb/t1.txt "$d/tb/t1.txt "
    printf 'A\r\n' >$d/tb/t1.txt; $r -batch $d/tb/ls.FileList lb=lf; echo rc=$?; od -An -c $d/tb/t1.txt $d/tb/t2.txt
    printf '%s\r\n' $d/tb/t1.txt >$d/tb/list.txt; printf 'B\r\n' >$d/tb/t1.txt
    $r -batch $d/tb/list.txt lb=lf; echo rc=$?; od -An -c $d/tb/t1.txt; tr -d '\r' <$d/tb/list.txt | cmp - $d/tb/list.txt && echo lf)
expect "list lines trimmed and split" "rc=0
   a  \n   b  \r  \n
rc=0
   A  \n   c  \n
rc=0
   B  \r  \n
lf" "$got"

# A file-size limit fails the one write that passes it; no temporary file is left.
err=$( (mkdir $d/fz; head -c 3000 /dev/zero | tr '\0' 'z' >$d/fz/big.txt; printf 'y\r\n' >$d/fz/y.txt; ulimit -f 2
    $r -batch $d/fz/big.txt $d/fz/y.txt enc=utf-32le; echo rc=$? >&3) 3>$d/rcf 2>&1 >/dev/null)
got=$(cat $d/rcf; printf '%s\n' "$err" | sed "s|^[^:]*: $d/||"; ls -A $d/fz; wc -c <$d/fz/big.txt)
expect "file-size limit" "rc=1
fz/big.txt: Error - Saving Failed (File too large)
big.txt
y.txt
3000" "$got"

# A control character in a name cannot start another line of the report.
got=$(printf 'caf\xc3\xa9\n' >"$d/x
fake.txt"; $r -batch "$d/x
fake.txt" enc=ascii 2>&1 >/dev/null | sed "s|^[^:]*: $d/||")
expect "control characters escaped" 'x\nfake.txt: Error - Processing Failed (the character U+00E9 (line 1) cannot be written in US-ASCII)' "$got"

# A relative target folder is taken from the working folder.
got=$(cd $d && printf 'r\r\n' >rel.txt && $r -batch rel.txt save-folder=relout lb=lf; echo rc=$?; od -An -c $d/relout/rel.txt)
expect "relative target folder" "rc=0
   r  \n" "$got"

# Only text results are handed to the opener; the others are named.
got=$(printf 'o\n' >$d/o.txt; $r -batch $d/o.txt save-folder=$d/op save-ext=desktop openfile=1 lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||"; ls $d/op)
expect "opener only for text" "op/o.desktop: not opened (no text file extension)
o.desktop" "$got"
}
