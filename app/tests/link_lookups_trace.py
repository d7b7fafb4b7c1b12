#!/usr/bin/env python3
"""Reads a trace of the program (strace -f, its file calls) and names every look at or open of a
name of the test's own folder that leaves the walk by the rule of links, with its reason:
- a call by path (open, stat, access, ..., or a call relative to a descriptor given AT_FDCWD or a
  whole path, which makes the kernel pass over the descriptor) that reaches into the test's folder:
  the kernel's lookup would follow every link on the way; only the walk's start at the root is looked
  up so;
- a call relative to a held folder's descriptor given several names at once ("real/a.txt"),
  whatever folder it holds: the kernel follows the links between them;
- a call relative to a descriptor whose name is one of the test's names and that follows a link
  there (an openat without O_NOFOLLOW, a look without AT_SYMLINK_NOFOLLOW, faccessat): a name that
  is no link now may be one by the time it is opened (another user swaps it).
The names are those listed in the file given with --names (one a line) and the link names given;
the program's own files, /proc, /usr and the fonts are no names of the test's folder. Paths below
a prefix given with --own (the test's own files, which a library it preloads opens, and the
toolkit's own configuration in the settings folder the test gives) are left alone.

Usage: link_lookups_trace.py <test folder> <trace> [--names FILE] [--own PREFIX]... <link name>...
Prints each call found with its reason, one a line; exits 1 when it found one, else 0. A trace that
cannot be read, or that holds no call on a name of the test's folder (a run that did not start, a
tracer that recorded nothing), is said so on a line of its own and exits 1 too: a clean trace must
have seen the names it is clean of.

link_lookups_trace.py --self-test runs the reader as a process of its own over planted traces: the
walk as the program makes it must pass, and each look planted into it that leaves the walk (an
open of a walked name without O_NOFOLLOW, several names from a held folder, a whole path from a
held folder or from the working folder, ...) must be named.

link_lookups_trace.py --wait-reader <name> reads a trace as it grows (on its standard input, from
tail -F) until a thread other than the main one has opened the file of that name for reading and
then closed a descriptor: a reader of the window has read it. Exits 0 then, 1 where the trace ended
first."""

import re
import sys

# System calls that take a path from the working folder or the root: the places of their paths.
BY_PATH = {**dict.fromkeys("open creat stat stat64 lstat lstat64 access readlink truncate chmod chown lchown statfs "
                           "statfs64 opendir getxattr lgetxattr listxattr llistxattr setxattr lsetxattr removexattr "
                           "lremovexattr chdir chroot unlink rmdir mkdir mknod utime utimes execve uselib acct "
                           "swapon".split(), (0,)),
           "rename": (0, 1), "link": (0, 1), "symlink": (1,), "inotify_add_watch": (1,), "mount": (0, 1),
           "umount2": (0,)}
# Calls relative to a descriptor: the place of the flags argument and the flag that keeps them from
# following the last step (None: they never follow it).
AT_CALLS = {"openat": (2, "O_NOFOLLOW"), "openat2": (2, "RESOLVE_NO_SYMLINKS"), "newfstatat": (3, "AT_SYMLINK_NOFOLLOW"),
            "fstatat64": (3, "AT_SYMLINK_NOFOLLOW"), "statx": (2, "AT_SYMLINK_NOFOLLOW"),
            "faccessat": (None, None), "faccessat2": (3, "AT_SYMLINK_NOFOLLOW"), "readlinkat": (None, None),
            "fchmodat": (None, None), "fchownat": (4, "AT_SYMLINK_NOFOLLOW"), "utimensat": (3, "AT_SYMLINK_NOFOLLOW"),
            "unlinkat": (None, None), "mkdirat": (None, None), "renameat2": (None, None), "renameat": (None, None),
            "linkat": (None, None), "symlinkat": (None, None), "mknodat": (None, None), "futimesat": (None, None),
            "execveat": (4, "AT_SYMLINK_NOFOLLOW")}
# faccessat (the system call) has no flags and always follows; fchmodat likewise.
ALWAYS_FOLLOW = {"faccessat", "fchmodat", "futimesat"}
NEVER_FOLLOW = {"readlinkat", "unlinkat", "mkdirat", "renameat", "renameat2", "linkat", "symlinkat", "mknodat"}

