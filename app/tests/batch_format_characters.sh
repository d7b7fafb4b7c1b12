#!/usr/bin/env bash
# Names on stderr in batch mode: every format character (an invisible space or joiner, the byte-order
# mark, a direction mark or isolate, a tag), every other character drawn as nothing (a Hangul filler,
# a variation selector) and every noncharacter is written out, so that no name prints as another;
# names without one print as they are. Usage: batch_format_characters.sh <path of runeshift>
. "$(dirname "${BASH_SOURCE[0]}")/batch_checks_lib.sh" "$1"
cd "$d" || exit 1

# Missing files, each named with one character that would not show (and two names that are plain).
got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$r" -batch \
    "a$(printf '\xe2\x80\x8b').txt" "b$(printf '\xef\xbb\xbf').txt" "c$(printf '\xc2\xad').txt" \
    "d$(printf '\xe2\x80\x8c\xe2\x80\x8d').txt" "e$(printf '\xe2\x81\xa0').txt" "f$(printf '\xd8\x80').txt" \
    "g$(printf '\xf3\xa0\x81\x81').txt" "h$(printf '\xe2\x80\xae')txt.exe" "i$(printf '\xe3\x85\xa4').txt" \
    "j$(printf '\xef\xb8\x8f\xef\xbf\xbe').txt" \
    "plain.txt" "caf$(printf '\xc3\xa9') $(printf '\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a')_1.txt" enc=utf-16le 2>&1 >/dev/null)
expected='runeshift: a\xe2\x80\x8b.txt: no such file or folder
runeshift: b\xef\xbb\xbf.txt: no such file or folder
runeshift: c\xc2\xad.txt: no such file or folder
runeshift: d\xe2\x80\x8c\xe2\x80\x8d.txt: no such file or folder
runeshift: e\xe2\x81\xa0.txt: no such file or folder
runeshift: f\xd8\x80.txt: no such file or folder
runeshift: g\xf3\xa0\x81\x81.txt: no such file or folder
runeshift: h\xe2\x80\xaetxt.exe: no such file or folder
runeshift: i\xe3\x85\xa4.txt: no such file or folder
runeshift: j\xef\xb8\x8f\xef\xbf\xbe.txt: no such file or folder
runeshift: plain.txt: no such file or folder
runeshift: caf'$(printf '\xc3\xa9')' '$(printf '\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a')'_1.txt: no such file or folder'
if [ "$got" != "$expected" ]; then
    printf 'FAIL missing names\n--- expected\n%s\n--- got\n%s\n' "$expected" "$got"
    failures=1
else
    printf 'ok   missing names\n'
fi

# A file that fails to convert is named in its report line with the character written out.
name="z$(printf '\xe2\x80\x8b').txt"
printf 'caf\xc3\xa9\n' >"$name"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$r" -batch "$name" enc=ascii 2>&1 >/dev/null | sed 's/^runeshift: //')
case "$got" in
*'/z\xe2\x80\x8b.txt: '*) printf 'ok   failed conversion\n' ;;
*)
    printf 'FAIL failed conversion\n--- got\n%s\n' "$got"
    failures=1
    ;;
esac
finish
