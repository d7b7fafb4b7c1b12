# Group "swapped_way" of the command line's checks, the ctest entry runeshift_batch_checks.swapped_way:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_swapped_way() { # labels: batch links lists other_user
# Root converts the files a list names in a folder of another user's, who swaps that folder for her
# link to a folder of hers, in one step, again and again while the run goes on. The first look of each
# line and the read of its file follow the same rule of links: a line looked at while her link stands
# there is refused with the link's reason, and a file looked at in the folder is read from it or
# refused the same way. None is ever "the file changed while it was read" (nothing changed any), no
# other reason is given, and nothing behind her link is written: the run takes each line's look as
# the list reader made it, never looking the name up again.
if ! other_user_ready; then
    skip "a folder swapped for another user's link during a run" "$why"
    return
fi
if [ ! -x "$swapper" ] || ! batch_files_ready; then
    skip "a folder swapped for another user's link during a run" "no swapper built, or no python3"
    return
fi
local n=3000 i pid rc
mkdir -p $d/sw/p/d $d/sw/p/e
for ((i = 1; i <= n; i++)); do
    printf 'real %d\r\n' $i >$d/sw/p/d/f$i.txt
    printf 'hers %d\r\n' $i >$d/sw/p/e/f$i.txt
    printf '%s\n' $d/sw/p/d/f$i.txt
done >$d/sw/l.filelist
ln -s e $d/sw/p/x
chown -R 65534:65534 $d/sw/p
local fd line
# The swapper writes its line once it has swapped the names: the run starts from then on.
exec {fd}< <(cd $d/sw/p && exec setpriv --reuid=65534 --regid=65534 --clear-groups "$swapper" 1 0 d x)
pid=$!
read -r -u $fd line
$r -batch $d/sw/l.filelist enc=utf-16le 2>$d/sw/err
rc=$?
kill -TERM $pid
wait $pid 2>/dev/null
exec {fd}<&-
# Her folder back in its place, where the swaps left her link.
if [ -L $d/sw/p/d ]; then
    mv -T $d/sw/p/d $d/sw/p/swapped && mv -T $d/sw/p/x $d/sw/p/d && mv -T $d/sw/p/swapped $d/sw/p/x
fi
# Each file is named once at most: refused at its line's look, or at its read.
local refused=$(grep -c "another user's link, which is not followed" $d/sw/err)
got=$(printf 'changed %s\n' "$(grep -c 'the file changed while it was read' $d/sw/err)"
    printf 'other reasons %s\n' $(($(wc -l <$d/sw/err) - refused))
    printf 'exit code %s\n' "$([ $rc = $((refused > 0 ? 1 : 0)) ] && echo "as the refusals tell" || echo "$rc after $refused")"
    printf 'hers untouched %s\n' "$(cd $d/sw/p/e && batch_files starting 68657273 f*.txt)"
    printf 'converted or untouched %s\n' $(($(cd $d/sw/p/d && batch_files starting 72006500 f*.txt) \
        + $(cd $d/sw/p/d && batch_files starting 7265616c f*.txt)))
    printf 'converted %s\n' $(($(cd $d/sw/p/d && batch_files starting 72006500 f*.txt) + refused)))
expect "a folder swapped for another user's link during a run" "changed 0
other reasons 0
exit code as the refusals tell
hers untouched $n
converted or untouched $n
converted $n" "$got"
}
