#!/usr/bin/env python3
"""Independent checks of an imported photoplot page, standard library only.

  photoplot_compare.py pixels A.png B.png
      Both pictures binarised (a pixel is painted when it is not black);
      prints "painted P differ D beyond E": P the pixels painted in either,
      D those painted in one only, E those of D that the other picture
      does not paint within one pixel either (a shape drawn a pixel wider
      at an edge is no such pixel; a shape missing or misplaced is). The
      pictures must have one size.

  photoplot_compare.py count FILE
      Counts the blocks of a photoplot file that make an item: each block
      holding D03 (a flash), and each block with coordinates while D01 is
      in force (a draw: D01 in the block or from an earlier one). Parameter
      blocks between percent signs and G04 comments make nothing. Prints
      the count.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "orvath", "tests"))
from png_pixels import read_png  # noqa: E402


def painted(path):
    width, height, bpp, rows = read_png(path)
    marks = []
    for row in rows:
        line = bytearray(width)
        for x in range(width):
            base = x * bpp
            if row[base] or row[base + 1] or row[base + 2]:
                line[x] = 1
        marks.append(line)
    return width, height, marks


def pixels(a, b):
    wa, ha, ma = painted(a)
    wb, hb, mb = painted(b)
    if (wa, ha) != (wb, hb):
        raise SystemExit("sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb))
    def near(marks, x, y):
        for yy in range(max(0, y - 1), min(ha, y + 2)):
            row = marks[yy]
            for xx in range(max(0, x - 1), min(wa, x + 2)):
                if row[xx]:
                    return True
        return False

    either = differ = beyond = 0
    for y in range(ha):
        ra, rb = ma[y], mb[y]
        for x in range(wa):
            pa, pb = ra[x], rb[x]
            if pa or pb:
                either += 1
                if pa != pb:
                    differ += 1
                    if not near(mb if pa else ma, x, y):
                        beyond += 1
    print("painted %d differ %d beyond %d" % (either, differ, beyond))


def count(path):
    text = open(path, "rb").read().decode("latin-1")
    text = re.sub(r"%[^%]*%", "", text)
    made = 0
    mode = 2
    for block in text.split("*"):
        block = block.strip()
        if block.startswith("G04"):
            continue
        codes = [int(d) for d in re.findall(r"D(\d+)", block)]
        has_coordinates = re.search(r"[XYIJ][+-]?[\d.]", block) is not None
        for d in codes:
            if d in (1, 2, 3):
                mode = d
        if 3 in codes:
            made += 1
            mode = 2
        elif mode == 1 and has_coordinates:
            made += 1
    print(made)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "pixels":
        pixels(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "count":
        count(sys.argv[2])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
