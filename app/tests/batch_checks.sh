#!/usr/bin/env bash
# The command line's checks run against the real program: each case runs it in a fresh folder and
# compares what it printed and what it left on disk with what is expected. The cases come in groups
# (the functions group_<name> below), each run on its own with a fresh folder, so that ctest runs
# them side by side and reports each; app/CMakeLists.txt makes one ctest entry of every group, with
# the labels its line names. A group ends 0 when its checks passed, 1 when one failed and 77 (ctest's
# skip) when one could not run here. Usage: batch_checks.sh <path of runeshift> [group]; without a
# group every group runs, one after another.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
    status=0
    for group in $(sed -n 's/^group_\([a-z0-9_]*\)() {.*/\1/p' "$0"); do
        bash "$0" "$1" "$group"
        code=$?
        [ $code = 0 ] || [ $code = 77 ] || status=1
    done
    exit $status
fi
. "$here/batch_checks_lib.sh" "$1"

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

}

group_settings_file() { # labels: batch
# 8. A settings file on the command line; a missing one stops the run.
got=$(printf 'p\r\n' >$d/p.txt; printf '[storage]\r\nname=<keep>\r\n[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >$d/k.rsx
    $r -batch $d/k.rsx $d/p.txt; od -An -c $d/p.txt; $r -batch $d/no.rsx $d/p.txt 2>/dev/null; echo rc=$?)
expect "8 settings file" "   p  \n
rc=2" "$got"

# A settings profile reaches the list, the storage values and the options alike; the start profile
# in the settings folder is not read by a batch run.
got=$(mkdir -p $d/c/Runeshift $d/pf/sub; printf '[linebreaks]\r\nactive=1\r\nexport=CR\r\n' >$d/c/Runeshift/start.rsx
    printf 'a\r\n' >$d/pf/a.txt; printf 'b\r\n' >$d/pf/sub/b.txt
    printf '[filelist]\r\nsubdirectories=0\r\n[storage]\r\nfolder=%s\r\nname=%%name%%-p\r\n[encoding]\r\nactive=1\r\nexport=UTF-16LE\r\nbom=yes\r\n' $d/pout >$d/prof.rsx
    $r -batch $d/prof.rsx $d/pf; echo rc=$?; ls $d/pout; od -An -tx1 $d/pout/a-p.txt; od -An -c $d/pf/sub/b.txt; rm $d/c/Runeshift/start.rsx)
expect "8 profile without the start profile" "rc=0
a-p.txt
 ff fe 61 00 0d 00 0a 00
   b  \r  \n" "$got"

}

group_no_platform() { # labels: batch display
# A batch run makes no graphical application: no platform is loaded, so a display the user named
# that cannot be reached does not stop it.
got=$(printf 'g\r\n' >$d/g.txt; LD_DEBUG=files QT_QPA_PLATFORM=xcb DISPLAY=:97 $r -batch $d/g.txt lb=lf 2>$d/ld.txt; echo rc=$?
    grep -c 'platforms/' $d/ld.txt; od -An -c $d/g.txt)
expect "no platform loaded" "rc=0
0
   g  \n" "$got"

}

group_odd_names() { # labels: batch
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

}

group_messages() { # labels: batch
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

# Files nobody asked to change, runs that hung or died, failures that ended 0, and messages.
# English texts are expected, whatever the locale of the caller.
export LANG=C
unset LC_ALL LC_MESSAGES

}

group_binary() { # labels: batch
# A binary is refused and keeps its bytes; the line says why. The noise is drawn from a fixed seed,
# so that every run meets the same bytes.
noise() { # count
    local s= x=7 h i
    for ((i = 0; i < $1; i++)); do
        x=$(((x * 1103515245 + 12345) & 0x7fffffff))
        printf -v h '\\x%02x' $(((x >> 16) & 255))
        s+=$h
    done
    printf "$s"
}
err=$(noise 4096 >$d/b.bin; printf 'x\0\r\n' >>$d/b.bin; cp $d/b.bin $d/b.bak
    $r -batch $d/b.bin lb=lf 2>&1 >/dev/null; echo rc=$?)
got=$(printf '%s\n' "$err" | sed "s|^[^:]*: $d/||"; cmp $d/b.bin $d/b.bak && echo same)
expect "binary refused" "b.bin: Error - Processing Failed (binary file)
rc=1
same" "$got"

}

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
expect "help lists the keywords" "1" "$($r -batch --help 2>&1 | grep -c 'save-folder.*search-subdirs')"

