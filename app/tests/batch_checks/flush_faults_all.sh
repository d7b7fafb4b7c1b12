# Group "flush_faults_all" of the command line's checks, the ctest entry
# runeshift_batch_checks.flush_faults_all: app/tests/batch_checks.sh sources this file after
# batch_checks_lib.sh and runs the group.
group_flush_faults_all() { # labels: batch strace
# Every flush fails (fsync, fdatasync and syncfs): no file is reported converted, no source is
# deleted, and no file is left damaged.
flush_faults_layouts all "every flush failing"
}
