#!/usr/bin/env python3
"""Compares a binary data file converted from the text form with the one the
simulator wrote itself, both read by the independent reader datread.py.

    compare_converted.py DATREAD.py SIMULATOR.dat CONVERTED.dat

Same sections, header values, names, subsections and rows; values agree
within the text form's digits (4 significant digits at the default NUMDGT,
so a relative 6e-4; sweep values are written with 11 significant digits).
Exit 0 when they agree, 1 with the differences on standard error.
"""

import importlib.util
import sys

import numpy as np

VALUE_RTOL = 6e-4
SWEEP_RTOL = 1e-9
# Header records both files must agree on (exactly or as numbers); the date
# and time of day belong to each run, ProgID to the simulator.
SAME_HEADER = ("AllCol", "AnaCols", "Analysis", "CirName", "CirSub", "Complex", "DataType", "DigCols",
               "Param1", "Param2", "RevNo", "SweepMode", "AnaRows", "DigRows")
NUMBER_HEADER = ("StartSweep", "EndSweep", "Temp")


def load_reader(path):
    spec = importlib.util.spec_from_file_location("datread", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def rows_agree(where, a, b, problems):
    if len(a) != len(b):
        problems.append("%s: %d rows against %d" % (where, len(a), len(b)))
        return
    if not a:
        return
    xa = np.array([r[0] for r in a])
    xb = np.array([r[0] for r in b])
    if not np.allclose(xa, xb, rtol=SWEEP_RTOL, atol=0):
        problems.append("%s: sweep values differ, largest %g" % (where, np.max(np.abs(xa - xb))))
    va = np.array([r[1] for r in a], dtype=float)
    vb = np.array([r[1] for r in b], dtype=float)
    if va.shape != vb.shape:
        problems.append("%s: row widths %s against %s" % (where, va.shape, vb.shape))
    elif not np.allclose(va, vb, rtol=VALUE_RTOL, atol=1e-30):
        bad = np.argwhere(~np.isclose(va, vb, rtol=VALUE_RTOL, atol=1e-30))[0]
        problems.append("%s: row %d value %d: %r against %r" % (where, bad[0], bad[1], va[tuple(bad)], vb[tuple(bad)]))


def digital_agree(where, a, b, problems):
    if len(a) != len(b):
        problems.append("%s: %d digital rows against %d" % (where, len(a), len(b)))
        return
    for n, ((ta, ea), (tb, eb)) in enumerate(zip(a, b)):
        if not np.isclose(ta, tb, rtol=SWEEP_RTOL, atol=0) or ea != eb:
            problems.append("%s: digital row %d: %r %r against %r %r" % (where, n, ta, ea, tb, eb))
            return


def compare(datread, simulated, converted):
    problems = []
    a = datread.BinaryReader(open(simulated, "rb").read(), simulated).read()
    b = datread.BinaryReader(open(converted, "rb").read(), converted).read()
    if len(a.sections) != len(b.sections):
        problems.append("%d sections against %d" % (len(a.sections), len(b.sections)))
    for sa, sb in zip(a.sections, b.sections):
        where = "section %d" % sa.number
        ha, hb = dict(sa.header), dict(sb.header)
        for k in SAME_HEADER:
            if ha.get(k) != hb.get(k):
                problems.append("%s: %s %r against %r" % (where, k, ha.get(k), hb.get(k)))
        for k in NUMBER_HEADER:
            if not np.isclose(ha.get(k), hb.get(k), rtol=VALUE_RTOL, atol=1e-30):
                problems.append("%s: %s %r against %r" % (where, k, ha.get(k), hb.get(k)))
        if sa.analog_names != sb.analog_names:
            problems.append("%s: analog names %r against %r" % (where, sa.analog_names, sb.analog_names))
        if sa.digital_names != sb.digital_names:
            problems.append("%s: digital names %r against %r" % (where, sa.digital_names, sb.digital_names))
        if len(sa.blocks) != len(sb.blocks):
            problems.append("%s: %d subsections against %d" % (where, len(sa.blocks), len(sb.blocks)))
        for n, (ba, bb) in enumerate(zip(sa.blocks, sb.blocks), 1):
            bwhere = "%s subsection %d" % (where, n)
            if not np.isclose(ba["param2"], bb["param2"], rtol=VALUE_RTOL, atol=1e-30):
                problems.append("%s: Param2Val %r against %r" % (bwhere, ba["param2"], bb["param2"]))
            rows_agree(bwhere, ba["rows"], bb["rows"], problems)
            digital_agree(bwhere, ba["drows"], bb["drows"], problems)
        rows_agree(where, sa.rows, sb.rows, problems)
        digital_agree(where, sa.drows, sb.drows, problems)
    return problems


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: compare_converted.py DATREAD.py SIMULATOR.dat CONVERTED.dat\n")
        return 2
    datread = load_reader(argv[1])
    try:
        problems = compare(datread, argv[2], argv[3])
    except datread.Violation as e:
        problems = ["datread: %s" % e]
    for p in problems:
        sys.stderr.write(p + "\n")
    if not problems:
        sys.stdout.write("agree\n")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