# A name pattern that leaves the target folder gives an invalid name and keeps the source.
got=$(mkdir -p $d/n1/n2; printf 'q\r\n' >$d/n1/n2/q.txt
    printf '[storage]\r\nname=../../%%name%%-x\r\ndelete_original_file=1\r\n' >$d/up.rsx
    $r -batch $d/up.rsx $d/n1/n2/q.txt lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||"; ls $d/n1/n2; ls $d | grep -c -- '-x')
expect "name pattern leaving the folder" "n1/n2/q.txt: Error - Invalid Filename
q.txt
0" "$got"

# A link out of the searched tree is passed over and named; it does not fail the run.
got=$(mkdir -p $d/tree $d/outside; printf 's\r\n' >$d/outside/secret.txt; printf 't\r\n' >$d/tree/t.txt
    ln -s ../outside/secret.txt $d/tree/x.txt
    $r -batch $d/tree lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||"; echo rc=${PIPESTATUS[0]}; od -An -c $d/outside/secret.txt $d/tree/t.txt)
expect "link out of the tree" "tree/x.txt: not in the searched folder
rc=0
   s  \r  \n   t  \n" "$got"

}

group_lists_and_limits() { # labels: batch
# A list file named on the command line is read, never converted; lists naming each other end.
got=$(printf 'l\r\n' >$d/l.txt; printf '%s\n%s\n' $d/lb.filelist $d/l.txt >$d/la.filelist; printf '%s\n' $d/la.filelist >$d/lb.filelist
    cp $d/la.filelist $d/la.bak; $r -batch $d/la.filelist lb=lf; echo rc=$?; od -An -c $d/l.txt; cmp $d/la.filelist $d/la.bak && echo same)
expect "list files" "rc=0
   l  \n
same" "$got"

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
expect "control characters escaped" 'x\nfake.txt: Error - Processing Failed (a character cannot be written in the target encoding)' "$got"

# A relative target folder is taken from the working folder.
got=$(cd $d && printf 'r\r\n' >rel.txt && $r -batch rel.txt save-folder=relout lb=lf; echo rc=$?; od -An -c $d/relout/rel.txt)
expect "relative target folder" "rc=0
   r  \n" "$got"

# Only text results are handed to the opener; the others are named.
got=$(printf 'o\n' >$d/o.txt; $r -batch $d/o.txt save-folder=$d/op save-ext=desktop openfile=1 lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||"; ls $d/op)
expect "opener only for text" "op/o.desktop: not opened (no text file extension)
o.desktop" "$got"

}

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

group_odd_items() { # labels: batch
# What is named and not converted is named with why and fails the run: a pipe, a device, a socket,
# and a list file's lines that name nothing, no regular file, no absolute path or no path at all.
err=$( (mkdir $d/od; cd $d/od && printf 'k\r\n' >k.txt && mkfifo ff && python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind("so")' 2>/dev/null
    { echo $d/od/k.txt; echo $d/od/missing.txt; echo $d/od/ff; echo; echo rel.txt; head -c 5000 /dev/zero | tr '\0' a; echo; } >l.filelist
    timeout 120 $r -batch ff /dev/null so l.filelist lb=lf; echo rc=$? >&3) 3>$d/rco 2>&1 >/dev/null)
got=$(cat $d/rco; printf '%s\n' "$err" | sed "s|$d/||g"; od -An -c $d/od/k.txt)
expect "items not converted are named" "rc=1
runeshift: od/ff: no regular file
runeshift: /dev/null: no regular file
runeshift: od/so: no regular file
runeshift: od/missing.txt: no such file (line 2 of od/l.filelist)
runeshift: od/ff: no regular file (line 3 of od/l.filelist)
runeshift: rel.txt: no absolute path (line 5 of od/l.filelist)
runeshift: od/l.filelist: line 6 is longer than any path
   k  \n" "$got"

# A list file that names nothing (empty, or blank lines only) says so and fails the run; a list of
# UTF-8 lines with stray zero bytes at the places UTF-16LE has them still gives its other lines,
# and a line with a zero byte names no file (not the file its bytes before the zero name).
got=$( (cd $d/od && : >empty.filelist && printf '\r\n \n' >blank.filelist
    python3 -c "import sys
path = (sys.argv[1] + '/od/k.txt').encode()
out = b''
for i in range(12):
    if i % 4 == 3:
        while (len(out) + len(path)) % 4 != (1 if i != 7 else 3):
            out += b' '
        out += path + b'\\0x\\n'
    else:
        out += path + b'\\n'
open('stray.filelist', 'wb').write(out)" $d
    timeout 120 $r -batch empty.filelist blank.filelist stray.filelist lb=lf; echo rc=$?) 2>&1 | sed "s|$d/||g")
expect "lists that name nothing" "runeshift: od/empty.filelist: the list names no file
runeshift: od/blank.filelist: the list names no file
runeshift: od/k.txt\\x00x: no such file (line 4 of od/stray.filelist)
runeshift: od/k.txt\\x00x: no such file (line 8 of od/stray.filelist)
runeshift: od/k.txt\\x00x: no such file (line 12 of od/stray.filelist)
rc=1" "$got"
}

group_no_display() { # labels: batch display
# Without a display the window names what it needs and ends with 2; nothing aborts.
got=$(for p in "" xcb wayland "xcb;wayland"; do env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c ${p:+QT_QPA_PLATFORM=$p} \
        WAYLAND_DISPLAY=$([ "$p" = xcb ] && echo w) DISPLAY=$([ "$p" = wayland ] && echo :97) $r --help 2>&1; echo rc=$?; done | sort | uniq -c | sed 's/^ *//')
expect "no display" "4 rc=2
4 runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none" "$got"

# ---- End of target names, settings files, odd items and list files ----

}

group_results_kept() { # labels: batch
# No result replaces a file still to be converted (known by what the search found) or an earlier
# result, whether that one still waits to be made durable or already was: more files than one group
# holds are converted in place, and the items around them aim at the same files.
got=$(mkdir $d/ga $d/gm $d/gn; printf 'a\r\n' >$d/ga/f001.txt; for i in $(seq -w 0 520); do printf 'm\r\n' >$d/gm/f$i.txt; done
    printf 'n\r\n' >$d/gn/f000.txt; printf 'n\r\n' >$d/gn/f520.txt
    $r -batch $d/ga $d/gm $d/gn save-folder=$d/gm lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    cat $d/gm/f000.txt $d/gm/f001.txt $d/gm/f520.txt $d/ga/f001.txt $d/gn/f000.txt $d/gn/f520.txt | od -An -c; ls $d/gm | wc -l)
expect "results and later sources kept" "ga/f001.txt: Error - File already exists
gn/f000.txt: Error - File already exists
gn/f520.txt: Error - File already exists
rc=1
   m  \n   m  \n   m  \n   a  \r  \n   n  \r  \n   n  \r  \n
521" "$got"

}

group_other_user_unreadable() { # labels: batch other_user
# As another user: a folder that cannot be listed and a file that cannot be read fail the run and
# are named; the rest is converted.
if ! can_drop_to_other_user; then
    skip "unreadable folder and file" "not root, or no setpriv"
else
    got=$(mkdir -p $d/u/open $d/u/locked; printf 'a\r\n' >$d/u/open/a.txt; printf 'b\r\n' >$d/u/locked/b.txt; printf 'c\r\n' >$d/u/c.txt
        mkdir $d/ucfg; chown -R 65534:65534 $d/u/open $d/ucfg; chmod 755 $d $d/u; chmod 000 $d/u/locked; chmod 600 $d/u/c.txt
        setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$d/ucfg XDG_CONFIG_HOME=$d/ucfg $r -batch $d/u lb=lf 2>&1 >/dev/null \
            | sed "s|^[^:]*: $d/||" | sort; echo rc=${PIPESTATUS[0]}; od -An -c $d/u/open/a.txt)
    expect "unreadable folder and file" "u/c.txt: the file cannot be read (Permission denied)
u/locked/: the folder cannot be listed (Permission denied)
rc=1
   a  \n" "$got"
    chmod 700 $d/u/locked
fi

}

group_signals() { # labels: batch hold signals
# ---- Interrupted and killed runs, room on the disk, oversized settings files ----------------------
# A run ended by SIGTERM, SIGINT or SIGHUP removes every temporary file it made, leaves every source
# and target as it was and ends with 128 + the signal. The runs here may have few descriptors, so that
# a group holds few files: 30 small files wait in groups while a large file after them keeps the run
# going. Where the library that holds a run at its first flush (see "source changed before the
# commit" below) was built, the run waits there, with every temporary file of its group made and none
# renamed, and the signal goes then, so a busy machine cannot let it finish first; without it the
# signal goes once a temporary file shows, with a name or without one (among the run's open files).
# In a program built with the sanitizers their runtime is preloaded ahead of the library, which is
# built without them. The signals' default handling is restored for the run, since a shell starts
# background programs with SIGINT ignored.
signal_hold_lib=$hold_lib
signal_run() { # signal, folder the temporary files show in, arguments...
    local signal=$1 at=$2 pid
    shift 2
    if [ -f "$signal_hold_lib" ]; then
        rm -rf $d/sg-hold
        mkdir -p $d/sg-hold
        mkfifo $d/sg-hold/reached $d/sg-hold/go
        (ulimit -n 24; RS_BATCH_HOLD=$d/sg-hold LD_PRELOAD=$(hold_preload) \
            exec env --default-signal=TERM,INT,HUP "$r" -batch "$@" 2>$d/sg.err) &
        pid=$!
        timeout 120 cat $d/sg-hold/reached >/dev/null
    else
        (ulimit -n 24; exec env --default-signal=TERM,INT,HUP "$r" -batch "$@" 2>$d/sg.err) &
        pid=$!
        until compgen -G "$at/.rs-*.tmp" >/dev/null || ls -l /proc/$pid/fd 2>/dev/null | grep -q "$at/#"; do
            kill -0 $pid 2>/dev/null || break
        done
    fi
    kill -"$signal" $pid
    wait $pid
    echo rc=$?
    cat $d/sg.err
}
mkdir -p $d/sg/small $d/sg/big $d/sg/out
for i in $(seq -w 1 30); do printf 's%s\r\n' $i >$d/sg/small/s$i.txt; done
head -c 16M /dev/zero | tr '\0' 'a' >$d/sg/big/zz.txt
printf 'old\n' >$d/sg/out/s01.txt
(cd $d/sg && cksum small/* big/* out/*) >$d/sg.sum
got=$(for s in TERM INT HUP; do
        signal_run $s $d/sg/small $d/sg/small $d/sg/big enc=utf-16le
        signal_run $s $d/sg/out $d/sg/small $d/sg/big save-folder=$d/sg/out enc=utf-16le
    done
    find $d/sg -name '.rs-*' | wc -l; (cd $d/sg && cksum small/* big/* out/*) | cmp - $d/sg.sum && echo unchanged)
expect "signals remove the temporary files" "rc=143
rc=143
rc=130
rc=130
rc=129
rc=129
0
unchanged" "$got"

}

group_killed_run() { # labels: batch signals
# A killed run cannot clean up: where the file system makes unnamed files it leaves nothing, since a
# file gets a name only as it replaces its target. The kill comes once a result is being written;
# the run is long enough (a result is being written for most of it) that the look sees one.
got=$(mkdir -p $d/kl/in; head -c 16M /dev/zero | tr '\0' 'k' >$d/kl/in/k1.txt
    for i in 2 3 4 5 6 7 8; do cp $d/kl/in/k1.txt $d/kl/in/k$i.txt; done
    "$r" -batch $d/kl/in save-folder=$d/kl/out enc=utf-16le 2>$d/kl.err &
    pid=$!
    until ls -l /proc/$pid/fd 2>/dev/null | grep -q "$d/kl/out/#" || compgen -G "$d/kl/out/.rs-*.tmp" >/dev/null; do
        kill -0 $pid 2>/dev/null || break
    done
    kill -KILL $pid; wait $pid; echo rc=$?; cat $d/kl.err; find $d/kl -name '.rs-*' | wc -l)
expect "a killed run leaves no hidden file" "rc=137
0" "$got"

}

group_oversized_settings() { # labels: batch
# A settings file larger than any real one is refused unread, as an unreadable one is.
err=$( (truncate -s 17M $d/huge.rsx; printf 'h\r\n' >$d/h.txt; $r -batch $d/huge.rsx $d/h.txt lb=lf; echo rc=$? >&3) 3>$d/rch 2>&1 >/dev/null)
got=$(cat $d/rch; printf '%s\n' "$err" | sed "s|^[^:]*: $d/||"; od -An -c $d/h.txt)
expect "oversized settings file" "rc=2
huge.rsx: the settings file cannot be read
   h  \r  \n" "$got"

}

group_full_file_system() { # labels: batch mount
# On a small file system whose free room holds one file beside the one it replaces, but not all of
# them at once, every file is converted: what waits is committed before the room runs out.
if ! mount_at tmpfs size=12m $d/fs; then
    skip "files that fit one by one" "no tmpfs mount here"
else
    got=$(for i in 1 2 3 4; do head -c 2M /dev/zero | tr '\0' 'f' >$d/fs/f$i.txt; done
        $r -batch $d/fs enc=utf-8 bom=1 2>&1; echo rc=$?; for i in 1 2 3 4; do head -c 3 $d/fs/f$i.txt | od -An -tx1; done; ls -A $d/fs | wc -l)
    umount $d/fs
    expect "files that fit one by one" "rc=0
 ef bb bf
 ef bb bf
 ef bb bf
 ef bb bf
4" "$got"
fi


}

group_language_file() { # labels: batch
# ---- Start-up: the language file, the display, one file in several spellings, controls in names ----

# A language file that is far too large, a pipe or a folder gives way to the system's language: the
# run neither stops nor waits, and converts. The large one is sparse, and larger than memory.
lf="$d/c/Kovaldt Soft/Runeshift/lang.cfg"
got=$(mkdir -p "${lf%/*}"; for kind in large pipe folder; do
        rm -rf "$lf"
        case $kind in
        large) truncate -s 64G "$lf" ;;
        pipe) mkfifo "$lf" ;;
        folder) mkdir "$lf" ;;
        esac
        printf 'a\r\n' >$d/lf.txt
        timeout 120 $r -batch $d/lf.txt lb=lf 2>&1
        echo "$kind rc=$? $(od -An -c $d/lf.txt)"
    done; rm -rf "$lf")
expect "language file too large, a pipe, a folder" "large rc=0    a  \n
pipe rc=0    a  \n
folder rc=0    a  \n" "$got"

# A language file the user may not read: another user's home folder still named by HOME, as after
# "sudo -u", or a file without read permission.
got=$(mkdir -p $d/lu "$d/rh/.config/Kovaldt Soft/Runeshift"; printf 'lang=de\n' >"$d/rh/.config/Kovaldt Soft/Runeshift/lang.cfg"
    printf 'a\r\n' >$d/lu/a.txt
    if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
        chmod 700 $d/rh; chmod 755 $d; chown -R 65534:65534 $d/lu
        setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_CONFIG_HOME HOME=$d/rh $r -batch $d/lu/a.txt lb=lf 2>&1
    else
        chmod 000 "$d/rh/.config/Kovaldt Soft/Runeshift/lang.cfg"
        env -u XDG_CONFIG_HOME HOME=$d/rh $r -batch $d/lu/a.txt lb=lf 2>&1
    fi
    echo rc=$?; od -An -c $d/lu/a.txt; chmod -R u+rwX $d/rh)
expect "language file that cannot be read" "rc=0
   a  \n" "$got"

}

group_display_unusable() { # labels: batch display
# A display that is set but cannot be used is named as missing, and the window ends with 2 without an
# abort: nothing listens at the X11 display, no socket or only one left behind is at the Wayland
# name, with no platform chosen and with the one that needs it.
got=$(mkdir -p $d/xr; printf x >$d/xr/wayland-file
    python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' $d/xr/wayland-gone
    for v in DISPLAY=:4999 DISPLAY=unix:4999.0 WAYLAND_DISPLAY=wayland-9 WAYLAND_DISPLAY=wayland-gone WAYLAND_DISPLAY=wayland-file \
        WAYLAND_DISPLAY=$d/xr/nothing "QT_QPA_PLATFORM=xcb DISPLAY=:4999" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-9" \
        "DISPLAY=:4999 WAYLAND_DISPLAY=wayland-9"; do
        env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c XDG_RUNTIME_DIR=$d/xr $v $r 2>&1; echo rc=$?
    done | sort | uniq -c | sed 's/^ *//')
expect "display set but unusable" "9 rc=2
9 runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none" "$got"

}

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
runeshift: $d/sp/t.txt: Error - Invalid Filename" "$err"

}

group_c1_controls() { # labels: batch
# A terminal takes U+0080 to U+009F, and lone bytes of that range, as controls (U+009B and 0x9B
# begin a command as ESC [ does): in a name on stderr each is written out as its bytes.
got=$(mkdir -p $d/c1; n1="$d/c1/a$(printf '\xc2\x9b')31m.txt"; n2="$d/c1/b$(printf '\x9b')2J.txt"; n3="$d/c1/c$(printf '\xc2\x85').txt"
    printf 'caf\xc3\xa9\n' | tee "$n1" "$n2" "$n3" >/dev/null
    $r -batch "$n1" "$n2" "$n3" enc=ascii 2>&1 >/dev/null | sed "s|^[^:]*: $d/||" | cut -d: -f1)
expect "C1 controls escaped" 'c1/a\xc2\x9b31m.txt
c1/b\x9b2J.txt
c1/c\xc2\x85.txt' "$got"

# ---- End of start-up: the language file, the display, one file in several spellings, controls in names ----

}

# ---- A source changed while its result waits for the commit ------------------------------------
# A run keeps its results waiting until their group is committed. A source changed meanwhile (written
# over with its time set back, cut, added to, or replaced by an editor's save) keeps its result from
# replacing anything: the source stays as it now is, an existing target as it was, the file is named
# with "the file changed while it was read" and the run ends 1; the other file is converted. The run
# is held at its first flush, where every result waits and none has taken its target's name yet, by
# a library preloaded into it (tests/batch_hold_preload.cpp), which says so through one FIFO and
# waits on another; the change is made in between.
# The run is held at its first flush and the source changed there; prints what the run said and left.
changed_while_held() { # change (overwrite|cut|append|editor), runeshift arguments after the two files...
        local change=$1 pid
        shift
        rm -rf $d/ch
        mkdir -p $d/ch/hold $d/ch/out
        mkfifo $d/ch/hold/reached $d/ch/hold/go
        printf 'source a\r\n' >$d/ch/a.txt
        printf 'b\r\n' >$d/ch/b.txt
        printf 'old target\n' >$d/ch/out/a.txt
        touch -d '2001-02-03 04:05:06' $d/ch/a.txt
        RS_BATCH_HOLD=$d/ch/hold LD_PRELOAD=$(hold_preload) \
            "$r" -batch $d/ch/a.txt $d/ch/b.txt "$@" 2>$d/ch.err &
        pid=$!
        timeout 120 cat $d/ch/hold/reached >/dev/null
        case $change in
        overwrite) printf 'CHANGED!' | dd of=$d/ch/a.txt conv=notrunc status=none && touch -d '2001-02-03 04:05:06' $d/ch/a.txt ;;
        cut) truncate -s 3 $d/ch/a.txt ;;
        append) printf 'more\r\n' >>$d/ch/a.txt ;;
        editor) printf "the editor's file\r\n" >$d/ch/a.new && mv $d/ch/a.new $d/ch/a.txt ;;
        esac
        timeout 120 sh -c 'echo go >"$1"' sh $d/ch/hold/go
        wait $pid
        echo "$change rc=$?"
        sed "s|^[^:]*: $d/||" $d/ch.err
        cat -A $d/ch/a.txt
        echo
}

