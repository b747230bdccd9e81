#!/usr/bin/env python3
"""Prints a PNG's width and height and the colour of each pixel asked.

usage: png_pixel.py <file.png> [x y]...
Output: "<width> <height>", then "<r> <g> <b>" per pixel. Reads 8-bit RGB
and RGBA pictures, undoing the five row filters of the PNG format.
"""
import struct
import sys
import zlib


def rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG file")
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6):
                raise SystemExit("only 8-bit RGB or RGBA")
        elif name == b"IDAT":
            idat += body
        at += 12 + length
    step = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    out, prior = [], bytearray(stride)
    for y in range(height):
        kind_of = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = prior[i]
            c = prior[i - step] if i >= step else 0
            if kind_of == 1:
                line[i] = (line[i] + a) & 255
            elif kind_of == 2:
                line[i] = (line[i] + b) & 255
            elif kind_of == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind_of == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        out.append(line)
        prior = line
    return width, height, step, out


def main():
    width, height, step, image = rows(sys.argv[1])
    print(width, height)
    args = sys.argv[2:]
    for i in range(0, len(args), 2):
        x, y = int(args[i]), int(args[i + 1])
        p = image[y][x * step:x * step + 3]
        print(p[0], p[1], p[2])


main()
