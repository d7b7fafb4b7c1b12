# Group "shared_folder_targets" of the command line's checks, the ctest entry
# runeshift_batch_checks.shared_folder_targets: app/tests/batch_checks.sh sources this file after
# batch_checks_lib.sh and runs the group.
group_shared_folder_targets() { # labels: batch other_user
# A file another user made beforehand in a shared sticky folder (as /tmp: mode 1777), hers and mode
# 666, never takes root's result: the run refuses it with its reason, through save-folder= and save=
# alike, ends with 1, and her file and root's 0600 source stay as they were, byte for byte. In the
# same folder a target root owns is written, and so is one of the folder's owner where the folder is
# hers; a folder without the sticky bit, and her file there converted in place by root, keep a file's
# owner and mode as before. Root's link at a target in a save folder that leads to her file takes
# root's result in its place, her file untouched.
if ! other_user_ready; then
    skip "another user's file in a shared folder" "$why"
    return
fi
got=$(mkdir -p $d/sf/src $d/sf/tmp $d/sf/hers $d/sf/plain $d/sf/links && cd $d/sf
    chmod 1777 tmp hers && chmod 777 plain && chown 65534:65534 hers
    for f in a b; do printf 'root %s\r\n' $f >src/$f.txt; done
    chmod 600 src/a.txt src/b.txt
    planted() { printf "$2" >"$1" && chown 65534:65534 "$1" && chmod 666 "$1"; }
    planted tmp/a.txt 'hers\n'; planted hers/a.txt 'hers\n'; planted plain/a.txt 'hers\n'; planted tmp/h.txt 'h\r\n'
    printf 'old\n' >tmp/b.txt
    ln -s ../tmp/a.txt links/a.txt
    quiet() { sed "s|^runeshift: $d/sf/||"; }
    $r -batch $d/sf/src/a.txt $d/sf/src/b.txt lb=lf save-folder=$d/sf/tmp 2>&1 | quiet | sort; echo rc=${PIPESTATUS[0]}
    $r -batch $d/sf/src/a.txt lb=lf save=$d/sf/tmp/a.txt 2>&1 | quiet; echo rc=${PIPESTATUS[0]}
    $r -batch $d/sf/src/a.txt lb=lf save-folder=$d/sf/hers 2>&1 | quiet; echo rc=${PIPESTATUS[0]}
    $r -batch $d/sf/src/a.txt lb=lf save-folder=$d/sf/plain 2>&1 | quiet; echo rc=${PIPESTATUS[0]}
    $r -batch $d/sf/src/a.txt lb=lf save-folder=$d/sf/links 2>&1 | quiet; echo rc=${PIPESTATUS[0]}
    $r -batch $d/sf/tmp/h.txt lb=lf 2>&1 | quiet; echo rc=${PIPESTATUS[0]}
    for f in src/a.txt tmp/a.txt tmp/b.txt hers/a.txt plain/a.txt links/a.txt tmp/h.txt; do
        printf '%s: %s;' $f "$(stat -c '%F, %u, %a' $f)"
        od -An -c $f | tr -s ' '
    done
    ls -A tmp hers plain links | grep -c '^\.rs-')
expect "another user's file in a shared folder" "src/a.txt: Error - Saving Failed (the target is another user's file in a shared folder)
rc=1
src/a.txt: Error - Saving Failed (the target is another user's file in a shared folder)
rc=1
rc=0
rc=0
rc=0
rc=0
src/a.txt: regular file, 0, 600; r o o t a \r \n
tmp/a.txt: regular file, 65534, 666; h e r s \n
tmp/b.txt: regular file, 0, 644; r o o t b \n
hers/a.txt: regular file, 65534, 666; r o o t a \n
plain/a.txt: regular file, 65534, 666; r o o t a \n
links/a.txt: regular file, 0, 600; r o o t a \n
tmp/h.txt: regular file, 65534, 666; h \n
0" "$got"
}
