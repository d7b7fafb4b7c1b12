# Group "odd_items" of the command line's checks, the ctest entry runeshift_batch_checks.odd_items:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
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

# A folder search that finds nothing says so, with the filters that left its files out, and the run
# goes on (an empty folder is no failure): an empty folder (no filter named), one of hidden files
# only, one whose files the extension filter leaves out (the name filter, which took every name,
# left nothing out); a folder where the search finds a file has nothing to say, and neither has one
# whose search named what it passed over (a link out of the folder), which is the cause.
got=$( (mkdir -p $d/of/empty $d/of/hidden $d/of/filtered $d/of/full $d/of/linked
    printf 'h\r\n' >$d/of/hidden/.h.txt; printf 'f\r\n' >$d/of/filtered/notes.txt; printf 'u\r\n' >$d/of/full/a.csv
    ln -s ../filtered/notes.txt $d/of/linked/out.txt
    $r -batch $d/of/empty $d/of/hidden $d/of/linked lb=lf; echo rc=$?
    $r -batch $d/of/filtered $d/of/full filter-ext=csv-xml 'filter-name=*' filter-hiddenfiles=1 lb=lf; echo rc=$?
    od -An -c $d/of/full/a.csv $d/of/hidden/.h.txt) 2>&1 | sed "s|$d/||g")
expect "a folder search that finds nothing says so" "runeshift: of/empty: no file was found
runeshift: of/hidden: no file was found (filter-hiddenfiles=0)
runeshift: of/linked/out.txt: not in the searched folder
rc=0
runeshift: of/filtered: no file was found (filter-ext=csv-xml)
rc=0
   u  \n   h  \r  \n" "$got"

# A folder whose files are all binary gives nothing to convert, which the run finds only as it reads
# them: it is said as an empty search is, naming the text filter; one with a text file beside its
# binary one has nothing to say, and without the text filter each binary file fails.
got=$( (mkdir -p $d/ob/binary $d/ob/mixed
    printf 'p\0\1\2' >$d/ob/binary/a.dat; printf 'q\0\0\1' >$d/ob/binary/b.dat
    printf 'p\0\1\2' >$d/ob/mixed/a.dat; printf 't\r\n' >$d/ob/mixed/t.txt
    $r -batch $d/ob/binary $d/ob/mixed lb=lf; echo rc=$?
    $r -batch $d/ob/binary filter-onlytextfiles=0 lb=lf 2>&1 | sort; echo rc=${PIPESTATUS[0]}
    od -An -c $d/ob/mixed/t.txt $d/ob/binary/a.dat) 2>&1 | sed "s|$d/||g")
expect "a folder of binary files alone says so" "runeshift: ob/binary: no file was found (filter-onlytextfiles=1)
rc=0
runeshift: ob/binary/a.dat: Error - Processing Failed (binary file)
runeshift: ob/binary/b.dat: Error - Processing Failed (binary file)
rc=1
   t  \n   p  \0 001 002" "$got"
}
