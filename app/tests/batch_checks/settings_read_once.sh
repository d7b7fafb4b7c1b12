# Group "settings_read_once" of the command line's checks, the ctest entry
# runeshift_batch_checks.settings_read_once: app/tests/batch_checks.sh sources this file after
# batch_checks_lib.sh and runs the group.
group_settings_read_once() { # labels: batch
# A settings file named on the command line is opened and read once in a run: a file changed between
# two reads would give the run the keys of both. The opens of the run are recorded; the walk to the
# file looks at its folders without reading them, so each open that may read the file is counted. A
# file refused at start-up is refused by that one read too.
if ! command -v strace >/dev/null || ! strace -f -o /dev/null true 2>/dev/null; then
    skip "a settings file read once" "no strace, or tracing is not allowed here"
    return
fi
local name
got=$(mkdir -p $d/once && cd $d/once && printf 'p\r\n' >p.txt
    printf '[linebreaks]\r\nactive=1\r\nexport=LF\r\n' >once.rsx
    printf 'no settings\n' >none.rsx
    for name in once none; do
        strace -f -e trace=open,openat,openat2 -o trace.$name $r -batch $name.rsx p.txt 2>&1; echo rc=$?
        grep "\"[^\"]*$name\.rsx\"" trace.$name | grep -vc O_PATH
    done; od -An -c p.txt)
expect "a settings file read once" "rc=0
1
runeshift: none.rsx: the settings file cannot be read (it holds no settings)
rc=2
1
   p  \n" "$got"
}
