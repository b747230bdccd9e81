#!/usr/bin/env python3
"""Draws the viewer's pointer shapes as 32 x 32 PNG files (black strokes
with a white rim on a transparent ground) and prints the resource lines
with their hot spots. Run from this folder; standard library only."""
import math
import struct
import zlib

SIZE = 32


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Shape:
    def __init__(self):
        self.strokes = []   # (segments, half width)
        self.fills = []     # polygons

    def line(self, a, b, w=1.0):
        self.strokes.append(((a, b), w))

    def poly(self, pts):
        self.fills.append(pts)

    def arrow(self, tail, tip, head=6.0, width=1.0):
        self.line(tail, tip, width)
        dx, dy = tip[0] - tail[0], tip[1] - tail[1]
        n = math.hypot(dx, dy)
        ux, uy = dx / n, dy / n
        bx, by = tip[0] - ux * head, tip[1] - uy * head
        self.poly([tip, (bx - uy * head * 0.7, by + ux * head * 0.7), (bx + uy * head * 0.7, by - ux * head * 0.7)])

    def covers(self, x, y, grow):
        for (a, b), w in self.strokes:
            if segment_distance(x, y, a, b) <= w + grow:
                return True
        for pts in self.fills:
            if inside(x, y, pts) or (grow and min(segment_distance(x, y, pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))) <= grow):
                return True
        return False

    def render(self):
        rows = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                cx, cy = x + 0.5, y + 0.5
                if self.covers(cx, cy, 0.0):
                    row.append((0, 0, 0, 255))
                elif self.covers(cx, cy, 1.2):
                    row.append((255, 255, 255, 255))
                else:
                    row.append((0, 0, 0, 0))
            rows.append(row)
        return rows


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / n))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def inside(x, y, pts):
    result = False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


C = 16.0  # the centre


def crosshair():
    s = Shape()
    for a, b in (((C, 2), (C, 12)), ((C, 20), (C, 30)), ((2, C), (12, C)), ((20, C), (30, C))):
        s.line(a, b, 0.5)
    return s, (16, 16)


def pencil():
    s = Shape()
    s.poly([(3, 29), (5, 22), (10, 27)])          # the point
    s.poly([(5, 22), (22, 5), (27, 10), (10, 27)])  # the body
    s.line((22, 5), (25, 2), 1.0)
    s.line((27, 10), (30, 7), 1.0)
    return s, (3, 28)


def pointing(dx, dy):
    s = Shape()
    tip = (C + dx * 13, C + dy * 13)
    s.arrow((C - dx * 11, C - dy * 11), tip, 9.0, 1.2)
    return s, (min(31, int(tip[0])), min(31, int(tip[1])))


def double(dx, dy, bar=False):
    s = Shape()
    s.arrow((C, C), (C + dx * 13, C + dy * 13), 7.0, 1.0)
    s.arrow((C, C), (C - dx * 13, C - dy * 13), 7.0, 1.0)
    if bar:
        s.line((C - dy * 6, C + dx * 6), (C + dy * 6, C - dx * 6), 1.0)
    return s, (16, 16)


def four(diagonal=False, square=False):
    s = Shape()
    d = 0.7071 if diagonal else 1.0
    dirs = [(1, 1), (1, -1), (-1, 1), (-1, -1)] if diagonal else [(1, 0), (-1, 0), (0, 1), (0, -1)]
    for dx, dy in dirs:
        s.arrow((C, C), (C + dx * d * 13, C + dy * d * 13), 6.0, 0.8)
    if square:
        s.poly([(C - 3, C - 3), (C + 3, C - 3), (C + 3, C + 3), (C - 3, C + 3)])
    return s, (16, 16)


def connwarn():
    s = Shape()
    s.arrow((12, 12), (2, 2), 8.0, 1.2)
    s.line((22, 13), (13, 29), 1.0)
    s.line((22, 13), (31, 29), 1.0)
    s.line((13, 29), (31, 29), 1.0)
    s.line((22, 18), (22, 24), 1.0)
    s.line((22, 26.5), (22, 27), 0.8)
    return s, (2, 2)


SHAPES = [
    ("croshair", crosshair), ("pencil", pencil),
    ("arrownorth", lambda: pointing(0, -1)), ("arrownortheast", lambda: pointing(0.7071, -0.7071)),
    ("arrownorthwest", lambda: pointing(-0.7071, -0.7071)), ("arroweast", lambda: pointing(1, 0)),
    ("arrowsouth", lambda: pointing(0, 1)), ("arrowsouthwest", lambda: pointing(-0.7071, 0.7071)),
    ("arrowsoutheast", lambda: pointing(0.7071, 0.7071)), ("arrowwest", lambda: pointing(-1, 0)),
    ("move4", lambda: four()), ("move4v", lambda: double(0, 1, True)), ("move4h", lambda: double(1, 0, True)),
    ("move4d", lambda: four(diagonal=True)), ("sizeh", lambda: double(1, 0)), ("sizev", lambda: double(0, 1)),
    ("sizenesw", lambda: double(0.7071, -0.7071)), ("sizenwse", lambda: double(0.7071, 0.7071)),
    ("sizeall", lambda: four(square=True)), ("connwarn", connwarn),
]

if __name__ == "__main__":
    for name, make in SHAPES:
        shape, (hx, hy) = make()
        png(name + ".png", shape.render())
        print('cursor "%s" "cursors/%s.png" hotspot %d %d' % (name, name, hx, hy))
