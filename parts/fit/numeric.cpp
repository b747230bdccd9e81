/*
 * Provides root finding, integration, the exponential integral, temperature formulas, text parsing
 * and plot mapping as free functions that keep no state between calls. atanhByRoot runs on ZBRENT,
 * and the junction formulas build on thermalVoltage and siliconBandGap. Several functions report
 * failure through an ordinary number, such as -1 or 0, so callers have to allow for that value.
 * holdsNumber exists to tell a parsed -1 from text without a number.
 */
#include "parts/fit/numeric.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/msgbox.h"
#include "common/numbers.h"
#include "parts/fit/fit_ids.h"
#include "plot/model/coordinates.h"
#include "plot/model/plot_records.h"

namespace {

constexpr int kRootIterations = 100;
constexpr int kRungeKuttaPasses = 100;
constexpr double kEulerGamma = 0.5772156649015329;

}  // namespace

double thermalVoltage(double T) { return T * BOLTZMANN_OVER_Q; }

double siliconBandGap(double T) { return 1.16 - 0.000702 * T * T / (T + 1108.0); }

double ZBRENT(const std::function<double(double)>& f, double x1, double x2, double tolerance) {
  double a = x1;
  double b = x2;
  double fa = f(a);
  double fb = f(b);
  // A product of 0 passes, so a root lying exactly on an end is found and returned.
  if (fa * fb > 0.0) return -1.0;
  // c is the other end of the bracket [b, c]; d the last step, e the one
  // before it (a step is only trusted while it keeps shrinking fast enough).
  double c = b;
  double fc = fb;
  double d = b - a;
  double e = d;
  for (int iteration = 0; iteration < kRootIterations; ++iteration) {
    // The root must stay between b and c. When their values share a sign, c goes back to the
    // previous point a, which lies across the root.
    if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    // Keeps b as the end with the smaller |f|, since b is the estimate that gets returned.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    // The part relative to b keeps the limit above rounding error even for a tolerance of 0.
    const double tol1 = 6e-8 * std::fabs(b) + 0.5 * tolerance;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      // Interpolation: secant when only two points differ, else inverse
      // quadratic through a, b and c.
      const double s = fb / fa;
      double p;
      double q;
      if (a == c) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        const double qa = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * xm * qa * (qa - r) - (b - a) * (r - 1.0));
        q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
      }
      // The sign moves into q, so p is not negative and the tests below can compare sizes.
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      const double limitInside = 3.0 * xm * q - std::fabs(tol1 * q);
      const double limitShrink = std::fabs(e * q);
      // The interpolated step is taken only if it stays within about three quarters of the way
      // from b to c and is less than half the step before last. Otherwise the bracket is bisected.
      if (2.0 * p < std::fmin(limitInside, limitShrink)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    // Moves by at least tol1, because a smaller step would evaluate f at practically the same
    // point.
    if (std::fabs(d) > tol1)
      b += d;
    else
      b += xm >= 0.0 ? std::fabs(tol1) : -std::fabs(tol1);
    fb = f(b);
  }
  MsgBoxWarningId(IDS_FIT_ZBRENT_ITERATIONS, nullptr);
  return b;
}

double rtsafe(const std::function<void(double x, double* f, double* df)>& funcd, double x1,
              double x2, double accuracy) {
  double fl = 0.0;
  double fh = 0.0;
  double df = 0.0;
  funcd(x1, &fl, &df);
  funcd(x2, &fh, &df);
  if (fl * fh >= 0.0) return -1.0;
  double xl = x1;
  double xh = x2;
  // Orients the bracket so that f is negative at xl and positive at xh, whichever way round the
  // ends were given. The update at the end of the loop relies on this.
  if (fl >= 0.0) {
    xl = x2;
    xh = x1;
  }
  double x = 0.5 * (x1 + x2);
  double dxold = std::fabs(x2 - x1);
  double dx = dxold;
  double f = 0.0;
  funcd(x, &f, &df);
  for (int iteration = 0; iteration < kRootIterations; ++iteration) {
    // True when the Newton step would land on or outside an end of the bracket.
    const bool leaves = ((x - xh) * df - f) * ((x - xl) * df - f) >= 0.0;
    // True when the Newton step would exceed half the step before last. A zero df makes this or
    // the test above true, so the division by df is not reached with it.
    const bool slow = std::fabs(2.0 * f) > std::fabs(dxold * df);
    dxold = dx;
    if (leaves || slow) {
      dx = 0.5 * (xh - xl);
      const double before = x;
      x = xl + dx;
      // The step was lost in rounding, so x can get no closer.
      if (x == before) return x;
    } else {
      dx = f / df;
      const double before = x;
      x -= dx;
      if (x == before) return x;
    }
    if (std::fabs(dx) < accuracy) return x;
    funcd(x, &f, &df);
    if (f < 0.0)
      xl = x;
    else
      xh = x;
  }
  return x;
}

