#!/usr/bin/env python3
"""Draws the editor's images: the main toolbar strip (app_toolbar.png, ten
16 x 15 images in the order of toolbar 140 of app.kres), the in-place
toolbar strip (app_inplace_toolbar.png, four images for toolbar 4) and the
program icon (app_icon.png, 32 x 32). Plain Python (zlib and struct)."""
import struct
import zlib

FACE = (192, 192, 192)
INK = (0, 0, 0)
PAPER = (255, 255, 255)
BLUE = (0, 0, 160)
YELLOW = (224, 192, 0)
RED = (192, 0, 0)
W, H = 16, 15


def strip(n):
    return [[FACE for _ in range(W * n)] for _ in range(H)]


def put(px, i, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][i * W + x] = c


def line(px, i, x0, y0, x1, y1, c):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for k in range(n + 1):
        put(px, i, round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)


def box(px, i, x0, y0, x1, y1, c, fill=None):
    if fill:
        for y in range(y0, y1 + 1):
            line(px, i, x0, y, x1, y, fill)
    line(px, i, x0, y0, x1, y0, c); line(px, i, x1, y0, x1, y1, c)
    line(px, i, x1, y1, x0, y1, c); line(px, i, x0, y1, x0, y0, c)


def page(px, i):
    box(px, i, 3, 1, 12, 13, INK, PAPER)


def text_lines(px, i, y0=4, n=4):
    for k in range(n):
        line(px, i, 5, y0 + 2 * k, 10, y0 + 2 * k, BLUE)


def scissors(px, i):
    line(px, i, 4, 1, 9, 9, INK); line(px, i, 11, 1, 6, 9, INK)
    box(px, i, 3, 10, 6, 13, INK); box(px, i, 9, 10, 12, 13, INK)


def copy_pages(px, i):
    box(px, i, 1, 1, 8, 9, INK, PAPER); box(px, i, 6, 5, 13, 13, INK, PAPER)


def clipboard(px, i):
    box(px, i, 2, 2, 12, 13, INK, YELLOW); box(px, i, 5, 1, 9, 3, INK, FACE)
    box(px, i, 6, 6, 13, 13, INK, PAPER)


def write_png(path, px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Toolbar 140: New, Open, Save, Print, Print Preview, Cut, Copy, Paste, Undo, Find.
main = strip(10)
page(main, 0)                                                   # New: a blank page
box(main, 1, 1, 5, 13, 12, INK, YELLOW); line(main, 1, 2, 4, 6, 4, INK)  # Open: a folder
box(main, 2, 2, 2, 13, 13, INK, BLUE); box(main, 2, 4, 2, 11, 7, INK, PAPER)  # Save: a disk
box(main, 3, 1, 6, 14, 11, INK, FACE); box(main, 3, 4, 2, 11, 6, INK, PAPER)  # Print: a printer
page(main, 4); box(main, 4, 6, 6, 11, 11, RED)                  # Preview: a page and a lens
scissors(main, 5)
copy_pages(main, 6)
clipboard(main, 7)
line(main, 8, 3, 6, 12, 6, INK); line(main, 8, 3, 6, 6, 3, INK); line(main, 8, 3, 6, 6, 9, INK)  # Undo: an arrow
line(main, 8, 12, 6, 12, 12, INK)
box(main, 9, 2, 2, 9, 9, INK, PAPER); line(main, 9, 9, 9, 13, 13, INK)  # Find: a lens
write_png("app_toolbar.png", main)

# Toolbar 4: Cut, Copy, Paste, About.
inplace = strip(4)
scissors(inplace, 0)
copy_pages(inplace, 1)
clipboard(inplace, 2)
box(inplace, 3, 4, 1, 11, 13, INK, PAPER); line(inplace, 3, 7, 3, 8, 3, BLUE)
line(inplace, 3, 7, 6, 7, 11, BLUE); line(inplace, 3, 8, 6, 8, 11, BLUE)
write_png("app_inplace_toolbar.png", inplace)

# Icon 128: a page of text with a pen.
icon = [[FACE for _ in range(32)] for _ in range(32)]
for y in range(3, 30):
    for x in range(6, 24):
        icon[y][x] = INK if x in (6, 23) or y in (3, 29) else PAPER
for k in range(6):
    for x in range(9, 21):
        icon[7 + 3 * k][x] = BLUE
for k in range(12):
    for d in range(2):
        x, y = 18 + k, 26 - 2 * k + d
        if 0 <= x < 32 and 0 <= y < 32:
            icon[y][x] = RED
write_png("app_icon.png", icon)
