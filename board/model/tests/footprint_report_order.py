#!/usr/bin/env python3
"""Checks that the pin lines of footprint reports stand in natural order.

Each file given is a footprint report; the lines after the column heading
are its pin lines. They must be in the order a stable sort by this key
gives: digit runs by their value, other characters by their lower-case
code with '$' after 'z'. Prints "ordered N" (N pin lines in all) and exits
0, or names the first file out of order and exits 1.
"""
import re
import sys

HEADING = "           Pin #      X             Y         Angle"


def rank(c):
    return ord("z") + 1 if c == "$" else ord(c.lower())


def key(line):
    parts = []
    for run in re.finditer(r"[0-9]+|[^0-9]", line):
        text = run.group(0)
        if text.isdigit():
            # A digit run stands where its first digit would: after the
            # characters ranked below '0' and before those ranked above '9'.
            parts.append((ord("0"), int(text)))
        else:
            parts.append((rank(text), 0))
    return parts


def main(paths):
    total = 0
    for path in paths:
        with open(path, encoding="ascii") as f:
            lines = f.read().split("\n")
        starts = [i for i, line in enumerate(lines) if line.startswith(HEADING)]
        if len(starts) != 1:
            print("%s: no column heading" % path)
            return 1
        pins = [line for line in lines[starts[0] + 1:] if line]
        if sorted(pins, key=key) != pins:
            print("%s: pin lines out of order" % path)
            return 1
        total += len(pins)
    print("ordered %d" % total)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
