#!/usr/bin/env python3
"""Checks the derivative and integral columns of `kstv-wave eval FILE V D S`
against NumPy and SciPy: column 1 is x, 2 the values v, 3 D(v) and 4 S(v).

D at the inner points from index 2 on must equal numpy.gradient(v, x)
(the same second-order formula on non-uniform steps); S must equal
scipy.integrate.cumulative_trapezoid(v, x, initial=0). Exit 0 when both
hold, 1 with the worst differences otherwise."""
import sys

import numpy as np
from scipy.integrate import cumulative_trapezoid


def main(path):
    data = np.loadtxt(path, comments="#", ndmin=2)
    x, v, d, s = data[:, 0], data[:, 1], data[:, 2], data[:, 3]
    if len(x) < 5:
        print("too few points: %d" % len(x))
        return 1
    gradient = np.gradient(v, x)
    inner = slice(2, len(x) - 1)
    d_scale = np.max(np.abs(gradient[inner]))
    d_worst = np.max(np.abs(d[inner] - gradient[inner]))
    integral = cumulative_trapezoid(v, x, initial=0)
    s_scale = np.max(np.abs(integral))
    s_worst = np.max(np.abs(s - integral))
    ok = d_worst <= 1e-9 * d_scale and s_worst <= 1e-9 * s_scale
    print("points %d, D worst %.3g of %.3g, S worst %.3g of %.3g" % (len(x), d_worst, d_scale, s_worst, s_scale))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
