# Group "readme_examples" of the command line's checks, the ctest entry runeshift_batch_checks.readme_examples:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_readme_examples() { # labels: batch readme
# Every example of the README's Run section, run as written there with "bash scripts/run.sh" standing for
# the program built and /out for a fresh folder, does what the sentence beside it says, and none makes a
# name that holds "%". Each example is looked up in the README first, word for word, so that an example
# changed there fails here until its check follows it.
# A tree of sources: what a run leaves of each file, its bytes written out.
bytes_of() { local f; for f in "$@"; do printf '%s:%s\n' "${f#$d/rx/}" "$(od -An -tx1 "$f" | tr -d '\n')"; done; }
fresh_sources() {
    rm -rf $d/rx && mkdir -p $d/rx/docs/sub $d/rx/data/p1/in
    printf 'caf\xc3\xa9\r\n' >$d/rx/notes.txt
    printf '\xff\xfeu\x00\r\x00\n\x00' >$d/rx/docs/u16.txt
    printf '\xef\xbb\xbfs\r\n' >$d/rx/docs/sub/s.txt
    printf 'r\r\n' >$d/rx/docs/report-1.txt
    printf 'c\r\n' >$d/rx/docs/b.csv
    printf 'm\r\n' >$d/rx/docs/m.md
    printf 'a\r\n' >$d/rx/data/p1/in/a.txt
}

# The batch example: a file and a folder with its subfolders, in place, to UTF-8 without BOM with LF.
in_readme "bash scripts/run.sh -batch notes.txt docs enc=utf-8 bom=no lb=lf"
fresh_sources
got=$(cd $d/rx && "$r" -batch notes.txt docs enc=utf-8 bom=no lb=lf 2>&1; echo rc=$?
    bytes_of $d/rx/notes.txt $d/rx/docs/u16.txt $d/rx/docs/sub/s.txt $d/rx/docs/b.csv)
expect "the batch example converts in place" "rc=0
notes.txt: 63 61 66 c3 a9 0a
docs/u16.txt: 75 0a
docs/sub/s.txt: 73 0a
docs/b.csv: 63 0a" "$got"

# A list file names the files by their absolute paths, one on each line.
in_readme '`.filelist`, an absolute path on each line'
fresh_sources
printf '%s\n' $d/rx/notes.txt $d/rx/docs/b.csv >$d/rx/l.filelist
got=$("$r" -batch $d/rx/l.filelist lb=lf 2>&1; echo rc=$?; bytes_of $d/rx/notes.txt $d/rx/docs/b.csv $d/rx/docs/m.md)
expect "a list file" "rc=0
notes.txt: 63 61 66 c3 a9 0a
docs/b.csv: 63 0a
docs/m.md: 6d 0d 0a" "$got"

