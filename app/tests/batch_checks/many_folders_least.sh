# Group "many_folders_least" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders_least:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders_least() { # labels: batch hold
# ---- Many folders at the least descriptor limit --------------------------------------------------
# A run holds the folders it reads from and writes into, as many at once as its share of the free
# descriptors allows, and lets one go before it holds another: at the least limit the README names
# (8, which leaves 4 free beside the standard streams and the toolkit's own), one file and 300
# folders of one file each convert in place and into a folder of their own below the save-folder;
# and so they do at 16 and 17, where the shares are small and odd.
got=$(
        many_folders_run 1 8 "in place"
        many_folders_run 1 8 "into folders"
        many_folders_run 300 8 "in place"
        many_folders_run 300 8 "into folders"
        many_folders_run 300 16 "in place"
        many_folders_run 300 16 "into folders"
        many_folders_run 300 17 "in place"
        many_folders_run 300 17 "into folders"
)
expect "Many folders at the least descriptor limit" "1 folders, ulimit -n 8, in place: rc=0 converted=1 messages=0
1 folders, ulimit -n 8, into folders: rc=0 converted=1 messages=0
300 folders, ulimit -n 8, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 8, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 16, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 16, into folders: rc=0 converted=300 messages=0
300 folders, ulimit -n 17, in place: rc=0 converted=300 messages=0
300 folders, ulimit -n 17, into folders: rc=0 converted=300 messages=0" "$got"
}
