// Ranges of traces and y axes.
#include "zovad/data/trace_ranges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plot/model/histogram.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "zovad/data/trace_values.h"

namespace {

bool Present(double v) { return v <= kMissingLimit; }

struct MinMax {
  double min = kRangeStart, max = -kRangeStart;
  void Take(double v) {
    if (!Present(v)) return;
    min = std::min(min, v);
    max = std::max(max, v);
  }
};

// The first present zero of values[0..n) (its sign is what Take in
// order keeps of a range end that is zero); zero itself when none.
template <class T>
double FirstZero(const T* values, int n) {
  for (int i = 0; i < n; ++i)
    if (values[i] == 0) return static_cast<double>(values[i]);
  return 0;
}

// One step of a range run: a missing value stands in as the run's start,
// which never replaces an end. Written as selects, which the compiler
// makes minimum and maximum instructions without branches.
inline void RangeStep(double v, double* low, double* high) {
  const bool present = v <= kMissingLimit;
  const double forLow = present ? v : kRangeStart;
  const double forHigh = present ? v : -kRangeStart;
  *low = forLow < *low ? forLow : *low;
  *high = *high < forHigh ? forHigh : *high;
}

// The range of all present values: the same as Take on each, taken over
// four interleaved runs so that no comparison waits for the one before (a
// zoom recomputes the ranges of every trace of its group, and a trace may
// have 10^8 points). Only the sign of an end that is zero could depend on
// the order of the runs: it is taken from the first zero, as in order.
template <class T>
MinMax FullRange(const T* values, int n) {
  double l0 = kRangeStart, l1 = kRangeStart, l2 = kRangeStart, l3 = kRangeStart;
  double h0 = -kRangeStart, h1 = -kRangeStart, h2 = -kRangeStart, h3 = -kRangeStart;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    RangeStep(static_cast<double>(values[i]), &l0, &h0);
    RangeStep(static_cast<double>(values[i + 1]), &l1, &h1);
    RangeStep(static_cast<double>(values[i + 2]), &l2, &h2);
    RangeStep(static_cast<double>(values[i + 3]), &l3, &h3);
  }
  for (; i < n; ++i) RangeStep(static_cast<double>(values[i]), &l0, &h0);
  MinMax r;
  r.min = l0;
  r.max = h0;
  for (double l : {l1, l2, l3}) r.min = l < r.min ? l : r.min;
  for (double h : {h1, h2, h3}) r.max = r.max < h ? h : r.max;
  if (r.min == 0) r.min = FirstZero(values, n);
  if (r.max == 0) r.max = FirstZero(values, n);
  return r;
}

// The whole ranges found while a TraceRangesOnce lives, each for the values
// it was found from; they serve while no trace values have been written or
// replaced (TraceValuesEpoch), so each array is scanned once however often
// the layout asks.
struct FoundRange {
  TraceValueBlock values;
  int n;
  MinMax range;
};
constexpr std::size_t kFoundRangesKept = 64;
std::uint64_t g_foundEpoch = 0;
std::vector<FoundRange> g_found;

// The range of values[from..from+n), as they are held.
MinMax BlockRange(const TraceValueBlock& values, int from, int n) {
  return values.Visit([&](const auto* v) { return FullRange(v + from, n); });
}

MinMax WholeRange(const TraceValueBlock& values, int n) {
  if (TraceValuesAreLent(values)) {
    // Values kept by another record (an x column) do not change while lent.
    MinMax r;
    if (TraceValuesLentRange(values, n, &r.min, &r.max)) return r;
    r = BlockRange(values, 0, n);
    TraceValuesLentRangeKeep(values, n, r.min, r.max);
    return r;
  }
  if (!TraceRangesOnceActive()) return BlockRange(values, 0, n);
  if (g_foundEpoch != TraceValuesEpoch()) {
    g_found.clear();
    g_foundEpoch = TraceValuesEpoch();
  }
  for (const FoundRange& f : g_found)
    if (f.values == values && f.n == n) return f.range;
  const MinMax r = BlockRange(values, 0, n);
  if (g_found.size() < kFoundRangesKept) g_found.push_back({values, n, r});
  return r;
}

