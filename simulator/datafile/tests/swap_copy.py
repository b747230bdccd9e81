#!/usr/bin/env python3
"""Makes a copy of a binary waveform data file in the other byte order.

The chunks are found with datread.py (the independent reader beside this
script); every multi-byte number is then reversed with Python's struct
module: the marker's second word, the "next" and "last" words of every
chunk, the f64 sweep and time values, the f32 analog values, and the change
count and node numbers of digital chunks. Texts stay as they are.

    swap_copy.py IN OUT
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import datread  # noqa: E402


def swap_items(data, at, count, fmt):
    size = struct.calcsize("<" + fmt)
    for k in range(count):
        p = at + k * size
        (v,) = struct.unpack_from("<" + fmt, data, p)
        struct.pack_into(">" + fmt, data, p, v)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: swap_copy.py IN OUT\n")
        return 1
    with open(argv[1], "rb") as f:
        original = f.read()
    reader = datread.BinaryReader(original, argv[1]).read()
    out = bytearray(original)
    done = set()
    for sec in reader.sections:
        out[sec.pos + 4:sec.pos + 8] = b"\xf8\xff\xff\xff"
        for c in sec.chunks:
            if c.pos in done:
                continue
            done.add(c.pos)
            body = c.pos + datread.FRAME
            if c.letter in "Ss":
                swap_items(out, body, (c.end - body) // 8, "d")
            elif c.letter == "A":
                swap_items(out, body, (c.end - body) // 4, "f")
            elif c.letter == "D":
                (count,) = struct.unpack_from("<H", out, body)
                swap_items(out, body, 1, "H")
                for k in range(count):
                    swap_items(out, body + 2 + 4 * k + 2, 1, "H")
            swap_items(out, c.pos + 1, 2, "I")
    with open(argv[2], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
