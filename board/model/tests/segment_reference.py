#!/usr/bin/python3
# Independent answers for the trace segment's tests, with shapely:
#   dist n px py x1 y1 x2 y2          -> the point's distance to the line
#   ring n x1 y1 x2 y2 w k v1x v1y ... -> 1 when the segment's copper (round
#                                        caps, half width) meets the ring
#   octa n x1 y1 x2 y2 e v1x v1y ...   -> 1 when the octagon of the eight
#                                        vertices holds the segment grown by
#                                        e (less the outline factor's 2.3e-5)
#                                        and lies within it grown by e/cos
#                                        22.5 degrees
import math
import sys

from shapely.geometry import LineString, Point, Polygon


def main():
    with open(sys.argv[1]) as cases:
        for line in cases:
            f = line.split()
            if not f:
                continue
            kind, n, v = f[0], f[1], [float(x) for x in f[2:]]
            if kind == "dist":
                px, py, x1, y1, x2, y2 = v
                d = Point(px, py).distance(LineString([(x1, y1), (x2, y2)]))
                print(kind, n, repr(d))
            elif kind == "ring":
                x1, y1, x2, y2, w, k = v[:6]
                ring = Polygon([(v[6 + 2 * i], v[7 + 2 * i]) for i in range(int(k))])
                copper = LineString([(x1, y1), (x2, y2)]).buffer(w / 2, resolution=64)
                print(kind, n, 1 if copper.intersects(ring) else 0, repr(copper.distance(ring)))
            elif kind == "octa":
                x1, y1, x2, y2, e = v[:5]
                octagon = Polygon([(v[5 + 2 * i], v[6 + 2 * i]) for i in range(8)]).convex_hull
                centre = LineString([(x1, y1), (x2, y2)])
                inner = centre.buffer(e * (1 - 1e-4), resolution=64)
                outer = centre.buffer(e / math.cos(math.radians(22.5)) * (1 + 1e-4), resolution=64)
                ok = octagon.contains(inner) and outer.contains(octagon)
                print(kind, n, 1 if ok else 0, repr(octagon.area))


main()