group_changed_in_place() { # labels: batch hold
if [ ! -f "$hold_lib" ]; then
    skip "source changed before the commit, in place" "no $(basename "$hold_lib") beside the program"
else
    got=$(for c in overwrite cut append editor; do
            changed_while_held $c enc=utf-16le
            od -An -tx1 $d/ch/b.txt
        done)
    expect "source changed before the commit, in place" "overwrite rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
CHANGED!^M$

 62 00 0d 00 0a 00
cut rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
sou
 62 00 0d 00 0a 00
append rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
source a^M$
more^M$

 62 00 0d 00 0a 00
editor rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
the editor's file^M$

 62 00 0d 00 0a 00" "$got"
fi
}

group_changed_into_folder() { # labels: batch hold
if [ ! -f "$hold_lib" ]; then
    skip "source changed before the commit, into a folder" "no $(basename "$hold_lib") beside the program"
else
    got=$(for c in overwrite cut append editor; do
            changed_while_held $c enc=utf-16le save-folder=$d/ch/out
            cat $d/ch/out/a.txt
            od -An -tx1 $d/ch/out/b.txt
            ls $d/ch
        done)
    expect "source changed before the commit, into a folder" "overwrite rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
CHANGED!^M$

old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out
cut rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
sou
old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out
append rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
source a^M$
more^M$

old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out
editor rc=1
ch/a.txt: Error - Loading Failed (the file changed while it was read)
the editor's file^M$

old target
 62 00 0d 00 0a 00
a.txt
b.txt
hold
out" "$got"
fi
}
# ---- End of a source changed while its result waits for the commit -----------------------------