# The storage keywords' examples, each on its own run from the same sources; the last value given wins.
in_readme '`save` | a target path with an extension (`/out/b.txt`, `/out/%name%.md`)'
in_readme '`save-folder` | `keep`, a folder (`/out`), or a folder pattern (`%folder%/new`, `/out/%folder-1%`)'
in_readme '`save-name` | `keep`, or a name pattern (`%name%-new`)'
in_readme '`save-ext` | `keep`, or an extension (`md`; a dot in front is dropped)'
in_readme '`save-format` | `keep`, or an extension (`md`)'
in_readme '(`%folder%/new`: a folder `new` in each source'
in_readme 'for `/data/p1/in/a.txt`, `%folder1%` is `data` and'
in_readme '`%folder-1%` is `p1`'
got=$(for example in save=/out/b.txt save=/out/%name%.md save-folder=/out save-folder=%folder%/new \
    save-folder=/out/%folder-1% save-folder=/out/%folder1% save-name=%name%-new save-ext=md save-ext=.md \
    save-format=md "save-ext=rst save-format=md" "lb=crlf lb=lf"; do
        fresh_sources
        rm -rf $d/out
        # The data tree stands at the root of the README's example: /data/p1/in/a.txt.
        (cd $d/rx && "$r" -batch $d/rx/data/p1/in/a.txt ${example//\/out/$d/out} lb=lf 2>&1)
        printf '%s rc=%s:' "$example" $?
        (cd $d && find out rx/data -type f 2>/dev/null | sort | tr '\n' ' ')
        echo
    done)
local first=${d#/}
first=${first%%/*}
expect "the storage keywords' examples" "save=/out/b.txt rc=0:out/b.txt rx/data/p1/in/a.txt 
save=/out/%name%.md rc=0:out/a.md rx/data/p1/in/a.txt 
save-folder=/out rc=0:out/a.txt rx/data/p1/in/a.txt 
save-folder=%folder%/new rc=0:rx/data/p1/in/a.txt rx/data/p1/in/new/a.txt 
save-folder=/out/%folder-1% rc=0:out/p1/a.txt rx/data/p1/in/a.txt 
save-folder=/out/%folder1% rc=0:out/$first/a.txt rx/data/p1/in/a.txt 
save-name=%name%-new rc=0:rx/data/p1/in/a-new.txt rx/data/p1/in/a.txt 
save-ext=md rc=0:rx/data/p1/in/a.md rx/data/p1/in/a.txt 
save-ext=.md rc=0:rx/data/p1/in/a.md rx/data/p1/in/a.txt 
save-format=md rc=0:rx/data/p1/in/a.md rx/data/p1/in/a.txt 
save-ext=rst save-format=md rc=0:rx/data/p1/in/a.md rx/data/p1/in/a.txt 
lb=crlf lb=lf rc=0:rx/data/p1/in/a.txt " "$got"
expect "a result into a folder is converted, its source kept" "a: 61 0a
src: 61 0d 0a" "$(fresh_sources; "$r" -batch $d/rx/data/p1/in/a.txt save-folder=$d/out lb=lf
    printf 'a:%s\nsrc:%s\n' "$(od -An -tx1 $d/out/a.txt | tr -d '\n')" "$(od -An -tx1 $d/rx/data/p1/in/a.txt | tr -d '\n')")"

# A settings file is loaded first and may say where to write; a keyword given changes what it names.
in_readme 'A settings file (`.rsx`) named on the command line is loaded first; the keywords then change what they name.'
got=$(fresh_sources; rm -rf $d/out
    printf '[storage]\r\nfolder=%s\r\nname=%%name%%-k\r\n' $d/out >$d/rx/s.rsx
    "$r" -batch $d/rx/s.rsx $d/rx/notes.txt lb=lf 2>&1; echo rc=$?
    "$r" -batch $d/rx/s.rsx $d/rx/docs/b.csv save-name=%name%-n lb=lf 2>&1; echo rc=$?
    cd $d && find out -type f | sort)
expect "a settings file, then the keywords" "rc=0
rc=0
out/b-n.csv
out/notes-k.txt" "$got"

# A storage section names the targets as the window's storage panel does with the same file loaded.
in_readme 'a section of `overwrite_file=0` alone writes `p-1.txt` beside `p.txt` and keeps `p.txt`, one of `folder=/out` alone writes `/out/p-1.txt`, and one of `overwrite_file=1` writes each file over itself.'
got=$(mkdir -p $d/sx && cd $d/sx && printf 'p\r\n' >p.txt
    printf '[storage]\r\noverwrite_file=0\r\n' >n.rsx
    printf '[storage]\r\nfolder=%s\r\n' $d/sxout >f.rsx
    printf '[storage]\r\noverwrite_file=1\r\n' >o.rsx
    for f in n f o; do "$r" -batch $f.rsx p.txt lb=lf 2>&1; echo rc=$?; done
    ls . $d/sxout | sed "s|^$d/||"; od -An -c p-1.txt $d/sxout/p-1.txt p.txt)
expect "a storage section, as the storage panel names targets" "rc=0
rc=0
rc=0
.:
f.rsx
n.rsx
o.rsx
p-1.txt
p.txt

sxout:
p-1.txt
   p  \n   p  \n   p  \n" "$got"

# What a settings file does not hold, one that holds no settings and one that switches nothing on are
# run by the group settings_file; a name filter that does not compile by the group nested_filter.
in_readme 'one without a `[storage]` section has each file converted in place.'
in_readme '`runeshift: nothing to change: no option is switched on (enc=, lb= or bom=, or a settings file that switches one on)`, exit code 2.'
in_readme '(`filter-name=report-[0-9: the regular expression cannot be used (Unmatched [])`; one a settings file brought is named by that file and its key: `bad.rsx: filter_name=report-[0-9: ...`)'

# The filter keywords' examples act on a searched folder, not on a file named directly.
in_readme '`filter-ext` | extensions joined by `-` (`txt-csv`)'
in_readme '`filter-name` | a name filter with wildcards (`report*`)'
got=$(fresh_sources; "$r" -batch $d/rx/docs filter-ext=txt-csv search-subdirs=0 lb=lf 2>&1; echo rc=$?
    bytes_of $d/rx/docs/report-1.txt $d/rx/docs/b.csv $d/rx/docs/m.md $d/rx/docs/sub/s.txt
    fresh_sources; "$r" -batch $d/rx/docs filter-name='report*' lb=lf 2>&1; echo rc=$?
    bytes_of $d/rx/docs/report-1.txt $d/rx/docs/b.csv
    fresh_sources; "$r" -batch $d/rx/docs/m.md filter-ext=txt lb=lf 2>&1; echo rc=$?; bytes_of $d/rx/docs/m.md)
expect "the filter keywords' examples" "rc=0
docs/report-1.txt: 72 0a
docs/b.csv: 63 0a
docs/m.md: 6d 0d 0a
docs/sub/s.txt: ef bb bf 73 0d 0a
rc=0
docs/report-1.txt: 72 0a
docs/b.csv: 63 0d 0a
rc=0
docs/m.md: 6d 0a" "$got"

# A target that cannot be formed fails its file with the reason, and the exit codes say what the table
# says: 1 for a failed file (the others converted), 2 for an unusable parameter (nothing converted),
# and -batch --help names the keywords.
in_readme '`%folder-N%` needs a folder in'
in_readme '`-batch --help` names the switches and keywords it accepts (and ends with 2), the values of `enc`, `enc-read`, `lb`, `lb-read` and `bom`, every encoding name that `enc` and `enc-read` take, and what makes a file a list file, in lines of fewer than 80 columns.'
got=$(fresh_sources; cd $d/rx
    "$r" -batch data/p1/in/a.txt save-folder=%folder-1% lb=lf 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}
    "$r" -batch data/p1/in/a.txt save-name=sub/%name% lb=lf 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}
    "$r" -batch data/p1/in/a.txt notes.txt missing.txt lb=lf 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}
    "$r" -batch docs/b.csv lb=lff 2>/dev/null; echo rc=$?
    "$r" -batch --help 2>&1 | sed 's/^runeshift: *//' | tr '\n' ' ' | grep -c 'save-folder.*search-subdirs'
    echo rc=${PIPESTATUS[0]}
    bytes_of $d/rx/data/p1/in/a.txt $d/rx/notes.txt $d/rx/docs/b.csv)
expect "failures say why, and the exit codes" "runeshift: rx/data/p1/in/a.txt: Error - Invalid Filename (the folder pattern gives no absolute path)
rc=1
runeshift: rx/data/p1/in/a.txt: Error - Invalid Filename (the name holds a \"/\", and only the folder pattern chooses folders)
rc=1
runeshift: missing.txt: no such file or folder
rc=1
rc=2
1
rc=2
data/p1/in/a.txt: 61 0a
notes.txt: 63 61 66 c3 a9 0a
docs/b.csv: 63 0d 0a" "$got"

# The markers paragraph: every marker it names is expanded, in the letter cases it says, with the
# aliases of %folder in the numbered ones; the date and time ones give the run's moment, two digits
# or without a zero in front; the whole-folder markers count at the start of a folder pattern, and
# there every later one of the same marker, in any letter case; everything else is kept as typed.
in_readme '(N from 1 to 51, without zeros in front;'
in_readme 'also written with `%dir`, `%ordner`, `%carpeta` or `%dossier` in place of `%folder` (`%dir-1%`), each in any letter case;'
in_readme '`save-name=%d%_%t%_%tt%_%jjjj%_%jj%` gives `5_5_05_2024_24` on 5 March 2024'
in_readme '`%folder%/%FOLDER%`: the source'"'"'s folder path once more inside that folder); one that begins with `%ordner%`, `%carpeta%` or `%dossier%`, so written, does the same with that marker. These are all the markers the patterns expand.'
in_readme 'Any other `%`, and a whole-folder marker anywhere else (in a name, or in a folder pattern that does not begin with it), is kept as typed'
got=$(for example in 'save-folder=/out/%dir-1%' 'save-name=%name%_%EXT%_%Folder1%_%DIR-1%_%ordner-1%_%Carpeta-1%_%dossier-1%_%num%_%0num%_%abs%' \
    'save-folder=%folder%/%folder%' 'save-folder=%folder%/n/%FOLDER%' 'save-folder=%ordner%/new' 'save-folder=%dossier%/%DOSSIER%' \
    'save-folder=%carpeta%/%folder%' 'save-name=%folder%-%NUM%-%folder01%-%folder52%-%x%-%'; do
        fresh_sources
        rm -rf $d/out
        (cd $d/rx && "$r" -batch $d/rx/data/p1/in/a.txt ${example//\/out/$d/out} lb=lf 2>&1)
        printf '%s rc=%s:' "$example" $?
        (cd $d && find out rx/data -type f 2>/dev/null | grep -vx rx/data/p1/in/a.txt | sed "s|${d#/}|<d>|g" | sort | tr '\n' ' ')
        echo
    done)
expect "every marker the paragraph names, and what is kept" "save-folder=/out/%dir-1% rc=0:out/p1/a.txt 
save-name=%name%_%EXT%_%Folder1%_%DIR-1%_%ordner-1%_%Carpeta-1%_%dossier-1%_%num%_%0num%_%abs% rc=0:rx/data/p1/in/a_txt_${first}_p1_p1_p1_p1_1_1_1.txt 
save-folder=%folder%/%folder% rc=0:rx/data/p1/in/<d>/rx/data/p1/in/a.txt 
save-folder=%folder%/n/%FOLDER% rc=0:rx/data/p1/in/n/<d>/rx/data/p1/in/a.txt 
save-folder=%ordner%/new rc=0:rx/data/p1/in/new/a.txt 
save-folder=%dossier%/%DOSSIER% rc=0:rx/data/p1/in/<d>/rx/data/p1/in/a.txt 
save-folder=%carpeta%/%folder% rc=0:rx/data/p1/in/%folder%/a.txt 
save-name=%folder%-%NUM%-%folder01%-%folder52%-%x%-% rc=0:rx/data/p1/in/%folder%-%NUM%-%folder01%-%folder52%-%x%-%.txt " "$got"
# The date and time markers, all in one name: the year and the day are the run's (taken before and
# after it, in case midnight passes), and the forms of each part agree with one another.
dates_agree() { # the name the run made, the dates before and after it as "year day"
    local IFS=_ f
    read -r -a f <<<"$1"
    [ ${#f[@]} = 18 ] || return 1
    { [ "${f[0]} ${f[11]}" = "$2" ] || [ "${f[0]} ${f[11]}" = "$3" ]; } || return 1
    [ "${f[1]}" = "${f[0]}" ] && [ "${f[2]}" = "${f[0]:2}" ] && [ "${f[3]}" = "${f[2]}" ] || return 1
    [ "${f[4]}" = "$(printf %02d "${f[10]}")" ] && [ "${f[5]}" = "$(printf %02d "${f[11]}")" ] || return 1
    [ "${f[6]}" = "${f[5]}" ] && [ "${f[12]}" = "${f[11]}" ] || return 1
    [ "${f[7]}" = "$(printf %02d "${f[13]}")" ] && [ "${f[8]}" = "$(printf %02d "${f[14]}")" ] || return 1
    [ "${f[9]}" = "$(printf %02d "${f[15]}")" ] || return 1
    [ "${f[16]}" = "${f[0]}-${f[4]}-${f[5]}" ] && [ "${f[17]}" = "${f[7]}-${f[8]}-${f[9]}" ]
}
got=$(fresh_sources; before=$(date '+%Y %-d')
    "$r" -batch $d/rx/data/p1/in/a.txt 'save-name=%d%_%t%_%tt%_%jjjj%_%jj%' lb=lf 2>&1; echo rc=$?
    "$r" -batch $d/rx/data/p1/in/a.txt \
        'save-name=%yyyy%_%JJJJ%_%yy%_%Jj%_%mm%_%dd%_%tt%_%hh%_%ii%_%ss%_%m%_%d%_%T%_%h%_%i%_%s%_%date%_%TIME%' \
        save-ext=log lb=lf 2>&1; echo rc=$?
    after=$(date '+%Y %-d')
    short=$(cd $d/rx/data/p1/in && ls *.txt | grep -vx a.txt)
    for day in "$before" "$after"; do
        set -- $day
        [ "$short" != "$(printf '%s_%s_%02d_%s_%s.txt' $2 $2 $2 $1 ${1:2})" ] || echo "the short example gives the day"
    done | sort -u
    long=$(cd $d/rx/data/p1/in && ls *.log)
    dates_agree "${long%.log}" "$before" "$after" && echo "the date markers agree" || echo "the date markers disagree: $long")
expect "the date and time markers" "rc=0
rc=0
the short example gives the day
the date markers agree" "$got"

# The name filter matches the name without its extension: the whole of it with wildcards, a part of it
# without, the whole of it as a regular expression; "*.txt" takes nothing, which the run says.
in_readme '(`report*` takes `report-1.txt`; `*.txt` takes no file at all: the run says `docs: no file was found (filter-name=*.txt)` and ends with 0)'
in_readme 'the name filter is a regular expression, which must match the whole name without its extension'
got=$(for filter in '*.txt' 'report*' report txt 'report-[0-9] filter-name-regex=1' 'report filter-name-regex=1'; do
        fresh_sources
        printf 't\r\n' >$d/rx/docs/txtnotes.md
        out=$("$r" -batch $d/rx/docs filter-name=$filter lb=lf 2>&1)
        rc=$?
        printf '%s rc=%s [%s]:' "$filter" $rc "${out//$d\/rx\//}"
        for f in $d/rx/docs/*.*; do od -An -c "$f" | grep -q '\\r' || printf ' %s' "${f##*/}"; done
        echo
    done)
expect "the name filter's row" "*.txt rc=0 [runeshift: docs: no file was found (filter-name=*.txt)]:
report* rc=0 []: report-1.txt
report rc=0 []: report-1.txt
txt rc=0 []: txtnotes.md
report-[0-9] filter-name-regex=1 rc=0 []: report-1.txt
report filter-name-regex=1 rc=0 [runeshift: docs: no file was found (filter-name=report filter-name-regex=1)]:" "$got"

# The exit codes' note on a folder search that found nothing: only what left files out is named.
in_readme '(`docs: no file was found (filter-ext=csv)`;'
in_readme 'gets such a line too (`bin: no file was found (filter-onlytextfiles=1)`).'
got=$( (mkdir -p $d/rx/nf/docs/sub $d/rx/nf/bin $d/rx/nf/plain/sub $d/rx/nf/hid/.den $d/rx/nf/cased
    printf 't\r\n' >$d/rx/nf/docs/a.txt; printf 'b\0\1' >$d/rx/nf/bin/b.dat
    printf 's\r\n' >$d/rx/nf/plain/sub/s.txt; printf 'h\r\n' >$d/rx/nf/plain/.h.txt
    printf 's\r\n' >$d/rx/nf/hid/.den/s.txt; printf 'c\r\n' >$d/rx/nf/cased/Report.txt
    cd $d/rx/nf && "$r" -batch docs filter-ext=csv lb=lf; "$r" -batch bin lb=lf
    "$r" -batch plain search-subdirs=0 lb=lf; "$r" -batch hid lb=lf
    "$r" -batch cased filter-name=report filter-name-matchcase=1 lb=lf) 2>&1 | sed "s|$d/rx/nf/||g")
expect "a folder search names what left its files out" "runeshift: docs: no file was found (filter-ext=csv)
runeshift: bin: no file was found (filter-onlytextfiles=1)
runeshift: plain: no file was found (search-subdirs=0 filter-hiddenfiles=0)
runeshift: hid: no file was found (filter-hiddenfiles=0)
runeshift: cased: no file was found (filter-name=report filter-name-matchcase=1)" "$got"

# The words of the values in any letter case, the encoding names and what a file of another mark, a
# line break an encoding cannot hold and UTF-16 without a mark are told; the program's own list of
# names is checked against its help and the options panel by batchparams_test.
in_readme '(`lb=LF`, `bom=YES`, `save-folder=Keep`)'
in_readme 'so `UTF_8`, `utf8` and `Utf-8` are one name'
in_readme '(`cp1252`, `iso-8859-15` and `utf-16` without its byte order are unusable parameters)'
in_readme '(`a.txt: Error - Processing Failed (the file starts with the byte-order mark of UTF-16LE, not of the encoding named (UTF-8))`)'
in_readme '(`the line break NEL (U+0085) cannot be written in windows-1252`)'
in_readme '(`binary file, or text whose encoding could not be detected: it may be UTF-16LE without a byte-order mark, which enc-read=utf-16le names`)'
in_readme 'a result in a single-byte encoding (`ascii`, `iso-8859-1`, `windows-1252`, ...; also with `enc=keep` for a file read in one) gets none, whatever `bom` says'
got=$( (fresh_sources; cd $d/rx
    "$r" -batch notes.txt lb=LF bom=YES save-folder=Keep; echo rc=$?
    for e in UTF_8 utf8 Utf-8 cp1252 iso-8859-15 utf-16; do "$r" -batch notes.txt enc=$e 2>/dev/null; echo "$e rc=$?"; done
    printf '\xff\xfeh\x00i\x00\n\x00' >a.txt; "$r" -batch a.txt enc-read=utf-8 2>&1; echo rc=$?
    printf 'a\r\n' >w.txt; "$r" -batch w.txt enc-read=windows-1252 lb=nel 2>&1; echo rc=$?
    printf '\xe5\x65\x2c\x67\x0a\x00' >j.txt; "$r" -batch j.txt 2>&1; echo rc=$?
    printf 'caf\xe9\n' >l.txt; "$r" -batch l.txt enc-read=windows-1252 bom=yes; "$r" -batch w.txt enc=ascii bom=yes; echo rc=$?
    bytes_of $d/rx/notes.txt $d/rx/a.txt $d/rx/l.txt $d/rx/w.txt) 2>&1 | sed "s|$d/rx/||")
expect "values in any case, encoding names and the engine's reasons" "rc=0
UTF_8 rc=0
utf8 rc=0
Utf-8 rc=0
cp1252 rc=2
iso-8859-15 rc=2
utf-16 rc=2
runeshift: a.txt: Error - Processing Failed (the file starts with the byte-order mark of UTF-16LE, not of the encoding named (UTF-8))
rc=1
runeshift: w.txt: Error - Processing Failed (the line break NEL (U+0085) cannot be written in windows-1252)
rc=1
runeshift: j.txt: Error - Processing Failed (binary file, or text whose encoding could not be detected: it may be UTF-16LE without a byte-order mark, which enc-read=utf-16le names)
rc=1
rc=0
notes.txt: ef bb bf 63 61 66 c3 a9 0a
a.txt: ff fe 68 00 69 00 0a 00
l.txt: 63 61 66 e9 0a
w.txt: 61 0d 0a" "$got"

# The language section's line: the status in the language, the program's own reason in English.
in_readme '(`LANG=de_DE.UTF-8 bash scripts/run.sh -batch /in/a.txt save-name=sub/%name%` writes `runeshift: /in/a.txt: Fehler - Ungültiger Dateiname (the name holds a "/", and only the folder pattern chooses folders)`)'
# A system's reason in the locale's language is the group reasons_language, which can skip.
in_readme 'a reason the system gives (`Permission denied`) comes in the language of the system'"'"'s locale where that locale is installed.'
got=$(fresh_sources; LANG=de_DE.UTF-8 "$r" -batch $d/rx/data/p1/in/a.txt save-name=sub/%name% 2>&1 | sed "s|$d/rx/data/p1/|/|"
    echo rc=${PIPESTATUS[0]}; bytes_of $d/rx/data/p1/in/a.txt)
expect "the language section's line" 'runeshift: /in/a.txt: Fehler - Ungültiger Dateiname (the name holds a "/", and only the folder pattern chooses folders)
rc=1
data/p1/in/a.txt: 61 0d 0a' "$got"

# The window's silent display ahead of a platform that would serve, and the quote in a display's name,
# are run by the group display_unusable.
in_readme 'a `"` in its name written `\"`'
in_readme '(`QT_QPA_PLATFORM="wayland;offscreen"` with a compositor that never takes the connection in names the Wayland display after 5 s)'

# No example left a name that holds "%": the listings above show every file the storage examples made,
# and the last runs' files are still there.
expect "no name holds %" "" "$(find $d -name '*%*')"
}
