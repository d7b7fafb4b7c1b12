#!/usr/bin/env python3
"""The check that keeps the one door for names from outside, by what the compiler made of the program:
the undefined symbols each object file of the program's libraries and of the runeshift executable
takes from the C library, the toolkit and the standard library. Whatever the spelling of a call (an
alias, a macro, a template, a call through brackets or through syscall), the object names the
function it reaches, so a call that looks up a name by the kernel's own lookup cannot hide there.

An object fails where it takes, outside the list of allowed ones (tools/link_symbols_allowed.txt):
- a call that names a file by its path (open, stat, access, realpath, fopen, opendir, link, symlink,
  rename, unlink, mkdir, nftw, glob, dlopen, acl_get_file, inotify_add_watch, a socket's name,
  syscall, which reaches any of them by number, dlsym, which reaches any of them by name, ...);
- a call relative to a descriptor (openat, fstatat, statx, readlinkat, unlinkat, ...): the walk by the
  rule of links is made of them, so they are allowed in the units that make the walk alone, and the
  traced check of the whole program (app/tests/link_lookups_trace.py) reads their flags and names;
- a call that starts a program (exec*, posix_spawn, system, popen, QProcess) or opens an address
  (QDesktopServices::openUrl);
- the toolkit's classes made or asked by a path (QFile, QFileInfo, QDir, QDirIterator, QSaveFile,
  QLockFile, QStorageInfo, QSettings, QImage, QPixmap, QIcon, QImageReader, QMimeDatabase's look
  at a file, QTranslator::load, QLibrary, QPluginLoader, ...);
- the standard library's file streams and the std::filesystem calls that touch the disk.

Each finding is named "<unit> | <symbol>": the unit is the source the object was compiled from,
relative to the source root (platform/LinkWalk.cpp), and the symbol the function without its
parameters (openat, QFile::QFile, std::filesystem::status), or the class alone where each of its
members counts (QProcess, QLockFile, QDirIterator). The allowed list holds such pairs, each
with its reason; a reason that says the call is still to be mended ("pending") is no reason. An
entry whose unit the build's list names and which matches no finding any more fails the check, so
that the list only shrinks with the code and a unit left unread cannot pass for one without such calls.

The objects come from a list the build writes (one "<library> <object file>" a line, for every
library of the program and the executable): each library named must bring at least one object that
is there, so a library left out of the build's list, or a build that made none, fails instead of
passing unread.

Usage: link_symbols_check.py --objects FILE --build-dir DIR --allowed FILE [--nm NM]
       link_symbols_check.py --self-test --objects FILE --build-dir DIR --planted-sources DIR [--nm NM]
Exit 0 when no object takes such a call outside the allowed list, 1 with each finding on stderr,
2 for a wrong use or objects that cannot be read. The self-test runs the check as its own process
over objects compiled from planted sources (each "// finds: <symbol>" line of a planted source names
a finding the check must report for it), over a list without objects and over a list naming a
library whose objects are gone, and requires each to fail as it should.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# The C library's calls that look up a name by the kernel's lookup, from the working folder or the
# root, or that reach any other call unseen (syscall by number, dlsym by name).
BY_PATH = set("""
open open64 __open_2 __open64_2 creat creat64 fopen fopen64 freopen freopen64 opendir scandir scandir64
stat stat64 lstat lstat64 __xstat __xstat64 __lxstat __lxstat64 access euidaccess eaccess realpath
__realpath_chk canonicalize_file_name readlink __readlink_chk statfs statfs64 statvfs statvfs64
truncate truncate64 chdir chroot chmod lchmod chown lchown unlink rmdir mkdir mkfifo mknod __xmknod
rename remove link symlink utime utimes lutimes setxattr lsetxattr getxattr lgetxattr listxattr
llistxattr removexattr lremovexattr nftw nftw64 ftw ftw64 fts_open glob glob64 dlopen dlmopen dlsym
dlvsym acl_get_file acl_set_file acl_delete_def_file acl_extended_file acl_extended_file_nofollow
inotify_add_watch fanotify_mark syscall mkstemp mkstemp64 mkostemp mkostemp64 mkstemps mkostemps
mkdtemp tmpfile tmpfile64 tmpnam tempnam pathconf mount umount umount2 swapon swapoff bind connect
shm_open shm_unlink sem_open sem_unlink mq_open mq_unlink catopen
""".split())
# Calls relative to a descriptor: the walk's own steps, allowed only in the units that make the walk.
AT_CALLS = set("""
openat openat64 __openat_2 __openat64_2 fstatat fstatat64 __fxstatat __fxstatat64 statx faccessat
faccessat2 readlinkat __readlinkat_chk unlinkat mkdirat mkfifoat mknodat __xmknodat renameat renameat2
linkat symlinkat fchmodat fchownat utimensat futimesat name_to_handle_at scandirat
""".split())
# Calls that start a program.
STARTS = set("execl execlp execle execv execvp execvpe execve execveat fexecve posix_spawn posix_spawnp system popen".split())

# The toolkit's classes: for each, the members that look at, open or change what a path names, or
# start a program. "*" is every member; a member followed by "(" counts only where its parameters
# take a text or a path (a name), so that a copy, a descriptor or a device passes.
NAME_PARAMETER = re.compile(r"\bQString\b|\bQStringList\b|\bQList<QString>|\bQDir\b|\bQFile\b|\bQFileInfo\b|"
                            r"filesystem::path|(?<!unsigned )\bchar const\*(?! const\*)|\bQUrl\b")
QT_MEMBERS = {
    "QFile": "QFile( setFileName exists( remove( rename( link( copy( symLinkTarget( permissions( "
             "setPermissions( resize( moveToTrash(",
    "QFileInfo": "QFileInfo( setFile exists(",
    "QDirIterator": "*",
    "QSaveFile": "QSaveFile( setFileName",
    "QLockFile": "*",
    "QTemporaryFile": "*",
    "QTemporaryDir": "*",
    "QStorageInfo": "QStorageInfo( setPath mountedVolumes root",
    "QSettings": "QSettings setPath",
    "QImage": "QImage( load( save(",
    "QPixmap": "QPixmap( load( save(",
    "QIcon": "QIcon( addFile",
    "QImageReader": "QImageReader( setFileName",
    "QImageWriter": "QImageWriter( setFileName",
    "QMovie": "QMovie( setFileName",
    "QPicture": "load( save(",
    "QMimeDatabase": "mimeTypeForFile",
    "QTranslator": "load(",
    "QLibrary": "*",
    "QPluginLoader": "QPluginLoader( setFileName",
    "QProcess": "*",
    "QDesktopServices": "openUrl",
    "QFontDatabase": "addApplicationFont",
    "QResource": "registerResource(",
    "QFileSystemWatcher": "*",
    "QFileSystemModel": "setRootPath index( mkdir rmdir remove",
    "QFileIconProvider": "icon(",
    "QLocalServer": "listen( removeServer",
    "QLocalSocket": "connectToServer( setServerName",
    "QCoreApplication": "addLibraryPath setLibraryPaths",
    "QStandardPaths": "locate locateAll findExecutable",
    "QTextBrowser": "setSource setSearchPaths",
}
# QDir: every member but those that only reckon with the text of a path, its own settings, or copy.
QDIR_PURE = set("""
~QDir operator= operator== operator!= swap path absolutePath filePath absoluteFilePath relativeFilePath
dirName cleanPath toNativeSeparators fromNativeSeparators isAbsolutePath isRelativePath homePath tempPath
rootPath currentPath separator listSeparator match nameFilters setNameFilters filter setFilter sorting
setSorting isAbsolute isRelative
""".split())
# std::filesystem: the path's arithmetic and the error's type touch nothing; asking where the process
# stands (current_path without a path) resolves no name, and absolute puts that in front of a relative
# path without looking at it.
FS_PURE = re.compile(r"^std::filesystem::(?:path|filesystem_error|hash_value|operator|__detail::__throw|absolute$)")
STREAMS = re.compile(r"std::basic_(?:i|o)?fstream<|std::(?:basic_filebuf|__basic_file)<[^>]*(?:<[^>]*>)?[^>]*>::open\(")

OBJECT_PATH = re.compile(r"^(.*?)/?CMakeFiles/[^/]+\.dir/(.*)\.o(?:bj)?$")


def normalised(symbol):
    """The demangled symbol without the library's inline namespaces and the words before a special
    name ("typeinfo for ", "vtable for ", "VTT for ", ...)."""
    symbol = re.sub(r"^(?:typeinfo(?: name)?|vtable|VTT|construction vtable|guard variable|non-virtual thunk|"
                    r"virtual thunk|covariant return thunk) (?:for|to) ", "", symbol)
    symbol = symbol.replace("std::__cxx11::", "std::").replace("std::filesystem::__cxx11::", "std::filesystem::")
    symbol = re.sub(r"\[abi:\w+\]", "", symbol)
    return symbol.replace("std::__1::", "std::")


def split_function(symbol):
    """(qualified name, parameters) of a demangled function, without the return type a template's
    name carries; parameters None where it has none."""
    depth, start = 0, 0
    i = 0
    while i < len(symbol):
        c = symbol[i]
        if symbol.startswith("operator", i):
            # An operator's own brackets and angles are part of its name.
            m = re.match(r"operator(?:\(\)|\[\]|[^\w\s(]+|\s+\w[\w:]*)", symbol[i:])
            i += len(m.group(0)) if m else len("operator")
            continue
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == " " and depth == 0:
            start = i + 1
        elif c == "(" and depth == 0:
            return symbol[start:i], symbol[i + 1:symbol.rfind(")")]
        i += 1
    return symbol[start:], None


def top_level_parts(name):
    """The parts of a qualified name, split at each "::" outside a template's arguments."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth == 0 and name.startswith("::", i) and i >= start:
            parts.append(name[start:i])
            start = i + 2
    parts.append(name[start:])
    return [part for part in parts if part]


