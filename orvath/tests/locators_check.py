#!/usr/bin/env python3
"""Checks the locators of a rewritten schematic or symbol library against
the bytes of the file itself: every "pageloc N offset size" names the
distance of "*page N" from the first page and the length of its block;
every "symloc name offset size" the distance of its "*symbol" line from the
first one and the block's length, in index order. Prints "ok" or what is
wrong, and exits 0 or 1."""
import re
import sys


def main(path):
    data = open(path, 'rb').read()
    if b'\r' in data:
        return 'carriage return in the output'
    lines = data.split(b'\n')
    problems = []
    pages = [l for l in lines if l.startswith(b'pageloc ')]
    if pages:
        starts = {}
        for m in re.finditer(rb'(?m)^\*page (\d+)', data):
            starts[int(m.group(1))] = m.start()
        first = min(starts.values())
        order = sorted(starts.values()) + [len(data)]
        for line in pages:
            if len(line) + 1 != 30:
                problems.append('page locator not 30 characters: %r' % line)
            n, offset, size = (int(x) for x in line.split()[1:4])
            start = starts[n]
            end = order[order.index(start) + 1]
            if offset != start - first or size != end - start:
                problems.append('%r: expected offset %d size %d' % (line, start - first, end - start))
    symbols = [l for l in lines if l.startswith(b'symloc ')]
    if symbols:
        starts = [m.start() for m in re.finditer(rb'(?m)^\*symbol', data)] + [len(data)]
        for i, line in enumerate(symbols):
            fields = line.split()
            offset, size = int(fields[2]), int(fields[3])
            if offset != starts[i] - starts[0] or size != starts[i + 1] - starts[i]:
                problems.append('%r: expected offset %d size %d' % (line, starts[i] - starts[0], starts[i + 1] - starts[i]))
            sys.stdout.write('%s %s\n' % (fields[1].decode(), ' '.join(f.decode() for f in fields[4:])))
    return '\n'.join(problems) or 'ok'


if __name__ == '__main__':
    result = main(sys.argv[1])
    print(result)
    sys.exit(0 if result == 'ok' else 1)
