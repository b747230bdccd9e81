#!/usr/bin/python3
"""Reference answers for the board geometry tests, from shapely and numpy.

    geometry_reference.py <cases file>

Each line of the cases file is one case; the answer line starts with the
same kind letter and case number:

  O n ax1 ay1 ax2 ay2 aw astyle bx1 by1 bx2 by2 bw bstyle
      two thick segments (style 1 round ends, 2 flat ends) ->
      "O n <1 when their buffers intersect, else 0> <exact clearance>"
      The buffers are shapely's LineString.buffer(width / 2) with round or
      flat caps (64 segments a quarter circle). The clearance is exact:
      LineString distance less both half widths when both are round,
      Polygon (the rectangle) distance when both are flat, LineString to
      Polygon less the round one's half width otherwise; negative when
      they overlap.
  K n x1 y1 x2 y2 w style cx cy r
      a thick segment and a circle -> "K n <exact clearance>": the centre's
      distance to the segment's centre line (round ends) or to its
      rectangle (flat ends; 0 when inside it), less the half width (round)
      and the radius; negative when they overlap.
  D n px py x1 y1 x2 y2
      -> "D n <Point-LineString distance> <direction of (x1, y1) from the
      point, degrees 0 <= a < 360 (numpy arctan2)>"
  T n orgx orgy dx dy a s m px py
      -> "T n x y": the point mapped by the placement's 3x3 matrix.
  A n orgx orgy dx dy a s m cx cy r start end
      -> "A n cx cy r sx sy ex ey": the arc's centre and radius mapped, and
      where its start and end points must land (a mirror exchanges them).
  C n <inner: orgx orgy dx dy a s m> <outer: the same> px py
      -> "C n x y": the point mapped by the outer matrix times the inner.
"""
import math
import sys

import numpy as np
from shapely.geometry import LineString, Point, Polygon

DEG = 0.01745329252  # the board's degrees-to-radians factor


def rectangle(x1, y1, x2, y2, w):
    """The flat-ended segment as a polygon: its centre line grown sideways."""
    length = math.hypot(x2 - x1, y2 - y1)
    nx, ny = -(y2 - y1) / length * w / 2, (x2 - x1) / length * w / 2
    return Polygon([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)])


def thick(x1, y1, x2, y2, w, style):
    line = LineString([(x1, y1), (x2, y2)])
    if style == 1:
        return line.buffer(w / 2, resolution=64, cap_style=1)
    return line.buffer(w / 2, resolution=64, cap_style=2)


def clearance(a, b):
    (ax1, ay1, ax2, ay2, aw, ast), (bx1, by1, bx2, by2, bw, bst) = a, b
    la, lb = LineString([(ax1, ay1), (ax2, ay2)]), LineString([(bx1, by1), (bx2, by2)])
    if ast == 1 and bst == 1:
        return la.distance(lb) - aw / 2 - bw / 2
    if ast == 2 and bst == 2:
        pa, pb = rectangle(*a[:5]), rectangle(*b[:5])
        if pa.intersects(pb):
            return -1.0
        return pa.exterior.distance(pb.exterior)
    if ast == 1:
        return la.distance(rectangle(*b[:5])) - aw / 2
    return lb.distance(rectangle(*a[:5])) - bw / 2


def matrix(orgx, orgy, dx, dy, a, s, m):
    """x' = (org - d) + R(a) S(s) K(m) (x - org) as one 3x3 matrix."""
    k = -1.0 if m else 1.0
    c, n = math.cos(a * DEG), math.sin(a * DEG)
    to_origin = np.array([[1, 0, -orgx], [0, 1, -orgy], [0, 0, 1]], dtype=float)
    mirror_scale = np.array([[k * s, 0, 0], [0, s, 0], [0, 0, 1]], dtype=float)
    turn = np.array([[c, -n, 0], [n, c, 0], [0, 0, 1]], dtype=float)
    back = np.array([[1, 0, orgx - dx], [0, 1, orgy - dy], [0, 0, 1]], dtype=float)
    return back @ turn @ mirror_scale @ to_origin


def mapped(mat, x, y):
    v = mat @ np.array([x, y, 1.0])
    return v[0], v[1]


def placement(fields):
    orgx, orgy, dx, dy, a, s, m = fields
    return matrix(orgx, orgy, dx, dy, a, s, int(m))


def main():
    out = []
    with open(sys.argv[1]) as cases:
        for line in cases:
            f = line.split()
            if not f:
                continue
            kind, n, v = f[0], f[1], [float(x) for x in f[2:]]
            if kind == "O":
                a, b = v[0:6], v[6:12]
                a[5], b[5] = int(a[5]), int(b[5])
                inter = thick(*a).intersects(thick(*b))
                out.append(f"O {n} {1 if inter else 0} {clearance(a, b)!r}")
            elif kind == "K":
                x1, y1, x2, y2, w, style, cx, cy, r = v
                centre = Point(cx, cy)
                if int(style) == 1:
                    d = LineString([(x1, y1), (x2, y2)]).distance(centre) - w / 2 - r
                else:
                    d = rectangle(x1, y1, x2, y2, w).distance(centre) - r
                out.append(f"K {n} {d!r}")
            elif kind == "D":
                px, py, x1, y1, x2, y2 = v
                d = Point(px, py).distance(LineString([(x1, y1), (x2, y2)]))
                angle = math.degrees(np.arctan2(y1 - py, x1 - px)) % 360.0
                out.append(f"D {n} {d!r} {angle!r}")
            elif kind == "T":
                x, y = mapped(placement(v[0:7]), v[7], v[8])
                out.append(f"T {n} {x!r} {y!r}")
            elif kind == "A":
                mat = placement(v[0:7])
                cx, cy, r, start, end = v[7:12]
                ccx, ccy = mapped(mat, cx, cy)
                sx, sy = mapped(mat, cx + r * math.cos(start * DEG), cy + r * math.sin(start * DEG))
                ex, ey = mapped(mat, cx + r * math.cos(end * DEG), cy + r * math.sin(end * DEG))
                if int(v[6]):
                    (sx, sy), (ex, ey) = (ex, ey), (sx, sy)
                out.append(f"A {n} {ccx!r} {ccy!r} {r * v[5]!r} {sx!r} {sy!r} {ex!r} {ey!r}")
            elif kind == "C":
                mat = placement(v[7:14]) @ placement(v[0:7])
                x, y = mapped(mat, v[14], v[15])
                out.append(f"C {n} {x!r} {y!r}")
            else:
                sys.exit(f"unknown case kind {kind!r}")
    print("\n".join(out))


if __name__ == "__main__":
    main()
