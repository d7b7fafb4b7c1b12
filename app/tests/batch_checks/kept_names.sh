# Group "kept_names" of the command line's checks, the ctest entry runeshift_batch_checks.kept_names:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_kept_names() { # labels: batch root
# ---- Folders that keep every name: no temporary file left behind --------------------------------
# In a folder marked append-only (chattr +a), where no name can be taken away, a run in place and a
# run into a save-folder over existing targets fail every file with the reason and leave every file
# as it was and no temporary file; a new target in such a folder is written. Only root may mark a
# folder so, and only where the file system keeps the flag.
mkdir -p $d/kn/in $d/kn/out
for i in 1 2 3; do printf 'x%s\r\n' $i >$d/kn/in/f$i.txt; printf 'old\r\n' >$d/kn/out/f$i.txt; done
if [ "$(id -u)" != 0 ] || ! chattr +a $d/kn/in $d/kn/out 2>/dev/null; then
    skip "folders that keep every name" "not root, or the file system has no append-only folders"
    return
fi
got=$($r -batch $d/kn/in lb=lf 2>&1 | sed "s|^runeshift: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    $r -batch $d/kn/in lb=lf save-folder=$d/kn/out 2>&1 | sed "s|^runeshift: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    printf 'y\r\n' >$d/kn/in/new.txt
    $r -batch $d/kn/in/new.txt lb=lf save-folder=$d/kn/out 2>&1; echo rc=$?
    cat $d/kn/in/f1.txt $d/kn/out/f1.txt $d/kn/out/new.txt | od -An -c; ls -A $d/kn/in $d/kn/out | grep -c '^\.rs-')
chattr -a $d/kn/in $d/kn/out
expect "folders that keep every name" "kn/in/f1.txt: Error - Saving Failed (Operation not permitted)
kn/in/f2.txt: Error - Saving Failed (Operation not permitted)
kn/in/f3.txt: Error - Saving Failed (Operation not permitted)
rc=1
kn/in/f1.txt: Error - Saving Failed (Operation not permitted)
kn/in/f2.txt: Error - Saving Failed (Operation not permitted)
kn/in/f3.txt: Error - Saving Failed (Operation not permitted)
rc=1
rc=0
   x   1  \r  \n   o   l   d  \r  \n   y  \n
0" "$got"
}
