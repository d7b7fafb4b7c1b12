# Group "many_folders_more" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders_more:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders_more() { # labels: batch hold
# ---- Many folders under higher descriptor limits ------------------------------------------------
# The same at limits of 30, 64 and 128, where the run keeps more folders open and its groups hold more
# files.
many_folders_expect "many folders under higher descriptor limits" \
    "300 30 0 in place" \
    "300 30 0 into folders" \
    "300 64 0 in place" \
    "300 64 0 into folders" \
    "300 128 0 in place" \
    "300 128 0 into folders"
}
