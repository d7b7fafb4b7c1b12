# Group "link_swaps" of the command line's checks, the ctest entry runeshift_batch_checks.link_swaps:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_link_swaps() { # labels: batch links other_user
# Root converts 3,000 files named through its own links (s/rl/f<N>.txt -> ../st/real/f<N>.txt),
# where st is a sticky folder in which another user swaps her folder real for her link to root's
# folder rv, over and over (tests/link_swapper.cpp: 16 processes swapping at once), while the run
# looks, reads, writes and deletes: in place from a list, into a folder with delfile=1 from a list,
# and in place over a searched folder that holds root's links and her folder. Every way to a source
# is walked once by the rule of links and the file opened from where that walk ended, so no file of
# rv changes or is read into a result, none of root's links becomes a file, and every source the
# run did not convert (or, with delfile=1, did not delete) is named on stderr. Each case runs three
# times, each with its own span between her swaps (measured in operations), so that both states of
# her folder come by between a run's steps on one file on an idle machine and on a busy one alike.
local pid fd pause run got line count=3000
if [ ! -x "$swapper" ]; then
    skip "runs racing another user's swaps of folders for links" "no $swapper"
    return
fi
if ! other_user_ready; then
    skip "runs racing another user's swaps of folders for links" "$why"
    return
fi
if ! batch_files_ready; then
    skip "runs racing another user's swaps of folders for links" "no python3"
    return
fi
# A fresh layout for each run: her folder and her link to rv in the sticky folder st, root's links
# to her files, and rv's files.
fresh() {
    rm -rf $d/ls && mkdir -p $d/ls && batch_files swap-links $d/ls $count
    chmod 1777 $d/ls/s/st && ln -s $d/ls/rv $d/ls/s/st/alt
    chown -R 65534:65534 $d/ls/s/st/real && chown -h 65534:65534 $d/ls/s/st/alt
}
# Starts her swaps with the span given and waits for the line that says they are under way.
start_swaps() {
    exec {fd}< <(cd $d/ls/s/st && exec setpriv --reuid=65534 --regid=65534 --clear-groups "$swapper" 16 "$1" real alt)
    pid=$!
    line=
    read -r -u $fd line
}
# Ends them, and puts her folder back in its place.
stop_swaps() {
    kill $pid && wait $pid 2>/dev/null
    exec {fd}<&-
    if [ -L $d/ls/s/st/real ]; then
        mv -T $d/ls/s/st/real $d/ls/s/st/swapped && mv -T $d/ls/s/st/alt $d/ls/s/st/real
        mv -T $d/ls/s/st/swapped $d/ls/s/st/alt
    fi
}
# Runs the case three times, each racing her swaps, and prints what each run may not have done.
race() { # in-place|delete, runeshift arguments...
    local mode=$1
    shift
    for pause in 0 1000 5000; do
        fresh
        start_swaps $pause
        (cd $d/ls && exec "$r" -batch "$@" >$d/ls/err.txt 2>&1)
        stop_swaps
        batch_files swap-judge $d/ls $count $d/ls/err.txt $mode
    done | sort | uniq -c | sed 's/^ *//'
}
expected="3 files of rv changed: 0
3 left and not named: 0
3 results holding rv's text: 0
3 root's links now files: 0"
fresh
start_swaps 0
stop_swaps
if [ "$line" != swapping ]; then
    skip "runs racing another user's swaps of folders for links" "her swaps did not start"
    return
fi
seq 0 $((count - 1)) | sed "s|.*|$d/ls/s/rl/f&.txt|" >$d/l.filelist
got=$(race in-place $d/l.filelist enc=utf-16le)
expect "a run in place through root's links, racing her swaps" "$expected" "$got"
got=$(race delete $d/l.filelist enc=utf-8 save-folder=$d/ls/out delfile=1)
expect "a run into a folder with delfile=1 through root's links, racing her swaps" "$expected" "$got"
got=$(race in-place $d/ls/s enc=utf-16le)
expect "a run in place over a searched folder of root's links and her folder, racing her swaps" "$expected" "$got"
cd "$d"
}
