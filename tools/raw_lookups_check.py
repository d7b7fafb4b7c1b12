#!/usr/bin/env python3
"""The check that keeps the one door for names from outside: it fails where a source file of the
program (every subsystem folder, platform/ among them; tests, fuzz targets, benchmarks, tools and the
test support aside) looks at or opens a file by its path, so that the kernel's own lookup follows
every link on the way, instead of through the walk by the rule of links (platform/HeldFolders,
platform/FileSearch).

What counts as such a call:
- the C library's calls by path: open, creat, fopen, opendir, stat, lstat, access, realpath, readlink,
  statfs, truncate, chmod, chown, unlink, rmdir, mkdir, mkfifo, rename, remove, ..., by their own
  name, from the global namespace or from std; and such a call taken as a value (&open, ::stat) or
  named in a macro, through which it would be made unseen;
- the calls relative to a descriptor (openat, fstatat, statx, faccessat, readlinkat, ...) given
  AT_FDCWD for any of their descriptors (from the working folder), and those of them that follow a
  link at their last step: an openat without O_NOFOLLOW, a look without AT_SYMLINK_NOFOLLOW, unless
  the name is "." or ".." (never a link) or "" (the descriptor itself). A flag counts as given only
  where it is or-ed into the flags; one masked out, toggled or chosen at run time (& ~, ^, ?) cannot
  be shown to be there. Flags held in a constant of the same file are read from its definition
  nearest above the call; a linkat or name_to_handle_at whose flags hold anything but flag names
  may ask to follow, and counts;
- Qt's classes that open or look by path (QFile, QFileInfo, QDir, QDirIterator, QSaveFile,
  QLockFile, QStorageInfo, QImageReader, ...) constructed or asked through their static calls (the
  pure ones, such as QFile::encodeName or QDir::currentPath, aside), and a font added by its path;
- the standard library's file streams, with or without "std::", and the std::filesystem calls that
  look at the file system, by any namespace alias and by their own name where a using brings them in;
- the classes and streams by another name: a using or typedef, or a class made from one, in any
  program source (a header's alias counts in the files that include it).

A place that may do so all the same (the walk itself, the program's own files: resources, help,
fonts, the action lists, the instance lock; the display device; ...) carries its reason in the comment
right above the call (or on a line of the call itself):
    // raw-lookup: <why this call may resolve a path itself>
A marker keeps to its call whatever moves around it, formatting and merges carry it with the call.

A member whose mending is under way in a file that others are changing is listed in
tools/raw_lookups_pending.txt instead, so that the list, not their file, carries it: one line each,
"<file> | <text of the call's line> | <why it is still there>", matched by the file and by the text
found in the call's line, whatever line it moved to. An entry that matches no call any more fails
the check, so that the list shrinks as its members are mended; --strict fails on every entry left.

Usage: raw_lookups_check.py [--root DIR] [--pending FILE] [--strict] [--self-test] [file...]
Exit 0 when no call is found outside the markers, 1 with each call found on stderr as
file:line: what, and 2 for a wrong use.
"""

import argparse
import os
import re
import sys
import tempfile

# The folders of the repository that hold no program code; a tests/ folder anywhere is left out too.
EXCLUDED_TOP = {"tests", "fuzz", "bench", "tools", "testsupport", "scripts", "cmake"}
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inc")
MARKER = re.compile(r"//.*\braw-lookup:\s*(\S.*)$")

# The C library's calls that take a path and resolve it from the working folder or the root.
PATH_CALLS = (
    "open open64 creat creat64 fopen fopen64 freopen opendir scandir stat stat64 lstat lstat64 access "
    "euidaccess eaccess realpath canonicalize_file_name readlink statfs statvfs truncate chdir chmod "
    "chown lchown unlink rmdir mkdir mkfifo mknod rename utime utimes lutimes setxattr lsetxattr "
    "getxattr lgetxattr listxattr llistxattr removexattr lremovexattr"
).split()

# Calls relative to a descriptor: the index of their name and of their flags argument, and the flag
# that keeps them from following a link at the last step (None: they never follow it there; a "!"
# after the flag: they follow only where it is given). Any of their descriptors may be AT_FDCWD.
def _calls(names, how):
    return dict.fromkeys(names.split(), how)


