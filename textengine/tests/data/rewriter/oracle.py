#!/usr/bin/env python3
"""Reference files for the converter's round-trip test, computed with Python's own codecs.

  oracle.py expected TEXTS_DIR OUT_DIR ANSI_CODEPAGE
      For every fixture text (UTF-8, LF breaks), every encoding id, every line-break style and both
      byte-order-mark choices, writes OUT_DIR/<fixture>/<id>_<style>_<bom>.bin holding the bytes a
      correct conversion gives, or no file when the encoding cannot hold the text. UTF-7 output may
      differ byte for byte between correct encoders, so for id 65000 the file holds the expected text
      in UTF-8 instead (and <id>_<style>_<bom>.src the bytes of Python's encoder, to read from), and
      the test has the written bytes decoded by the second command.
  oracle.py check-utf7 MANIFEST
      MANIFEST lists pairs of lines: a file written in UTF-7, then a UTF-8 file with the text it must
      decode to. Prints one line per file that decodes to something else; prints nothing when all agree.
"""
import os
import sys

BREAKS = {
    1310: "\r\n",
    10: "\n",
    13: "\r",
    21: "\x15",
    10000: "\x0c",
    10085: "\x85",
    12028: "\u2028",
    12029: "\u2029",
    11: "\x0b",
}

SIGNATURES = {
    1200: b"\xff\xfe",
    1201: b"\xfe\xff",
    12000: b"\xff\xfe\x00\x00",
    12001: b"\x00\x00\xfe\xff",
    65001: b"\xef\xbb\xbf",
}


def codecs_by_id(ansi):
    return {
        0: "ascii",
        88591: "latin-1",
        88592: "iso8859-2",
        1: "cp%d" % ansi,
        1250: "cp1250",
        1251: "cp1251",
        1252: "cp1252",
        1253: "cp1253",
        65000: "utf-7",
        65001: "utf-8",
        1200: "utf-16-le",
        1201: "utf-16-be",
        12000: "utf-32-le",
        12001: "utf-32-be",
    }


def expected(texts_dir, out_dir, ansi):
    codecs = codecs_by_id(ansi)
    for name in sorted(os.listdir(texts_dir)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(texts_dir, name), encoding="utf-8", newline="") as f:
            text = f.read()
        folder = os.path.join(out_dir, name[:-4])
        os.makedirs(folder, exist_ok=True)
        for style, chars in BREAKS.items():
            styled = text.replace("\n", chars)
            for cp, codec in codecs.items():
                for bom in (0, 1):
                    path = os.path.join(folder, "%d_%d_%d" % (cp, style, bom))
                    try:
                        if cp == 65000:
                            # The mark travels inside the UTF-7 text; checked by decoding. The
                            # codec's own bytes serve as a source to read.
                            content = (("\ufeff" if bom else "") + styled).encode("utf-8")
                            with open(path + ".src", "wb") as f:
                                f.write((("\ufeff" if bom else "") + styled).encode(codec))
                        else:
                            content = styled.encode(codec, errors="strict")
                            if bom and cp in SIGNATURES:
                                content = SIGNATURES[cp] + content
                    except UnicodeEncodeError:
                        continue
                    with open(path + ".bin", "wb") as f:
                        f.write(content)


def check_utf7(manifest):
    with open(manifest, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    for written, wanted in zip(lines[0::2], lines[1::2]):
        with open(written, "rb") as f:
            data = f.read()
        with open(wanted, "rb") as f:
            text = f.read().decode("utf-8")
        try:
            decoded = data.decode("utf-7")
        except UnicodeDecodeError as error:
            print("%s: not UTF-7 (%s)" % (written, error))
            continue
        if decoded != text:
            print("%s: decodes to %r, expected %r" % (written, decoded, text))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "expected":
        expected(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif len(sys.argv) == 3 and sys.argv[1] == "check-utf7":
        check_utf7(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
