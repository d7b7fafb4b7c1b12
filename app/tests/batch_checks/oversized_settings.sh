# Group "oversized_settings" of the command line's checks, the ctest entry runeshift_batch_checks.oversized_settings:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_oversized_settings() { # labels: batch
# A settings file larger than any real one is refused unread, as an unreadable one is.
err=$( (truncate -s 17M $d/huge.rsx; printf 'h\r\n' >$d/h.txt; $r -batch $d/huge.rsx $d/h.txt lb=lf; echo rc=$? >&3) 3>$d/rch 2>&1 >/dev/null)
got=$(cat $d/rch; printf '%s\n' "$err" | sed "s|^[^:]*: $d/||"; od -An -c $d/h.txt)
expect "oversized settings file" "rc=2
huge.rsx: the settings file cannot be read (larger than the 16 MiB a settings file may have)
   h  \r  \n" "$got"
}
