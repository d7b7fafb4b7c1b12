# Group "flush_faults_fsync" of the command line's checks, the ctest entry
# runeshift_batch_checks.flush_faults_fsync: app/tests/batch_checks.sh sources this file after
# batch_checks_lib.sh and runs the group.
group_flush_faults_fsync() { # labels: batch strace
# Every fsync fails (the flushes of files and of folders; a flush of a whole file system still
# succeeds): no file is reported converted, no source is deleted, and no file is left damaged.
flush_faults_layouts fsync "every fsync failing"
}
