# Group "link_swaps" of the command line's checks, the ctest entry runeshift_batch_checks.link_swaps:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_link_swaps() { # labels: batch links other_user
# Root converts files named through its own links into a sticky folder, where another user swaps
# her folders there for her links to a folder of root's, over and over (tests/link_swapper.cpp, as
# that user, 16 pairs at once), while the run reads, writes and deletes: in place from a list, and
# into a folder with delfile=1. Every way to a source is walked once by the rule of links, so no
# file of root's folder behind her links changes, none of root's links is replaced by a file, and
# every source the run did not convert (or, with delfile=1, did not delete) is named on stderr.
local swapper pid fd k
swapper=$(dirname "$r")/rs_link_swapper
if [ ! -x "$swapper" ]; then
    skip "runs racing another user's swaps of folders for links" "no $swapper"
    return
fi
if ! other_user_ready; then
    skip "runs racing another user's swaps of folders for links" "$why"
    return
fi
if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$swapper"; then
    cp "$swapper" "$d/program/" && chmod go+rx "$d/program/$(basename "$swapper")"
    swapper=$d/program/$(basename "$swapper")
fi
mkdir -p $d/ls/rl $d/ls/rv $d/ls/st $d/ls/out && cd $d/ls && chmod 1777 st
# 16 folders of hers, 60 files each; root's links name them, and root's folder rv holds a file of
# each name that her links would lead to.
for k in $(seq 0 15); do
    mkdir st/real$k && ln -s $d/ls/rv st/alt$k
    (cd st/real$k && for n in $(seq $((k * 60)) $((k * 60 + 59))); do printf 'hers\n' >f$n.txt; done)
    (cd rl && for n in $(seq $((k * 60)) $((k * 60 + 59))); do ln -s ../st/real$k/f$n.txt f$n.txt; done)
done
(cd rv && for n in $(seq 0 959); do printf 'victim\n' >f$n.txt; done)
chown -R 65534:65534 st/real* && chown -h 65534:65534 st/alt*
ls rl | sed "s|^|$d/ls/rl/|" >l.filelist
# Starts her swaps and waits for the line that says they are under way.
start_swaps() {
    exec {fd}< <(cd $d/ls/st && exec setpriv --reuid=65534 --regid=65534 --clear-groups "$swapper" \
        $(for k in $(seq 0 15); do printf 'real%s alt%s ' $k $k; done))
    pid=$!
    read -r -u $fd line
}
# Ends them, and puts each of her folders back in its place.
stop_swaps() {
    kill $pid && wait $pid 2>/dev/null
    exec {fd}<&-
    for k in $(seq 0 15); do
        [ ! -L st/real$k ] || { mv -T st/real$k st/swapped && mv -T st/alt$k st/real$k && mv -T st/swapped st/alt$k; }
    done
}
# What a run may not have done: changed a file of root's folder behind her links, or put a file in
# the place of one of root's links.
untouched() {
    printf 'rv: %s\n' "$(cat rv/*.txt | sort | uniq -c | sed 's/^ *//')"
    printf 'files among the links: %s\n' "$(find rl -mindepth 1 ! -type l | wc -l)"
}
start_swaps
if [ "$line" != swapping ]; then
    skip "runs racing another user's swaps of folders for links" "the swaps did not start"
    stop_swaps
    return
fi
$r -batch l.filelist enc=utf-16le >in_place.txt 2>&1
stop_swaps
# A source still as it was is one the run named as not converted.
got=$(untouched
    grep -lx hers st/real*/f*.txt | sed 's|.*/||' | sort >left.txt
    sed -n "s|^[^/]*$d/ls/rl/\(f[0-9]*\.txt\): .*|\1|p" in_place.txt | sort -u >named.txt
    printf 'left and not named: %s\n' "$(comm -23 left.txt named.txt | wc -l)")
expect "a run in place through root's links, racing her swaps" "rv: 960 victim
files among the links: 0
left and not named: 0" "$got"
start_swaps
$r -batch l.filelist enc=utf-8 save-folder=$d/ls/out delfile=1 >into_folder.txt 2>&1
stop_swaps
# A link still there is a source the run named as kept or not converted.
got=$(untouched
    ls rl | sort >left.txt
    sed -n "s|^[^/]*$d/ls/rl/\(f[0-9]*\.txt\): .*|\1|p" into_folder.txt | sort -u >named.txt
    printf 'left and not named: %s\n' "$(comm -23 left.txt named.txt | wc -l)")
expect "a run into a folder with delfile=1 through root's links, racing her swaps" "rv: 960 victim
files among the links: 0
left and not named: 0" "$got"
cd "$d"
}
