#!/usr/bin/env bash
# The document reader on markup of millions of elements, each case in a process of its own:
#   63 MB of nested "<a>" in an HTML file (and a quarter of it, for how the time grows with the size),
#   63 MB of "<a></a>" side by side, 60 MB of nested "<div>", and an ODT file of about 16 KB whose
#   meta.xml inflates to 5.59 million "<a>" (just under the 16 MiB that a member may inflate to).
# Printed per case: the time, the peak resident memory and its ratio to the bytes read (goal: a small
# multiple, under 4), and for the nested "<a>" the time of the whole over four times the quarter's
# (goal: about 1, linear time).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/documentinfo_bench
#   RS_BENCH_DATA_DIR   where the files are made if missing
source "$(dirname "$0")/../lib/common.sh"

if [ ! -e "$data_dir/documents_huge_meta.odt" ]; then
    python3 - "$data_dir" <<'PY'
import os, sys, zipfile
data = sys.argv[1]
head = b"<html><head><title>Bench</title><meta name=\"author\" content=\"Bench\"></head><body>"

def write(name, body):
    path = os.path.join(data, name)
    with open(path + ".part", "wb") as f:
        f.write(head + body + b"</body></html>")
    os.replace(path + ".part", path)

write("documents_nested_a.html", b"<a>" * (21 * 1000 * 1000))
write("documents_nested_a_quarter.html", b"<a>" * (21 * 1000 * 1000 // 4))
write("documents_wide_a.html", b"<a></a>" * (9 * 1000 * 1000))
write("documents_deep_div.html", b"<div>" * (12 * 1000 * 1000))
meta = (b'<?xml version="1.0" encoding="UTF-8"?><office:document-meta><office:meta><dc:title>Bench</dc:title>'
        + b"<a>" * (5590 * 1000) + b"</office:meta></office:document-meta>")
path = os.path.join(data, "documents_huge_meta.odt")
with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr("mimetype", "application/vnd.oasis.opendocument.text")
    z.writestr("meta.xml", meta)
os.replace(path + ".part", path)
PY
fi

bench=$build_dir/bench/documentinfo_bench
results=()
for case in BM_DocumentHtmlNestedA BM_DocumentHtmlNestedAQuarter BM_DocumentHtmlWideA BM_DocumentHtmlDeepDiv \
    BM_DocumentOdtHugeMeta; do
    results+=("$("$bench" --benchmark_filter="^$case/" --benchmark_format=json 2>/dev/null)")
done

python3 - "${results[@]}" <<'PY'
import json, sys

runs = {}
for text in sys.argv[1:]:
    for b in json.loads(text)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{b['name']} failed: {b.get('error_message', '')}")
        runs[b["name"].split("/")[0]] = b
for name, b in runs.items():
    ms = b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
    note = "" if b["title_found"] == 1 else "  (MISMATCH: title not found)"
    print(f"{name[3:]:28} {b['read_MiB']:7.1f} MiB read: {ms:8.0f} ms, peak memory {b['peak_rss_MiB']:7.0f} MiB "
          f"= {b['peak_per_read']:.2f}x the bytes read (goal < 4){note}")
whole, quarter = runs["BM_DocumentHtmlNestedA"], runs["BM_DocumentHtmlNestedAQuarter"]
print(f"nested <a>: time of the whole / 4 x the quarter's = {whole['real_time'] / (4 * quarter['real_time']):.2f} "
      f"(goal about 1: linear)")
PY
