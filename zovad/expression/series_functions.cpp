// Whole-series functions of the trace evaluation (see the header).
#include "zovad/expression/series_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/expression/search_command.h"

namespace {

constexpr double kZero = 1e-30;

bool Missing(double v) { return v > kMissingLimit; }
double PresentOrZero(double v) { return Missing(v) ? 0 : v; }
double NonZero(double h) { return h == 0 ? kZero : h; }

// value / span, with a span below 1e-30 giving +-1e30 by the value's sign
// (0 for 0).
double PerSpan(double value, double span) {
  if (std::fabs(span) >= kZero) return value / span;
  return value > 0 ? kRangeStart : value < 0 ? -kRangeStart : 0;
}

}  // namespace

double ComplexMagnitude(double re, double im) { return std::max(std::sqrt(re * re + im * im), kZero); }

double ComplexPhaseDeg(double re, double im) {
  if (std::sqrt(re * re + im * im) < 1e-20) return 0;
  return std::atan2(im, re) * kDegreesPerRadian;
}

void SeriesDerivative(const double* v, const double* x, int n, double* out) {
  if (n <= 0) return;
  if (n == 1) {
    out[0] = 0;
    return;
  }
  if (n == 2) {
    out[0] = out[1] = (v[1] - v[0]) / NonZero(x[1] - x[0]);
    return;
  }
  // One pass that may write over v: the values still needed (the previous
  // and the current one) are kept aside before their slots are written.
  auto step = [&](int i) { return NonZero(x[i + 1] - x[i]); };
  double h0 = step(0), h1 = step(1);
  double s0 = (v[1] - v[0]) / h0, s1 = (v[2] - v[1]) / h1;
  const double first = s0 - (s1 - s0) * (h0 / 2) / (h0 / 2 + h1 / 2);
  const double second = Missing(v[2]) ? s0 : (v[2] - v[0]) / NonZero(x[2] - x[0]);
  double current = v[2];  // v[i] of the point being written
  const bool firstMissing = Missing(v[0]), secondMissing = Missing(v[1]);
  out[0] = firstMissing ? 0 : first;
  out[1] = secondMissing ? 0 : second;
  // s0, h0: the step into point i; s1, h1: the step out of it.
  for (int i = 2; i + 1 < n; ++i) {
    h0 = h1;
    s0 = s1;
    h1 = step(i);
    const double next = v[i + 1];
    s1 = (next - current) / h1;
    const double d = Missing(next) ? s0 : (s0 * h1 + s1 * h0) / (h0 + h1);
    out[i] = Missing(current) ? 0 : d;
    current = next;
  }
  // The last point: the last slope extrapolated from the one before it.
  const double last = s1 + (s1 - s0) * (h1 / 2) / (h0 / 2 + h1 / 2);
  out[n - 1] = Missing(current) ? 0 : last;
}

void SeriesIntegral(const double* v, const double* x, int n, double* out) {
  double sum = 0;
  double previous = n > 0 ? PresentOrZero(v[0]) : 0;
  for (int i = 0; i < n; ++i) {
    const double value = PresentOrZero(v[i]);
    if (i > 0) sum += (x[i] - x[i - 1]) * (value + previous) / 2;
    if (Missing(sum)) sum = 0;
    previous = value;
    out[i] = sum;
  }
}

void SeriesAverage(const double* v, const double* x, int n, double* out) {
  if (n <= 0) return;
  const double first = v[0];
  SeriesIntegral(v, x, n, out);
  for (int i = 1; i < n; ++i) out[i] = PerSpan(out[i], x[i] - x[0]);
  out[0] = first;
}

