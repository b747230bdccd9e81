#!/usr/bin/python3
# Independent answer for the fill piece tests, with networkx: the islands
# that the spans of a sweep form. Input, one scan line per line:
#   round                 the lines after it are another sweep's
#   line <y1> <y2> ...    the spans of the next scan line, low y first
# Two spans join when they lie on neighbouring scan lines and their
# y ranges meet within 0.0001 (b - 0.0001 < f and a - 0.0001 < d for the
# ranges a..f and b..d). Prints "<round> <line> <span> <island>" for every
# span, the island being the smallest "<line> <span>" pair of its
# component, and "<round> count <islands>" after each sweep.
import sys

import networkx

SLACK = 0.0001


def islands(number, lines):
    graph = networkx.Graph()
    for k, spans in enumerate(lines):
        for i in range(len(spans)):
            graph.add_node((k, i))
        if k == 0:
            continue
        for i, (b, d) in enumerate(spans):
            for j, (a, f) in enumerate(lines[k - 1]):
                if b - SLACK < f and a - SLACK < d:
                    graph.add_edge((k, i), (k - 1, j))
    count = 0
    for piece in networkx.connected_components(graph):
        count += 1
        label = min(piece)
        for k, i in sorted(piece):
            print(number, k, i, "%d:%d" % label)
    print(number, "count", count)


def main():
    number = 0
    lines = []
    with open(sys.argv[1]) as sweeps:
        for text in sweeps:
            f = text.split()
            if not f:
                continue
            if f[0] == "round":
                islands(number, lines)
                number += 1
                lines = []
            elif f[0] == "line":
                values = [float(v) for v in f[1:]]
                lines.append(list(zip(values[0::2], values[1::2])))
    islands(number, lines)


main()
