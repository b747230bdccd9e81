#!/usr/bin/env python3
"""Checks a board file written from a native netlist against the netlist.

Usage: netlist_tool_reference.py <netlist> <board file>

The netlist's nets are the connected pieces (networkx) of the pins its "+"
lines name under each "*net"; those of two pins or more must come back as
the board's nets: each board net's "+" lines joined into a graph of its own
must be one connected piece holding the same pins. Every "*component" of the
netlist must be a "*component" of the board. Prints "ok" or what differs.
"""
import sys

import networkx as nx


def records(path):
    with open(path, newline=None) as f:
        return [line.rstrip("\r\n") for line in f]


def nets_of(lines, board):
    """Each net's graph: nodes its pins, edges what its "+" lines join."""
    nets = {}
    graph = None
    previous = None
    for line in lines:
        if line.startswith("*"):
            words = line.split()
            if words[0].lower() == "*net" and len(words) > 1:
                graph = nets.setdefault(words[1], nx.Graph())
                previous = None
            else:
                graph = None
            continue
        if graph is None or not line.startswith("+"):
            continue
        pins = [w.upper() for w in line.split()[1:] if "." in w]
        for p in pins:
            graph.add_node(p)
        if board:
            # A board "+" line joins the pins it names.
            for a, b in zip(pins, pins[1:]):
                graph.add_edge(a, b)
        else:
            # Every pin of a netlist net is on that net.
            for p in pins:
                if previous is not None:
                    graph.add_edge(previous, p)
                previous = p
    return nets


def components(lines):
    return {line.split()[3].upper() for line in lines if line.lower().startswith("*component") and len(line.split()) > 3}


def main():
    netlist = records(sys.argv[1])
    board = records(sys.argv[2])
    problems = []
    wanted = {frozenset(c) for g in nets_of(netlist, False).values() for c in nx.connected_components(g) if len(c) >= 2}
    got = set()
    for name, g in nets_of(board, True).items():
        pieces = list(nx.connected_components(g))
        if len(pieces) != 1:
            problems.append("net %s is %d pieces" % (name, len(pieces)))
        got.update(frozenset(c) for c in pieces)
    if wanted != got:
        problems.append("nets differ: missing %s, extra %s" % (sorted(map(sorted, wanted - got)), sorted(map(sorted, got - wanted))))
    missing = components(netlist) - components(board)
    if missing:
        problems.append("components missing: %s" % sorted(missing))
    print("ok" if not problems else "\n".join(problems))


if __name__ == "__main__":
    main()
