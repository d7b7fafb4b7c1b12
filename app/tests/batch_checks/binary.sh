# Group "binary" of the command line's checks, the ctest entry runeshift_batch_checks.binary:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_binary() { # labels: batch
# A binary is refused and keeps its bytes; the line says why. The noise is drawn from a fixed seed,
# so that every run meets the same bytes.
noise() { # count
    local s= x=7 h i
    for ((i = 0; i < $1; i++)); do
        x=$(((x * 1103515245 + 12345) & 0x7fffffff))
        printf -v h '\\x%02x' $(((x >> 16) & 255))
        s+=$h
    done
    printf "$s"
}
err=$(noise 4096 >$d/b.bin; printf 'x\0\r\n' >>$d/b.bin; cp $d/b.bin $d/b.bak
    $r -batch $d/b.bin lb=lf 2>&1 >/dev/null; echo rc=$?)
got=$(printf '%s\n' "$err" | sed "s|^[^:]*: $d/||"; cmp $d/b.bin $d/b.bak && echo same)
expect "binary refused" "b.bin: Error - Processing Failed (binary file)
rc=1
same" "$got"
}
