#!/usr/bin/env python3
"""Independent checks of the DXF drawings the schematic device writes.

Usage: dxf_check.py <case> <file.dxf> [more arguments]
Reads the file with ezdxf, requires a clean audit, then checks the case.
Prints "OK" on success; any failure raises (non-zero exit, message on stderr).
"""
import math
import random
import sys

import ezdxf
from ezdxf.math import bulge_to_arc


def load(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    assert not auditor.has_errors, [str(e.message) for e in auditor.errors]
    return doc


def close(a, b, tol=1e-6):
    assert abs(a - b) <= tol, (a, b)


def solids(msp):
    """The SOLID entities as shapely triangles (fourth corner repeats the third)."""
    from shapely.geometry import Polygon
    out = []
    for e in msp.query("SOLID"):
        pts = [(v.x, v.y) for v in e.vertices()]
        out.append(Polygon(pts))
    return out


def case_limits(path, minx, miny, maxx, maxy):
    doc = load(path)
    lo, hi = doc.header["$LIMMIN"], doc.header["$LIMMAX"]
    close(lo[0], float(minx)); close(lo[1], float(miny))
    close(hi[0], float(maxx)); close(hi[1], float(maxy))
    assert doc.dxfversion == "AC1009", doc.dxfversion
    assert "0" in doc.layers and "STANDARD" in doc.styles
    assert len(list(doc.blocks)) == 0 or all(b.name.startswith("*") for b in doc.blocks)


def case_entities(path):
    msp = load(path).modelspace()
    kinds = [e.dxftype() for e in msp]
    # width 1 line, width 3 line, zero-width rectangle, collinear arc, arc,
    # wide arc: LINE, POLYLINE, LINE, LINE, ARC, POLYLINE
    assert kinds == ["LINE", "POLYLINE", "LINE", "LINE", "ARC", "POLYLINE"], kinds
    ents = list(msp)
    wide = ents[1]
    close(wide.dxf.default_start_width, 0.02); close(wide.dxf.default_end_width, 0.02)
    # zero-width rectangle (100,200)-(100,300) on a page of height 1000:
    # one line from (left, bottom) to (right, top), y flipped.
    z = ents[2]
    close(z.dxf.start.x, 1.0); close(z.dxf.start.y, 8.0)
    close(z.dxf.end.x, 1.0); close(z.dxf.end.y, 7.0)
    # collinear arc (0,0),(50,50),(100,100): a line first to third point
    c = ents[3]
    close(c.dxf.start.x, 0.0); close(c.dxf.start.y, 10.0)
    close(c.dxf.end.x, 1.0); close(c.dxf.end.y, 9.0)
    # arc through (600,500),(500,400),(400,500): centre (5,5), radius 1, 0..180
    a = ents[4]
    close(a.dxf.center.x, 5.0); close(a.dxf.center.y, 5.0); close(a.dxf.radius, 1.0)
    close(a.dxf.start_angle, 0.0); close(a.dxf.end_angle, 180.0)
    # the same arc wide: its bulge gives back the three points
    verts = [v.dxf.location for v in ents[5].vertices]
    assert len(verts) == 2
    bulge = ents[5].vertices[0].dxf.bulge
    centre, start, end, radius = bulge_to_arc(verts[0], verts[1], bulge)
    close(centre.x, 5.0, 1e-9); close(centre.y, 5.0, 1e-9); close(radius, 1.0, 1e-9)
    close((verts[0].x, verts[0].y)[0], 6.0); close(verts[1].x, 4.0)
    mid = (5.0, 6.0)  # (500,400) mapped
    close(math.hypot(mid[0] - centre.x, mid[1] - centre.y), radius, 1e-9)
    # the middle point lies on the counter-clockwise sweep from start to end
    ang = math.atan2(mid[1] - centre.y, mid[0] - centre.x) % (2 * math.pi)
    assert start % (2 * math.pi) <= ang <= (end % (2 * math.pi) or 2 * math.pi), (start, ang, end)


def case_bowtie(path):
    from shapely.geometry import Polygon
    tris = solids(load(path).modelspace())
    assert len(tris) == 2, len(tris)
    # (0,0),(10,10),(10,0),(0,10) at scale 1 on a page of height 0: y = -y
    expected = Polygon([(0, 0), (5, -5), (0, -10)]).union(Polygon([(10, 0), (5, -5), (10, -10)]))
    union = tris[0].union(tris[1])
    close(union.area, expected.area); close(union.symmetric_difference(expected).area, 0.0)
    close(tris[0].intersection(tris[1]).area, 0.0)


def case_polygons(listing, prefix):
    """Polygon k of the listing (page units) against the SOLIDs of
    <prefix>k.dxf: their union is the polygon and they do not overlap."""
    from shapely.geometry import Polygon
    from shapely.ops import unary_union
    count = 0
    for k, line in enumerate(open(listing)):
        nums = [int(v) for v in line.split()]
        poly = Polygon([(nums[i] * 0.01, -nums[i + 1] * 0.01) for i in range(0, len(nums), 2)])
        assert poly.is_valid, k
        msp = load(prefix + str(k) + ".dxf").modelspace()
        tris = [Polygon([(v.x, v.y) for v in e.vertices()]) for e in msp.query("SOLID")]
        assert tris, k
        union = unary_union(tris)
        total = sum(t.area for t in tris)
        close(union.symmetric_difference(poly).area, 0.0, 1e-9 + poly.area * 1e-9)
        close(total, poly.area, 1e-9 + poly.area * 1e-9)  # no overlap
        count += 1
    print(count)


def case_text(path):
    msp = load(path).modelspace()
    texts = list(msp.query("TEXT"))
    assert len(texts) == 3, len(texts)
    t = texts[0]
    h = 100 * 100 * 0.01 * 0.01 * 0.588
    # rotated 180 at (100,100), page height 1000: angle 0, shifted by h
    X, Y = 1.0 - h, 9.0 - h
    close(t.dxf.height, h); close(t.dxf.rotation, 0.0)
    close(t.dxf.align_point.x, X); close(t.dxf.align_point.y, Y - 0.2 * h)
    close(t.dxf.insert.x, X); close(t.dxf.insert.y, Y - 0.2 * h + 0.33 * h)
    assert t.dxf.text == "AB" and t.dxf.valign == 1 and t.dxf.halign == 0
    # centred, top-aligned "ABCD" at (300,100): width 4 * (100 // 2 + 1)
    c = texts[1]
    w = (4 * 51 / 100) * h
    close(c.dxf.align_point.x, 3.0); close(c.dxf.insert.x, 3.0 + 0.5 * w)
    close(c.dxf.insert.y, 9.0 - 0.2 * h - h)
    assert c.dxf.halign == 1 and c.dxf.valign == 3
    # mirrored, 90 degrees, left and top at (100,100): written at 270 and
    # right-aligned; sin -1, cos 0, the x terms subtracted
    m = texts[2]
    w = (2 * 51 / 100) * h
    close(m.dxf.rotation, 270.0)
    assert m.dxf.halign == 2 and m.dxf.valign == 3
    close(m.dxf.align_point.x, 1.0 + 0.2 * h); close(m.dxf.align_point.y, 9.0)
    close(m.dxf.insert.x, 1.0 + 0.2 * h + h); close(m.dxf.insert.y, 9.0 - w)


def case_fills(path):
    msp = load(path).modelspace()
    ents = list(msp)
    kinds = [e.dxftype() for e in ents]
    assert kinds == ["SOLID"] + ["LINE"] * 4 + ["POLYLINE", "CIRCLE"] + ["LINE"] * 3, kinds
    # blue rectangle (100,100)-(300,200) outlined in red on a page 1000 high
    solid = ents[0]
    assert solid.dxf.color == 5, solid.dxf.color
    corners = sorted((round(v.x, 9), round(v.y, 9)) for v in solid.vertices())
    assert corners == [(1, 8), (1, 9), (3, 8), (3, 9)], corners
    assert all(e.dxf.color == 1 for e in ents[1:5])
    outline = sorted((round(e.dxf.start.x, 9), round(e.dxf.start.y, 9)) for e in ents[1:5])
    assert outline == [(1, 8), (1, 9), (3, 8), (3, 9)], outline
    # green disc of radius 40 at (500,500): a ring of width 0.4 around r 0.2
    ring = ents[5]
    assert ring.dxf.color == 3 and ring.is_closed
    close(ring.dxf.default_start_width, 0.4)
    pts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in ring.vertices]
    assert [(round(x, 9), round(y, 9), b) for x, y, b in pts] == [(4.8, 5, 1.0), (5.2, 5, 1.0)], pts
    circle = ents[6]
    close(circle.dxf.radius, 0.4); close(circle.dxf.center.x, 5); close(circle.dxf.center.y, 5)
    assert circle.dxf.color == 1
    # gapped line (0,0)-(90,0): the outer thirds
    g1, g2 = ents[7], ents[8]
    close(g1.dxf.start.x, 0); close(g1.dxf.end.x, 0.3); close(g2.dxf.start.x, 0.6); close(g2.dxf.end.x, 0.9)
    close(g1.dxf.start.y, 10)
    # a line clamped into the clip rectangle (0,0)-(200,200)
    c = ents[9]
    close(c.dxf.start.x, 0); close(c.dxf.end.x, 2); close(c.dxf.start.y, 9); close(c.dxf.end.y, 9)


