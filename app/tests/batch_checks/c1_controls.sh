# Group "c1_controls" of the command line's checks, the ctest entry runeshift_batch_checks.c1_controls:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_c1_controls() { # labels: batch
# A terminal takes U+0080 to U+009F, and lone bytes of that range, as controls (U+009B and 0x9B
# begin a command as ESC [ does): in a name on stderr each is written out as its bytes.
got=$(mkdir -p $d/c1; n1="$d/c1/a$(printf '\xc2\x9b')31m.txt"; n2="$d/c1/b$(printf '\x9b')2J.txt"; n3="$d/c1/c$(printf '\xc2\x85').txt"
    printf 'caf\xc3\xa9\n' | tee "$n1" "$n2" "$n3" >/dev/null
    $r -batch "$n1" "$n2" "$n3" enc=ascii 2>&1 >/dev/null | sed "s|^[^:]*: $d/||" | cut -d: -f1)
expect "C1 controls escaped" 'c1/a\xc2\x9b31m.txt
c1/b\x9b2J.txt
c1/c\xc2\x85.txt' "$got"
}