CALL = re.compile(r"^(?:\[pid\s+)?(\d+)\]?\s*(?:\d+\s+)?([a-z_0-9]+)\((.*)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def arguments(text):
    """The arguments of a traced call, split at the top level (strings and braces kept whole)."""
    args, depth, current, quoted, escaped = [], 0, "", False, False
    for c in text:
        if quoted:
            current += c
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                quoted = False
            continue
        if c == '"':
            quoted = True
        elif c in "[{(":
            depth += 1
        elif c in "]})":
            if depth == 0:
                args.append(current.strip())
                return args
            depth -= 1
        elif c == "," and depth == 0:
            args.append(current.strip())
            current = ""
            continue
        current += c
    args.append(current.strip())
    return args


def unquoted(arg):
    m = STRING.match(arg)
    return bytes(m.group(1), "utf-8").decode("unicode_escape") if m else None


def wait_reader(name):
    main_thread = reader = None
    opened = re.compile(r'"(?:[^"]*/)?' + re.escape(name) + r'", O_RDONLY')
    for line in iter(sys.stdin.readline, ""):
        m = CALL.match(line.strip())
        if not m:
            continue
        thread, call = m.group(1), m.group(2)
        main_thread = main_thread or thread
        if thread != main_thread and opened.search(line) and "O_PATH" not in line and "O_DIRECTORY" not in line:
            reader = thread
        elif reader == thread and (call == "close" or "<... close resumed>" in line):
            return 0
    return 1


# The descriptor and name arguments of the calls relative to a descriptor that name two entries or
# name theirs in another place.
NAMED = {"renameat": ((0, 1), (2, 3)), "renameat2": ((0, 1), (2, 3)), "linkat": ((0, 1), (2, 3)),
         "symlinkat": ((1, 2),)}


def judge(call, args, folder, names, own):
    """Why a traced call looks up a name of the test's folder other than by the walk, or None; and
    whether it named one at all: (why, seen)."""
    seen = False

    def by_path(path):
        # The runs start in the root folder, so a relative path is one from the root.
        path = path if path.startswith("/") else "/" + path
        return path.startswith(folder) and not any(path.startswith(prefix) for prefix in own)

    if call in BY_PATH:
        for index in BY_PATH[call]:
            path = unquoted(args[index]) if len(args) > index else None
            if path is not None and by_path(path):
                return f"{call} by a path from outside, which the kernel's lookup resolves", True
        return None, False
    flags_index, keep = AT_CALLS[call]
    flags = args[flags_index] if flags_index is not None and len(args) > flags_index else ""
    follows = call in ALWAYS_FOLLOW or (call not in NEVER_FOLLOW and keep is not None and keep not in flags)
    for fd_index, name_index in NAMED.get(call, ((0, 1),)):
        name = unquoted(args[name_index]) if len(args) > name_index else None
        if name is None or (name == "" and "AT_EMPTY_PATH" in flags):
            continue
        if args[fd_index] == "AT_FDCWD" or name.startswith("/"):
            # From the working folder, or a whole path that makes the kernel pass over the descriptor:
            # only the walk's start at the root may be such a name.
            if by_path(name):
                return f"{call} by a path from outside from {args[fd_index]}, which the kernel's lookup resolves", True
            continue
        # Whatever the names, the kernel follows the links between them; the walk gives one at a time.
        if len([part for part in name.split("/") if part]) > 1:
            return f"{call} of several names from a held folder, whose links between the kernel follows", True
        if name in names:
            seen = True
            if follows:
                return f"{call} of a walked name without {keep or 'a flag'} not to follow a link there", True
    return None, seen


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--wait-reader":
        return wait_reader(sys.argv[2])
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1].rstrip("/") + "/"
    rest = sys.argv[3:]
    names, own = set(), []
    while len(rest) >= 2 and rest[0] in ("--names", "--own"):
        if rest[0] == "--own":
            own.append(rest[1])
        else:
            with open(rest[1], encoding="utf-8", errors="replace") as listed:
                names |= {line.rstrip("\n") for line in listed if line.strip()}
        rest = rest[2:]
    names |= set(rest)
    found = []
    seen_any = False
    try:
        trace = open(sys.argv[2], encoding="utf-8", errors="replace")
    except OSError as error:
        print(f"{sys.argv[2]}: the trace cannot be read ({error.strerror})")
        return 1
    with trace:
        for line in trace:
            m = CALL.match(line.strip())
            if not m or (m.group(2) not in BY_PATH and m.group(2) not in AT_CALLS):
                continue
            why, seen = judge(m.group(2), arguments(m.group(3)), folder, names, own)
            seen_any = seen_any or seen
            if why:
                found.append(f"{why}: {line.strip()}")
    if not seen_any:
        print(f"{sys.argv[2]}: the trace holds no call on a name of {folder}")
        return 1
    for line in found:
        print(line)
    return 1 if found else 0


