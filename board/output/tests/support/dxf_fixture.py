#!/usr/bin/env python3
"""Writes the DXF import's fixture drawing (R12) with ezdxf and the world
geometry ezdxf itself gives its entities, as the import must build them.

    dxf_fixture.py OUT.dxf OUT.json [angles]

The drawing: a LINE, an ARC, a CIRCLE, a closed POLYLINE of four vertices
with bulge 1 on the second and fourth, a TEXT justified top centre (72 = 1,
73 = 3) at its alignment point, and an INSERT of the block OUTER (2 columns
by 3 rows, 30 degrees, scale 2 and 2). OUTER stands on layer "0" with a
base point away from the origin and holds a LINE on layer "0", an ARC on
its own layer and an INSERT on layer "0" of INNER, whose LINE is on layer
"0" too: every layer-"0" item lands on the outer INSERT's layer "PLACED".

The JSON lists one record per board item, each from ezdxf's own world
geometry: multi_insert() splits the grid into single insertions and
virtual_entities() takes every block entity (and a polyline's bulged
segments) to world coordinates; arcs give ezdxf's start and end points.
With "angles" the header says $ANGDIR 1 and $ANGBASE 90, which ezdxf
leaves out of the geometry, as every entity's angles are stored
counter-clockwise from +x.
"""
import json
import math
import sys

import ezdxf


def build(doc):
    msp = doc.modelspace()
    msp.add_line((0.5, 0.25), (2.0, 1.75), dxfattribs={"layer": "DRAW"})
    msp.add_arc((1.0, -1.0), 0.75, 20, 135, dxfattribs={"layer": "DRAW"})
    msp.add_circle((-2.0, 1.5), 0.4, dxfattribs={"layer": "DRAW"})
    msp.add_polyline2d([(0, 0), (1, 0), (1, 1), (0, 1)], close=True, dxfattribs={"layer": "OUTLINE"})
    poly = msp.query("POLYLINE")[0]
    vertices = list(poly.vertices)
    vertices[1].dxf.bulge = 1.0
    vertices[3].dxf.bulge = 1.0
    text = msp.add_text("TOP CENTRE", dxfattribs={"layer": "NOTES", "height": 0.1})
    text.dxf.halign = 1
    text.dxf.valign = 3
    text.dxf.insert = (3.0, 3.0)
    text.dxf.align_point = (3.25, 3.5)

    inner = doc.blocks.new("INNER", base_point=(0, 0))
    inner.add_line((0, 0), (0.25, 0), dxfattribs={"layer": "0"})
    outer = doc.blocks.new("OUTER", base_point=(0.5, 0.25))
    outer.add_line((0.5, 0.25), (1.0, 0.5), dxfattribs={"layer": "0"})
    outer.add_arc((0.75, 0.75), 0.2, 0, 90, dxfattribs={"layer": "DRAW"})
    outer.add_blockref("INNER", (0.6, 0.3), dxfattribs={"layer": "0", "rotation": 45})
    msp.add_blockref("OUTER", (5.0, 1.0), dxfattribs={
        "layer": "PLACED", "rotation": 30, "xscale": 2, "yscale": 2,
        "column_count": 2, "row_count": 3, "column_spacing": 1.5, "row_spacing": 1.25})


def records(entity):
    kind = entity.dxftype()
    if kind == "INSERT":
        out = []
        for single in entity.multi_insert():
            for child in single.virtual_entities():
                out += records(child)
        return out
    if kind == "POLYLINE":
        out = []
        for child in entity.virtual_entities():
            out += records(child)
        return out
    if kind == "LINE":
        s, e = entity.dxf.start, entity.dxf.end
        return [{"kind": "line", "x1": s.x, "y1": s.y, "x2": e.x, "y2": e.y}]
    if kind == "ARC":
        c = entity.dxf.center
        s, e = entity.start_point, entity.end_point
        return [{"kind": "arc", "cx": c.x, "cy": c.y, "r": entity.dxf.radius,
                 "sx": s.x, "sy": s.y, "ex": e.x, "ey": e.y}]
    if kind == "CIRCLE":
        c = entity.dxf.center
        return [{"kind": "circle", "cx": c.x, "cy": c.y, "r": entity.dxf.radius}]
    if kind == "TEXT":
        p = entity.dxf.align_point if (entity.dxf.halign or entity.dxf.valign) else entity.dxf.insert
        return [{"kind": "text", "x": p.x, "y": p.y, "text": entity.dxf.text}]
    raise SystemExit("unexpected entity " + kind)


def main():
    doc = ezdxf.new("R12")
    if len(sys.argv) > 3 and sys.argv[3] == "angles":
        # Clockwise angles from north, as a drawing program would show them.
        doc.header["$ANGDIR"] = 1
        doc.header["$ANGBASE"] = 90.0
    build(doc)
    doc.saveas(sys.argv[1])
    # Read back what was written, so the expectation comes from the file.
    back = ezdxf.readfile(sys.argv[1])
    out = []
    for entity in back.modelspace():
        out += records(entity)
    with open(sys.argv[2], "w") as f:
        json.dump(out, f)


if __name__ == "__main__":
    main()
