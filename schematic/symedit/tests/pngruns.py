#!/usr/bin/env python3
"""The longest straight lines of a PNG image: the longest horizontal and the
longest vertical run of pixels that differ from the top-left pixel (the
background). The file is read by orvath/tests/png_pixels.py (Python's zlib
and struct alone).

Usage: pngruns.py FILE   prints "W H", "h X Y LENGTH" and "v X Y LENGTH".
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "orvath", "tests"))
from png_pixels import read_png  # noqa: E402


def main():
    width, height, bpp, rows = read_png(sys.argv[1])

    def pixel(x, y):
        return tuple(rows[y][x * bpp:x * bpp + 3])

    back = pixel(0, 0)
    print("%d %d" % (width, height))
    for kind, outer, inner in (("h", height, width), ("v", width, height)):
        best = (0, 0, 0)
        for o in range(outer):
            start = None
            for i in range(inner + 1):
                x, y = (i, o) if kind == "h" else (o, i)
                on = i < inner and pixel(x, y) != back
                if on and start is None:
                    start = i
                if not on and start is not None:
                    if i - start > best[2]:
                        best = (start, o, i - start) if kind == "h" else (o, start, i - start)
                    start = None
        print("%s %d %d %d" % ((kind,) + best))


main()
