# What every group of the command line's checks (app/tests/batch_checks/) shares, sourced by
# app/tests/batch_checks.sh before the group's file and by the other script checks: the program's path,
# a fresh folder that goes with the group (and whatever it mounted there), the environment the checks
# expect, the way a check reports, and the helpers that two groups share. Usage:
# . batch_checks_lib.sh <path of runeshift>
set -u
r=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
d=$(mktemp -d)
# File systems a group mounts below $d; each is unmounted before the folder goes.
mounted=()
cleanup() {
    local m
    for m in ${mounted[@]+"${mounted[@]}"}; do umount -l "$m" 2>/dev/null; done
    rm -rf "$d"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$d/c
# The messages follow the locale; the checks expect English unless a case asks for a language.
unset LC_ALL LC_MESSAGES
export LANG=C
failures=0
skipped=0
# The exit code that tells ctest a check could not run here (its SKIP_RETURN_CODE).
skip_code=77

expect() { # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    else
        printf 'ok   %s\n' "$1"
    fi
}

# A check that cannot run here says so and why; the group then ends as skipped, never as passed.
# The README's Run section, from "## Run" to the next section of its level, as one line: a sentence the
# README wraps is found all the same.
readme_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../README.md
readme_run_section() { awk '/^## Run$/ { on = 1; next } /^## / { on = 0 } on' "$readme_file" | tr '\n' ' ' | tr -s ' '; }
in_readme() { # the text as the README's Run section writes it
    if readme_run_section | grep -qF -- "$1"; then
        printf 'ok   README shows %s\n' "$1"
    else
        printf 'FAIL README no longer shows %s\n' "$1"
        failures=$((failures + 1))
    fi
}
skip() { # what, why
    printf 'skip %s (%s)\n' "$1" "$2"
    skipped=$((skipped + 1))
}

# Mounts a file system of the type at the folder (made if missing); fails where the user may not.
mount_at() { # type, options, folder
    mkdir -p "$3"
    mount -t "$1" ${2:+-o "$2"} "$1" "$3" 2>/dev/null || return 1
    mounted+=("$3")
}

# Readies the group to act as another user (user and group 65534): root with setpriv at hand, and the
# group's folder reachable by that user. Where that user cannot reach the program where it was built (a
# clone in root's own 0700 home), a copy in the group's folder stands in for it, with the hold library
# and the swapper beside it, so that what is checked is the program, not the folder it was built in.
# Fails with the reason in $why when the group cannot act as another user here.
other_user_ready() {
    why=
    if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
        why="not root, or no setpriv"
        return 1
    fi
    chmod 755 "$d"
    if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$d"; then
        why="another user cannot reach the temporary folder $d"
        return 1
    fi
    if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$r"; then
        mkdir -p "$d/program"
        cp "$r" "$d/program/"
        [ ! -f "$hold_lib" ] || cp "$hold_lib" "$d/program/"
        [ ! -f "$swapper" ] || cp "$swapper" "$d/program/"
        chmod -R go+rX "$d/program"
        r=$d/program/$(basename "$r")
        hold_lib=$d/program/$(basename "$hold_lib")
        swapper=$d/program/$(basename "$swapper")
    fi
}

# Another user's swaps of her folders for her links, in one step each, again and again, in as many
# processes as asked, until it is ended (tests/link_swapper.cpp), made beside the program.
swapper=$(dirname "$r")/rs_link_swapper

# A library preloaded into a run holds it at its first flush, where every result of its first group
# waits for its commit and none has taken its target's name yet (tests/batch_hold_preload.cpp): it
# says so through the FIFO "reached" in the folder RS_BATCH_HOLD names and waits on the FIFO "go". In
# a program built with the sanitizers their runtime is preloaded ahead of the library, which is built
# without them.
hold_lib=$(dirname "$r")/rs_batch_hold.so
hold_preload() { # the LD_PRELOAD value that holds a run of the program
    local runtimes
    runtimes=$(ldd "$r" 2>/dev/null | awk '/lib(asan|ubsan)\.so/ { print $3 }' | paste -sd:)
    echo "${runtimes:+$runtimes:}$hold_lib"
}

# A program built with the sanitizers: their leak checker cannot work under a tracer (it stops the
# program there), and the groups trace the program, so its runs here go without the leak check (the
# unit tests keep it); their runtime needs descriptors of its own, which the checks that leave the
# program almost none take from it.
sanitized=false
if ldd "$r" 2>/dev/null | grep -q 'libasan\.so'; then
    sanitized=true
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fi

# The group's end: 1 when a check failed, the skip code when a check could not run, else 0.
finish() {
    if [ $failures -gt 0 ]; then
        exit 1
    elif [ $skipped -gt 0 ]; then
        exit $skip_code
    fi
    exit 0
}

# Makes and reads many files in one process (batch_files.py describes what it does). Its interpreter
# is found once, by batch_files_ready: the first python3 on the path that is a program itself, since
# one may be a wrapper script (a version manager's) that starts dozens of processes each time; else
# the program such a python3 names as itself. The ready check fails where there is no python3.
batch_files_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/batch_files.py
batch_python=
batch_files_ready() {
    local candidate magic
    if [ -z "$batch_python" ]; then
        while IFS= read -r candidate; do
            magic=
            IFS= read -r -n 4 magic <"$candidate" 2>/dev/null
            if [ "$magic" = $'\x7fELF' ]; then
                batch_python=$candidate
                break
            fi
        done < <(type -ap python3)
        [ -n "$batch_python" ] || batch_python=$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null)
    fi
    [ -n "$batch_python" ]
}
batch_files() { "$batch_python" "$batch_files_script" "$@"; }

