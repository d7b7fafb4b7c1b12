# Group "same_tick_in_place" of the command line's checks, the ctest entry runeshift_batch_checks.same_tick_in_place:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
#
# A source written again within the tick of its read, in place (the group "same_tick_into_folder" has
# the same into a folder).
# On a file system whose clock ticks coarsely (ramfs: a few milliseconds), a source written again
# with as many bytes within the tick of its read keeps its size and times. A writer rewrites
# "hello small" into the source while the run reads it, until the run is held at its first flush (by
# the hold library of batch_checks_lib.sh), then writes "HELLO SMALX" once, within milliseconds of the read.
# Its result replaces nothing: "the file changed while it was read", exit 1, in place and into a
# folder. Five runs each, since the rewrite falls in the read's tick only in most runs; a run where
# it does not is told by the times, with the same outcome. The source comes first: ramfs tells no free
# room, so each file is committed before the next is read, and the hold follows the source's read.
# Needs a ramfs mount (root); skipped otherwise.

group_same_tick_in_place() { # labels: batch hold mount
if ! same_tick_ready; then
    skip "source written again within the tick of its read, in place" "no ramfs mount or no hold library"
else
    got=$(for i in 1 2 3 4 5; do same_tick_run enc=utf-16le; done)
    expect "source written again within the tick of its read, in place" "$(for i in 1 2 3 4 5; do echo "$once"; done)" "$got"
fi
}
