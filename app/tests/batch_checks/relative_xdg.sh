# Group "relative_xdg" of the command line's checks, the ctest entry runeshift_batch_checks.relative_xdg:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_relative_xdg() { # labels: batch
# ---- A relative XDG_CONFIG_HOME ----------------------------------------------------------------
# A relative XDG_CONFIG_HOME is invalid and ignored: the language file is read from HOME's .config,
# never from a folder under the working folder, and nothing is made there. The working folder holds
# a language file in the place the relative value names; its access time, set far back, shows
# whether a run read it (a run pointed at the folder absolutely must read it, else the file system
# keeps no access times and the check is skipped).
rl="$d/rx/w/cfg/Kovaldt Soft/Runeshift/lang.cfg"
mkdir -p "${rl%/*}" $d/rx/h; printf 'lang=de\n' >"$rl"; printf 'a\r\n' >$d/rx/a.txt
touch -a -d '2000-01-01 00:00:00' "$rl"; old_access=$(stat -c %X "$rl")
before=$(find $d/rx/w | sort)
got=$(cd $d/rx/w; env XDG_CONFIG_HOME=cfg HOME=$d/rx/h $r -batch $d/rx/a.txt lb=lf 2>&1; echo rc=$?; od -An -c $d/rx/a.txt
    [ "$(stat -c %X "$rl")" = "$old_access" ] && echo "not read"
    [ "$before" = "$(find $d/rx/w | sort)" ] && echo "nothing made under the working folder"
    find $d/rx/h -type f)
(cd $d/rx/w; env XDG_CONFIG_HOME=$d/rx/w/cfg HOME=$d/rx/h $r -batch $d/rx/a.txt lb=lf >/dev/null 2>&1)
if [ "$(stat -c %X "$rl")" != "$old_access" ]; then
    expect "relative XDG_CONFIG_HOME is ignored" "rc=0
   a  \n
not read
nothing made under the working folder" "$got"
else
    skip "relative XDG_CONFIG_HOME is ignored" "the file system keeps no access times"
fi
}
