#!/usr/bin/env python3
"""An independent reader of the native board file, written from the file's
record table: it splits a file into records (a line whose first word begins
with "*" starts one; comment, empty and control-Z lines are dropped), checks
that the records stand in the table's order, and prints one line per record
kind and sub-line kind with its count, in table order.

Usage: boardfile.py <file.tza>  -> "order ok" and the counts, exit 0;
"order broken at line N: <record>" and exit 1 when a record stands before
one of an earlier row.
"""
import sys

HEADER = "*trazelon ascii file version 6.2 - format 1.0"
# The table's rows: (row, first words of the row's records).
ROWS = [
    (2, ["*maxnameid"]),
    (3, ["*netlistname"]),
    (4, ["*environment"]),
    (5, ["*layers", "*layerpairs"]),
    (6, ["*footprint"]),
    (7, ["*pendingnewfps"]),
    (8, ["*package"]),
    (9, ["*padstacks"]),
    (10, ["*component", "*text", "*line", "*arc", "*rect", "*oblong", "*hole", "*keepin", "*keepout", "*areavoid"]),
    (11, ["*net"]),
    (12, ["*netrules"]),
    (13, ["*cam"]),
    (14, ["*aperture"]),
    (15, ["*drill"]),
    (16, ["*job"]),
    (17, ["*drc"]),
]
# Sub-lines counted inside the records that hold them.
SUB_WORDS = ["+", "@seg", "@via", "@areafill", "@attribute", "@padstack", "@layer", "pin"]


def row_of(word):
    if HEADER.startswith(word):
        return 1
    for row, words in ROWS:
        if word in words:
            return row
    if word.startswith("*drill"):
        return 15
    return None


def main(path):
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    counts = {}
    order = []
    last_row = 0
    current = None
    for number, raw in enumerate(data.split("\n"), start=1):
        line = raw.rstrip("\r")
        if not line or line[0] in "#\x1a":
            continue
        words = line.split()
        if not words:
            continue
        first = words[0].lower()
        if first.startswith("*"):
            row = row_of(first)
            if row is None:
                current = None
                continue
            if row < last_row:
                print("order broken at line %d: %s" % (number, line))
                return 1
            last_row = row
            key = "*drill" if first.startswith("*drill") else first
            if row == 1:
                key = "header"
            current = key
            if key not in counts:
                order.append(key)
                counts[key] = 0
            counts[key] += 1
        elif current is not None and first in SUB_WORDS:
            key = current + " " + first
            if key not in counts:
                order.append(key)
                counts[key] = 0
            counts[key] += 1
    print("order ok")
    for key in order:
        print("%s %d" % (key, counts[key]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