# The self-test's planted trace: the walk of /T/real/a.txt as the program makes it, each line of which
# must pass, and looks that leave the walk, each of which must be named.
PLANTED_CLEAN = """\
100 openat(AT_FDCWD, "/", O_RDONLY|O_PATH|O_DIRECTORY|O_CLOEXEC) = 3
100 openat(3, "T", O_RDONLY|O_NOFOLLOW|O_PATH|O_DIRECTORY|O_CLOEXEC) = 4
100 openat(4, "real", O_RDONLY|O_NOFOLLOW|O_PATH|O_DIRECTORY|O_CLOEXEC) = 5
100 newfstatat(5, "a.txt", {st_mode=S_IFREG|0644, st_size=3, ...}, AT_SYMLINK_NOFOLLOW) = 0
100 openat(5, "a.txt", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 6
100 newfstatat(6, "", {st_mode=S_IFREG|0644, st_size=3, ...}, AT_EMPTY_PATH) = 0
100 readlinkat(4, "ln-dir", "real", 4096) = 4
100 renameat(5, ".a.txt.tmp", 5, "a.txt") = 0
100 openat(AT_FDCWD, "/usr/lib/locale/locale-archive", O_RDONLY|O_CLOEXEC) = 7
100 openat(AT_FDCWD, "/T/hold/reached", O_WRONLY|O_CLOEXEC) = 8
"""
PLANTED_FAULTS = [
    '101 openat(5, "a.txt", O_RDONLY|O_CLOEXEC) = 6',
    '102 openat(3, "T/real/a.txt", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 6',
    '103 openat(AT_FDCWD, "/T/real/a.txt", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 6',
    '104 openat(5, "/T/real/a.txt", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 6',
    '105 newfstatat(5, "a.txt", {st_mode=S_IFREG|0644, st_size=3, ...}, 0) = 0',
    '106 statx(5, "a.txt", AT_STATX_SYNC_AS_STAT, STATX_ALL, {stx_mask=STATX_BASIC_STATS}) = 0',
    '107 stat("/T/real/a.txt", {st_mode=S_IFREG|0644, st_size=3, ...}) = 0',
    '108 openat(AT_FDCWD, "T/real/a.txt", O_RDONLY|O_NOFOLLOW) = 6',
    '111 openat(7, "plugins/any.so", O_RDONLY|O_NOFOLLOW|O_CLOEXEC) = 8',
    '109 renameat(5, "b.txt", 5, "real/a.txt") = 0',
    '110 faccessat2(5, "a.txt", R_OK, 0) = 0',
]


def self_test():
    """Runs the reader as a process of its own over the planted traces: the clean walk passes, each
    fault planted into it is named, and a trace of nothing on the test's folder fails."""
    import os
    import subprocess
    import tempfile
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        def run(text):
            trace = os.path.join(scratch, "planted.trace")
            with open(trace, "w", encoding="utf-8") as out:
                out.write(text)
            return subprocess.run([sys.executable, os.path.abspath(__file__), "/T", trace, "--own", "/T/hold/",
                                   "--names", names, "ln-dir"], capture_output=True, text=True)
        names = os.path.join(scratch, "names")
        with open(names, "w", encoding="utf-8") as out:
            out.write("real\na.txt\nb.txt\nhold\n")
        clean = run(PLANTED_CLEAN)
        if clean.returncode != 0:
            failures.append(f"the walk as the program makes it was named:\n{clean.stdout}")
        for fault in PLANTED_FAULTS:
            result = run(PLANTED_CLEAN + fault + "\n")
            if result.returncode != 1 or fault not in result.stdout or len(result.stdout.splitlines()) != 1:
                failures.append(f"not named alone: {fault}\n{result.stdout}")
        if run('100 openat(AT_FDCWD, "/usr/lib/x", O_RDONLY) = 3\n').returncode != 1:
            failures.append("a trace of nothing on the test's folder passed")
    for failure in failures:
        print(f"self-test: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"self-test: the walk passed, {len(PLANTED_FAULTS)} planted looks named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
