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
