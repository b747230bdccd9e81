// Axis fitting of the stimulus editor's plots: the ranges come from the
// stimuli the plots show (the window state's tables), the label layout,
// nice ends and device positions from the plot engine's own rules.
#include "tivak/view/axis_fit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_redraw.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_object.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/stim_document.h"

namespace {

constexpr unsigned kTextOutOfMemory = 51;
constexpr unsigned kTextRangeHasZero = 4091;
constexpr unsigned kTimeText = 8209;

// The state of the engine's current window (the current state when the
// window has none of its own, as while a window is being made).
stimWindowState* stateOfCurrentWindow() {
  stimWindowState* s = stimWindowState::ofRecords(CurrentPlotData());
  return s ? s : stimWindowState::current();
}

bool autoFitXOn() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->autoFitX.m_value != 0 : true;
}
bool autoFitYOn() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->autoFitY.m_value != 0 : true;
}
double defaultXMin() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->defaultXMin.m_value : 0.0;
}
double defaultXMax() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->defaultXMax.m_value : 1e-6;
}
double defaultYMin() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->defaultYMin.m_value : 0.0;
}
double defaultYMax() {
  const stimOptions* o = stimEditorOptions();
  return o ? o->defaultYMax.m_value : 1.0;
}

// The latest end time of the stimuli plot index shows (analog traces and
// digital rows); false when none gives one.
bool latestEndTime(const stimWindowState& state, int index, double* latest) {
  const stimPlotState& p = state.plot(index);
  bool any = false;
  auto take = [&](stimBase* s) {
    if (!s) return;
    const double end = s->endTime();
    if (end < 0) return;
    *latest = any ? std::max(*latest, end) : end;
    any = true;
  };
  for (stimBase* s : p.analog) take(s);
  for (const stimRowEntry& row : p.digital) take(row.stimulus);
  return any;
}

// The index of a plot on xAxis (the first), or -1.
int plotOfAxis(const PlotWindowData& w, const PlotAxis* xAxis) {
  for (int i = 0; i < w.plotCount; ++i)
    if (w.plots[i] && w.plots[i]->xAxis == xAxis) return i;
  return -1;
}

// The trace records of the stimuli the plot's analog table holds past its
// last trace, appended to its last y axis (so that every earlier trace
// keeps its position): the stimulus's name and range.
void makeMissingTraces(const stimWindowState& state, Plot& plot, int index) {
  if (plot.yAxisCount < 1) return;
  PlotAxis* axis = plot.yAxes[plot.yAxisCount - 1];
  const std::vector<stimBase*>& table = state.plot(index).analog;
  for (std::size_t k = static_cast<std::size_t>(PlotTraceTotal(&plot)); k < table.size() && table[k]; ++k) {
    if (!axis || !axis->traces || axis->traceCount >= axis->traceSlots) return;
    PlotTrace* trace = TraceNew();
    if (!trace) return;
    trace->kind = 1;
    trace->text = PlotStrDup(table[k]->nameText());
    if (!trace->text) {
      TraceFree(trace);
      return;
    }
    double lo = 0, hi = 0;
    if (stimValueRange(table[k], &lo, &hi)) {
      trace->cachedMin = lo;
      trace->cachedMax = hi;
    }
    axis->traces[axis->traceCount++] = trace;
  }
}

}  // namespace

bool stimValueRange(stimBase* s, double* low, double* high) {
  if (!s || (stimKindRow(s->kind).domain & kStimDomainAnalog) == 0 || !s->check(0)) return false;
  *low = s->minValue();
  *high = s->maxValue();
  return true;
}

bool stimAxisDataRange(int index, int j, double* low, double* high) {
  const PlotWindowData* w = CurrentPlotData();
  const stimWindowState* state = stateOfCurrentWindow();
  if (!w || !state || index < 0 || index >= w->plotCount) return false;
  const Plot* plot = w->plots[index];
  if (!plot) return false;
  *low = kRangeStart;
  *high = -kRangeStart;
  bool any = false;
  const int total = PlotTraceTotal(plot);
  for (int position = 0; position < total; ++position) {
    int axis = -1;
    PlotTrace* trace = PlotTraceAt(plot, position, &axis);
    stimBase* s = state->analogAt(index, position);
    if (!trace || !s || axis != j) continue;
    double lo = 0, hi = 0;
    if (!stimValueRange(s, &lo, &hi)) continue;
    trace->cachedMin = lo;
    trace->cachedMax = hi;
    *low = std::min(*low, lo);
    *high = std::max(*high, hi);
    any = true;
  }
  return any;
}

int stimAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale) {
  PlotWindowData* w = CurrentPlotData();
  stimWindowState* state = stateOfCurrentWindow();
  if (!w || !xAxis || w->plotCount <= 0) return 0;
  const int measure = plotOfAxis(*w, xAxis);
  if (measure < 0) return 0;
  int first = 0, last = 0;
  PlotGetGroup(measure, &first, &last);

  PlotAxis before(nullptr);
  before.CopyScalars(*xAxis);

  // The group's time variable, made on the first fit.
  if (!xVariable) {
    xVariable = TraceNew();
    if (!xVariable) {
      ShowMessage(stimText(kTextOutOfMemory));
      std::exit(1);
    }
    xVariable->kind = 1;
    xVariable->text = PlotStrDup(stimText(kTimeText));
    xVariable->unitLetter = 's';
  }

  // The group's range: from the stimuli's end times on an automatic axis,
  // else the manual range or the range the axis had.
  const bool automatic = xAxis->rangeMode == kRangeAuto;
  const bool manual = xAxis->rangeMode == kRangeManual;
  double low = kRangeStart, high = 0;
  bool anyEnd = false;
  for (int i = first; i <= last; ++i) {
    // The data maximum is kept whatever the axis: the universe of a manual
    // axis reaches it.
    double end = 0;
    const bool got = state && latestEndTime(*state, i, &end);
    if (state) state->plot(i).limits.dataXMax = got ? end : 0;
    double lo = 0, hi = 0;
    if (automatic) {
      if (got) anyEnd = true;
      hi = got ? end : 0;
    } else if (manual) {
      lo = std::max(0.0, xAxis->userMin);
      hi = xAxis->userMax;
    } else {
      lo = std::min(xAxis->worldStart, xAxis->worldEnd);
      hi = std::max(xAxis->worldStart, xAxis->worldEnd);
    }
    low = std::min(low, lo);
    high = std::max(high, hi);
  }
  if (!(high > 0)) high = defaultXMax();
  if (low >= kRangeStart) low = defaultXMin();

  // The engine lays the labels out and scales the range: it reads it from
  // the time variable, which holds no values of its own.
  xVariable->pointCount = 0;
  xVariable->cachedMin = low;
  xVariable->cachedMax = high;
  const int laid = PlotComputeAxisLayout(xAxis, xVariableSlot, xVariable, logScale);

  if (automatic && anyEnd) {
    xAxis->rangeMode = kRangeManual;
    xAxis->userMin = xAxis->worldStart;
    xAxis->userMax = xAxis->worldEnd;
  }

  if (xAxis->rangeMode == kRangeManual && state) {
    double universe = 0;
    for (int i = first; i <= last; ++i) universe = std::max(universe, state->plot(i).limits.dataXMax);
    stimPlotLimits& limits = state->plot(w->currentPlot).limits;
    if (limits.autoUniverse) {
      if (universe > 0) universe += 0.9 * (xAxis->userMax - xAxis->userMin);
    } else {
      universe = std::max(universe, limits.xUniverseMax);
    }
    limits.xUniverseMax = std::max(universe, xAxis->userMax);
  }
  if (laid == 0) return 0;
  return xAxis->Equals(before) ? -1 : 1;
}

