#!/usr/bin/env python3
"""Checks the node numbers kstv-boardtool net-repair prints against the
components networkx finds in a graph built from the repaired file alone.

argv[1]: the repaired file ("*net NAME", "@seg LAYER X1 Y1 X2 Y2 ...",
"@via START END X Y ..."); argv[2]: the tool's node lines ("NAME seg N
START END", "NAME via N NODE"). A segment joins its two ends; points that
coincide (both differences below 1e-5) are joined when they share a layer
(a via joins every layer from START to END in the file's layer order, given
as argv[3:]). Two points must carry numbers of one set (a segment joining
its two numbers) exactly when they lie in one component. Prints "ok NETS".
"""
import sys

import networkx as nx

TOL = 1e-5


def main():
    order = {name: i for i, name in enumerate(sys.argv[3:])}
    nets = []
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "*net":
                nets.append({"name": w[1], "seg": [], "via": []})
            elif w[0] == "@seg":
                nets[-1]["seg"].append((order[w[1]], *map(float, w[2:6])))
            elif w[0] == "@via":
                a, b = order[w[1]], order[w[2]]
                nets[-1]["via"].append((min(a, b), max(a, b), float(w[3]), float(w[4])))
    numbers = {}
    with open(sys.argv[2]) as f:
        for line in f:
            w = line.split()
            numbers.setdefault(w[0], {"seg": [], "via": []})[w[1]].append(tuple(int(x) for x in w[3:]))
    faults = []
    for net in nets:
        got = numbers.get(net["name"], {"seg": [], "via": []})
        if len(got["seg"]) != len(net["seg"]) or len(got["via"]) != len(net["via"]):
            faults.append(f"{net['name']}: node lines do not match the members")
            continue
        points = []  # (name, x, y, low, high, number)
        g = nx.Graph()
        for k, s in enumerate(net["seg"]):
            points.append((("s", k, 0), s[1], s[2], s[0], s[0], got["seg"][k][0]))
            points.append((("s", k, 1), s[3], s[4], s[0], s[0], got["seg"][k][1]))
            g.add_edge(("s", k, 0), ("s", k, 1))
        for k, v in enumerate(net["via"]):
            points.append((("v", k), v[2], v[3], v[0], v[1], got["via"][k][0]))
            g.add_node(("v", k))
        for i, p in enumerate(points):
            for q in points[i + 1:]:
                if p[3] <= q[4] and q[3] <= p[4] and abs(p[1] - q[1]) < TOL and abs(p[2] - q[2]) < TOL:
                    g.add_edge(p[0], q[0])
        component = {n: c for c, nodes in enumerate(nx.connected_components(g)) for n in nodes}
        parent = {}

        def find(x):
            parent.setdefault(x, x)
            while parent[x] != x:
                x = parent[x]
            return x

        for a, b in got["seg"]:
            parent[find(a)] = find(b)
        to_set, to_component = {}, {}
        for p in points:
            c, r = component[p[0]], find(p[5])
            if to_set.setdefault(c, r) != r or to_component.setdefault(r, c) != c:
                faults.append(f"{net['name']}: the number of {p[0]} disagrees with the graph")
    print("\n".join(faults) if faults else f"ok {len(nets)}")


if __name__ == "__main__":
    main()
