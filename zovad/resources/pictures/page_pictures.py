#!/usr/bin/env python3
"""Draws the pictures of the viewer's page and goal-function dialogs into
this folder: the twelve page layouts of the page set-up (a sheet on its
long or short side with its plot cells), the wizard's welcome picture, the
header/footer code buttons (normal, pressed "_S", focused "_F", and the
disabled "_D" of the section code), the file button and the wizard's trace
button. Plain Python (zlib and struct), so it runs without imaging
packages; run it again after a change and commit the PNG files."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)
WHITE = (255, 255, 255)
SHADOW = (128, 128, 128)
INK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
GREY = (160, 160, 160)

# 5 x 7 letters, one string of five bits per row.
GLYPHS = {
    '&': ['01100', '10010', '10100', '01000', '10101', '10010', '01101'],
    'A': ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
    'D': ['11110', '10001', '10001', '10001', '10001', '10001', '11110'],
    'E': ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
    'F': ['11111', '10000', '10000', '11110', '10000', '10000', '10000'],
    'I': ['01110', '00100', '00100', '00100', '00100', '00100', '01110'],
    'M': ['10001', '11011', '10101', '10101', '10001', '10001', '10001'],
    'N': ['10001', '11001', '10101', '10011', '10001', '10001', '10001'],
    'P': ['11110', '10001', '10001', '11110', '10000', '10000', '10000'],
    'T': ['11111', '00100', '00100', '00100', '00100', '00100', '00100'],
}


class Image:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.put(round(x0 + (x1 - x0) * k / n), round(y0 + (y1 - y0) * k / n), c)

    def box(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def text(self, x, y, s, c):
        for ch in s:
            for row, bits in enumerate(GLYPHS[ch]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        self.put(x + col, y + row, c)
            x += 6

    def save(self, name):
        raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0)) +
               chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(png)


# --- page layouts: columns and rows of cells per plots per page, as printed
# (cells fill columns first).
CELLS = {1: (1, 1), 2: (1, 2), 3: (1, 3), 4: (2, 2), 6: (2, 3), 9: (3, 3)}


def page(portrait, n):
    img = Image(64, 64, FACE)
    w, h = (40, 54) if portrait else (54, 40)
    x0, y0 = (64 - w) // 2, (64 - h) // 2
    img.fill(x0 + 2, y0 + 2, x0 + w + 1, y0 + h + 1, SHADOW)
    img.fill(x0, y0, x0 + w - 1, y0 + h - 1, WHITE)
    img.box(x0, y0, x0 + w - 1, y0 + h - 1, INK)
    cols, rows = CELLS[n]
    m = 3
    cw, ch = (w - 2 * m) // cols, (h - 2 * m) // rows
    for c in range(cols):
        for r in range(rows):
            left, top = x0 + m + c * cw, y0 + m + r * ch
            img.box(left + 1, top + 1, left + cw - 2, top + ch - 2, BLUE)
            # a small wave in each cell
            for x in range(left + 3, left + cw - 3):
                k = (x - left) % 6
                img.put(x, top + ch // 2 + (k - 3 if k < 3 else 3 - k) // 2, RED)
    return img


for portrait, word in ((False, 'landscape'), (True, 'portrait')):
    for n in CELLS:
        page(portrait, n).save('%s%d.png' % (word, n))

# --- the wizard's welcome picture: section values along a curve with a wand.
wiz = Image(90, 90, WHITE)
wiz.box(0, 0, 89, 89, INK)
wiz.line(10, 80, 84, 80, INK)
wiz.line(10, 80, 10, 8, INK)
points = [(18, 70), (30, 58), (42, 40), (54, 30), (66, 26), (78, 22)]
for (xa, ya), (xb, yb) in zip(points, points[1:]):
    wiz.line(xa, ya, xb, yb, BLUE)
for x, y in points:
    wiz.fill(x - 2, y - 2, x + 2, y + 2, RED)
wiz.line(60, 60, 80, 80, INK)
wiz.line(61, 60, 81, 80, INK)
for dx, dy in ((0, -5), (0, 5), (-5, 0), (5, 0), (-3, -3), (3, 3), (-3, 3), (3, -3)):
    wiz.line(60, 60, 60 + dx, 60 + dy, GREEN)
wiz.save('pic_pawz1.png')


# --- buttons: a raised face, pressed (sunken, content one pixel down and
# right), focused (a dotted frame inside) and disabled (grey content).
def button(w, h, state, draw):
    img = Image(w, h, FACE)
    light, dark = (SHADOW, WHITE) if state == 'S' else (WHITE, SHADOW)
    img.line(0, 0, w - 1, 0, light)
    img.line(0, 0, 0, h - 1, light)
    img.line(w - 1, 0, w - 1, h - 1, INK if state != 'S' else WHITE)
    img.line(0, h - 1, w - 1, h - 1, INK if state != 'S' else WHITE)
    img.line(w - 2, 1, w - 2, h - 2, dark)
    img.line(1, h - 2, w - 2, h - 2, dark)
    shift = 1 if state == 'S' else 0
    draw(img, shift, GREY if state == 'D' else INK)
    if state == 'F':
        for x in range(3, w - 3, 2):
            img.put(x, 3, INK)
            img.put(x, h - 4, INK)
        for y in range(3, h - 3, 2):
            img.put(3, y, INK)
            img.put(w - 4, y, INK)
    return img


CODES = [('date', 'D'), ('time', 'T'), ('page', 'N'), ('rundate', 'A'), ('runtime', 'M'), ('runtitle', 'I'),
         ('temp', 'E'), ('perf', 'P'), ('title', 'I')]
for name, letter in CODES:
    states = ['', 'S', 'F'] + (['D'] if name == 'perf' else [])
    for state in states:
        def draw(img, shift, ink, letter=letter):
            img.text(7 + shift, 7 + shift, '&' + letter, ink)
        suffix = '_' + state.lower() if state else ''
        button(30, 22, state, draw).save('but_%s%s.png' % (name, suffix))

for state in ('', 'S'):
    suffix = '_s' if state else ''

    def file_letter(img, shift, ink):
        img.text(6 + shift, 4 + shift, 'F', ink)

    button(18, 16, state, file_letter).save('but_file%s.png' % suffix)

    def trace_wave(img, shift, ink):
        for x in range(3, 14):
            k = x % 6
            img.put(x + shift, 9 + shift + (k - 3 if k < 3 else 3 - k), BLUE)
        img.line(11 + shift, 3 + shift, 11 + shift, 6 + shift, ink)

    button(18, 18, state, trace_wave).save('but_pawz3_trc%s.png' % suffix)
