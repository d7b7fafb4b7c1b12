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
}