def colour_model(r, g, b):
    """The colour-number rule, worked independently of the program."""
    def lo(c): return c < 15
    def hi(c): return c > 240
    if all(lo(c) or hi(c) for c in (r, g, b)):
        key = (hi(r), hi(g), hi(b))
        return {(1, 1, 1): 7, (1, 1, 0): 2, (1, 0, 1): 6, (1, 0, 0): 1,
                (0, 1, 1): 4, (0, 1, 0): 3, (0, 0, 1): 5, (0, 0, 0): 249}[tuple(int(k) for k in key)]
    if abs(r - g) <= 15 and abs(g - b) <= 15 and abs(r - b) <= 15:
        return 249 + (r + g + b) // 110
    rf, gf, bf = r / 255, g / 255, b / 255
    mx, mn = max(rf, gf, bf), min(rf, gf, bf)
    v = mx
    s = (mx - mn) / mx if mx > 0 else 1.0
    if s == 0:
        hue = 0.0
    else:
        rc, gc, bc = [(mx - c) / (mx - mn) for c in (rf, gf, bf)]
        if rf == mx:
            h = 5 + bc if gf == mn else 1 - gc
        elif gf == mx:
            h = 1 + rc if bf == mn else 3 - bc
        else:
            h = 3 + gc if rf == mn else 5 - rc
        hue = h / 6
    H = int(24 * hue) + 1
    if H == 25:
        H = 1
    shade = max(0, 2 * (4 - int(5 * v)))
    if s < 0.5:
        shade += 1
    return 10 * H + shade


