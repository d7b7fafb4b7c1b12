# Group "reasons_language" of the command line's checks, the ctest entry runeshift_batch_checks.reasons_language:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_reasons_language() { # labels: batch readme
# A failed file's status follows the program's language; a reason the system gives after it comes in
# the language of the system's locale where that locale is installed, and the program's own reasons
# stay English. The German locale is made here, in the group's folder (LOCPATH names it), and the
# C library's own German text is the oracle; without the tools or those texts the check cannot run.
local want
mkdir -p $d/loc
if ! command -v localedef >/dev/null || ! command -v gettext >/dev/null \
    || ! localedef -i de_DE -f UTF-8 $d/loc/de_DE.UTF-8 >/dev/null 2>&1; then
    skip "a system's reason in the locale's language" "no localedef or gettext, or no German locale source"
    return
fi
want=$(LOCPATH=$d/loc LC_ALL=de_DE.UTF-8 gettext -d libc "Not a directory")
if [ "$want" = "Not a directory" ]; then
    skip "a system's reason in the locale's language" "the C library's German texts are not installed"
    return
fi
got=$(mkdir -p $d/rl; printf 'a\r\n' >$d/rl/a.txt; printf x >$d/rl/file
    for lang in C de_DE.UTF-8; do
        LOCPATH=$d/loc LANG=$lang $r -batch $d/rl/a.txt save-folder=$d/rl/file/sub lb=lf 2>&1; echo rc=$?
        LOCPATH=$d/loc LANG=$lang $r -batch $d/rl/a.txt save-name=sub/%name% lb=lf 2>&1; echo rc=$?
    done | sed "s|$d/rl/||g"; od -An -c $d/rl/a.txt)
expect "a system's reason in the locale's language" "runeshift: a.txt: Error - Invalid Filename (the folder file/sub cannot be made or opened: Not a directory)
rc=1
runeshift: a.txt: Error - Invalid Filename (the name holds a \"/\", and only the folder pattern chooses folders)
rc=1
runeshift: a.txt: Fehler - Ungültiger Dateiname (the folder file/sub cannot be made or opened: $want)
rc=1
runeshift: a.txt: Fehler - Ungültiger Dateiname (the name holds a \"/\", and only the folder pattern chooses folders)
rc=1
   a  \r  \n" "$got"
}
