#!/usr/bin/env python3
"""Draws the image strips of the schematic editor's six toolbars
(toolbar_<id>.png): one 16 x 16 image per button of each toolbar of
toolbars.kres, in its order, on the button face colour. Plain Python (zlib
and struct), so it runs without imaging packages."""
import os
import struct
import zlib

S = 16
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
WHITE = (255, 255, 255)
YELLOW = (224, 192, 0)

# The buttons of each toolbar in order (separators left out), as in
# toolbars.kres.
TOOLBARS = {
    128: [4097, 4098, 57603, 33009, 57635, 57634, 57637, 57643, 57644, 5128, 33010, 33011, 5124, 5121,
          32967, 4612, 4613, 4616, 4611, 32972, 33008, 5636, 5638, 32976, 32977, 5121],
    129: [4097, 4098, 57603, 33009, 57635, 57634, 57637, 57643, 57644, 5128, 33010, 33011, 5124, 5121],
    134: [32873, 32875, 32879, 32945, 33041, 33042, 5124, 32939, 32908, 32909, 32910, 32911, 32912, 32913,
          33062, 32925, 32922, 33035],
    135: [4612, 4613, 4616, 4614, 115, 32972, 33008],
    136: [33054, 4618, 4617, 4619, 4611, 33055, 33063],
    137: [5636, 5638, 116, 32861, 32863, 33045, 33043, 33046, 33044],
}


class Image:
    def __init__(self):
        self.px = [[FACE] * S for _ in range(S)]

    def put(self, x, y, c):
        if 0 <= x < S and 0 <= y < S:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.put(round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)

    def box(self, x0, y0, x1, y1, c, fill=None):
        if fill:
            for y in range(y0 + 1, y1):
                self.line(x0 + 1, y, x1 - 1, y, fill)
        self.line(x0, y0, x1, y0, c); self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c); self.line(x0, y1, x0, y0, c)

    def circle(self, cx, cy, r, c):
        for a in range(64):
            import math
            t = a * math.pi / 32
            self.put(round(cx + r * math.cos(t)), round(cy + r * math.sin(t)), c)


def page(i):
    i.box(3, 1, 12, 14, INK, WHITE)


def new_doc(i):
    page(i); i.line(5, 4, 10, 4, BLUE)


def open_doc(i):
    i.box(1, 5, 13, 13, INK, YELLOW); i.line(2, 4, 6, 4, INK); i.line(5, 9, 15, 9, BLUE)


def save(i):
    i.box(2, 2, 13, 13, INK, BLUE); i.box(4, 2, 11, 6, INK, WHITE); i.box(5, 9, 10, 13, INK, FACE)


def printer(i):
    i.box(2, 6, 13, 11, INK, FACE); i.box(4, 2, 11, 6, INK, WHITE); i.box(4, 11, 11, 14, INK, WHITE)


def cut(i):
    i.line(4, 1, 10, 10, INK); i.line(11, 1, 5, 10, INK); i.circle(4, 12, 2, RED); i.circle(11, 12, 2, RED)


def copy(i):
    i.box(1, 1, 8, 9, INK, WHITE); i.box(6, 5, 13, 14, INK, WHITE)


def paste(i):
    i.box(2, 3, 11, 14, INK, YELLOW); i.box(6, 6, 14, 14, INK, WHITE); i.box(5, 1, 8, 4, INK, FACE)


def arrow(i, left):
    y = 8
    if left:
        i.line(3, y, 13, y, BLUE); i.line(3, y, 6, y - 3, BLUE); i.line(3, y, 6, y + 3, BLUE)
    else:
        i.line(2, y, 12, y, BLUE); i.line(12, y, 9, y - 3, BLUE); i.line(12, y, 9, y + 3, BLUE)


def redraw(i):
    i.circle(8, 8, 5, GREEN); i.line(13, 8, 11, 5, GREEN); i.line(13, 8, 15, 5, GREEN)


def lens(i, mark):
    i.circle(6, 6, 4, INK); i.line(9, 9, 14, 14, INK); i.line(9, 10, 13, 14, INK)
    if mark in '+-':
        i.line(4, 6, 8, 6, RED)
    if mark == '+':
        i.line(6, 4, 6, 8, RED)
    if mark == 'a':
        i.box(4, 4, 8, 8, RED)
    if mark == 'f':
        i.line(3, 3, 9, 9, RED); i.line(9, 3, 3, 9, RED)


def part(i):
    i.box(4, 3, 11, 12, INK, WHITE); i.line(1, 5, 4, 5, INK); i.line(1, 10, 4, 10, INK)
    i.line(11, 7, 14, 7, INK)


def get_part(i):
    part(i); i.line(6, 6, 9, 6, BLUE); i.line(6, 9, 9, 9, BLUE)


def wire(i):
    i.line(1, 12, 7, 12, BLUE); i.line(7, 12, 7, 4, BLUE); i.line(7, 4, 14, 4, BLUE)
    i.box(0, 11, 2, 13, INK); i.box(13, 3, 15, 5, INK)


def bus(i):
    for d in (0, 1, 2):
        i.line(1, 11 + d, 7 + d, 11 + d, GREEN); i.line(7 + d, 11 + d, 7 + d, 4 + d, GREEN)
        i.line(7 + d, 4 + d, 14, 4 + d, GREEN)


def block(i):
    i.box(3, 3, 12, 12, INK, WHITE); i.box(5, 5, 10, 10, BLUE)


