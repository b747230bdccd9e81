#!/usr/bin/python3
"""Checks the nets left after sequences of joins against the connected
components networkx finds, independently of the product.

Input (file named by the first argument): one sequence per line,
  <pins> <a1> <b1> <a2> <b2> ... | <net> ; <net> ; ...
where pins are numbered 0 .. pins-1, each (a, b) joins the nets of pins a
and b, and each <net> lists the pins the product left on one live net, in
any order. The product's nets must be exactly the components of the graph
whose edges are the joins (pins without joins are components of their own).

Output: one line "mismatch <line>: ..." per sequence that differs, then
"checked <number of sequences>"."""
import sys

import networkx as nx


def main():
    checked = 0
    with open(sys.argv[1]) as f:
        for number, line in enumerate(f, 1):
            joins, nets = line.split("|")
            words = [int(w) for w in joins.split()]
            g = nx.Graph()
            g.add_nodes_from(range(words[0]))
            pairs = words[1:]
            g.add_edges_from(zip(pairs[0::2], pairs[1::2]))
            expected = sorted(sorted(c) for c in nx.connected_components(g))
            got = sorted(sorted(int(w) for w in n.split()) for n in nets.split(";") if n.strip())
            if expected != got:
                print("mismatch %d: expected %s got %s" % (number, expected, got))
            checked += 1
    print("checked %d" % checked)


if __name__ == "__main__":
    main()
