# Group "typed_values" of the command line's checks, the ctest entry runeshift_batch_checks.typed_values:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_typed_values() { # labels: batch readme
# What a user types and what the program answers: keyword values left empty or keywords without their
# "=", the names the window's encoding lists show, a signature that is no mark in the encoding named, a
# character the target encoding cannot hold, the help, and the README's sentences on them, each example
# looked up in the README word for word first and run as written there.
bytes() { local f; for f in "$@"; do printf '%s: %s\n' "$f" "$(od -An -tx1 "$f" | tr -d '\n')"; done; }

# ---- An empty value or a keyword without "=" stops the run before anything is touched ---------------
in_readme 'says ``runeshift: save-folder= has no value: `save-folder=keep` converts in place`` and ends with 2'
in_readme '(`save-folder /out`, a blank in place of the `=`)'
mkdir -p $d/ev/src $d/ev/backup && printf 'a\r\n' >$d/ev/src/a.txt && printf 'b\r\n' >$d/ev/backup/b.txt
got=$(cd $d/ev
    "$r" -batch src/a.txt enc=utf-8 lb=lf save-folder= $d/ev/backup 2>&1; echo rc=$?
    # As a user's shell gives an unset variable: empty, with no complaint.
    (set +u; unset OUT; "$r" -batch src/a.txt enc=utf-8 lb=lf save-folder=$OUT $d/ev/backup 2>&1); echo rc=$?
    "$r" -batch src/a.txt enc=utf-8 lb=lf save-folder $d/ev/backup 2>&1; echo rc=$?
    for keyword in save save-name save-ext save-format filter-ext filter-name; do
        "$r" -batch src/a.txt lb=lf $d/ev/backup "$keyword= " 2>&1; echo rc=$?
    done
    bytes src/a.txt backup/b.txt; ls backup)
