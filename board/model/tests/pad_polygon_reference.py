#!/usr/bin/python3
# Reads "pad <kind> <x> <y> <w> <h> <turn>" lines, each followed by one
# "ring <x> <y> ..." line, and prints for each pair 1 when the pad's copper
# and the closed ring meet, 0 when they lie apart, and ? when the two come
# within 1e-4 of touching (too close to call either way); one character a
# pair, then a newline.
import math
import sys

from shapely import affinity
from shapely.geometry import LineString, Point, Polygon, box

NEAR = 1e-4


def pad_shape(kind, x, y, w, h, turn):
    if kind == "round":
        return Point(x, y).buffer(h / 2.0, 256)
    if kind == "oval":
        if w >= h:
            reach = (w - h) / 2.0
            shape = LineString([(x - reach, y), (x + reach, y)]).buffer(h / 2.0, 256)
        else:
            reach = (h - w) / 2.0
            shape = LineString([(x, y - reach), (x, y + reach)]).buffer(w / 2.0, 256)
    else:
        shape = box(x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0)
    return affinity.rotate(shape, turn, origin=(x, y))


def main():
    out = []
    pad = None
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "pad":
                x, y, w, h, turn = (float(v) for v in words[2:7])
                pad = pad_shape(words[1], x, y, w, h, turn)
            elif words[0] == "ring":
                values = [float(v) for v in words[1:]]
                ring = Polygon(list(zip(values[0::2], values[1::2])))
                assert ring.is_valid, line
                # Apart by more than NEAR, or overlapping by more than NEAR
                # (the pad shrunk by NEAR still meets the ring).
                if pad.distance(ring) > NEAR:
                    out.append("0")
                elif pad.buffer(-NEAR, 256).intersects(ring):
                    out.append("1")
                else:
                    out.append("?")
    print("".join(out))


main()
