#!/usr/bin/env python3
"""The weight of the minimum spanning tree of each net's pins, by networkx.

Input: one net per line, "<name> x y x y ...". Output: "<name> <weight>"
per net, the weight being the sum of the Euclidean lengths of the edges of
the minimum spanning tree of the complete graph over the pins.
"""
import math
import sys

import networkx


def main():
    with open(sys.argv[1], encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            name, values = fields[0], [float(v) for v in fields[1:]]
            points = list(zip(values[0::2], values[1::2]))
            graph = networkx.Graph()
            for i, a in enumerate(points):
                for j in range(i + 1, len(points)):
                    graph.add_edge(i, j, weight=math.dist(a, points[j]))
            tree = networkx.minimum_spanning_tree(graph)
            weight = sum(d["weight"] for _, _, d in tree.edges(data=True))
            print(f"{name} {weight:.12f}")


if __name__ == "__main__":
    main()
