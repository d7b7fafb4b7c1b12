# Group "same_tick_into_folder" of the command line's checks, the ctest entry runeshift_batch_checks.same_tick_into_folder:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
# The same change as in the group "same_tick_in_place", with the result going into a folder.
group_same_tick_into_folder() { # labels: batch hold mount
if ! same_tick_ready; then
    skip "source written again within the tick of its read, into a folder" "no ramfs mount or no hold library"
else
    got=$(for i in 1 2 3 4 5; do same_tick_run enc=utf-16le save-folder=$tick_dir/out; cat $tick_dir/out/small.txt; done)
    expect "source written again within the tick of its read, into a folder" \
        "$(for i in 1 2 3 4 5; do printf '%s\nold target\n' "$once"; done)" "$got"
fi
}
