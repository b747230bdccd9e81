#!/usr/bin/python3
"""Independent reference values for the model editor's numeric helpers.

Reads lines "<kind> <numbers...>" from the file named by the first argument
and prints one value per line (17 significant digits):
  root <function> <x1> <x2>           scipy.optimize.brentq at xtol 1e-14
  ode <function> <length> <x0> <y0>   scipy.integrate.solve_ivp (DOP853, rtol 1e-12)
  expei <x>                           exp(-x) * scipy.special.expi(x)
  vj <T> <VJ> | cj <T> <CJO> <VJ> <M> | is <T> <IS> <EG> <N> <XTI>
      the semiconductor temperature formulas written out from their
      definitions with numpy
  fit <t,y pairs...>                  scipy.optimize.curve_fit of a*exp(b t)
  newton                              scipy.optimize.fsolve of the test system
"""
import sys

import numpy as np
from scipy import integrate, optimize, special

ROOTS = {
    "tanh_half": lambda x: np.tanh(x) - 0.5,
    "cubic": lambda x: x**3 - 2 * x - 5,
    "cos_minus_x": lambda x: np.cos(x) - x,
    "exp_ten": lambda x: np.exp(x) - 10,
}
SLOPES = {
    "decay": lambda x, y: -2 * y,
    "growth_x": lambda x, y: x * y,
    "constant": lambda x, y: 1.0,
    "logistic": lambda x, y: y * (1 - y),
    "one_plus_y": lambda x, y: 1 + y,
}
TNOM = 300.15
K_OVER_Q = 8.617086918058125e-05


def band_gap(t):
    return 1.16 - 0.000702 * t * t / (t + 1108)


def vj(t, v):
    r = t / TNOM
    return v * r - 3 * t * K_OVER_Q * np.log(r) - band_gap(TNOM) * r + band_gap(t)


def answer(words):
    kind, args = words[0], words[1:]
    nums = [float(w) for w in args[1:]] if kind in ("root", "ode") else [float(w) for w in args]
    if kind == "root":
        return optimize.brentq(ROOTS[args[0]], nums[0], nums[1], xtol=1e-14)
    if kind == "ode":
        length, x0, y0 = nums
        sol = integrate.solve_ivp(lambda x, y: [SLOPES[args[0]](x, y[0])], (x0, x0 + length), [y0],
                                  method="DOP853", rtol=1e-12, atol=1e-14)
        return sol.y[0][-1]
    if kind == "expei":
        return np.exp(-nums[0]) * special.expi(nums[0])
    if kind == "vj":
        return vj(*nums)
    if kind == "cj":
        t, cjo, v, m = nums
        return cjo * (1 + m * (0.0004 * (t - TNOM) + 1 - vj(t, v) / v))
    if kind == "is":
        t, i_s, eg, n, xti = nums
        r = t / TNOM
        return i_s * np.exp(np.log(r) * xti / n + (r - 1) * eg / (n * t * K_OVER_Q))
    if kind == "fit":
        t = np.array(nums[0::2])
        y = np.array(nums[1::2])
        (a, b), _ = optimize.curve_fit(lambda t, a, b: a * np.exp(b * t), t, y, p0=(1, -1))
        return "%.17g %.17g" % (a, b)
    if kind == "newton":
        # x0^2 + x1^2 = 2.5, x0 * x1 = 0.75 (roots 1.5, 0.5), from (1.2, 0.8).
        sol = optimize.fsolve(lambda v: [v[0]**2 + v[1]**2 - 2.5, v[0] * v[1] - 0.75], [1.2, 0.8],
                              xtol=1e-14)
        return "%.17g %.17g" % (sol[0], sol[1])
    raise ValueError(kind)


with open(sys.argv[1]) as cases:
    for line in cases:
        if line.strip():
            value = answer(line.split())
            print(value if isinstance(value, str) else "%.17g" % value)
