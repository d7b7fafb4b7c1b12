# Group "target_names" of the command line's checks, the ctest entry runeshift_batch_checks.target_names:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_target_names() { # labels: batch
# ---- Target names, settings files, odd items and list files ----

# A kept extension keeps its letter case: in place the source itself is converted, a second run too;
# into a folder and with delfile=1 the target carries the source's name as written.
got=$(mkdir $d/xc $d/xc/t; cd $d/xc && printf 'caf\xe9\r\n' >NOTES.TXT; printf 'a\r\n' >t/Data.Csv; printf 'b\r\n' >t/Readme.MD; printf 'c\r\n' >t/README
    $r -batch NOTES.TXT enc=utf-8 lb=lf; echo rc=$?; $r -batch NOTES.TXT lb=crlf; echo rc=$?; $r -batch t lb=lf; echo rc=$?
    ls; ls t; od -An -tx1 NOTES.TXT; cat t/Data.Csv t/Readme.MD t/README | od -An -c
    $r -batch t/Data.Csv t/README save-folder=o delfile=1; echo rc=$?; ls o t
    $r -batch t/Readme.MD save-ext=Md; echo rc=$?; ls t)
expect "kept extension keeps its case" "rc=0
rc=0
rc=0
NOTES.TXT
t
Data.Csv
README
Readme.MD
 63 61 66 c3 a9 0d 0a
   a  \n   b  \n   c  \n
rc=0
o:
Data.Csv
README

t:
Readme.MD
rc=0
Readme.MD
Readme.Md" "$got"

# A source whose name ends in one or more dots is converted under its own name, in place (where
# delfile=1 deletes no source that is its own result) and into a folder: "x." made "x" would replace
# another file, and "..." made ".." would name a folder. The files "x", "e.txt" and ".c" beside them
# stay as they were. A save target whose name ends in a dot has no extension and is refused, as one
# without a dot is, before anything is written.
got=$(mkdir -p $d/td/in $d/td/out; cd $d/td
    for n in x. x.. e.txt. .c. ...; do printf '%s\r\n' "$n" >"in/$n"; done
    for n in x e.txt .c; do printf 'other\r\n' >"in/$n"; printf 'other\r\n' >"out/$n"; done
    $r -batch in/x. in/x.. in/e.txt. in/.c. in/... lb=lf delfile=1 2>&1; echo rc=$?
    $r -batch in/x. in/x.. in/e.txt. in/.c. in/... lb=crlf save-folder=$d/td/out 2>&1; echo rc=$?
    $r -batch in/x save=$d/td/out/b. 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}
    export LC_ALL=C; shopt -s dotglob; grep -H '' in/* out/* | cat -v)
expect "names that end in dots keep them" "rc=0
rc=0
runeshift: save=td/out/b.: no target path with a file extension
rc=2
in/...:...
in/.c:other^M
in/.c.:.c.
in/e.txt:other^M
in/e.txt.:e.txt.
in/x:other^M
in/x.:x.
in/x..:x..
out/...:...^M
out/.c:other^M
out/.c.:.c.^M
out/e.txt:other^M
out/e.txt.:e.txt.^M
out/x:other^M
out/x.:x.^M
out/x..:x..^M" "$got"

# An extension typed with its dot (save-ext=.Md) gets one dot.
got=$(mkdir $d/dot; printf 'm\r\n' >$d/dot/Mixed.txt; $r -batch $d/dot/Mixed.txt save-ext=.Md lb=lf; echo rc=$?; ls $d/dot)
expect "extension typed with its dot" "rc=0
Mixed.Md
Mixed.txt" "$got"

# A settings file's byte-order choice holds unless bom= is given on the command line.
got=$(for b in no yes keep; do for c in "" bom=yes bom=no bom=keep; do
        printf 'g\n' >$d/g.txt; printf '[encoding]\r\nactive=1\r\nexport=UTF-16LE\r\nbom=%s\r\n[storage]\r\noverwrite_file=1\r\n' $b >$d/bp.rsx
        $r -batch $d/g.txt $d/bp.rsx $c; printf '%s %s %s:%s\n' "$b" "${c:--}" $? "$(od -An -tx1 $d/g.txt)"
    done; done
    printf 'g\n' >$d/g.txt; printf '[encoding]\r\nactive=1\r\nexport=UTF-8\r\nbom=no\r\n[storage]\r\noverwrite_file=1\r\n' >$d/bp.rsx
    $r -batch $d/g.txt $d/bp.rsx; od -An -tx1 $d/g.txt)
expect "settings file's byte-order mark" "no - 0: 67 00 0a 00
no bom=yes 0: ff fe 67 00 0a 00
no bom=no 0: 67 00 0a 00
no bom=keep 0: 67 00 0a 00
yes - 0: ff fe 67 00 0a 00
yes bom=yes 0: ff fe 67 00 0a 00
yes bom=no 0: 67 00 0a 00
yes bom=keep 0: 67 00 0a 00
keep - 0: 67 00 0a 00
keep bom=yes 0: ff fe 67 00 0a 00
keep bom=no 0: 67 00 0a 00
keep bom=keep 0: 67 00 0a 00
 67 0a" "$got"

# A relative target path is taken from the working folder; a name alone stays beside the source.
got=$(mkdir -p $d/rs/w; cd $d/rs/w && printf 'q\r\n' >q.txt
    for s in o/y.txt ./o2/y.txt ../o3/y.txt o4/%name%-n.txt %name%-p.txt; do $r -batch q.txt save=$s; echo rc=$?; done
    cd $d/rs && find . -type f | sort)
expect "relative target path" "rc=0
rc=0
rc=0
rc=0
rc=0
./o3/y.txt
./w/o/y.txt
./w/o2/y.txt
./w/o4/q-n.txt
./w/q-p.txt
./w/q.txt" "$got"

# "UTF-8 BOM" writes the signature whatever the source had, unless bom=no is given.
got=$(for c in "" bom=keep bom=yes bom=no bom=0; do printf 'u\n' >$d/u8.txt; $r -batch $d/u8.txt enc=utf-8bom $c
        printf '%s %s:%s\n' "${c:--}" $? "$(od -An -tx1 $d/u8.txt)"; done)
expect "utf-8 bom" "- 0: ef bb bf 75 0a
bom=keep 0: ef bb bf 75 0a
bom=yes 0: ef bb bf 75 0a
bom=no 0: 75 0a
bom=0 0: 75 0a" "$got"
}