def case_colours(listing):
    n = 0
    for line in open(listing):
        r, g, b, got = (int(v) for v in line.split())
        want = colour_model(r, g, b)
        assert want == got, ((r, g, b), want, got)
        n += 1
    print(n)


def group(code, value):
    """A group as two lines: the code right-aligned in three characters."""
    return ["%3d" % code, value]


def expected_prologue(s, left, top, right, bottom):
    """The prologue lines, written down from the file format description."""
    g = group
    out = g(0, "SECTION") + g(2, "HEADER") + g(9, "$ACADVER") + [" 1", "AC1009"]
    out += g(9, "$INSBASE") + g(10, "0") + g(20, "0") + g(30, "0")
    out += g(9, "$LIMMIN") + g(10, "%g" % (left * s)) + g(20, "%g" % (top * s))
    out += g(9, "$LIMMAX") + g(10, "%g" % (right * s)) + g(20, "%g" % (bottom * s)) + g(0, "ENDSEC")
    out += g(0, "SECTION") + g(2, "TABLES")
    out += g(0, "TABLE") + g(2, "LTYPE") + ["%3d" % 70, " 25"]
    out += g(0, "LTYPE") + g(2, "SOLIDLINE") + g(70, "64") + g(3, "Solid line") + g(72, "65")
    out += ["%3d" % 73, " 0"] + g(40, "0.0")
    out += g(0, "LTYPE") + g(2, "DASHEDLINE") + g(70, "64") + g(3, "Dashed line") + g(72, "65") + g(73, "2")
    out += g(40, "%g" % (5 * s)) + g(49, "%g" % (3.5 * s)) + g(49, "%g" % (-1.5 * s))
    out += g(0, "LTYPE") + g(2, "DOTTEDLINE") + g(70, "64") + g(3, "Dotted line") + g(72, "65") + g(73, "2")
    out += g(40, "%g" % (2 * s)) + g(49, "%g" % s) + g(49, "%g" % -s)
    out += g(0, "ENDTAB")
    out += g(0, "TABLE") + g(2, "LAYER") + g(70, "1") + g(0, "LAYER") + g(2, "0") + g(6, "SOLIDLINE")
    out += g(62, "7") + g(70, "0") + g(0, "ENDTAB")
    out += g(0, "TABLE") + g(2, "STYLE") + g(70, "1") + g(0, "STYLE") + g(2, "STANDARD") + g(70, "0")
    out += g(40, "0.0") + g(41, "1.0") + g(50, "0.0") + g(71, "0") + g(42, "0.2") + g(3, "TXT")
    out += g(0, "ENDTAB") + g(0, "ENDSEC")
    out += g(0, "SECTION") + g(2, "BLOCKS") + g(0, "ENDSEC")
    out += g(0, "SECTION") + g(2, "ENTITIES")
    return out


