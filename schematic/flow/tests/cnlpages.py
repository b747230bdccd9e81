#!/usr/bin/env python3
"""Independent check of pages generated from a connectivity netlist.

Usage: cnlpages.py DESIGN LIBRARY NETLIST [FIRSTPAGE]

Reads, each from its own format:
  - the symbol library: "*symbol NAME" blocks whose "@pins" lines
    "p <4 fields> <name> <erc> <x> <y> <dir>" give each pin's connection
    point relative to the part;
  - the saved design: "*page" blocks whose "@parts" and "@ports" records
    "part|port id symbol x y orientation" are followed by "a" lines whose
    last field is NAME=VALUE (REFDES of parts, LABEL of ports);
  - the connectivity netlist: the part records of "*PARTS*" (first word of
    a record line; a record ends at a line that starts with ';', or on a
    line whose words hold ';') and the net records of "*CONNECTIONS*" (net
    name, then part:pin words, up to a word starting with ';').

The pages' connectivity: a port joins the pin lying on its point, ports of
one label join each other. The connected components (networkx) as sets of
netlist part:pin, the parts mapped in placement order to the netlist's part
order, must equal the netlist's nets; every part has a designator of its
own. Prints "ok <nets>" or the differences (exit status 1).
"""
import sys

import networkx as nx


def library_pins(path):
    pins = {}
    symbol = None
    section = None
    with open(path, encoding='latin-1') as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == '*symbol':
                symbol = words[1]
                pins[symbol] = {}
                section = None
            elif words[0].startswith('@'):
                section = words[0]
            elif section == '@pins' and words[0] == 'p' and symbol:
                pins[symbol][words[6].upper()] = (int(words[8]), int(words[9]))
    return pins


def design_pages(path, first_page):
    pages = []
    page = None
    section = None
    current = None
    with open(path, encoding='latin-1') as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == '*page':
                page = {'number': int(words[1]), 'parts': [], 'ports': []}
                pages.append(page)
                section = None
                continue
            if page is None:
                continue
            if words[0].startswith('@'):
                section = words[0]
                current = None
                continue
            if section in ('@parts', '@ports') and words[0] in ('part', 'port'):
                current = {'symbol': words[2], 'x': int(words[3]), 'y': int(words[4]), 'attrs': {}}
                page['parts' if words[0] == 'part' else 'ports'].append(current)
            elif words[0] == 'a' and current is not None and len(words) > 9:
                text = ' '.join(words[9:])
                if '=' in text:
                    name, value = text.split('=', 1)
                    current['attrs'][name.upper()] = value
    return [p for p in pages if p['number'] >= first_page]


def netlist(path):
    parts, nets = [], []
    section = None
    in_part = False
    in_net = False
    with open(path, encoding='latin-1') as f:
        for raw in f:
            line = raw.rstrip('\r\n')
            if not line.strip() or line.startswith('#'):
                continue
            upper = line.upper()
            if upper.startswith('*END PARTS*') or upper.startswith('*END CONNECTIONS*'):
                section = None
                continue
            if line == '*PARTS*':
                section = 'parts'
                continue
            if upper.startswith('*CONNECTIONS*'):
                section = 'conn'
                continue
            if section == 'parts':
                if line.startswith('*'):
                    continue
                words = line.split()
                if not in_part:
                    parts.append(words[0])
                    in_part = not (len(words) == 4 and ';' in words[3])
                elif line.lstrip().startswith(';') or (len(words) > 2 and words[2].startswith(';')):
                    in_part = False
            elif section == 'conn':
                if not in_net and line.startswith('*'):
                    continue
                for word in line.split():
                    if word.startswith(';'):
                        in_net = False
                        break
                    if word.startswith('*'):
                        continue
                    if not in_net:
                        nets.append([])
                        in_net = True
                    else:
                        part, pin = word.split(':', 1)
                        nets[-1].append((part.upper(), pin.upper()))
    return parts, nets


def main(design, library, cnl, first_page=1):
    pins = library_pins(library)
    pages = design_pages(design, first_page)
    names, expected_nets = netlist(cnl)
    graph = nx.Graph()
    placed = []
    for page in pages:
        points = {}
        for part in page['parts']:
            refdes = part['attrs'].get('REFDES', '?')
            placed.append(refdes)
            for pin, (dx, dy) in pins.get(part['symbol'], {}).items():
                node = ('pin', refdes, pin)
                graph.add_node(node)
                points.setdefault((part['x'] + dx, part['y'] + dy), []).append(node)
        for i, port in enumerate(page['ports']):
            node = ('port', page['number'], i)
            graph.add_edge(node, ('label', port['attrs'].get('LABEL', '')))
            for pin in points.get((port['x'], port['y']), []):
                graph.add_edge(node, pin)
    if len(placed) != len(names):
        print('placed %d parts, netlist has %d' % (len(placed), len(names)))
        return 1
    twice = sorted(set(r for r in placed if placed.count(r) > 1))
    if twice:
        print('designators given twice:', ' '.join(twice))
        return 1
    to_name = {refdes: names[i].upper() for i, refdes in enumerate(placed)}
    found = set()
    for component in nx.connected_components(graph):
        members = frozenset((to_name[n[1]], n[2]) for n in component if n[0] == 'pin')
        if len(members) and any(n[0] == 'port' for n in component):
            found.add(members)
    wanted = set(frozenset(net) for net in expected_nets)
    if found != wanted:
        for net in sorted(map(sorted, wanted - found)):
            print('missing', net)
        for net in sorted(map(sorted, found - wanted)):
            print('extra', net)
        return 1
    print('ok %d' % len(found))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 1))
