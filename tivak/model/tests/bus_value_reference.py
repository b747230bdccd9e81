#!/usr/bin/env python3
"""Random bus values and their texts worked out with Python's own integers.

Each line: width, the value in binary, hexadecimal, octal and decimal
(full-width digits, leading zeros kept), the decimal text of value + 2**width
(one that does not fit), a second operand in binary, and the sum and the
difference modulo 2**width in binary.
"""
import random

rng = random.Random(128)
for _ in range(1000):
    w = rng.randint(1, 255)
    v = rng.getrandbits(w)
    o = rng.getrandbits(w)
    b = format(v, "0%db" % w)
    h = format(v, "0%dX" % ((w + 3) // 4))
    q = format(v, "0%do" % ((w + 2) // 3))
    assert int(b, 2) == v and int(h, 16) == v and int(q, 8) == v
    print(w, b, h, q, str(v), str(v + 2**w), format(o, "0%db" % w),
          format((v + o) % 2**w, "0%db" % w), format((v - o) % 2**w, "0%db" % w))
