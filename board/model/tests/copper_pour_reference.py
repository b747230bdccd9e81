#!/usr/bin/python3
# The independent answers for the pour tests. Input lines, per case:
#   case <n>
#   fill <x y>...        the fill's outline
#   cut <x y>...         an obstacle octagon or a void (any number)
#   run <island> <x> <y1> <y2>   the copper the pour made
# shapely gives the region R = fill minus the cuts and answers
#   parts <n> <count of R's parts> <R's area> <area of the runs as 0.002-wide bars>
#   part <n> <island> <index of the one part of R its runs lie in, or -1>
#   bad <n> <island> <x> <y1> <y2> <why>   a run that leaves R or ends off its edge
import sys

from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import unary_union

BAR = 0.002
EDGE = 1e-5


def ring(words):
    values = [float(w) for w in words]
    return Polygon(list(zip(values[0::2], values[1::2])))


def answer(n, fill, cuts, runs):
    region = fill
    if cuts:
        region = fill.difference(unary_union(cuts))
    parts = list(region.geoms) if hasattr(region, "geoms") else ([region] if not region.is_empty else [])
    bars = unary_union([box(x - BAR / 2, y1, x + BAR / 2, y2) for _, x, y1, y2 in runs]) if runs else None
    print("parts", n, len(parts), repr(region.area), repr(bars.area if bars is not None else 0.0))
    grown = region.buffer(1e-6)
    islands = {}
    for island, x, y1, y2 in runs:
        line = LineString([(x, y1), (x, y2)])
        why = None
        if not grown.contains(line):
            why = "outside"
        elif region.boundary.distance(Point(x, y1)) > EDGE or region.boundary.distance(Point(x, y2)) > EDGE:
            why = "short"
        if why:
            print("bad", n, island, x, y1, y2, why)
        where = [k for k, p in enumerate(parts) if p.buffer(1e-6).contains(line)]
        islands.setdefault(island, set()).update(where if where else [-1])
    for island in sorted(islands):
        found = islands[island]
        print("part", n, island, found.pop() if len(found) == 1 else -1)


case = None
fill = None
cuts = []
runs = []
for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] == "case":
        if case is not None:
            answer(case, fill, cuts, runs)
        case, fill, cuts, runs = words[1], None, [], []
    elif words[0] == "fill":
        fill = ring(words[1:])
    elif words[0] == "cut":
        cuts.append(ring(words[1:]))
    elif words[0] == "run":
        runs.append((int(words[1]), float(words[2]), float(words[3]), float(words[4])))
if case is not None:
    answer(case, fill, cuts, runs)
