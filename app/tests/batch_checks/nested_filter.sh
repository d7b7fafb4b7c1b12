# Group "nested_filter" of the command line's checks, the ctest entry runeshift_batch_checks.nested_filter:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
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

# ---- A name filter taken as a regular expression that does not compile ----------------------------
# It is an unusable parameter, named with the compiler's reason, whether the command line or a settings
# file gives it (one from a settings file named by that file and its key, not as a keyword the user did not
# type), and nothing is touched; once it compiles the folder's file is converted.
got=$(mkdir -p $d/rxbad/docs && cd $d/rxbad && printf 'r\r\n' >docs/report-1.txt
    printf '[filelist]\r\nfilter_name=report-[0-9\r\nfilter_name_regex=1\r\n' >bad.rsx
    $r -batch docs 'filter-name=report-[0-9' filter-name-regex=1 lb=lf 2>&1; echo rc=$?
    $r -batch bad.rsx docs lb=lf 2>&1; echo rc=$?; od -An -c docs/report-1.txt
    $r -batch bad.rsx docs 'filter-name=report-[0-9]' lb=lf 2>&1; echo rc=$?; od -An -c docs/report-1.txt)
expect "a name filter that does not compile" "runeshift: filter-name=report-[0-9: the regular expression cannot be used (Unmatched [])
rc=2
runeshift: bad.rsx: filter_name=report-[0-9: the regular expression cannot be used (Unmatched [])
rc=2
   r  \r  \n
rc=0
   r  \n" "$got"

# A file named directly is converted whatever the filters say, also where a settings file brought the
# window's choice to filter single files: neither a name filter that leaves it out nor one that does
# not compile (which only a folder search would use) leaves it unconverted without a word.
got=$(mkdir -p $d/rxsingle && cd $d/rxsingle && printf 'r\r\n' >report-1.txt && printf 's\r\n' >other.txt
    printf '[filelist]\r\nfilter_name=report-[0-9\r\nfilter_name_regex=1\r\nfiltersinglefiles=1\r\n' >bad.rsx
    printf '[filelist]\r\nfilter_name=zzz\r\nfiltersinglefiles=1\r\n' >plain.rsx
    $r -batch bad.rsx report-1.txt lb=lf 2>&1; echo rc=$?
    $r -batch plain.rsx other.txt lb=lf 2>&1; echo rc=$?; cat report-1.txt other.txt | od -An -c)
expect "a file named directly is never filtered" "rc=0
rc=0
   r  \n   s  \n" "$got"
}
