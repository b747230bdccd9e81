#!/usr/bin/env python3
"""Independent reader of one page block: prints its header, instances, nets
with their segment ids and junctions with their two ends, one line each, in
block order. Written from the block layout alone:

  *page n reserved width height <unit><size>
  @ports / @parts: "port|part|block id symbol x y orientation", then "a" lines;
         a "block" record then holds its own symbol text, from "*symbol"
         up to the line "*end blocksym" (any case)
  @conn: "w id" or "b id", "a" lines, then "s x1 y1 x2 y2 id" lines (each
         followed by its own "a" lines)
  @junction: "j x y", then two ends "+ kind id [pin]" each followed by signal
         lines (lines not starting with "+", "@" or "j"); an end prints as
         kind:id[:pin][:signal...] with the first word of each signal line
  @attributes, @graphics, @text: skipped here

Lines beginning with '#' or empty are skipped, except the line right after
the header; a line starting with '*' after the header ends the block.
Usage: pageblock.py FILE
"""
import sys


def main(path):
    with open(path, 'rb') as f:
        raw = f.read().decode('latin-1')
    lines = [l.rstrip('\r') for l in raw.split('\n')]
    out = []
    i = 0

    def skip(i):
        while i < len(lines) and (lines[i] == '' or lines[i][0] in '#\x1a'):
            i += 1
        return i

    i = skip(i)
    head = lines[i].split()
    out.append('header ' + ' '.join(head[1:6]))
    i += 1
    section = None
    current_net = None
    junction = None
    while i < len(lines):
        line = lines[i]
        i += 1
        if line == '' or line[0] in '#\x1a':
            continue
        if line[0] == '*':
            break
        if line[0] == '@':
            section = line.split()[0].lower()
            current_net = None
            continue
        words = line.split()
        if section in ('@parts', '@ports') and words[0] in ('part', 'port', 'block'):
            out.append('instance %s %s %s %s' % (words[1], words[2], words[3], words[4]))
            if words[0] == 'block':
                while i < len(lines) and not lines[i].lower().startswith('*end blocksym'):
                    i += 1
                i += 1
        elif section == '@conn':
            if words[0] in ('w', 'b'):
                current_net = ['wire' if words[0] == 'w' else 'bus', words[1], []]
                out.append(current_net)
            elif words[0] == 's' and current_net is not None:
                current_net[2].append(words[5])
        elif section == '@junction':
            if words[0] == 'j':
                junction = ['junction', words[1], words[2], []]
                out.append(junction)
            elif words[0] == '+':
                end = [words[1], words[2]] + ([words[3]] if len(words) > 3 else [])
                junction[3].append(end)
            else:
                junction[3][-1].append(words[0])
    for item in out:
        if isinstance(item, str):
            print(item)
        elif item[0] in ('wire', 'bus'):
            print('%s %s %s' % (item[0], item[1], ','.join(item[2])))
        else:
            print('junction %s %s %s' % (item[1], item[2], ' '.join(':'.join(e) for e in item[3])))


if __name__ == '__main__':
    main(sys.argv[1])
