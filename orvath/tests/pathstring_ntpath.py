#!/usr/bin/python3
"""Independent reading of Windows paths by Python's ntpath, for the
pathstring tests. Input (argv[1]): one case a line, latin-1, the raw path
and the engine's tidied path separated by byte 0x01. Output: per case one
line of four fields separated by 0x01: ntpath.normpath of the raw path, and
of the tidied path its splitdrive drive, basename and splitext extension."""
import ntpath
import sys

out = []
with open(sys.argv[1], 'rb') as f:
    for line in f.read().decode('latin-1').split('\n'):
        if not line:
            continue
        raw, tidy = line.split('\x01')
        fields = [ntpath.normpath(raw), ntpath.splitdrive(tidy)[0], ntpath.basename(tidy), ntpath.splitext(tidy)[1]]
        out.append('\x01'.join(fields) + '\n')
sys.stdout.buffer.write(''.join(out).encode('latin-1'))
