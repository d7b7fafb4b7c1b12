# Group "many_folders_more" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders_more:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders_more() { # labels: batch hold
# ---- Many folders under higher descriptor limits ------------------------------------------------
# The same at limits of 30, 64 and 128, where the run keeps more folders open and its groups hold more
# files.
got=$(
        many_folders_run 300 30 "in place"
        many_folders_run 300 30 "into folders"
        many_folders_run 300 64 "in place"
        many_folders_run 300 64 "into folders"
        many_folders_run 300 128 "in place"
        many_folders_run 300 128 "into folders"
)
expect "Many folders under higher descriptor limits" "300 folders, ulimit -n 30, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 30, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 64, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 64, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 128, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 128, into folders: rc=0 converted=300 messages=0" "$got"
}