def case_prologue(path, left, top, right, bottom):
    """The file's first lines are the prologue exactly and it ends with the
    trailer; ezdxf reads it with a clean audit."""
    load(path)
    lines = open(path, "rb").read().decode("latin-1").split("\n")
    assert lines[-1] == "", "no line feed at the end"
    lines = lines[:-1]
    want = expected_prologue(0.01, float(left), float(top), float(right), float(bottom))
    assert lines[:len(want)] == want, [(i, a, b) for i, (a, b) in enumerate(zip(lines, want)) if a != b][:3]
    assert lines[-4:] == ["  0", "ENDSEC", "  0", "EOF"], lines[-4:]


def points(msp):
    """Every end point of a LINE and every vertex of a POLYLINE."""
    out = []
    for e in msp.query("LINE"):
        out += [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
    for e in msp.query("POLYLINE"):
        out += [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
    return out


def case_stack(path, *pages):
    """Pages stacked bottom up in the order given, each as "w h hm vm" in
    drawing units (page size and border margins): $LIMMAX is the widest page
    with its margins by the summed heights with theirs, and every page's
    border (the page rectangle) lies at its place, x shifted by its
    horizontal margin, y by the pages below it and its vertical margin."""
    doc = load(path)
    sizes = [tuple(int(v) for v in p.split()) for p in pages]
    widest = max(w + 2 * hm for w, h, hm, vm in sizes)
    total = sum(h + 2 * vm for w, h, hm, vm in sizes)
    close(doc.header["$LIMMAX"][0], widest * 0.01)
    close(doc.header["$LIMMAX"][1], total * 0.01)
    pts = points(doc.modelspace())

    def has(x, y):
        return any(abs(px - x) < 1e-6 and abs(py - y) < 1e-6 for px, py in pts)

    below = 0
    for w, h, hm, vm in sizes:
        for x in (hm, hm + w):
            for y in (below + vm, below + vm + h):
                assert has(x * 0.01, y * 0.01), ("corner", x, y, pages)
        below += h + 2 * vm


def case_points(path, *coords):
    """Each (x, y) pair given is an end point of a LINE or a POLYLINE vertex."""
    pts = points(load(path).modelspace())
    values = [float(v) for v in coords]
    for x, y in zip(values[0::2], values[1::2]):
        assert any(abs(px - x) < 1e-6 and abs(py - y) < 1e-6 for px, py in pts), (x, y, pts)


def case_textvalues(path):
    """Prints the text of every TEXT entity, one per line."""
    for e in load(path).modelspace().query("TEXT"):
        print(e.dxf.text)


def main():
    case = sys.argv[1]
    if case == "colours":
        case_colours(sys.argv[2])
    else:
        globals()["case_" + case](*sys.argv[2:])
    print("OK")


if __name__ == "__main__":
    main()
