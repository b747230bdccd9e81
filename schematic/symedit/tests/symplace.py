#!/usr/bin/env python3
"""Where a library symbol lands when a part places it, written from the
library text and the placement rules alone: the symbol's "@graphics W H OX
OY ..." line gives its size and origin, each "p" line of "@pins" ends with
the pin's NAME ... X Y ORIENTATION (the pin name is the seventh field, the
position the ninth and tenth). A placement at (x, y) puts the origin on
(x, y); a pin moves by (x - OX, y - OY) and is then turned about (x, y) by
R (a quarter turn (dx, dy) -> (dy, -dx) per 900, y growing downwards) and
mirrored (dx -> -dx) after the turn. The extent is the size box placed the
same way.

Usage: symplace.py LIBRARY NAME X Y ROTATION MIRROR
prints "extent L T R B" and "pin I NAME PX PY" lines.
"""
import sys


def symbol_lines(path, name):
    lines = open(path, "rb").read().decode("latin-1").split("\n")
    out, inside = [], False
    for line in lines:
        if line.startswith("*symbol "):
            inside = line.split()[1] == name
            continue
        if inside:
            out.append(line)
    return out


def turn(dx, dy, rotation, mirror):
    for _ in range((rotation // 900) % 4):
        dx, dy = dy, -dx
    return (-dx if mirror else dx), dy


def main():
    path, name = sys.argv[1], sys.argv[2]
    x, y, rotation, mirror = (int(v) for v in sys.argv[3:7])
    body = symbol_lines(path, name)
    w = h = ox = oy = 0
    pins, section = [], ""
    for line in body:
        if line.startswith("@"):
            section = line.split()[0]
            if section == "@graphics":
                w, h, ox, oy = (int(v) for v in line.split()[1:5])
            continue
        if section == "@pins" and line.startswith("p "):
            f = line.split()
            pins.append((f[6], int(f[8]), int(f[9])))
    corners = [turn(cx - ox, cy - oy, rotation, mirror) for cx, cy in ((0, 0), (w, h))]
    xs = sorted(x + c[0] for c in corners)
    ys = sorted(y + c[1] for c in corners)
    print("extent %d %d %d %d" % (xs[0], ys[0], xs[1], ys[1]))
    for i, (pin, px, py) in enumerate(pins):
        dx, dy = turn(px - ox, py - oy, rotation, mirror)
        print("pin %d %s %d %d" % (i, pin, x + dx, y + dy))


main()
