# Independent reference for the core's irreversible magnetization: integrates
# its slope dM/dH = max(0, d (Man(H) - M)) / K, d the direction the field
# moves in and Man(H) = MS H / (A + |H|), with scipy's solve_ivp.
# Input lines: "MS A K M1 H1 H2"; output lines: M2 for each.
import sys
from scipy.integrate import solve_ivp

for line in open(sys.argv[1]):
    f = line.split()
    if len(f) != 6:
        continue
    ms, a, k, m1, h1, h2 = map(float, f)
    if h1 == h2:
        print(repr(m1))
        continue
    d = 1.0 if h2 > h1 else -1.0

    def slope(h, m):
        man = ms * h / (a + abs(h))
        return [max(0.0, d * (man - m[0])) / k]

    r = solve_ivp(slope, (h1, h2), [m1], method="DOP853", rtol=1e-12, atol=1e-9 * ms,
                  max_step=abs(h2 - h1) / 200)
    print(repr(r.y[0][-1]))
