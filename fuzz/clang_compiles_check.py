#!/usr/bin/env python3
"""Checks, in a build with another compiler, that clang 14 compiles what the fuzzing build compiles.

The fuzzing build compiles the project's libraries and fuzz targets with clang 14 and Debian's libstdc++ 12,
a pair that rejects some code g++ takes (a lookup in a set of tuples holding a std::string by a tuple
holding a std::string_view finds no comparison there, for one). Only clang's front end runs, over the
project's own sources of the build's "fuzzers" target, with the flags this build compiles each of them with
and the fuzzing build's own options after them: it finds what clang rejects at a fraction of a fuzzing
build's time. Under RS_WERROR a warning of clang's fails the check too. One process runs the compilers, as
many at once as the machine has processors, and sources with the same options share precompiled headers
of the system headers they all name (Qt's take most of the time), which the build's record of what each
source read tells.

    clang_compiles_check.py <generator> <ninja> <build folder> <source folder> <clang++> [fuzzing option...]

Exit code 0 when every source compiles, 1 when one does not, 77 (with a line "skip ...") where the check
cannot run here.
"""

import collections
import concurrent.futures
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

CHECK = "sources of the fuzzing build compiled by clang 14"

# What only this build compiles for the fuzz targets: with g++ they are replay programs with a main of
# their own, which the fuzzing build replaces by libFuzzer's.
ONLY_WITHOUT_CLANG = {os.path.join("fuzz", "replay_main.cpp")}

# Options of the build's command lines that name what the compiler writes: a syntax check writes nothing.
WRITE_OPTIONS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
WRITE_OPTIONS = {"-MD", "-MMD"}


def skip(why):
    print(f"skip {CHECK} ({why})")
    sys.exit(77)


class Source:
    def __init__(self, relative, in_build, output, options):
        self.relative = relative
        self.in_build = in_build
        self.output = output
        self.options = options
        # The headers of the system and its libraries that the project's own files it reads name
        # (<QString>, <vector>); filled from the build's dependencies.
        self.system_headers = frozenset()
        self.precompiled = None


def compile_commands(ninja, build, source_root):
    """Each project source that the build compiles for its fuzz targets, with the options of its command
    line less the launcher, the compiler, the source and what it writes."""
    build_root = os.path.join(os.path.realpath(build), "")
    listed = subprocess.run([ninja, "-C", build, "-t", "commands", "fuzzers"], capture_output=True, text=True)
    if listed.returncode != 0:
        raise RuntimeError(f"ninja could not list the build's commands: {listed.stderr.strip()}")
    sources = []
    for line in listed.stdout.splitlines():
        words = shlex.split(line)
        if "-c" not in words or "-o" not in words:
            continue
        in_build = words[words.index("-c") + 1]
        source = os.path.realpath(os.path.join(build, in_build))
        relative = os.path.relpath(source, source_root)
        # Files the build generates (Qt's resources) are the same in every build and nobody writes them.
        if relative.startswith("..") or source.startswith(build_root) or relative in ONLY_WITHOUT_CLANG:
            continue
        first_option = next(i for i, word in enumerate(words) if word.startswith("-"))
        options = []
        rest = iter(words[first_option:])
        for word in rest:
            if word in WRITE_OPTIONS_WITH_VALUE or word == "-c":
                next(rest, None)
            elif word not in WRITE_OPTIONS:
                options.append(word)
        sources.append(Source(relative, in_build, words[words.index("-o") + 1], options))
    return sources


INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>", re.MULTILINE)


def note_system_headers(sources, ninja, build, source_root):
    """Fills each source's system headers from the files the build read for it (ninja's record of g++'s
    dependencies): those that a file of the project among them names and that the build found."""
    listed = subprocess.run([ninja, "-C", build, "-t", "deps"], capture_output=True, text=True)
    if listed.returncode != 0:
        return
    read = {}
    output = None
    for line in listed.stdout.splitlines():
        if not line.startswith(" ") and ": #deps" in line:
            output = line.split(": #deps")[0]
            read[output] = []
        elif line.strip() and output is not None:
            read[output].append(line.strip())
    build_root = os.path.join(os.path.realpath(build), "")
    named = {}
    for source in sources:
        paths = read.get(source.output)
        if not paths:
            continue
        headers = set()
        for path in paths:
            full = os.path.realpath(os.path.join(build, path))
            if not full.startswith(os.path.join(source_root, "")) or full.startswith(build_root):
                continue
            if full not in named:
                try:
                    with open(full, encoding="utf-8", errors="replace") as text:
                        named[full] = set(INCLUDE.findall(text.read()))
                except OSError:
                    named[full] = set()
            headers |= named[full]
        # A name under a condition that the build left out (a SIMD header without SIMD) is not read.
        source.system_headers = frozenset(h for h in headers if any(p.endswith("/" + h) for p in paths))