// Whether xs[0..n) are all present and never fall: then the points inside
// an x interval are one run of indices. Written without branches.
bool RisingAndPresent(const double* xs, int n) {
  bool ok = true;
  for (int i = 0; i + 1 < n; ++i) ok &= (xs[i] <= xs[i + 1]) & (xs[i] <= kMissingLimit);
  return ok && (n == 0 || Present(xs[n - 1]));
}

// Whether the x values of a y axis's traces rise, worked out once for all
// of them: the x variable is the same for each and its values do not
// change while the axis's range is taken (a trace whose values had to be
// computed first starts the memo again).
struct RisingMemo {
  const double* xs = nullptr;
  int n = -1;
  bool rising = false;
};

bool RisingAndPresent(const double* xs, int n, RisingMemo* memo) {
  if (!memo) return RisingAndPresent(xs, n);
  if (memo->xs != xs || memo->n != n) {
    memo->xs = xs;
    memo->n = n;
    memo->rising = RisingAndPresent(xs, n);
  }
  return memo->rising;
}

// The range a search over [lo, hi] gives from what it found: with two or
// more points inside, in (their values and their neighbours'); else the
// nearest points outside and the last inside, each held to the range of
// all values, when they are on two sides or more, or all values.
MinMax RangeFromFound(const TraceValueBlock& ys, int n, const MinMax& in, int inside, int lastInside, int left,
                      int right) {
  if (inside >= 2) return in;
  // Too few points inside: only now the range of all values is needed.
  const MinMax all = WholeRange(ys, n);
  auto limited = [&](double v) { return std::clamp(v, all.min, all.max); };
  int sides = (left >= 0) + (inside > 0) + (right >= 0);
  if (sides < 2) return all;
  MinMax r;
  if (left >= 0) r.Take(limited(ys[left]));
  if (right >= 0) r.Take(limited(ys[right]));
  if (inside > 0) r.Take(limited(ys[lastInside]));
  return r;
}

// The range over the points whose x lies in [lo, hi], each with its
// neighbours; when fewer than two points lie inside, the range the nearest
// points outside give (see TraceGetRange). The nearest point outside is the
// first of equal x values.
MinMax RangeInside(const double* xs, const TraceValueBlock& ys, int n, double lo, double hi, RisingMemo* memo) {
  if (RisingAndPresent(xs, n, memo)) {
    // The same search by bisection: the run [a, b) inside, the values of
    // its points and their neighbours taken at once.
    const int a = static_cast<int>(std::lower_bound(xs, xs + n, lo) - xs);
    const int b = static_cast<int>(std::upper_bound(xs, xs + n, hi) - xs);
    int left = a - 1;
    while (left > 0 && xs[left - 1] == xs[left]) --left;
    const int right = b < n ? b : -1;
    MinMax in;
    if (b > a) in = BlockRange(ys, std::max(a - 1, 0), std::min(b + 1, n) - std::max(a - 1, 0));
    return RangeFromFound(ys, n, in, b - a, b - 1, left, right);
  }
  MinMax in;
  int inside = 0, lastInside = -1, left = -1, right = -1;
  for (int i = 0; i < n; ++i) {
    if (!Present(xs[i])) continue;
    if (xs[i] < lo) {
      if (left < 0 || xs[i] > xs[left]) left = i;
    } else if (xs[i] > hi) {
      if (right < 0 || xs[i] < xs[right]) right = i;
    } else {
      ++inside;
      lastInside = i;
      if (i > 0) in.Take(ys[i - 1]);
      in.Take(ys[i]);
      if (i + 1 < n) in.Take(ys[i + 1]);
    }
  }
  return RangeFromFound(ys, n, in, inside, lastInside, left, right);
}

