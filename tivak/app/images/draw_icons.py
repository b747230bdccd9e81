#!/usr/bin/env python3
"""Draws the stimulus editor's images into this folder: program.png, the
program's icon (32 x 32: a clock waveform over a bus with its value
segments), and toolbar.png, the toolbar's strip of thirteen 24 x 24 images
in the order of the toolbar's buttons: open, save, print, select stimulus,
add, add repeat, delete, zoom area, zoom in, zoom out, fit, previous zoom,
redraw. Run from this folder; standard library only."""
import struct
import zlib

CLEAR = (0, 0, 0, 0)
GREYBG = (192, 192, 192, 255)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
FRAME = (40, 40, 40, 255)
PAPER = (250, 250, 250, 255)
WAVE = (0, 128, 0, 255)
BUS = (20, 60, 200, 255)
RED = (200, 30, 30, 255)
YELLOW = (230, 200, 40, 255)
GREY = (128, 128, 128, 255)


def png(path, pixels, alpha):
    height, width = len(pixels), len(pixels[0])
    size = 4 if alpha else 3
    raw = b"".join(b"\0" + bytes(v for p in row for v in p[:size]) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height, background):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def box(self, x0, y0, x1, y1, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def hline(self, x0, x1, y, colour):
        self.rect(min(x0, x1), y, max(x0, x1), y, colour)

    def vline(self, x, y0, y1, colour):
        self.rect(x, min(y0, y1), x, max(y0, y1), colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def circle(self, cx, cy, r, colour):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.dot(x, y, colour)


def program_icon():
    c = Canvas(32, 32, CLEAR)
    c.box(1, 1, 30, 30, PAPER, FRAME)
    # A clock: high and low halves of a period of 8 pixels.
    x, high = 3, True
    while x < 29:
        y = 5 if high else 12
        c.hline(x, min(x + 4, 28), y, WAVE)
        if x + 4 < 28:
            c.vline(x + 4, 5, 12, WAVE)
        x, high = x + 4, not high
    # A bus: value segments with bevelled ends.
    for x0, x1 in ((3, 13), (15, 28)):
        c.line(x0, 22, x0 + 2, 18, BUS)
        c.line(x0, 22, x0 + 2, 26, BUS)
        c.hline(x0 + 2, x1 - 2, 18, BUS)
        c.hline(x0 + 2, x1 - 2, 26, BUS)
        c.line(x1 - 2, 18, x1, 22, BUS)
        c.line(x1 - 2, 26, x1, 22, BUS)
    return c


def magnifier(c, ox, sign):
    c.circle(ox + 10, 10, 6, BLACK)
    c.line(ox + 14, 14, ox + 20, 20, BLACK)
    c.line(ox + 15, 14, ox + 21, 20, BLACK)
    if sign:
        c.hline(ox + 7, ox + 13, 10, BLACK)
        if sign == "+":
            c.vline(ox + 10, 7, 13, BLACK)


def toolbar_strip():
    c = Canvas(13 * 24, 24, GREYBG)
    o = 0
    # open: a folder
    c.box(o + 2, 7, o + 20, 19, YELLOW, BLACK)
    c.box(o + 2, 5, o + 9, 7, YELLOW, BLACK)
    o += 24
    # save: a disk
    c.box(o + 3, 3, o + 20, 20, GREY, BLACK)
    c.box(o + 6, 3, o + 17, 9, WHITE, BLACK)
    c.box(o + 7, 13, o + 16, 20, BLACK, BLACK)
    o += 24
    # print: a printer with a sheet
    c.box(o + 6, 2, o + 17, 10, WHITE, BLACK)
    c.box(o + 2, 10, o + 21, 18, GREY, BLACK)
    c.hline(o + 5, o + 18, 15, BLACK)
    o += 24
    # select stimulus: an arrow over a waveform
    c.hline(o + 2, o + 8, 18, WAVE)
    c.vline(o + 8, 12, 18, WAVE)
    c.hline(o + 8, o + 15, 12, WAVE)
    c.vline(o + 15, 12, 18, WAVE)
    c.hline(o + 15, o + 21, 18, WAVE)
    for i in range(9):
        c.hline(o + 4, o + 4 + i // 2, 2 + i, BLACK)
    c.line(o + 6, 8, o + 9, 12, BLACK)
    o += 24
    # add: a waveform with a plus
    c.hline(o + 2, o + 10, 16, WAVE)
    c.vline(o + 10, 8, 16, WAVE)
    c.hline(o + 10, o + 21, 8, WAVE)
    c.rect(o + 15, 13, o + 21, 14, RED)
    c.rect(o + 17, 11, o + 18, 17, RED)
    o += 24
    # add repeat: a bracket round a waveform
    c.vline(o + 3, 5, 19, BUS)
    c.hline(o + 3, o + 5, 5, BUS)
    c.hline(o + 3, o + 5, 19, BUS)
    c.vline(o + 20, 5, 19, BUS)
    c.hline(o + 18, o + 20, 5, BUS)
    c.hline(o + 18, o + 20, 19, BUS)
    c.hline(o + 6, o + 10, 15, WAVE)
    c.vline(o + 10, 9, 15, WAVE)
    c.hline(o + 10, o + 14, 9, WAVE)
    c.vline(o + 14, 9, 15, WAVE)
    c.hline(o + 14, o + 17, 15, WAVE)
    o += 24
    # delete: a cross
    for d in range(-1, 2):
        c.line(o + 5 + d, 5, o + 18 + d, 18, RED)
        c.line(o + 18 + d, 5, o + 5 + d, 18, RED)
    o += 24
    # zoom area: a dashed rectangle and a magnifier
    for x in range(2, 21, 2):
        c.dot(o + x, 2, BLACK)
        c.dot(o + x, 21, BLACK)
    for y in range(2, 22, 2):
        c.dot(o + 2, y, BLACK)
        c.dot(o + 21, y, BLACK)
    magnifier(c, o, "")
    o += 24
    magnifier(c, o, "+")
    o += 24
    magnifier(c, o, "-")
    o += 24
    # fit: arrows to the four edges
    c.box(o + 7, 7, o + 16, 16, WHITE, BLACK)
    for x0, y0, dx, dy in ((11, 5, 0, -1), (11, 18, 0, 1), (5, 11, -1, 0), (18, 11, 1, 0)):
        for i in range(4):
            c.rect(o + x0 + dx * i, y0 + dy * i, o + x0 + 1 + dx * i, y0 + 1 + dy * i, BLACK)
    o += 24
    # previous zoom: a bent arrow back
    c.hline(o + 6, o + 18, 8, BLACK)
    c.vline(o + 18, 8, 18, BLACK)
    c.hline(o + 10, o + 18, 18, BLACK)
    for i in range(4):
        c.vline(o + 6 + i, 8 - i, 8 + i, BLACK)
    o += 24
    # redraw: a circle of arrows
    c.circle(o + 11, 12, 7, BLACK)
    c.rect(o + 16, 3, o + 19, 6, GREYBG)
    for i in range(4):
        c.hline(o + 15, o + 15 + i, 5 + i, BLACK)
    return c


if __name__ == "__main__":
    png("program.png", program_icon().px, True)
    png("toolbar.png", toolbar_strip().px, False)