group_taken_back() { # labels: batch

# ---- Target folders a run made and wrote nothing into are taken back ---------------------------
mkdir -p $d/tb/keep
printf 'caf\xc3\xa9\n' >$d/tb/e.txt
err=$( ($r -batch $d/tb/e.txt enc=ascii save-folder=$d/tb/made/deep; echo rc=$? >&3
    $r -batch $d/tb/e.txt enc=ascii save-folder=$d/tb/keep; echo rc=$? >&3) 3>$d/tb.rc 2>&1 >/dev/null)
got=$(cat $d/tb.rc; ls $d/tb)
expect "taken back: failed runs leave no new folder, keep an old one" "rc=1
rc=1
e.txt
keep" "$got"
expect "taken back: the reason" "$d/tb/e.txt: Error - Processing Failed (a character cannot be written in the target encoding)" \
    "$(printf '%s\n' "$err" | head -n1 | sed 's/^[^:]*: //')"
# ---- End of target folders taken back -----------------------------------------------------------
}

group_relative_xdg() { # labels: batch
# ---- A relative XDG_CONFIG_HOME ----------------------------------------------------------------
# A relative XDG_CONFIG_HOME is invalid and ignored: the language file is read from HOME's .config,
# never from a folder under the working folder, and nothing is made there. The working folder holds
# a language file in the place the relative value names; its access time, set far back, shows
# whether a run read it (a run pointed at the folder absolutely must read it, else the file system
# keeps no access times and the check is skipped).
rl="$d/rx/w/cfg/Kovaldt Soft/Runeshift/lang.cfg"
mkdir -p "${rl%/*}" $d/rx/h; printf 'lang=de\n' >"$rl"; printf 'a\r\n' >$d/rx/a.txt
touch -a -d '2000-01-01 00:00:00' "$rl"; old_access=$(stat -c %X "$rl")
before=$(find $d/rx/w | sort)
got=$(cd $d/rx/w; env XDG_CONFIG_HOME=cfg HOME=$d/rx/h $r -batch $d/rx/a.txt lb=lf 2>&1; echo rc=$?; od -An -c $d/rx/a.txt
    [ "$(stat -c %X "$rl")" = "$old_access" ] && echo "not read"
    [ "$before" = "$(find $d/rx/w | sort)" ] && echo "nothing made under the working folder"
    find $d/rx/h -type f)
(cd $d/rx/w; env XDG_CONFIG_HOME=$d/rx/w/cfg HOME=$d/rx/h $r -batch $d/rx/a.txt lb=lf >/dev/null 2>&1)
if [ "$(stat -c %X "$rl")" != "$old_access" ]; then
    expect "relative XDG_CONFIG_HOME is ignored" "rc=0
   a  \n
not read
nothing made under the working folder" "$got"
else
    skip "relative XDG_CONFIG_HOME is ignored" "the file system keeps no access times"
fi
# ---- End of a relative XDG_CONFIG_HOME ---------------------------------------------------------
}

