# Group "name_bytes" of the command line's checks, the ctest entry runeshift_batch_checks.name_bytes:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_name_bytes() { # labels: batch
# The opener is handed a written file by its file URL, made from the name's own bytes: a name that is
# no UTF-8 reaches it as that very file. A stand-in opener on PATH hands its argument over a FIFO,
# so the check waits for it, not for a time.
got=$(mkdir $d/ob $d/bin; mkfifo $d/opened; printf 'o\n' >$d/ob/a$'\xff'.txt
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >%s\n' "$d/opened" >$d/bin/xdg-open; chmod +x $d/bin/xdg-open
    PATH=$d/bin:$PATH DISPLAY=:97 $r -batch $d/ob/a$'\xff'.txt save-folder=$d/op openfile=1 lb=lf; echo rc=$?
    url=$(timeout 60 cat $d/opened)
    case "$url" in file://*/op/a%FF.txt) echo "ends in a%FF.txt" ;; *) echo "other URL: $url" ;; esac
    # Decoded, the URL names the written file itself.
    path=$(printf '%b' "$(printf '%s' "${url#file://}" | sed 's/%\(..\)/\\x\1/g')")
    [ "$path" -ef $d/op/a$'\xff'.txt ] && echo "the written file")
expect "opener gets the name's bytes" "rc=0
ends in a%FF.txt
the written file" "$got"

# A list file (CR LF, no BOM) of UTF-8 names with one that is no UTF-8 reads as a single-byte page;
# each line then names its file by its own bytes, so all three are converted.
got=$(mkdir $d/ml; arabic=$'\xd9\x85\xd9\x84\xd9\x81_report_\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a.txt'
    rlo=$'invoice\xe2\x80\xaefdp.txt'; odd=$'a\xff.txt'
    for n in "$arabic" "$rlo" "$odd"; do printf 'x\n' >"$d/ml/$n"; printf '%s\r\n' "$d/ml/$n"; done >$d/mixed.filelist
    $r -batch $d/mixed.filelist lb=crlf; echo rc=$?
    for n in "$arabic" "$rlo" "$odd"; do od -An -c "$d/ml/$n"; done)
expect "mixed list file" "rc=0
   x  \r  \n
   x  \r  \n
   x  \r  \n" "$got"

# The list as find writes it: UTF-8 names and one that is no UTF-8, so that it reads as a single-byte
# page in which the line of é.txt reads as Ã©.txt. Each line stands for the file its own bytes name:
# é.txt is converted and deleted, the file of the other reading is never touched nor named.
got=$(mkdir $d/pl $d/pl/d; cd $d/pl; printf 'e\n' >d/$'\xc3\xa9'.txt; printf 'planted\r\n' >d/$'\xc3\x83\xc2\xa9'.txt
    printf 'b\n' >d/b$'\xff'.txt; printf '%s\n' "$PWD/d/"$'\xc3\xa9'.txt "$PWD/d/b"$'\xff'.txt >l.filelist
    $r -batch l.filelist enc=utf-8 bom=no lb=lf save-folder=$PWD/out delfile=1 2>err; echo rc=$?
    cat err; for f in out/* d/*; do printf '%s\n' "$f"; done | od -An -c; od -An -c d/$'\xc3\x83\xc2\xa9'.txt)
expect "a list line names its file by its own bytes" "rc=0
   o   u   t   /   b 377   .   t   x   t  \n   o   u   t   / 303
 251   .   t   x   t  \n   d   / 303 203 302 251   .   t   x   t
  \n
   p   l   a   n   t   e   d  \r  \n" "$got"

# A line that names nothing either way is named by its bytes, written out; a line whose single-byte
# reading is longer than any path while its bytes are not names its file.
got=$(mkdir $d/pn; cd $d/pn; zhe=$(printf '\xd0\xb6%.0s' $(seq 120)); deep=$PWD; for k in 1 2 3 4 5 6 7 8 9; do
        deep=$deep/$zhe; mkdir $deep; done; printf 'x\r\n' >$deep/x.txt; printf 'b\n' >b$'\xff'.txt
    printf '%s\n' "$PWD/b"$'\xff'.txt "$PWD/z.txt"$'\xff' "$deep/x.txt" >l.filelist
    $r -batch l.filelist lb=lf 2>&1 | sed "s|$PWD|PWD|g"; echo rc=${PIPESTATUS[0]}; od -An -c $deep/x.txt)
expect "a line named by its bytes" "runeshift: PWD/z.txt\\xff: no such file (line 2 of PWD/l.filelist)
rc=1
   x  \n" "$got"
}
