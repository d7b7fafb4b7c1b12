#!/usr/bin/env python3
"""Draws the program's own pictures and writes them as PNG files:

    splash_en.png, splash_de.png   the splash window (480 x 280), English and German tag line
    header_en.png                  the information window's header (730 x 64); its outermost
                                   columns are plain, so the window can stretch it to any width
    icon_rs.png, icon_tl.png, icon_fm.png
                                   40 x 40 icons of the programs on the information window's
                                   "Software" page, on the help panel's transparent magenta

Letters come from a small 5 x 7 pixel font drawn here; strokes are anti-aliased from their distance
to the pixel centre. Only the standard library is needed, so the committed pictures can be remade
anywhere:

    python3 tools/gen_app_pictures.py app/resources
"""
import math
import os
import struct
import sys
import zlib

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "-": ["00000", "00000", "00000", "01110", "00000", "00000", "00000"],
    "/": ["00001", "00001", "00010", "00100", "01000", "10000", "10000"],
    " ": ["00000"] * 7,
}


class Picture:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.pixels = [[list(colour) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.width and 0 <= y < self.height and alpha > 0:
            alpha = min(alpha, 1.0)
            pixel = self.pixels[y][x]
            for i in range(3):
                pixel[i] = round(pixel[i] * (1 - alpha) + colour[i] * alpha)

    def gradient(self, top, bottom, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        for y in range(self.height):
            t = y / max(self.height - 1, 1)
            colour = [round(top[i] * (1 - t) + bottom[i] * t) for i in range(3)]
            for x in range(x0, x1):
                self.pixels[y][x] = list(colour)

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.blend(x, y, colour, alpha)

    def stroke(self, ax, ay, bx, by, width, colour, alpha=1.0):
        """A round-capped segment, anti-aliased by the distance of each pixel centre to it."""
        pad = int(width) + 2
        for y in range(int(min(ay, by)) - pad, int(max(ay, by)) + pad):
            for x in range(int(min(ax, bx)) - pad, int(max(ax, bx)) + pad):
                px, py = x + 0.5, y + 0.5
                dx, dy = bx - ax, by - ay
                t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
                t = max(0.0, min(1.0, t))
                d = math.hypot(px - (ax + t * dx), py - (ay + t * dy))
                coverage = max(0.0, min(1.0, width / 2 + 0.5 - d))
                self.blend(x, y, colour, coverage * alpha)

    def text(self, x, y, text, scale, colour, alpha=1.0):
        for char in text:
            glyph = FONT[char]
            for row, bits in enumerate(glyph):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + column * scale, y + row * scale, x + (column + 1) * scale,
                                  y + (row + 1) * scale, colour, alpha)
            x += 6 * scale

    def png(self):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)  # 8-bit RGB
        raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in self.pixels)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def text_width(text, scale):
    return len(text) * 6 * scale - scale


DEEP = (18, 42, 66)
TEAL = (22, 110, 120)
LIGHT = (236, 244, 246)
ACCENT = (240, 178, 60)


def runes(picture, x0, y0, size, colour, alpha):
    """A row of angular rune-like marks: the program's emblem."""
    marks = [
        [(0, 0, 0, 1), (0, 0.2, 0.5, 0.45)],
        [(0.5, 0, 0.5, 1), (0.5, 0.5, 0, 0.2), (0.5, 0.5, 1, 0.2)],
        [(0, 1, 0.5, 0), (0.5, 0, 1, 1), (0.25, 0.5, 0.75, 0.5)],
        [(0.2, 0, 0.2, 1), (0.2, 0.3, 0.8, 0), (0.2, 0.3, 0.8, 0.6)],
    ]
    for index, mark in enumerate(marks):
        left = x0 + index * size * 0.9
        for ax, ay, bx, by in mark:
            picture.stroke(left + ax * size * 0.6, y0 + ay * size, left + bx * size * 0.6, y0 + by * size,
                           max(2.0, size / 9), colour, alpha)


def splash(tagline):
    picture = Picture(480, 280, DEEP)
    picture.gradient(TEAL, DEEP)
    # Faint marks across the background, then the emblem, the name and the tag line.
    for i in range(12):
        x = 30 + i * 40
        picture.stroke(x, 250, x + 60, 150, 6, LIGHT, 0.05)
    runes(picture, 40, 40, 56, ACCENT, 1.0)
    title = "RUNESHIFT"
    picture.text(40, 120, title, 6, LIGHT)
    picture.rect(40, 176, 40 + text_width(title, 6), 179, ACCENT)
    picture.text(40, 194, tagline, 2, LIGHT, 0.9)
    maker = "KOVALDT SOFT"
    picture.text(480 - 24 - text_width(maker, 2), 250, maker, 2, LIGHT, 0.7)
    return picture


def header():
    picture = Picture(730, 64, DEEP)
    picture.gradient(TEAL, DEEP)
    runes(picture, 18, 14, 36, ACCENT, 1.0)
    picture.text(150, 18, "RUNESHIFT", 4, LIGHT)
    # The outermost columns stay plain, so stretching the picture adds nothing but its background.
    picture.gradient(TEAL, DEEP, 725, 730)
    return picture


def icon(letters, colour):
    # Magenta is the help panel's transparent colour: the cut corners show the page behind. The cut is
    # hard, since a blend with magenta would leave a pink rim.
    picture = Picture(40, 40, (255, 0, 255))
    for y in range(40):
        for x in range(40):
            cx = min(max(x + 0.5, 8), 32)
            cy = min(max(y + 0.5, 8), 32)
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= 8:
                picture.blend(x, y, colour, 1.0)
    picture.text((40 - text_width(letters, 3)) // 2, 10, letters, 3, LIGHT)
    return picture


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = {
        "splash_en.png": splash("ENCODINGS - BOMS - LINE BREAKS"),
        "splash_de.png": splash("KODIERUNG - BOM - ZEILENUMBRUCH"),
        "header_en.png": header(),
        "icon_rs.png": icon("RS", TEAL),
        "icon_tl.png": icon("TL", (60, 120, 60)),
        "icon_fm.png": icon("FM", (150, 80, 40)),
    }
    os.makedirs(folder, exist_ok=True)
    for name, picture in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(picture.png())


if __name__ == "__main__":
    main()
