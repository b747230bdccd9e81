#!/usr/bin/python3
# The copper pairs of different nets closer than a clearance on a saved
# board, measured with shapely: one line "layer distance" per pair (the
# distance to 4 places, in inches), sorted. Reads the board's footprints,
# padstacks, components, nets' pins, segments and vias; a placement or pad
# shape it does not know stops it with an error rather than a guess.
# usage: clearance_reference.py board.tza clearance_in_inches
import math
import sys

from shapely.affinity import rotate, translate
from shapely.geometry import LineString, Point, box

path, clearance = sys.argv[1], float(sys.argv[2])
lines = open(path).read().split('\n')

padstacks = {}   # name -> {layer: shape}
footprints = {}  # name -> [(number, x, y, padstack, smt)]
components = []  # (refdes, footprint, x, y, angle, layer)
copper = []      # (net, layer, shape, what)
pin_nets = {}

def pad_shape(words):
    kind, w, h = words[0], float(words[1]), float(words[2])
    if kind == 'square':
        return box(-w / 2, -h / 2, w / 2, h / 2)
    if kind == 'round':
        return Point(0, 0).buffer(w / 2, 256)
    raise SystemExit('unknown pad shape ' + kind)

section, name, net = None, None, None
for line in lines:
    w = line.split()
    if not w:
        continue
    if w[0].startswith('*'):
        section = w[0]
        if section == '*footprint':
            name = w[1]
            footprints[name] = []
        elif section == '*component':
            if w[7] != 'Component':
                raise SystemExit('a component on the solder side is not handled')
            components.append((w[3], w[2], float(w[4]), float(w[5]), float(w[6]), w[7]))
        elif section == '*net':
            net = w[1]
        continue
    if section == '*footprint' and w[0] == 'pin':
        footprints[name].append((w[1], float(w[2]), float(w[3]), w[5], w[6].startswith('smt')))
    elif section == '*padStacks':
        if w[0] == '@padStack':
            name = w[1]
            padstacks[name] = {}
        elif w[0] == 'onLayer:':
            padstacks[name][w[1]] = pad_shape(w[3:])
    elif section == '*net':
        if w[0] == '+':
            for pin in w[1:]:
                pin_nets[pin] = net
        elif w[0] == '@seg':
            x1, y1, x2, y2, width = map(float, w[2:7])
            shape = LineString([(x1, y1), (x2, y2)]).buffer(width / 2, 256)
            copper.append((net, w[1], shape, ' '.join(w)))
        elif w[0] == '@via':
            x, y = float(w[3]), float(w[4])
            for layer, shape in padstacks[w[5]].items():
                copper.append((net, layer, translate(shape, x, y), ' '.join(w)))

for refdes, fp, cx, cy, angle, side in components:
    for number, px, py, stack, smt in footprints[fp]:
        pin = refdes + '.' + number
        # A pin in no net is a net of its own.
        net = pin_nets.get(pin, '~' + pin)
        for layer, shape in padstacks[stack].items():
            if smt and layer != side:
                continue
            placed = rotate(translate(shape, px, py), angle, origin=(0, 0))
            copper.append((net, layer, translate(placed, cx, cy), pin))

found = []
for i in range(len(copper)):
    for j in range(i + 1, len(copper)):
        a, b = copper[i], copper[j]
        if a[0] == b[0] or a[1] != b[1]:
            continue
        d = a[2].distance(b[2])
        if d < clearance - 1e-9:
            found.append('%s %.4f' % (a[1], d))
for f in sorted(found):
    print(f)
