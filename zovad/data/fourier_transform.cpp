// The Fourier transform of the viewer's Fourier view (see the header). The
// halving count and the twiddle factors belong to the last set-up and are
// shared by every trace transformed after it.
#include "zovad/data/fourier_transform.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "plot/model/x_axis_data.h"
#include "zovad/expression/macro_expansion.h"
#include "zovad/expression/series_functions.h"

namespace {

struct FourierState {
  int halvings = 0;                 // M: N = 2^M
  std::vector<double> twiddleRe;    // e^(-i 2 pi e / N) for e = 0 ... N/2 - 1
  std::vector<double> twiddleIm;
};
FourierState g_fourier;

constexpr double kZero = 1e-30;
constexpr double kLimit = 1e30;

int Size() { return 1 << g_fourier.halvings; }

// X(a+i) = u + w, X(c+i) = (u - w) W with W the twiddle of exponent i 2^depth.
void Butterfly(double* re, double* im, int a, int c, int i, int depth) {
  const double ur = re[a + i], ui = im[a + i];
  const double wr = re[c + i], wi = im[c + i];
  re[a + i] = ur + wr;
  im[a + i] = ui + wi;
  const double dr = ur - wr, di = ui - wi;
  const std::size_t e = static_cast<std::size_t>(i) << depth;
  assert(e < g_fourier.twiddleRe.size() || (e == 0 && g_fourier.twiddleRe.empty()));
  const double tr = e == 0 ? 1 : g_fourier.twiddleRe[e];
  const double ti = e == 0 ? 0 : g_fourier.twiddleIm[e];
  re[c + i] = dr * tr - di * ti;
  im[c + i] = dr * ti + di * tr;
}

int ReverseBits(int i, int bits) {
  int r = 0;
  for (int k = 0; k < bits; ++k, i >>= 1) r = (r << 1) | (i & 1);
  return r;
}

double Limited(double v) {
  if (v > kLimit) return kLimit;
  if (v < -kLimit) return -kLimit;
  return std::fabs(v) < kZero ? 0 : v;
}

// The letters that choose the output form: after a leading V, I, B or H and
// its blanks; otherwise after the first character and the run of blanks and
// V, I, B, H letters behind it; a text starting with IMG whole.
std::size_t FormLettersStart(const std::string& t) {
  auto upper = [&](std::size_t k) { return k < t.size() ? std::toupper(static_cast<unsigned char>(t[k])) : 0; };
  if (upper(0) == 'I' && upper(1) == 'M' && upper(2) == 'G') return 0;
  auto isQuantity = [](int c) { return c == 'V' || c == 'I' || c == 'B' || c == 'H'; };
  std::size_t k = 1;
  if (isQuantity(upper(0))) {
    while (k < t.size() && t[k] == ' ') ++k;
    return k;
  }
  while (k < t.size() && (t[k] == ' ' || isQuantity(upper(k)))) ++k;
  return k;
}

}  // namespace

int FourierPointCount(int n) {
  int m = 0;
  while (m < 30 && (1 << m) < n) ++m;
  g_fourier.halvings = m;
  return 1 << m;
}

int FourierSize() { return Size(); }

double FourierSetup(double xFirst, double xLast, int n, int* count, double* dt) {
  const double df = 1 / (xLast - xFirst);
  *count = FourierPointCount(n);
  *dt = 1 / (*count * df);
  return df;
}