# ---- Start without /proc, every failed start, a file and its links, layout controls in names ----
# Without /proc (containers, chroots, an unmounted one) a batch run takes its parameters from the
# command line and converts; the program then has no folder of its own, so a language file or a
# start profile in the working folder is not taken for the program folder's.
# The sanitizers' own runtime cannot run without /proc (its leak check stops the program there), so a
# program built with them is not run without it.
without_proc_unavailable() { # prints why a run without /proc cannot be made here; fails when it can
    if ldd "$r" 2>/dev/null | grep -q 'libasan\.so'; then
        echo "the sanitizers need /proc"
    elif ! unshare -m true 2>/dev/null; then
        echo "no new mount namespace here"
    else
        return 1
    fi
}

group_without_proc() { # labels: batch proc
if why=$(without_proc_unavailable); then
    skip "batch mode without /proc" "$why"
else
    got=$(mkdir $d/np && cd $d/np && printf 'n\n' >a.txt && printf 'lang=de\n' >lang.cfg
        PATH=$(dirname "$r"):$PATH unshare -m sh -c 'umount -l /proc && test ! -e /proc/self && cd "$0" &&
            runeshift -batch a.txt enc=utf-16le save-folder=/dev/null/x; echo rc=$?' $d/np 2>&1
        od -An -tx1 a.txt)
    expect "batch mode without /proc" "runeshift: $d/np/a.txt: Error - Invalid Filename
rc=1
 6e 0a" "$got"
    got=$(cd $d/np && unshare -m sh -c 'umount -l /proc && "$0" -batch a.txt enc=utf-16le; echo rc=$?' "$r" 2>&1; od -An -tx1 a.txt)
    expect "batch mode without /proc converts" "rc=0
 6e 00 0a 00" "$got"
fi
}

