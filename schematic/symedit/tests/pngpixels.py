#!/usr/bin/env python3
"""Pixels of a PNG file, read with zlib alone from the format description:
the signature, IHDR (8-bit RGB or RGBA, no interlace), the IDAT data
inflated and unfiltered row by row (filters 0 none, 1 sub, 2 up, 3 average,
4 Paeth).

Usage: pngpixels.py FILE X,Y...   prints "W H", then "R G B" per point.
       pngpixels.py FILE runs       prints "W H", then "h X Y LENGTH" and
                                    "v X Y LENGTH": the longest horizontal
                                    and vertical runs of pixels that differ
                                    from the top-left pixel (the background).
"""
import struct
import sys
import zlib


def read(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("unsupported PNG form")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def pixel(rows, bpp, x, y):
    return tuple(rows[y][x * bpp:x * bpp + 3])


def runs(width, height, bpp, rows):
    back = pixel(rows, bpp, 0, 0)
    best = {"h": (0, 0, 0), "v": (0, 0, 0)}
    for kind, outer, inner in (("h", height, width), ("v", width, height)):
        for o in range(outer):
            start, length = None, 0
            for i in range(inner + 1):
                x, y = (i, o) if kind == "h" else (o, i)
                on = i < inner and pixel(rows, bpp, x, y) != back
                if on and start is None:
                    start = i
                if not on and start is not None:
                    if i - start > best[kind][2]:
                        best[kind] = ((start, o, i - start) if kind == "h" else (o, start, i - start))
                    start = None
        print("%s %d %d %d" % ((kind,) + best[kind]))


def main():
    width, height, bpp, rows = read(sys.argv[1])
    print("%d %d" % (width, height))
    if sys.argv[2:] == ["runs"]:
        runs(width, height, bpp, rows)
        return
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        px = rows[y][x * bpp:x * bpp + 3]
        print("%d %d %d" % tuple(px))


main()
