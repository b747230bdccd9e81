#!/usr/bin/env python3
"""Independent reader of a symbol or package library's "symloc" index.

Prints "end N" (the byte offset of the first line after the index lines),
then one line per index line: name field, offset, size, kind ("-" when the
line has none) and the first line of the part cut at end + offset. A part
cut short by the file's end is reported as "short".
"""
import sys


def main(path):
    data = open(path, "rb").read()
    pos = 0
    started = False
    entries = []
    while pos < len(data):
        nl = data.find(b"\n", pos)
        nxt = len(data) if nl < 0 else nl + 1
        line = data[pos:nxt]
        if line[:6].lower() == b"symloc":
            started = True
            entries.append(line[7:].split())
        elif started:
            break
        pos = nxt
    end = pos
    print("end %d" % end)
    for fields in entries:
        if not fields:
            continue
        name = fields[0].decode()
        off = int(fields[1]) if len(fields) > 1 else 0
        size = int(fields[2]) if len(fields) > 2 else 0
        kind = fields[3].decode() if len(fields) > 3 else "-"
        part = data[end + off:end + off + size]
        if len(part) != size:
            print("%s %d %d %s short" % (name, off, size, kind))
            continue
        head = part.split(b"\n")[0].rstrip(b"\r").decode()
        print("%s %d %d %s %s" % (name, off, size, kind, head))


if __name__ == "__main__":
    main(sys.argv[1])
