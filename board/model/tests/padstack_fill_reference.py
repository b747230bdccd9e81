#!/usr/bin/python3
# The independent answers for the tests of a pad's obstacle and connection
# shapes. Input lines, per case:
#   case <n> <kind> <x> <y> <w> <h> <turn> <grow>
#   oct <x y> x 8          the obstacle the padstack gave
#   spoke <x1 y1 x2 y2 width flat>   a connection shape (any number)
# kind: round, oval or rect; turn: the pad's angle in degrees; grow: how far
# the obstacle must keep from the pad. Answers "bad <n> <why>" per fault and
# "done <cases>" at the end.
import math
import sys

from shapely import affinity
from shapely.geometry import LineString, Point, Polygon, box

SLACK = 1e-9
OVER = 1.0 / math.cos(math.pi / 8)


def pad_shape(kind, x, y, w, h, turn):
    if kind == "round":
        return Point(x, y).buffer(max(w, h) / 2, 256), max(w, h) / 2
    if kind == "oval":
        half = abs(w - h) / 2
        line = LineString([(x - half, y), (x + half, y)]) if w >= h else LineString([(x, y - half), (x, y + half)])
        return affinity.rotate(line.buffer(min(w, h) / 2, 256), turn, origin=(x, y)), min(w, h) / 2
    return affinity.rotate(box(x - w / 2, y - h / 2, x + w / 2, y + h / 2), turn, origin=(x, y)), 0.0


def bar(x1, y1, x2, y2, width, flat):
    line = LineString([(x1, y1), (x2, y2)])
    if not flat:
        return line.buffer(width / 2, 256)
    return line.buffer(width / 2, cap_style=2)


def check(case, octagon, spokes):
    n, kind = case[0], case[1]
    x, y, w, h, turn, grow = map(float, case[2:8])
    pad, radius = pad_shape(kind, x, y, w, h, turn)
    faults = []
    poly = Polygon(octagon)
    if len(octagon) != 8 or not poly.is_valid or abs(poly.convex_hull.area - poly.area) > SLACK:
        faults.append("not a convex octagon")
    elif not poly.buffer(SLACK).contains(pad.buffer(grow, 256)):
        faults.append("the grown pad leaves the octagon")
    else:
        # No corner lies farther off the pad than an octagon drawn tight
        # about the grown pad's round parts needs.
        most = (radius + grow) * OVER - radius if radius > 0 else grow * OVER
        far = max(pad.distance(Point(p)) for p in octagon)
        # (the round parts are polygons of 1024 sides: their sag is below 1e-6)
        if far > most + 1e-6:
            faults.append("a corner lies %g off the pad, at most %g" % (far, most))
    for s in spokes:
        shape = bar(*s)
        if not shape.intersects(pad):
            faults.append("a connection shape misses the pad")
        if shape.difference(poly.buffer(SLACK)).area <= 0.0:
            faults.append("a connection shape ends inside the obstacle")
    for f in faults:
        print("bad", n, f)


def main():
    cases = 0
    case = None
    octagon = []
    spokes = []
    for line in open(sys.argv[1]):
        words = line.split()
        if not words:
            continue
        if words[0] == "case":
            if case is not None:
                check(case, octagon, spokes)
            case, octagon, spokes = words[1:], [], []
            cases += 1
        elif words[0] == "oct":
            values = [float(v) for v in words[1:]]
            octagon = list(zip(values[0::2], values[1::2]))
        elif words[0] == "spoke":
            values = [float(v) for v in words[1:6]]
            spokes.append(values + [words[6] == "1"])
    if case is not None:
        check(case, octagon, spokes)
    print("done", cases)


main()
