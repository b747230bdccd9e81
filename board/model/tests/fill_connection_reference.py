#!/usr/bin/python3
# The independent answers for the test of a fill joined to its net's pads.
# Input lines:
#   keep <round|rect> <x> <y> <w> <h> <angle> <clearance>   a pad the copper keeps clear of
#   spoke <x1> <y1> <x2> <y2> <width>   a flat-ended connection shape
#   run <x> <y1> <y2>                   the copper the pour made
# Answers "keeps <pads kept clear of>" and "spokes <shapes that reach a run
# within 0.0015>", after a "bad ..." line per fault.
import sys

from shapely import affinity
from shapely.geometry import LineString, Point, box
from shapely.ops import unary_union

REACH = 0.0015
SLACK = 1e-9


def main():
    keeps, spokes, runs = [], [], []
    for line in open(sys.argv[1]):
        words = line.split()
        if not words:
            continue
        if words[0] == "keep":
            x, y, w, h, angle, clearance = map(float, words[2:8])
            if words[1] == "round":
                shape = Point(x, y).buffer(max(w, h) / 2, 256)
            else:
                shape = affinity.rotate(box(x - w / 2, y - h / 2, x + w / 2, y + h / 2), angle, origin=(x, y))
            keeps.append((shape, clearance))
        elif words[0] == "spoke":
            x1, y1, x2, y2, width = map(float, words[1:6])
            spokes.append(LineString([(x1, y1), (x2, y2)]).buffer(width / 2, cap_style=2))
        elif words[0] == "run":
            x, y1, y2 = map(float, words[1:4])
            runs.append(LineString([(x, y1), (x, y2)]))
    copper = unary_union(runs)
    kept = 0
    for shape, clearance in keeps:
        gap = shape.distance(copper)
        if gap < clearance - SLACK:
            print("bad copper %g from a pad, clearance %g" % (gap, clearance))
        else:
            kept += 1
    reached = 0
    for spoke in spokes:
        if spoke.distance(copper) <= REACH + SLACK:
            reached += 1
        else:
            print("bad a spoke %g from the copper" % spoke.distance(copper))
    print("keeps", kept, "spokes", reached)


main()
