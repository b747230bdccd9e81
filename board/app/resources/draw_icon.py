#!/usr/bin/env python3
"""Draws the board editor's program icon (pcb_icon.png, 32 x 32): a green
board with a copper trace between two round pads and a chip outline.
Run from this folder; standard library only."""
import struct
import zlib

SIZE = 32
CLEAR = (0, 0, 0, 0)
BOARD = (24, 110, 48, 255)
EDGE = (12, 60, 24, 255)
COPPER = (214, 160, 60, 255)
HOLE = (30, 30, 30, 255)
CHIP = (40, 40, 40, 255)


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    def disc(cx, cy, r, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = colour

    rect(2, 4, 29, 27, EDGE)
    rect(3, 5, 28, 26, BOARD)
    # The trace: across, then down at 45 degrees, then across again.
    rect(7, 10, 15, 11, COPPER)
    for i in range(6):
        rect(15 + i, 10 + i, 16 + i, 11 + i, COPPER)
    rect(21, 15, 24, 16, COPPER)
    disc(7, 10, 3, COPPER)
    disc(7, 10, 1, HOLE)
    disc(24, 16, 3, COPPER)
    disc(24, 16, 1, HOLE)
    # A chip with its leads.
    rect(8, 18, 17, 23, CHIP)
    for x in (9, 12, 15):
        rect(x, 24, x + 1, 25, COPPER)
        rect(x, 16, x + 1, 17, COPPER)
    png("pcb_icon.png", px)


if __name__ == "__main__":
    main()
