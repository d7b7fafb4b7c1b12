# Group "many_folders_least" of the command line's checks, the ctest entry runeshift_batch_checks.many_folders_least:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_many_folders_least() { # labels: batch hold
# ---- Many folders at the least descriptor limit --------------------------------------------------
# A run holds the folders it reads from and writes into, as many at once as its share of the free
# descriptors allows, and lets one go before it holds another: at the least limit the README names
# (8, which leaves 4 free beside the standard streams and the toolkit's own), one file and 300
# folders of one file each convert in place and into a folder of their own below the save-folder;
# and so they do at 16 and 17, where the shares are small and odd.
many_folders_expect "many folders at the least descriptor limit" \
    "1 8 0 in place" \
    "1 8 0 into folders" \
    "300 8 0 in place" \
    "300 8 0 into folders" \
    "300 16 0 in place" \
    "300 16 0 into folders" \
    "300 17 0 in place" \
    "300 17 0 into folders"
}