int FourierResampleGrid(XAxisData* xData) {
  if (!xData || !xData->xInUse) return 0;
  const XValues& x = xData->xInUse->values;
  const int n = static_cast<int>(x.size());
  if (n < 2 || !(x[n - 1] > x[0])) return 0;
  int count = 0;
  double dt = 0;
  const double df = FourierSetup(x[0], x[n - 1], n, &count, &dt);
  auto* grid = new (std::nothrow) XValueList;
  if (!grid) return 0;
  std::vector<double>* values = nullptr;
  try {
    values = &grid->values.Own();
    values->resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    delete grid;
    return 0;
  }
  grid->direction = xData->xInUse->direction;
  // One walk over the intervals (x[i-1], x[i]]; equal neighbours give no
  // interval. A grid time on (or within rounding of) x[i-1] takes it.
  const double snap = dt * x[1] * 1e-5;
  int j = 0;
  for (int i = 1; i < n && j < count; ++i) {
    if (!(x[i] > x[i - 1])) continue;
    for (double t = x[0] + j * dt; j < count && t <= x[i]; t = x[0] + (++j) * dt) {
      double s = (t - x[i - 1]) / (x[i] - x[i - 1]);
      if (std::fabs(t - x[i - 1]) <= snap) s = 0;
      (*values)[static_cast<std::size_t>(j)] = (1 - s) * x[i - 1] + s * x[i];
    }
  }
  assert(j == count);  // the last grid time lies one step before the last x
  xData->xFourier = grid;
  xData->frequencyStep = df;
  return 1;
}

bool FourierTwiddles(bool inverse) {
  const int n = Size();
  const std::size_t half = static_cast<std::size_t>(n / 2);
  try {
    g_fourier.twiddleRe.resize(half);
    g_fourier.twiddleIm.resize(half);
  } catch (const std::bad_alloc&) {
    g_fourier.twiddleRe.clear();
    g_fourier.twiddleIm.clear();
    return false;
  }
  for (std::size_t e = 0; e < half; ++e) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(e) / n;
    g_fourier.twiddleRe[e] = std::cos(angle);
    g_fourier.twiddleIm[e] = inverse ? std::sin(angle) : -std::sin(angle);
  }
  return true;
}

void FourierTransform(double* re, double* im, int first, int last, int depth) {
  int a = first;
  const int b = last;
  while (b - a > 1) {
    const int c = (a + b + 1) / 2;  // start of the second half
    for (int i = 0; i < c - a; ++i) Butterfly(re, im, a, c, i, depth);
    ++depth;
    FourierTransform(re, im, a, c - 1, depth);
    a = c;
  }
  if (b > a) Butterfly(re, im, a, b, 0, depth);
}

void FourierBitReverse(double* re, double* im, int n) {
  const int bits = g_fourier.halvings;
  assert(n == Size());
  for (int i = 1; i < n; ++i) {
    const int r = ReverseBits(i, bits);
    if (i < r) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
  }
}

void FourierScale(double* re, double* im, int n) {
  if (n < 2) return;  // a single point is its own value
  const double steps = n - 1;
  re[0] /= steps;
  im[0] /= steps;
  const double twice = 2.0 / steps;
  for (int i = 1; i < n; ++i) {
    re[i] *= twice;
    im[i] *= twice;
  }
}

FourierForm FourierFormOf(const char* text) {
  std::string t = text ? text : "";
  std::string expanded = t;
  if (ExpandMacros(&expanded, 0) == 0) t = expanded;
  const std::size_t k = FormLettersStart(t);
  const int first = k < t.size() ? std::toupper(static_cast<unsigned char>(t[k])) : 0;
  const int second = k + 1 < t.size() ? std::toupper(static_cast<unsigned char>(t[k + 1])) : 0;
  if (first == 'P') return FourierForm::kPhase;
  if (first == 'D' && second == 'B') return FourierForm::kDecibel;
  if (first == 'I') return FourierForm::kImaginary;
  if (first == 'R') return FourierForm::kReal;
  return FourierForm::kMagnitude;
}

void FourierFormValues(FourierForm form, const double* re, const double* im, int n, double* out) {
  switch (form) {
    case FourierForm::kPhase:
      SeriesPhase(re, im, n, out);
      return;
    case FourierForm::kDecibel:
      for (int i = 0; i < n; ++i) out[i] = Limited(20 * std::log10(ComplexMagnitude(re[i], im[i])));
      return;
    case FourierForm::kImaginary:
      for (int i = 0; i < n; ++i) out[i] = Limited(im[i]);
      return;
    case FourierForm::kReal:
      for (int i = 0; i < n; ++i) out[i] = Limited(re[i]);
      return;
    case FourierForm::kMagnitude:
      for (int i = 0; i < n; ++i) out[i] = Limited(ComplexMagnitude(re[i], im[i]));
      return;
  }
}