AT_CALLS = {
    **_calls("openat openat64", (1, 2, "O_NOFOLLOW")),
    **_calls("fstatat fstatat64 newfstatat faccessat faccessat2 utimensat fchmodat", (1, 3, "AT_SYMLINK_NOFOLLOW")),
    **_calls("statx", (1, 2, "AT_SYMLINK_NOFOLLOW")),
    **_calls("fchownat", (1, 4, "AT_SYMLINK_NOFOLLOW")),
    **_calls("name_to_handle_at linkat", (1, 4, "AT_SYMLINK_FOLLOW!")),
    **_calls("readlinkat unlinkat mkdirat mkfifoat mknodat renameat renameat2", (1, None, None)),
    **_calls("symlinkat", (2, None, None)),
    **_calls("fanotify_mark", (4, None, None)),
}

# Qt's classes that open or look at what a path names; their static calls that touch nothing on
# disk are listed beside them.
QT_CLASSES = (
    "QFile QFileInfo QDir QDirIterator QSaveFile QLockFile QTemporaryFile QTemporaryDir QStorageInfo "
    "QImageReader QImageWriter QFileSystemWatcher QSettings QFileSystemModel QMovie QPluginLoader QLibrary"
).split()
QT_PURE_STATICS = {
    "encodeName", "decodeName", "currentPath", "homePath", "tempPath", "rootPath", "separator", "cleanPath",
    "toNativeSeparators", "fromNativeSeparators", "isAbsolutePath", "isRelativePath", "listSeparator", "tr",
    "staticMetaObject", "supportedImageFormats", "supportedMimeTypes",
}
QT_PATH_STATICS = {"QFontDatabase": {"addApplicationFont"}}

# std::filesystem's calls that look at or change the file system (path arithmetic is left alone); a
# directory_entry made from a path looks at it, and the temporary folder is looked at before it is
# given.
FS_CALLS = (
    "exists is_regular_file is_directory is_symlink is_empty is_block_file is_character_file is_fifo "
    "is_socket is_other status symlink_status directory_iterator recursive_directory_iterator canonical "
    "weakly_canonical relative proximate file_size hard_link_count last_write_time space equivalent "
    "read_symlink copy copy_file copy_symlink create_directory create_directories create_hard_link "
    "create_symlink create_directory_symlink remove remove_all rename resize_file permissions "
    "directory_entry temp_directory_path"
).split()
# Of these, a call given a file_status tells the type from it and looks at nothing.
FS_STATUS_TESTS = {"exists", "is_regular_file", "is_directory", "is_symlink", "is_block_file",
                   "is_character_file", "is_fifo", "is_socket", "is_other"}

# The standard library's file streams, which open what a path names.
STREAMS = "basic_ifstream basic_ofstream basic_fstream ifstream ofstream fstream basic_filebuf filebuf".split()

IDENT = re.compile(r"[A-Za-z_]\w*")


