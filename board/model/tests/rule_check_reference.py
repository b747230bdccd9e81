#!/usr/bin/python3
# Independent answers for the rule check's random segment pairs, with
# shapely. Each line: n, segment a (x1 y1 x2 y2 width end), segment b
# (the same), clearance; end 1 is round, 2 flat. Prints "n kind": 1 when
# the two coppers meet, else 2 when a's copper grown by the clearance
# (round ends grown round; flat ends lengthened by the clearance, so the
# grown copy stays a rectangle) meets b's, else 0; -1 for a pair within
# 1e-4 of either decision (a near-tie).
import math
import sys

from shapely.geometry import LineString

TIE = 1e-4
RESOLUTION = 256


def copper(x1, y1, x2, y2, width, end, grow=0.0):
    if end == 2 and grow > 0.0:
        length = math.hypot(x2 - x1, y2 - y1)
        if length > 0.0:
            ux, uy = (x2 - x1) / length * grow, (y2 - y1) / length * grow
            x1, y1, x2, y2 = x1 - ux, y1 - uy, x2 + ux, y2 + uy
    line = LineString([(x1, y1), (x2, y2)])
    return line.buffer(width / 2.0 + grow, resolution=RESOLUTION, cap_style=1 if end == 1 else 2)


def decide(first, second):
    """1 when they overlap beyond the tie band, 0 when apart beyond it, None within."""
    if first.intersects(second.buffer(-TIE, resolution=RESOLUTION)):
        return 1
    if not first.intersects(second.buffer(TIE, resolution=RESOLUTION)):
        return 0
    return None


def main():
    with open(sys.argv[1]) as cases:
        for line in cases:
            f = line.split()
            if not f:
                continue
            n = f[0]
            v = [float(x) for x in f[1:]]
            a, b, clearance = v[0:6], v[6:12], v[12]
            ca = copper(a[0], a[1], a[2], a[3], a[4], int(a[5]))
            cb = copper(b[0], b[1], b[2], b[3], b[4], int(b[5]))
            met = decide(ca, cb)
            if met is None:
                print(n, -1)
                continue
            if met == 1:
                print(n, 1)
                continue
            grown = copper(a[0], a[1], a[2], a[3], a[4], int(a[5]), clearance)
            near = decide(grown, cb)
            print(n, -1 if near is None else (2 if near == 1 else 0))


main()
