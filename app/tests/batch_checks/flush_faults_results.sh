# Group "flush_faults_results" of the command line's checks, the ctest entry
# runeshift_batch_checks.flush_faults_results: app/tests/batch_checks.sh sources this file after
# batch_checks_lib.sh and runs the group.
group_flush_faults_results() { # labels: batch strace
# Only the flush of the folder the results go into fails: every result is complete and renamed, but
# its name may not be on the disk, so no file is reported converted and no source is deleted; the
# same where the folder above a save-folder that the run makes fails, which keeps the made folder's
# name. The sources' own folder failing its flush after their deletions fails each file deleted
# there. Without a failure the same run under strace converts and moves everything.
flush_faults_layouts results "results' folder failing"
flush_faults_ready || return
expect "sources' folder failing after the deletions" "rc=1
named 40 of 40
kept 0, damaged 0" "$(flush_faults_run group40 sources)"
expect "the folder above a save-folder the run makes failing" "rc=1
named 40 of 40
kept 40, damaged 0" "$(flush_faults_run group40 above)"
expect "no flush failing" "rc=0
named 0 of 40
kept 0, damaged 0" "$(flush_faults_run group40 none)"
}
