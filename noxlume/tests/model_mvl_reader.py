#!/usr/bin/env python3
"""Reads a message list file (.MVL) with Python's struct module, from the
file's layout alone (little-endian): the object record's new-class tag,
schema, class name, then the body: format version, a skipped number, the
name, four column widths, the programs and the messages (six numbers and
nine strings each). Prints one line per field, strings with the size of
their length prefix ("s1", "s3" or "s7") and their bytes escaped (\\\\, \\n,
\\r, other bytes outside 32..126 as \\xHH), and at the end how many bytes were
left over. Exits 1 when the file ends inside a field."""
import struct
import sys


def esc(b):
    out = []
    for c in b:
        if c == 0x5C:
            out.append('\\\\')
        elif c == 0x0A:
            out.append('\\n')
        elif c == 0x0D:
            out.append('\\r')
        elif 32 <= c <= 126:
            out.append(chr(c))
        else:
            out.append('\\x%02X' % c)
    return ''.join(out)


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise EOFError('the file ends inside a field at byte %d' % self.pos)
        value = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return value[0]

    def string(self):
        n = self.take('<B')
        prefix = 1
        if n == 0xFF:
            n = self.take('<H')
            prefix = 3
            if n == 0xFFFF:
                n = self.take('<I')
                prefix = 7
        if self.pos + n > len(self.data):
            raise EOFError('a string runs past the end of the file')
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return 's%d=%s' % (prefix, esc(b))


def main():
    data = open(sys.argv[1], 'rb').read()
    r = Reader(data)
    lines = []
    try:
        lines.append('tag=%04X' % r.take('<H'))
        lines.append('schema=%d' % r.take('<H'))
        name_length = r.take('<H')
        lines.append('class=%s' % esc(data[r.pos:r.pos + name_length]))
        r.pos += name_length
        lines.append('version=%d' % r.take('<I'))
        lines.append('skipped=%d' % r.take('<I'))
        lines.append('name ' + r.string())
        lines.append('widths=%s' % ','.join(str(r.take('<i')) for _ in range(4)))
        programs = r.take('<i')
        lines.append('programs=%d' % programs)
        for _ in range(programs):
            lines.append('program ' + r.string())
        messages = r.take('<i')
        lines.append('messages=%d' % messages)
        for _ in range(messages):
            lines.append('message=%s' % ','.join(str(r.take('<i')) for _ in range(6)))
            for field in ('severity', 'text', 'extended', 'origin', 'help', 'target', 'object', 'command', 'time'):
                lines.append('  %s %s' % (field, r.string()))
    except EOFError as e:
        print('\n'.join(lines))
        print('error=%s' % e)
        return 1
    lines.append('left=%d' % (len(data) - r.pos))
    print('\n'.join(lines))
    return 0


if __name__ == '__main__':
    sys.exit(main())
