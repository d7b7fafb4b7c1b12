# Group "results_kept" of the command line's checks, the ctest entry runeshift_batch_checks.results_kept:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_results_kept() { # labels: batch
# No result replaces a file still to be converted (known by what the search found) or an earlier
# result, whether that one still waits to be made durable or already was: more files than one group
# holds are converted in place, and the items around them aim at the same files.
got=$(mkdir $d/ga $d/gm $d/gn; printf 'a\r\n' >$d/ga/f001.txt; for i in $(seq -w 0 520); do printf 'm\r\n' >$d/gm/f$i.txt; done
    printf 'n\r\n' >$d/gn/f000.txt; printf 'n\r\n' >$d/gn/f520.txt
    $r -batch $d/ga $d/gm $d/gn save-folder=$d/gm lb=lf 2>&1 >/dev/null | sed "s|^[^:]*: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    cat $d/gm/f000.txt $d/gm/f001.txt $d/gm/f520.txt $d/ga/f001.txt $d/gn/f000.txt $d/gn/f520.txt | od -An -c; ls $d/gm | wc -l)
expect "results and later sources kept" "ga/f001.txt: Error - File already exists (the file there is still to be converted in this run)
gn/f000.txt: Error - File already exists (another file of this run was written to this name)
gn/f520.txt: Error - File already exists (another file of this run was written to this name)
rc=1
   m  \n   m  \n   m  \n   a  \r  \n   n  \r  \n   n  \r  \n
521" "$got"
}