// A histogram's range: its value range for the x variable that carries
// it, the smallest and largest bin share in percent for the trace drawn as
// its bars.
void HistogramRange(const Histogram& h, bool xVariable, MinMax* r) {
  if (xVariable) {
    r->min = h.minimum;
    r->max = h.maximum;
    return;
  }
  for (std::int32_t count : h.counts) r->Take(h.samples > 0 ? static_cast<double>(count) / h.samples * 100 : 0);
}

int TraceRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis, PlotTrace* xVariable,
               RisingMemo* memo) {
  if (!trace) return 0;
  if (!trace->values) {
    if (!TraceComputeValues(trace, nullptr, 0, 0)) return 0;
    recompute = 1;
    if (memo) *memo = RisingMemo{};
  }
  if (!recompute) {
    *min = trace->cachedMin;
    *max = trace->cachedMax;
    return 1;
  }
  MinMax r;
  if (trace->histogram) {
    HistogramRange(*trace->histogram, trace == xVariable, &r);
    trace->cachedMin = *min = r.min;
    trace->cachedMax = *max = r.max;
    return 1;
  }
  const bool restricted = xAxis && (xAxis->rangeMode == kRangeManual || xAxis->xMode == kXModeFourier);
  if (!restricted || !xVariable || !xVariable->values.Doubles() || trace == xVariable) {
    r = WholeRange(trace->values, trace->pointCount);
  } else {
    double lo = std::min(xAxis->userMin, xAxis->userMax), hi = std::max(xAxis->userMin, xAxis->userMax);
    int n = std::min(trace->pointCount, xVariable->pointCount);
    r = RangeInside(xVariable->values.Doubles(), trace->values, n, lo, hi, memo);
  }
  trace->cachedMin = r.min;
  trace->cachedMax = r.max;
  *min = r.min;
  *max = r.max;
  return 1;
}

}  // namespace

int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis, PlotTrace* xVariable) {
  return TraceRange(trace, recompute, min, max, xAxis, xVariable, nullptr);
}

void TraceExtendRange(PlotTrace* trace, int from) {
  if (!trace || !trace->values) return;
  from = std::clamp(from, 0, std::max(trace->pointCount, 0));
  const MinMax added = BlockRange(trace->values, from, trace->pointCount - from);
  trace->cachedMin = std::min(trace->cachedMin, added.min);
  trace->cachedMax = std::max(trace->cachedMax, added.max);
}

int PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) {
  if (!plot || !yAxis) return 0;
  if (yAxis->rangeMode == kRangeManual) {
    *min = yAxis->userMin;
    *max = yAxis->userMax;
    return 1;
  }
  if (yAxis->rangeMode == kRangeNone || PlotTraceTotal(plot) == 0) return 0;
  MinMax r;
  RisingMemo rising;
  for (int k = 0; k < yAxis->traceCount; ++k) {
    PlotTrace* t = yAxis->traces ? yAxis->traces[k] : nullptr;
    if (!t) continue;
    double lo, hi;
    if (!TraceRange(t, recompute, &lo, &hi, plot->xAxis, plot->xVariable, &rising)) return 0;
    r.Take(lo);
    r.Take(hi);
  }
  int plotIndex = -1, axisIndex = -1;
  if (PlotWindowData* w = CurrentPlotData()) {
    for (int i = 0; i < w->plotCount; ++i)
      if (w->plots[i] == plot) plotIndex = i;
  }
  for (int j = 0; j < plot->yAxisCount; ++j)
    if (plot->yAxes[j] == yAxis) axisIndex = j;
  if (plotIndex >= 0 && axisIndex >= 0) LabelsGetYRange(plotIndex, axisIndex, &r.min, &r.max);
  if (r.min > r.max) return 0;  // an axis without traces or labels
  *min = r.min;
  *max = r.max;
  return 1;
}
