# Group "taken_back" of the command line's checks, the ctest entry runeshift_batch_checks.taken_back:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_taken_back() { # labels: batch

# ---- Target folders a run made and wrote nothing into are taken back ---------------------------
mkdir -p $d/tb/keep
printf 'caf\xc3\xa9\n' >$d/tb/e.txt
err=$( ($r -batch $d/tb/e.txt enc=ascii save-folder=$d/tb/made/deep; echo rc=$? >&3
    $r -batch $d/tb/e.txt enc=ascii save-folder=$d/tb/keep; echo rc=$? >&3) 3>$d/tb.rc 2>&1 >/dev/null)
got=$(cat $d/tb.rc; ls $d/tb)
expect "taken back: failed runs leave no new folder, keep an old one" "rc=1
rc=1
e.txt
keep" "$got"
expect "taken back: the reason" "$d/tb/e.txt: Error - Processing Failed (the character U+00E9 (line 1) cannot be written in US-ASCII)" \
    "$(printf '%s\n' "$err" | head -n1 | sed 's/^[^:]*: //')"
}
