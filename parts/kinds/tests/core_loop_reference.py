# Independent reference for the core's hysteresis loop: the 501 fields of the
# loop (virgin curve 0 -> +Hpk, down to -Hpk, up to +Hpk, in steps of Hpk/100),
# the irreversible magnetization carried from field to field by scipy's
# solve_ivp of dMirr/dH = max(0, d (Man - Mirr)) / K, Man = MS H / (A + |H|),
# and B = (H + M) mu0 1e4 gauss with M = (C Man + Mirr) / (C + 1).
# Arguments: MS A C K Hpk (oersted). Output: one "H B" line per point.
import sys
from scipy.integrate import solve_ivp

ms, a, c, k, hpk = map(float, sys.argv[1:6])
oe = 0.0125663706144  # oersted per A/m


def field(j):
    x = j % 100
    if (j // 100) % 2 == 1:
        x = 100 - x
    return hpk * (1 if (j // 200) % 2 == 0 else -1) * x / 100


def man(h):
    return ms * h / (a + abs(h))


mirr = 0.0
previous = 0.0
for j in range(501):
    h = field(j) / oe
    if j > 0 and h != previous:
        d = 1.0 if h > previous else -1.0
        r = solve_ivp(lambda x, m: [max(0.0, d * (man(x) - m[0])) / k], (previous, h), [mirr],
                      method="DOP853", rtol=1e-12, atol=1e-9 * ms)
        mirr = r.y[0][-1]
    previous = h
    m = (c * man(h) + mirr) / (c + 1)
    print(repr(field(j)), repr((m + h) * oe))
