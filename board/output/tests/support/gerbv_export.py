"""Reads what gerbv writes when it exports a film (-x rs274x) or a drill file
(-x drill): its canonical form, whatever the form of the file it read.

gerbv converts every file it loads into inches: the film export states
%MOIN*% and %FSLAX36Y36*% (integers of a millionth of an inch), the drill
export "INCH" and coordinates of six digits counting ten-thousandths of an
inch. This reader takes those forms (and the few statements gerbv writes
around them) and gives flashes, draws, arcs and drill hits in inches.
"""

import math
import re


class GerberImage:
    def __init__(self):
        self.apertures = {}  # D code -> Aperture
        self.flashes = []    # (x, y, Aperture)
        self.draws = []      # (x1, y1, x2, y2, Aperture)
        self.arcs = []       # dict: start, end, centre, clockwise, aperture


class Aperture:
    """A film aperture reduced to its shape: kind "round" (width = height =
    diameter), "rectangular" or "oval", with width, height and angle in
    degrees; a macro is reduced from its primitives."""

    def __init__(self, kind, width, height, angle=0.0):
        self.kind = kind
        self.width = width
        self.height = height
        self.angle = angle

    def __repr__(self):
        return "%s %.5gx%.5g@%.4g" % (self.kind, self.width, self.height, self.angle)


def _number(text):
    return float(text)


def _macro_shape(primitives):
    """The shape of the macros the board's films use: one centre-line
    rectangle (21), or one vector line (20) with round ends (two circles, 1).
    Anything else is an unknown shape."""
    lines = [p for p in primitives if p and p[0] in (20, 21)]
    circles = [p for p in primitives if p and p[0] == 1]
    if len(primitives) == 1 and primitives[0][0] == 21:
        _, _, w, h, cx, cy, a = primitives[0][:7]
        return Aperture("rectangular", w, h, a)
    if len(lines) == 1 and lines[0][0] == 20:
        _, _, d, x1, y1, x2, y2 = lines[0][:7]
        length = math.hypot(x2 - x1, y2 - y1)
        angle = math.degrees(math.atan2(y2 - y1, x2 - x1))
        ends_round = len(circles) == 2 and all(abs(c[2] - d) < 1e-6 for c in circles)
        if ends_round:
            return Aperture("oval", length + d, d, angle)
        return Aperture("rectangular", length, d, angle)
    return Aperture("unknown:%r" % (primitives,), 0.0, 0.0, 0.0)


def parse_rs274x(text):
    """The image of gerbv's -x rs274x export."""
    image = GerberImage()
    macros = {}
    scale = 1e-6
    statements = []
    # A macro spans lines: %AMname*, its primitives, and a closing %.
    block = None
    for raw in text.splitlines():
        line = raw.strip()
        if not line:
            continue
        if block is not None:
            if line.startswith("%"):
                macros[block[0]] = block[1]
                block = None
                continue
            body = line.rstrip("*").rstrip("%").rstrip("*")
            if body and not body.startswith("0 "):
                block[1].append([float(v) for v in body.split(",")])
            if line.endswith("%"):
                macros[block[0]] = block[1]
                block = None
            continue
        if line.startswith("%AM"):
            block = (line[3:].rstrip("*"), [])
            continue
        statements.append(line)

    x = y = 0.0
    d_code = None
    mode = "G01"
    for line in statements:
        if line.startswith("%"):
            body = line.strip("%").rstrip("*")
            if body.startswith("MOMM"):
                raise ValueError("gerbv export in millimetres: not its canonical form")
            m = re.match(r"FSLAX(\d)(\d)Y(\d)(\d)", body)
            if m:
                scale = 10.0 ** -int(m.group(2))
            m = re.match(r"ADD(\d+)([A-Za-z_][A-Za-z0-9_]*)(?:,(.*))?$", body)
            if m:
                code = int(m.group(1))
                kind = m.group(2)
                params = [float(v) for v in m.group(3).split("X")] if m.group(3) else []
                if kind == "C":
                    image.apertures[code] = Aperture("round", params[0], params[0])
                elif kind == "R":
                    image.apertures[code] = Aperture("rectangular", params[0], params[1])
                elif kind == "O":
                    image.apertures[code] = Aperture("oval", params[0], params[1])
                elif kind in macros:
                    image.apertures[code] = _macro_shape(macros[kind])
                else:
                    image.apertures[code] = Aperture("unknown:" + kind, 0.0, 0.0)
            continue
        if line.startswith("G04") or line.startswith("M02"):
            continue
        body = line.rstrip("*")
        # G codes first (G54 selects the aperture that follows).
        for g in re.findall(r"G(\d+)", body):
            g = int(g)
            if g in (1, 2, 3):
                mode = "G%02d" % g
        body = re.sub(r"G\d+", "", body)
        m = re.match(r"^D(\d+)$", body)
        if m and int(m.group(1)) >= 10:
            d_code = int(m.group(1))
            continue
        fields = dict(re.findall(r"([XYIJD])([+-]?\d+)", body))
        if not fields:
            continue
        nx = int(fields["X"]) * scale if "X" in fields else x
        ny = int(fields["Y"]) * scale if "Y" in fields else y
        op = int(fields["D"]) if "D" in fields else None
        if op is not None and op >= 10:
            d_code = op
            continue
        aperture = image.apertures.get(d_code)
        if op == 3:
            image.flashes.append((nx, ny, aperture))
        elif op == 1:
            if mode == "G01":
                image.draws.append((x, y, nx, ny, aperture))
            else:
                i = int(fields.get("I", "0")) * scale
                j = int(fields.get("J", "0")) * scale
                image.arcs.append({"start": (x, y), "end": (nx, ny), "centre": (x + i, y + j),
                                   "clockwise": mode == "G02", "aperture": aperture})
        x, y = nx, ny
    return image


def parse_drill(text):
    """Tools (number -> diameter) and hits (x, y, diameter) of gerbv's
    -x drill export."""
    tools = {}
    hits = []
    tool = None
    in_header = False
    for raw in text.splitlines():
        line = raw.strip()
        if line == "M48":
            in_header = True
            continue
        if line == "%":
            in_header = False
            continue
        if line.startswith("METRIC"):
            raise ValueError("gerbv drill export in millimetres: not its canonical form")
        m = re.match(r"^T(\d+)C([0-9.]+)", line)
        if m:
            tools[int(m.group(1))] = float(m.group(2))
            continue
        m = re.match(r"^T(\d+)$", line)
        if m and not in_header:
            tool = int(m.group(1))
            continue
        m = re.match(r"^X([+-]?\d+)Y([+-]?\d+)$", line)
        if m:
            hits.append((int(m.group(1)) / 10000.0, int(m.group(2)) / 10000.0, tools[tool]))
    return tools, hits
