#!/usr/bin/env python3
"""Writes waveform data files of the older layouts for the reader's tests.

The files are put together field by field from the published layout of the
fixed-order revisions (3 to 6, the 4 and 5 with subsections) and of the tagged revision 7, with Python's
struct module, independently of the C++ reader. Every value is exact in
32-bit floating point, so the tests can compare it exactly.

    make_fixtures.py DIR     writes rev3.dat, rev3_cut.dat, rev4.dat, rev5.dat,
                             rev6.dat, rev7.dat, rev5_digital.dat (digital data
                             in a subsection of their own), and the limit files
                             subsections120.dat, subsections100.dat,
                             sections401.dat, sections400.dat
"""

import os
import struct
import sys


def text(s):
    return s.encode("latin-1") + b"\0"


def i16(v):
    return struct.pack("<h", v)


def i32(v):
    return struct.pack("<i", v)


def f32(v):
    return struct.pack("<f", v)


MARKER3 = b"\xff\xff\xff\xff\xff\xff\xff\xf3"
MARKER6 = b"\xff\xff\xff\xff\xff\xff\xff\xf6"
MARKER7 = b"\xff\xff\xff\xff\xff\xff\xff\xf7"

# Revision 3, analog: Time, V(1), and a column with two names.
REV3_ROWS = [(0.0, 0.5, -1.0), (0.25, 1.25, -2.0), (0.5, 2.0, -3.0), (0.75, 2.75, -4.0)]
REV3_ROWS_2 = [(0.0, 10.0, 20.0), (1.0, 11.0, 21.0)]


def rev3_section(title, rows):
    names = text("Time") + text("V(1)") + text("n2;V(2)")
    head = (text(title) + text("  sub  ") + text("10:00:00") + text("12/17/26") + f32(27.0) +
            text("Transient Analysis") + text("skipped") + i32(1234) +
            i16(1) + i16(1) + i16(0) +          # all columns, value width, datatype
            i32(len(rows) * 12) + i32(0) +      # data size, row count (counted by the reader)
            i16(3) + i16(4) + f32(0.0) + f32(1.0) +  # columns, sweep mode, start, end
            text("") + i16(0))                  # secondary sweep name, separate digital data
    data = b"".join(struct.pack("<3f", *r) for r in rows)
    return MARKER3 + head, names, data


# Revision 6, mixed: analog rows 'A' with digital blocks 'D' between them.
REV6_ANALOG = [(0.0, 1.5), (0.125, 2.5), (0.25, 3.5)]
REV6_EVENTS = [(0.0625, [(ord("1"), 0x03, 1), (0, 0x5D, 2)]), (0.1875, [(ord("0"), 0x04, 2)])]


def rev6_section(title, analog, events, last):
    def block(t, changes):
        body = f32(t) + struct.pack("<H", len(changes))
        for state, flag, node in changes:
            body += bytes([state, flag]) + i16(node)
        return b"D" + body

    data = (b"A" + struct.pack("<2f", *analog[0]) + block(*events[0]) + b"A" + struct.pack("<2f", *analog[1]) +
            block(*events[1]) + b"A" + struct.pack("<2f", *analog[2]))
    names = text("Time") + text("V(1)") + text("A") + text("B;Bx")

    def head(next_location):
        return (i16(0) + text(title) + text("") + text("11:00:00") + text("12/17/26") + f32(-40.0) +
                text("Transient Analysis") + text("skipped") + i32(77) + text("6.0") +
                i16(1) + i16(1) + i16(2) +      # all columns, value width, datatype mixed
                i32(next_location) + i32(len(analog)) + i16(2) + i16(4) + f32(0.0) + f32(0.25) +
                text("") + i32(len(events)) + i16(2) + i16(1))  # digital rows, columns, active
    size = len(MARKER6) + len(head(0)) + len(names) + len(data)
    return MARKER6 + head(0 if last else size) + names + data


# Revision 7: tagged chunks, f32 sweep values, a long comment in the header.
def rev7_section():
    records = [b"AllCol=0", b"comment=" + b"c" * 500, b"AnaCols=2", b"Analysis=Transient Analysis",
               b"AnaRows=0x00000003", b"Complex=1", b"DataType=0", b"Param1=Time", b"RevNo=7.0",
               b"Temp=27", b"CirName=rev7"]
    hbody = b"".join(r + b"\0" for r in records)
    nbody = text("Time") + text("V(out)")
    sweep = [0.0, 0.5, 1.0]
    values = [4.0, 5.0, 6.0]
    index_keys = "iHhNnSsADM"
    index_len = 9 + 13 * len(index_keys)
    h_at = index_len
    n_at = h_at + 9 + len(hbody)
    s_at = n_at + 9 + len(nbody)
    a_at = s_at + 9 + 4 * len(sweep)
    end = a_at + 9 + 4 * len(values)
    where = {"H": h_at, "N": n_at, "S": s_at, "A": a_at}
    ibody = b"".join(b"%s=0x%08X\0" % (k.encode(), where.get(k, 0)) for k in index_keys)
    out = b"I" + struct.pack("<II", end, index_len) + ibody
    out += b"H" + struct.pack("<II", 0, 9 + len(hbody)) + hbody
    out += b"N" + struct.pack("<II", 0, 9 + len(nbody)) + nbody
    # Value chunks name their last byte.
    out += b"S" + struct.pack("<II", 0, 8 + 4 * len(sweep)) + struct.pack("<3f", *sweep)
    out += b"A" + struct.pack("<II", 0, 8 + 4 * len(values)) + struct.pack("<3f", *values)
    return MARKER7 + out


