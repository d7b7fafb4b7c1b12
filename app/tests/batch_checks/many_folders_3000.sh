# Group "many_folders_3000" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders_3000:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders_3000() { # labels: batch hold
# ---- Thousands of folders under a low descriptor limit -------------------------------------------
# 3,000 folders of one file each convert in place at a limit of 30: every folder is let go of and
# held again in turn.
many_folders_expect "thousands of folders under a low descriptor limit" \
    "3000 30 0 in place"
}
