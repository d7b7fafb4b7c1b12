#!/usr/bin/env bash
# The command line's checks run against the real program: each case runs it in a fresh folder and
# compares what it printed and what it left on disk with what is expected. Usage: batch_checks.sh
# <path of runeshift>
set -u
r=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
export XDG_CONFIG_HOME=$d/c
# The messages follow the locale; the checks expect English unless a case asks for a language.
unset LC_ALL LC_MESSAGES
export LANG=C
failures=0

expect() { # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    else
        printf 'ok   %s\n' "$1"
    fi
}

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
expect "5 message" "$d/x.txt: Error - Invalid Filename" "$(printf '%s' "$err" | sed 's/^[^:]*: //')"

# 6. A target that is the source through a link: converted, not deleted.
got=$(printf 'k\r\n' >$d/k.txt; ln -s $d $d/l; $r -batch $d/k.txt save-folder=$d/l delfile=1 lb=lf; od -An -c $d/k.txt)
expect "6 same file kept" "   k  \n" "$got"

# 7. Two sources onto one target: the second is refused and kept.
got=$(mkdir $d/c1 $d/c2; echo 1 >$d/c1/t.txt; echo 2 >$d/c2/t.txt
    $r -batch $d/c1/t.txt $d/c2/t.txt save-folder=$d/c3 delfile=1 2>/dev/null; echo rc=$?; cat $d/c3/t.txt; ls $d/c2)
expect "7 colliding targets" "rc=1
1
t.txt" "$got"

# 8. A settings file on the command line; a missing one stops the run.
got=$(printf 'p\r\n' >$d/p.txt; printf '[storage]\r\nname=<keep>\r\n[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >$d/k.rsx
    $r -batch $d/k.rsx $d/p.txt; od -An -c $d/p.txt; $r -batch $d/no.rsx $d/p.txt 2>/dev/null; echo rc=$?)
expect "8 settings file" "   p  \n
rc=2" "$got"

# 9. Hidden files only when asked; files without an extension are text files too.
got=$(mkdir $d/n; printf 'r\r\n' >$d/n/README; printf 's\r\n' >$d/n/.bashrc; $r -batch $d/n filter-hiddenfiles=1 lb=lf; ls -A $d/n; cat -A $d/n/README)
expect "9 hidden files" ".bashrc
README
r$" "$got"

# Other paths: blanks, "=" and a leading "-" in names, a name given twice as keyword.
got=$(mkdir -p "$d/b l"; printf 'v\r\n' >"$d/b l/a=b.txt"; printf 'w\r\n' >"$d/b l/-x.txt"
    $r -batch "$d/b l/a=b.txt" "$d/b l/-x.txt" lb=cr lb=lf; echo rc=$?; od -An -c "$d/b l/a=b.txt" "$d/b l/-x.txt")
expect "odd names, last keyword wins" "rc=0
   v  \n   w  \n" "$got"

# 10. The messages speak the language of the locale.
got=$(printf 'x\r\n' >$d/m.txt; printf q >$d/mf
    for l in C de_DE.UTF-8 ar_EG.UTF-8; do
        LANG=$l $r -batch $d/m.txt save-folder=$d/mf/s 2>&1 | sed 's/^[^:]*: //'
    done)
expect "10 messages follow the locale" "$d/m.txt: Error - Invalid Filename
$d/m.txt: Fehler - Ungültiger Dateiname
$d/m.txt: خطأ - اسم ملف غير صالح" "$got"

# A word that names nothing is reported and fails the run; stdout stays silent.
out=$($r -batch $d/missing.txt 2>/dev/null; echo rc=$?)
expect "missing path" "rc=1" "$out"

exit $((failures > 0))