# Revisions 4 and 5 with a secondary sweep: subsections, each after the
# marker EE..EE with its sweep value, datatype and (revision 5) row count.
SUBMARKER = b"\xee" * 8
SUB_ROWS = {0.5: [(0.0, 1.0, 2.0), (1.0, 3.0, 4.0)], 1.5: [(0.0, 5.0, 6.0), (1.0, 7.0, 8.0), (2.0, 9.0, 10.0)]}


def rev45_section(revision, secondary, subsections, rows, last):
    names = text("V1") + text("a") + text("b")
    body = b""
    for value, sub_rows in subsections:
        body += SUBMARKER + f32(value) + i16(0)
        if revision == 5:
            body += i32(len(sub_rows))
        body += b"".join(struct.pack("<3f", *r) for r in sub_rows)
    body += b"".join(struct.pack("<3f", *r) for r in rows)

    def head(next_location):
        return (text("rev%d" % revision) + text("") + text("12:00:00") + text("12/17/26") + f32(27.0) +
                text("DC Sweep") + text("skipped") + i32(5) + i16(1) + i16(1) + i16(0) + text("skipped") +
                i32(next_location) + i32(len(body)) + i32(len(rows)) + i16(3) + i16(1) + f32(0.0) + f32(2.0) +
                text(secondary) + i16(0))
    marker = b"\xff\xff\xff\xff\xff\xff\xff" + bytes([0xF0 | revision])
    size = len(marker) + len(head(0)) + len(names) + len(body)
    return marker + head(0 if last else size) + names + body


# Revision 5, analog with separate digital data: an analog subsection of
# two rows, then a digital subsection with two named columns (the second
# with an alias) and two events.
REV5_DIGITAL_EVENTS = [(0.25, [(ord("1"), 0x03, 1), (ord("0"), 0x04, 2)]), (0.75, [(ord("0"), 0x03, 1)])]


def rev5_separate_digital():
    names = text("V1") + text("a") + text("b")
    analog = SUBMARKER + f32(0.0) + i16(0) + i32(2) + struct.pack("<3f", 0.0, 1.0, 2.0) + \
        struct.pack("<3f", 1.0, 3.0, 4.0)
    events = b""
    for t, changes in REV5_DIGITAL_EVENTS:
        events += f32(t) + struct.pack("<H", len(changes))
        for state, flag, node in changes:
            events += bytes([state, flag]) + i16(node)
    digital = SUBMARKER + f32(0.0) + i16(1) + i32(len(events)) + i32(len(REV5_DIGITAL_EVENTS)) + i16(2) + \
        text("D1") + text("D2;clk") + events
    body = analog + digital
    head = (text("rev5 digital") + text("") + text("12:00:00") + text("12/17/26") + f32(27.0) +
            text("Transient Analysis") + text("skipped") + i32(5) + i16(1) + i16(1) + i16(0) + text("skipped") +
            i32(0) + i32(len(body)) + i32(0) + i16(3) + i16(1) + f32(0.0) + f32(1.0) +
            text("") + i16(1))                  # no secondary sweep, separate digital data
    return b"\xff\xff\xff\xff\xff\xff\xff\xf5" + head + names + body


# The limits: subsection k (from 0) of the first section holds the one row
# (0, k, 2k) at V2 = k; a plain section of the row (0, 11, 12) follows it.
# Section k of the many-section files holds the one row (0, k, -k).
def subsections_file(count):
    subs = [(float(k), [(0.0, float(k), 2.0 * k)]) for k in range(count)]
    return rev45_section(5, "V2", subs, [], False) + rev45_section(5, "", [], [(0.0, 11.0, 12.0)], True)


def sections_file(count):
    return b"".join(rev45_section(5, "", [], [(0.0, float(k), -float(k))], k == count - 1) for k in range(count))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_fixtures.py DIR\n")
        return 1
    d = argv[1]
    m1, n1, r1 = rev3_section("RC fixture", REV3_ROWS)
    m2, n2, r2 = rev3_section("second", REV3_ROWS_2)
    rev3 = m1 + n1 + r1 + m2 + n2 + r2
    with open(os.path.join(d, "rev3.dat"), "wb") as f:
        f.write(rev3)
    # Cut inside the names of the third column ("n2;V(2)"): after "n2;V".
    cut = len(m1) + len(text("Time") + text("V(1)")) + 4
    with open(os.path.join(d, "rev3_cut.dat"), "wb") as f:
        f.write(rev3[:cut])
    rev6 = rev6_section("first", REV6_ANALOG, REV6_EVENTS, False) + \
        rev6_section("second", [(1.0, 7.5), (2.0, 8.5), (3.0, 9.5)], REV6_EVENTS, True)
    with open(os.path.join(d, "rev6.dat"), "wb") as f:
        f.write(rev6)
    with open(os.path.join(d, "rev7.dat"), "wb") as f:
        f.write(rev7_section())
    subs = sorted(SUB_ROWS.items())
    for revision in (4, 5):
        data = rev45_section(revision, "V2", subs, [], False) + \
            rev45_section(revision, "", [], [(0.0, 11.0, 12.0), (1.0, 13.0, 14.0)], True)
        with open(os.path.join(d, "rev%d.dat" % revision), "wb") as f:
            f.write(data)
    files = {"rev5_digital.dat": rev5_separate_digital(),
             "subsections120.dat": subsections_file(120), "subsections100.dat": subsections_file(100),
             "sections401.dat": sections_file(401), "sections400.dat": sections_file(400)}
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
    sys.stdout.write("rev3_cut %d\n" % cut)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