# ---- What two groups share ------------------------------------------------------------------------
# The groups "changed_in_place" and "changed_into_folder": the run is held at its first flush and the
# source changed there; prints what the run said and left.
changed_while_held() { # change (overwrite|cut|append|editor), runeshift arguments after the two files...
    local change=$1 pid
    shift
    rm -rf $d/ch
    mkdir -p $d/ch/hold $d/ch/out
    mkfifo $d/ch/hold/reached $d/ch/hold/go
    printf 'source a\r\n' >$d/ch/a.txt
    printf 'b\r\n' >$d/ch/b.txt
    printf 'old target\n' >$d/ch/out/a.txt
    touch -d '2001-02-03 04:05:06' $d/ch/a.txt
    RS_BATCH_HOLD=$d/ch/hold LD_PRELOAD=$(hold_preload) \
        "$r" -batch $d/ch/a.txt $d/ch/b.txt "$@" 2>$d/ch.err &
    pid=$!
    timeout 120 cat $d/ch/hold/reached >/dev/null
    case $change in
    overwrite) printf 'CHANGED!' | dd of=$d/ch/a.txt conv=notrunc status=none && touch -d '2001-02-03 04:05:06' $d/ch/a.txt ;;
    cut) truncate -s 3 $d/ch/a.txt ;;
    append) printf 'more\r\n' >>$d/ch/a.txt ;;
    editor) printf "the editor's file\r\n" >$d/ch/a.new && mv $d/ch/a.new $d/ch/a.txt ;;
    esac
    timeout 120 sh -c 'echo go >"$1"' sh $d/ch/hold/go
    wait $pid
    echo "$change rc=$?"
    sed "s|^[^:]*: $d/||" $d/ch.err
    cat -A $d/ch/a.txt
    echo
}

# The groups "without_proc" and "without_proc_other_user". The sanitizers' own runtime cannot run
# without /proc (its leak check stops the program there), so a program built with them is not run
# without it.
without_proc_unavailable() { # prints why a run without /proc cannot be made here; fails when it can
    if ldd "$r" 2>/dev/null | grep -q 'libasan\.so'; then
        echo "the sanitizers need /proc"
    elif ! unshare -m true 2>/dev/null; then
        echo "no new mount namespace here"
    else
        return 1
    fi
}

