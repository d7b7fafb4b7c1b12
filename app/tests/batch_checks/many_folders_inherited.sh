# Group "many_folders_inherited" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders_inherited:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders_inherited() { # labels: batch hold
# ---- Many folders with descriptors inherited -------------------------------------------------------
# A program started by a shell, an editor or a build tool may inherit descriptors it never uses: the
# run shares out what is free when it starts, not the limit, so 300 folders convert with 20
# descriptors inherited under a limit of 30 (six left free) and with 40 under 64.
many_folders_expect "many folders with descriptors inherited" \
    "300 30 20 in place" \
    "300 30 20 into folders" \
    "300 64 40 in place" \
    "300 64 40 into folders"
}
