#!/usr/bin/env bash
# The file list's image, video and document readers over 10,000 files (about 3 GB) copied from bases
# made with ImageMagick (JPEG, PNG, GIF with frames, TIFF, BMP), ffmpeg (MP4 with the movie box first
# and last, AVI, MOV, FLV) and our own writers (PDFs of 1 to 500 pages, DOCX, ODT, RTF, HTML), beside
# exiftool -fast and mediainfo on the same files:
#   the three passes until OnReadingOutDone (goal: faster than both tools);
#   the bytes read per file by format (rchar of /proc/self/io) beside the sizes (goal: tens of KiB,
#   except GIF and PDF, which are read through once);
#   the longest main-loop stall during the passes (goal: under 16 ms).
# The case is skipped when a generator or a reference tool is missing.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding bench/fileinfo_media_bench
#   RS_BENCH_DATA_DIR   where the files are made if missing
source "$(dirname "$0")/../lib/common.sh"
for tool in convert ffmpeg exiftool mediainfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "fileinfo_media: skipped, $tool is not installed"
        exit 0
    fi
done
files=$data_dir/mediafiles
if [ ! -e "$files/.complete" ]; then
    rm -rf "$files" && mkdir -p "$files/bases"
    (
        cd "$files/bases"
        convert -size 3000x2000 plasma:fractal -quality 92 big.jpg
        convert -size 800x600 plasma:fractal small.jpg
        convert -size 1200x900 plasma:fractal image.png
        convert -size 400x300 plasma:fractal -size 400x300 plasma:fractal -size 400x300 plasma:fractal \
            -size 400x300 plasma:fractal -loop 0 frames.gif
        convert -size 1000x800 plasma:fractal -size 1000x800 plasma:fractal scan.tif
        convert -size 800x600 plasma:fractal image.bmp
        ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine -t 20 \
            -c:v libx264 -preset veryfast -b:v 1M -c:a aac moovlast.mp4
        ffmpeg -loglevel error -y -i moovlast.mp4 -c copy -movflags +faststart moovfirst.mp4
        ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25 -t 10 -c:v mpeg4 clip.avi
        ffmpeg -loglevel error -y -i moovlast.mp4 -c copy clip.mov
        ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=25 -t 10 -c:v flv1 clip.flv
    )
    python3 - "$files/bases" <<'PY'
import os, sys, zipfile
base = sys.argv[1]

def pdf(path, pages):
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    def obj(body):
        offsets.append(len(out))
        out.extend(b"%d 0 obj\n" % len(offsets) + body + b"\nendobj\n")
    kids = b" ".join(b"%d 0 R" % (4 + 2 * i) for i in range(pages))
    obj(b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(b"<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, pages))
    obj(b"<< /Title (Benchmark) /Author (Runeshift bench) /CreationDate (D:20240101120000) >>")
    for i in range(pages):
        text = b"BT /F1 12 Tf 72 720 Td (" + b"Line of text on a page. " * 80 + b") Tj ET"
        obj(b"<< /Type /Page /Parent 2 0 R /Contents %d 0 R >>" % (5 + 2 * i))
        obj(b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream")
    xref = len(out)
    out.extend(b"xref\n0 %d\n0000000000 65535 f \n" % (len(offsets) + 1))
    for offset in offsets:
        out.extend(b"%010d 00000 n \n" % offset)
    out.extend(b"trailer\n<< /Size %d /Root 1 0 R /Info 3 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(offsets) + 1, xref))
    open(path, "wb").write(out)

for pages in (1, 10, 100, 500):
    pdf(os.path.join(base, f"p{pages}.pdf"), pages)
core = ('<?xml version="1.0"?><cp:coreProperties><dc:title>Bench</dc:title><dc:creator>Bench</dc:creator>'
        '</cp:coreProperties>')
with zipfile.ZipFile(os.path.join(base, "doc.docx"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("docProps/core.xml", core)
    z.writestr("docProps/app.xml", "<Properties><Pages>3</Pages></Properties>")
    z.writestr("word/document.xml", "<w:document>" + "<w:p>Text</w:p>" * 20000 + "</w:document>")
with zipfile.ZipFile(os.path.join(base, "doc.odt"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("meta.xml", '<office:meta><dc:title>Bench</dc:title>'
               '<meta:document-statistic meta:page-count="3"/></office:meta>')
    z.writestr("content.xml", "<office:text>" + "<text:p>Text</text:p>" * 20000 + "</office:text>")
open(os.path.join(base, "doc.rtf"), "w").write("{\\rtf1{\\info{\\title Bench}{\\author Bench}{\\nofpages3}}" +
                                               "\\par Text" * 20000 + "}")
open(os.path.join(base, "page.html"), "w").write('<html><head><title>Bench</title><meta name="author" '
                                                  'content="Bench"></head><body>' + "<p>Text</p>" * 20000 + "</body></html>")
PY
    python3 "$bench_lib_dir/reader_bench.py" spread "$files"
fi

python3 - "$build_dir/bench/fileinfo_media_bench" "$files" "$bench_lib_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
from reader_bench import Runs

bench, files = sys.argv[1:3]
r = Runs(bench, files)
seconds, run, timed = r.seconds, r.run, r.timed

ours = run("BM_MediaPass")
exiftool = timed(["exiftool", "-fast"])
mediainfo = timed(["mediainfo"])
print(f"image, video and document passes over {int(ours['files'])} files: runeshift {seconds(ours) * 1000:.0f} ms, "
      f"exiftool -fast {exiftool * 1000:.0f} ms, mediainfo {mediainfo * 1000:.0f} ms (goal: faster than both)")
print(f"bytes read per file: {ours['read_per_file'] / 1024:.1f} KiB of {ours['average_size'] / 1024:.1f} KiB on average")
for key in sorted(k for k in ours if k.startswith("read_") and k != "read_per_file"):
    ext = key[5:]
    print(f"  {ext:5} {ours[key] / 1024:10.1f} KiB read of {ours['size_' + ext] / 1024:10.1f} KiB "
          f"(goal: tens of KiB, except gif and pdf, read through once)")
stall = run("BM_MediaStall")["stall_ms"]
print(f"longest main-loop stall during the passes: {stall:.1f} ms (goal < 16 ms)")
PY
