#!/usr/bin/python3
"""Random integer cases for the schematic geometry, with expected answers
computed independently of the product:
  P n x1 y1 .. xn yn px py covers   point in simple polygon (shapely covers:
                                    boundary counts as inside)
  S x1 y1 x2 y2 px py distance      point to segment (shapely, float)
  C x1 y1 x2 y2 x3 y3 cx cy         circumcentre from exact fractions,
                                    rounded half away from zero
  A sx sy mx my ex ey px py on      point on the counter-clockwise arc from
                                    start to end (y grows downwards), by an
                                    atan2 sweep, points kept away from the
                                    arc's ends
Usage: geometry_cases.py seed count"""
import math
import random
import sys
from fractions import Fraction

from shapely.geometry import LineString, Point, Polygon


def round_half_away(q):
    n, d = q.numerator, q.denominator
    m = (abs(n) * 2 + d) // (2 * d)
    return m if n >= 0 else -m


def circumcentre(p1, p2, p3):
    (ax, ay), (bx, by), (cx, cy) = p1, p2, p3
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    if d == 0:
        return None
    a2, b2, c2 = ax * ax + ay * ay, bx * bx + by * by, cx * cx + cy * cy
    ux = Fraction(a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by), d)
    uy = Fraction(a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax), d)
    return ux, uy


def page_angle(x, y, cx, cy):
    # Counter-clockwise as seen on the page: y grows downwards.
    return math.atan2(cy - y, x - cx) % (2 * math.pi)


def polygons(rng, count, out):
    made = 0
    while made < count:
        n = rng.randint(3, 8)
        cx, cy = rng.randint(5, 15), rng.randint(5, 15)
        pts = []
        for _ in range(n):
            pts.append((rng.randint(0, 20), rng.randint(0, 20)))
        # Star-shaped about (cx, cy): ordered by angle, so the outline is simple.
        pts = sorted(set(pts), key=lambda p: math.atan2(p[1] - cy, p[0] - cx))
        if len(pts) < 3:
            continue
        poly = Polygon(pts)
        if not poly.is_valid or poly.area == 0:
            continue
        for _ in range(10):
            px, py = rng.randint(-1, 21), rng.randint(-1, 21)
            covers = 1 if poly.covers(Point(px, py)) else 0
            flat = " ".join("%d %d" % p for p in pts)
            out.append("P %d %s %d %d %d" % (len(pts), flat, px, py, covers))
        made += 1


def segments(rng, count, out):
    made = 0
    while made < count:
        x1, y1, x2, y2 = (rng.randint(-500, 500) for _ in range(4))
        length = math.hypot(x2 - x1, y2 - y1)
        if length < 50:
            continue
        px, py = rng.randint(-560, 560), rng.randint(-560, 560)
        d = LineString([(x1, y1), (x2, y2)]).distance(Point(px, py))
        # The sloped case divides by a whole-unit length: kept to distances
        # not above the length, where that costs at most one unit.
        if d > length:
            continue
        out.append("S %d %d %d %d %d %d %.6f" % (x1, y1, x2, y2, px, py, d))
        made += 1


def centres(rng, count, out):
    made = 0
    while made < count:
        lim = 30000 if made % 2 else 300
        pts = [(rng.randint(-lim, lim), rng.randint(-lim, lim)) for _ in range(3)]
        c = circumcentre(*pts)
        if c is None:
            continue
        out.append("C %s %d %d" % (" ".join("%d %d" % p for p in pts), round_half_away(c[0]), round_half_away(c[1])))
        made += 1


def arcs(rng, count, out):
    made = 0
    while made < count:
        cx, cy = rng.randint(-200, 200), rng.randint(-200, 200)
        r = rng.randint(40, 300)
        angles = [rng.uniform(0, 2 * math.pi) for _ in range(4)]
        pts = [(round(cx + r * math.cos(a)), round(cy - r * math.sin(a))) for a in angles]
        s, m, e, p = pts
        c = circumcentre(s, m, e)
        if c is None or len(set(pts[:3])) < 3:
            continue
        ccx, ccy = float(c[0]), float(c[1])
        # The circle through the rounded points moves when they lie close
        # together: keep test points that lie on that circle.
        radius = math.hypot(s[0] - ccx, s[1] - ccy)
        if abs(math.hypot(p[0] - ccx, p[1] - ccy) - radius) > 1:
            continue
        a_s, a_e, a_p = (page_angle(x, y, ccx, ccy) for x, y in (s, e, p))
        margin = 0.15

        def near(a, b):
            d = abs(a - b) % (2 * math.pi)
            return min(d, 2 * math.pi - d) < margin

        if near(a_s, a_e) or near(a_p, a_s) or near(a_p, a_e):
            continue
        sweep = (a_e - a_s) % (2 * math.pi)
        on = 1 if (a_p - a_s) % (2 * math.pi) <= sweep else 0
        out.append("A %d %d %d %d %d %d %d %d %d" % (s + m + e + p + (on,)))
        made += 1


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = []
    polygons(rng, count // 10, out)
    segments(rng, count, out)
    centres(rng, count, out)
    arcs(rng, count, out)
    print("\n".join(out))


main()
