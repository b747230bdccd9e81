#!/usr/bin/python3
# The independent answers for the polygon tests: for each case line
# "case <n> <x y>... | <px py>..." (a closed ring of vertices, then probe
# points), shapely gives "area <n> <area>" and, for each probe,
# "inside <n> <k> <0|1> <distance to the boundary>".
import sys

from shapely.geometry import Point, Polygon

for line in open(sys.argv[1]):
    words = line.split()
    if not words or words[0] != "case":
        continue
    n = words[1]
    bar = words.index("|")
    ring = [float(w) for w in words[2:bar]]
    probes = [float(w) for w in words[bar + 1:]]
    polygon = Polygon(list(zip(ring[0::2], ring[1::2])))
    if not polygon.is_valid:
        print("invalid", n)
        continue
    print("area", n, repr(polygon.area))
    for k in range(0, len(probes), 2):
        p = Point(probes[k], probes[k + 1])
        print("inside", n, k // 2, 1 if polygon.contains(p) else 0, repr(polygon.exterior.distance(p)))
