#!/usr/bin/python3
"""Independent fit of a diode's forward curve.

Reads lines "V I" on standard input and fits, with scipy's least_squares,
the terminal voltage of the diode equation with series resistance and
high-injection knee,  V = N vt ln(Ide / IS + 1) + I RS  where
Ide = I (I + sqrt(4 IKF^2 + I^2)) / (2 IKF)  (Ide = I when IKF is 0),
over ln IS, N, RS and IKF (with the argument "noknee" IKF stays 0 and the
other three are fitted). Prints "IS N RS IKF rms".
"""
import sys

import numpy as np
from scipy.optimize import least_squares

VT = 0.02586418638455146  # kT/q at 300.15 K


def model(p, current):
    ln_is, n, rs, ikf = p
    ideal = current if ikf <= 0 else current * (current + np.sqrt(4 * ikf * ikf + current * current)) / (2 * ikf)
    return n * VT * np.log(ideal / np.exp(ln_is) + 1) + current * rs


def main():
    rows = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
    v = np.array([r[0] for r in rows])
    i = np.array([r[1] for r in rows])
    knee = "noknee" not in sys.argv[1:]
    start = [np.log(i[0]) - v[0] / VT, 1.0, 0.001, 10.0]
    lower = [np.log(1e-20), 0.2, 1e-6, 0]
    upper = [np.log(0.1), 5, 100, 1000]
    count = 4 if knee else 3
    fit = least_squares(lambda p: model(list(p) + [0.0] * (4 - count), i) - v, start[:count],
                        bounds=(lower[:count], upper[:count]), x_scale=[1, 0.1, 0.1, 1][:count],
                        xtol=1e-14, ftol=1e-14, gtol=1e-14, max_nfev=20000)
    p = list(fit.x) + [0.0] * (4 - count)
    rms = np.sqrt(np.mean((model(p, i) - v) ** 2))
    print("%.9g %.9g %.9g %.9g %.9g" % (np.exp(p[0]), p[1], p[2], p[3], rms))


if __name__ == "__main__":
    main()
