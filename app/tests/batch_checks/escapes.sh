# Group "escapes" of the command line's checks, the ctest entry runeshift_batch_checks.escapes:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_escapes() { # labels: batch
# A name that spells an escape is not shown as the name that holds the control: the backslash is
# written out too. The bidirectional controls and the line and paragraph separators reorder or break
# the terminal's line, so a name with one could show as another name: each is written out as its
# bytes.
got=$(cd $d && $r -batch 'n\x07' "n$(printf '\a')" "r$(printf '\xe2\x80\xae')txt.exe" "i$(printf '\xe2\x81\xa6')x$(printf '\xe2\x81\xa9')" \
        "l$(printf '\xe2\x80\xa8')p$(printf '\xe2\x80\xa9')" "m$(printf '\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa')" enc=utf-16le 2>&1 >/dev/null)
expect "backslash and layout controls escaped" 'runeshift: n\\x07: no such file or folder
runeshift: n\x07: no such file or folder
runeshift: r\xe2\x80\xaetxt.exe: no such file or folder
runeshift: i\xe2\x81\xa6x\xe2\x81\xa9: no such file or folder
runeshift: l\xe2\x80\xa8p\xe2\x80\xa9: no such file or folder
runeshift: m\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa: no such file or folder' "$got"
}
