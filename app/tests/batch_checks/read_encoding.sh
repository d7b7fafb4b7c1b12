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
}
