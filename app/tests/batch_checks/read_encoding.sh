# Group "read_encoding" of the command line's checks, the ctest entry runeshift_batch_checks.read_encoding:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_read_encoding() { # labels: batch
# ---- A given read encoding that cannot decode the source's last byte -----------------------------
# The file fails with its reason and leaves nothing behind: the source as it was, no temporary file
# beside it, and nothing in the folder named for the result.
got=$(mkdir -p $d/gr/out; printf '\xff\xfe' >$d/gr/f.txt
    i=0; while [ $i -lt 20000 ]; do printf 'l\0i\0n\0e\0 \0%d\0\r\0\n\0' $((i % 10)); i=$((i + 1)); done >>$d/gr/f.txt
    printf 'a' >>$d/gr/f.txt; cp $d/gr/f.txt $d/gr.bak
    $r -batch $d/gr/f.txt enc-read=utf-16le enc=utf-8 2>&1; echo rc=$?
    $r -batch $d/gr/f.txt enc-read=utf-16le enc=utf-8 save-folder=$d/gr/out 2>&1; echo rc=$?
    cmp $d/gr/f.txt $d/gr.bak && echo same; ls -A $d/gr $d/gr/out)
expect "given read encoding fails at the last byte" "runeshift: $d/gr/f.txt: Error - Processing Failed (the file cannot be decoded without loss)
rc=1
runeshift: $d/gr/f.txt: Error - Processing Failed (the file cannot be decoded without loss)
rc=1
same
$d/gr:
f.txt
out

$d/gr/out:" "$got"
# A source that is no UTF-8, read as UTF-8, cannot be decoded without loss for a target that decodes
# it, whatever the target: UTF-16 and UTF-32 can hold every character.
got=$(mkdir -p $d/gu; printf 'a\205b\n' >$d/gu/stray.txt; printf 'x\n\342\202' >$d/gu/cut.txt
    for e in utf-16le utf-32be windows-1251; do
        $r -batch $d/gu/stray.txt $d/gu/cut.txt enc-read=utf-8 enc=$e save-folder=$d/gu/out 2>&1; echo rc=$?
    done; ls $d/gu)
expect "no UTF-8 read as UTF-8" "$(for e in 1 2 3; do printf '%s\n' \
    "runeshift: $d/gu/stray.txt: Error - Processing Failed (the file cannot be decoded without loss)" \
    "runeshift: $d/gu/cut.txt: Error - Processing Failed (the file cannot be decoded without loss)" rc=1; done)
cut.txt
stray.txt" "$got"
# ---- A named read encoding that the file's byte-order mark contradicts -------------------------
# The mark tells the file's encoding: a file read in another is refused, byte for byte as it was, so
# that no mark goes in front of another form's bytes and no CR inside its units. FF FE 00 00 is the
# UTF-32LE mark, the longest that matches. A mark of the form named converts, and bytes that are no
# UTF-8 pass through a file read and written as UTF-8.
got=$(mkdir -p $d/fm; cd $d/fm
    printf '\xff\xfeh\0i\0\n\0' >le.txt; printf '\xef\xbb\xbfhi\n' >u8.txt; printf '\xff\xfe\0\0h\0\0\0' >u32.txt
    printf 'a\205b\n' >stray.txt; cp le.txt le.bak; cp u8.txt u8.bak; cp u32.txt u32.bak
    $r -batch le.txt enc-read=utf-8 2>&1; echo rc=$?
    $r -batch le.txt enc-read=utf-8bom enc=utf-8 lb=crlf 2>&1; echo rc=$?
    $r -batch u8.txt enc-read=utf-16le 2>&1; echo rc=$?
    $r -batch u8.txt enc-read=windows-1252 enc=utf-8 2>&1; echo rc=$?
    $r -batch u32.txt enc-read=utf-16le lb=crlf 2>&1; echo rc=$?
    cmp le.txt le.bak && cmp u8.txt u8.bak && cmp u32.txt u32.bak && echo same
    $r -batch le.txt enc-read=utf-16le lb=crlf 2>&1; echo rc=$?; od -An -tx1 le.txt
    $r -batch stray.txt enc-read=utf-8 lb=crlf 2>&1; echo rc=$?; od -An -tx1 stray.txt)
mark() { printf 'runeshift: %s: Error - Processing Failed (the file starts with the byte-order mark of %s, not of the encoding named (%s))' "$d/fm/$1" "$2" "$3"; }
expect "a mark of another form than the encoding named" "$(mark le.txt UTF-16LE UTF-8)
rc=1
$(mark le.txt UTF-16LE UTF-8)
rc=1
$(mark u8.txt UTF-8 UTF-16LE)
rc=1
$(mark u8.txt UTF-8 windows-1252)
rc=1
$(mark u32.txt UTF-32LE UTF-16LE)
rc=1
same
rc=0
 ff fe 68 00 69 00 0d 00 0a 00
rc=0
 61 85 62 0d 0a" "$got"
# ---- Reasons of the engine's own -------------------------------------------------------------
# A break that the encoding written cannot hold is named with it; a file refused as binary that
# reads as UTF-16 without a mark says which read encoding converts it, and a binary one says no more.
if ! command -v python3 >/dev/null; then
    skip "reasons of the engine" "no python3 to make the files"
