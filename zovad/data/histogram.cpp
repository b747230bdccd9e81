// Histograms and statistics of values (see the header).
#include "zovad/data/histogram.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

#include "plot/model/plot_records.h"

namespace {

constexpr double kHistogramMissing = 9e30;  // values at or above it are missing

bool Missing(double v) { return v >= kHistogramMissing; }

// The extent of the present values; both 0 when there is none.
void PresentExtent(int n, const double* values, double* low, double* high) {
  *low = kRangeStart;
  *high = -kRangeStart;
  for (int i = 0; i < n; ++i) {
    if (Missing(values[i])) continue;
    *low = std::min(*low, values[i]);
    *high = std::max(*high, values[i]);
  }
  if (*low > *high) *low = *high = 0;
}

void TakeAutomaticRange(int n, const double* values, Histogram* h, PlotAxis* xAxis, PlotTrace* trace) {
  PresentExtent(n, values, &h->minimum, &h->maximum);
  xAxis->worldStart = xAxis->rangeMin = trace->cachedMin = h->minimum;
  xAxis->worldEnd = xAxis->rangeMax = trace->cachedMax = h->maximum;
  trace->pointCount = h->divisions;
  xAxis->rangeMode = kRangeAuto;
}

// Bins of width w: each present value inside the kept range goes to its
// bin and into the sums. The mean and sigma divide by the values summed,
// not by the samples, which include the values outside the range.
void FillBins(int n, const double* values, double w, Histogram* h) {
  double sum = 0, squares = 0;
  int summed = 0;
  for (int i = 0; i < n; ++i) {
    const double v = values[i];
    if (Missing(v)) {
      --h->samples;
      continue;
    }
    if (v < h->minimum || v > h->maximum) continue;
    const int bin = std::min(static_cast<int>(std::floor((v - h->minimum) / w)), h->divisions - 1);
    ++h->counts[std::max(bin, 0)];
    sum += v;
    squares += v * v;
    ++summed;
  }
  h->mean = summed > 0 ? sum / summed : 0;
  const double q = summed > 0 ? squares - sum * sum / summed : 0;
  h->sigma = q > 0 && summed > 1 ? std::sqrt(q / (summed - 1)) : 0;
}

// All values equal (or an empty range): an odd number of bins, every
// present value in the middle one. Missing values are in no bin.
void FillMiddleBin(int n, const double* values, Histogram* h, PlotAxis* xAxis) {
  h->mean = h->maximum;
  h->sigma = 0;
  h->divisions = static_cast<std::int16_t>(h->divisions / 2 * 2 + 1);
  h->counts.assign(static_cast<std::size_t>(h->divisions), 0);
  for (int i = 0; i < n; ++i) {
    if (Missing(values[i])) --h->samples;
    else ++h->counts[static_cast<std::size_t>(h->divisions / 2)];
  }
  xAxis->divisions = 0;
}

void BinTexts(double w, Histogram* h) {
  const int d = h->divisions;
  h->binEdges.assign(static_cast<std::size_t>(d), {0, 0});
  h->binPercent.assign(static_cast<std::size_t>(d), {0, 0});
  for (int i = 0; i < d; ++i) {
    const double upper = i == d - 1 ? h->maximum : h->minimum + (i + 1) * w - h->minimum * 1e-6;
    h->binEdges[i] = {h->minimum + i * w, upper};
    const double percent = h->samples > 0 ? static_cast<double>(h->counts[i]) / h->samples * 100 : 0;
    h->binPercent[i] = {percent, percent};
  }
}

}  // namespace

Histogram* HistogramCreate() {
  const PlotWindowData* data = CurrentPlotData();
  assert(data && "a histogram is made for the current plot window");
  auto* h = new Histogram;
  h->divisions = data->histDivisions;
  return h;
}

Histogram* HistogramCopy(const Histogram* histogram) {
  if (!histogram) return nullptr;
  try {
    return new Histogram(*histogram);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void HistogramFree(PlotTrace* trace) {
  Histogram* h = trace ? trace->histogram : nullptr;
  if (!h) return;
  PlotWindowData* w = CurrentPlotData();
  for (int p = 0; w && p < w->plotCount; ++p) {
    Plot* plot = w->plots[p];
    if (!plot || !plot->xVariable || plot->xVariable->histogram != h) continue;
    plot->xVariable->histogram = nullptr;
    PlotAxis* y = plot->yAxes[0];
    if (y && y->traceCount > 0 && y->traces[0] && y->traces[0] != trace) {
      PlotTrace* shown = y->traces[0];
      if (shown->histogram == h) shown->histogram = nullptr;
      TraceFree(shown);
      y->traces[0] = nullptr;
      y->traceCount = 0;
    }
    break;
  }
  trace->histogram = nullptr;
  delete h;
}

void HistogramCompute(int n, double* values, Histogram* h, PlotAxis* xAxis, PlotTrace* trace) {
  assert(h->divisions >= 1);
  if (xAxis->rangeMode == kRangeNone || xAxis->rangeMode == kRangeAuto) TakeAutomaticRange(n, values, h, xAxis, trace);
  h->samples = n;
  trace->histogram = h;
  h->counts.assign(static_cast<std::size_t>(h->divisions), 0);
  const double w = (h->maximum - h->minimum) / h->divisions;
  if (w != 0) FillBins(n, values, w, h);
  else FillMiddleBin(n, values, h, xAxis);
  BinTexts(w, h);
  // Missing values are the largest and go to the end: the first samples
  // values are the present ones.
  std::sort(values, values + n, CompareDoubles);
  h->median = Quantile(h->samples, values, 0.5);
  h->p10 = Quantile(h->samples, values, 0.1);
  h->p90 = Quantile(h->samples, values, 0.9);
}

bool CompareDoubles(double a, double b) { return a < b; }

double Quantile(int k, const double* values, double p) {
  if (p < 0 || p > 1 || k <= 0) return 0;
  if (p == 0 || k == 1) return values[0];
  if (p == 1) return values[k - 1];
  // Index i holds the fraction when p <= (i + 1)/k and 1 - p <= (k - i)/k,
  // that is i + 1 >= k p >= i. Both sides are judged on the one product
  // k p: 1 - p rounded on its own would let a whole k p (0.99 of 100) miss
  // the mean of its two values.
  const double kp = static_cast<double>(k) * p;
  int i = 0;
  while (i < k - 1 && !(i + 1 >= kp && i <= kp)) ++i;
  if (i + 1 < k && i + 2 >= kp && i + 1 <= kp) return (values[i] + values[i + 1]) / 2;
  return values[i];
}
