# Group "write_back" of the command line's checks, the ctest entry runeshift_batch_checks.write_back:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_write_back() { # labels: batch strace
# On a file system with a disk, a result's write-back is asked to start while it is written
# (sync_file_range, every few megabytes and at its end), and its pages stay in the page cache, where
# what the user runs next on the results finds them. The request is a hint: where the system refuses
# it (a filter of system calls: EPERM or ENOSYS, an argument it does not take: EINVAL, or a failing
# disk: EIO, which the flush reports), every file is converted all the same; where the writes
# themselves fail, no file is converted and every source stays as it was.
if ! command -v strace >/dev/null; then
    skip "the write-back of the results" "no strace"
    return
fi
case $(stat -f -c %T "$d") in
tmpfs | ramfs)
    skip "the write-back of the results" "the check folder keeps no disk, where no write-back is asked"
    return
    ;;
esac
write_back_run() { # call, injected error; prints the exit code and the files
    rm -rf $d/wb && mkdir -p $d/wb
    local i
    for i in 1 2 3; do printf 'line %d\r\n' $i >$d/wb/f$i.txt; done
    strace -f -o /dev/null -e trace=$1 -e inject=$1:error=$2 $r -batch $d/wb enc=utf-8 bom=no lb=lf 2>/dev/null
    echo "rc=$?"
    # Line breaks shown as "|", carriage returns as "^".
    cat $d/wb/f1.txt $d/wb/f2.txt $d/wb/f3.txt | tr '\r\n' '^|'
}
for refusal in EPERM ENOSYS EINVAL EIO; do
    expect "the write-back refused ($refusal): every file converted" "rc=0
line 1|line 2|line 3|" "$(write_back_run sync_file_range $refusal)"
done
# Every write failing fails the run (its messages, written to stderr, fail too). The sanitizers'
# runtime writes through the same call for itself and, failing, ends the program with 0 on its own.
if $sanitized; then
    skip "writes failing: no file converted, every source kept" "the sanitizers' runtime fails with the writes"
else
    expect "writes failing: no file converted, every source kept" "rc=1
line 1^|line 2^|line 3^|" "$(write_back_run write EIO)"
fi

if ! command -v fincore >/dev/null; then
    skip "the results stay in the page cache" "no fincore"
else
    mkdir -p $d/wbc
    python3 -c "import sys; sys.stdout.write('a line of text\r\n' * 300000)" >$d/wbc/big.txt
    $r -batch $d/wbc/big.txt enc=utf-8 bom=no lb=lf
    rc=$?
    cached=$(fincore -b -n -o RES,SIZE $d/wbc/big.txt | awk '{ print ($1 * 2 > $2) ? "most" : "little" }')
    expect "the results stay in the page cache" "rc=0 most" "rc=$rc $cached"
fi
}
