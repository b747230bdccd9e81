#!/usr/bin/env python3
"""Draws the message list's severity pictures (16 x 15 pixels, colours of
the 16-colour palette): a disc per severity, with a plus when the message
has extended text, black around the disc, and the common mask (the disc
black on white). The list draws the mask with AND and then a picture with
OR, so the disc shows over the row's background. Plain Python (zlib and
struct), so it runs without imaging packages. Writes the PNG files beside
this script."""
import os
import struct
import zlib

W, H = 16, 15
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
RED = (255, 0, 0)
CX, CY, R = 7.5, 7.0, 6.6


def inside(x, y):
    return (x + 0.5 - CX - 0.5) ** 2 + (y + 0.5 - CY - 0.5) ** 2 <= R * R


def plus(x, y):
    return (x in (7, 8) and 3 <= y <= 11) or (y in (6, 7) and 3 <= x <= 12)


def picture(disc, cross=None, outside=BLACK):
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            if not inside(x, y):
                row.append(outside)
            elif cross is not None and plus(x, y):
                row.append(cross)
            else:
                row.append(disc)
        rows.append(row)
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = {
    "info.png": picture(BLUE),                     # 147
    "error.png": picture(RED),                     # 148
    "fatal.png": picture(BLACK),                   # 149
    "warning.png": picture(YELLOW),                # 150
    "error_more.png": picture(RED, WHITE),         # 151
    "fatal_more.png": picture(BLACK, WHITE),       # 152
    "warning_more.png": picture(YELLOW, BLUE),     # 154
    "mask.png": picture(BLACK, None, WHITE),       # 156
}
for name, rows in PICTURES.items():
    write_png(os.path.join(HERE, name), rows)
