// A value with its partial derivatives with respect to the three controlling
// voltages of a MOSFET evaluation (vgs, vds, vbs), for the level routines of
// devices/mosfet_levels.h. The channel equations are written once on these values;
// the conductances and capacitances are then the exact derivatives of the
// currents and charges as computed, region by region, so the load's Jacobian
// matches its right-hand side wherever the model is smooth.
#pragma once

#include <cmath>

struct MosGrad {
  double v = 0.0;              // value
  double d[3] = {0.0, 0.0, 0.0};  // d/dvgs, d/dvds, d/dvbs

  constexpr MosGrad() = default;
  constexpr MosGrad(double value) : v(value) {}  // NOLINT: constants mix freely
  constexpr MosGrad(double value, double dg, double dd, double db) : v(value), d{dg, dd, db} {}

  // The independent variable number i (0 vgs, 1 vds, 2 vbs) at value x.
  static constexpr MosGrad Var(double x, int i) {
    MosGrad r(x);
    r.d[i] = 1.0;
    return r;
  }
  double dg() const { return d[0]; }
  double dd() const { return d[1]; }
  double db() const { return d[2]; }
};

// f(a) with f'(a) = slope.
inline MosGrad MosChain(const MosGrad& a, double value, double slope) {
  return MosGrad(value, slope * a.d[0], slope * a.d[1], slope * a.d[2]);
}

inline MosGrad operator-(const MosGrad& a) { return MosGrad(-a.v, -a.d[0], -a.d[1], -a.d[2]); }
inline MosGrad operator+(const MosGrad& a, const MosGrad& b) {
  return MosGrad(a.v + b.v, a.d[0] + b.d[0], a.d[1] + b.d[1], a.d[2] + b.d[2]);
}
inline MosGrad operator-(const MosGrad& a, const MosGrad& b) {
  return MosGrad(a.v - b.v, a.d[0] - b.d[0], a.d[1] - b.d[1], a.d[2] - b.d[2]);
}
inline MosGrad operator*(const MosGrad& a, const MosGrad& b) {
  return MosGrad(a.v * b.v, a.d[0] * b.v + a.v * b.d[0], a.d[1] * b.v + a.v * b.d[1],
                 a.d[2] * b.v + a.v * b.d[2]);
}
inline MosGrad operator/(const MosGrad& a, const MosGrad& b) {
  const double q = a.v / b.v;
  const double inv = 1.0 / b.v;
  return MosGrad(q, (a.d[0] - q * b.d[0]) * inv, (a.d[1] - q * b.d[1]) * inv,
                 (a.d[2] - q * b.d[2]) * inv);
}
inline MosGrad operator+(const MosGrad& a, double b) { return MosGrad(a.v + b, a.d[0], a.d[1], a.d[2]); }
inline MosGrad operator+(double a, const MosGrad& b) { return b + a; }
inline MosGrad operator-(const MosGrad& a, double b) { return MosGrad(a.v - b, a.d[0], a.d[1], a.d[2]); }
inline MosGrad operator-(double a, const MosGrad& b) { return MosGrad(a - b.v, -b.d[0], -b.d[1], -b.d[2]); }
inline MosGrad operator*(const MosGrad& a, double b) {
  return MosGrad(a.v * b, a.d[0] * b, a.d[1] * b, a.d[2] * b);
}
inline MosGrad operator*(double a, const MosGrad& b) { return b * a; }
inline MosGrad operator/(const MosGrad& a, double b) { return a * (1.0 / b); }
inline MosGrad operator/(double a, const MosGrad& b) {
  const double q = a / b.v;
  return MosChain(b, q, -q / b.v);
}

inline MosGrad sqrt(const MosGrad& a) {
  const double s = std::sqrt(a.v);
  return MosChain(a, s, s > 0.0 ? 0.5 / s : 0.0);
}
// a^p for a > 0 (a constant exponent).
inline MosGrad pow(const MosGrad& a, double p) {
  const double r = std::pow(a.v, p);
  return MosChain(a, r, a.v != 0.0 ? p * r / a.v : 0.0);
}
inline MosGrad log(const MosGrad& a) { return MosChain(a, std::log(a.v), 1.0 / a.v); }
inline MosGrad atan(const MosGrad& a) { return MosChain(a, std::atan(a.v), 1.0 / (1.0 + a.v * a.v)); }
inline MosGrad cos(const MosGrad& a) { return MosChain(a, std::cos(a.v), -std::sin(a.v)); }
inline MosGrad tanh(const MosGrad& a) {
  const double t = std::tanh(a.v);
  return MosChain(a, t, 1.0 - t * t);
}
inline MosGrad fabs(const MosGrad& a) { return a.v < 0.0 ? -a : a; }
// The real cube root (of either sign).
inline MosGrad cbrt(const MosGrad& a) {
  const double r = std::cbrt(a.v);
  return MosChain(a, r, r != 0.0 ? 1.0 / (3.0 * r * r) : 0.0);
}
// The larger (first on a tie) and the smaller of two values, with the
// derivatives of the one taken.
inline MosGrad MosMax(const MosGrad& a, const MosGrad& b) { return b.v > a.v ? b : a; }
inline MosGrad MosMin(const MosGrad& a, const MosGrad& b) { return b.v < a.v ? b : a; }