# The groups "same_tick_in_place" and "same_tick_into_folder": a ramfs mount at $tick_dir, and one run
# whose source is written again within the tick of its read, with what it said and left; "once" is what
# such a run should print.
tick_dir=$d/tick
same_tick_ready() { [ -f "$hold_lib" ] && mount_at ramfs "" $tick_dir; }
# Runs the command given while another process writes file ("hello small") again and again, the run
# held at its first flush by the hold library (RS_BATCH_HOLD=$tick_dir/hold) until one last write
# ("HELLO SMALX") that lands within the tick of the run's read; the command's exit code. Sets
# tick_held to false where the run ended without reaching its hold (a tracer or the library that
# failed, a run that never flushed): its source was not written within the tick of its read then.
tick_held=false
same_tick_hold() { # file, command...
    local file=$1 pid writer said= hold rc
    shift
    rm -f $tick_dir/hold/* && mkfifo $tick_dir/hold/reached $tick_dir/hold/go
    # The check keeps the pipe open itself, so that the run's line and the one its end writes are
    # never lost, whichever comes first; the run and the writer do not inherit it.
    exec {hold}<>$tick_dir/hold/reached
    (exec {hold}>&-
        while [ ! -e $tick_dir/hold/stop ]; do printf 'hello small\n' 1<>$file; done
        printf 'HELLO SMALX\n' 1<>$file) &
    writer=$!
    (exec {hold}>&-
        "$@"
        rc=$?
        echo ended >$tick_dir/hold/reached
        exit $rc) &
    pid=$!
    # Only the shell's own commands between the hold and the last write, which keeps them close.
    read -r said <&$hold
    : >$tick_dir/hold/stop
    wait $writer
    tick_held=false
    if [ "$said" = reached ]; then
        tick_held=true
        timeout 120 sh -c 'echo go >"$1"' sh $tick_dir/hold/go
    fi
    wait $pid
    rc=$?
    exec {hold}>&-
    return $rc
}
same_tick_run() { # runeshift arguments after the files...
    rm -rf $tick_dir/* && mkdir -p $tick_dir/hold $tick_dir/out
    printf 'a\n' >$tick_dir/a.txt
    printf 'hello small\n' >$tick_dir/small.txt
    printf 'old target\n' >$tick_dir/out/small.txt
    same_tick_hold $tick_dir/small.txt env RS_BATCH_HOLD=$tick_dir/hold LD_PRELOAD="$(hold_preload)" \
        "$r" -batch $tick_dir/small.txt $tick_dir/a.txt "$@" 2>$d/tick.err
    echo "rc=$?"
    $tick_held || echo "the run never reached its hold"
    sed "s|^[^:]*: $d/||" $d/tick.err
    cat $tick_dir/small.txt
}
once='rc=1
tick/small.txt: Error - Loading Failed (the file changed while it was read)
HELLO SMALX'

# The groups "flush_faults_results", "flush_faults_fsync" and "flush_faults_all": a run under strace
# whose flushes fail with EIO, which no file whose flush failed may outlive as converted. Fails with the
# reason in $why where strace cannot make a system call fail here (none, or no tracing allowed).
flush_faults_ready() {
    why=
    if ! command -v strace >/dev/null; then
        why="no strace"
        return 1
    fi
    if ! batch_files_ready; then
        why="no python3 to read the files left"
        return 1
    fi
    if ! strace -f -qq --seccomp-bpf -o /dev/null -e trace=fsync -e inject=fsync:error=EIO true 2>/dev/null; then
        why="strace cannot make a system call fail here"
        return 1
    fi
}
# Every layout with the flushes named failing (fault, as flush_faults_run takes it; what, the check's
# words for it): each run ends 1, names every file and leaves every source it should keep.
flush_faults_layouts() { # fault, what
    if ! flush_faults_ready; then
        skip "$2" "$why"
        return
    fi
    local layout count left
    while IFS='|' read -r layout count left; do
        expect "$2, $layout" "rc=1
named $count of $count
$left" "$(flush_faults_run "$layout" "$1")"
    done <<'LAYOUTS'
group40|40|kept 40, damaged 0
run5|5|kept 5, damaged 0
inplace40|40|damaged 0
inplace5|5|damaged 0
large|1|kept 1, damaged 0
LAYOUTS
}
# Converts one layout of files with the flushes named failing and prints what the run said and left:
# its exit code, how many sources stderr names as failed, how many sources are still there as they
# were (into a save-folder) and how many files written are neither the old content nor the new
# (damaged).
# layout: group40 / run5 (40 or 5 files into a save-folder with delfile=1, a group of many files or a
# few flushed one by one), inplace40 / inplace5 (in place), large (one file of 48 MB into a
# save-folder with delfile=1). fault: results (every flush of the folder the results go into, and of
# it alone), sources (the same for the folder the sources are deleted from), above (the same for the
# folder above a save-folder that the run makes), fsync (every fsync), all (every fsync, fdatasync
# and syncfs), none.
flush_faults_run() { # layout, fault
    local layout=$1 fault=$2 base src out results count=40 inplace= i damaged=0 kept=0
    base=$(realpath "$d")/ff
    src=$base/src out=$base/out
    rm -rf "$base" && mkdir -p "$src" "$out"
    case $layout in run5 | inplace5) count=5 ;; large) count=1 ;; esac
    case $layout in inplace*) inplace=1 ;; esac
    if [ "$layout" = large ]; then
        yes $'a line of a large file\r' | head -c 48M >"$src/f1.txt"
    else
        for i in $(seq 1 $count); do printf 'line %d\r\n' "$i" >"$src/f$i.txt"; done
    fi
    cp -a "$src" "$base/old"
    results=$out
    [ -z "$inplace" ] || results=$src
    [ "$fault" != above ] || results=$out/made
    local flushes=(-e trace=fsync,fdatasync,syncfs -e inject=fsync,fdatasync,syncfs:error=EIO)
    case $fault in
    results) flushes+=(-P "$results") ;;
    sources) flushes+=(-P "$src") ;;
    above) flushes+=(-P "$out") ;;
    fsync) flushes=(-e trace=fsync -e inject=fsync:error=EIO) ;;
    all) ;;
    none) flushes=(-e trace=fsync,fdatasync,syncfs) ;;
    esac
    local args=(-batch "$src" enc=utf-8 bom=no lb=lf)
    [ -n "$inplace" ] || args+=(save-folder="$results" delfile=1)
    strace -f -qq --seccomp-bpf -o /dev/null "${flushes[@]}" "$r" "${args[@]}" 2>"$base.err"
    echo "rc=$?"
    echo "named $(grep -c "^runeshift: $src/f[0-9]*\.txt: Error" "$base.err") of $count"
    # A file written is the old content or the whole new one, never a part or a mix.
    read -r kept damaged < <(batch_files kept-damaged "$base/old" "$src" "$results" $count)
    # In place a file is its own source: the old content or the new one, never kept apart.
    if [ -n "$inplace" ]; then
        echo "damaged $damaged"
    else
        echo "kept $kept, damaged $damaged"
    fi
    rm -rf "$base"
}

# One run over folders of one file each (a folder d<N>/q holding f.txt), under a descriptor limit,
# with descriptors inherited open from the shell that starts it, in place or into a folder of each
# source's own below the save-folder; prints what it converted and what it said. Used by the
# many_folders_* groups.
many_folders_run() { # folders, limit, where ("in place" or "into folders"), inherited descriptors (0)
    rm -rf $d/mf && mkdir -p $d/mf/src
    local i
    batch_files folders $d/mf/src $1
    local save=
    [ "$3" = "in place" ] || save="save-folder=$d/mf/out/%folder-1%/sub"
    (
        exec 2>$d/mf/err
        # Only the descriptors asked for are inherited, not those the test runner leaves open.
        for ((i = 3; i < 255; i++)); do eval "exec $i>&-"; done
        for ((i = 0; i < ${4:-0}; i++)); do exec {fd}</dev/null; done
        ulimit -n $2
        exec "$r" -batch $d/mf/src search-subdirs=1 enc=utf-16le ${save:+"$save"}
    )
    local rc=$? results=$d/mf/out/d*/sub/f.txt converted
    [ "$3" != "in place" ] || results=$d/mf/src/d*/q/f.txt
    # A result converted to UTF-16LE starts with "he" in it.
    converted=$(batch_files starting 68006500 $results)
    echo "$(many_folders_case "$@"): rc=$rc converted=$converted messages=$(wc -l <$d/mf/err)"
}

# The words of a many_folders_run line that name its case.
many_folders_case() { # folders, limit, where, inherited descriptors
    local inherited=
    [ "${4:-0}" = 0 ] || inherited=", $4 inherited"
    echo "$1 folders, ulimit -n $2$inherited, $3"
}

# Expects every run named to convert all its folders with exit 0 and no message. Each case:
# "folders limit inherited where", where is "in place" or "into folders".
many_folders_expect() { # check's name, case...
    local name=$1 case n limit inherited where got= expected=
    shift
    if ! batch_files_ready; then
        skip "$name" "no python3 to make the folders and read the results"
        return
    fi
    for case in "$@"; do
        read -r n limit inherited where <<<"$case"
        got+=$(many_folders_run $n $limit "$where" $inherited)$'\n'
        expected+="$(many_folders_case $n $limit "$where" $inherited): rc=0 converted=$n messages=0"$'\n'
    done
    expect "$name" "$expected" "$got"
}
