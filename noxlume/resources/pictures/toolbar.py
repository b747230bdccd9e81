#!/usr/bin/env python3
"""Draws the message viewer's toolbar strip (toolbar.png): nine 16 x 15
images on the button face colour, in the order of toolbar 128 of app.kres:
Open, Print, Copy, Find In Design, Additional Info, TimeStamps, Always On
Top, Clear, Help On Selected Message. Plain Python (zlib and struct)."""
import os
import struct
import zlib

W, H, N = 16, 15, 9
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (192, 0, 0)
YELLOW = (224, 192, 0)
WHITE = (255, 255, 255)

pixels = [[FACE for _ in range(W * N)] for _ in range(H)]


def put(i, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        pixels[y][i * W + x] = c


def line(i, x0, y0, x1, y1, c):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for k in range(n + 1):
        put(i, round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)


def box(i, x0, y0, x1, y1, c):
    line(i, x0, y0, x1, y0, c); line(i, x1, y0, x1, y1, c)
    line(i, x1, y1, x0, y1, c); line(i, x0, y1, x0, y0, c)


def fill(i, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        line(i, x0, y, x1, y, c)


# 0 Open: a folder.
box(0, 1, 5, 13, 12, INK); line(0, 2, 4, 6, 4, INK); fill(0, 2, 6, 12, 11, YELLOW)
# 1 Print: a printer with a sheet.
box(1, 1, 6, 14, 11, INK); fill(1, 4, 1, 11, 5, WHITE); box(1, 4, 1, 11, 5, INK); line(1, 11, 8, 12, 8, RED)
# 2 Copy: two overlapping sheets.
fill(2, 1, 1, 8, 9, WHITE); box(2, 1, 1, 8, 9, INK); fill(2, 6, 5, 13, 13, WHITE); box(2, 6, 5, 13, 13, INK)
# 3 Find In Design: a lens over a wire.
line(3, 0, 12, 15, 12, BLUE); box(3, 2, 2, 8, 8, INK); line(3, 8, 8, 12, 12, INK)
# 4 Additional Info: a blue disc with an "i".
fill(4, 4, 2, 11, 12, BLUE); line(4, 7, 4, 8, 4, WHITE); line(4, 7, 6, 7, 10, WHITE); line(4, 8, 6, 8, 10, WHITE)
# 5 TimeStamps: a clock face.
box(5, 2, 1, 13, 13, INK); line(5, 7, 3, 7, 7, INK); line(5, 7, 7, 11, 7, RED)
# 6 Always On Top: a window over another.
box(6, 1, 6, 10, 13, INK); fill(6, 5, 1, 14, 8, WHITE); box(6, 5, 1, 14, 8, INK); fill(6, 5, 1, 14, 2, BLUE)
# 7 Clear: a cross.
line(7, 3, 3, 12, 12, RED); line(7, 12, 3, 3, 12, RED); line(7, 4, 3, 12, 11, RED); line(7, 11, 3, 3, 11, RED)
# 8 Help On Selected Message: a question mark.
line(8, 5, 3, 9, 3, INK); line(8, 10, 4, 10, 6, INK); line(8, 9, 7, 8, 7, INK); line(8, 7, 8, 7, 9, INK)
put(8, 7, 12, INK)

raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in pixels)


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W * N, H, 8, 2, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'toolbar.png'), 'wb') as f:
    f.write(png)
