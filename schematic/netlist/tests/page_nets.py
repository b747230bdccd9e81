#!/usr/bin/python3
"""Independent account of the nets of a flat design: reads the design file,
has the page block reader pageblock.py (schematic/sheets/tests) list each
page's instances, wires and junctions, and takes the LABEL lines of ports
and wires from the block text itself. The nets are the connected components
(networkx) of the graph whose nodes are part pins, wires and ports, with an
edge for each junction (its two ends), an edge from each port to its label
(one node per label for the whole design: global ports, and off-page
connectors of a flat design, join by name) and, with
"--connect-labels", from each labelled wire to its label.

Part pins are named <REFDES>.<pin>; a part's REFDES is its "a" line of
that name. Output: one line per component that holds a pin, its pins
sorted and separated by blanks, the lines sorted.

Usage: page_nets.py [--connect-labels] DESIGN"""
import contextlib
import io
import os
import sys
import tempfile

import networkx as nx

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'sheets', 'tests'))
import pageblock  # noqa: E402


def blocks(text):
    """The page blocks: from each "*page" line up to the next line that
    starts with '*' (a block symbol's own lines are inside its record)."""
    lines = text.split('\n')
    out = []
    i = 0
    while i < len(lines):
        if lines[i].startswith('*page'):
            start = i
            i += 1
            while i < len(lines) and not (lines[i].startswith('*') and not lines[i].startswith('*symbol')
                                          and not lines[i].lower().startswith('*end blocksym')):
                i += 1
            out.append('\n'.join(lines[start:i]) + '\n')
        else:
            i += 1
    return out


def labels_and_refdes(block):
    """(object id -> LABEL) for ports and wires, (part id -> REFDES)."""
    labels, refdes = {}, {}
    current = None
    kind = None
    for line in block.split('\n'):
        words = line.split()
        if not words:
            continue
        if words[0] in ('port', 'part', 'block') and len(words) > 2:
            current, kind = words[1], words[0]
        elif words[0] == 'w' and len(words) == 2:
            current, kind = words[1], 'wire'
        elif words[0] == 's':
            current = None
        elif words[0] == 'a' and current is not None:
            name_value = line.split(' hln 100 ', 1)[-1]
            name, _, value = name_value.partition('=')
            if name == 'LABEL' and kind in ('port', 'wire'):
                labels[current] = value
            elif name == 'REFDES' and kind == 'part':
                refdes[current] = value
    return labels, refdes


def main(argv):
    connect_labels = '--connect-labels' in argv
    path = [a for a in argv if not a.startswith('--')][0]
    with open(path, 'rb') as f:
        text = f.read().decode('latin-1').replace('\r\n', '\n')
    g = nx.Graph()
    pins = {}
    for number, block in enumerate(blocks(text), 1):
        labels, refdes = labels_and_refdes(block)
        with tempfile.NamedTemporaryFile('w', suffix='.blk', delete=False, encoding='latin-1') as tmp:
            tmp.write(block)
        listing = io.StringIO()
        with contextlib.redirect_stdout(listing):
            pageblock.main(tmp.name)
        os.unlink(tmp.name)
        kinds = {}
        for line in listing.getvalue().split('\n'):
            words = line.split()
            if not words:
                continue
            if words[0] == 'instance':
                kinds[words[1]] = words[2]
            elif words[0] == 'wire':
                node = ('w', number, words[1])
                g.add_node(node)
                if connect_labels and words[1] in labels:
                    g.add_edge(node, ('label', labels[words[1]]))
            elif words[0] == 'junction':
                ends = []
                for end in words[3:]:
                    parts = end.split(':')
                    if parts[0] in ('p', 'i'):
                        node = ('p', number, parts[1], parts[2])
                        pins[node] = '%s.%s' % (refdes.get(parts[1], '?'), parts[2])
                    elif parts[0] == 's':
                        node = ('s', number, parts[1])
                        g.add_edge(node, ('global', labels.get(parts[1], '??')))
                    else:
                        node = ('w', number, parts[1])
                    ends.append(node)
                if len(ends) == 2:
                    g.add_edge(ends[0], ends[1])
        # Every pin of every part, connected or not: the parts here have the
        # two pins "1" and "2".
        for part in refdes:
            for pin in ('1', '2'):
                node = ('p', number, part, pin)
                pins[node] = '%s.%s' % (refdes[part], pin)
                g.add_node(node)
    out = []
    for component in nx.connected_components(g):
        names = sorted(pins[n] for n in component if n in pins)
        if names:
            out.append(' '.join(names))
    for line in sorted(out):
        print(line)


if __name__ == '__main__':
    main(sys.argv[1:])
