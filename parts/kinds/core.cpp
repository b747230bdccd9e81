#include "parts/kinds/core.h"

#include <cmath>

namespace {

coreWorkValues g_coreWork;

// e^(-x) Ei(x), Ei the exponential integral (principal value for x > 0).
double coreExpEi(double x) {
  constexpr double euler = 0.5772156649015329;
  if (x == 0) return 0;
  if (std::fabs(x) <= 1) {
    // Ei(x) = euler + ln|x| + sum x^k / (k k!).
    double sum = 0;
    if (x * x / 2 >= 2e-16 * std::fabs(x)) {
      double power = 1;  // x^k / k!
      for (int k = 1; k < 100; ++k) {
        power *= x / k;
        const double term = power / k;
        sum += term;
        if (std::fabs(term) < 1e-16 * std::fabs(sum)) break;
      }
    }
    return (std::log(std::fabs(x)) + euler + sum) / std::exp(x);
  }
  if (x > 1 && x <= 50) {
    // The same series with each term scaled by e^(-x) before it is added,
    // so that no term overflows.
    const double lnx = std::log(x);
    double sum = std::exp(-x) * (x + lnx + euler);
    double lnFactorial = 0;
    for (int k = 2; k < 1000; ++k) {
      lnFactorial += std::log(static_cast<double>(k));
      const double term = std::exp(k * lnx - lnFactorial - std::log(static_cast<double>(k)) - x);
      sum += term;
      if (term < 1e-16 * sum) break;
    }
    return sum;
  }
  // Continued fraction of e^y E1(y) with y = -x, 15 levels deep:
  // 1 / (y + 1/(1 + 1/(y + 2/(1 + 2/(y + ...))))); Ei(x) = -E1(-x).
  const double y = -x;
  double g = y;
  for (int k = 15; k >= 1; --k) g = y + k / (1 + k / g);
  return -1 / g;
}

}  // namespace

coreWorkValues& coreWork() { return g_coreWork; }

double coreAnhysteretic(double h, double* slope) {
  const coreWorkValues& w = g_coreWork;
  const double d = w.a + std::fabs(h);
  if (slope) *slope = w.ms * w.a / (d * d);
  return w.ms * h / d;
}

double coreIrreversible(double m1, double h1, double h2, double* slope) {
  const coreWorkValues& w = g_coreWork;
  if (w.k <= 0) return coreAnhysteretic(h2, slope);
  if ((h1 < 0 && h2 > 0) || (h1 > 0 && h2 < 0)) {
    // Through zero field in two moves, so each stays on one side.
    const double m0 = coreIrreversible(m1, h1, 0, slope);
    return coreIrreversible(m0, 0, h2, slope);
  }
  if (h1 <= 0 && h2 <= 0 && (h1 < 0 || h2 < 0)) {
    // The curve is odd: solve the mirrored move (the slope is even).
    return -coreIrreversible(-m1, -h1, -h2, slope);
  }
  if (h2 == h1) return m1;
  // The field at which the anhysteretic curve passes m1: the walls move only
  // once the field has gone past it in the direction of travel.
  const double h = m1 * w.a / (w.ms - m1);
  double d, b;
  if (h2 < h1) {
    if (h2 >= h) {
      if (slope) *slope = 0;
      return m1;
    }
    d = -1;
    b = h1 > h ? h : h1;
  } else {
    if (h2 <= h) {
      if (slope) *slope = 0;
      return m1;
    }
    d = 1;
    b = h1 < h ? h : h1;
  }
  // dM/dH = (Man - M) / (d K) integrated from b to h2 in closed form.
  const double m = 1 / (d * w.k);
  const double u = std::exp((b - h2) * m);
  const double m2 =
      ((coreExpEi((w.a + b) * m) * u - coreExpEi((w.a + h2) * m)) * w.a * m - u + 1) * w.ms + u * m1;
  if (slope) *slope = m * (w.ms * h2 / (h2 + w.a) - m2);
  return m2;
}

double coreLoopField(int j, double hpk) {
  int x = j % 100;
  if ((j / 100) % 2 == 1) x = 100 - x;
  const double sign = (j / 200) % 2 == 0 ? 1 : -1;
  // x / 100 is exactly 1 at the last point, which therefore is +hpk itself.
  return hpk * (sign * x / 100);
}
