#!/usr/bin/env python3
"""Prints where one variable of a simulator data file's first section
stands, as the independent reader datread.py reads the file: the values a
plot of it shows between its points, which are drawn as straight lines.

    check_trace_at.py DATREAD FILE NAME [X ...]

First line "span X0 X1 Y0 Y1": the first and last x of the section and the
variable's values there. Then for each X one line "at X Y": the variable
linearly interpolated between the two rows whose x values enclose X (the
row itself when X is one), "%.17g" each. Exit 1 when the section does not
hold the variable or an X lies outside its x range."""
import importlib.util
import sys


def main(datread_path, path, name, xs):
    spec = importlib.util.spec_from_file_location("datread", datread_path)
    datread = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(datread)
    with open(path, "rb") as f:
        data = f.read()
    sec = datread.BinaryReader(data, path).read().sections[0]
    names = [[a.upper() for a in aliases] for aliases in (sec.analog_names or [])]
    found = [k for k, aliases in enumerate(names) if name.upper() in aliases]
    if not found or not sec.rows:
        print("no %s in the first section" % name, file=sys.stderr)
        return 1
    k = found[0]
    # The names list the sweep first when the rows keep it apart.
    offset = 1 if len(names) == len(sec.rows[0][1]) + 1 else 0
    points = [(x, x if k < offset else vals[k - offset]) for x, vals in sec.rows]
    print("span %.17g %.17g %.17g %.17g" % (points[0][0], points[-1][0], points[0][1], points[-1][1]))
    for text in xs:
        x = float(text)
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            if xa <= x <= xb:
                y = ya if xb == xa else ya + (x - xa) * (yb - ya) / (xb - xa)
                print("at %.17g %.17g" % (x, y))
                break
        else:
            print("%s lies outside the x range" % text, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
