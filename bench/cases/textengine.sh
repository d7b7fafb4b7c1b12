#!/usr/bin/env bash
# The text engine's conversions and detection against iconv on the same 100 MiB files:
#   decode Windows-1252 -> UTF-8       vs  iconv -f CP1252 -t UTF-8
#   decode UTF-16LE -> UTF-8           vs  iconv -f UTF-16LE -t UTF-8
#   encode UTF-8 -> UTF-16LE           vs  iconv -f UTF-8 -t UTF-16LE
#   the two decodings again from the file with ReadTextFile (reading the whole file into memory)
#   detect a UTF-8 file without BOM    vs  iconv -f UTF-8 -t UTF-8 (validation), and vs cat (a plain
#                                          read of the file: the memory-scan speed)
# iconv reads the file from the page cache and writes to /dev/null; the conversions keep their whole
# result in memory. The outputs are then compared byte for byte with iconv's.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the Release build folder holding bench/textengine_bench
#   RS_BENCH_DATA_DIR   where the data files are made if missing (textengine_*.txt)
set -euo pipefail

build_dir=${RS_BENCH_BUILD_DIR:-${BUILD_DIR:-build-bench}}
data_dir=${RS_BENCH_DATA_DIR:-${DATA_DIR:-$build_dir/data}}
mkdir -p "$data_dir"
export RS_BENCH_DATA_DIR=$data_dir

# Prose of words drawn by a fixed 64-bit LCG, lines of 40 to 100 bytes ending in LF. The Windows-1252
# file uses Western European words (about 3 % of its bytes outside ASCII); the UTF-8 and UTF-16LE
# files mix in Central European, Cyrillic, Greek and CJK words and an emoji now and then.
if [ ! -s "$data_dir/textengine_cp1252.txt" ] || [ ! -s "$data_dir/textengine_utf8.txt" ] \
    || [ ! -s "$data_dir/textengine_utf16le.txt" ]; then
    python3 - "$data_dir" <<'PY'
import os, sys
western = ["the", "engine", "reads", "every", "file", "and", "writes", "it", "again", "caf\u00e9",
           "na\u00efve", "Gr\u00f6\u00dfe", "\u00fcber", "fa\u00e7ade", "\u20ac", "\u201cquoted\u201d",
           "se\u00f1or", "d\u00e9j\u00e0", "vu", "text", "line", "break", "encoding", "page", "of", "to", "a"]
mixed = western + ["\u017c\u00f3\u0142w", "\u0159e\u0161en\u00ed", "\u043f\u0440\u0438\u0432\u0435\u0442",
                   "\u0442\u0435\u043a\u0441\u0442", "\u03ba\u03b5\u03af\u03bc\u03b5\u03bd\u03bf",
                   "\u6587\u5b57", "\u7f16\u7801", "\U0001F600"]
mask = (1 << 64) - 1
state = 0x9E3779B97F4A7C15
def draw():
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) & mask
    return state >> 33

def make(name, words, codec):
    encoded = [w.encode(codec) for w in words]
    space, stop = " ".encode(codec), ".\n".encode(codec)
    pool = []
    for _ in range(8192):
        limit = 40 + draw() % 61
        line = b""
        while len(line) < limit:
            if line:
                line += space
            line += encoded[draw() % len(encoded)]
        pool.append(line + stop)
    size = 100 * 1024 * 1024
    parts, total = [], 0
    while total < size:
        line = pool[draw() % len(pool)]
        parts.append(line)
        total += len(line)
    path = os.path.join(sys.argv[1], name)
    with open(path + ".tmp", "wb") as f:
        f.write(b"".join(parts))
    os.replace(path + ".tmp", path)

make("textengine_cp1252.txt", western, "cp1252")
make("textengine_utf8.txt", mixed, "utf-8")
make("textengine_utf16le.txt", mixed, "utf-16-le")
PY
fi

bench=$build_dir/bench/textengine_bench
json=$("$bench" --benchmark_format=json --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)

python3 - "$data_dir" "$json" <<'PY'
import json, os, subprocess, sys, time

data_dir = sys.argv[1]
report = json.loads(sys.argv[2])

def ours(name):
    runs = [b for b in report["benchmarks"] if b.get("run_type") == "iteration" and b["name"].startswith(name)]
    if not runs or any(b.get("error_occurred") for b in runs):
        sys.exit(f"{name} failed: " + "; ".join(b.get("error_message", "") for b in runs))
    return max(b["bytes_per_second"] for b in runs) / 1e6

def theirs(command, size, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(["bash", "-c", command], check=True)
        best = min(best, time.perf_counter() - start)
    return size / best / 1e6

def same(ours_name, command):
    expected = subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.PIPE).stdout
    return open(os.path.join(data_dir, ours_name), "rb").read() == expected

cases = [
    ("decode Windows-1252 -> UTF-8", "BM_DecodeCp1252ToUtf8", "textengine_cp1252.txt", "CP1252", "UTF-8",
     "textengine_out_cp1252_utf8.txt"),
    ("decode UTF-16LE -> UTF-8", "BM_DecodeUtf16LeToUtf8", "textengine_utf16le.txt", "UTF-16LE", "UTF-8",
     "textengine_out_utf16le_utf8.txt"),
    ("encode UTF-8 -> UTF-16LE", "BM_EncodeUtf8ToUtf16Le", "textengine_utf8.txt", "UTF-8", "UTF-16LE",
     "textengine_out_utf8_utf16le.txt"),
]
file_forms = {"BM_DecodeCp1252ToUtf8": "BM_ReadCp1252File", "BM_DecodeUtf16LeToUtf8": "BM_ReadUtf16LeFile"}
for what, bench, source, source_code, target_code, result in cases:
    path = os.path.join(data_dir, source)
    size = os.path.getsize(path)
    command = f"iconv -f {source_code} -t {target_code} < '{path}'"
    our_speed = ours(bench)
    their_speed = theirs(command + " > /dev/null", size)
    note = "" if same(result, command) else "  (MISMATCH: outputs differ)"
    print(f"{what}, {size >> 20} MiB: runeshift {our_speed:.0f} MB/s, iconv {their_speed:.0f} MB/s, "
          f"ratio {our_speed / their_speed:.2f}{note}")
    if bench in file_forms:
        file_speed = ours(file_forms[bench])
        print(f"{what} from the file (ReadTextFile), {size >> 20} MiB: runeshift {file_speed:.0f} MB/s, "
              f"iconv {their_speed:.0f} MB/s, ratio {file_speed / their_speed:.2f}")

path = os.path.join(data_dir, "textengine_utf8.txt")
size = os.path.getsize(path)
our_speed = ours("BM_DetectUtf8")
their_speed = theirs(f"iconv -f UTF-8 -t UTF-8 < '{path}' > /dev/null", size)
print(f"detect UTF-8 without BOM, {size >> 20} MiB: runeshift {our_speed:.0f} MB/s, iconv {their_speed:.0f} MB/s, "
      f"ratio {our_speed / their_speed:.2f}")
scan_speed = theirs(f"cat '{path}' > /dev/null", size)
print(f"detect UTF-8 without BOM vs a plain read, {size >> 20} MiB: runeshift {our_speed:.0f} MB/s, "
      f"cat {scan_speed:.0f} MB/s, ratio {our_speed / scan_speed:.2f}")
PY
