#!/usr/bin/env bash
# The PDF reader on page trees, each case in a process of its own: a file of 2,000 pages, and trees
# without /Count whose kids alternate between object streams (32,000 kids in two streams, a quarter of
# that, and 100,000 kids among 16 streams), beside qpdf's page count of the same file where qpdf is
# installed. Printed per case: the pages read (goal: every kid), the time, the peak memory, and for the
# two-stream tree the time of the whole over four times the quarter's (goal: about 1, linear time).
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/pdfinfo_bench
#   RS_BENCH_DATA_DIR   where the files are made if missing
source "$(dirname "$0")/../lib/common.sh"

if [ ! -e "$data_dir/pdf_alternating_100000_16.pdf" ]; then
    python3 - "$data_dir" <<'PY'
import os, sys, zlib
data = sys.argv[1]

def save(name, body):
    path = os.path.join(data, name)
    with open(path + ".part", "wb") as f:
        f.write(body)
    os.replace(path + ".part", path)

def alternating(name, kids, streams):
    # The catalog 1 and the tree 2 in the file, page k (10 + k) in stream k % streams, one
    # cross-reference stream naming them all.
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    offsets, packed = {}, {}
    def obj(n, body):
        offsets[n] = len(out)
        out.extend(b"%d 0 obj\n" % n + body + b"\nendobj\n")
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(2, b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (10 + k) for k in range(kids)) + b"] >>")
    first = 10 + kids
    for s in range(streams):
        header, bodies = b"", b""
        for i, k in enumerate(range(s, kids, streams)):
            header += b"%d %d " % (10 + k, len(bodies))
            bodies += b"<< /Type /Page /Parent 2 0 R >>\n"
            packed[10 + k] = (first + s, i)
        z = zlib.compress(header + bodies)
        obj(first + s, b"<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\nstream\n"
            % (len(range(s, kids, streams)), len(header), len(z)) + z + b"\nendstream")
    xref = first + streams
    at = len(out)
    rows = {n: b"\x01" + o.to_bytes(4, "big") + b"\0\0" for n, o in offsets.items()}
    rows.update({n: b"\x02" + s.to_bytes(4, "big") + i.to_bytes(2, "big") for n, (s, i) in packed.items()})
    rows[xref] = b"\x01" + at.to_bytes(4, "big") + b"\0\0"
    z = zlib.compress(b"".join(rows[n] for n in sorted(rows)))
    index = b" ".join(b"%d 1" % n for n in sorted(rows))
    out.extend(b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 2] /Index [%s] /Root 1 0 R /Filter /FlateDecode "
               b"/Length %d >>\nstream\n" % (xref, xref + 1, index, len(z)) + z
               + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % at)
    save(name, bytes(out))

def pages(name, count):
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    def obj(body):
        offsets.append(len(out))
        out.extend(b"%d 0 obj\n" % len(offsets) + body + b"\nendobj\n")
    obj(b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (3 + 2 * i) for i in range(count))
        + b"] /Count %d >>" % count)
    for i in range(count):
        obj(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>" % (4 + 2 * i))
        text = b"BT /F1 12 Tf 72 720 Td (Page %d) Tj ET" % i
        obj(b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream")
    obj(b"<< /Title (Bench) /Author (Bench) >>")
    at = len(out)
    out.extend(b"xref\n0 %d\n0000000000 65535 f\r\n" % (len(offsets) + 1))
    out.extend(b"".join(b"%010d 00000 n\r\n" % o for o in offsets))
    out.extend(b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
               % (len(offsets) + 1, len(offsets), at))
    save(name, bytes(out))

pages("pdf_2000_pages.pdf", 2000)
alternating("pdf_alternating_8000_2.pdf", 8000, 2)
alternating("pdf_alternating_32000_2.pdf", 32000, 2)
alternating("pdf_alternating_100000_16.pdf", 100000, 16)
PY
fi

bench=$build_dir/bench/pdfinfo_bench
results=()
for case in BM_PdfTwoThousandPages BM_PdfAlternatingTwoStreams BM_PdfAlternatingQuarter BM_PdfAlternatingSixteen; do
    results+=("$("$bench" --benchmark_filter="^$case/" --benchmark_format=json 2>/dev/null)")
done

python3 - "$data_dir" "${results[@]}" <<'PY'
import json, os, shutil, subprocess, sys, time

files = {"PdfTwoThousandPages": ("pdf_2000_pages.pdf", 2000),
         "PdfAlternatingTwoStreams": ("pdf_alternating_32000_2.pdf", 32000),
         "PdfAlternatingQuarter": ("pdf_alternating_8000_2.pdf", 8000),
         "PdfAlternatingSixteen": ("pdf_alternating_100000_16.pdf", 100000)}
qpdf = shutil.which("qpdf")
runs = {}
for text in sys.argv[2:]:
    for b in json.loads(text)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{b['name']} failed: {b.get('error_message', '')}")
        runs[b["name"].split("/")[0][3:]] = b
for name, b in runs.items():
    ms = b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
    file, expected = files[name]
    note = "" if int(b["pages"]) == expected else f"  (MISMATCH: {int(b['pages'])} pages, {expected} expected)"
    peer = ""
    if qpdf:
        start = time.perf_counter()
        out = subprocess.run([qpdf, "--show-npages", os.path.join(sys.argv[1], file)], capture_output=True, text=True)
        peer = f", qpdf {1000 * (time.perf_counter() - start):6.0f} ms ({out.stdout.strip()} pages)"
    print(f"{name:26} {b['file_KiB']:7.0f} KiB, {int(b['pages']):6} pages: {ms:7.1f} ms, peak memory "
          f"{b['peak_rss_MiB']:5.0f} MiB{peer}{note}")
if "PdfAlternatingTwoStreams" in runs and "PdfAlternatingQuarter" in runs:
    ratio = runs["PdfAlternatingTwoStreams"]["real_time"] / (4 * runs["PdfAlternatingQuarter"]["real_time"])
    print(f"two-stream tree, whole over four quarters: {ratio:.2f} (goal: about 1, linear time)")
PY
