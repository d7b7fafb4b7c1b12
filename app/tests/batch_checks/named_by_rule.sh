# Group "named_by_rule" of the command line's checks, the ctest entry runeshift_batch_checks.named_by_rule:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_named_by_rule() { # labels: batch links other_user
# Every name from outside (a file or folder on the command line, a list file, a list line, a
# settings file) takes one walk by the rule of links at its first look: as root, another user's link
# at it or on its way refuses it with the link's reason before anything behind the link is looked
# at, read or converted, and the run ends with 1 (a settings file not used: 2, nothing touched).
if ! other_user_ready; then
    skip "names from outside through another user's links" "$why"
    return
fi
got=$(mkdir -p $d/nr/src $d/nr/evil $d/nr/priv && cd $d/nr && printf 'x\n' >evil/x.txt
    printf 'p\n' >priv/passwords-2026.txt && chmod 700 priv && printf '%s\n' $d/nr/evil/x.txt >evil/l.filelist
    printf '[storage]\r\nfolder=%s/nr/out\r\n' $d >evil/p.rsx && printf 'q\n' >q.txt
    ln -s ../evil/l.filelist src/l.filelist && ln -s ../evil src/fdir && ln -s ../priv src/pdir
    ln -s /dev/zero src/zero && ln -s ../priv/none.txt src/miss && ln -s ../evil/p.rsx src/p.rsx
    chown -h 65534:65534 src/l.filelist src/fdir src/pdir src/zero src/miss src/p.rsx
    printf '%s\n' $d/nr/src/l.filelist >ll.filelist && printf '%s\n' $d/nr/src/fdir/l.filelist >lf.filelist
    for a in src/l.filelist ll.filelist lf.filelist src/pdir src/zero src/miss src/pdir/none.txt \
        src/pdir/passwords-2026.txt; do $r -batch $a enc=utf-16le 2>&1; echo rc=$?; done
    $r -batch src/p.rsx q.txt enc=utf-16le 2>&1; echo rc=$?
    od -An -tx1 evil/x.txt priv/passwords-2026.txt q.txt; ls -A $d/nr | tr '\n' ' ')
expect "names through another user's links, each way in" "src/l.filelist: the file is another user's link, which is not followed
rc=1
nr/src/l.filelist: the file is another user's link, which is not followed (line 1 of nr/ll.filelist)
rc=1
nr/src/fdir/l.filelist: a folder on the way is another user's link, which is not followed (line 1 of nr/lf.filelist)
rc=1
src/pdir: the file is another user's link, which is not followed
rc=1
src/zero: the file is another user's link, which is not followed
rc=1
src/miss: the file is another user's link, which is not followed
rc=1
src/pdir/none.txt: a folder on the way is another user's link, which is not followed
rc=1
src/pdir/passwords-2026.txt: a folder on the way is another user's link, which is not followed
rc=1
src/p.rsx: the settings file cannot be read (the file is another user's link, which is not followed)
rc=2
 78 0a 70 0a 71 0a
evil lf.filelist ll.filelist priv q.txt src " "$(printf '%s\n' "$got" | sed "s|^[^:]*: ||; s|$d/||g")"

# A settings file that holds no settings, or is a folder, is not used: the run stops with its
# reason and 2, the file named untouched.
got=$(mkdir -p $d/nr2/f.rsx && cd $d/nr2 && : >e.rsx && printf 'q\n' >q.txt
    $r -batch e.rsx q.txt lb=crlf 2>&1; echo rc=$?; $r -batch f.rsx q.txt lb=crlf 2>&1; echo rc=$?; od -An -tx1 q.txt)
expect "a settings file not used stops the run" "e.rsx: the settings file cannot be read (it holds no settings)
rc=2
f.rsx: the settings file cannot be read (a folder)
rc=2
 71 0a" "$(printf '%s\n' "$got" | sed 's|^[^:]*: ||')"
}
