#!/usr/bin/env python3
"""Writes the document fixtures of the information reader tests: PDFs byte by byte (a plain file, its
incremental update, a copy whose cross-reference data is a compressed stream with the PNG Up
predictor), DOCX and ODT archives through zipfile, RTF, HTML and DOC files. The files are committed;
run this only to write them again (from any folder)."""
import os
import struct
import zipfile
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "documents")


def pdf(objects, info, root=1, extra_trailer=b""):
    """A PDF with a classic cross-reference table; objects maps numbers to their bodies."""
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    xref = len(out)
    top = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f\r\n" % top
    for number in range(1, top):
        out += b"%010d 00000 n\r\n" % offsets.get(number, 0)
    out += b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R%s >>\nstartxref\n%d\n%%%%EOF\n" % (
        top, root, info, extra_trailer, xref)
    return bytes(out), offsets, xref


def pages(count):
    kids = b" ".join(b"%d 0 R" % (3 + i) for i in range(count))
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
               2: b"<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, count)}
    for i in range(count):
        objects[3 + i] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"
    return objects


def utf16be_hex(text):
    return b"<FEFF" + text.encode("utf-16-be").hex().upper().encode() + b">"


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    objects = pages(2)
    objects[10] = (b"<< /Title (Annual \\(draft\\) report) /Author " + utf16be_hex("Jürgen Ölz")
                   + b" /Subject (Plans) /Producer (our writer) /CreationDate (D:20200504101112+02'00') >>")
    plain, offsets, xref = pdf(objects, 10)
    write("plain.pdf", plain)

    # The update redefines object 3 and has no /Info: the older trailer's /Info counts, and the
    # page count sees both versions of page 3.
    update = bytearray(plain)
    new3 = len(update)
    update += b"3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>\nendobj\n"
    xref2 = len(update)
    update += b"xref\n0 1\n0000000000 65535 f\r\n3 1\n%010d 00000 n\r\n" % new3
    update += b"trailer\n<< /Size 11 /Root 1 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" % (xref, xref2)
    write("updated.pdf", bytes(update))

    # Pages inside a compressed object stream, cross-reference data as a stream with /W [1 2 1]
    # and the PNG Up predictor: the page objects are not seen, the Info dictionary is.
    out = bytearray(b"%PDF-1.5\n")
    stream_objects = b"1 0 2 45 3 120 "
    bodies = (b"<< /Type /Catalog /Pages 2 0 R >>".ljust(45) + b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>".ljust(75)
              + b"<< /Type /Page /Parent 2 0 R >>")
    packed = zlib.compress(stream_objects + bodies)
    objstm = len(out)
    out += b"4 0 obj\n<< /Type /ObjStm /N 3 /First %d /Filter /FlateDecode /Length %d >>\nstream\n" % (
        len(stream_objects), len(packed)) + packed + b"\nendstream\nendobj\n"
    info = len(out)
    out += b"5 0 obj\n<< /Title (Streamed) /Author (Compressed Writer) >>\nendobj\n"
    xref_at = len(out)
    rows = [(0, 0, 255), (2, 4, 0), (2, 4, 1), (2, 4, 2), (1, objstm, 0), (1, info, 0), (1, xref_at, 0)]
    raw = b"".join(struct.pack(">BHB", *row) for row in rows)
    width = 4
    filtered = bytearray()
    previous = bytes(width)
    for i in range(0, len(raw), width):
        row = raw[i:i + width]
        filtered += b"\x02" + bytes((row[j] - previous[j]) & 0xFF for j in range(width))
        previous = row
    data = zlib.compress(bytes(filtered))
    out += (b"6 0 obj\n<< /Type /XRef /Size 7 /W [1 2 1] /Root 1 0 R /Info 5 0 R /Filter /FlateDecode "
            b"/DecodeParms << /Columns 4 /Predictor 12 >> /Length %d >>\nstream\r\n" % len(data))
    out += data + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % xref_at
    write("objstreams.pdf", bytes(out))

    core = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<cp:coreProperties '
            'xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
            'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/">'
            '<dc:title>Quarterly figures</dc:title><dc:creator>Ana Lima</dc:creator>'
            '<cp:revision>7</cp:revision><dcterms:created>2021-02-03T04:05:06Z</dcterms:created>'
            '</cp:coreProperties>')
    app = ('<?xml version="1.0" encoding="UTF-8"?>\n<Properties><Application>Our Office</Application>'
           '<Pages>4</Pages><Words>321</Words><Characters>1800</Characters><TotalTime>5</TotalTime></Properties>')
    with zipfile.ZipFile(os.path.join(HERE, "figures.docx"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", "<Types/>")
        z.writestr("docProps/core.xml", core)
        z.writestr("docProps/app.xml", app)
    # core.xml inflates to 64 MiB: beyond what a member may take, so only app.xml counts.
    with zipfile.ZipFile(os.path.join(HERE, "bomb.docx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("docProps/core.xml", core[:-len("</cp:coreProperties>")] + " " * (64 * 1024 * 1024)
                   + "</cp:coreProperties>")
        z.writestr("docProps/app.xml", app)
    meta = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-meta '
            'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/">'
            '<office:meta><meta:generator>Our Writer/1.0</meta:generator><dc:title>Field notes</dc:title>'
            '<dc:creator>Ben Okafor</dc:creator><meta:editing-cycles>3</meta:editing-cycles>'
            '<meta:document-statistic meta:page-count="2" meta:word-count="150" meta:character-count="900"/>'
            '</office:meta></office:document-meta>')
    with zipfile.ZipFile(os.path.join(HERE, "notes.odt"), "w") as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.text")
        z.writestr("meta.xml", meta, zipfile.ZIP_DEFLATED)
    write("annual.rtf", b"{\\rtf1\\ansi{\\info{\\title Annual report}{\\author Jane}{\\version3}{\\edmins12}"
          b"{\\nofpages2}{\\nofwords345}{\\nofcharsws2300}{\\nofchars2000}{\\creatim\\yr2020\\mo3\\dy5\\hr14\\min2}}}"
          b"\\pard Text\\par}\r\n")
    write("upper.html", b"<html><head><TITLE>Shouted</TITLE><meta name=\"author\" content=\"First\">"
          b"<meta name=\"dc.creator\" content=\"Second\"></head><body></body></html>\n")
    write("report.doc", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504))
    write("notzip.docx", b"This is plain text, not an archive.\n")


if __name__ == "__main__":
    main()
