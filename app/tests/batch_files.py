#!/usr/bin/env python3
# What the command line's checks make and read of many files, each in one process: a check that
# started a process or two for every file spent its time starting them on a busy machine, where the
# program's own runs are what it means to time. Used by app/tests/batch_checks_lib.sh.
#
#   batch_files.py folders <root> <count>
#       Makes <root>/d<N>/q/f.txt for N from 1 to count, N padded with zeros to the width of count,
#       each file holding "hello <N>\r\n".
#   batch_files.py starting <hex bytes> <path>...
#       Prints how many of the paths are files whose first bytes are the ones given (a path that
#       cannot be read, or is no file, does not count).
#   batch_files.py kept-damaged <old> <sources> <results> <count>
#       For the files f1.txt to f<count>.txt: prints how many in <sources> are still the ones in
#       <old> (byte for byte), and how many in <results> are damaged: there, and neither the old
#       bytes nor the old bytes without their carriage returns.
#   batch_files.py attributes <path> [<name>=<value>...]
#       Gives the file each user attribute named, then prints its user attributes, one
#       "<name>=<value>" a line in the order of their names; a file system without them ends it
#       with 1.
#   batch_files.py swap-links <root> <count>
#       Makes the layout of the runs that race another user's swaps: <root>/s/st/real/f<N>.txt
#       holding "hers\n" (her folder in the sticky folder st, which she swaps for her link), root's
#       links <root>/s/rl/f<N>.txt -> ../st/real/f<N>.txt, and root's files <root>/rv/f<N>.txt
#       holding "victim\n", where her link leads, for N from 0 to count - 1.
#   batch_files.py swap-judge <root> <count> <stderr> <in-place|delete>
#       Prints what a run that raced her swaps may not have done: files of rv changed, root's links
#       that are files now, results in <root>/out holding rv's text, and sources left (in place:
#       her file as it was; with delete: root's link still there) that <stderr> does not name.
import os
import re
import sys


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def folders(root, count):
    width = len(str(count))
    for n in range(1, count + 1):
        number = str(n).zfill(width)
        folder = os.path.join(root, "d" + number, "q")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f.txt"), "wb") as f:
            f.write(b"hello " + number.encode() + b"\r\n")


def starting(hex_bytes, paths):
    start = bytes.fromhex(hex_bytes)
    count = 0
    for path in paths:
        try:
            with open(path, "rb") as f:
                count += f.read(len(start)) == start
        except OSError:
            pass
    print(count)


def kept_damaged(old_folder, sources, results, count):
    kept = damaged = 0
    for n in range(1, count + 1):
        name = "f%d.txt" % n
        old = read_or_none(os.path.join(old_folder, name))
        source = read_or_none(os.path.join(sources, name))
        if old is not None and source == old:
            kept += 1
        result = os.path.join(results, name)
        if os.path.exists(result):
            new = read_or_none(result)
            if new is None or old is None or (new != old and new != old.replace(b"\r", b"")):
                damaged += 1
    print(kept, damaged)


def attributes(path, settings):
    try:
        for setting in settings:
            name, value = setting.split("=", 1)
            os.setxattr(path, name, value.encode())
        names = sorted(n for n in os.listxattr(path) if n.startswith("user."))
        for name in names:
            print(name + "=" + os.getxattr(path, name).decode(errors="replace"))
    except OSError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


def swap_links(root, count):
    for folder in ("s/rl", "s/st/real", "rv", "out"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    for n in range(count):
        name = "f%d.txt" % n
        with open(os.path.join(root, "s/st/real", name), "wb") as f:
            f.write(b"hers\n")
        with open(os.path.join(root, "rv", name), "wb") as f:
            f.write(b"victim\n")
        os.symlink("../st/real/" + name, os.path.join(root, "s/rl", name))


def swap_judge(root, count, stderr_path, mode):
    with open(stderr_path, "rb") as f:
        named = set(re.findall(rb"/(f[0-9]+\.txt): ", f.read()))
    changed = files = leaked = left = 0
    for n in range(count):
        name = "f%d.txt" % n
        if read_or_none(os.path.join(root, "rv", name)) != b"victim\n":
            changed += 1
        link = os.path.join(root, "s/rl", name)
        if os.path.lexists(link) and not os.path.islink(link):
            files += 1
        if read_or_none(os.path.join(root, "out", name)) == b"victim\n":
            leaked += 1
        if mode == "delete":
            stayed = os.path.islink(link)
        else:
            stayed = read_or_none(os.path.join(root, "s/st/real", name)) == b"hers\n"
        if stayed and name.encode() not in named:
            left += 1
    print("files of rv changed: %d" % changed)
    print("root's links now files: %d" % files)
    print("results holding rv's text: %d" % leaked)
    print("left and not named: %d" % left)


def main(argv):
    if len(argv) == 4 and argv[1] == "folders":
        folders(argv[2], int(argv[3]))
    elif len(argv) >= 3 and argv[1] == "starting":
        starting(argv[2], argv[3:])
    elif len(argv) == 6 and argv[1] == "kept-damaged":
        kept_damaged(argv[2], argv[3], argv[4], int(argv[5]))
    elif len(argv) == 4 and argv[1] == "swap-links":
        swap_links(argv[2], int(argv[3]))
    elif len(argv) == 6 and argv[1] == "swap-judge":
        swap_judge(argv[2], int(argv[3]), argv[4], argv[5])
    elif len(argv) >= 3 and argv[1] == "attributes":
        return attributes(argv[2], argv[3:])
    else:
        sys.stderr.write("usage: batch_files.py folders|starting|kept-damaged|attributes ...\n")
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