void SeriesRms(const double* re, const double* im, const double* x, int n, double* out) {
  if (n <= 0) return;
  std::vector<double> squares(n);
  for (int i = 0; i < n; ++i) {
    const double r = PresentOrZero(re[i]), j = im ? PresentOrZero(im[i]) : 0;
    squares[i] = r * r + j * j;
  }
  // abs(v0) of the sample as it is: a missing first value stays missing.
  const double first = std::hypot(re[0], im ? im[0] : 0.0);
  SeriesIntegral(squares.data(), x, n, out);
  for (int i = 1; i < n; ++i) {
    const double span = x[i] - x[0];
    out[i] = std::fabs(span) >= kZero ? std::sqrt(std::max(out[i] / span, 0.0)) : (out[i] > 0 ? kRangeStart : 0);
  }
  out[0] = first;
}

void SeriesMax(const double* v, int n, double* out) {
  double top = -kRangeStart;
  for (int i = 0; i < n; ++i)
    if (!Missing(v[i])) top = std::max(top, v[i]);
  std::fill(out, out + n, top);
}

void SeriesMin(const double* v, int n, double* out) {
  double bottom = kRangeStart;
  for (int i = 0; i < n; ++i)
    if (!Missing(v[i])) bottom = std::min(bottom, v[i]);
  std::fill(out, out + n, bottom);
}

void SeriesAverageX(const double* v, const double* x, int n, double d, double* out) {
  std::vector<double> integral(n);
  SeriesIntegral(v, x, n, integral.data());
  std::vector<double> result(v, v + n);
  for (int i = 1; i < n; ++i) {
    if (v[i] >= kMissingValue) continue;
    int first = i, count = 1;
    for (int j = i - 1; j >= 0 && std::fabs(x[i] - x[j]) <= d; --j) {
      if (v[j] >= kMissingValue) continue;
      first = j;
      ++count;
    }
    if (count == 2) result[i] = (v[first] + v[i]) / 2;
    else if (count > 2) result[i] = PerSpan(integral[i] - integral[first], x[i] - x[first]);
  }
  std::copy(result.begin(), result.end(), out);
}

void SeriesEnvelope(const double* v, const double* x, int n, bool upper, int consecutive, double* out) {
  std::vector<double> result(n, kMissingValue);
  int from = 0;
  while (from < n && Missing(v[from])) ++from;
  // The search engine finds each next peak (trough) from the point after
  // the one found before; the extent of the points is taken once.
  char command[32];
  std::snprintf(command, sizeof command, upper ? "sf#%d#pe" : "sf#%d#tr", consecutive);
  const SearchExtent extent = SearchExtentOf(x, v, n);
  SearchRequest request;
  request.startIndex = from - 1;
  int previous = -1;
  // Fewer than one consecutive point finds nothing (without the search's
  // message: the evaluation shows none).
  for (; consecutive >= 1;) {
    std::string text = command;
    double fx = kMissingValue, fy = kMissingValue;
    int found = 0, consumed = 0;
    if (SearchCommandRunOver(&text, x, v, n, extent, request, &fx, &fy, &found, &consumed) != kSearchFound) break;
    result[found] = v[found];
    if (previous >= 0) {
      const double span = NonZero(x[found] - x[previous]);
      for (int i = previous + 1; i < found; ++i)
        result[i] = v[previous] + (v[found] - v[previous]) * (x[i] - x[previous]) / span;
    }
    previous = found;
    request.startIndex = found;
  }
  std::copy(result.begin(), result.end(), out);
}

void SeriesPhase(const double* re, const double* im, int n, double* out) {
  double offset = 0, last = 0;
  for (int i = 0; i < n; ++i) {
    const double phase = ComplexPhaseDeg(re[i], im ? im[i] : 0);
    if (i > 0 && phase - last > 180) offset -= 360;
    if (i > 0 && phase - last < -180) offset += 360;
    last = phase;
    out[i] = phase + offset;
  }
}

void SeriesGroupDelay(const double* re, const double* im, const double* x, int n, double* out) {
  std::vector<double> cycles(n);
  SeriesPhase(re, im, n, cycles.data());
  for (double& c : cycles) c *= -1.0 / 360;
  SeriesDerivative(cycles.data(), x, n, out);
}
