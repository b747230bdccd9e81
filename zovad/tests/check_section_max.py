#!/usr/bin/env python3
"""Prints numpy's maximum of one variable in every section of a simulator
data file, as the independent reader datread.py reads the file.

    check_section_max.py DATREAD FILE NAME

One line per section in file order: "%.17g" of numpy.max of the values of
the variable called NAME (any alias, any case). Exit 1 when a section does
not hold it."""
import importlib.util
import sys

import numpy as np


def main(datread_path, path, name):
    spec = importlib.util.spec_from_file_location("datread", datread_path)
    datread = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(datread)
    with open(path, "rb") as f:
        data = f.read()
    reader = datread.BinaryReader(data, path).read()
    want = name.upper()
    for sec in reader.sections:
        names = [[a.upper() for a in aliases] for aliases in (sec.analog_names or [])]
        found = [k for k, aliases in enumerate(names) if want in aliases]
        if not found or not sec.rows:
            print("no %s in section %d" % (name, sec.number), file=sys.stderr)
            return 1
        k = found[0]
        # The names list the sweep first when the rows keep it apart.
        offset = 1 if len(names) == len(sec.rows[0][1]) + 1 else 0
        if k < offset:
            values = np.array([x for x, _ in sec.rows])
        else:
            values = np.array([vals[k - offset] for _, vals in sec.rows])
        print("%.17g" % np.max(values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
