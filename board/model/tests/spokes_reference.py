#!/usr/bin/python3
# Independent answers for the thermal spoke test with shapely. Each input
# line: round (1 or 0), width, height, pad clearance, design's pad
# clearance, margin, spokes at 45 (1 or 0), x, y, rotation, then the pour
# outline's points. Each output line: the spoke mask, bit n for the
# direction rotation + 45 n degrees whose test point lies inside the
# outline (diagonals for a round pad with spokes at 45, axes otherwise).
import math
import sys

from shapely.geometry import Point, Polygon

for text in open(sys.argv[1]):
    v = [float(t) for t in text.split()]
    if not v:
        continue
    rnd, w, h, clr, design, margin, at45, x, y, rot = v[:10]
    outline = Polygon(list(zip(v[10::2], v[11::2])))
    l = max(clr, design)
    reach_x = w / 2 + margin + l + 0.002
    reach_y = h / 2 + margin + l + 0.002
    if rnd:
        reach_x /= math.cos(math.pi / 8)
    diagonal = bool(rnd and at45)
    mask = 0
    for n in range(8):
        if (n % 2 == 1) != diagonal:
            continue
        reach = reach_y if (not rnd and n in (2, 6)) else reach_x
        a = math.radians(rot + 45 * n)
        if outline.contains(Point(x + reach * math.cos(a), y + reach * math.sin(a))):
            mask |= 1 << n
    print(mask)
