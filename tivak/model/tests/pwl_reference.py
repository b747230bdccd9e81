#!/usr/bin/env python3
# Independent values of a PWL statement: the statement's points are laid
# out in time with their repeats unrolled, and numpy.interp gives the value
# at each sample time. Usage: pwl_reference.py statement-file t1 t2 ...
# Prints one value per line ("none" after the last point).
import re
import sys

import numpy as np

text = open(sys.argv[1]).read()
times = [float(a) for a in sys.argv[2:]]
ts = 1.0
vs = 1.0
m = re.search(r"TIME_SCALE_FACTOR\s*=\s*(\S+)", text)
if m:
    ts = float(m.group(1))
m = re.search(r"VALUE_SCALE_FACTOR\s*=\s*(\S+)", text)
if m:
    vs = float(m.group(1))
items = re.findall(r"\(\s*(\+?)([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\)|Repeat For (\d+)|(EndRepeat)", text)


def unroll(pos):
    # The items of one list up to its EndRepeat: (relative, time, value).
    out = []
    while pos < len(items):
        rel, t, v, count, end = items[pos]
        pos += 1
        if end:
            return out, pos
        if count:
            body, pos = unroll(pos)
            out.append(("repeat", int(count), body))
        else:
            out.append((rel == "+", float(t), float(v)))
    return out, pos


def lay(lst, start, xs, ys):
    # Absolute times in the list's frame (its start) added to xs, ys.
    t = start
    for item in lst:
        if item[0] == "repeat":
            _, count, body = item
            # One pass over the body from 0 gives its length.
            bx, by = [], []
            lay(body, 0.0, bx, by)
            period = bx[-1] if bx else 0.0
            for k in range(count):
                for x, y in zip(bx, by):
                    xs.append(t + k * period + x)
                    ys.append(y)
            t += count * period
        else:
            rel, x, y = item
            t = t + x if rel else x
            xs.append(t)
            ys.append(y)


lst, _ = unroll(0)
xs, ys = [], []
lay(lst, 0.0, xs, ys)
if not xs or xs[0] != 0.0:
    xs.insert(0, 0.0)
    ys.insert(0, 0.0)
X = np.array(xs) * ts
Y = np.array(ys) * vs
for q in times:
    print("none" if q > X[-1] * (1 + 1e-12) else repr(float(np.interp(q, X, Y))))