def classify(symbol):
    """(symbol as the allowed list names it, what it does) of an undefined symbol that the rule
    forbids, or None."""
    symbol = normalised(symbol)
    if symbol in BY_PATH:
        return symbol, "names a file by its path"
    if symbol in AT_CALLS:
        return symbol, "looks up a name from a descriptor (the walk's own step)"
    if symbol in STARTS:
        return symbol, "starts a program"
    stream = STREAMS.search(symbol)
    if stream:
        name = re.match(r"std::(?:basic_)?(\w+)", stream.group(0)).group(1)
        return f"std::{name}", "opens a file stream by its path"
    name, parameters = split_function(symbol)
    if name.startswith("std::filesystem::"):
        if FS_PURE.match(name) or (name == "std::filesystem::current_path" and parameters in ("", "std::error_code&")):
            return None
        shown = re.match(r"std::filesystem::(\w+)", name).group(0)
        return shown, "touches the disk by a path"
    parts = top_level_parts(name)
    if len(parts) < 2:
        return None
    cls, member = parts[-2], parts[-1]
    member = re.sub(r"<.*$", "", member)
    shown = f"{cls}::{member}"
    # A copy or a move of an object already made passes; making it was judged where it was made.
    if member == cls and parameters in (f"{cls} const&", f"{cls}&&"):
        return None
    if cls == "QDir":
        if member in QDIR_PURE:
            return None
        if member == "QDir" and parameters is not None and not NAME_PARAMETER.search(parameters):
            return None
        return shown, "looks up a path"
    members = QT_MEMBERS.get(cls)
    if members is None:
        return None
    what = "starts a program" if cls == "QProcess" else ("opens an address" if cls == "QDesktopServices"
                                                          else "looks up a path")
    for wanted in members.split():
        if wanted == "*":
            # Every use of the class is one: the list names the class.
            return cls, what
        if wanted.endswith("("):
            if member == wanted[:-1] and parameters is not None and NAME_PARAMETER.search(parameters):
                return shown, what
        elif member == wanted:
            return shown, what
    return None