def plan_precompiled_headers(sources, folder):
    """Sources compiled with the same options share precompiled headers of the system headers that many
    of them name, which saves parsing Qt's and the standard library's declarations once per source. A
    source uses one only where the project's files it reads name every header in it, so the header adds
    no declaration that the source would not see anyway (it only comes first), and a header it lacks
    still fails it as in the fuzzing build. Each header takes what half the sources still without one name, until fewer than three
    would share it (one saves about the time it takes to make)."""
    fewest_users = 3
    groups = collections.defaultdict(list)
    for source in sources:
        groups[tuple(source.options)].append(source)
    headers = []
    for options, group in groups.items():
        left = list(group)
        while len(left) >= fewest_users:
            counts = collections.Counter(h for source in left for h in source.system_headers)
            common = sorted(h for h, count in counts.items() if 2 * count >= len(left))
            users = [source for source in left if common and source.system_headers.issuperset(common)]
            if len(users) < fewest_users:
                break
            path = os.path.join(folder, f"common{len(headers)}.h")
            with open(path, "w", encoding="utf-8") as text:
                text.writelines(f"#include <{h}>\n" for h in common)
            headers.append((path, list(options), users))
            left = [source for source in left if source not in users]
    return headers


def main():
    if len(sys.argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    generator, ninja, build, source_root, clang = sys.argv[1:6]
    fuzzing_options = sys.argv[6:]
    if "Ninja" not in generator:
        skip(f"the build's commands are listed by ninja, and this build is made by {generator}")
    clang_path = shutil.which(clang)
    if clang_path is None:
        skip(f"{clang} not found: Debian's clang-14 and libclang-rt-14-dev, which scripts/setup.sh installs")
    # The run's own options: g++'s own warning options (-Wno-restrict) are none of clang's.
    extra = ["-Wno-unknown-warning-option", *fuzzing_options]
    # Without the sanitizers' runtimes (their lists of what they leave out) clang refuses the fuzzing
    # build's options whatever the source.
    probe = subprocess.run([clang_path, *extra, "-fsyntax-only", "-x", "c++", os.devnull], capture_output=True,
                           text=True)
    if probe.returncode != 0:
        skip(f"{clang} refuses the fuzzing build's options on an empty source, as it does without the "
             f"sanitizers' lists of libclang-rt-14-dev: {probe.stderr.strip()}")
    source_root = os.path.realpath(source_root)
    try:
        sources = compile_commands(ninja, build, source_root)
    except (OSError, RuntimeError) as error:
        print(f"{CHECK}: {error}", file=sys.stderr)
        return 1
    if not sources:
        print(f"{CHECK}: the build's target \"fuzzers\" compiles no source of the project", file=sys.stderr)
        return 1
    note_system_headers(sources, ninja, build, source_root)

    failed = []
    workers = len(os.sched_getaffinity(0))
    with tempfile.TemporaryDirectory(prefix="clang_compiles_check.", dir=build) as folder, \
            concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:

        def precompile(planned):
            path, options, users = planned
            done = subprocess.run([clang_path, *options, *extra, "-x", "c++-header", path, "-o", path + ".pch"],
                                  cwd=build, capture_output=True, text=True)
            # A header that does not compile is left out: the sources then show what fails in it.
            if done.returncode == 0:
                for source in users:
                    source.precompiled = path + ".pch"

        list(pool.map(precompile, plan_precompiled_headers(sources, folder)))

        def run(source):
            arguments = [*source.options, *extra, "-fsyntax-only", source.in_build]
            if source.precompiled:
                arguments[-1:-1] = ["-include-pch", source.precompiled]
            return source, arguments, subprocess.run([clang_path, *arguments], cwd=build, capture_output=True,
                                                     text=True)

        for source, arguments, done in pool.map(run, sources):
            if done.returncode != 0 or done.stderr:
                print(f"--- {source.relative} (in {build}: {shlex.join([clang, *arguments])})\n{done.stderr}",
                      file=sys.stderr)
            if done.returncode != 0:
                failed.append(source.relative)
    if failed:
        print(f"{CHECK}: {len(failed)} of {len(sources)} failed: {' '.join(failed)}", file=sys.stderr)
        return 1
    used = sum(1 for source in sources if source.precompiled)
    print(f"{CHECK}: {len(sources)} compiled ({used} with a precompiled header of the system headers they name)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
