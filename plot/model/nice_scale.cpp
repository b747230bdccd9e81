// Nice axis ends for automatic scaling.
#include "plot/model/nice_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Step multipliers in the order they are tried; the first four start a
// try, the last two only follow a try that does not fit.
constexpr double kMultipliers[] = {1, 2, 4, 5, 10, 20};
constexpr int kMultiplierCount = 6;
constexpr int kTen = 4;  // index of 10

int IntPart(double v) { return static_cast<int>(v); }

void LogScale(double a, double b, int wanted, double* low, double* high, int* divisions, double* mantissa) {
  double lo = std::min(std::fabs(a), std::fabs(b)), hi = std::max(std::fabs(a), std::fabs(b));
  // Callers scale only data of one sign that excludes 0; a zero end is
  // taken as the smallest magnitude that counts.
  if (!(lo >= 1e-30)) lo = 1e-30;
  if (!(hi >= lo)) hi = lo;
  double sumLow = std::log10(lo) + 1e-6;
  int pLow = IntPart(sumLow) - (sumLow < 0 ? 1 : 0);
  double diffHigh = std::log10(hi) - 1e-6;
  int pHigh = IntPart(diffHigh) + 1 - (diffHigh < 0 ? 1 : 0);
  *low = std::pow(10.0, pLow);
  *high = std::pow(10.0, pHigh);
  int decades = IntPart(std::log10(*high / *low) + 0.5);
  if (decades < 1) {
    decades = 1;
    *high = *low * 10;
  }
  if (decades == 1) {
    double span = std::fabs(*high - *low);
    double sum = std::log10(span) + 1e-6;
    int e = IntPart(sum) - (sum < 0 ? 1 : 0);
    *divisions = std::abs(IntPart(std::pow(0.1, e) * span + 0.5));
    if (*divisions < 1) *divisions = 1;
  } else if (decades * 2.0 / 3.0 + 1e-6 > wanted) {
    int per = IntPart(static_cast<double>(decades) / wanted + 0.5);
    if (per < 1) per = 1;
    *divisions = (decades - 1) / per + 1;
    *high = *low * std::pow(10.0, per * *divisions);
  } else if (decades * 1.5 + 1e-6 >= wanted) {
    *divisions = decades;
  } else if (decades * 7.5 + 1e-6 >= wanted) {
    *divisions = 2 * decades;
  } else {
    *divisions = 5 * decades;
  }
  *mantissa = std::pow(10.0, std::log10(*high / *low) / *divisions);
  if (b < 0) {
    *low = -*low;
    *high = -*high;
  }
}

// The largest integer not above q; a negative quotient within 1e-6 of an
// integer counts as that integer.
double FirstIndex(double q) {
  double r = std::round(q);
  if (q < 0 && std::fabs(q - r) < 1e-6) return r;
  return std::floor(q);
}

// The smallest integer not below q; a positive quotient within 1e-6 of an
// integer counts as that integer.
double LastIndex(double q) {
  if (q <= 0) return std::trunc(q - 1e-6);
  double r = std::round(q);
  if (std::fabs(q - r) < 1e-6) return r;
  return std::ceil(q);
}

struct Candidate {
  double start, end;
  int divisions;
  double mantissa;
};

void LinearScale(double a, double b, int wanted, double* outLow, double* outHigh, int* outDivisions,
                 double* outMantissa) {
  double low = std::min(a, b), high = std::max(a, b);
  bool degenerate = (low == 0 && high == 0) || std::fabs(high - low) / std::max(std::fabs(low), std::fabs(high)) < 1e-8;
  if (degenerate) {
    double old = low;
    if (old >= 0) {
      high = old * 1.5 + 1e-6;
      low = old * 0.5 - 1e-6;
    } else {
      high = old * 0.5 + 1e-6;
      low = old * 1.5 - 1e-6;
    }
  }
  int kMin = IntPart(std::max(1.0, 2.0 * wanted / 3.0));
  int kMax = IntPart(1.5 * wanted);
  const bool straddles = low < 0 && 0 < high;
  if (wanted == 1 && straddles) kMin = kMax = 2;
  if (kMax < kMin) kMax = kMin;

  const double tol = (high - low) * 1e-6;
  bool accepted = false;
  Candidate best{low, high, 1, 1};
  for (int k = kMin; k <= kMax; ++k) {
    double step0 = (high - low) / k;
    int e = IntPart(std::log10(step0)) - (step0 < 1 ? 1 : 0);
    double P = std::pow(10.0, e);
    double r = step0 / P;
    int start = kTen;
    for (int i = 0; i < kTen; ++i) {
      if (kMultipliers[i] + 1e-6 > r) {
        start = i;
        break;
      }
    }
    int used = -1;
    double S = 0, first = 0, n = 0;
    for (int i = start; i < kMultiplierCount; ++i) {
      S = kMultipliers[i] * P;
      first = FirstIndex(low / S);
      n = LastIndex(high / S) - first;
      used = i;
      if (n <= k) break;
    }
    int divisions = k;
    if (n > k) {
      if (k < kMax || accepted) continue;
      divisions = static_cast<int>(n);  // the last k and nothing fits: the last step tried
    }
    int spare = std::abs(k - static_cast<int>(n));
    Candidate c;
    c.start = std::min(low, (first - spare / 2) * S);
    c.end = std::max(high, c.start + divisions * S);
    c.divisions = divisions;
    c.mantissa = kMultipliers[std::min(used, kMultiplierCount - 1)];
    if (!accepted) {
      best = c;
      accepted = true;
      continue;
    }
    double bestWaste = std::fabs(best.start - low) + std::fabs(best.end - high);
    double waste = std::fabs(c.start - low) + std::fabs(c.end - high);
    double apart = std::fabs(std::fabs(c.start - low) - std::fabs(best.start - low)) +
                   std::fabs(std::fabs(c.end - high) - std::fabs(best.end - high));
    if (bestWaste > waste + tol || (apart < tol && std::abs(best.divisions - k) > std::abs(wanted - k))) best = c;
  }
  *outLow = best.start;
  *outHigh = best.end;
  *outDivisions = best.divisions;
  *outMantissa = best.mantissa;
  if (wanted == 1 && straddles) *outDivisions = 1;
  if (b < a) std::swap(*outLow, *outHigh);
}

}  // namespace

void AxisNiceScale(int logScale, double a, double b, std::int32_t wanted, double* low, double* high,
                   std::int32_t* divisions, double* mantissa) {
  if (wanted < 1) wanted = 1;
  int d = 0;
  if (logScale == 1)
    LogScale(a, b, wanted, low, high, &d, mantissa);
  else
    LinearScale(a, b, wanted, low, high, &d, mantissa);
  *divisions = d;
}
