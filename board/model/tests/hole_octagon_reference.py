#!/usr/bin/python3
# Independent check of the hole's clearance octagons with shapely: each
# input line is "cx cy r" and the octagon's closed ring of points; a line
# "ok" answers that the octagon holds the circle of radius r about the
# centre and that its edges touch that circle (distance from the centre to
# the ring equals r), else "bad" and the numbers found.
import sys

from shapely.geometry import Point, Polygon

for text in open(sys.argv[1]):
    values = [float(v) for v in text.split()]
    if not values:
        continue
    cx, cy, r = values[:3]
    ring = list(zip(values[3::2], values[4::2]))
    octagon = Polygon(ring)
    circle = Point(cx, cy).buffer(r, 256)
    holds = octagon.buffer(1e-9).contains(circle)
    touch = octagon.exterior.distance(Point(cx, cy))
    closed = ring[0] == ring[-1] and len(ring) == 9
    if holds and abs(touch - r) < 1e-9 and closed:
        print("ok")
    else:
        print("bad", holds, touch, r, closed)
