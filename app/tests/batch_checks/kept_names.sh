# Group "kept_names" of the command line's checks, the ctest entry runeshift_batch_checks.kept_names:
# app/tests/batch_checks.sh sources this file after batch_checks_lib.sh and runs the group.
group_kept_names() { # labels: batch root strace
# ---- A read-only file: the program's own rule, named -----------------------------------------------
# A file that grants no one write permission (mode 444) is refused, also for root, whom the system
# would let write it: no write is tried, and the reason names the rule, not a refusal of the system's.
mkdir -p $d/ka
printf 'a\r\n' >$d/ka/ro.txt
chmod 444 $d/ka/ro.txt
got=$($r -batch $d/ka/ro.txt lb=lf 2>&1 | sed "s|^runeshift: $d/||"; echo rc=${PIPESTATUS[0]}; od -An -c $d/ka/ro.txt)
expect "a read-only file is refused naming the rule" "ka/ro.txt: Error - Saving Failed (the file is read-only)
rc=1
   a  \r  \n" "$got"
# Beside a source converted into a save folder, what the file at the target refuses is named as the
# target's: a read-only target, a pipe and a folder at the target's name. The source itself may be
# written, and every file stays as it was.
mkdir -p $d/ka/out/b.txt
printf 'b\r\n' >$d/ka/b.txt
printf 'p\r\n' >$d/ka/p.txt
cp $d/ka/ro.txt $d/ka/out/ro.txt
mkfifo $d/ka/out/p.txt
printf 'x\r\n' >$d/ka/ro.txt
chmod 644 $d/ka/ro.txt
got=$($r -batch $d/ka/ro.txt $d/ka/p.txt $d/ka/b.txt lb=lf save-folder=$d/ka/out 2>&1 | sed "s|^runeshift: $d/||" | sort
    echo rc=${PIPESTATUS[0]}; od -An -c $d/ka/ro.txt $d/ka/out/ro.txt; rm $d/ka/out/p.txt; rmdir $d/ka/out/b.txt)
expect "what the file at a target refuses is named as the target's" "ka/b.txt: Error - Saving Failed (the target is a folder)
ka/p.txt: Error - Saving Failed (the target is no regular file)
ka/ro.txt: Error - Saving Failed (the target is read-only)
rc=1
   x  \r  \n   a  \r  \n" "$got"

# ---- What a file replaced keeps, or says why not -------------------------------------------------
# Each read of what the result of a run in place keeps (the list of the file's attributes, each
# value, its inode flags) failing with EIO fails the file with that reason and leaves it as it was,
# its attribute and flag with it: a read that failed is never taken for nothing to keep. Where the
# new file refuses an attribute or a flag, the run goes on and names each with the reason its file
# system gave. The flag cases need a file system that keeps the no-dump flag (chattr +d).
kept_names_attributes
# ---- Folders that keep every name: no temporary file left behind --------------------------------
# In a folder marked append-only (chattr +a), where no name can be taken away, a run in place and a
# run into a save-folder over existing targets fail every file with the reason and leave every file
# as it was and no temporary file; a new target in such a folder is written. Only root may mark a
# folder so, and only where the file system keeps the flag.
mkdir -p $d/kn/in $d/kn/out
for i in 1 2 3; do printf 'x%s\r\n' $i >$d/kn/in/f$i.txt; printf 'old\r\n' >$d/kn/out/f$i.txt; done
if [ "$(id -u)" != 0 ] || ! chattr +a $d/kn/in $d/kn/out 2>/dev/null; then
    skip "folders that keep every name" "not root, or the file system has no append-only folders"
    return
fi
got=$($r -batch $d/kn/in lb=lf 2>&1 | sed "s|^runeshift: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    $r -batch $d/kn/in lb=lf save-folder=$d/kn/out 2>&1 | sed "s|^runeshift: $d/||" | sort; echo rc=${PIPESTATUS[0]}
    printf 'y\r\n' >$d/kn/in/new.txt
    $r -batch $d/kn/in/new.txt lb=lf save-folder=$d/kn/out 2>&1; echo rc=$?
    cat $d/kn/in/f1.txt $d/kn/out/f1.txt $d/kn/out/new.txt | od -An -c; ls -A $d/kn/in $d/kn/out | grep -c '^\.rs-')
chattr -a $d/kn/in $d/kn/out
expect "folders that keep every name" "kn/in/f1.txt: Error - Saving Failed (Operation not permitted)
kn/in/f2.txt: Error - Saving Failed (Operation not permitted)
kn/in/f3.txt: Error - Saving Failed (Operation not permitted)
rc=1
kn/in/f1.txt: Error - Saving Failed (Operation not permitted)
kn/in/f2.txt: Error - Saving Failed (Operation not permitted)
kn/in/f3.txt: Error - Saving Failed (Operation not permitted)
rc=1
rc=0
   x   1  \r  \n   o   l   d  \r  \n   y  \n
0" "$got"
}