namespace tivak {

int PlotAxisAutoScale(int plotIndex, int j, int recompute) {
  PlotWindowData* w = CurrentPlotData();
  stimWindowState* state = stateOfCurrentWindow();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return -1;
  Plot* plot = w->plots[plotIndex];
  if (j < 0 || j >= plot->yAxisCount || !plot->yAxes[j]) return -1;
  PlotAxis& a = *plot->yAxes[j];
  const double oldStart = a.worldStart, oldEnd = a.worldEnd;

  if (state && j == plot->yAxisCount - 1) makeMissingTraces(*state, *plot, plotIndex);

  double low = 0, high = 0;
  const bool haveData = state && stimAxisDataRange(plotIndex, j, &low, &high);
  if (haveData) {
    if (a.rangeMode == kRangeNone) a.rangeMode = kRangeAuto;
    stimPlotLimits& limits = state->plot(plotIndex).limits;
    limits.dataYMin = low;
    limits.dataYMax = high;
  }

  // Positions, divisions, unit and nice ends as the engine finds them (its
  // data range is the host's, from the same stimuli).
  const int scaled = ::PlotAxisAutoScale(plotIndex, j, recompute);

  if (a.rangeMode == kRangeNone || (a.rangeMode == kRangeAuto && !haveData)) {
    a.rangeMin = a.worldStart = defaultYMin();
    a.rangeMax = a.worldEnd = defaultYMax();
  } else if (a.rangeMode == kRangeAuto && low < high) {
    a.rangeMode = kRangeManual;
    a.userMin = a.worldStart;
    a.userMax = a.worldEnd;
  }

  if (a.rangeMode == kRangeManual && state) {
    stimPlotLimits& limits = state->plot(plotIndex).limits;
    double uLow = haveData ? low : a.userMin, uHigh = haveData ? high : a.userMax;
    if (limits.autoUniverse) {
      if (uHigh > uLow) {
        const double span = uHigh - uLow;
        uLow -= 0.9 * span;
        uHigh += 0.9 * span;
      }
    } else {
      uLow = std::min(uLow, limits.yUniverseMin);
      uHigh = std::max(uHigh, limits.yUniverseMax);
    }
    limits.yUniverseMin = std::min(uLow, std::min(a.userMin, a.userMax));
    limits.yUniverseMax = std::max(uHigh, std::max(a.userMin, a.userMax));
  }

  if (!haveData) return -1;
  return scaled == 1 || a.worldStart != oldStart || a.worldEnd != oldEnd ? 1 : 0;
}

}  // namespace tivak

int fitXAxisToStimuli(PlotAxis* xAxis, PlotTrace* xVariable) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || !xAxis) return 0;
  const int index = plotOfAxis(*w, xAxis);
  if (index < 0) return 0;
  return stimAxisLayout(xAxis, &w->plots[index]->xVariable, xVariable, xAxis->logScale);
}

int autoFitPlot(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return 0;
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  PlotAxis* xAxis = w->plots[plotIndex]->xAxis;
  if (!xAxis) return 0;

  bool changed = false;
  bool xMadeAutomatic = false;
  if (autoFitXOn() && xAxis->rangeMode != kRangeAuto) {
    xAxis->rangeMode = kRangeAuto;
    xMadeAutomatic = changed = true;
  }
  if (autoFitYOn()) {
    for (int i = first; i <= last; ++i) {
      Plot* p = w->plots[i];
      if (!p || p->digitalMode == 1 || p->yAxisCount < 1 || !p->yAxes[0]) continue;
      PlotAxis& y = *p->yAxes[0];
      if (y.traceCount > 0) {
        if (y.rangeMode != kRangeAuto || xMadeAutomatic) changed = true;
        y.rangeMode = kRangeAuto;
      } else if (y.rangeMode != kRangeNone) {
        y.rangeMode = kRangeNone;
        changed = true;
      }
    }
  }
  Plot* leader = w->plots[first];
  const int laid = stimAxisLayout(xAxis, &leader->xVariable, leader->xVariable, xAxis->logScale);
  if (!changed && laid != 1) return 0;
  for (int i = first; i <= last; ++i) {
    Plot* p = w->plots[i];
    for (int j = 0; p && j < p->yAxisCount; ++j) tivak::PlotAxisAutoScale(i, j, 1);
  }
  const stimWindowState* state = stateOfCurrentWindow();
  if (state && !state->drawing) return 1;
  for (int i = first; i <= last; ++i) {
    if (!w->plots[i] || !w->plots[i]->window) continue;
    PlotEraseArea(i);
    PlotDraw(0, i, 2);
  }
  return 1;
}

int setCurrentYAxisRange(double lo, double hi, char unit) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return 0;
  Plot* plot = w->plots[w->currentPlot];
  if (!plot || plot->currentYAxis < 0 || plot->currentYAxis >= plot->yAxisCount) return 0;
  PlotAxis* a = plot->yAxes[plot->currentYAxis];
  if (!a) return 0;
  if (a->logScale && !(lo * hi > 0)) {
    ShowMessage(stimText(kTextRangeHasZero));
    return 0;
  }
  a->userMin = lo;
  a->userMax = hi;
  a->userUnit = unit;
  a->rangeMode = kRangeManual;
  return 1;
}
