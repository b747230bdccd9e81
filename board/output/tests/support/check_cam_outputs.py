"""Checks the films, drill files and DXF drawings kstv-boardtool writes for
examples/boards/cam-demo.tza against the hand-made tables of
cam_demo_expected.py, through tools that know nothing of this suite:
gerbv reads the films and drill files (and must say nothing on standard
error), ezdxf reads the DXF drawing, shapely measures its copper.

    check_cam_outputs.py selftest
    check_cam_outputs.py films <board> <Component page> <Solder page>
    check_cam_outputs.py same-films <board> <RS-274X page> <RS-274D page>
    check_cam_outputs.py drill <board> <drill page>
    check_cam_outputs.py dxf <board> <inch drawing> <mm drawing> <inch drawing, line-end blocks>

<board> names the table: cam-demo (examples/boards/cam-demo.tza) or
two-layer (examples/boards/two-layer.tza); the pictures and the DXF
checks need the tables only cam-demo has.

Prints what differs and exits 1, or prints "ok" and exits 0. Run with
/usr/bin/python3 (the interpreter that has ezdxf, shapely and numpy).
"""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cam_demo_expected  # noqa: E402
import gerbv_export  # noqa: E402
import two_layer_expected  # noqa: E402

BOARDS = {"cam-demo": cam_demo_expected, "two-layer": two_layer_expected}
expected = cam_demo_expected

# The gerbv on the search path, as the test program looks for it before it
# runs this check.
GERBV = shutil.which("gerbv") or "gerbv"
TOLERANCE = 0.0001  # inches

problems = []


def problem(text):
    problems.append(text)


def near(a, b, tolerance=TOLERANCE):
    return abs(a - b) <= tolerance


def near_point(p, q, tolerance=TOLERANCE):
    return near(p[0], q[0], tolerance) and near(p[1], q[1], tolerance)


def run_gerbv(arguments, what):
    """gerbv with the arguments; its standard error must stay empty."""
    try:
        done = subprocess.run([GERBV] + arguments, capture_output=True, text=True, timeout=120)
    except OSError as error:
        problem("gerbv cannot be run for %s: %s" % (what, error))
        return False
    if done.returncode != 0:
        problem("gerbv failed on %s (exit %d): %s" % (what, done.returncode, done.stderr.strip()))
    elif done.stderr.strip():
        problem("gerbv said on standard error for %s: %s" % (what, done.stderr.strip()))
    return done.returncode == 0


