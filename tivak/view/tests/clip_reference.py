#!/usr/bin/env python3
"""Parametric line clipping worked out independently, for the editor's
feedback lines: random integer segments against random rectangles, each
printed as 'xl xh yl yh x1 y1 x2 y2 -> accepted cx1 cy1 cx2 cy2'.

The clipping follows the textbook form: for the four sides in the order
x low, x high, y low, y high, p is the segment's direction component
pointing out of that side and q the start point's distance inside it;
p = 0 with q < 0 rejects, otherwise r = q / p raises the entry parameter
(p < 0) or lowers the exit parameter (p > 0), and an entry beyond the exit
rejects. Cut ends are truncated toward zero (int()).
"""
import random


def clip(xl, xh, yl, yh, x1, y1, x2, y2):
    dx = float(x2) - x1
    dy = float(y2) - y1
    t_in, t_out = 0.0, 1.0
    for p, q in ((-dx, x1 - xl), (dx, xh - x1), (-dy, y1 - yl), (dy, yh - y1)):
        if p == 0:
            if q < 0:
                return None
            continue
        r = q / p
        if p < 0:
            if r > t_out:
                return None
            t_in = max(t_in, r)
        else:
            if r < t_in:
                return None
            t_out = min(t_out, r)
    ex, ey = x2, y2
    sx, sy = x1, y1
    if t_out < 1:
        ex, ey = int(x1 + dx * t_out), int(y1 + dy * t_out)
    if t_in > 0:
        sx, sy = int(x1 + dx * t_in), int(y1 + dy * t_in)
    return sx, sy, ex, ey


def main():
    rng = random.Random(40140)
    for _ in range(2000):
        xl = rng.randint(-50, 400)
        xh = xl + rng.randint(0, 500)
        yl = rng.randint(-50, 300)
        yh = yl + rng.randint(0, 400)
        # Ends well outside the rectangle as often as inside; some segments
        # run along an axis.
        x1, x2 = rng.randint(-300, 1000), rng.randint(-300, 1000)
        y1, y2 = rng.randint(-300, 800), rng.randint(-300, 800)
        kind = rng.randint(0, 5)
        if kind == 0:
            x2 = x1
        elif kind == 1:
            y2 = y1
        # The rectangle runs from device end - 1 to device end - 1.
        r = clip(xl - 1, xh - 1, yl - 1, yh - 1, x1, y1, x2, y2)
        if r is None:
            print(xl, xh, yl, yh, x1, y1, x2, y2, 0, 0, 0, 0, 0)
        else:
            print(xl, xh, yl, yh, x1, y1, x2, y2, 1, *r)


main()
