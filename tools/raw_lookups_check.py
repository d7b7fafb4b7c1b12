#!/usr/bin/env python3
"""The check that keeps the one door for names from outside: it fails where a source file of the
program (every subsystem folder, platform/ among them; tests, fuzz targets, benchmarks, tools and the
test support aside) looks at or opens a file by its path, so that the kernel's own lookup follows
every link on the way, instead of through the walk by the rule of links (platform/HeldFolders,
platform/FileSearch).

What counts as such a call:
- the C library's calls by path: open, creat, fopen, opendir, stat, lstat, access, realpath, readlink,
  statfs, truncate, chmod, chown, unlink, rmdir, mkdir, mkfifo, rename, ...;
- the calls relative to a descriptor (openat, fstatat, statx, faccessat, readlinkat, ...) from the
  working folder (AT_FDCWD), and those of them that follow a link at their last step: an openat
  without O_NOFOLLOW, a look without AT_SYMLINK_NOFOLLOW, unless the name is "." or ".." (never a
  link) or "" (the descriptor itself). Flags held in a constant of the same file are read from it; a
  flag chosen at run time (a "?" in the flags) cannot be shown not to follow, and counts;
- Qt's classes that open or look by path (QFile, QFileInfo, QDir, QDirIterator, QSaveFile,
  QLockFile, QStorageInfo, QImageReader, ...) constructed or asked through their static calls (the
  pure ones, such as QFile::encodeName or QDir::currentPath, aside), and a font added by its path;
- the standard library's file streams and the std::filesystem calls that look at the file system.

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
EXCLUDED_TOP = {"tests", "fuzz", "bench", "tools", "testsupport", "scripts", "cmake", "checksums-data", "localisation-data"}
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
# that keeps them from following a link at the last step (None: they never follow it there).
AT_CALLS = {
    "openat": (1, 2, "O_NOFOLLOW"),
    "openat64": (1, 2, "O_NOFOLLOW"),
    "fstatat": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "fstatat64": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "newfstatat": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "statx": (1, 2, "AT_SYMLINK_NOFOLLOW"),
    "faccessat": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "faccessat2": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "utimensat": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "fchmodat": (1, 3, "AT_SYMLINK_NOFOLLOW"),
    "fchownat": (1, 4, "AT_SYMLINK_NOFOLLOW"),
    "name_to_handle_at": (1, 4, "AT_SYMLINK_FOLLOW!"),
    "readlinkat": (1, None, None),
    "unlinkat": (1, None, None),
    "mkdirat": (1, None, None),
    "mkfifoat": (1, None, None),
    "mknodat": (1, None, None),
    "renameat": (1, None, None),
    "renameat2": (1, None, None),
    "symlinkat": (2, None, None),
    "linkat": (1, 4, "AT_SYMLINK_FOLLOW!"),
    "fanotify_mark": (None, None, None),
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

# std::filesystem's calls that look at or change the file system (path arithmetic is left alone).
FS_CALLS = (
    "exists is_regular_file is_directory is_symlink is_empty is_block_file is_character_file is_fifo "
    "is_socket is_other status symlink_status directory_iterator recursive_directory_iterator canonical "
    "weakly_canonical relative proximate file_size hard_link_count last_write_time space equivalent "
    "read_symlink copy copy_file copy_symlink create_directory create_directories create_hard_link "
    "create_symlink create_directory_symlink remove remove_all rename resize_file permissions"
).split()
# Of these, a call given a file_status tells the type from it and looks at nothing.
FS_STATUS_TESTS = {"exists", "is_regular_file", "is_directory", "is_symlink", "is_block_file",
                   "is_character_file", "is_fifo", "is_socket", "is_other"}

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
    """name -> initialiser of the constants a file defines (constexpr, const or a #define), so that
    flags kept in one are read through it."""
    found = {}
    for m in re.finditer(r"\b(?:constexpr|const)\b[^;=(){}]*?\b([A-Za-z_]\w*)\s*=\s*([^;{}]+);", code):
        found.setdefault(m.group(1), m.group(2))
    for m in re.finditer(r"^\s*#\s*define\s+([A-Za-z_]\w*)\s+(.+)$", code, re.M):
        found.setdefault(m.group(1), m.group(2))
    return found


def expand_flags(text, constants, depth=0):
    if depth > 4:
        return text
    def replace(m):
        name = m.group(0)
        if name in constants and not name.startswith(("O_", "AT_")):
            return "(" + expand_flags(constants[name], constants, depth + 1) + ")"
        return name
    return IDENT.sub(replace, text)


def line_of(code, index):
    return code.count("\n", 0, index) + 1


class Finding:
    def __init__(self, path, line, what):
        self.path, self.line, self.what = path, line, what


def judge_at_call(name, args, constants):
    """Why a call relative to a descriptor resolves a name by the kernel's lookup, or None."""
    name_index, flags_index, keep_flag = AT_CALLS[name]
    if name_index is None:
        return None
    if args and re.fullmatch(r"(::)?AT_FDCWD", args[0]):
        return f"{name} from the working folder (AT_FDCWD)"
    if keep_flag is None:
        return None
    if flags_index is None or len(args) <= flags_index:
        return f"{name} with flags that cannot be read"
    target = args[name_index] if len(args) > name_index else ""
    flags = expand_flags(args[flags_index], constants)
    if keep_flag.endswith("!"):
        # These follow only where asked to.
        return f"{name} that follows a link ({keep_flag[:-1]})" if keep_flag[:-1] in flags or "?" in flags else None
    # ".", ".." and the descriptor itself are never a link.
    if target in ('"."', '".."'):
        return None
    if target == '""' and "AT_EMPTY_PATH" in flags:
        return None
    if name.startswith("openat") and "O_CREAT" in flags and "O_EXCL" in flags and "?" not in flags:
        return None
    if keep_flag in flags and "?" not in flags:
        return None
    if keep_flag in flags:
        return f"{name} whose {keep_flag} is chosen at run time"
    return f"{name} without {keep_flag} (follows a link at the last step)"


def scan_text(path, text):
    """Every call in text (the file at path) that resolves a path by the kernel's lookup, with the
    markers found: (findings, pending markers)."""
    code = strip_code(text)
    raw_lines = text.split("\n")
    constants = constants_of(code)
    aliases = set(re.findall(r"namespace\s+(\w+)\s*=\s*(?:::)?std::filesystem\s*;", code))
    fs_prefix = r"(?:(?:::)?std::filesystem|" + "|".join(map(re.escape, sorted(aliases))) + r")::" if aliases else r"(?:::)?std::filesystem::"
    hits = []  # (index, what)

    # The C library's path calls: a call, not a member, a declaration or a function of our own.
    for m in re.finditer(r"(?<![\w.>:~])(?:::)?(" + "|".join(PATH_CALLS) + r")\s*\(", code):
        before = code[max(0, m.start() - 40):m.start()]
        # A definition or declaration of a function of that name ("int open(" or "auto open =") is no call.
        if re.search(r"(\b(?:int|bool|void|auto|char|ssize_t|FILE|DIR)\s*\*?\s*|[\w>]\s+)$", before) and not re.search(
            r"\b(return|else|do|case)\s*$", before):
            continue
        args, _ = call_arguments(code, m.end() - 1)
        if not args or args == [""]:
            continue
        hits.append((m.start(), f"{m.group(1)} by path"))

    for m in re.finditer(r"(?<![\w.>:~])(?:::)?(" + "|".join(AT_CALLS) + r")\s*\(", code):
        args, _ = call_arguments(code, m.end() - 1)
        if not args or args == [""]:
            continue
        why = judge_at_call(m.group(1), args, constants)
        if why:
            hits.append((m.start(), why))

    classes = "|".join(QT_CLASSES)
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
        # they are followed by "::" or "&".
        hits.append((m.start(), f"{m.group(1)} by path"))
    for m in re.finditer(r"\bnew\s+(" + classes + r")\b", code):
        hits.append((m.start(), f"{m.group(1)} by path"))
    for m in re.finditer(r"\b(" + classes + r")::([a-z]\w*)\s*\(", code):
        if m.group(2) in QT_PURE_STATICS:
            continue
        hits.append((m.start(), f"{m.group(1)}::{m.group(2)} by path"))
    for cls, calls in QT_PATH_STATICS.items():
        for call in calls:
            for m in re.finditer(r"\b" + cls + r"::" + call + r"\s*\(", code):
                hits.append((m.start(), f"{cls}::{call} by path"))

    for m in re.finditer(r"\bstd::(basic_ifstream|basic_ofstream|basic_fstream|ifstream|ofstream|fstream|basic_filebuf|filebuf)\b", code):
        hits.append((m.start(), f"std::{m.group(1)} by path"))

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
    for path in files:
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        findings, pending = scan_text(relative, text)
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
]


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
    if failures:
        print(f"self-test: {failures} of {len(SELF_TEST) + 5} samples judged wrongly", file=sys.stderr)
        return 1
    print(f"self-test: {len(SELF_TEST) + 5} samples judged as expected")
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
