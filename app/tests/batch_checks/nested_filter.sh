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
}