else
got=$(mkdir -p $d/er; cd $d/er; printf 'a\r\nb\r\n' >w.txt
    python3 -c 'open("j.txt","wb").write("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\n".encode("utf-16-le"))
open("p.txt","wb").write(bytes.fromhex("61003dd800de0a00"))
open("b.txt","wb").write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR")'
    $r -batch w.txt enc-read=windows-1252 lb=nel 2>&1; echo rc=$?
    $r -batch w.txt enc=ascii lb=ls 2>&1; echo rc=$?
    $r -batch j.txt p.txt b.txt 2>&1; echo rc=$?
    $r -batch j.txt p.txt enc-read=utf-16le enc=utf-8 2>&1; echo rc=$?; cat j.txt; od -An -tx1 p.txt)
hint="binary file, or text whose encoding could not be detected: it may be UTF-16LE without a byte-order mark, which enc-read=utf-16le names"
expect "reasons of the engine" "runeshift: $d/er/w.txt: Error - Processing Failed (the line break NEL (U+0085) cannot be written in windows-1252)
rc=1
runeshift: $d/er/w.txt: Error - Processing Failed (the line break LS (U+2028) cannot be written in US-ASCII)
rc=1
runeshift: $d/er/j.txt: Error - Processing Failed ($hint)
runeshift: $d/er/p.txt: Error - Processing Failed ($hint)
runeshift: $d/er/b.txt: Error - Processing Failed (binary file)
rc=1
rc=0
日本語のテキスト
 61 f0 9f 98 80 0a" "$got"
fi
# ---- A named read encoding is the one KEEP writes --------------------------------------------
# BOM-less UTF-16LE with a character beyond the BMP (whose four-byte groups look like UTF-32LE's
# zero pattern but are no code points), a Windows-1251 file, and UTF-16LE of two emoji whose zeros
# fit no pattern (which detection takes for a single-byte page with control characters): each named
# with its encoding and kept, or converted, as the text it is. A binary file named as UTF-16LE is
# still refused. One python3 makes the files and reads every result.
if ! command -v python3 >/dev/null; then
    skip "named read encodings" "no python3 to make the files and read the results"
else
got=$(mkdir -p $d/ke/out
    python3 - "$d/ke" <<'PY'
import sys
d = sys.argv[1]
files = {
    "emoji_line.txt": "ab\U0001F600 in a line\r\n".encode("utf-16-le"),
    "emoji_auto.txt": "ab\U0001F600 in a line\r\n".encode("utf-16-le"),
    "cp1251.txt": "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\r\n".encode("cp1251"),
    "two_emoji.txt": "\U0001F600 \U0001F600\r\n".encode("utf-16-le"),
    "two_emoji_utf8.txt": "\U0001F600 \U0001F600\r\n".encode("utf-16-le"),
    "image.bin": b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0",
}
for name, data in files.items():
    open(f"{d}/{name}", "wb").write(data)
PY
    cp $d/ke/image.bin $d/ke.bak
    $r -batch $d/ke/emoji_line.txt enc-read=utf-16le enc=keep lb=lf save-folder=$d/ke/out 2>&1; echo rc=$?
    $r -batch $d/ke/emoji_auto.txt enc=keep lb=lf save-folder=$d/ke/out 2>&1; echo rc=$?
    $r -batch $d/ke/cp1251.txt enc-read=windows-1251 enc=keep lb=lf save-folder=$d/ke/out 2>&1; echo rc=$?
    $r -batch $d/ke/two_emoji.txt enc-read=utf-16le enc=keep lb=lf save-folder=$d/ke/out 2>&1; echo rc=$?
    $r -batch $d/ke/two_emoji_utf8.txt enc-read=utf-16le enc=utf-8 save-folder=$d/ke/out 2>&1; echo rc=$?
    $r -batch $d/ke/image.bin enc-read=utf-16le enc=utf-8 save-folder=$d/ke/out 2>&1 | sed "s|$d/||"; echo rc=${PIPESTATUS[0]}
    cmp $d/ke/image.bin $d/ke.bak && echo same
    python3 - "$d/ke/out" <<'PY'
import os, sys
d = sys.argv[1]
expected = {
    "emoji_line.txt": "ab\U0001F600 in a line\n".encode("utf-16-le"),
    "emoji_auto.txt": "ab\U0001F600 in a line\n".encode("utf-16-le"),
    "cp1251.txt": "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\n".encode("cp1251"),
    "two_emoji.txt": "\U0001F600 \U0001F600\n".encode("utf-16-le"),
    "two_emoji_utf8.txt": "\U0001F600 \U0001F600\r\n".encode("utf-8"),
}
for name in sorted(os.listdir(d)):
    data = open(os.path.join(d, name), "rb").read()
    print(name, "as expected" if expected.get(name) == data else "holds " + data.hex())
PY
)
expect "named read encoding kept" "rc=0
rc=0
rc=0
rc=0
rc=0
runeshift: ke/image.bin: Error - Processing Failed (binary file)
rc=1
same
cp1251.txt as expected
emoji_auto.txt as expected
emoji_line.txt as expected
two_emoji.txt as expected
two_emoji_utf8.txt as expected" "$got"
fi
}
