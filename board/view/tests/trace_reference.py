"""Checks a net of a saved board with networkx: its copper ("@seg" and
"@via" lines of the net's record) as a graph of points per layer, a via
joining its point on every layer it spans and each given pin joining its
point on every layer. Prints "acyclic=<0|1> joined=<0|1> segments=<n>":
whether the copper holds no cycle and whether every pin reaches the first.

usage: trace_reference.py BOARD NET x1,y1 x2,y2 ...
"""
import sys

import networkx as nx


def key(x, y, layer):
    return (round(float(x), 5), round(float(y), 5), layer)


def main():
    board, net_name, pins = sys.argv[1], sys.argv[2], sys.argv[3:]
    lines = open(board, encoding="latin-1").read().splitlines()
    layers = [l.split()[2] for l in lines if l.startswith("@layer ")]
    segs, vias, inside = [], [], False
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0].startswith("*"):
            inside = words[0] == "*net" and len(words) > 1 and words[1] == net_name
            continue
        if inside and words[0] == "@seg":
            segs.append((words[1], words[2:6]))
        elif inside and words[0] == "@via":
            vias.append((words[1], words[2], words[3:5]))
    g = nx.MultiGraph()
    for layer, (x1, y1, x2, y2) in segs:
        g.add_edge(key(x1, y1, layer), key(x2, y2, layer))
    # A via or a pin joins its point across layers: a star of edges from a
    # node of its own, so that it adds no cycle of its own.
    for index, (start, end, (x, y)) in enumerate(vias):
        lo, hi = sorted((layers.index(start), layers.index(end)))
        for layer in layers[lo : hi + 1]:
            g.add_edge(("via", index), key(x, y, layer))
    for index, pin in enumerate(pins):
        x, y = pin.split(",")
        for layer in layers:
            g.add_edge(("pin", index), key(x, y, layer))
    acyclic = 1 if nx.is_forest(nx.Graph(g)) and g.number_of_edges() == nx.Graph(g).number_of_edges() else 0
    joined = 1 if all(nx.has_path(g, ("pin", 0), ("pin", i)) for i in range(len(pins))) else 0
    print(f"acyclic={acyclic} joined={joined} segments={len(segs)}")


main()
