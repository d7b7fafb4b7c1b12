# Group "full_file_system" of the command line's checks, the ctest entry runeshift_batch_checks.full_file_system:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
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