group_without_proc_other_user() { # labels: batch proc other_user
    # A user without the privilege to link a file by its descriptor writes through a named
    # temporary file instead of an unnamed one it could not name.
    if why=$(without_proc_unavailable); then
        skip "batch mode without /proc as another user" "$why"
    elif ! can_drop_to_other_user; then
        skip "batch mode without /proc as another user" "not root, or no setpriv"
    else
        got=$(mkdir -p $d/npu/h && printf 'n\n' >$d/npu/a.txt && chown -R 65534:65534 $d/npu && chmod 755 $d
            unshare -m sh -c 'umount -l /proc && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
                env HOME="$0/h" XDG_CONFIG_HOME="$0/h" "$1" -batch "$0/a.txt" enc=utf-16le' $d/npu "$r" 2>&1
            echo rc=$?; od -An -tx1 $d/npu/a.txt; ls -A $d/npu)
        expect "batch mode without /proc as another user" "rc=0
 6e 00 0a 00
a.txt
h" "$got"
    fi
}

group_failed_starts() { # labels: batch display

# Every failed start of the window is the program's message and exit code 2, never an abort with a
# core dump: a Wayland compositor the toolkit has no platform for, with or without an unusable X11
# display; platforms unknown or not installed, and those whose device is missing, chosen in the
# environment or on the command line; a screen the X server lacks; an X server that lets the check
# in and refuses the toolkit's own connection.
got=$(mkdir -p $d/pf; chmod 700 $d/pf; ulimit -c 0
    exec 5< <(python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8); print("ready", flush=True)
while True:
    c, _ = s.accept(); c.close()' $d/pf/wayland-l)
    server=$!; read -r _ <&5
    # The X server stand-in: in the abstract socket space, where the client library looks first. It
    # admits its first client with one screen and refuses every later one.
    exec 6< <(python3 -c '
import socket, struct
for n in range(6100, 6400):
    s = socket.socket(socket.AF_UNIX)
    try:
        s.bind("\0/tmp/.X11-unix/X%d" % n); break
    except OSError:
        s.close()
s.listen(8); print(n, flush=True)
first = True
while True:
    c, _ = s.accept(); order = c.recv(12)[:1]; e = ">" if order == b"B" else "<"
    if first:
        setup = struct.pack(e + "IIIIHHBBBBBBBB4x", 0, 0x200000, 0x1FFFFF, 0, 0, 0xFFFF, 1, 0, 0, 0, 32, 32, 8, 255)
        screen = struct.pack(e + "IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 640, 480, 169, 127, 1, 1, 0x21, 0, 0, 24, 0)
        c.sendall(struct.pack(e + "BBHHH", 1, 0, 11, 0, (len(setup) + len(screen)) // 4) + setup + screen)
    else:
        reason = b"No protocol specified"
        c.sendall(struct.pack(e + "BBHHH", 0, len(reason), 11, 0, 6) + reason.ljust(24, b"\0"))
    first = False
    try:
        while c.recv(256): pass
    except OSError: pass
    c.close()')
    xserver=$!; read -r xnumber <&6
    start() { env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c XDG_RUNTIME_DIR=$d/pf "$@" 2>&1; echo rc=$?; }
    start WAYLAND_DISPLAY=wayland-l $r
    start WAYLAND_DISPLAY=wayland-l DISPLAY=:4999 $r
    for p in bogus wayland linuxfb eglfs; do
        start QT_QPA_PLATFORM=$p $r
        start $r -platform $p
    done
    start DISPLAY=:$xnumber.7 $r
    start DISPLAY=:$xnumber $r
    kill $server $xserver)
expect "every failed start is a message and 2" "12 rc=2
12 runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none" \
    "$(printf '%s\n' "$got" | grep -v '^qt\.\|^This plugin\|^No protocol\|^$' | sort | uniq -c | sed 's/^ *//')"
}

group_x_screen() { # labels: batch display
# A real X server has its screen 0 and lacks screen 7.
if command -v Xvfb >/dev/null 2>&1; then
    got=$(ulimit -c 0; exec 7< <(exec Xvfb -displayfd 1 -nolisten tcp 2>/dev/null); xvfb=$!; read -r xn <&7
        env -i PATH="$PATH" HOME=$d XDG_CONFIG_HOME=$d/c DISPLAY=:$xn.7 $r 2>&1; echo rc=$?; kill $xvfb)
    expect "a screen the X server lacks" "runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use is set; batch mode (\"-batch\") needs none
rc=2" "$(printf '%s\n' "$got" | grep -v '^qt\.')"
else
    skip "a screen the X server lacks" "no Xvfb"
fi

}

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
runeshift: ln/h.txt: Error - File already exists
runeshift: ln/h2.txt: Error - File already exists
rc=1
 68 0a 68 0a 68 00 0a 00" "$got"

}

group_escapes() { # labels: batch
# A name that spells an escape is not shown as the name that holds the control: the backslash is
# written out too. The bidirectional controls and the line and paragraph separators reorder or break
# the terminal's line, so a name with one could show as another name: each is written out as its
# bytes.
got=$(cd $d && $r -batch 'n\x07' "n$(printf '\a')" "r$(printf '\xe2\x80\xae')txt.exe" "i$(printf '\xe2\x81\xa6')x$(printf '\xe2\x81\xa9')" \
        "l$(printf '\xe2\x80\xa8')p$(printf '\xe2\x80\xa9')" "m$(printf '\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa')" enc=utf-16le 2>&1 >/dev/null)
expect "backslash and layout controls escaped" 'runeshift: n\\x07: no such file or folder
runeshift: n\x07: no such file or folder
runeshift: r\xe2\x80\xaetxt.exe: no such file or folder
runeshift: i\xe2\x81\xa6x\xe2\x81\xa9: no such file or folder
runeshift: l\xe2\x80\xa8p\xe2\x80\xa9: no such file or folder
runeshift: m\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa: no such file or folder' "$got"
# ---- End of start without /proc, every failed start, a file and its links, layout controls in names ----
}

group_read_encoding() { # labels: batch
# ---- A given read encoding that cannot decode the source's last byte -----------------------------
# The file fails with its reason and leaves nothing behind: the source as it was, no temporary file
# beside it, and nothing in the folder named for the result.
got=$(mkdir -p $d/gr/out; printf '\xff\xfe' >$d/gr/f.txt
    i=0; while [ $i -lt 20000 ]; do printf 'l\0i\0n\0e\0 \0%d\0\r\0\n\0' $((i % 10)); i=$((i + 1)); done >>$d/gr/f.txt
    printf 'a' >>$d/gr/f.txt; cp $d/gr/f.txt $d/gr.bak
    $r -batch $d/gr/f.txt enc-read=utf-16le enc=utf-8 2>&1; echo rc=$?
    $r -batch $d/gr/f.txt enc-read=utf-16le enc=utf-8 save-folder=$d/gr/out 2>&1; echo rc=$?
    cmp $d/gr/f.txt $d/gr.bak && echo same; ls -A $d/gr $d/gr/out)
expect "given read encoding fails at the last byte" "runeshift: $d/gr/f.txt: Error - Processing Failed (the file cannot be decoded without loss)
rc=1
runeshift: $d/gr/f.txt: Error - Processing Failed (the file cannot be decoded without loss)
rc=1
same
$d/gr:
f.txt
out

$d/gr/out:" "$got"
# A source that is no UTF-8, read as UTF-8, cannot be decoded without loss for a target that decodes
# it, whatever the target: UTF-16 and UTF-32 can hold every character.
got=$(mkdir -p $d/gu; printf 'a\205b\n' >$d/gu/stray.txt; printf 'x\n\342\202' >$d/gu/cut.txt
    for e in utf-16le utf-32be windows-1251; do
        $r -batch $d/gu/stray.txt $d/gu/cut.txt enc-read=utf-8 enc=$e save-folder=$d/gu/out 2>&1; echo rc=$?
    done; ls $d/gu)
expect "no UTF-8 read as UTF-8" "$(for e in 1 2 3; do printf '%s\n' \
    "runeshift: $d/gu/stray.txt: Error - Processing Failed (the file cannot be decoded without loss)" \
    "runeshift: $d/gu/cut.txt: Error - Processing Failed (the file cannot be decoded without loss)" rc=1; done)
cut.txt
stray.txt" "$got"
# ---- End of a given read encoding that cannot decode the source's last byte ----------------------
}

group_few_descriptors() { # labels: batch hold
# ---- Few descriptors and a killed commit ------------------------------------------------------
# With few descriptors a group holds only as many files as it keeps open, so its temporary files
# stay without a name until their commit: kill -9 at the commit (held at its first flush) leaves no
# named temporary file, at descriptor limits of 64 and 256 with 300 files, in place.
if [ -f "$hold_lib" ]; then
    got=$(for limit in 64 256; do
            rm -rf $d/fd && mkdir -p $d/fd/in $d/fd/hold
            mkfifo $d/fd/hold/reached $d/fd/hold/go
            for i in $(seq 1 300); do printf 'f%s\r\n' $i >$d/fd/in/f$i.txt; done
            (ulimit -n $limit; RS_BATCH_HOLD=$d/fd/hold LD_PRELOAD=$(hold_preload) exec "$r" -batch $d/fd/in enc=utf-16le 2>/dev/null) &
            pid=$!
            timeout 120 cat $d/fd/hold/reached >/dev/null
            kill -KILL $pid
            wait $pid
            echo "ulimit -n $limit rc=$? named temporaries: $(find $d/fd/in -name '.rs-*' | wc -l) files: $(find $d/fd/in -type f | wc -l)"
        done)
    expect "few descriptors, killed at the commit" "ulimit -n 64 rc=137 named temporaries: 0 files: 300
ulimit -n 256 rc=137 named temporaries: 0 files: 300" "$got"
else
    skip "few descriptors, killed at the commit" "no $(basename "$hold_lib") beside the program"
fi
# ---- End of few descriptors and a killed commit ------------------------------------------------
}

# ---- A source written again within the tick of its read ----------------------------------------
# On a file system whose clock ticks coarsely (ramfs: a few milliseconds), a source written again
# with as many bytes within the tick of its read keeps its size and times. A writer rewrites
# "hello small" into the source while the run reads it, until the run is held at its first flush (by
# the library of the checks above), then writes "HELLO SMALX" once, within milliseconds of the read.
# Its result replaces nothing: "the file changed while it was read", exit 1, in place and into a
# folder. Five runs each, since the rewrite falls in the read's tick only in most runs; a run where
# it does not is told by the times, with the same outcome. The source comes first: ramfs tells no free
# room, so each file is committed before the next is read, and the hold follows the source's read.
# Needs a ramfs mount (root); skipped otherwise.
tick_dir=$d/tick
same_tick_ready() { [ -f "$hold_lib" ] && mount_at ramfs "" $tick_dir; }
    same_tick_run() { # runeshift arguments after the files...
        local pid writer
        rm -rf $tick_dir/* && mkdir -p $tick_dir/hold $tick_dir/out
        mkfifo $tick_dir/hold/reached $tick_dir/hold/go
        printf 'a\n' >$tick_dir/a.txt
        printf 'hello small\n' >$tick_dir/small.txt
        printf 'old target\n' >$tick_dir/out/small.txt
        (while [ ! -e $tick_dir/hold/stop ]; do printf 'hello small\n' 1<>$tick_dir/small.txt; done
            printf 'HELLO SMALX\n' 1<>$tick_dir/small.txt) &
        writer=$!
        RS_BATCH_HOLD=$tick_dir/hold LD_PRELOAD=$(hold_preload) "$r" -batch $tick_dir/small.txt $tick_dir/a.txt "$@" \
            2>$d/tick.err &
        pid=$!
        # Only the shell's own commands between the hold and the last write, which keeps them close.
        read -r _ <$tick_dir/hold/reached
        : >$tick_dir/hold/stop
        wait $writer
        timeout 120 sh -c 'echo go >"$1"' sh $tick_dir/hold/go
        wait $pid
        echo "rc=$?"
        sed "s|^[^:]*: $d/||" $d/tick.err
        cat $tick_dir/small.txt
    }
    once='rc=1
tick/small.txt: Error - Loading Failed (the file changed while it was read)
HELLO SMALX'

group_same_tick_in_place() { # labels: batch hold mount
if ! same_tick_ready; then
    skip "source written again within the tick of its read, in place" "no ramfs mount or no hold library"
else
    got=$(for i in 1 2 3 4 5; do same_tick_run enc=utf-16le; done)
    expect "source written again within the tick of its read, in place" "$(for i in 1 2 3 4 5; do echo "$once"; done)" "$got"
fi
}

group_same_tick_into_folder() { # labels: batch hold mount
if ! same_tick_ready; then
    skip "source written again within the tick of its read, into a folder" "no ramfs mount or no hold library"
else
    got=$(for i in 1 2 3 4 5; do same_tick_run enc=utf-16le save-folder=$tick_dir/out; cat $tick_dir/out/small.txt; done)
    expect "source written again within the tick of its read, into a folder" \
        "$(for i in 1 2 3 4 5; do printf '%s\nold target\n' "$once"; done)" "$got"
fi
}
# ---- End of a source written again within the tick of its read ---------------------------------

group_nested_filter() { # labels: batch
# ---- A name filter of nested repeats over a folder of ordinary names ------------------------------
# Every name that does not match once spent the matcher's whole step budget and was left out as given
# up; each is now answered, and the names that end in a four-digit run are converted (UTF-16 to UTF-8).
got=$(mkdir -p $d/nest
    w=(family photos review team notes plan report friends holiday summer budget draft final meeting minutes project)
    for i in $(seq 0 499); do
        n=""
        # Three words spell i in base 16, five more vary with it.
        for k in 0 1 2 3 4 5 6 7; do
            [ $k -lt 3 ] && j=$(((i >> (4 * k)) % 16)) || j=$(((i * (k + 3) + k * k * 7) % 16))
            n="$n${n:+ }${w[$j]}"
        done
        [ $((i % 10)) = 0 ] && n="$n $((1950 + i / 10))"
        printf '\xff\xfex\0\n\0' >"$d/nest/$n.txt"
    done
    $r -batch $d/nest 'filter-name=(\w+[ _-]?)+\d{4}' filter-name-regex=1 enc=utf-8; echo rc=$?
    echo "files $(ls $d/nest | wc -l), converted $(find $d/nest -name '*.txt' -size 5c | wc -l)"
    find $d/nest -name '*[0-9][0-9][0-9][0-9].txt' -size 5c | wc -l; od -An -tx1 "$(ls -d $d/nest/*s.txt | head -1)")
expect "nested name filter" "rc=0
files 500, converted 50
50
 ff fe 78 00 0a 00" "$got"
# ---- End of a name filter of nested repeats over a folder of ordinary names -----------------------

}

if ! declare -F "group_$2" >/dev/null; then
    printf 'no group of checks named "%s"\n' "$2" >&2
    exit 2
fi
"group_$2"
finish
