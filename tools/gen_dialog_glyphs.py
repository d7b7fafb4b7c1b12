#!/usr/bin/env python3
"""Draws the two 14 x 14 button glyphs of the dialogs built in code and writes them as PNG files:
icon_ok_small.png (a green check mark) and icon_cancel_small.png (a red diagonal cross), on a
transparent background. Strokes are anti-aliased by 8 x 8 supersampling of each pixel. Only the
standard library is needed, so the committed pictures can be remade anywhere:

    python3 tools/gen_dialog_glyphs.py foundation/resources
"""
import math
import os
import struct
import sys
import zlib

SIZE = 14
SAMPLES = 8
STROKE = 2.3


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw(segments, colour):
    """RGBA rows of a picture whose strokes (round-capped segments) have the given colour."""
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    if any(distance_to_segment(px, py, *s) <= STROKE / 2 for s in segments):
                        covered += 1
            alpha = round(255 * covered / (SAMPLES * SAMPLES))
            row += bytes(colour) + bytes([alpha])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    tick = [(2.2, 7.4, 5.6, 10.8), (5.6, 10.8, 11.8, 3.2)]
    cross = [(3.2, 3.2, 10.8, 10.8), (10.8, 3.2, 3.2, 10.8)]
    pictures = {
        "icon_ok_small.png": draw(tick, (0x1E, 0x9E, 0x2E)),
        "icon_cancel_small.png": draw(cross, (0xD3, 0x2F, 0x2F)),
    }
    for name, rows in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(rows))


if __name__ == "__main__":
    main()
