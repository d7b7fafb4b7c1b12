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
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/textengine_bench
#   RS_BENCH_DATA_DIR   where the data files are made if missing (textengine_*.txt)
source "$(dirname "$0")/../lib/common.sh"

# Prose of words, lines of 40 to 100 bytes ending in LF. The Windows-1252 file uses Western European
# words (about 3 % of its bytes outside ASCII); the UTF-8 and UTF-16LE files mix in Central European,
# Cyrillic, Greek and CJK words and an emoji now and then.
rs_bench_data textengine "$data_dir" "$data_dir/textengine_cp1252.txt" "$data_dir/textengine_utf8.txt" \
    "$data_dir/textengine_utf16le.txt"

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
