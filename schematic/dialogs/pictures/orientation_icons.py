#!/usr/bin/env python3
"""Draws the print dialogs' orientation pictures (32 x 32 pixels, RGBA):
a sheet of paper with a turned-down corner and lines of print, lying on
its long side for landscape (land_icon.png) and standing for portrait
(port_icon.png), on a transparent ground. Plain Python (zlib and struct),
so it runs without imaging packages. Writes the PNG files beside this
script."""
import os
import struct
import zlib

S = 32
CLEAR = (0, 0, 0, 0)
INK = (0, 0, 0, 255)
PAPER = (255, 255, 255, 255)
FOLD = (192, 192, 192, 255)
PRINT = (0, 0, 160, 255)


def sheet(left, top, right, bottom):
    """The pixels of a sheet covering columns left..right and rows
    top..bottom (inclusive), its top right corner turned down."""
    fold = 6
    px = [[CLEAR] * S for _ in range(S)]
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            # The cut corner: beyond the diagonal nothing is drawn.
            if x - (right - fold) > y - top:
                continue
            edge = x in (left, right) or y in (top, bottom)
            diagonal = x - (right - fold) == y - top
            px[y][x] = INK if edge or diagonal else PAPER
    # The turned-down flap below the diagonal, outlined.
    for y in range(top, top + fold + 1):
        for x in range(right - fold, right + 1):
            if x - (right - fold) <= y - top:
                on_edge = x == right - fold or y == top + fold or x - (right - fold) == y - top
                px[y][x] = INK if on_edge else FOLD
    # Lines of print, every third row, clear of the flap.
    for y in range(top + 4, bottom - 2, 3):
        end = right - 3 if y > top + fold + 1 else right - fold - 2
        for x in range(left + 3, end + 1):
            px[y][x] = PRINT
    return px


def write_png(path, px):
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', S, S, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


here = os.path.dirname(os.path.abspath(__file__))
write_png(os.path.join(here, 'land_icon.png'), sheet(2, 7, 29, 24))
write_png(os.path.join(here, 'port_icon.png'), sheet(7, 2, 24, 29))
