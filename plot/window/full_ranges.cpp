// PlotComputeFullRanges: the extent of all data along a plot's axes;
// XVariableTimeSpan: a time axis over every loaded section.
#include "plot/window/full_ranges.h"

#include <strings.h>

#include <algorithm>

#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"

namespace {

// Works out how far a plot's axes can be zoomed out: the extent of the data, widened by limits the
// user set. PlotComputeFullRanges measures x and y with the axes switched to AUTO, stores the
// results in fullMin and fullMax, then puts the modes back and computes the ranges again for the
// view. Manual axes are widened last, in either order of their two limits, so user limits 20 and 0
// turn a full range of 5..10 into 0..20.
void Widen(PlotAxis& axis) {
  if (axis.rangeMode != kRangeManual) return;
  axis.fullMin = std::min({axis.fullMin, axis.userMin, axis.userMax});
  axis.fullMax = std::max({axis.fullMax, axis.userMin, axis.userMax});
}

bool DataRange(Plot& plot, PlotAxis& axis, double* low, double* high) {
  *low = kRangeStart;
  *high = -kRangeStart;
  return Host().PlotAxisGetDataRange(&plot, &axis, 1, low, high) != 0;
}

bool HasYAxes(const Plot& plot) { return plot.digitalMode != kPlotDigitalOnly && plot.yAxisCount > 0; }

// The data ranges of every y axis with all axes AUTO, then the modes back
// and the ranges computed again as the view has them.
void YFullRanges(Plot& plot) {
  // One slot per y axis, so yAxisCount must not exceed kMaxYAxes.
  std::int16_t modes[kMaxYAxes] = {};
  for (int j = 0; j < plot.yAxisCount; ++j) {
    PlotAxis& a = *plot.yAxes[j];
    modes[j] = a.rangeMode;
    a.rangeMode = kRangeAuto;
    double low = 0, high = 0;
    if (DataRange(plot, a, &low, &high)) {
      a.fullMin = low;
      a.fullMax = high;
    } else {
      // Without a data range, the axis's present range serves as its full range.
      a.fullMin = a.rangeMin;
      a.fullMax = a.rangeMax;
    }
  }
  // Restored in a loop of its own, so an axis already measured stays AUTO while the later ones are
  // measured.
  for (int j = 0; j < plot.yAxisCount; ++j) plot.yAxes[j]->rangeMode = modes[j];
}

void YRecompute(Plot& plot) {
  for (int j = 0; j < plot.yAxisCount; ++j) {
    PlotAxis& a = *plot.yAxes[j];
    double low = 0, high = 0;
    if (a.rangeMode != kRangeNone) DataRange(plot, a, &low, &high);
    Widen(a);
  }
}

}  // namespace

void XVariableTimeSpan(int plotIndex) {
  Plot& plot = *CurrentPlotData()->plots[plotIndex];
  PlotTrace* v = plot.xVariable;
  if (!v || !v->text || strcasecmp(v->text, "Time") != 0 || plot.xAxis->xMode != kXModeNormal) return;
  double low = kRangeStart, high = -kRangeStart;
  bool any = false;
  for (int i = 0;; ++i) {
    // Set again for each section, so one section's span does not carry into the next.
    double start = v->cachedMin, end = v->cachedMax;
    if (Host().LoadedSectionTimeSpan(i, &start, &end) < 0) break;
    low = std::min(low, start);
    high = std::max(high, end);
    any = true;
  }
  // With no section loaded the cached range stays as it is.
  if (!any) return;
  v->cachedMin = low;
  v->cachedMax = high;
}

void PlotComputeFullRanges(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  Plot& plot = *w->plots[plotIndex];
  PlotAxis& x = *plot.xAxis;
  PlotTrace* xVariable = plot.xVariable;
  // Kept because the steps below overwrite the full range, which a Fourier axis must get back
  // unchanged at the end.
  const double fourierMin = x.fullMin, fourierMax = x.fullMax;
  if (!xVariable || xVariable->pointCount <= 0 || Host().DataRowsLimited()) {
    x.fullMin = xVariable ? xVariable->cachedMin : x.rangeMin;
    x.fullMax = xVariable ? xVariable->cachedMax : x.rangeMax;
  } else {
    const std::int16_t mode = x.rangeMode;
    const int recompute = x.xMode != kXModeHistogram ? 1 : 0;
    x.rangeMode = kRangeAuto;
    double low = 0, high = 0;
    if (Host().TraceGetRange(xVariable, recompute, &low, &high, &x, xVariable)) {
      XVariableTimeSpan(plotIndex);
      x.fullMin = xVariable->cachedMin;
      x.fullMax = xVariable->cachedMax;
    }
    if (HasYAxes(plot)) YFullRanges(plot);
    x.rangeMode = mode;
    // Repeated for its effect under the restored mode; low and high are not read afterwards.
    Host().TraceGetRange(xVariable, recompute, &low, &high, &x, xVariable);
    if (HasYAxes(plot)) YRecompute(plot);
  }
  if (x.xMode == kXModeFourier) {
    x.fullMin = fourierMin;
    x.fullMax = fourierMax;
  } else {
    Widen(x);
  }
}