def strip_code(text):
    """The text with comments and the insides of string and character literals blanked out (kept
    as the same number of characters and lines), so that only code is matched. String literals keep
    their quotes and are also returned by their start, for the checks that read a name argument."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            body = text[i:end]
            out.append('R"' + "".join(ch if ch == "\n" else " " for ch in body[2:-1]) + '"')
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            body = text[i + 1:j - 1]
            # A string keeps what it says where it is short and plain ("." and ".." among them), so
            # that the name argument of a call can be read; anything else is blanked.
            keep = c == '"' and re.fullmatch(r"[./]{0,2}", body) is not None
            out.append(text[i:j] if keep else c + " " * (j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(code, open_paren):
    """The arguments of the call whose "(" is at open_paren, split at the top level, and the index
    after its ")"; None where the call does not close."""
    depth = 0
    args = []
    start = open_paren + 1
    i = open_paren
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(code[start:i].strip())
                return args, i + 1
        elif c == "," and depth == 1:
            args.append(code[start:i].strip())
            start = i + 1
        i += 1
    return None, len(code)


def constants_of(code):
    """name -> [(place, initialiser)] of the constants a file defines (constexpr, const or a
    #define), in the order they stand, so that flags kept in one are read through it."""
    found = {}
    for m in re.finditer(r"\b(?:constexpr|const)\b[^;=(){}]*?\b([A-Za-z_]\w*)\s*=\s*([^;{}]+);", code):
        found.setdefault(m.group(1), []).append((m.start(), m.group(2)))
    for m in re.finditer(r"^\s*#\s*define\s+([A-Za-z_]\w*)\s+(.+)$", code, re.M):
        found.setdefault(m.group(1), []).append((m.start(), m.group(2)))
    return found


def constant_at(definitions, place):
    """The initialiser of a constant as a call at place sees it: the nearest definition above it (a
    name defined again in another function means that one there); where none stands above, every
    definition of the name: several of them cannot be told apart there, and are given and-ed, which
    shows no flag as surely set."""
    above = [value for at, value in definitions if at < place]
    if above or len(definitions) == 1:
        return (above or definitions[0][1:])[-1]
    return " & ".join("(" + value + ")" for _, value in definitions)


def expand_flags(text, constants, place, depth=0):
    if depth > 4:
        return text
    def replace(m):
        name = m.group(0)
        if name in constants and not name.startswith(("O_", "AT_")):
            return "(" + expand_flags(constant_at(constants[name], place), constants, place, depth + 1) + ")"
        return name
    return IDENT.sub(replace, text)


def top_level_split(text, separator):
    """text split at the separator where it stands outside brackets; "||" is never split at "|"."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == separator and depth == 0:
            if text.startswith(separator * 2, i):
                i += 2
                continue
            parts.append(text[start:i])
            start = i + 1
        i += 1
    parts.append(text[start:])
    return [part.strip() for part in parts]


def sets_flag(flags, flag):
    """Whether a flags expression surely holds the flag: it is or-ed in at the top level (directly
    or inside brackets that are themselves or-ed in). A flag only named (masked out with & ~, chosen
    with ?, toggled with ^) is not surely there."""
    if "?" in flags:
        return False
    for term in top_level_split(flags, "|"):
        if term == flag:
            return True
        if term.startswith("(") and term.endswith(")") and call_arguments(term, 0)[1] == len(term):
            if sets_flag(term[1:-1], flag):
                return True
    return False


def may_set_flag(flags, flag):
    """Whether a flags expression may hold the flag: it names it, or names anything that is not a
    flag constant or a number (a variable, a call), whose value cannot be read here."""
    for name in IDENT.findall(flags):
        if name == flag or not re.fullmatch(r"(?:O|AT|RESOLVE|STATX)_[A-Z0-9_]+", name):
            return True
    return False


def type_aliases(code):
    """name -> the class it stands for, of the names a file gives to Qt's file classes and the
    file streams: another name (using, typedef) and a class made from one (class X : public QFile)."""
    looked = r"\b(" + "|".join(QT_CLASSES + STREAMS) + r")\b"
    found = {}
    for m in re.finditer(r"\busing\s+([A-Za-z_]\w*)\s*=\s*([^;]+);", code):
        found[m.group(1)] = m.group(2)
    for m in re.finditer(r"\btypedef\s+([^;]+?)\s*\b([A-Za-z_]\w*)\s*;", code):
        found[m.group(2)] = m.group(1)
    for m in re.finditer(r"\b(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?:([^{;]+)\{", code):
        found[m.group(1)] = m.group(2)
    return {name: hit.group(1) for name, source in found.items() if (hit := re.search(looked, source))}


def line_of(code, index):
    return code.count("\n", 0, index) + 1


class Finding:
    def __init__(self, path, line, what):
        self.path, self.line, self.what = path, line, what


def judge_at_call(name, args, constants, place):
    """Why a call relative to a descriptor at place resolves a name by the kernel's lookup, or None."""
    name_index, flags_index, keep_flag = AT_CALLS[name]
    if any(re.fullmatch(r"(::)?AT_FDCWD", arg) for arg in args):
        return f"{name} from the working folder (AT_FDCWD)"
    if keep_flag is None:
        return None
    if flags_index is None or len(args) <= flags_index:
        return f"{name} with flags that cannot be read"
    target = args[name_index] if len(args) > name_index else ""
    flags = expand_flags(args[flags_index], constants, place)
    if keep_flag.endswith("!"):
        # These follow only where asked to.
        return f"{name} that may follow a link ({keep_flag[:-1]})" if may_set_flag(flags, keep_flag[:-1]) else None
    # ".", ".." and the descriptor itself are never a link.
    if target in ('"."', '".."'):
        return None
    if target == '""' and sets_flag(flags, "AT_EMPTY_PATH"):
        return None
    if name.startswith("openat") and sets_flag(flags, "O_CREAT") and sets_flag(flags, "O_EXCL"):
        return None
    if sets_flag(flags, keep_flag):
        return None
    if re.search(r"\b" + keep_flag + r"\b", flags):
        return f"{name} whose {keep_flag} is chosen at run time"
    return f"{name} without {keep_flag} (follows a link at the last step)"


def scan_text(path, text, known_aliases=None, code=None):
    """Every call in text (the file at path) that resolves a path by the kernel's lookup, with the
    markers found: (findings, pending markers). known_aliases: names other files give to the classes
    looked for (type_aliases), which this file may use; code: the text already stripped."""
    code = strip_code(text) if code is None else code
    raw_lines = text.split("\n")
    constants = constants_of(code)
    filesystem = r"(?:::)?(?:std::)?filesystem"
    aliases = set(re.findall(r"namespace\s+(\w+)\s*=\s*" + filesystem + r"\s*;", code))
    fs_prefix = r"(?:" + "|".join([filesystem] + [re.escape(a) for a in sorted(aliases)]) + r")::"
    hits = []  # (index, what)

    # The C library's path calls: a call, not a member, a declaration or a function of our own; by
    # their own name, from the global namespace or from std.
    for m in re.finditer(r"(?<![\w.>:~])(?:(?:::)?std::|::)?(" + "|".join(PATH_CALLS + ["remove"]) + r")\s*\(", code):
        before = code[max(0, m.start() - 40):m.start()]
        # A definition or declaration of a function of that name ("int open(" or "auto open =") is no call.
        if re.search(r"(\b(?:int|bool|void|auto|char|ssize_t|FILE|DIR)\s*\*?\s*|[\w>]\s+)$", before) and not re.search(
            r"\b(return|else|do|case)\s*$", before):
            continue
        args, _ = call_arguments(code, m.end() - 1)
        if not args or args == [""]:
            continue
        # std::remove of a range (three arguments) is the algorithm, not the C library's call.
        if m.group(1) == "remove" and len(args) != 1:
            continue
        hits.append((m.start(), f"{m.group(1)} by path"))
    # A raw call taken as a value (its address, or the global one named without a call) or named in
    # a macro, which a call through the pointer or the macro's name then makes unseen.
    raw_names = "|".join(PATH_CALLS + list(AT_CALLS))
    for m in re.finditer(r"(?:(?:[=(,{]|\breturn)\s*&\s*(?:::)?|(?<![\w:])::)(" + raw_names + r")\b(?!\s*\()", code):
        hits.append((m.start(1), f"{m.group(1)} taken as a value"))
    # In a macro, "stat" and its kin are as often the type (struct stat) and are left to the call.
    macro_names = "|".join(n for n in PATH_CALLS + list(AT_CALLS) if not n.startswith("stat"))
    for m in re.finditer(r"^[ \t]*#[ \t]*define[ \t]+(\w+)(.*)$", code, re.M):
        named = re.search(r"(?<![\w.>])(?:::)?(" + macro_names + r")\b(?!\s*\()", m.group(2))
        if named:
            hits.append((m.start(), f"{named.group(1)} named in the macro {m.group(1)}"))

    for m in re.finditer(r"(?<![\w.>:~])(?:::)?(" + "|".join(AT_CALLS) + r")\s*\(", code):
        args, _ = call_arguments(code, m.end() - 1)
        if not args or args == [""]:
            continue
        why = judge_at_call(m.group(1), args, constants, m.start())
        if why:
            hits.append((m.start(), why))

    # Another name for a class looked for is looked for too, by the name it stands for.
    names = dict(known_aliases or {})
    names.update(type_aliases(code))
    stands_for = {name: name for name in QT_CLASSES + STREAMS}
    stands_for.update(names)
    def shown(name):
        return name if stands_for.get(name, name) == name else f"{name} ({stands_for[name]})"
    classes = "|".join(QT_CLASSES + sorted(n for n, c in names.items() if c in QT_CLASSES))
    # A construction: QFile(path), QFile file(path), QFile file{path}, QFile file;, new QFile,
    # make_unique<QFile>(...).
    for m in re.finditer(
        r"\b(" + classes + r")\b(?:\s*[({]|\s+(?!const\b|override\b|final\b)[A-Za-z_]\w*\s*[({;=]|\s*>\s*\()",
        code,
    ):
        before = code[max(0, m.start() - 20):m.start()]
        if re.search(r"\b(class|struct|#include\s*<)\s*$", before):
            continue
        # QDir's, QFile's own namespaces of flags (QDir::Filters) and references never reach here:
        # they are followed by "::" or "&". An alias's own definition is no construction.
        if re.search(r"\busing\s+\w+\s*=\s*$", before):
            continue
        hits.append((m.start(), f"{shown(m.group(1))} by path"))
    for m in re.finditer(r"\bnew\s+(" + classes + r")\b", code):
        hits.append((m.start(), f"{shown(m.group(1))} by path"))
    for m in re.finditer(r"\b(" + classes + r")::([a-z]\w*)\s*\(", code):
        if m.group(2) in QT_PURE_STATICS:
            continue
        hits.append((m.start(), f"{shown(m.group(1))}::{m.group(2)} by path"))
    for cls, calls in QT_PATH_STATICS.items():
        for call in calls:
            for m in re.finditer(r"\b" + cls + r"::" + call + r"\s*\(", code):
                hits.append((m.start(), f"{cls}::{call} by path"))

    # The streams by any name: from std, brought in by a using, or another name given to them.
    streams = "|".join(STREAMS + sorted(n for n, c in names.items() if c in STREAMS))
    for m in re.finditer(r"(?<![\w.>:])(?:(?:::)?std::)?(" + streams + r")\b(?!\s*=)", code):
        if re.search(r"\b(?:class|struct|typedef|using)\s+$", code[max(0, m.start() - 20):m.start()]):
            continue
        hits.append((m.start(), f"std::{shown(m.group(1))} by path"))

    # std::filesystem's calls by their own name, where the file brings them in with a using.
    unqualified = set(FS_CALLS) if re.search(r"\busing\s+namespace\s+" + filesystem + r"\s*;", code) else set()
    unqualified |= set(re.findall(r"\busing\s+" + filesystem + r"::(\w+)\s*;", code)) & set(FS_CALLS)
    if unqualified:
        for m in re.finditer(r"(?<![\w.>:])(" + "|".join(sorted(unqualified)) + r")\s*\(", code):
            if m.group(1) in FS_STATUS_TESTS and "status" in code[m.end():m.end() + 40].split(")")[0].lower():
                continue
            hits.append((m.start(), f"std::filesystem::{m.group(1)} by path"))
    for m in re.finditer(fs_prefix + r"(" + "|".join(FS_CALLS) + r"|current_path)\b\s*(\(|\w)", code):
        call = m.group(1)
        args, _ = call_arguments(code, m.end() - 1) if m.group(2) == "(" else ([ "?" ], 0)
        if call == "current_path" and (args is None or args == [""] or (len(args) == 1 and "error" in args[0].lower())):
            # Asks where the process stands, which resolves no name.
            continue
        if call in FS_STATUS_TESTS and args and "status" in args[0].lower():
            continue
        hits.append((m.start(), f"std::filesystem::{call} by path"))

    findings, pending = [], []
    seen = set()
    for index, what in sorted(hits):
        line = line_of(code, index)
        if (line, what) in seen:
            continue
        seen.add((line, what))
        # The marker stands in the comment just above the call (the lines of comment right before
        # its first line), which formatting leaves where it is, or on a line of the call itself.
        paren = re.compile(r"[\w:<>\s]*\(").match(code, index)
        last = line_of(code, call_arguments(code, paren.end() - 1)[1]) if paren else line
        last = min(max(last, line), line + 8)
        candidates = list(range(line, last + 1))
        above = line - 1
        while above >= 1 and raw_lines[above - 1].strip().startswith("//"):
            candidates.append(above)
            above -= 1
        marker = None
        for number in candidates:
            marker = MARKER.search(raw_lines[number - 1]) if number - 1 < len(raw_lines) else None
            if marker:
                break
        if marker:
            if marker.group(1).strip().lower().startswith("pending"):
                pending.append(Finding(path, line, what))
            continue
        findings.append(Finding(path, line, what))
    return findings, pending


def read_pending(path):
    """The entries of the list of pending members: (file, text, reason, line number)."""
    entries = []
    if not path or not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as listed:
        for number, line in enumerate(listed, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            # The text of a line may hold " | " itself: the file is what comes before the first, the
            # reason what follows the last.
            first, last = line.find(" | "), line.rfind(" | ")
            parts = [line[:first].strip(), line[first + 3:last].strip(), line[last + 3:].strip()] if first < last else []
            if len(parts) != 3 or not all(parts):
                raise ValueError(f"{path}:{number}: not \"<file> | <text of the line> | <why>\"")
            entries.append((parts[0], parts[1], parts[2], number))
    return entries


def check_files(root, files, listed):
    """The calls found in files, the pending ones (marked, or matched by an entry of listed) and the
    entries of listed that matched none: (findings, pending, stale)."""
    used = set()
    all_findings, all_pending = [], []
    sources = []
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        sources.append((path, text, strip_code(text)))
    # A header's other name for a class looked for is used by the files that include it.
    known = {}
    for _, _, code in sources:
        known.update(type_aliases(code))
    for path, text, code in sources:
        relative = os.path.relpath(path, root)
        findings, pending = scan_text(relative, text, known, code)
        lines = text.split("\n")
        for finding in findings:
            entry = next((e for e in listed if e[0] == relative and e[1] in lines[finding.line - 1]), None)
            if entry:
                used.add(entry[3])
                all_pending.append(finding)
            else:
                all_findings.append(finding)
        all_pending += pending
    return all_findings, all_pending, [e for e in listed if e[3] not in used]


def program_sources(root):
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if not os.path.isdir(full) or top.startswith((".", "build")) or top in EXCLUDED_TOP:
            continue
        if not os.path.exists(os.path.join(full, "CMakeLists.txt")):
            continue
        for folder, dirs, files in os.walk(full):
            dirs[:] = sorted(d for d in dirs if d != "tests" and not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


# The self-test: each sample is one line of code, and whether the check must find it. The marked
# lines are given with their marker.
SELF_TEST = [
    # Raw calls, which the check must find.
    (True, 'int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);'),
    (True, 'int fd = open(path.c_str(), O_RDONLY);'),
    (True, 'if (::stat(path.c_str(), &info) != 0)'),
    (True, 'if (lstat(name, &info) == 0)'),
    (True, 'return ::access(path.c_str(), R_OK) == 0;'),
    (True, 'char* resolved = ::realpath(path.c_str(), nullptr);'),
    (True, 'FILE* file = fopen(path.c_str(), "rb");'),
    (True, 'DIR* dir = ::opendir(folder.c_str());'),
    (True, 'fd.Reset(::openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW));'),
    (True, 'fd.Reset(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC));'),
    (True, 'fd.Reset(::openat(folder, name.c_str(), kLooseFlags));'),
    (True, '::fstatat(folder, name.c_str(), &info, 0);'),
    (True, '::fstatat(AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);'),
    (True, '::statx(dirFd, name, follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info);'),
    (True, '::faccessat(folder, name.c_str(), W_OK, 0);'),
    (True, '::readlinkat(AT_FDCWD, path, buffer, size);'),
    (True, 'const QFileInfo info(path);'),
    (True, 'return m_files.icon(QFileInfo(QString::fromStdString(path)));'),
    (True, 'QFile file(name);'),
    (True, 'if (QFile::exists(name))'),
    (True, 'const QDir dir(folder);'),
    (True, 'QDirIterator it(folder, QDir::Files);'),
    (True, 'QSaveFile out(path);'),
    (True, 'm_lock = std::make_unique<QLockFile>(path);'),
    (True, 'std::ifstream file(path, std::ios::binary);'),
    (True, 'std::ofstream out(path);'),
    (True, 'if (std::filesystem::exists(path))'),
    (True, 'if (!fs::is_regular_file(path, error))'),
    (True, 'for (const auto& entry : std::filesystem::directory_iterator(folder, error))'),
    (True, 'const auto real = std::filesystem::canonical(path);'),
    (True, 'const auto size = std::filesystem::file_size(name, error);'),
    (True, 'QFontDatabase::addApplicationFont(path);'),
    (True, 'x = ::open(path, O_RDONLY); // raw-lookup:'),
    # Raw calls by a way round the plain forms.
    (True, 'fd.Reset(::openat(folder, name.c_str(), O_RDONLY | (follow ? 0 : O_NOFOLLOW)));'),
    (True, 'fd.Reset(::openat(folder, name.c_str(), kStrictFlags & ~O_NOFOLLOW));'),
    (True, 'fd.Reset(::openat(folder, name.c_str(), kStrictFlags ^ O_NOFOLLOW));'),
    (True, '::symlinkat(target, AT_FDCWD, path);'),
    (True, '::renameat(folder, name, AT_FDCWD, path);'),
    (True, '::linkat(from, name, to, other, AT_SYMLINK_FOLLOW);'),
    (True, '::linkat(from, name, to, other, linkFlags);'),
    (True, 'FILE* file = std::fopen(path.c_str(), "rb");'),
    (True, 'std::remove(path.c_str());'),
    (True, 'auto opener = &::open;'),
    (True, 'const auto look = ::stat64;'),
    (True, '#define OPEN_IT fopen'),
    (True, 'using TFile = QFile; TFile file(path);'),
    (True, 'typedef QFileInfo TInfo; const TInfo info(path);'),
    (True, 'class TLog : public QFile { }; TLog log(path);'),
    (True, 'using TIn = std::ifstream; TIn in(path);'),
    (True, 'using std::ifstream; ifstream in(path);'),
    (True, 'using namespace std::filesystem; if (exists(path))'),
    (True, 'using std::filesystem::file_size; const auto size = file_size(path);'),
    (True, 'if (filesystem::exists(path))'),
    # Calls that keep to the rule, and marked ones, which the check must leave alone.
    (False, 'fd.Reset(::openat(held.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));'),
    (False, 'fd.Reset(::openat(folder, name.c_str(), kStrictFlags));'),
    (False, 'TFileDescriptor up(::openat(here.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));'),
    (False, 'TFileDescriptor again(::openat(end.Get(), ".", O_RDONLY | O_DIRECTORY));'),
    (False, '::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);'),
    (False, '::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &info);'),
    (False, '::readlinkat(linkFd, "", buffer, size);'),
    (False, '::unlinkat(folder, name.c_str(), 0);'),
    (False, 'fd.Reset(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));'),
    (False, 'const auto open = [&] { return 0; }; int error = open();'),
    (False, 'reader.open(path);'),
    (False, 'file->stat(path);'),
    (False, 'bool TThing::open(const std::string& path)'),
    (False, 'struct stat info;'),
    (False, 'const std::string name = QFile::encodeName(text).toStdString();'),
    (False, 'const QDir::Filters filter = model->filter();'),
    (False, 'QString type(const QFileInfo& info) const override'),
    (False, 'const std::string here = QFile::encodeName(QDir::currentPath()).toStdString();'),
    (False, 'const auto relative = std::filesystem::path(path).lexically_normal();'),
    (False, 'const auto working = std::filesystem::current_path(error);'),
    (False, 'if (std::filesystem::is_regular_file(status))'),
    (False, '// ::open(path, O_RDONLY) in a comment'),
    (False, 'const char* text = "::open(path) stat(x)";'),
    (False, 'const int fd = ::open("/", O_PATH | O_CLOEXEC); // raw-lookup: the root, where every walk starts'),
    (False, 'const QFileInfo info(path); // raw-lookup: pending'),
    (False, 'fd.Reset(::openat(folder, name.c_str(), O_RDONLY | (O_NOFOLLOW | O_CLOEXEC)));'),
    (False, 'fd.Reset(::openat(folder, name.c_str(), openFlags | O_NOFOLLOW));'),
    (False, '::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH);'),
    (False, 'names.erase(std::remove(names.begin(), names.end(), ""), names.end());'),
    (False, 'void Follow(const QFile& file, bool& open, TOpen&& opener);'),
    (False, 'if (ready && open) return;'),
    (False, 'struct stat info; if (::fstat(fd, &info) != 0)'),
]
# Each call, class and stream the check names, in its plainest form, which it must find.
SELF_TEST += [(True, f"int r = {name}(path, 0);") for name in PATH_CALLS]
SELF_TEST += [(True, f"int r = ::{name}({'a, ' * (how[0] - 1)}AT_FDCWD, path, b, c, d);") for name, how in AT_CALLS.items()]
SELF_TEST += [(True, f"{name} thing(path);") for name in QT_CLASSES]
SELF_TEST += [(True, f"std::{name} thing(path);") for name in STREAMS]
SELF_TEST += [(True, f"auto r = std::filesystem::{name}(path);") for name in FS_CALLS]
SELF_TEST += [(True, f"{cls}::{call}(path);") for cls, calls in QT_PATH_STATICS.items() for call in calls]
SELF_TEST += [(False, f"auto r = QDir::{name}(x);") for name in QT_PURE_STATICS]


def self_test():
    header = "namespace fs = std::filesystem;\nconstexpr int kStrictFlags = O_RDONLY | O_NOFOLLOW;\nconstexpr int kLooseFlags = O_RDONLY;\n"
    failures = 0
    for must_find, sample in SELF_TEST:
        found, _ = scan_text("sample.cpp", header + sample + "\n")
        if bool(found) != must_find:
            failures += 1
            print(f"self-test: {'missed' if must_find else 'wrongly found'}: {sample}", file=sys.stderr)
    # A marker in the comment right above a call counts for it, and one above a line of code between
    # does not.
    found, _ = scan_text("sample.cpp", "// raw-lookup: the root\n// more words\nint fd = ::open(path, O_RDONLY);\n")
    found2, _ = scan_text("sample.cpp", "// raw-lookup: the root\nint a = 0;\nint fd = ::open(path, O_RDONLY);\n")
    if found or len(found2) != 1:
        failures += 1
        print("self-test: a marker above a call was judged wrongly", file=sys.stderr)
    # A marker at the end of a call broken over lines counts for it.
    found, _ = scan_text("sample.cpp", "int fd = ::open(path,\n    O_RDONLY); // raw-lookup: the root\n")
    if found:
        failures += 1
        print("self-test: a marker after a call broken over lines was not taken", file=sys.stderr)
    # A marker counts for its own call only: a raw call on the next line is still found.
    found, _ = scan_text("sample.cpp", "int a = 0; // raw-lookup: the root\nint fd = ::open(path, O_RDONLY);\n")
    if len(found) != 1:
        failures += 1
        print("self-test: a marker on another line let a raw call pass", file=sys.stderr)
    # A pending marker is counted, so that --strict can fail on it.
    _, pending = scan_text("sample.cpp", "QFileInfo info(path); // raw-lookup: pending\n")
    if len(pending) != 1:
        failures += 1
        print("self-test: a pending marker was not counted", file=sys.stderr)
    # A constant defined again in another function is read where the call stands: the one without
    # the flag is found, the one with it is not.
    found, _ = scan_text("sample.cpp", "void A() { constexpr int kF = O_RDONLY | O_NOFOLLOW; ::openat(d, n, kF); }\n"
                                       "void B() { constexpr int kF = O_RDONLY; ::openat(d, n, kF); }\n")
    if [f.line for f in found] != [2]:
        failures += 1
        print("self-test: a constant defined twice was read wrongly", file=sys.stderr)
    # Another name a header gives a class is looked for in the files that use it.
    found, _ = scan_text("sample.cpp", "TLogFile log(path);\n", {"TLogFile": "QFile"})
    if len(found) != 1:
        failures += 1
        print("self-test: another file's name for a class was not looked for", file=sys.stderr)
    # The list of pending members: an entry keeps its call whatever line it moved to, another call in
    # the file is still found, and an entry that matches nothing is stale.
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "platform"))
        source = os.path.join(root, "platform", "Sample.cpp")
        with open(source, "w", encoding="utf-8") as out:
            out.write("\n\nint a = ::open(path.c_str(), O_RDONLY);\nint b = ::stat(other.c_str(), &info);\n")
        listed = [("platform/Sample.cpp", "::open(path.c_str(), O_RDONLY)", "pending", 1),
                  ("platform/Sample.cpp", "::lstat(gone", "pending", 2)]
        found, pending, stale = check_files(root, [source], listed)
        if [f.line for f in found] != [4] or [f.line for f in pending] != [3] or [e[3] for e in stale] != [2]:
            failures += 1
            print("self-test: the list of pending members was judged wrongly", file=sys.stderr)
    total = len(SELF_TEST) + 7
    if failures:
        print(f"self-test: {failures} of {total} samples judged wrongly", file=sys.stderr)
        return 1
    print(f"self-test: {total} samples judged as expected")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--pending", default=None, help="the list of pending members (default: tools/raw_lookups_pending.txt)")
    parser.add_argument("--strict", action="store_true", help="fail on pending members too")
    parser.add_argument("--self-test", action="store_true", help="judge the built-in samples")
    parser.add_argument("files", nargs="*", help="check these files only")
    options = parser.parse_args()
    if options.self_test:
        return self_test()
    files = options.files or list(program_sources(options.root))
    if not files:
        print(f"no program sources below {options.root}", file=sys.stderr)
        return 2
    try:
        listed = read_pending(options.pending or os.path.join(options.root, "tools", "raw_lookups_pending.txt"))
    except ValueError as error:
        print(error, file=sys.stderr)
        return 2
    all_findings, all_pending, stale = check_files(options.root, files, listed)
    stale = stale if not options.files else []
    for finding in all_findings:
        print(f"{finding.path}:{finding.line}: {finding.what}: resolves a name by the kernel's lookup; "
              "use the walk by the rule of links (platform/FileSearch.h, platform/HeldFolders.h) or "
              "give the reason on the line (// raw-lookup: <why>)", file=sys.stderr)
    for finding in all_pending:
        print(f"{finding.path}:{finding.line}: {finding.what}: pending", file=sys.stderr if options.strict else sys.stdout)
    for entry in stale:
        print(f"tools/raw_lookups_pending.txt:{entry[3]}: {entry[0]} | {entry[1]}: matches no call by path any more; "
              "remove the entry", file=sys.stderr)
    print(f"{len(files)} files checked: {len(all_findings)} calls by path without a reason, "
          f"{len(all_pending)} pending, {len(stale)} stale entries")
    return 1 if all_findings or stale or (options.strict and all_pending) else 0


if __name__ == "__main__":
    sys.exit(main())
