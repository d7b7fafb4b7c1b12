# Group "write_back" of the command line's checks, the ctest entry runeshift_batch_checks.write_back:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_write_back() { # labels: batch strace
# On a file system with a disk, a result's writes start its write-back themselves (RWF_DONTCACHE).
# Where the system refuses such writes (an older kernel or a file system without them: EOPNOTSUPP, a
# flag it does not know: EINVAL, a filter of system calls: EPERM), the files are written plainly and
# every one is converted; where such a write fails, its file fails and its source
# stays as it was, with the reason on stderr.
if ! command -v strace >/dev/null; then
    skip "writes that start their own write-back" "no strace"
    return
fi
case $(stat -f -c %T "$d") in
tmpfs | ramfs)
    skip "writes that start their own write-back" "the check folder keeps no disk, where no write starts it"
    return
    ;;
esac
write_back_run() { # injected error; prints the exit code, the messages and the files
    rm -rf $d/wb && mkdir -p $d/wb
    local i
    for i in 1 2 3; do printf 'line %d\r\n' $i >$d/wb/f$i.txt; done
    strace -f -o /dev/null -e trace=pwritev2 -e inject=pwritev2:error=$1 \
        $r -batch $d/wb enc=utf-8 bom=no lb=lf 2>$d/wb-err
    echo "rc=$? messages=$(grep -c 'Input/output error' $d/wb-err)"
    # Line breaks shown as "|", carriage returns as "^".
    cat $d/wb/f1.txt $d/wb/f2.txt $d/wb/f3.txt | tr '\r\n' '^|'
}
for refusal in EOPNOTSUPP EINVAL EPERM; do
    expect "writes refused ($refusal): written plainly" "rc=0 messages=0
line 1|line 2|line 3|" "$(write_back_run $refusal)"
done
expect "writes failing: no file converted, every source kept" "rc=1 messages=3
line 1^|line 2^|line 3^|" "$(write_back_run EIO)"
}
