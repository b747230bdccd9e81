#!/usr/bin/env python3
"""Draws the model editor's three icons (32 x 32 PNGs) into this folder:
program.png, the program's own (a data-sheet curve on a grid, with a few
fitted points); part_window.png, the part window's (two list panes side by
side); plot_window.png, the plot windows' (two axes and a curve).
Run from this folder; standard library only."""
import math
import struct
import zlib

SIZE = 32
CLEAR = (0, 0, 0, 0)
FRAME = (40, 40, 40, 255)
PAPER = (250, 250, 250, 255)
GRID = (190, 200, 215, 255)
CURVE = (200, 30, 30, 255)
POINT = (20, 60, 200, 255)
TITLE = (30, 70, 150, 255)
LINE = (120, 120, 120, 255)
PANE = (255, 255, 255, 255)
GREY = (200, 200, 200, 255)


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(SIZE - 1, y1) + 1):
            for x in range(max(0, x0), min(SIZE - 1, x1) + 1):
                self.px[y][x] = colour

    def box(self, x0, y0, x1, y1, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def dot(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour

    def curve(self, x0, x1, f, colour):
        last = None
        for x in range(x0, x1 + 1):
            y = int(round(f(x)))
            if last is not None:
                for yy in range(min(last, y), max(last, y) + 1):
                    self.dot(x, yy, colour)
            self.dot(x, y, colour)
            last = y


def diode_curve(x0, x1, y0, y1):
    # An exponential rise, the shape of a forward characteristic.
    def f(x):
        t = (x - x0) / float(x1 - x0)
        return y1 - (y1 - y0) * (math.exp(4.0 * t) - 1.0) / (math.exp(4.0) - 1.0)
    return f


def program_icon():
    c = Canvas()
    c.box(2, 2, 29, 29, PAPER, FRAME)
    for g in range(7, 29, 6):
        c.rect(g, 3, g, 28, GRID)
        c.rect(3, g, 28, g, GRID)
    f = diode_curve(4, 27, 5, 26)
    c.curve(4, 27, f, CURVE)
    for x in (10, 17, 22, 25):
        y = int(round(f(x)))
        c.rect(x - 1, y - 1, x + 1, y + 1, POINT)
    return c.px


def part_window_icon():
    c = Canvas()
    c.box(1, 3, 30, 28, GREY, FRAME)
    c.rect(2, 4, 29, 7, TITLE)
    for x0, x1 in ((3, 15), (17, 28)):
        c.box(x0, 10, x1, 26, PANE, FRAME)
        for y in range(13, 25, 3):
            c.rect(x0 + 2, y, x1 - 3, y, LINE)
    c.rect(4, 12, 14, 14, POINT)  # a selected spec line
    return c.px


def plot_window_icon():
    c = Canvas()
    c.box(1, 3, 30, 28, PAPER, FRAME)
    c.rect(2, 4, 29, 7, TITLE)
    c.rect(6, 10, 6, 25, FRAME)
    c.rect(6, 25, 27, 25, FRAME)
    c.curve(7, 27, diode_curve(7, 27, 11, 24), CURVE)
    return c.px


def main():
    png("program.png", program_icon())
    png("part_window.png", part_window_icon())
    png("plot_window.png", plot_window_icon())


if __name__ == "__main__":
    main()
