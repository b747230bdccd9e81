#!/usr/bin/python3
# Independent answer for the net connectivity tests, with networkx: the
# connected pieces of a net's copper built from its geometry.
#   pad <name> <x> <y> <low order> <high order>   a terminal or via
#   seg <name> <order> <x1> <y1> <x2> <y2>        a trace segment
#   net                                           the lines after it are
#                                                 another net's
# Graph nodes: every pad, and both ends of every segment ("<name>a" for
# the start, "<name>b" for the end). Edges: each segment joins its ends; a
# segment end joins a pad whose span covers the segment's layer, and
# another segment's end on the same layer, when both coordinates differ by
# less than 1e-5. Prints "<node> <piece>" for every node, the piece being
# the smallest node name of its component.
import sys

import networkx

TOLERANCE = 1e-5


def close(a, b):
    return abs(a[0] - b[0]) < TOLERANCE and abs(a[1] - b[1]) < TOLERANCE


def components(pads, segments):
    graph = networkx.Graph()
    ends = []
    for name, _, _, _ in pads:
        graph.add_node(name)
    for name, order, start, end in segments:
        graph.add_edge(name + "a", name + "b")
        ends.append((name + "a", order, start))
        ends.append((name + "b", order, end))
    for end, order, point in ends:
        for pad, at, low, high in pads:
            if low <= order <= high and close(point, at):
                graph.add_edge(end, pad)
    for i, (a, order_a, point_a) in enumerate(ends):
        for b, order_b, point_b in ends[i + 1:]:
            if order_a == order_b and close(point_a, point_b):
                graph.add_edge(a, b)
    for piece in networkx.connected_components(graph):
        label = min(piece)
        for node in sorted(piece):
            print(node, label)


def main():
    pads = []
    segments = []
    with open(sys.argv[1]) as cases:
        for line in cases:
            f = line.split()
            if not f:
                continue
            if f[0] == "net":
                components(pads, segments)
                pads, segments = [], []
            elif f[0] == "pad":
                name, x, y, low, high = f[1], float(f[2]), float(f[3]), int(f[4]), int(f[5])
                pads.append((name, (x, y), low, high))
            elif f[0] == "seg":
                start = (float(f[3]), float(f[4]))
                end = (float(f[5]), float(f[6]))
                segments.append((f[1], int(f[2]), start, end))
    components(pads, segments)


main()
