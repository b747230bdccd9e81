#!/usr/bin/env python3
"""Writes the viewer's scaled value texts for the cases in the file named
by the first argument (standard input without one), one per line, worked out with Python's %-formatting:

  s V R U P   -> the text of a value V at the scale of reference R with
                 unit letter U ('-' for none) and precision P
  e D V       -> the engineering text of V with D decimals

Each answer is one line on standard output."""
import sys

NUDGE = 1.0050251256281406
SCALES = [("f", 1e-15), ("p", 1e-12), ("n", 1e-9), ("u", 1e-6), ("m", 1e-3),
          ("", 1.0), ("K", 1e3), ("M", 1e6), ("G", 1e9), ("T", 1e12)]
ENG = ["f", "p", "n", "u", "m", "", "K", "MEG", "G", "T"]


def drop_zeros(text):
    if "." not in text:
        return text
    text = text.rstrip("0")
    return text[:-1] if text.endswith(".") else text


def scaled(v, r, unit, p):
    m = abs(r) * NUDGE
    if m < 1e-30 or v == 0:
        text = "0"
    else:
        letter, factor = SCALES[0]
        for l, f in SCALES:
            if f <= m:
                letter, factor = l, f
        rs, vs = r / factor, v / factor
        if m < 1e-15:
            k = 0
            while k < 5 and not abs(rs * NUDGE) > 1:
                rs, vs, k = rs * 1000, vs * 1000, k + 1
            letter = "e-%d" % (15 + 3 * k)
        elif letter == "T" and abs(rs * NUDGE) > 1000:
            k = 0
            while k < 6 and not abs(rs * NUDGE) < 1000:
                rs, vs, k = rs * 0.001, vs * 0.001, k + 1
            letter = "e+%d" % (15 + 3 * (k - 1)) if abs(rs * NUDGE) < 1000 else "e+30"
        decimals = max(0, abs(p) - (2 if abs(rs) >= 9.5 else 1))
        wide = "%.*f" % (decimals + 1, vs)
        if wide.endswith("5"):
            vs = float(wide[:-1] + "6")
        text = "%.*f" % (decimals, vs)
        if p < 0:
            text = drop_zeros(text)
        text += letter
    if unit == "H":
        text += "Hz"
    elif unit not in ("-", "x"):
        text += unit
    return text


def engineering(d, v):
    n_dec = abs(d)
    printed = "%.*e" % (n_dec, v)
    mantissa, exp = printed.split("e")
    e = int(exp)
    sign = "-" if mantissa.startswith("-") else ""
    digits = mantissa.lstrip("-").replace(".", "")
    if e == -1:
        return drop_zeros(sign + "." + digits)
    n = e % 3  # Python's modulo is already 0 to 2 for negative e
    if n_dec < 2:
        text = sign + (digits + "00")[: n + 1]
    else:
        text = sign + digits[: n + 1] + "." + digits[n + 1:]
        if d < 0:
            text = drop_zeros(text)
    if e < 0 or e > 2:
        index = (e - n) // 3 + 5
        text += ENG[index] if d < 0 and 0 <= index <= 9 else "E%d" % (e - n)
    return text


for line in (open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin):
    f = line.split()
    if not f:
        continue
    if f[0] == "s":
        print(scaled(float(f[1]), float(f[2]), f[3], int(f[4])))
    else:
        print(engineering(int(f[1]), float(f[2])))
