#!/usr/bin/env python3
"""Reads a trace of the program (strace -f, its file calls) and names every look at or open of a
name of the test's own folder that follows a link: a call by path (AT_FDCWD, open, stat, access,
...) whose path passes a link of the test's folder, or ends in one and follows it, and a call
relative to a descriptor whose name is such a link and that follows it (an openat without
O_NOFOLLOW, a look without AT_SYMLINK_NOFOLLOW). The program's own files, /proc, /usr and the fonts
are no names of the test's folder and are never named.

A name of the test's folders that is no link now may be one by the time it is looked at again
(another user swaps it), so a call relative to a descriptor that would follow a link there is named
too, for every name listed in the file given with --names (one a line).

Usage: link_lookups_trace.py <test folder> <trace> [--names FILE] <link name>...
Prints each call found, one a line; exits 1 when it found one, else 0. A trace that cannot be read,
or that holds no call on a name of the test's folder (a run that did not start, a tracer that
recorded nothing), is said so on a line of its own and exits 1 too: a clean trace must have seen
the names it is clean of.

link_lookups_trace.py --wait-reader <name> reads a trace as it grows (on its standard input, from
tail -F) until a thread other than the main one has opened the file of that name for reading and
then closed a descriptor: a reader of the window has read it. Exits 0 then, 1 where the trace ended
first."""

import re
import sys

# System calls that take a path from the working folder or the root, and whether they follow a
# link at the last step.
BY_PATH = {"open": True, "creat": True, "stat": True, "lstat": False, "access": True, "readlink": False,
           "truncate": True, "chmod": True, "chown": True, "lchown": False, "statfs": True, "opendir": True,
           "getxattr": True, "lgetxattr": False, "listxattr": True, "llistxattr": False, "chdir": True,
           "unlink": False, "rmdir": False, "mkdir": False, "rename": False}
# Calls relative to a descriptor: the place of the flags argument and the flag that keeps them from
# following the last step (None: they never follow it).
AT_CALLS = {"openat": (2, "O_NOFOLLOW"), "openat2": (2, "RESOLVE_NO_SYMLINKS"), "newfstatat": (3, "AT_SYMLINK_NOFOLLOW"),
            "fstatat64": (3, "AT_SYMLINK_NOFOLLOW"), "statx": (2, "AT_SYMLINK_NOFOLLOW"),
            "faccessat": (None, None), "faccessat2": (3, "AT_SYMLINK_NOFOLLOW"), "readlinkat": (None, None),
            "fchmodat": (None, None), "fchownat": (4, "AT_SYMLINK_NOFOLLOW"), "utimensat": (3, "AT_SYMLINK_NOFOLLOW"),
            "unlinkat": (None, None), "mkdirat": (None, None), "renameat2": (None, None), "renameat": (None, None),
            "linkat": (None, None), "symlinkat": (None, None)}
# faccessat (the system call) has no flags and always follows; fchmodat likewise.
ALWAYS_FOLLOW = {"faccessat", "fchmodat"}
NEVER_FOLLOW = {"readlinkat", "unlinkat", "mkdirat", "renameat", "renameat2", "linkat", "symlinkat"}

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


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--wait-reader":
        return wait_reader(sys.argv[2])
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1].rstrip("/") + "/"
    rest = sys.argv[3:]
    names = set()
    if len(rest) >= 2 and rest[0] == "--names":
        with open(rest[1], encoding="utf-8", errors="replace") as listed:
            names = {line.rstrip("\n") for line in listed if line.strip()}
        rest = rest[2:]
    links = set(rest)
    names |= links
    found = []

    def through_link(path):
        """Whether a path of the test's folder passes one of its links before its last part."""
        parts = path[len(folder):].split("/") if path.startswith(folder) else path.split("/")
        return any(part in links for part in parts[:-1])

    def ends_in_link(path):
        return path.rstrip("/").split("/")[-1] in links

    seen_any = False
    try:
        trace = open(sys.argv[2], encoding="utf-8", errors="replace")
    except OSError as error:
        print(f"{sys.argv[2]}: the trace cannot be read ({error.strerror})")
        return 1
    with trace:
        for line in trace:
            m = CALL.match(line.strip())
            if not m:
                continue
            call, rest = m.group(2), m.group(3)
            args = arguments(rest)
            if call in BY_PATH:
                path = unquoted(args[0]) if args else None
                if path is None or not path.startswith(folder):
                    continue
                seen_any = True
                follows = BY_PATH[call] and not (call in ("open", "creat") and len(args) > 1 and "O_NOFOLLOW" in args[1])
                if through_link(path) or (follows and ends_in_link(path)):
                    found.append(line.strip())
            elif call in AT_CALLS:
                name_index = 2 if call == "symlinkat" else 1
                name = unquoted(args[name_index]) if len(args) > name_index else None
                if name is None:
                    continue
                at_cwd = args[0] == "AT_FDCWD"
                if at_cwd and not name.startswith(folder):
                    continue
                if not at_cwd and "/" not in name and name not in names:
                    continue
                if not at_cwd and name.startswith("/") and not name.startswith(folder):
                    continue
                seen_any = True
                flags_index, keep = AT_CALLS[call]
                flags = args[flags_index] if flags_index is not None and len(args) > flags_index else ""
                follows = call in ALWAYS_FOLLOW or (call not in NEVER_FOLLOW and keep is not None and keep not in flags)
                if name == "" and "AT_EMPTY_PATH" in flags:
                    continue
                # A path from the working folder is judged by the links it passes and ends in; a
                # name relative to a held descriptor follows whatever stands there by then.
                if through_link(name) or (follows and (ends_in_link(name) or (not at_cwd and name in names))):
                    found.append(line.strip())
    if not seen_any:
        print(f"{sys.argv[2]}: the trace holds no call on a name of {folder}")
        return 1
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
