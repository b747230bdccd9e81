#!/usr/bin/python3
"""Checks that a drag-move with stretched wires keeps the nets of a page,
found independently of the product with networkx.

Input (file named by the first argument): blocks of
  state <label>
  before | after                   the page before and after the drop
  seg <x1> <y1> <x2> <y2> <net>    one line per wire segment
  pin <x> <y>                      one line per pin, in the same order both times
  end
A pin belongs to every segment it lies on (end points included); segments
are joined when an end point of one lies on the other. For each block:
the pins must fall into the same connected pieces before and after, and
after the drop the partition of the segments by net must equal the
connected pieces of the segments.

Output: one line "mismatch <label>: ..." per block that differs, then
"checked <number of blocks>"."""
import os
import sys

import networkx as nx

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "objects", "tests"))
from net_components import components_of, on_segment, touches  # noqa: E402


def pin_pieces(segments, pins):
    g = nx.Graph()
    g.add_nodes_from(("p", i) for i in range(len(pins)))
    g.add_nodes_from(("s", k) for k in range(len(segments)))
    for k, s in enumerate(segments):
        for i, (px, py) in enumerate(pins):
            if on_segment(px, py, *s[:4]):
                g.add_edge(("p", i), ("s", k))
        for m in range(k + 1, len(segments)):
            if touches(s, segments[m]):
                g.add_edge(("s", k), ("s", m))
    pieces = []
    for c in nx.connected_components(g):
        members = sorted(i for kind, i in c if kind == "p")
        if members:
            pieces.append(members)
    return sorted(pieces)


def check(label, page, out):
    before = pin_pieces(page["before"]["seg"], page["before"]["pin"])
    after = pin_pieces(page["after"]["seg"], page["after"]["pin"])
    if before != after:
        out.append("mismatch %s: pins joined %s before, %s after" % (label, before, after))
    segments = page["after"]["seg"]
    by_net = {}
    for i, s in enumerate(segments):
        by_net.setdefault(s[4], []).append(i)
    nets = sorted(sorted(v) for v in by_net.values())
    components = components_of(segments)
    if components != nets:
        out.append("mismatch %s: components %s nets %s" % (label, components, nets))


def main():
    out = []
    blocks = 0
    label, page, side = None, None, None
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "state":
                label = words[1]
                page = {"before": {"seg": [], "pin": []}, "after": {"seg": [], "pin": []}}
            elif words[0] in ("before", "after"):
                side = words[0]
            elif words[0] == "seg":
                page[side]["seg"].append(tuple(int(w) for w in words[1:6]))
            elif words[0] == "pin":
                page[side]["pin"].append(tuple(int(w) for w in words[1:3]))
            elif words[0] == "end":
                check(label, page, out)
                blocks += 1
    for line in out:
        print(line)
    print("checked %d" % blocks)


if __name__ == "__main__":
    main()
