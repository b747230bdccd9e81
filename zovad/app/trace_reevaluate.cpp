// Rebuilding a group's traces from their texts (see the header). A text
// makes its own trace last, after the traces of its other sections (their
// texts are empty); those siblings are made again with it, so traces
// without a text are dropped and not rebuilt on their own.
#include "zovad/app/trace_reevaluate.h"

#include <cstdio>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/expression/trace_parse.h"

namespace {

constexpr char kTextNoLongerCompiles[] = "Zovad internal error: code 0010\n";
constexpr char kRevertingToLinear[] = "Y range values (%g,%g) include 0 -- reverting to linear scale.";

bool HasText(const PlotTrace* trace) { return trace && trace->text && trace->text[0] != '\0'; }

void FreeTraces(std::vector<PlotTrace*>* traces) {
  for (PlotTrace* t : *traces) TraceFree(t);
  traces->clear();
}

// The old traces of the axis freed, the new ones in their slots (those
// beyond the slots freed). false when the count changed.
bool PutInPlace(PlotAxis& y, std::vector<PlotTrace*>* fresh) {
  const int before = y.traceCount;
  for (int t = 0; t < y.traceCount; ++t) {
    TraceFree(y.traces[t]);
    y.traces[t] = nullptr;
  }
  y.traceCount = 0;
  for (PlotTrace* t : *fresh) {
    if (y.traceCount < y.traceSlots) y.traces[y.traceCount++] = t;
    else TraceFree(t);
  }
  const bool kept = static_cast<std::size_t>(y.traceCount) == fresh->size() && y.traceCount == before;
  fresh->clear();
  return kept;
}

// A logarithmic automatic axis whose data now reach 0 or below goes linear.
void LinearWhenRangeHoldsZero(Plot& plot, PlotAxis& y) {
  if (!y.logScale || y.rangeMode != kRangeAuto) return;
  double low = kRangeStart, high = -kRangeStart;
  if (!PlotAxisGetDataRange(&plot, &y, 1, &low, &high) || low * high > 0) return;
  char text[160];
  std::snprintf(text, sizeof text, kRevertingToLinear, low, high);
  ShowMessage(text);
  y.logScale = 0;
}

}  // namespace

RebuiltTraces::~RebuiltTraces() { FreeAll(); }

void RebuiltTraces::FreeAll() {
  for (AxisTraces& a : axes_) FreeTraces(&a.traces);
  axes_.clear();
}

bool RebuiltTraces::Make(int plotIndex) {
  FreeAll();
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount) return false;
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  for (int p = first; p <= last; ++p) {
    Plot* plot = w->plots[p];
    if (!plot) continue;
    for (int k = 0; k < plot->yAxisCount; ++k) {
      const PlotAxis& y = *plot->yAxes[k];
      axes_.push_back({p, k, {}});
      for (int t = 0; t < y.traceCount; ++t) {
        const PlotTrace* old = y.traces[t];
        if (!HasText(old)) continue;
        if (TraceExprSplit(old->text, &axes_.back().traces, nullptr, old->traceLimit) != 1) {
          FreeAll();
          ShowMessage(kTextNoLongerCompiles);
          return false;
        }
      }
    }
  }
  return true;
}

int RebuiltTraces::Install() {
  PlotWindowData* w = CurrentPlotData();
  int result = 1;
  for (AxisTraces& a : axes_) {
    Plot& plot = *w->plots[a.plotIndex];
    PlotAxis& y = *plot.yAxes[a.axisIndex];
    if (!PutInPlace(y, &a.traces)) result = 0;
    LinearWhenRangeHoldsZero(plot, y);
    if (PlotAxisAutoScale(a.plotIndex, a.axisIndex, 0) == -1 && y.traceCount > 0) result = 0;
  }
  axes_.clear();
  return result;
}

int PlotReevaluateTraces(int plotIndex) {
  RebuiltTraces rebuilt;
  if (!rebuilt.Make(plotIndex)) return 0;
  return rebuilt.Install();
}
