// Extending the traces of a growing data file and drawing what was added.
#include "zovad/app/trace_extend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/digital_evaluate.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/plot_window.h"
#include "plot/window/trace_tail.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/data/trace_values.h"
#include "zovad/data/variable_tables.h"
#include "zovad/live/live_update.h"

namespace {

constexpr char kExtendNoMemory[] =
    "There is not enough contiguous memory to extend the trace(s).\nAt this point, memory is fragmented such that no "
    "large trace\ncan be displayed.  Zovad has been left running so you can view\nthe trace currently displayed.  To "
    "fix memory so all Kestrava\nprograms can run properly, you need to exit all Kestrava programs.\nIf you encounter "
    "this problem, please note which programs you\nhave running and how much RAM you have, then report this to "
    "Kestrava\nTechnical Support";
constexpr char kSupportTelephone[] = "1-800-555-0199";

// The point count each trace had before the last extension.
std::map<const PlotTrace*, int> g_oldCounts;

// What a step left in a trace whose cached range it made the range of all
// of its points. When the trace is found so at the next step, that range
// is only widened by the new points; anything that has since changed the
// trace's values or range makes the step take the range afresh.
struct LeftRange {
  TraceValueBlock values;
  int count;
  double min, max;
};
std::unordered_map<const PlotTrace*, LeftRange> g_leftRanges;
constexpr std::size_t kLeftRangesMax = 4096;  // stale entries of freed traces are let go

bool RangeStillAsLeft(const PlotTrace* t) {
  auto it = g_leftRanges.find(t);
  return it != g_leftRanges.end() && it->second.values == t->values && it->second.count == t->pointCount &&
         it->second.min == t->cachedMin && it->second.max == t->cachedMax;
}

int ExtendFailed() {
  const std::string text = std::string(kExtendNoMemory) + " at " + kSupportTelephone + ".\n";
  Host().MessageBoxInfo("Kestrava", text.c_str(), nullptr);
  StopAutoUpdate();
  return -1;
}

// The trace's value block grown to count points (in place where the
// storage allows, so a step does not copy what the file held before): its
// old values, then the new points evaluated (1e31 where they cannot be).
// The trace keeps its old point count until every trace has grown. Null
// when no storage is left; the trace is then as it was.
double* GrownValues(PlotTrace* trace, int count) {
  // Lent values are not grown where they lie: the block is another's.
  if (trace->values && !TraceValuesOwn(trace)) return nullptr;
  const int old = std::min(trace->values ? trace->pointCount : 0, count);
  double* grown = trace->values.Doubles();
  // The block grows with room for three more steps of this size (twice
  // its points at least), written through at once: the steps in between
  // then write into memory already handed over (as the data layer's column
  // values do).
  if (!grown || malloc_usable_size(grown) < sizeof(double) * static_cast<std::size_t>(count)) {
    const auto n = static_cast<std::size_t>(count), before = static_cast<std::size_t>(old);
    const std::size_t room = before ? std::max(n + 3 * (n - before), 2 * before) : n;
    grown = static_cast<double*>(PlotRealloc(trace->values.Doubles(), sizeof(double) * room));
    if (!grown) return nullptr;
    std::fill(grown + old, grown + room, kMissingValue);
  }
  trace->values = grown;
  TraceValuesChanged();
  for (int i = old; i < count; ++i) grown[i] = kMissingValue;
  // A trace whose points depend on their own data alone computes the new
  // points only: the step stays as quick however long the file grows.
  if (old > 0 && old < count && TraceComputeTail(trace, grown, old, count)) return grown;
  auto* fresh = static_cast<double*>(PlotAlloc(sizeof(double) * static_cast<std::size_t>(count)));
  if (!fresh) return nullptr;
  if (TraceComputeValues(trace, fresh, count, 1)) std::copy(fresh + old, fresh + count, grown + old);
  std::free(fresh);
  return grown;
}

struct Growth {
  PlotTrace* trace;
  int plotIndex;
  double* values;
  bool rangeAsLeft;  // the cached range is that of every old point
};

void RefreshDataLimited(PlotWindowData& w, const DUzavuZer& doc) {
  const DataFileEntry* live = DataFirstLimitedFile(doc);
  w.dataLimited = live ? static_cast<std::int16_t>(live->autoUpdate) : 0;
}

// The cached ranges of an automatic y axis's traces made those of all of
// their points: widened by the new points where the old range still holds
// (no x range restricts the plot), taken afresh otherwise. Those that hold
// every point are remembered for the next step.
void RefreshTraceRanges(Plot& p, PlotAxis& a, const std::map<const PlotTrace*, const Growth*>& grown) {
  const bool restricted = p.xAxis && (p.xAxis->rangeMode == kRangeManual || p.xAxis->xMode == kXModeFourier);
  for (int k = 0; a.traces && k < a.traceCount; ++k) {
    PlotTrace* t = a.traces[k];
    if (!t) continue;
    auto it = grown.find(t);
    auto old = g_oldCounts.find(t);
    double lo = 0, hi = 0;
    if (!restricted && !t->histogram && it != grown.end() && it->second->rangeAsLeft && old != g_oldCounts.end())
      TraceExtendRange(t, old->second);
    else
      TraceGetRange(t, 1, &lo, &hi, p.xAxis, p.xVariable);
    if (!restricted && !t->histogram && t->values)
      g_leftRanges[t] = {t->values, t->pointCount, t->cachedMin, t->cachedMax};
    else
      g_leftRanges.erase(t);
  }
}

// Rescales the automatic y axes whose range no longer holds their data; 1
// when one was rescaled.
int RescaleGrownAxes(PlotWindowData& w, const std::vector<Growth>& growth) {
  std::map<const PlotTrace*, const Growth*> grown;
  for (const Growth& g : growth) grown[g.trace] = &g;
  int result = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    Plot* p = w.plots[i];
    for (int j = 0; p && j < p->yAxisCount; ++j) {
      PlotAxis* a = p->yAxes[j];
      if (!a || a->traceCount == 0 || a->rangeMode != kRangeAuto) {
        for (int k = 0; a && a->traces && k < a->traceCount; ++k) g_leftRanges.erase(a->traces[k]);
        continue;
      }
      const double oldMin = a->rangeMin, oldMax = a->rangeMax;
      RefreshTraceRanges(*p, *a, grown);
      double min = kRangeStart, max = -kRangeStart;
      if (!Host().PlotAxisGetDataRange(p, a, 0, &min, &max)) continue;
      bool switched = false;
      if (a->logScale && min * max <= 0) {
        a->logScale = 0;
        switched = true;
      }
      if (switched || min < oldMin || max > oldMax) {
        PlotAxisAutoScale(i, j, 0);
        result = 1;
      }
    }
  }
  return result;
}

