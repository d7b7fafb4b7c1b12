#!/usr/bin/env bash
# The markup document and the transliteration tables against Python on the same data:
#   load and save a 10 MiB HTML file     vs  html.parser.HTMLParser fed the same text (parse only)
#   scheme 9 over 10 MiB of Cyrillic     vs  a Python loop of str.replace over the same pairs in order
# and the hostile shapes at N and 2N (nested unclosed elements, unmatched end tags, a descendant
# chain over a deep tree), where doubling N should about double the time.
# The page keeps to the forms that saving writes back unchanged, so the saved text must equal the
# file; the transliterated text must equal Python's.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/markup_bench
#   RS_BENCH_DATA_DIR   where the data files are made if missing (markup_*)

source "$(dirname "$0")/../lib/common.sh"

if [ ! -s "$data_dir/markup_page.html" ] || [ ! -s "$data_dir/markup_cyrillic.txt" ]; then
    python3 - "$data_dir" <<'PY'
import os, sys
sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from bench_data import Lcg
draw = Lcg(0x9E3779B97F4A7C15).draw

size = 10 * 1024 * 1024
words = ["markup", "tree", "node", "caf\u00e9", "&amp;", "&lt;tag&gt;", "\u20ac", "text", "line", "page", "of", "a"]
def sentence():
    return " ".join(words[draw() % len(words)] for _ in range(3 + draw() % 12)) + "."
def block(depth):
    kind = draw() % 6
    indent = "\n" + "  " * depth
    if kind == 0 and depth < 12:
        inner = "".join(block(depth + 1) for _ in range(1 + draw() % 4))
        return f'{indent}<div class="c{draw() % 9} box" id="d{draw()}">{inner}{indent}</div>'
    if kind == 1:
        return f'{indent}<p>{sentence()}<a href="/x/{draw() % 999}.html" title="t">{sentence()}</a>{sentence()}</p>'
    if kind == 2:
        return f'{indent}<img src="i{draw() % 99}.png" alt="{sentence()}"/>'
    if kind == 3:
        return f'{indent}<ul><li>{sentence()}</li><li><b>{sentence()}</b></li></ul>'
    if kind == 4:
        return f'{indent}<br/>{sentence()}'
    return f'{indent}<span style="font-weight:bold;">{sentence()}</span>'
parts = ['<!DOCTYPE html>\n<html><head><meta charset="utf-8"/><title>Bench</title></head><body>']
total = len(parts[0])
while total < size:
    piece = block(1)
    parts.append(piece)
    total += len(piece.encode())
parts.append("\n</body></html>")
with open(os.path.join(sys.argv[1], "markup_page.html"), "w", encoding="utf-8", newline="") as f:
    f.write("".join(parts))

cyrillic = ["\u0449\u0443\u043a\u0430", "\u0438", "\u0451\u0436", "\u0411\u043e\u0440\u0438\u0441",
            "\u0415\u043b\u044c\u0446\u0438\u043d", "\u0445\u0440\u0443\u0449\u0451\u0432",
            "\u0410\u043b\u0435\u043a\u0441\u0430\u043d\u0434\u0440", "\u043a\u043e\u0448\u043a\u0430",
            "\u0457\u0436\u0430\u043a", "\u0491\u0430\u043d\u043e\u043a", "\u0436\u0443\u0440\u043d\u0430\u043b",
            "\u0441\u044a\u0435\u0437\u0434", "\u042d\u0442\u043e", "\u0442\u0435\u043a\u0441\u0442"]
lines, total = [], 0
while total < size:
    line = " ".join(cyrillic[draw() % len(cyrillic)] for _ in range(4 + draw() % 10)) + ".\n"
    lines.append(line)
    total += len(line.encode())
with open(os.path.join(sys.argv[1], "markup_cyrillic.txt"), "w", encoding="utf-8", newline="") as f:
    f.write("".join(lines))
PY
fi

bench=$build_dir/bench/markup_bench
json=$("$bench" --benchmark_format=json --benchmark_repetitions=3 --benchmark_min_time=0.01 2>/dev/null)

python3 - "$data_dir" "$json" <<'PY'
import json, os, sys, time
from html.parser import HTMLParser

data_dir = sys.argv[1]
report = json.loads(sys.argv[2])

def runs(name):
    found = [b for b in report["benchmarks"] if b.get("run_type") == "iteration" and b["name"] == name]
    if not found or any(b.get("error_occurred") for b in found):
        sys.exit(f"{name} failed: " + "; ".join(b.get("error_message", "") for b in found))
    return found

def speed(name):
    return max(b["bytes_per_second"] for b in runs(name)) / 1e6

def seconds(name):
    return min(b["real_time"] for b in runs(name))

def best_of(work, repeat=3):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best

def read(name, mode="rb"):
    with open(os.path.join(data_dir, name), mode) as f:
        return f.read()

page = read("markup_page.html")
text = page.decode("utf-8")
def parse():
    parser = HTMLParser(convert_charrefs=False)
    parser.feed(text)
    parser.close()
ours = speed("BM_LoadSaveHtml")
theirs = len(page) / best_of(parse) / 1e6
note = "" if read("markup_out_saved.html") == page else "  (MISMATCH: the saved text differs from the file)"
print(f"load and save {len(page) >> 20} MiB HTML: runeshift {ours:.0f} MB/s, python html.parser {theirs:.0f} MB/s, "
      f"ratio {ours / theirs:.2f}{note}")

cyrillic = read("markup_cyrillic.txt").decode("utf-8")
pairs = [line.split("\t") for line in read("markup_out_pairs.txt").decode("utf-8").split("\n") if line]
result = []
def replace_all():
    out = cyrillic
    for source, target in pairs:
        out = out.replace(source, target)
    result[:] = [out]
ours = speed("BM_TransliterateScheme9")
size = len(cyrillic.encode("utf-8"))
theirs = size / best_of(replace_all) / 1e6
note = "" if result[0].encode("utf-8") == read("markup_out_translit.txt") else "  (MISMATCH: outputs differ)"
print(f"transliterate {size >> 20} MiB Cyrillic, scheme 9: runeshift {ours:.0f} MB/s, python str.replace {theirs:.0f} MB/s, "
      f"ratio {ours / theirs:.2f}{note}")

for what, name, n in [("nested unclosed <a>: load, save, match, remove", "BM_DeepUnclosed", 100000),
                      ("unmatched end tags: load and save", "BM_UnmatchedEndTags", 100000),
                      ("descendant chain over nested <a>", "BM_DescendantChain", 1000),
                      ("descendant chain over nested <a>", "BM_DescendantChain", 100000)]:
    single, double = seconds(f"{name}/{n}"), seconds(f"{name}/{2 * n}")
    print(f"{what}, N={n} -> 2N: {single:.2f} ms -> {double:.2f} ms, ratio {double / single:.2f} (linear: about 2)")
PY
