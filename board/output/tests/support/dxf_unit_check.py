"""Compares two DXF drawings of one board written in different units.

    /usr/bin/python3 dxf_unit_check.py <first.dxf> <second.dxf> <factor>

ezdxf reads and audits both (an audit error is a fault; the fixes it makes
to the handles of an R12 file are not); then, entity by entity in the
model space and in every block, the second must be the first with every
length multiplied by factor: the x and y of vertices, insert points and
text positions, widths, text heights and the block discs. The z values
(the layers' elevation) and the insert scales (the block already carries
the unit) stay as they are. Prints "ok <entities>" or one line per fault.
"""
import sys

import ezdxf

# The writer gives six significant digits ("%g"): each file's number may
# be off by half a unit of its sixth digit, 5e-6 of it.
RELATIVE = 1e-5


def near(a, b):
    return abs(a - b) <= RELATIVE * max(abs(a), abs(b)) + 1e-12


def lengths(entity):
    """The entity's (name, value, scaled) numbers, in a fixed order."""
    kind = entity.dxftype()
    out = []

    def point(name, p):
        out.append((name + ".x", p[0], True))
        out.append((name + ".y", p[1], True))
        out.append((name + ".z", p[2], False))

    def attrib(name, scaled):
        if entity.dxf.hasattr(name):
            out.append((name, entity.dxf.get(name), scaled))

    if kind == "POLYLINE":
        point("elevation", entity.dxf.elevation)
        for i, vertex in enumerate(entity.vertices):
            point("vertex%d" % i, vertex.dxf.location)
            for name in ("start_width", "end_width"):
                if vertex.dxf.hasattr(name):
                    out.append(("vertex%d.%s" % (i, name), vertex.dxf.get(name), True))
            if vertex.dxf.hasattr("bulge"):
                out.append(("vertex%d.bulge" % i, vertex.dxf.bulge, False))
    elif kind == "INSERT":
        point("insert", entity.dxf.insert)
        attrib("xscale", False)
        attrib("yscale", False)
    elif kind == "TEXT":
        point("insert", entity.dxf.insert)
        attrib("height", True)
        attrib("rotation", False)
        out.append(("text", entity.dxf.text, False))
    else:
        out.append(("kind", kind, False))
    return out


def entities(doc):
    yield "model space", list(doc.modelspace())
    for block in doc.blocks:
        if not block.name.startswith("*"):
            yield "block " + block.name, list(block)


def main():
    first_path, second_path, factor = sys.argv[1], sys.argv[2], float(sys.argv[3])
    faults = []
    docs = []
    for path in (first_path, second_path):
        doc = ezdxf.readfile(path)
        auditor = doc.audit()
        for error in auditor.errors:
            faults.append("%s: audit: %s" % (path, error.message))
        docs.append(doc)
    count = 0
    for (where, a_list), (_, b_list) in zip(entities(docs[0]), entities(docs[1])):
        if len(a_list) != len(b_list):
            faults.append("%s: %d entities against %d" % (where, len(a_list), len(b_list)))
            continue
        for i, (a, b) in enumerate(zip(a_list, b_list)):
            count += 1
            if a.dxftype() != b.dxftype() or a.dxf.layer != b.dxf.layer:
                faults.append("%s %d: %s on %s against %s on %s" %
                              (where, i, a.dxftype(), a.dxf.layer, b.dxftype(), b.dxf.layer))
                continue
            la, lb = lengths(a), lengths(b)
            if [n for n, _, _ in la] != [n for n, _, _ in lb]:
                faults.append("%s %d %s: fields differ" % (where, i, a.dxftype()))
                continue
            for (name, va, scaled), (_, vb, _) in zip(la, lb):
                if isinstance(va, str):
                    ok = va == vb
                else:
                    ok = near(va * factor, vb) if scaled else near(va, vb)
                if not ok:
                    faults.append("%s %d %s %s: %r against %r" % (where, i, a.dxftype(), name, va, vb))
    if faults:
        print("\n".join(faults[:20]))
        return 1
    print("ok %d" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
