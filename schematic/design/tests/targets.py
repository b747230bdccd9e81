#!/usr/bin/env python3
"""An independent reader of the occurrence records of a design file.

The records are the lines beginning with "t " between "@targets" and the
next section line (one beginning with '@'). A record is "t", a blank, the
occurrence path (up to the first blank outside double quotes), a blank and
an attribute record "a ... NAME=VALUE": the name is the last blank-separated
word before the first '=', the value everything after it.

Prints one "PATH NAME=VALUE" line per record, in file order.

Usage: targets.py FILE
"""
import sys


def main(path):
    inside = False
    for raw in open(path, "rb").read().split(b"\n"):
        line = raw.decode("latin-1")
        if line.startswith("@"):
            inside = line.lower().startswith("@targets")
            continue
        if not inside or not line.startswith("t "):
            continue
        rest = line[2:]
        quoted = False
        end = 0
        while end < len(rest) and (quoted or rest[end] != " "):
            if rest[end] == '"':
                quoted = not quoted
            end += 1
        occurrence = rest[:end]
        record = rest[end:].strip()
        if not record.startswith("a ") or "=" not in record:
            continue  # not an attribute record (an old-form line)
        before, value = record.split("=", 1)
        print("%s %s=%s" % (occurrence, before.split()[-1], value))


if __name__ == "__main__":
    main(sys.argv[1])
