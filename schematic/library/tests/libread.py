#!/usr/bin/env python3
"""An independent reader of library files (".slb", ".plb", ".flb"), written
from the file layout alone: a "*version M.m STAMP" line, an "@index" line,
one "symloc NAME[,ALIAS...][;EXTRA][:BASE] OFFSET LENGTH [b]" line per entry
(offsets counted from the first byte after the index), then the bodies back
to back. Checks that every body starts at its offset with a '*' line, that
the bodies follow each other without gaps up to the end of the file, that
the stamp is the checksum of the bodies (stampsum.py) and that every line
ends in a single LF.

Usage: libread.py FILE...   prints "FILE: ok N entries" per good file and
exits 1 after printing the first fault of any bad one.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stampsum import stamp  # noqa: E402


def check(path):
    data = open(path, "rb").read()
    if b"\r" in data:
        return "carriage return in the file"
    lines = data.split(b"\n")
    head = lines[0].split()
    if len(head) != 3 or head[0] != b"*version" or b"." not in head[1]:
        return "bad header line %r" % lines[0]
    if lines[1].lower() != b"@index":
        return "no @index line"
    at = len(lines[0]) + 1 + len(lines[1]) + 1
    entries = []
    i = 2
    while i < len(lines) and lines[i].lower().startswith(b"symloc"):
        fields = lines[i][6:].split()
        if len(fields) < 3:
            return "short index line %r" % lines[i]
        entries.append((fields[0].decode(), int(fields[1]), int(fields[2])))
        at += len(lines[i]) + 1
        i += 1
    body_start = at
    expected = 0
    for name, offset, length in entries:
        if offset != expected:
            return "%s: offset %d, expected %d" % (name, offset, expected)
        start = body_start + offset
        if start + length > len(data):
            return "%s: body runs past the end of the file" % name
        if data[start:start + 1] != b"*":
            return "%s: no '*' line at offset %d" % (name, offset)
        if not data[start:start + length].endswith(b"\n"):
            return "%s: body does not end with a line end" % name
        expected += length
    if body_start + expected != len(data):
        return "bodies end at %d, file has %d bytes" % (body_start + expected, len(data))
    if int(head[2]) != stamp(data[body_start:]):
        return "stamp %s is not the checksum %d of the bodies" % (head[2].decode(), stamp(data[body_start:]))
    return len(entries)


if __name__ == "__main__":
    for name in sys.argv[1:]:
        result = check(name)
        if isinstance(result, str):
            print("%s: %s" % (name, result))
            sys.exit(1)
        print("%s: ok %d entries" % (name, result))
