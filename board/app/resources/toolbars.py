#!/usr/bin/env python3
"""Draws the image strips of the board editor's two toolbars
(toolbar_128.png, toolbar_137.png): one 16 x 15 image per button, in the
order of trazelon.kres, on the button face colour. Plain Python (zlib and
struct), so it runs without imaging packages."""
import os
import struct
import zlib

W, H = 16, 15
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
WHITE = (255, 255, 255)
YELLOW = (224, 192, 0)


class Image:
    def __init__(self):
        self.px = [[FACE] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)

    def box(self, x0, y0, x1, y1, c, fill=None):
        if fill:
            for y in range(y0 + 1, y1):
                for x in range(x0 + 1, x1):
                    self.dot(x, y, fill)
        self.line(x0, y0, x1, y0, c); self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c); self.line(x1, y0, x1, y1, c)

    def circle(self, cx, cy, r, c):
        for k in range(64):
            import math
            a = 2 * math.pi * k / 64
            self.dot(round(cx + r * math.cos(a)), round(cy + r * math.sin(a)), c)


def page(i):
    i.box(3, 1, 12, 13, INK, WHITE)


def lens(i, mark):
    i.circle(6, 6, 4, INK); i.line(9, 9, 13, 13, INK)
    if mark in '+-':
        i.line(4, 6, 8, 6, RED)
    if mark == '+':
        i.line(6, 4, 6, 8, RED)
    if mark == 'a':
        i.box(4, 4, 8, 8, RED)
    if mark == 'f':
        i.line(3, 3, 9, 9, RED); i.line(9, 3, 3, 9, RED)


DRAW = {
    57600: lambda i: page(i),
    57601: lambda i: (i.box(1, 5, 12, 12, INK, YELLOW), i.line(4, 3, 9, 3, INK)),
    57603: lambda i: (i.box(2, 1, 13, 13, INK, BLUE), i.box(4, 2, 11, 6, INK, WHITE)),
    57607: lambda i: (i.box(1, 6, 14, 11, INK, WHITE), i.box(4, 2, 11, 6, INK, WHITE)),
    57635: lambda i: (i.circle(4, 11, 2, INK), i.circle(11, 11, 2, INK), i.line(5, 9, 10, 1, INK), i.line(10, 9, 5, 1, INK)),
    57634: lambda i: (i.box(1, 1, 8, 9, INK, WHITE), i.box(6, 5, 13, 13, INK, WHITE)),
    57637: lambda i: (i.box(2, 2, 10, 13, INK, YELLOW), i.box(7, 6, 14, 13, INK, WHITE)),
    57643: lambda i: (i.line(3, 7, 12, 7, BLUE), i.line(3, 7, 6, 4, BLUE), i.line(3, 7, 6, 10, BLUE)),
    57644: lambda i: (i.line(3, 7, 12, 7, BLUE), i.line(12, 7, 9, 4, BLUE), i.line(12, 7, 9, 10, BLUE)),
    32854: lambda i: (i.circle(7, 7, 5, GREEN), i.line(12, 7, 10, 4, GREEN), i.line(12, 7, 14, 4, GREEN)),
    32848: lambda i: lens(i, '+'),
    32849: lambda i: lens(i, '-'),
    32850: lambda i: lens(i, 'a'),
    32851: lambda i: lens(i, 'f'),
    32852: lambda i: (i.line(1, 12, 5, 3, INK), i.line(5, 3, 10, 10, INK), i.line(10, 10, 14, 2, INK)),
    32853: lambda i: i.circle(8, 12, 7, INK),
    32846: lambda i: (i.box(2, 2, 13, 12, INK, WHITE), i.line(4, 5, 11, 5, RED), i.line(4, 8, 11, 8, RED)),
    32786: lambda i: (i.line(1, 11, 7, 11, GREEN), i.line(7, 11, 11, 4, GREEN), i.line(11, 4, 14, 4, GREEN),
                      i.line(1, 12, 7, 12, GREEN), i.line(8, 11, 12, 4, GREEN)),
    32835: lambda i: (i.circle(7, 7, 5, GREEN), i.circle(7, 7, 2, INK)),
    32797: lambda i: [i.dot(x, y, INK) for x in range(2, 15, 3) for y in range(2, 14, 3)],
    32908: lambda i: (i.box(2, 3, 13, 6, RED, RED), i.box(2, 8, 13, 11, BLUE, BLUE)),
    32777: lambda i: (i.box(1, 2, 9, 8, RED, RED), i.box(5, 6, 14, 12, BLUE, BLUE)),
    32847: lambda i: (i.line(2, 4, 13, 4, INK), i.line(2, 7, 13, 7, GREEN), i.line(2, 10, 13, 10, BLUE)),
    32796: lambda i: (i.line(2, 3, 13, 3, INK), i.line(2, 7, 13, 7, INK), i.line(2, 8, 13, 8, INK),
                      i.box(2, 11, 13, 13, INK, INK)),
}

# The buttons of each toolbar in order (separators left out), as in
# trazelon.kres.
TOOLBARS = {
    128: [57600, 57601, 57603, 57607, 57635, 57634, 57637, 57643, 57644, 32854, 32848, 32849, 32850, 32851,
          32852, 32853, 32846],
    137: [32786, 32835, 32797, 32908, 32777, 32847, 32796],
}


def png(width, height, rows):
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for bar, buttons in TOOLBARS.items():
        images = []
        for command in buttons:
            image = Image()
            DRAW[command](image)
            images.append(image)
        rows = [sum((im.px[y] for im in images), []) for y in range(H)]
        with open(os.path.join(here, 'toolbar_%d.png' % bar), 'wb') as out:
            out.write(png(W * len(images), H, rows))


if __name__ == '__main__':
    main()