def unit_of(object_path, build_dir):
    """The source an object was compiled from, relative to the source root as the build's folders
    mirror it: <build>/platform/CMakeFiles/rs_platform.dir/LinkWalk.cpp.o is platform/LinkWalk.cpp."""
    relative = os.path.relpath(object_path, build_dir)
    m = OBJECT_PATH.match(relative)
    if not m:
        return relative
    return os.path.normpath(os.path.join(m.group(1), m.group(2).replace("__/", "../")))


def read_objects(path):
    """library -> [object files] of the build's list."""
    libraries = {}
    with open(path, encoding="utf-8") as listed:
        for number, line in enumerate(listed, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            library, _, object_file = line.partition(" ")
            libraries.setdefault(library, [])
            if object_file.strip():
                libraries[library].append(object_file.strip())
    return libraries


def read_allowed(path):
    """[(unit, symbol, reason, line number)] of the allowed list; ValueError for a wrong line."""
    entries = []
    with open(path, encoding="utf-8") as listed:
        for number, line in enumerate(listed, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [part.strip() for part in line.split(" | ")]
            if len(parts) != 3 or not all(parts):
                raise ValueError(f"{path}:{number}: not \"<unit> | <symbol> | <why>\"")
            if re.match(r"(?i)pending\b|todo\b|fixme\b", parts[2]):
                raise ValueError(f"{path}:{number}: \"{parts[2]}\" is no reason: mend the call instead")
            # Several units joined by ", " share one entry: a call the compiler makes inline in one build
            # and out of line in another (the standard library's stop token waiting on a futex) lands
            # in a different unit, and the entry is stale only where none of them takes it.
            entries.append((tuple(unit.strip() for unit in parts[0].split(",")), parts[1], parts[2], number))
    return entries


def undefined_symbols(nm, objects):
    """object -> [demangled undefined symbols], read by one nm over all objects."""
    found = {obj: [] for obj in objects}
    if not objects:
        return found
    result = subprocess.run([nm, "-u", "-C", "-A", *objects], capture_output=True, text=True, errors="replace")
    if result.returncode != 0:
        raise OSError(result.stderr.strip() or f"{nm} ended with {result.returncode}")
    for line in result.stdout.splitlines():
        # "-A" puts the object before each symbol: "<object>:                 U <symbol>".
        m = re.match(r"^(.*?):\s+U (.+)$", line)
        if m and m.group(1) in found:
            found[m.group(1)].append(m.group(2))
    return found


def check(options):
    try:
        libraries = read_objects(options.objects)
        allowed = read_allowed(options.allowed) if options.allowed else []
    except (OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    problems = []
    if not libraries:
        problems.append(f"{options.objects}: names no library of the program")
    for library, objects in sorted(libraries.items()):
        present = [obj for obj in objects if os.path.isfile(obj)]
        if not present:
            problems.append(f"{library}: no object of it is there ({len(objects)} named): build it first")
        for obj in objects:
            if obj not in present:
                problems.append(f"{library}: {obj} is not there")
    if problems:
        for problem in problems:
            print(problem, file=sys.stderr)
        return 2
    objects = [obj for library in sorted(libraries) for obj in libraries[library]]
    try:
        symbols = undefined_symbols(options.nm, objects)
    except OSError as error:
        print(f"the objects' symbols cannot be read: {error}", file=sys.stderr)
        return 2
    # The units the list names, told before any is read: an entry of one of them that matches no
    # finding is stale, so a unit left unread cannot pass for one without such calls.
    units_listed = {unit_of(obj, options.build_dir) for obj in objects}
    findings = []
    used = set()
    for obj in objects:
        unit = unit_of(obj, options.build_dir)
        seen = set()
        for symbol in symbols[obj]:
            judged = classify(symbol)
            if not judged or judged[0] in seen:
                continue
            seen.add(judged[0])
            entry = next((e for e in allowed if unit in e[0] and e[1] == judged[0]), None)
            if entry:
                used.add(entry[3])
            else:
                findings.append(f"{unit} | {judged[0]} | {judged[1]} ({symbol})")
    stale = [e for e in allowed if any(unit in units_listed for unit in e[0]) and e[3] not in used]
    for finding in findings:
        print(finding, file=sys.stderr)
    if findings:
        print("Each of these is not allowed: go through the walk by the rule of links (platform/FileSearch.h, "
              "platform/HeldFolders.h, platform/UserFolders.h), or, where the call may look up a path itself, "
              "list its unit and symbol with the reason in tools/link_symbols_allowed.txt", file=sys.stderr)
    for entry in stale:
        print(f"{options.allowed}:{entry[3]}: {', '.join(entry[0])} | {entry[1]}: its unit takes no such call any "
              "more; remove the entry", file=sys.stderr)
    print(f"{len(objects)} objects of {len(libraries)} libraries read: {len(findings)} calls not allowed, "
          f"{len(used)} allowed, {len(stale)} stale entries")
    return 1 if findings or stale else 0


def self_test(options):
    """Runs the check as a process of its own over planted objects and broken lists."""
    me = [sys.executable, os.path.abspath(__file__), "--nm", options.nm, "--build-dir", options.build_dir]
    failures = []

    def run(objects_file, allowed_file=None):
        command = me + ["--objects", objects_file] + (["--allowed", allowed_file] if allowed_file else [])
        return subprocess.run(command, capture_output=True, text=True)

    libraries = read_objects(options.objects)
    objects = [obj for objs in libraries.values() for obj in objs]
    # What each planted source must be found taking: its "// finds: <symbol>" lines.
    expected = set()
    for folder, _, names in os.walk(options.planted_sources):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                for line in source:
                    m = re.match(r"\s*// finds: (\S+)\s*$", line)
                    if m:
                        unit = os.path.relpath(path, options.source_root)
                        expected.add((unit, m.group(1)))
    if not expected:
        failures.append("the planted sources name no finding")
    result = run(options.objects)
    if result.returncode != 1:
        failures.append(f"the planted objects: exit {result.returncode}, not 1\n{result.stderr}")
    for unit, symbol in sorted(expected):
        if not re.search(r"^" + re.escape(f"{unit} | {symbol} |"), result.stderr, re.M):
            failures.append(f"the planted objects: {unit} | {symbol} not found")
    # An allowed entry with a reason lets its call pass, and one for a unit read that matches nothing
    # fails as stale; a pending entry is refused.
    with tempfile.TemporaryDirectory() as scratch:
        unit, symbol = sorted(expected)[0] if expected else ("", "")
        allowed = os.path.join(scratch, "allowed.txt")
        with open(allowed, "w", encoding="utf-8") as out:
            out.write(f"{unit} | {symbol} | a reason\n{unit} | no_such_call | another reason\n")
        with_allowed = run(options.objects, allowed)
        if f"{unit} | {symbol} |" in with_allowed.stderr or "no_such_call: its unit takes no such call" not in with_allowed.stderr:
            failures.append(f"an allowed entry was judged wrongly\n{with_allowed.stderr}")
        with open(allowed, "w", encoding="utf-8") as out:
            out.write(f"{unit} | {symbol} | pending\n")
        if run(options.objects, allowed).returncode != 2:
            failures.append("a pending entry was taken for a reason")
        # No library, a library without objects, and one whose objects are gone all fail.
        broken = {"empty": "", "no objects": "rs_platform \n", "gone": f"rs_platform {scratch}/gone/LinkWalk.cpp.o\n",
                  "one gone": "".join(f"rs_planted {obj}\n" for obj in objects) + f"rs_platform {scratch}/Gone.cpp.o\n"}
        for why, text in broken.items():
            listed = os.path.join(scratch, "objects.txt")
            with open(listed, "w", encoding="utf-8") as out:
                out.write(text)
            result = run(listed)
            if result.returncode != 2:
                failures.append(f"a list with {why}: exit {result.returncode}, not 2")
    for failure in failures:
        print(f"self-test: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"self-test: {len(expected)} planted calls found, broken lists refused")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--objects", required=True, help="the build's list of libraries and their objects")
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--allowed", help="the allowed list (tools/link_symbols_allowed.txt)")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--planted-sources")
    parser.add_argument("--source-root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    options = parser.parse_args()
    if options.self_test:
        if not options.planted_sources:
            parser.error("--self-test needs --planted-sources")
        return self_test(options)
    return check(options)


if __name__ == "__main__":
    sys.exit(main())
