#!/usr/bin/env python3
"""Draws the viewer's toolbar strip (toolbar.png): eight 16 x 15 images on
the button face colour, in the order of toolbar 128 of zovad.kres. Plain
Python (zlib and struct), so it runs without imaging packages."""
import struct
import zlib

W, H, N = 16, 15, 8
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (192, 0, 0)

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


# 0 Open: a folder.
box(0, 1, 5, 13, 12, INK); line(0, 2, 4, 6, 4, INK); line(0, 3, 8, 14, 8, BLUE)
# 1 Add trace: a wave and a plus.
for x in range(1, 11):
    put(1, x, 8 + (2 if (x // 3) % 2 else -2), BLUE)
line(1, 12, 2, 12, 8, RED); line(1, 9, 5, 15, 5, RED)
# 2 Fit: arrows to the corners.
box(2, 2, 2, 13, 12, INK); line(2, 4, 4, 11, 10, BLUE); line(2, 11, 4, 4, 10, BLUE)
# 3 In, 4 Out: a lens with plus or minus.
for i, plus in ((3, True), (4, False)):
    box(i, 2, 2, 9, 9, INK); line(i, 9, 9, 14, 14, INK); line(i, 4, 5, 7, 5, RED)
    if plus:
        line(i, 5, 4, 5, 7, RED)
# 5 Cursors: two vertical lines over a wave.
line(5, 5, 1, 5, 13, RED); line(5, 10, 1, 10, 13, RED); line(5, 1, 10, 14, 4, BLUE)
# 6 log x, 7 log y: an axis with uneven ticks.
line(6, 1, 12, 14, 12, INK)
for x in (2, 8, 11, 13):
    line(6, x, 9, x, 12, INK)
line(7, 2, 1, 2, 14, INK)
for y in (13, 7, 4, 2):
    line(7, 2, y, 5, y, INK)

raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in pixels)


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W * N, H, 8, 2, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
with open(__file__.rsplit('/', 1)[0] + '/toolbar.png' if '/' in __file__ else 'toolbar.png', 'wb') as f:
    f.write(png)
