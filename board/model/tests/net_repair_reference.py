#!/usr/bin/env python3
"""Checks nets before and after the board's copper repair with shapely and
networkx, from the geometry alone.

before.txt: "net N", then "seg LAYER X1 Y1 X2 Y2" per segment as drawn.
after.txt:  "net N", then "pin ID X Y NODE", "via X Y NODE",
            "seg LAYER X1 Y1 X2 Y2 NODE1 NODE2" and "rat ID1 ID2 SHOWN".

For each net: the union of the centre lines on each layer is the same
before and after (each within 1e-7 of the other); no two segments of one layer overlap or cross except at
ends of both; no pin or via centre lies inside a segment; the points joined
by the node numbers (a segment joins its two end numbers) are exactly the
components of a graph of the points in which a segment joins its ends and
points that coincide (both differences below 1e-5) on a common layer are
joined; a connection is routed (SHOWN 0) exactly when its pins lie in one
component. Pins and vias span every layer. Prints "ok COUNT" or the faults.
"""
import sys

import networkx as nx
from shapely.geometry import LineString, Point
from shapely.ops import unary_union

TOL = 1e-5


def read(path):
    nets = {}
    current = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "net":
                current = nets.setdefault(int(words[1]), {"seg": [], "via": [], "pin": [], "rat": []})
            elif words[0] == "seg":
                current["seg"].append((int(words[1]),) + tuple(float(w) for w in words[2:6]) +
                                      tuple(int(w) for w in words[6:8]))
            elif words[0] == "via":
                current["via"].append((float(words[1]), float(words[2])) + tuple(int(w) for w in words[3:4]))
            elif words[0] == "pin":
                current["pin"].append((int(words[1]), float(words[2]), float(words[3]), int(words[4])))
            elif words[0] == "rat":
                current["rat"].append(tuple(int(w) for w in words[1:4]))
    return nets


def union_by_layer(segs):
    layers = {}
    for s in segs:
        layers.setdefault(s[0], []).append(LineString([(s[1], s[2]), (s[3], s[4])]))
    return {layer: unary_union(lines) for layer, lines in layers.items()}


def coincide(a, b):
    return abs(a[0] - b[0]) < TOL and abs(a[1] - b[1]) < TOL


def check(n, before, after, faults):
    ub, ua = union_by_layer(before["seg"]), union_by_layer(after["seg"])
    for layer in set(ub) | set(ua):
        # Within 1e-7: split points are computed in floating point.
        if layer not in ub or layer not in ua or not ub[layer].buffer(1e-7).contains(ua[layer]) or \
                not ua[layer].buffer(1e-7).contains(ub[layer]):
            faults.append(f"net {n}: copper of layer {layer} changed")
    segs = after["seg"]
    for i, a in enumerate(segs):
        la = LineString([(a[1], a[2]), (a[3], a[4])])
        ends_a = [Point(a[1], a[2]), Point(a[3], a[4])]
        for b in segs[i + 1:]:
            if a[0] != b[0]:
                continue
            lb = LineString([(b[1], b[2]), (b[3], b[4])])
            inter = la.intersection(lb)
            if inter.is_empty:
                continue
            if inter.length > 1e-9:
                faults.append(f"net {n}: segments {a[:5]} and {b[:5]} overlap")
                continue
            ends_b = [Point(b[1], b[2]), Point(b[3], b[4])]
            parts = list(inter.geoms) if hasattr(inter, "geoms") else [inter]
            points = [Point(c) for part in parts for c in part.coords]
            for p in points:
                if min(p.distance(e) for e in ends_a) > 1e-7 or min(p.distance(e) for e in ends_b) > 1e-7:
                    faults.append(f"net {n}: segments {a[:5]} and {b[:5]} cross inside at {p.x} {p.y}")
        for pad in [(v[0], v[1]) for v in after["via"]] + [(p[1], p[2]) for p in after["pin"]]:
            c = Point(pad)
            if la.distance(c) < 1e-7 and min(c.distance(e) for e in ends_a) > 1e-7:
                faults.append(f"net {n}: a pad at {pad} lies inside {a[:5]}")

    # The graph of the geometry: every point a node, layers as said.
    g = nx.Graph()
    points = []  # (name, x, y, layer or None for all, number)
    for k, s in enumerate(segs):
        points.append((("s", k, 0), s[1], s[2], s[0], s[5]))
        points.append((("s", k, 1), s[3], s[4], s[0], s[6]))
        g.add_edge(("s", k, 0), ("s", k, 1))
    for k, v in enumerate(after["via"]):
        points.append((("v", k), v[0], v[1], None, v[2]))
    for p in after["pin"]:
        points.append((("p", p[0]), p[1], p[2], None, p[3]))
    for p in points:
        g.add_node(p[0])
    for i, p in enumerate(points):
        for q in points[i + 1:]:
            if (p[3] is None or q[3] is None or p[3] == q[3]) and coincide(p[1:3], q[1:3]):
                g.add_edge(p[0], q[0])
    component = {}
    for label, nodes in enumerate(nx.connected_components(g)):
        for node in nodes:
            component[node] = label

    # The partition the node numbers give.
    parent = {}

    def find(x):
        parent.setdefault(x, x)
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    for s in segs:
        parent[find(s[5])] = find(s[6])
    to_program, to_graph = {}, {}
    for p in points:
        c, r = component[p[0]], find(p[4])
        if p[4] == 0:
            faults.append(f"net {n}: {p[0]} has no node")
        if to_program.setdefault(c, r) != r or to_graph.setdefault(r, c) != c:
            faults.append(f"net {n}: the nodes of {p[0]} disagree with the graph")
    for a, b, shown in after["rat"]:
        routed = component[("p", a)] == component[("p", b)]
        if routed != (shown == 0):
            faults.append(f"net {n}: connection {a}-{b} shown {shown}, graph says routed {routed}")


def main():
    before, after = read(sys.argv[1]), read(sys.argv[2])
    faults = []
    if sorted(before) != sorted(after):
        faults.append("the nets differ")
    for n in sorted(before):
        check(n, before[n], after.get(n, {"seg": [], "via": [], "pin": [], "rat": []}), faults)
    if faults:
        print("\n".join(faults[:40]))
    else:
        print(f"ok {len(before)}")


if __name__ == "__main__":
    main()
