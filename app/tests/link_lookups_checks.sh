#!/usr/bin/env bash
# The whole program's looks and opens of names that pass a link, recorded by strace: batch runs over
# root's links and another user's (a source through a folder link in place and into a save-folder,
# held where the change check reads it a second time, a list file, searched folders, her links named
# on the command line) and the window started with a file named through a folder link, until its
# reader has opened and closed it. Fails on any look or open of a name of the test's folders that
# leaves the walk by the rule of links (link_lookups_trace.py says which and why): a path from the
# root or the working folder into them, several of their names or a whole path from a held folder,
# an openat of one of their names without O_NOFOLLOW, a look without AT_SYMLINK_NOFOLLOW. What the runs
# print is not checked here; the groups of batch_checks check that. Exits 77 (skipped) where strace
# is missing or cannot trace, python3 is missing, or not root with another user at hand.
# Usage: link_lookups_checks.sh <path of runeshift>
. "$(dirname "${BASH_SOURCE[0]}")/batch_checks_lib.sh" "$1"
matcher=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/link_lookups_trace.py

if ! command -v strace >/dev/null 2>&1 || ! strace -f -qq -e trace=%file -o "$d/probe" true 2>/dev/null; then
    skip "the looks and opens through links" "strace is missing or cannot trace here"
    finish
fi
if ! command -v python3 >/dev/null; then
    skip "the looks and opens through links" "no python3 to read the traces"
    finish
fi
if ! other_user_ready; then
    skip "the looks and opens through links" "$why"
    finish
fi
her() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
links=(ln-root-dir ln-root-file.txt ln-her-dir ln-her-file.txt ln-her-shared.txt)

# Root's folder and file links, her folder and file links in her folder, her link in a shared
# sticky folder, and a list naming files through each.
t=$d/t
mkdir -p $t/real/sub $t/real/out $t/her $t/shared
chmod 755 $t $t/real
chmod 1777 $t/shared
printf 'a\r\n' >$t/real/a.txt
printf 'c\r\n' >$t/real/sub/c.txt
ln -s $t/real $t/ln-root-dir
ln -s real/a.txt $t/ln-root-file.txt
chown 65534:65534 $t/her
her mkdir $t/her/real
her sh -c "printf 'h\r\n' >$t/her/real/h.txt"
her ln -s $t/her/real $t/her/ln-her-dir
her ln -s real/h.txt $t/her/ln-her-file.txt
her ln -s $t/real/a.txt $t/shared/ln-her-shared.txt
printf '%s\n' $t/ln-root-dir/a.txt $t/ln-root-file.txt $t/her/ln-her-dir/h.txt $t/her/ln-her-file.txt >$t/names.filelist

traced() { # trace file, program arguments...
    local trace=$1
    shift
    (cd / && strace -f -qq -e trace=%file -o "$trace" "$r" "$@" >/dev/null 2>&1)
}
# Each trace on its own: one that holds no call on a name of the test's folders (a run that did
# not start, a tracer that recorded nothing) is named as such, never taken for a clean one.
look() { # name of the check, trace files...
    local name=$1 trace found seen=
    shift
    find $d/t ${tick_dir} -mindepth 1 -printf '%f\n' 2>/dev/null | sort -u >$d/names
    for trace; do
        # The hold library's FIFOs are the test's own, which it opens by their paths; the settings
        # folder the test gives the program holds the toolkit's own configuration (its logging
        # rules, the fonts' settings), which the toolkit looks up by its paths, no name from outside.
        found=$(python3 "$matcher" "$d" "$trace" --names $d/names --own $tick_dir/hold/ --own $XDG_CONFIG_HOME/ \
            "${links[@]}")
        seen+=${found:+$found$'\n'}
    done
    expect "$name" "" "$seen"
}

traced $d/cl.trace -batch $t/ln-root-dir/a.txt $t/ln-root-file.txt enc=utf-8 lb=lf
traced $d/folder.trace -batch $t/ln-root-file.txt save-folder=$t/ln-root-dir/out enc=utf-16le
look "batch mode: sources and a save-folder through root's links, no look through them" $d/cl.trace $d/folder.trace
traced $d/list.trace -batch $t/names.filelist save-folder=$t/real/out enc=utf-16le
look "batch mode: a list file naming root's and her links, no look through them" $d/list.trace
traced $d/search.trace -batch $t/ln-root-dir save-folder=%folder%/../out enc=utf-16le
traced $d/shared.trace -batch $t/shared enc=utf-16le
look "batch mode: a folder searched through root's link, and one holding her link" $d/search.trace $d/shared.trace
traced $d/hers.trace -batch $t/her/ln-her-dir/h.txt $t/her/ln-her-file.txt $t/her/ln-her-dir enc=utf-16le
look "batch mode: her links named, none followed" $d/hers.trace

# The change check's second read: a source through root's folder link on a file system of a coarse
# clock, written again within its read's tick (as same_tick_run does), in place and into a folder.
if same_tick_ready; then
    mkdir -p $tick_dir/real/out $tick_dir/hold
    ln -s $tick_dir/real $tick_dir/ln-root-dir
    traced_tick() { # the save-folder keyword, or nothing
        (cd / && strace -f -qq -e trace=%file -E RS_BATCH_HOLD=$tick_dir/hold -E LD_PRELOAD="$(hold_preload)" \
            -o $d/tick${1:+-folder}.trace "$r" -batch $tick_dir/ln-root-dir/small.txt $1 enc=utf-16le \
            >/dev/null 2>&1)
    }
    # A run that never reached its hold was not written again within its read's tick: its trace
    # shows no second read, and says nothing of one.
    unheld=
    for where in "" "save-folder=$tick_dir/ln-root-dir/out"; do
        printf 'hello small\n' >$tick_dir/real/small.txt
        same_tick_hold $tick_dir/real/small.txt traced_tick "$where"
        $tick_held || unheld+="the run ${where:+with $where }never reached its hold"$'\n'
    done
    expect "batch mode: the runs for the change check's second read reached their hold" "" "$unheld"
    look "batch mode: the change check's second read through root's folder link" $d/tick.trace $d/tick-folder.trace
else
    skip "the change check's second read through a link" "no ramfs mount or no hold library"
fi

# The window, started with a file named through root's folder link: traced until a reader thread
# (another thread than the main one, whose look and text test come first) has opened the file for
# reading and closed what it opened, which the trace itself tells; the program is ended then.
cd /
QT_QPA_PLATFORM=offscreen strace -f -qq -e trace=%file,close -o $d/window.trace "$r" $t/ln-root-dir/a.txt \
    >/dev/null 2>&1 &
tracer=$!
# The reading of the trace ends with the tracer too, where the window ends before its reader read.
if python3 "$matcher" --wait-reader a.txt < <(timeout 120 tail -n +1 -F --pid=$tracer $d/window.trace 2>/dev/null); then
    printf 'ok   the window read the file on a reader thread\n'
else
    printf 'FAIL the window read the file on a reader thread\n--- not seen within 120 s\n'
    failures=$((failures + 1))
fi
program=$(awk 'NR == 1 { print $1; exit }' $d/window.trace)
[ -z "$program" ] || kill -KILL "$program" 2>/dev/null
{ wait $tracer; } 2>/dev/null
look "the window: a file named through root's folder link, read by its readers" $d/window.trace
# The traces are kept where LINK_LOOKUPS_TRACES names a folder, for a look at what a failure saw.
[ -z "${LINK_LOOKUPS_TRACES:-}" ] || cp $d/*.trace "$LINK_LOOKUPS_TRACES"/
finish
