"""The data files of the benchmark cases: prose of words drawn by a fixed 64-bit LCG, so that every
run and every machine measures the same bytes. A case script asks for its files by name:

    python3 bench/lib/bench_data.py converter   <file>
    python3 bench/lib/bench_data.py oneline     <file>
    python3 bench/lib/bench_data.py textengine  <folder>
    python3 bench/lib/bench_data.py foundation  <file>
    python3 bench/lib/bench_data.py filelist_keys <file>
    python3 bench/lib/bench_data.py filetree    <folder>
    python3 bench/lib/bench_data.py textfiles   <folder>
    python3 bench/lib/bench_data.py batchtree   <folder>
    python3 bench/lib/bench_data.py smallfiles1 | smallfiles1000 | smallfiles10000 | smallfiles100000 <folder>
    python3 bench/lib/bench_data.py listfile    <folder>
    python3 bench/lib/bench_data.py flatsmall   <folder> [count [smallest largest]]

Each file is written under a temporary name and renamed when complete, so an interrupted run never
leaves a short file behind that a later run would take for finished.
"""
import os
import sys

MIB = 1024 * 1024


class Lcg:
    """Knuth's MMIX multiplier with the PCG increment; a draw is the top 31 bits of the state."""

    MASK = (1 << 64) - 1

    def __init__(self, seed):
        self.state = seed

    def draw(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & self.MASK
        return self.state >> 33


def line_pool(rng, words, count, min_length, space, stop):
    """count lines of words joined by space, each at least min_length() bytes before its stop."""
    pool = []
    for _ in range(count):
        limit = min_length()
        line = b""
        while len(line) < limit:
            if line:
                line += space
            line += words[rng.draw() % len(words)]
        pool.append(line + stop)
    return pool


def fill(rng, pool, size):
    """Lines drawn from the pool until size bytes are reached (the last line may pass it)."""
    parts, total = [], 0
    while total < size:
        line = pool[rng.draw() % len(pool)]
        parts.append(line)
        total += len(line)
    return b"".join(parts)


def write_atomically(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


# Western European prose: about 3 % of the Windows-1252 bytes lie outside ASCII.
CONVERTER_WORDS = ["the", "converter", "reads", "every", "file", "and", "writes", "it", "again", "caf\u00e9",
                   "na\u00efve", "Gr\u00f6\u00dfe", "\u00fcber", "fa\u00e7ade", "\u20ac", "\u201cquoted\u201d",
                   "co\u00f6perate", "se\u00f1or", "d\u00e9j\u00e0", "vu", "text", "line", "break", "encoding",
                   "Windows", "page", "letters", "numbers", "1252", "2024", "and", "of", "to", "in", "a"]
WESTERN_WORDS = ["the", "engine", "reads", "every", "file", "and", "writes", "it", "again", "caf\u00e9",
                 "na\u00efve", "Gr\u00f6\u00dfe", "\u00fcber", "fa\u00e7ade", "\u20ac", "\u201cquoted\u201d",
                 "se\u00f1or", "d\u00e9j\u00e0", "vu", "text", "line", "break", "encoding", "page", "of", "to", "a"]
# Central European, Cyrillic, Greek and CJK words and an emoji now and then.
MIXED_WORDS = WESTERN_WORDS + ["\u017c\u00f3\u0142w", "\u0159e\u0161en\u00ed",
                               "\u043f\u0440\u0438\u0432\u0435\u0442", "\u0442\u0435\u043a\u0441\u0442",
                               "\u03ba\u03b5\u03af\u03bc\u03b5\u03bd\u03bf", "\u6587\u5b57", "\u7f16\u7801",
                               "\U0001F600"]
NATO_WORDS = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"foxtrot", b"golf", b"hotel", b"india",
              b"juliett", b"kilo", b"lima", b"mike", b"november", b"oscar", b"papa", b"quebec", b"romeo",
              b"sierra", b"tango", b"uniform", b"victor", b"whiskey", b"xray", b"yankee", b"zulu"]


def prose(rng, words, codec, stop):
    """100 MiB of lines of 40 to 100 bytes in the codec, each ending in stop."""
    encoded = [w.encode(codec) for w in words]
    pool = line_pool(rng, encoded, 8192, lambda: 40 + rng.draw() % 61, " ".encode(codec), stop.encode(codec))
    return fill(rng, pool, 100 * MIB)


def converter(path):
    """Windows-1252 prose with CR LF breaks."""
    write_atomically(path, prose(Lcg(0x9E3779B97F4A7C15), CONVERTER_WORDS, "cp1252", ".\r\n"))


def oneline(path):
    """One line of the converter's Windows-1252 prose with its CR LF break."""
    rng = Lcg(0x9E3779B97F4A7C15)
    encoded = [w.encode("cp1252") for w in CONVERTER_WORDS]
    write_atomically(path, line_pool(rng, encoded, 1, lambda: 60, b" ", b".\r\n")[0])


def textengine(folder):
    """Windows-1252 Western prose, and mixed-script prose in UTF-8 and UTF-16LE, with LF breaks; one
    generator runs on through the three files."""
    rng = Lcg(0x9E3779B97F4A7C15)
    for name, words, codec in (("textengine_cp1252.txt", WESTERN_WORDS, "cp1252"),
                               ("textengine_utf8.txt", MIXED_WORDS, "utf-8"),
                               ("textengine_utf16le.txt", MIXED_WORDS, "utf-16-le")):
        write_atomically(os.path.join(folder, name), prose(rng, words, codec, ".\n"))


def foundation(path):
    """Exactly 100 MiB of ~40-byte LF lines; mirrors makeBenchText() in bench/foundation_bench.cpp."""
    rng = Lcg(0x2545F4914F6CDD1D)
    pool = line_pool(rng, NATO_WORDS, 4096, lambda: 30, b" ", b"\n")
    write_atomically(path, fill(rng, pool, 100 * MIB)[:100 * MIB])


def filelist_keys(path):
    """100,000 lines "NAME<TAB>SIZE": upper-case file names of NATO words and a number, many of them
    alike (so that a sort meets equal keys), and sizes from 0 to 2^40 with repeats."""
    rng = Lcg(0x9E3779B97F4A7C15)
    lines = []
    for _ in range(100000):
        name = b"_".join(NATO_WORDS[rng.draw() % 26] for _ in range(2)).upper()
        name += b"%04d.TXT" % (rng.draw() % 2000)
        size = (rng.draw() << 9 | rng.draw() % 512) % (1 << 40) if rng.draw() % 4 else rng.draw() % 4096
        lines.append(name + b"\t" + str(size).encode() + b"\n")
    write_atomically(path, b"".join(lines))


def filetree(root):
    """100k small files in 1k folders under ten group folders: half .txt, the rest .csv and .bin
    (binary). A file .complete is written last."""
    import shutil
    shutil.rmtree(root, ignore_errors=True)
    extensions = ["txt", "txt", "csv", "bin"]
    line = b"The finder walks folder trees and reports what passes its filters.\n"
    for folder in range(1000):
        path = os.path.join(root, "group%02d" % (folder // 100), "folder%03d" % folder)
        os.makedirs(path)
        for number in range(100):
            ext = extensions[number % 4]
            content = line * (1 + (folder + number) % 4) if ext != "bin" else bytes(range(64))
            with open(os.path.join(path, "file%03d.%s" % (number, ext)), "wb") as f:
                f.write(content)
    open(os.path.join(root, ".complete"), "w").close()


def textfiles(root):
    """10,000 text files of about 10 KB in 100 folders, in turn UTF-8, UTF-8 with BOM, Windows-1252 and
    UTF-16LE with BOM, with LF and CR LF breaks. A file .complete is written last."""
    import shutil
    shutil.rmtree(root, ignore_errors=True)
    rng = Lcg(0x9E3779B97F4A7C15)
    kinds = [("utf-8", b"", MIXED_WORDS), ("utf-8", b"\xef\xbb\xbf", MIXED_WORDS), ("cp1252", b"", WESTERN_WORDS),
             ("utf-16-le", b"\xff\xfe", MIXED_WORDS)]
    for number in range(10000):
        codec, bom, words = kinds[number % 4]
        stop = "\r\n" if number % 3 == 0 else "\n"
        lines, size = [], 0
        while size < 10000:
            line = " ".join(words[rng.draw() % len(words)] for _ in range(6 + rng.draw() % 8)) + stop
            lines.append(line)
            size += len(line)
        folder = os.path.join(root, "folder%02d" % (number // 100))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "text%05d.txt" % number), "wb") as f:
            f.write(bom + "".join(lines).encode(codec))
    open(os.path.join(root, ".complete"), "w").close()


def batchtree(root):
    """About 10,000 text files of 1 GiB in 100 folders, most of 64 bytes to 64 KiB and one in 200 of
    4 to 36 MiB: UTF-8 with and without BOM, UTF-16LE and UTF-16BE with BOM and Windows-1252, with
    CR LF or LF breaks. The file .manifest names each file's encoding as iconv knows it (a tab, then
    the path below root), so a reference pipeline can be told it; .complete is written last.
    RS_BENCH_BATCH_SCALE (default 1) scales the number of files and every size, for a quick trial."""
    import shutil
    shutil.rmtree(root, ignore_errors=True)
    scale = float(os.environ.get("RS_BENCH_BATCH_SCALE", "1"))
    rng = Lcg(0xD1B54A32D192ED03)
    # (name for iconv, Python codec, mark, words)
    kinds = [("UTF-8", "utf-8", b"", MIXED_WORDS), ("UTF-8", "utf-8", b"\xef\xbb\xbf", MIXED_WORDS),
             ("UTF-16LE", "utf-16-le", b"\xff\xfe", MIXED_WORDS), ("UTF-16BE", "utf-16-be", b"\xfe\xff", MIXED_WORDS),
             ("CP1252", "cp1252", b"", WESTERN_WORDS)]
    # One MiB of lines per kind and break; a file is a run of these blocks cut to its size at a
    # whole character, so that even 1 GiB is drawn quickly.
    blocks = {}
    for index, (_, codec, _, words) in enumerate(kinds):
        for stop in ("\r\n", "\n"):
            encoded = [w.encode(codec) for w in words]
            pool = line_pool(rng, encoded, 2048, lambda: 30 + rng.draw() % 71, " ".encode(codec), stop.encode(codec))
            blocks[(index, stop)] = fill(rng, pool, MIB)
    unit = {"utf-16-le": 2, "utf-16-be": 2}
    count = max(1, int(10000 * scale))
    manifest = []
    for number in range(count):
        index = number % len(kinds)
        iconv_name, codec, bom, _ = kinds[index]
        stop = "\r\n" if (number // len(kinds)) % 2 == 0 else "\n"
        if number % 200 == 0:
            size = int((4 + rng.draw() % 33) * MIB * scale)
        else:
            # At least a line or two: a few bytes alone do not tell Windows-1252 from its relatives.
            size = max(64, int(2 ** (rng.draw() % 16000 / 1000.0) * scale))
        block = blocks[(index, stop)]
        parts, total = [], 0
        while total < size:
            start = rng.draw() % (len(block) // 2)
            piece = block[start - start % 2:]
            parts.append(piece[: size - total])
            total += len(parts[-1])
        data = b"".join(parts)
        data = data[: len(data) - len(data) % unit.get(codec, 1)]
        # Cut at a whole character, and never between CR and LF.
        text = data.decode(codec, errors="ignore")
        if text.endswith("\r"):
            text = text[:-1]
        folder = "folder%02d" % (number % 100)
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        name = os.path.join(folder, "file%05d.txt" % number)
        with open(os.path.join(root, name), "wb") as f:
            f.write(bom + text.encode(codec))
        manifest.append("%s\t%s\n" % (iconv_name, name))
    with open(os.path.join(root, ".manifest"), "w") as f:
        f.write("".join(manifest))
    open(os.path.join(root, ".complete"), "w").close()


def smallfiles(root, count):
    """count small text files of 50 to 300 bytes in 100 folders of 10 subfolders: UTF-8 with and
    without BOM, Windows-1252 and plain ASCII in turn, with CR LF and LF breaks. A file .complete is
    written last."""
    import shutil
    shutil.rmtree(root, ignore_errors=True)
    rng = Lcg(0x2545F4914F6CDD1D)
    kinds = [("utf-8", b"", MIXED_WORDS), ("utf-8", b"\xef\xbb\xbf", MIXED_WORDS), ("cp1252", b"", WESTERN_WORDS),
             ("ascii", b"", WESTERN_WORDS)]
    for number in range(count):
        codec, bom, words = kinds[number % 4]
        stop = "\r\n" if (number // 4) % 2 == 0 else "\n"
        target, text = 50 + rng.draw() % 251, ""
        while len(text) < target:
            line = " ".join(words[rng.draw() % len(words)] for _ in range(2 + rng.draw() % 6)) + stop
            text += line[: max(len(stop), target - len(text))]
        text = text if text.endswith(stop) else text[: len(text) - len(stop)] + stop
        folder = os.path.join(root, "folder%02d" % (number % 100), "sub%d" % (number // 100 % 10))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "small%06d.txt" % number), "wb") as f:
            f.write(bom + text.encode(codec, errors="replace"))
    open(os.path.join(root, ".complete"), "w").close()


def flatsmall(root, count=10000, smallest=1024, largest=20480):
    """count Windows-1252 files with CR LF breaks, of smallest to largest bytes each, side by side in
    one folder, as f00000.txt and on. A file .complete is written last."""
    import shutil
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    rng = Lcg(14)
    encoded = [w.encode("cp1252") for w in CONVERTER_WORDS]
    pool = line_pool(rng, encoded, 1024, lambda: 20 + rng.draw() % 61, b" ", b".\r\n")
    for number in range(count):
        size = smallest + rng.draw() % (largest - smallest + 1)
        with open(os.path.join(root, "f%05d.txt" % number), "wb") as f:
            f.write(fill(rng, pool, size)[:size])
    open(os.path.join(root, ".complete"), "w").close()


def listfile(folder):
    """A list file of about 100 MiB: paths of ASCII words and blanks with CR LF breaks, the last of
    them with an accent (so that only the whole file decides that it is UTF-8), as
    listfile_utf8.filelist, and the same list in UTF-16 LE with its signature as
    listfile_utf16.filelist."""
    rng = Lcg(0x9E3779B97F4A7C15)
    words = [w.encode() for w in ["Documents", "photos", "2024", "report", "final draft", "notes", "project x",
                                  "backup", "Music", "old files", "scans", "invoices", "src", "build", "my notes"]]
    pool = []
    for _ in range(8192):
        folders = b"/".join(words[rng.draw() % len(words)] for _ in range(1 + rng.draw() % 4))
        pool.append(b"/home/user/" + folders + b"/file %d.txt\r\n" % (rng.draw() % 100000))
    text = fill(rng, pool, 100 * MIB) + "/home/user/caf\u00e9.txt\r\n".encode()
    write_atomically(os.path.join(folder, "listfile_utf16.filelist"), b"\xff\xfe" + text.decode().encode("utf-16-le"))
    write_atomically(os.path.join(folder, "listfile_utf8.filelist"), text)


if __name__ == "__main__":
    {"converter": converter, "oneline": oneline, "textengine": textengine, "foundation": foundation, "filelist_keys": filelist_keys,
     "filetree": filetree, "textfiles": textfiles, "batchtree": batchtree, "listfile": listfile,
     "flatsmall": lambda root, *numbers: flatsmall(root, *map(int, numbers)),
     **{"smallfiles%d" % n: (lambda root, n=n: smallfiles(root, n)) for n in (1, 1000, 10000, 100000)}}[sys.argv[1]](
        sys.argv[2], *sys.argv[3:])