// Every digital trace of every plot continues over the new events: 0, or 1
// when one could not.
int DigitalTracesExtend(PlotWindowData& w) {
  int result = 0;
  for (int i = 0; i < w.plotCount; ++i) {
    DigitalArea* area = w.plots[i] ? w.plots[i]->digital : nullptr;
    for (int k = 0; area && k < area->traceCount; ++k)
      if (area->traces[k] && DigitalTraceExtend(area->traces[k]) != 0) result = 1;
  }
  return result;
}

}  // namespace

int TracesExtend(const char* dataFileName) {
  (void)dataFileName;  // digital growth positions come with the digital traces
  DUzavuZer* doc = CurrentDocument();
  PlotWindowData* w = CurrentPlotData();
  if (!doc || !w || w->plotCount == 0) return 0;
  std::int32_t oldRows = 0, newRows = 0;
  bool reallocated = false;
  // The digital signals drop their end-of-data marks before the new rows
  // come, so that their traces continue where the old data ended.
  if (!doc->digitalTable.empty() && !DigitalExtendPrepare()) return ExtendFailed();
  const int grown = DataGrow(*doc, true, &oldRows, &newRows, &reallocated);
  if (grown == -2) return -2;
  if (grown == -1) return ExtendFailed();
  if (!doc->digitalTable.empty()) DigitalTracesExtend(*w);
  g_oldCounts.clear();
  const PlotTrace* x = w->plots[0]->xVariable;
  if (newRows == oldRows && (!x || x->pointCount >= doc->mergedX.Count())) return 0;
  const int count = doc->mergedX.Count();

  // Every new block is made before any is taken: a failure leaves every
  // trace at its old count.
  std::vector<Growth> growth;
  const std::int16_t current = w->currentPlot;
  bool failed = false;
  auto grow = [&](PlotTrace* t, int plotIndex) {
    if (failed || !t) return;
    w->currentPlot = static_cast<std::int16_t>(plotIndex);
    const bool rangeAsLeft = RangeStillAsLeft(t);
    double* values = GrownValues(t, count);
    if (!values) failed = true;
    else growth.push_back({t, plotIndex, values, rangeAsLeft});
  };
  grow(w->plots[0]->xVariable, 0);
  for (int i = 0; i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    for (int j = 0; p && j < p->yAxisCount; ++j)
      for (int k = 0; p->yAxes[j] && k < p->yAxes[j]->traceCount; ++k) grow(p->yAxes[j]->traces[k], i);
  }
  w->currentPlot = current;
  // A failure leaves every trace at its old point count (some blocks are
  // larger already, which does no harm).
  if (failed) return ExtendFailed();
  for (Growth& g : growth) {
    g_oldCounts[g.trace] = g.trace->pointCount;
    g.trace->pointCount = count;
  }
  RefreshDataLimited(*w, *doc);
  if (g_leftRanges.size() > kLeftRangesMax) g_leftRanges.clear();
  return RescaleGrownAxes(*w, growth);
}

void TracesDrawExtension() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || g_oldCounts.empty()) return;
  PlotCanvas::AutoLevel level(CurrentCanvas());
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    if (!p || !p->xVariable || !p->xVariable->values || p->digitalMode == kPlotDigitalOnly) continue;
    const int total = PlotTraceTotal(p);
    for (int position = 0; position < total; ++position) {
      const PlotTrace* t = PlotTraceAt(p, position);
      auto old = g_oldCounts.find(t);
      // A grown trace's values are its own doubles (GrownValues).
      if (!t->values.Doubles() || old == g_oldCounts.end() || old->second >= t->pointCount) continue;
      if (w->device->colorCount > 1) PlotSetColor(TraceColorNumber(*p, position));
      const int count = std::min(t->pointCount, p->xVariable->pointCount);
      DrawTraceTail(i, position, p->xVariable->values.Doubles(), t->values.Doubles(), std::max(old->second - 1, 0),
                    count);
    }
  }
  PlotSetColor(0);
}