# The checks of what a file replaced keeps (see group_kept_names).
kept_names_attributes() {
    if ! flush_faults_ready; then
        skip "what a file replaced keeps, each read failing" "$why"
        return
    fi
    local f=$d/ka/a.txt flags= call n got
    kept_names_fresh() {
        rm -f $f
        printf 'a\r\n' >$f
        batch_files attributes $f user.tag=kept >/dev/null 2>&1 || return 1
        [ -z "$flags" ] || chattr +d $f
    }
    # The run in place under strace with its arguments: its stderr, exit code, the file's content,
    # user attributes and no-dump flag.
    kept_names_run() {
        strace -f -qq --seccomp-bpf -o $d/ka/trace "$@" "$r" -batch $f lb=lf 2>&1 | sed "s|^runeshift: $d/||"
        echo "rc=${PIPESTATUS[0]}"
        od -An -c $f
        batch_files attributes $f
        if [ -n "$flags" ] && lsattr $f | cut -d' ' -f1 | grep -q d; then
            echo "no dump"
        fi
    }
    # Which ioctl of its thread the first with the request is, in the trace of the run before.
    kept_names_nth() {
        awk -v request="$1" '$2 ~ /^ioctl\(/ { n[$1]++; if (!found && index($0, request)) { print n[$1]; found = 1 } }' \
            $d/ka/trace
    }
    if ! kept_names_fresh 2>/dev/null; then
        skip "what a file replaced keeps, each read failing" "no user attributes on this file system"
        return
    fi
    if chattr +d $f 2>/dev/null; then
        flags=1
    else
        skip "a failed read of the inode flags" "the file system keeps no no-dump flag"
    fi
    local kept="rc=1
   a  \r  \n
user.tag=kept${flags:+
no dump}"
    local failed="ka/a.txt: Error - Saving Failed (Input/output error)
$kept"
    kept_names_fresh
    expect "the file's attributes unlisted" "$failed" "$(kept_names_run -e trace=flistxattr -e inject=flistxattr:error=EIO)"
    # A value that cannot be read names its attribute; so does one that the file system listed and
    # then refuses as not supported (as a FUSE or network file system may), which is no file system
    # without attributes: the file keeps it or fails, never loses it unsaid.
    for error in "EIO:Input/output error" "EOPNOTSUPP:Operation not supported"; do
        kept_names_fresh
        expect "the file's attribute unread (${error%%:*})" "ka/a.txt: Error - Saving Failed (the file's attribute user.tag cannot be read: ${error#*:})
$kept" "$(kept_names_run -e trace=fgetxattr -e inject=fgetxattr:error=${error%%:*})"
    done
    kept_names_fresh
    expect "an attribute the new file refuses is named with the reason" "ka/a.txt: extended attributes not kept: user.tag (Operation not supported)
rc=0
   a  \n${flags:+
no dump}" "$(kept_names_run -e trace=fsetxattr -e inject=fsetxattr:error=EOPNOTSUPP)"
    [ -n "$flags" ] || return
    kept_names_fresh
    got=$(kept_names_run -e trace=ioctl)
    n=$(kept_names_nth FS_IOC_GETFLAGS)
    expect "the undisturbed run keeps the attribute and the flag, and reads the flags" "rc=0
   a  \n
user.tag=kept
no dump
found" "$got
${n:+found}"
    kept_names_fresh
    expect "the inode flags unread" "$failed" "$(kept_names_run -e trace=ioctl -e inject=ioctl:error=EIO:when=$n)"
    # The new file's flags are set after it was made: every try from the first on is refused.
    kept_names_fresh
    kept_names_run -e trace=ioctl >/dev/null
    n=$(kept_names_nth FS_IOC_SETFLAGS)
    kept_names_fresh
    expect "a flag the new file refuses is named with the reason" "ka/a.txt: extended attributes not kept: inode flag d (Operation not supported)
rc=0
   a  \n
user.tag=kept" "$(kept_names_run -e trace=ioctl -e inject=ioctl:error=EOPNOTSUPP:when=${n:-1}+)"
    # A target that the running user may write but not read (mode 200, another user's run) is held
    # by a path descriptor: its flags are read through a descriptor opened for writing alone, and it
    # keeps them; its user attribute, which that user may not read, fails it with the reason.
    if ! other_user_ready; then
        skip "a target the user may write but not read" "$why"
        return
    fi
    local w=$d/ka/wo
    mkdir -p $w/out $w/c
    printf 'a\r\n' >$w/a.txt
    printf 'b\r\n' >$w/b.txt
    printf 'old\n' >$w/out/a.txt
    printf 'old\n' >$w/out/b.txt
    batch_files attributes $w/out/b.txt user.tag=kept >/dev/null
    chattr +d $w/out/a.txt $w/out/b.txt
    chown -R 65534:65534 $w
    chmod 755 $d/ka
    chmod 200 $w/out/a.txt $w/out/b.txt
    got=$(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$w/c XDG_CONFIG_HOME=$w/c \
        "$r" -batch $w/a.txt $w/b.txt lb=lf save-folder=$w/out 2>&1 | sed "s|^runeshift: $d/||"
        echo rc=${PIPESTATUS[0]}
        chmod 600 $w/out/a.txt $w/out/b.txt
        cat $w/out/a.txt $w/out/b.txt
        batch_files attributes $w/out/b.txt
        lsattr $w/out/a.txt $w/out/b.txt | cut -d' ' -f1 | grep -c d)
    expect "a target the user may write but not read keeps its flag, or fails naming why" "ka/wo/b.txt: Error - Saving Failed (the target's attribute user.tag cannot be read: Permission denied)
rc=1
a
old
user.tag=kept
2" "$got"
}