def export(path, kind):
    """gerbv's canonical export of a film ("rs274x") or drill file ("drill")."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "export")
        if not run_gerbv(["-x", kind, "-o", out, path], os.path.basename(path)):
            return None
        with open(out) as f:
            return f.read()


# --- shapes -------------------------------------------------------------------------------


def normal_shape(kind, width, height, angle):
    """One form for a pad or aperture shape: round (diameter); otherwise a
    rectangle or oval whose first size is along the angle, the angle in
    [0, 180) ([0, 90) for a square, whose turn by 90 is itself)."""
    if kind in ("round",) or (kind == "oval" and near(width, height, 1e-6)):
        return ("round", width, width, 0.0)
    if kind == "square":
        kind = "rectangular"
    if kind == "oval" and height > width:
        width, height, angle = height, width, angle + 90.0
    angle = angle % 180.0
    if kind == "rectangular":
        if near(width, height, 1e-6):
            angle = angle % 90.0
        elif angle >= 90.0 - 1e-6:
            width, height, angle = height, width, angle - 90.0
        kind = "rectangular"
    if near(angle, 180.0, 1e-6) or near(angle, 90.0, 1e-6) and kind == "rectangular" and near(width, height, 1e-6):
        angle = 0.0
    return (kind, width, height, angle)


def same_shape(a, b):
    if a[0] != b[0] or not near(a[1], b[1]) or not near(a[2], b[2]):
        return False
    if a[0] == "round":
        return True
    period = 90.0 if near(a[1], a[2], 1e-6) else 180.0
    difference = abs(a[3] - b[3]) % period
    return min(difference, period - difference) < 0.01


def aperture_shape(aperture):
    if aperture is None:
        return ("none", 0.0, 0.0, 0.0)
    return normal_shape(aperture.kind, aperture.width, aperture.height, aperture.angle)


# --- films --------------------------------------------------------------------------------


def joins_pads_off_traces(ends, layer, scale=1.0):
    """True when a straight line from one pad's centre to another's is none
    of the layer's traces: a connection line the copper of its net already
    routes is drawn on no output, so only the board's unrouted connections
    (UNROUTED of its table) may join two pads. (A line end's disc, two
    points a hair apart, joins no two pads: pads lie 0.08 or more apart.)"""
    tolerance = TOLERANCE * scale
    if math.hypot(ends[1][0] - ends[0][0], ends[1][1] - ends[0][1]) < 0.05 * scale:
        return False
    centres = [(p[0] * scale, p[1] * scale) for p in expected.PADS.values()]
    if not all(any(near_point(e, c, tolerance) for c in centres) for e in ends):
        return False
    for t in expected.SEGMENTS.get(layer, []) + getattr(expected, "UNROUTED", []):
        a, b = (t[0] * scale, t[1] * scale), (t[2] * scale, t[3] * scale)
        if (near_point(ends[0], a, tolerance) and near_point(ends[1], b, tolerance) or
                near_point(ends[0], b, tolerance) and near_point(ends[1], a, tolerance)):
            return False
    return True



def check_film(path, layer):
    text = export(path, "rs274x")
    if text is None:
        return None
    image = gerbv_export.parse_rs274x(text)
    name = "%s (%s)" % (os.path.basename(path), layer)

    # A flash per pad at its centre, with its shape, sizes and angle.
    used = set()
    for pad, (x, y, shape, width, height, angle, _) in expected.PADS.items():
        if layer not in getattr(expected, "PAD_LAYERS", {}).get(pad, ("Component", "Solder")):
            continue
        want = normal_shape(shape, width, height, angle)
        found = [i for i, f in enumerate(image.flashes) if near_point((f[0], f[1]), (x, y))]
        if not found:
            problem("%s: no flash for %s at (%g, %g)" % (name, pad, x, y))
            continue
        good = [i for i in found if same_shape(aperture_shape(image.flashes[i][2]), want)]
        if not good:
            problem("%s: %s flashed with %s, wanted %s" %
                    (name, pad, [image.flashes[i][2] for i in found], want))
        used.update(good or found)
    # Any other flash belongs to a thermal connection or a hole.
    allowed = [expected.PADS[p][:2] for p in expected.THERMAL_PADS.get(layer, [])]
    allowed += [h[:2] for h in expected.HOLES]
    for i, f in enumerate(image.flashes):
        if i in used:
            continue
        if not any(math.hypot(f[0] - a[0], f[1] - a[1]) < 0.1 for a in allowed):
            problem("%s: unexpected flash at (%g, %g) with %s" % (name, f[0], f[1], f[2]))

    # A draw per segment between its ends with its width (either way
    # round), the outline's lines too.
    for (x1, y1, x2, y2, width) in expected.SEGMENTS.get(layer, []) + expected.OUTLINE:
        hit = False
        for d in image.draws:
            ends = ((d[0], d[1]), (d[2], d[3]))
            if ((near_point(ends[0], (x1, y1)) and near_point(ends[1], (x2, y2))) or
                    (near_point(ends[0], (x2, y2)) and near_point(ends[1], (x1, y1)))):
                if same_shape(aperture_shape(d[4]), ("round", width, width, 0.0)):
                    hit = True
        if not hit:
            problem("%s: no draw of width %g from (%g, %g) to (%g, %g)" % (name, width, x1, y1, x2, y2))
    # No draw joins two pads but a trace (or an unrouted connection).
    for d in image.draws:
        if joins_pads_off_traces(((d[0], d[1]), (d[2], d[3])), layer):
            problem("%s: a draw joins pad centres (%g, %g) and (%g, %g), where no trace runs" %
                    (name, d[0], d[1], d[2], d[3]))

    # The arc by its centre: its two ends, swept the way the board gives it
    # (counter-clockwise from start to end, or clockwise back).
    for arc in expected.ARCS.get(layer, []):
        hit = False
        for a in image.arcs:
            if not near_point(a["centre"], arc["centre"]):
                continue
            if not same_shape(aperture_shape(a["aperture"]), ("round", arc["width"], arc["width"], 0.0)):
                continue
            forward = near_point(a["start"], arc["start"]) and near_point(a["end"], arc["end"])
            back = near_point(a["start"], arc["end"]) and near_point(a["end"], arc["start"])
            if (forward and not a["clockwise"]) or (back and a["clockwise"]):
                hit = True
        if not hit:
            problem("%s: no arc about (%g, %g) from (%g, %g) to (%g, %g); arcs: %s" %
                    (name, arc["centre"][0], arc["centre"][1], arc["start"][0], arc["start"][1],
                     arc["end"][0], arc["end"][1], image.arcs))
    for other, arcs in expected.ARCS.items():
        if other != layer and any(near_point(a["centre"], b["centre"]) for a in image.arcs for b in arcs):
            problem("%s: the arc of %s shows on it" % (name, other))
    return image


def check_picture(path, layer):
    """gerbv's picture of a film: copper at the pad centres, none between."""
    from PIL import Image

    dpi = 400
    origin = (-0.1, -0.1)
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "film.png")
        if not run_gerbv(["-x", "png", "-o", out, "-D", str(dpi), "-W", "3.2x2.2", "-O", "%gx%g" % origin,
                          "-B", "0", "-b", "#000000", "-f", "#FFFFFFFF", path], os.path.basename(path) + " picture"):
            return
        picture = Image.open(out).convert("L")
    width, height = picture.size
    if (width, height) != (int(3.2 * dpi), int(2.2 * dpi)):
        problem("%s: picture is %dx%d, wanted %dx%d" % (path, width, height, 3.2 * dpi, 2.2 * dpi))
        return

    def lit(x, y):
        # The 3 by 3 pixels about the point: all lit, none lit, or mixed.
        px = int(round((x - origin[0]) * dpi))
        py = height - 1 - int(round((y - origin[1]) * dpi))
        values = [picture.getpixel((px + dx, py + dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        return sum(v > 128 for v in values)

    for (x, y) in expected.COPPER_POINTS:
        if lit(x, y) != 9:
            problem("%s (%s): no copper at (%g, %g)" % (os.path.basename(path), layer, x, y))
    for (x, y) in expected.EMPTY_POINTS:
        if lit(x, y) != 0:
            problem("%s (%s): copper at (%g, %g), where there is none" % (os.path.basename(path), layer, x, y))
    for pour_layer, points in getattr(expected, "POUR_POINTS", {}).items():
        for (x, y) in points:
            if pour_layer == layer and lit(x, y) != 9:
                problem("%s (%s): no copper of the pour at (%g, %g)" % (os.path.basename(path), layer, x, y))
            if pour_layer != layer and lit(x, y) != 0:
                problem("%s (%s): copper at (%g, %g), where only %s's pour is" %
                        (os.path.basename(path), layer, x, y, pour_layer))


def films(top, bottom):
    for path, layer in ((top, "Component"), (bottom, "Solder")):
        check_film(path, layer)
        if hasattr(expected, "COPPER_POINTS"):
            check_picture(path, layer)


def header_of(text):
    """The statements of an RS-274X film that set it up: the %...% blocks
    (format, units, aperture macros and definitions, layer name)."""
    lines = []
    inside = False
    for line in text.splitlines():
        stripped = line.strip()
        if inside or stripped.startswith("%"):
            lines.append(line)
            # A block ends on the line that closes it with %.
            opening = not inside
            inside = not (stripped.endswith("%") and (not opening or len(stripped) > 1))
    return "\n".join(lines) + "\n"


def same_films(x_page, d_page):
    """The RS-274D page behind the RS-274X page's set-up statements: gerbv
    reads the same image from both."""
    with open(x_page) as f:
        x_text = f.read()
    with open(d_page) as f:
        d_text = f.read()
    if "%" in d_text:
        problem("%s: an RS-274D page holds %% statements" % d_page)
    with tempfile.TemporaryDirectory() as folder:
        joined = os.path.join(folder, "joined.gbr")
        with open(joined, "w") as f:
            f.write(header_of(x_text) + d_text)
        a = export(x_page, "rs274x")
        b = export(joined, "rs274x")
    if a is None or b is None:
        return
    ia = gerbv_export.parse_rs274x(a)
    ib = gerbv_export.parse_rs274x(b)

    def key(image):
        flashes = sorted((round(f[0], 4), round(f[1], 4), repr(aperture_shape(f[2]))) for f in image.flashes)
        draws = sorted((round(d[0], 4), round(d[1], 4), round(d[2], 4), round(d[3], 4), repr(aperture_shape(d[4])))
                       for d in image.draws)
        arcs = sorted((round(a["centre"][0], 4), round(a["centre"][1], 4), a["clockwise"]) for a in image.arcs)
        return flashes, draws, arcs

    ka, kb = key(ia), key(ib)
    for what, x, d in zip(("flashes", "draws", "arcs"), ka, kb):
        if x != d:
            problem("%s: the RS-274D page's %s differ from the RS-274X page's: %s against %s" %
                    (d_page, what, [e for e in d if e not in x][:5], [e for e in x if e not in d][:5]))
    if not ka[0]:
        problem("%s: no flash at all" % x_page)


# --- drill ---------------------------------------------------------------------------------


def drill(path):
    text = export(path, "drill")
    if text is None:
        return
    tools, hits = gerbv_export.parse_drill(text)
    remaining = list(hits)
    for (x, y, diameter) in expected.HITS:
        match = [h for h in remaining if near_point(h[:2], (x, y)) and near(h[2], diameter)]
        if not match:
            problem("%s: no hit of %g at (%g, %g); hits there: %s" %
                    (os.path.basename(path), diameter, x, y, [h for h in hits if near_point(h[:2], (x, y))]))
        else:
            remaining.remove(match[0])
    for h in remaining:
        problem("%s: a hit the board has no hole for: %s" % (os.path.basename(path), h))
    diameters = sorted(round(d, 4) for d in tools.values())
    if diameters != sorted(round(d, 4) for d in expected.TOOLS.values()):
        problem("%s: tool diameters %s, wanted %s" % (path, diameters, sorted(expected.TOOLS.values())))
    # gerbv numbers the tools of its export afresh, so the T codes of the
    # board's "*drill" lines are read from the file's own header.
    own = file_tools(path)
    if sorted(own) != sorted(expected.TOOLS) or any(not near(own[t], d) for t, d in expected.TOOLS.items()):
        problem("%s: tools in its header %s, wanted %s" % (os.path.basename(path), own, expected.TOOLS))


def file_tools(path):
    """T code -> diameter in inches, from the tool lines ("T<code>C<diameter>")
    between a drill file's M48 and the "%" that ends its header."""
    tools = {}
    metric = False
    with open(path) as f:
        lines = [line.strip() for line in f]
    if "M48" not in lines:
        return tools
    for line in lines[lines.index("M48") + 1:]:
        if line == "%":
            break
        metric = metric or line.startswith("METRIC")
        m = re.match(r"^T(\d+)C([0-9.]+)", line)
        if m:
            tools[int(m.group(1))] = float(m.group(2))
    return {t: d / 25.4 if metric else d for t, d in tools.items()}


# --- DXF -----------------------------------------------------------------------------------


def _arc_points(p1, p2, bulge, steps_per_turn=360):
    theta = 4.0 * math.atan(bulge)
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    chord = math.hypot(dx, dy)
    if chord == 0.0:
        return [p1]
    normal = (-dy / chord, dx / chord)
    offset = chord / 2.0 * (1.0 - bulge * bulge) / (2.0 * bulge)
    centre = ((p1[0] + p2[0]) / 2.0 + normal[0] * offset, (p1[1] + p2[1]) / 2.0 + normal[1] * offset)
    radius = math.hypot(p1[0] - centre[0], p1[1] - centre[1])
    start = math.atan2(p1[1] - centre[1], p1[0] - centre[0])
    steps = max(4, int(abs(theta) / (2.0 * math.pi) * steps_per_turn))
    return [(centre[0] + radius * math.cos(start + theta * i / steps),
             centre[1] + radius * math.sin(start + theta * i / steps)) for i in range(steps)]


def polyline_shape(entity):
    """The area a 2D POLYLINE covers: each segment (straight or bulged)
    swept by its start vertex's width; a closed run of one width mitred at
    its corners, as a wide polyline is drawn."""
    from shapely.geometry import LineString, LinearRing
    from shapely.ops import unary_union

    vertices = [(v.dxf.location[0], v.dxf.location[1], v.dxf.get("start_width", 0.0), v.dxf.get("bulge", 0.0))
                for v in entity.vertices]
    closed = entity.is_closed
    count = len(vertices)
    if count < 2:
        return None
    segments = count if closed else count - 1
    widths = [vertices[i][2] for i in range(segments)]
    path = []
    for i in range(segments):
        a, b = vertices[i], vertices[(i + 1) % count]
        path.extend(_arc_points(a[:2], b[:2], a[3]) if a[3] else [a[:2]])
    if not closed:
        path.append(vertices[-1][:2])
    if all(w == widths[0] for w in widths) and widths[0] > 0:
        line = LinearRing(path) if closed and len(path) >= 3 else LineString(path)
        return line.buffer(widths[0] / 2.0, cap_style=2, join_style=2, mitre_limit=10.0)
    pieces = []
    for i in range(segments):
        a, b = vertices[i], vertices[(i + 1) % count]
        if a[2] <= 0:
            continue
        points = (_arc_points(a[:2], b[:2], a[3]) if a[3] else [a[:2]]) + [b[:2]]
        pieces.append(LineString(points).buffer(a[2] / 2.0, cap_style=2, join_style=2))
    return unary_union(pieces) if pieces else None


def dxf_shapes(doc):
    """(layer name, shape) of every POLYLINE and INSERT of the drawing."""
    from shapely import affinity
    from shapely.ops import unary_union

    blocks = {}
    for block in doc.blocks:
        parts = [polyline_shape(e) for e in block if e.dxftype() == "POLYLINE"]
        parts = [p for p in parts if p is not None]
        if parts:
            blocks[block.name] = unary_union(parts)
    shapes = []
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "POLYLINE":
            shape = polyline_shape(entity)
        elif kind == "INSERT" and entity.dxf.name in blocks:
            shape = affinity.scale(blocks[entity.dxf.name], entity.dxf.get("xscale", 1.0),
                                   entity.dxf.get("yscale", 1.0), origin=(0, 0))
            shape = affinity.translate(shape, entity.dxf.insert[0], entity.dxf.insert[1])
        else:
            continue
        if shape is not None and not shape.is_empty:
            shapes.append((entity.dxf.layer, shape, entity))
    return shapes


def pad_area(pad, scale):
    """The copper of a pad less its hole, as shapely builds it."""
    from shapely import affinity
    from shapely.geometry import LineString, Point, box

    x, y, shape, width, height, angle, drill_diameter = pad
    if shape == "round":
        copper = Point(0, 0).buffer(width / 2.0, 256)
    elif shape == "oval":
        long_, short = max(width, height), min(width, height)
        axis = LineString([(-(long_ - short) / 2.0, 0), ((long_ - short) / 2.0, 0)])
        copper = axis.buffer(short / 2.0, 256)
        if height > width:
            copper = affinity.rotate(copper, 90, origin=(0, 0))
    else:
        copper = box(-width / 2.0, -height / 2.0, width / 2.0, height / 2.0)
    copper = affinity.rotate(copper, angle, origin=(0, 0))
    copper = copper.difference(Point(0, 0).buffer(drill_diameter / 2.0, 256))
    copper = affinity.translate(copper, x, y)
    return affinity.scale(copper, scale, scale, origin=(0, 0))


def check_dxf(path, scale):
    import ezdxf
    from shapely.geometry import Point
    from shapely.ops import unary_union

    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    if not (data.endswith(b"  0\nEOF\n\x1a") or data.endswith(b"  0\r\nEOF\r\n\x1a")):
        problem("%s: does not end in EOF and one Ctrl-Z: %r" % (name, data[-16:]))
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # the reader's own words are the finding
        problem("%s: ezdxf cannot read it: %s" % (name, error))
        return None
    auditor = doc.audit()
    if auditor.has_errors:
        problem("%s: ezdxf audit finds errors: %s" % (name, [str(e.message) for e in auditor.errors][:5]))

    # The header keeps inches, whatever the unit of the entities.
    for key, want in (("$EXTMIN", expected.EXTENTS[0]), ("$EXTMAX", expected.EXTENTS[1])):
        got = doc.header.get(key)
        if got is None or not near_point(got[:2], want):
            problem("%s: %s is %s, wanted %s" % (name, key, got, want))

    shapes = dxf_shapes(doc)

    def layer_of(dxf_layer):
        return dxf_layer.split("_", 1)[1] if "_" in dxf_layer else dxf_layer

    # Per pad free of traces: the union of the entities about it is the pad
    # less its hole, within 1 % of its area.
    for layer, pads in expected.FREE_PADS.items():
        for pad_name in pads:
            pad = expected.PADS[pad_name]
            reach = (math.hypot(pad[3], pad[4]) / 2.0 + 0.002) * scale
            centre = (pad[0] * scale, pad[1] * scale)
            around = Point(centre).buffer(reach, 256)
            own = [s for (l, s, _) in shapes if layer_of(l) == layer and around.contains(s)]
            want = pad_area(pad, scale)
            if not own:
                problem("%s: no entity for %s on %s" % (name, pad_name, layer))
                continue
            got = unary_union(own)
            off = got.symmetric_difference(want).area / want.area
            if off > 0.01:
                problem("%s: %s on %s differs from pad less hole by %.2f %% of its area" %
                        (name, pad_name, layer, 100.0 * off))

    # A trace's polyline: its first vertex has the trace's width.
    for layer, segments in expected.SEGMENTS.items():
        for (x1, y1, x2, y2, width) in segments:
            ends = ((x1 * scale, y1 * scale), (x2 * scale, y2 * scale))
            hit = False
            for (l, _, entity) in shapes:
                if entity.dxftype() != "POLYLINE" or layer_of(l) != layer:
                    continue
                points = [v.dxf.location for v in entity.vertices]
                if len(points) != 2:
                    continue
                first = entity.vertices[0].dxf.get("start_width", 0.0)
                if (((near_point(points[0], ends[0], TOLERANCE * scale) and
                      near_point(points[1], ends[1], TOLERANCE * scale)) or
                     (near_point(points[0], ends[1], TOLERANCE * scale) and
                      near_point(points[1], ends[0], TOLERANCE * scale))) and
                        near(first, width * scale, TOLERANCE * scale)):
                    hit = True
            if not hit:
                problem("%s: no polyline of first width %g from (%g, %g) to (%g, %g) on %s" %
                        (name, width * scale, ends[0][0], ends[0][1], ends[1][0], ends[1][1], layer))

    # No line joins two pads but a trace (or an unrouted connection).
    for entity in doc.modelspace():
        if entity.dxftype() != "POLYLINE" or len(entity.vertices) != 2:
            continue
        ends = [(v.dxf.location[0], v.dxf.location[1]) for v in entity.vertices]
        if joins_pads_off_traces(ends, layer_of(entity.dxf.layer), scale):
            problem("%s: a line joins pad centres (%g, %g) and (%g, %g) on %s, where no trace runs" %
                    (name, ends[0][0], ends[0][1], ends[1][0], ends[1][1], entity.dxf.layer))
    return doc


def dxf(inch_path, mm_path, blocks_path):
    # The line ends as inserts of the one block: the same copper.
    check_dxf(blocks_path, 1.0)
    inch = check_dxf(inch_path, 1.0)
    mm = check_dxf(mm_path, 25.4)
    if inch is None or mm is None:
        return
    # Entity for entity, the millimetre drawing is the inch one scaled by
    # 25.4: positions and widths, not bulges.
    a = [e for e in inch.modelspace() if e.dxftype() == "POLYLINE"]
    b = [e for e in mm.modelspace() if e.dxftype() == "POLYLINE"]
    if len(a) != len(b):
        problem("the inch drawing has %d polylines, the mm one %d" % (len(a), len(b)))
        return
    for pa, pb in zip(a, b):
        for va, vb in zip(pa.vertices, pb.vertices):
            la, lb = va.dxf.location, vb.dxf.location
            if not (near(la[0] * 25.4, lb[0], 1e-3) and near(la[1] * 25.4, lb[1], 1e-3) and
                    near(va.dxf.get("start_width", 0.0) * 25.4, vb.dxf.get("start_width", 0.0), 1e-3) and
                    near(va.dxf.get("bulge", 0.0), vb.dxf.get("bulge", 0.0), 1e-6)):
                problem("vertex %s (inch) and %s (mm) are not 25.4 apart" % (la, lb))
                return


# --- the reader itself ---------------------------------------------------------------------

# A film and a drill file written by hand, with what they hold worked out
# by hand: gerbv reads them and exports them, the reader above must give
# these numbers back (in inches, whatever the files' own units).
SELFTEST_FILM = """G04 hand-made*
%FSLAX24Y24*%
%MOMM*%
%AMAP11*
21,1,2.032,1.016,0.0,0.0,45*
%
%AMAP12*
20,1,1.27,0.55,0.3175,-0.55,-0.3175,0.0*
1,1,1.27,0.55,0.3175*
1,1,1.27,-0.55,-0.3175*
%
%ADD10C,1.524*%
%ADD11AP11*%
%ADD12AP12*%
%ADD13C,0.3048*%
G54D10*
X177800Y304800D03*
G54D11*
X330200Y304800D03*
G54D12*
X228600Y304800D03*
G54D13*
X228600Y304800D02*
X228600Y203200D01*
G75*
G03X177800Y254000I-50800J0D01*
M02*
"""
# 177800 in 2.4 mm digits is 17.78 mm = 0.7 in; 304800 is 1.2 in; the
# round aperture 1.524 mm = 0.06 in. AP11: 2.032 x 1.016 mm = 0.08 x 0.04
# in at 45. AP12: a line of width 1.27 mm (0.05 in) from (0.55, 0.3175) to
# (-0.55, -0.3175) mm, 1.27 mm long (2 * sqrt(0.55^2 + 0.3175^2)) at 30
# degrees (0.3175 / 0.55 = tan 30) with round ends: an oval 2.54 x 1.27 mm =
# 0.1 x 0.05 in at 30. The draw: (0.9, 1.2) to (0.9, 0.8) in. The arc: from
# (0.9, 0.8), I = -50800 = -5.08 mm = -0.2 in, so about (0.7, 0.8), radius
# 0.2, counter-clockwise to (177800, 254000) = (0.7, 1.0) in.
SELFTEST_DRILL = """M48
METRIC,LZ
T1C0.508
T2C0.889
%
G90
T1
X030480Y015240
T2
X017780Y030480
M30
"""
# METRIC,LZ with 3.3 digits: X030480 = 30.480 mm = 1.2 in, Y015240 = 0.6
# in; T1 0.508 mm = 0.02 in, T2 0.889 mm = 0.035 in at (0.7, 1.2).


def selftest():
    with tempfile.TemporaryDirectory() as folder:
        film = os.path.join(folder, "hand.gbr")
        holes = os.path.join(folder, "hand.drl")
        with open(film, "w") as f:
            f.write(SELFTEST_FILM)
        with open(holes, "w") as f:
            f.write(SELFTEST_DRILL)
        text = export(film, "rs274x")
        drill_text = export(holes, "drill")
    if text is None or drill_text is None:
        return
    image = gerbv_export.parse_rs274x(text)
    want_flashes = [((0.7, 1.2), ("round", 0.06, 0.06, 0.0)),
                    ((1.3, 1.2), ("rectangular", 0.08, 0.04, 45.0)),
                    ((0.9, 1.2), ("oval", 0.1, 0.05, 30.0))]
    if len(image.flashes) != len(want_flashes):
        problem("self test: %d flashes, wanted 3: %s" % (len(image.flashes), image.flashes))
    for (point, shape), got in zip(want_flashes, image.flashes):
        if not near_point(got[:2], point) or not same_shape(aperture_shape(got[2]), shape):
            problem("self test: flash %s, wanted %s %s" % (got, point, shape))
    draws = [d for d in image.draws if not near_point(d[:2], d[2:4])]
    if len(draws) != 1 or not (near_point(draws[0][:2], (0.9, 1.2)) and near_point(draws[0][2:4], (0.9, 0.8))):
        problem("self test: draws %s, wanted one from (0.9, 1.2) to (0.9, 0.8)" % image.draws)
    if len(image.arcs) != 1 or not (near_point(image.arcs[0]["centre"], (0.7, 0.8)) and
                                    near_point(image.arcs[0]["end"], (0.7, 1.0)) and
                                    not image.arcs[0]["clockwise"]):
        problem("self test: arcs %s, wanted one about (0.7, 0.8) to (0.7, 1.0)" % image.arcs)
    tools, hits = gerbv_export.parse_drill(drill_text)
    want_hits = [(1.2, 0.6, 0.02), (0.7, 1.2, 0.035)]
    if len(hits) != 2 or not all(near_point(h[:2], w[:2]) and near(h[2], w[2]) for h, w in zip(hits, want_hits)):
        problem("self test: hits %s, wanted %s" % (hits, want_hits))


def main(argv):
    global expected
    commands = {"selftest": (selftest, 0), "films": (films, 3), "same-films": (same_films, 3),
                "drill": (drill, 2), "dxf": (dxf, 4)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        print(__doc__)
        return 2
    command, count = commands[argv[1]]
    arguments = argv[2:]
    if count > 0:
        if arguments[0] not in BOARDS:
            print("no table for the board %s" % arguments[0])
            return 2
        expected = BOARDS[arguments[0]]
        arguments = arguments[1:]
    command(*arguments)
    for text in problems:
        print(text)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
