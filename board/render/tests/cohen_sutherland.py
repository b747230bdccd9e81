#!/usr/bin/env python3
"""Clips lines to a pixel rectangle with outcodes, for the canvas tests.

Input lines: "left top right bottom" once, then "x1 y1 x2 y2" per line.
Output per line: "0" when the line is rejected, else "1 x1 y1 x2 y2" with
the clipped end points. Bits: 1 below the bottom, 2 above the top, 4 right
of the right edge, 8 left of the left edge; the end with a code (the first
when both have one) moves onto the edge of its lowest bit, with the
intersection cut towards zero to a whole pixel; 1001 steps without an
answer reject the line.
"""
import sys


def code(x, y, r):
    left, top, right, bottom = r
    c = 0
    if y > bottom:
        c |= 1
    if y < top:
        c |= 2
    if x > right:
        c |= 4
    if x < left:
        c |= 8
    return c


def clip(p, r):
    left, top, right, bottom = r
    x1, y1, x2, y2 = p
    c1, c2 = code(x1, y1, r), code(x2, y2, r)
    for _ in range(1001):
        if c1 & c2:
            return None
        if not (c1 | c2):
            return (x1, y1, x2, y2)
        if c1:
            x, y, ox, oy, c = x1, y1, x2, y2, c1
        else:
            x, y, ox, oy, c = x2, y2, x1, y1, c2
        dx, dy = float(ox) - x, float(oy) - y
        if c & 1:
            x, y = int(x + dx * (bottom - y) / dy), bottom
        elif c & 2:
            x, y = int(x + dx * (top - y) / dy), top
        elif c & 4:
            x, y = right, int(y + dy * (right - x) / dx)
        else:
            x, y = left, int(y + dy * (left - x) / dx)
        if c1:
            x1, y1, c1 = x, y, code(x, y, r)
        else:
            x2, y2, c2 = x, y, code(x, y, r)
    return None


def main():
    lines = open(sys.argv[1]).read().split("\n")
    r = tuple(int(v) for v in lines[0].split())
    out = []
    for line in lines[1:]:
        if not line.strip():
            continue
        got = clip(tuple(int(v) for v in line.split()), r)
        out.append("0" if got is None else "1 %d %d %d %d" % got)
    open(sys.argv[2], "w").write("\n".join(out) + "\n")


main()
