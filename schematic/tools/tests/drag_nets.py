#!/usr/bin/python3
"""Checks that a drag-move with stretched wires keeps the nets of a page,
found independently of the product with networkx.

Input (file named by the first argument): blocks of
  state <label>
  before | after                   the page before and after the drop
  seg <x1> <y1> <x2> <y2> <net>    one line per wire segment
  pin <x> <y>                      one line per pin, in the same order both times
  end                              closes the block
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
from net_components import check as check_nets, on_segment, touches  # noqa: E402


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
    check_nets(label, page["after"]["seg"], [], 0, out)


def read_blocks(path):
    """The blocks of the file: (label, {side: {"seg": [...], "pin": [...]}})."""
    blocks = []
    side = None
    with open(path) as f:
        for words in (line.split() for line in f):
            kind = words[0] if words else ""
            if kind == "state":
                blocks.append((words[1], {s: {"seg": [], "pin": []} for s in ("before", "after")}))
            elif kind in ("before", "after"):
                side = kind
            elif kind in ("seg", "pin"):
                width = 5 if kind == "seg" else 2
                blocks[-1][1][side][kind].append(tuple(int(w) for w in words[1:1 + width]))
    return blocks


def main():
    out = []
    blocks = read_blocks(sys.argv[1])
    for label, page in blocks:
        check(label, page, out)
    for line in out:
        print(line)
    print("checked %d" % len(blocks))


if __name__ == "__main__":
    main()