def text(i):
    i.line(3, 3, 12, 3, INK); i.line(7, 3, 7, 13, INK); i.line(8, 3, 8, 13, INK); i.line(5, 13, 10, 13, INK)


def attributes(i):
    i.box(2, 2, 13, 13, INK, WHITE); i.line(4, 5, 11, 5, RED); i.line(4, 8, 11, 8, RED); i.line(4, 11, 9, 11, RED)


def edit_symbol(i):
    part(i); i.line(9, 14, 15, 8, RED); i.line(10, 14, 15, 9, RED)


def analysis(i):
    i.box(1, 2, 14, 13, INK, WHITE); i.line(3, 10, 6, 5, BLUE); i.line(6, 5, 9, 10, BLUE); i.line(9, 10, 12, 5, BLUE)


def simulate(i):
    for y in range(3, 14):
        i.line(4, y, 4 + (y - 3 if y <= 8 else 13 - y), y, GREEN)


def marker_colour(i):
    for k, c in enumerate((RED, GREEN, BLUE, YELLOW)):
        i.box(1 + 3 * k, 5, 3 + 3 * k, 10, c, c)


def probe(i, c, letter):
    i.line(3, 13, 9, 7, INK); i.box(8, 2, 13, 7, c, c)
    if letter == 'I':
        i.line(2, 4, 2, 10, c)
    else:
        i.line(1, 4, 3, 10, c); i.line(3, 10, 5, 4, c)


def bias(i, letter, selected):
    i.box(2, 3, 13, 12, INK, WHITE)
    c = RED if letter == 'V' else BLUE
    if letter == 'V':
        i.line(4, 5, 7, 10, c); i.line(7, 10, 10, 5, c)
    else:
        i.line(7, 5, 7, 10, c); i.line(5, 5, 9, 5, c); i.line(5, 10, 9, 10, c)
    if selected:
        i.box(10, 9, 14, 13, INK, YELLOW)


def arc(i):
    i.circle(8, 11, 6, INK)
    for y in range(12, S):
        i.line(0, y, 15, y, FACE)


def poly(i):
    i.line(2, 12, 5, 3, INK); i.line(5, 3, 10, 10, INK); i.line(10, 10, 14, 2, INK)


def text_box(i):
    i.box(1, 2, 14, 13, INK, WHITE); text_small(i)


def text_small(i):
    i.line(4, 5, 11, 5, INK); i.line(7, 5, 7, 11, INK)


def picture(i):
    i.box(1, 2, 14, 13, INK, WHITE); i.line(2, 12, 6, 7, GREEN); i.line(6, 7, 9, 10, GREEN)
    i.line(9, 10, 13, 5, GREEN); i.circle(11, 5, 1, YELLOW)


def pin(i):
    i.line(2, 8, 10, 8, INK); i.box(10, 6, 14, 10, RED)


def new_symbol(i):
    part(i); i.line(12, 0, 12, 4, GREEN); i.line(10, 2, 14, 2, GREEN)


def letter(i, n):
    # A button without a picture of its own: a mark made from its number.
    for k in range(4):
        if n >> k & 1:
            i.box(2 + 3 * k, 6, 4 + 3 * k, 9, INK, INK)


DRAW = {
    4097: new_doc, 4098: open_doc, 57603: save, 33009: printer, 57635: cut, 57634: copy, 57637: paste,
    57643: lambda i: arrow(i, True), 57644: lambda i: arrow(i, False), 5128: redraw,
    33010: lambda i: lens(i, '+'), 33011: lambda i: lens(i, '-'), 5124: lambda i: lens(i, 'a'),
    5121: lambda i: lens(i, 'f'), 32967: get_part, 4614: get_part, 4612: wire, 4613: bus, 4616: block,
    4611: text, 32972: attributes, 33008: edit_symbol, 5636: analysis, 5638: simulate,
    32873: new_doc, 32875: open_doc, 32879: save, 32945: redraw, 33041: lambda i: lens(i, '+'),
    33042: lambda i: lens(i, '-'), 32939: lambda i: lens(i, 'f'), 32908: arc, 33054: arc,
    32909: lambda i: i.box(2, 3, 13, 12, INK), 4618: lambda i: i.box(2, 3, 13, 12, INK),
    32910: lambda i: i.circle(8, 8, 6, INK), 4617: lambda i: i.circle(8, 8, 6, INK), 32911: poly, 4619: poly,
    32912: pin, 32913: text, 33062: picture, 33063: picture, 32925: attributes, 32922: get_part,
    33035: new_symbol, 33055: text_box, 115: lambda i: (part(i), i.line(12, 12, 15, 12, GREEN)),
    116: marker_colour, 32861: lambda i: probe(i, RED, 'V'), 32863: lambda i: probe(i, BLUE, 'I'),
    33045: lambda i: bias(i, 'V', False), 33043: lambda i: bias(i, 'V', True),
    33046: lambda i: bias(i, 'I', False), 33044: lambda i: bias(i, 'I', True),
    32976: lambda i: letter(i, 5), 32977: lambda i: letter(i, 6),
}


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def write_strip(path, ids):
    images = []
    for command in ids:
        image = Image()
        DRAW[command](image)
        images.append(image)
    raw = b''.join(b'\x00' + bytes(v for image in images for p in image.px[y] for v in p) for y in range(S))
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', S * len(ids), S, 8, 2, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(png)


here = os.path.dirname(os.path.abspath(__file__))
for number, ids in TOOLBARS.items():
    write_strip(os.path.join(here, 'toolbar_%d.png' % number), ids)