double atanhByRoot(double a) {
  // Written as a negation so that NaN is refused too.
  if (!(a > -1.0 && a < 1.0)) return 0.0;
  const double x = ZBRENT([a](double v) { return std::tanh(v) - a; }, -20.0, 20.0, 1e-6);
  return x == -1.0 ? 0.0 : x;
}

double integrateRK(const RungeKuttaDerivative& derivative, double length, double x0, double y0) {
  if (!(length > 0.0)) return y0;
  const double end = x0 + length;
  double x = x0;
  double y = y0;
  double h = length;
  bool stop = false;
  // Refused steps count as passes as well. If the passes run out, the y reached so far is
  // returned.
  for (int pass = 0; pass < kRungeKuttaPasses; ++pass) {
    const double remaining = end - x;
    const bool last = h >= remaining;
    if (last) h = remaining;
    const double k1 = h * derivative(x, y, &stop);
    const double k2 = h * derivative(x + 0.5 * h, y + 0.5 * k1, &stop);
    const double k3 = h * derivative(x + 0.5 * h, y + 0.5 * k2, &stop);
    const double k4 = h * derivative(x + h, y + k3, &stop);
    const double d = (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    // The error is relative to y; where y is 0 it is taken relative to the
    // increment instead, else every step from 0 would be refused and the
    // integral would stay at its start.
    double error;
    // The error is the gap between the Runge-Kutta increment d and the plain Euler increment k1.
    // For dy/dx = -2y from y = 1 over length 1, steps of 1 and 0.25 are refused and 0.0625 is
    // accepted.
    if (y != 0.0)
      error = std::fabs((d - k1) / y);
    else
      error = d != 0.0 ? std::fabs((d - k1) / d) : 0.0;
    // The negated comparison also catches a NaN increment.
    if (error > 0.01 || !(std::fabs(d) <= 1e20)) {
      h *= 0.25;
      // A stop raised during a refused try does not count, since the step is repeated with a
      // smaller h.
      stop = false;
      continue;
    }
    // Set to end itself on the last step, so rounding in x + h leaves no remainder.
    x = last ? end : x + h;
    y += d;
    if (stop || last) break;
    h *= 2.0;
  }
  return y;
}

double expEi(double x) {
  if (x == 0.0) return 0.0;
  // Near 0, Ei(x) is ln|x| plus Euler's constant plus the sum of x^k / (k k!).
  if (std::fabs(x) <= 1.0) {
    double sum = 0.0;
    // Below about 4e-16 in size x vanishes beside the logarithm, so the sum is left at 0.
    if (0.5 * x * x >= 2e-16 * std::fabs(x)) {
      double power = 1.0;  // x^k / k!
      for (int k = 1; k < 200; ++k) {
        power *= x / k;
        const double term = power / k;
        sum += term;
        if (std::fabs(term) < 1e-16 * std::fabs(sum)) break;
      }
    } else {
      sum = 0.0;
    }
    return (std::log(std::fabs(x)) + kEulerGamma + sum) / std::exp(x);
  }
  if (x > 1.0 && x <= 50.0) {
    const double lnx = std::log(x);
    double sum = std::exp(-x) * (x + lnx + kEulerGamma);
    double lnFactorial = 0.0;
    for (int k = 2; k < 1000; ++k) {
      lnFactorial += std::log(static_cast<double>(k));
      // The factor e^-x is taken inside the exponent, so large powers and factorials cancel before
      // they can overflow. The term for k = 1 is the x in the starting sum.
      const double term = std::exp(k * lnx - lnFactorial - std::log(static_cast<double>(k)) - x);
      sum += term;
      if (term < 1e-16 * std::fabs(sum)) break;
    }
    return sum;
  }
  // Continued fraction of e^z E1(z) at z = -x, evaluated from its deepest
  // level up: g = -x + k / (1 + k / g).
  double g = -x;
  for (int k = 15; k >= 1; --k) g = -x + k / (1.0 + k / g);
  return -1.0 / g;
}

double tempJunctionPotential(double T, double VJ) {
  // At T = TNOM the ratio is 1, the logarithm vanishes and the band gaps cancel, which leaves VJ.
  const double ratio = T / TNOM;
  return VJ * ratio - 3.0 * thermalVoltage(T) * Ln(ratio) - siliconBandGap(TNOM) * ratio +
         siliconBandGap(T);
}

double tempJunctionCap(double T, double CJO, double VJ, double M) {
  // VJ is a divisor and must not be 0.
  return CJO * (1.0 + M * (0.0004 * (T - TNOM) + 1.0 - tempJunctionPotential(T, VJ) / VJ));
}

double tempSatCurrent(double T, double IS, double EG, double N, double XTI) {
  const double ratio = T / TNOM;
  return IS * Expn(Ln(ratio) * XTI / N + (ratio - 1.0) * EG / (N * thermalVoltage(T)));
}

double parseValue(const char* text) {
  if (text == nullptr) return -1.0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  // A word such as nan or inf is not a number of a model text.
  if (end == text || !std::isfinite(value)) return -1.0;
  const auto letter = [end](int i) { return std::toupper(static_cast<unsigned char>(end[i])); };
  // Only the start of the suffix counts: 10pF is 1e-11, and a lone F means femto, not farad.
  switch (letter(0)) {
    case 'F': return value * 1e-15;
    case 'P': return value * 1e-12;
    case 'N': return value * 1e-9;
    case 'U': return value * 1e-6;
    case 'M':
      // The second letter is checked first so that a text ending after M is not read past its
      // terminator. 2meg gives 2e6, while 1Mil falls through to 1e-3.
      if (letter(1) != 0 && letter(2) == 'G') return value * 1e6;
      return value * 1e-3;
    case 'K': return value * 1e3;
    case 'G': return value * 1e9;
    case 'T': return value * 1e12;
    case 'D':
      // A decibel value outside 0 to 600 yields the neutral factor 1.
      if (letter(1) == 'B') return value >= 0.0 && value <= 600.0 ? std::pow(10.0, value * 0.05) : 1.0;
      return value;
    default: return value;
  }
}

bool holdsNumber(const char* text) {
  if (text == nullptr) return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end != text && std::isfinite(value);
}

namespace {

bool BeginsWith(const char* text, const char* prefix) {
  // A text shorter than the prefix fails at its terminator, so nothing beyond it is read.
  for (; *prefix != 0; ++text, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
      return false;
  return true;
}

}  // namespace

char axisUnitLetter(const char* name) {
  if (name == nullptr) return 'x';
  switch (std::toupper(static_cast<unsigned char>(name[0]))) {
    case 'V': return 'V';
    case 'I': return 'A';
    case 'C': return 'F';
    case 'F': return 'h';
    case 'T': return 's';
    default: break;
  }
  if (BeginsWith(name, "Phase")) return static_cast<char>(0xB0);
  return 'x';
}

namespace {

bool WithinSpan(const PlotAxis& axis, double d) {
  // Device start may exceed device end, as on a vertical axis running from 400 up to 100.
  const double low = std::fmin(axis.deviceStart, axis.deviceEnd);
  const double high = std::fmax(axis.deviceStart, axis.deviceEnd);
  return d >= low && d <= high;
}

int DeviceCoordinate(double d) {
  constexpr double kLimit = 32767.0;
  // The limits come before the cast, since converting an out-of-range double to int is undefined.
  // NaN also ends up here.
  if (!(d >= -kLimit)) return -32767;
  if (d > kLimit) return 32767;
  return static_cast<int>(std::floor(d + 0.5));
}

}  // namespace

bool mapPointToDevice(double x, double y, const PlotAxis& xAxis, const PlotAxis& yAxis, int* deviceX,
                      int* deviceY) {
  const double dx = AxisWorldToDevice(xAxis, x, 0);
  const double dy = AxisWorldToDevice(yAxis, y, 0);
  // One axis that is not auto-scaled is enough to have both coordinates checked.
  if ((xAxis.rangeMode != kRangeAuto || yAxis.rangeMode != kRangeAuto) &&
      (!WithinSpan(xAxis, dx) || !WithinSpan(yAxis, dy)))
    return false;
  if (deviceX != nullptr) *deviceX = DeviceCoordinate(dx);
  if (deviceY != nullptr) *deviceY = DeviceCoordinate(dy);
  return true;
}
