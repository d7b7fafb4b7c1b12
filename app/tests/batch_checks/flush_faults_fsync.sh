# Group "flush_faults_fsync" of the command line's checks, the ctest entry
# runeshift_batch_checks.flush_faults_fsync: app/tests/batch_checks.sh sources this file after
# batch_checks_lib.sh and runs the group.
group_flush_faults_fsync() { # labels: batch strace
# Every fsync fails (the flushes of files and of folders; a flush of a whole file system still
# succeeds): no file is reported converted, no source is deleted, and no file is left damaged.
if ! flush_faults_ready; then
    skip "every fsync failing" "$why"
    return
fi
# Each layout with its files and what a run prints of what it left.
while IFS='|' read -r layout count left; do
    expect "every fsync failing, $layout" "rc=1
named $count of $count
$left" "$(flush_faults_run "$layout" fsync)"
done <<'LAYOUTS'
group40|40|kept 40, damaged 0
run5|5|kept 5, damaged 0
inplace40|40|damaged 0
inplace5|5|damaged 0
large|1|kept 1, damaged 0
LAYOUTS
}
