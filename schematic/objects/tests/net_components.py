#!/usr/bin/python3
"""Checks the nets of a schematic page against the connected pieces of its
wiring, found independently of the product with networkx.

Input (file named by the first argument): blocks of
  state <label>
  <x1> <y1> <x2> <y2> <net>      one line per segment, net = any integer
  placed <x1> <y1> <x2> <y2>      optional: the segments as they were placed
  wires <n>                       optional: the number of nets on the page
  end
Two segments are connected when an end point of one lies on the other (end
points included). For each block the partition of the segments by net must
equal the connected components of that graph; when the block lists placed
segments, their graph must have as many components as the page has nets.

Output: one line "mismatch <label>: ..." per block that differs, then
"checked <number of blocks>"."""
import sys

import networkx as nx


def on_segment(px, py, x1, y1, x2, y2):
    if (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1) != 0:
        return False
    return min(x1, x2) <= px <= max(x1, x2) and min(y1, y2) <= py <= max(y1, y2)


def touches(a, b):
    for (px, py) in ((a[0], a[1]), (a[2], a[3])):
        if on_segment(px, py, *b[:4]):
            return True
    for (px, py) in ((b[0], b[1]), (b[2], b[3])):
        if on_segment(px, py, *a[:4]):
            return True
    return False


def components_of(segments):
    g = nx.Graph()
    g.add_nodes_from(range(len(segments)))
    for i in range(len(segments)):
        for k in range(i + 1, len(segments)):
            if touches(segments[i], segments[k]):
                g.add_edge(i, k)
    return sorted(sorted(c) for c in nx.connected_components(g))


def check(label, segments, placed, wires, out):
    if placed:
        count = len(components_of(placed))
        if count != wires:
            out.append("mismatch %s: %d pieces placed, %d wires" % (label, count, wires))
    components = components_of(segments)
    by_net = {}
    for i, s in enumerate(segments):
        by_net.setdefault(s[4], []).append(i)
    nets = sorted(sorted(v) for v in by_net.values())
    if components != nets:
        out.append("mismatch %s: components %s nets %s" % (label, components, nets))


def main():
    out = []
    blocks = 0
    label, segments, placed, wires = None, [], [], 0
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "state":
                label, segments, placed, wires = words[1], [], [], 0
            elif words[0] == "placed":
                placed.append(tuple(int(w) for w in words[1:5]))
            elif words[0] == "wires":
                wires = int(words[1])
            elif words[0] == "end":
                check(label, segments, placed, wires, out)
                blocks += 1
            else:
                segments.append(tuple(int(w) for w in words[:5]))
    for line in out:
        print(line)
    print("checked %d" % blocks)


if __name__ == "__main__":
    main()