expect "empty values and a keyword without its value" "runeshift: save-folder= has no value: \`save-folder=keep\` converts in place
rc=2
runeshift: save-folder= has no value: \`save-folder=keep\` converts in place
rc=2
runeshift: save-folder: a keyword without its value: a keyword is given as save-folder=value, with no blank around the \"=\"
rc=2
runeshift: save= has no value: \`save=/out/%name%.txt\` names a target path with its extension
rc=2
runeshift: save-name= has no value: \`save-name=keep\` keeps each source's name
rc=2
runeshift: save-ext= has no value: \`save-ext=keep\` keeps each source's extension
rc=2
runeshift: save-format= has no value: \`save-format=keep\` keeps each source's extension
rc=2
runeshift: filter-ext= has no value: leave it out to take every extension
rc=2
runeshift: filter-name= has no value: leave it out to take every name
rc=2
src/a.txt:  61 0d 0a
backup/b.txt:  62 0d 0a
b.txt" "$got"
# A file of a keyword's name that is there is a file: it is converted.
got=$(cd $d/ev && printf 's\r\n' >save-folder && "$r" -batch save-folder lb=lf 2>&1; echo rc=$?; bytes save-folder)
expect "a file named as a keyword" "rc=0
save-folder:  73 0a" "$got"

# ---- Names the window's lists show, and the help --------------------------------------------------
in_readme 'encoding choices show in English (`WIN-1252 (Western European)`, `WINDOWS-1252 (Western European)`)'
got=$(mkdir $d/en && cd $d/en && printf 'caf\xc3\xa9\r\n' >a.txt
    "$r" -batch a.txt "enc=WIN-1252 (Western European)" 2>&1; echo rc=$?; bytes a.txt
    "$r" -batch a.txt "enc-read=WIN-1252 (Western European)" enc=utf-8 2>&1; echo rc=$?; bytes a.txt)
expect "the lists' names as enc and enc-read" "rc=0
a.txt:  63 61 66 e9 0d 0a
rc=0
a.txt:  63 61 66 c3 a9 0d 0a" "$got"
in_readme 'in lines of fewer than 80 columns.'
got=$("$r" -batch --help 2>&1; echo rc=$?)
expect "the help's lines fit a terminal" "rc=2
0 lines of 80 columns or more
runeshift:   enc: keep, or an encoding name
runeshift:   lb: keep, system, crlf, lf, cr, nl, nel, ff, ls, ps, vt (in any
runeshift:   bom: keep, yes, no, 0, 1 (in any letter case)" "$(printf '%s\n' "$got" | tail -n1
    printf '%s\n' "$got" | awk 'length >= 80 { n++ } END { print n + 0 " lines of 80 columns or more" }'
    printf '%s\n' "$got" | grep -E '^runeshift:   (lb|bom|enc):')"

# ---- A signature that is no mark in the encoding named ---------------------------------------------
in_readme '`+/v8abc` read with `enc-read=utf-8` stays `+/v8abc`.'
got=$(mkdir $d/sg && cd $d/sg && printf '+/v8abc' >u.txt && printf '+/v8abcd' >w.txt && printf '+/v8-abc' >s.txt
    "$r" -batch u.txt enc-read=utf-8 bom=keep 2>&1; echo rc=$?
    "$r" -batch w.txt enc-read=utf-16le bom=keep 2>&1; echo rc=$?
    "$r" -batch s.txt enc-read=utf-7 enc=utf-8 bom=keep 2>&1; echo rc=$?
    bytes u.txt w.txt s.txt)
expect "UTF-7's signature read in another encoding gets no mark" "rc=0
rc=0
rc=0
u.txt:  2b 2f 76 38 61 62 63
w.txt:  2b 2f 76 38 61 62 63 64
s.txt:  ef bb bf 61 62 63" "$got"

# ---- A character the target encoding cannot hold ---------------------------------------------------
in_readme '(`the character U+65E5 (line 1) cannot be written in windows-1252`), and stays as it was'
got=$(mkdir $d/ch && cd $d/ch && printf '\xe6\x97\xa5\n' >j.txt && printf 'a\r\nb \xe6\x97\xa5\r\n' >k.txt
    "$r" -batch j.txt enc=windows-1252 2>&1 | sed "s|$d/||"; "$r" -batch k.txt enc=windows-1252 lb=lf 2>&1 | sed "s|$d/||"
    bytes j.txt k.txt)
expect "the character and its line" "runeshift: ch/j.txt: Error - Processing Failed (the character U+65E5 (line 1) cannot be written in windows-1252)
runeshift: ch/k.txt: Error - Processing Failed (the character U+65E5 (line 2) cannot be written in windows-1252)
j.txt:  e6 97 a5 0a
k.txt:  61 0d 0a 62 20 e6 97 a5 0d 0a" "$got"

# ---- What runs without a change asked for do, and the line-break styles ----------------------------
in_readme 'a run with no keyword (`-batch a.txt`) rewrites each file as it is, as a new file under its name'
in_readme 'and one with a storage keyword alone (`-batch a.txt save-folder=/out`) writes an unchanged copy there.'
got=$(mkdir -p $d/nk/out && cd $d/nk && printf 'x\r\n' >a.txt && ln a.txt h.txt
    "$r" -batch a.txt 2>&1; echo rc=$?; [ a.txt -ef h.txt ] && echo "one file" || echo "two files"
    "$r" -batch a.txt save-folder=$d/nk/out 2>&1; echo rc=$?; bytes a.txt h.txt out/a.txt)
expect "no keyword, and a storage keyword alone" "rc=0
two files
rc=0
a.txt:  78 0d 0a
h.txt:  78 0d 0a
out/a.txt:  78 0d 0a" "$got"
in_readme '`lb=crlf` leaves a file that holds one CR LF as it stands, its bare LFs included, also with `lb-read=lf`;'
got=$(mkdir $d/lb && cd $d/lb && for args in lb=crlf "lb-read=lf lb=crlf" lb=lf; do
        printf 'a\r\nb\nc\r\n' >m.txt; "$r" -batch m.txt $args 2>&1; echo "$args rc=$? $(od -An -tx1 m.txt)"
    done)
expect "one line-break style converted" "lb=crlf rc=0  61 0d 0a 62 0a 63 0d 0a
lb-read=lf lb=crlf rc=0  61 0d 0a 62 0a 63 0d 0a
lb=lf rc=0  61 0a 62 0a 63 0a" "$got"
in_readme 'so `save-folder=~/out` makes a folder named `~` in the working folder (write `save-folder=$HOME/out`)'
got=$(mkdir $d/tl && cd $d/tl && printf 'a\r\n' >a.txt && "$r" -batch a.txt save-folder=~/out lb=lf 2>&1; echo rc=$?
    find . -type f | sort)
expect "a tilde after save-folder= is a name" "rc=0
./a.txt
./~/out/a.txt" "$got"

# ---- What a folder search passes over without a word ----------------------------------------------
in_readme 'a pipe, a socket, a device, and a symbolic link of the running user or of root that leads to one of these (inside the folder or out of it) or nowhere (to nothing there, or round in a loop).'
mkdir -p $d/po/tree && printf 'a\r\n' >$d/po/tree/a.txt
(cd $d/po/tree && ln -s nowhere dangling && ln -s loop loop && ln -s /nonexistent/x away && mkfifo pipe && ln -s pipe topipe \
    && ln -s /dev/null device)
mknod $d/po/tree/null c 1 3 2>/dev/null || skip "a device in a searched folder" "mknod is not allowed here"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' $d/po/tree/socket 2>/dev/null \
    || skip "a socket in a searched folder" "no python3 to make one"
got=$("$r" -batch $d/po/tree lb=lf 2>&1; echo rc=$?; "$r" -batch $d/po/tree lb=crlf filter-onlytextfiles=0 2>&1; echo rc=$?
    od -An -tx1 $d/po/tree/a.txt)
expect "what is no file or folder is passed over" "rc=0
rc=0
 61 0d 0a" "$got"

# ---- Too few descriptors: the count after the one the program takes -------------------------------
in_readme '(`runeshift: too few file descriptors free (3, at least 4 needed; see ulimit -n)` at a limit of 7)'
if $sanitized; then
    skip "the descriptors counted at a limit of 7" "the sanitizers' runtime needs descriptors of its own"
else
    got=$(mkdir $d/fd && cd $d/fd && printf 'a\r\n' >a.txt
        for limit in 7 8; do
            (exec 2>&1; for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done; ulimit -n $limit; exec "$r" -batch a.txt lb=lf)
            echo "limit $limit rc=$?"
        done)
    expect "the descriptors counted at a limit of 7" "runeshift: too few file descriptors free (3, at least 4 needed; see ulimit -n)
limit 7 rc=2
limit 8 rc=0" "$got"
fi
}
