// Showing a goal-function result (see the header).
#include "zovad/app/goal_result_show.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/textops.h"
#include "plot/model/axis_layout.h"
#include "plot/model/coordinates.h"
#include "plot/model/label_mark.h"
#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_redraw.h"

namespace {

// The goal-result plot hangs in the second linked-plot slot; the first is
// the performance analysis's.
constexpr int kGoalResultSlot = 1;

bool InUse(const PlotWindowData& w, int index) {
  const Plot& p = *w.plots[index];
  for (int j = 0; j < p.yAxisCount; ++j)
    if (p.yAxes[j] && p.yAxes[j]->traceCount > 0) return true;
  if (LabelCount(index, -1) > 0) return true;
  for (int i = 0; i < w.plotCount; ++i)
    if (i != index && w.plots[i] && w.plots[i]->xAxis == p.xAxis) return true;
  return p.xAxis->performance != 0 || p.xAxis->xMode == kXModeHistogram;
}

// One linear y axis without title, with automatic range; the x axis
// automatic too.
void Reset(Plot* p) {
  for (int k = 1; k < p->yAxisCount && k < kMaxYAxes; ++k) {
    delete p->yAxes[k];
    p->yAxes[k] = nullptr;
  }
  for (int k = 0; k < kMaxYAxes; ++k) {
    std::free(p->yAxisTitles[k]);
    p->yAxisTitles[k] = nullptr;
  }
  p->yAxisCount = 1;
  p->currentYAxis = 0;
  p->yAxes[0]->logScale = 0;
  p->yAxes[0]->rangeMode = kRangeAuto;
  p->xAxis->rangeMode = kRangeAuto;
}

// A new plot after the group with copies of the goal-result plot's x axis
// (automatic range) and x variable; the goal-result plot moves to it.
bool AddPlotFor(PlotWindowData* w, Plot* result) {
  Plot* from = w->plots[w->currentPlot];
  PlotAxis* axis = new (std::nothrow) PlotAxis(result->xAxis);
  PlotTrace* variable = TraceCopy(result->xVariable);
  if (!axis || !variable || !PlotWindowAddPlot(axis, variable, 0, kPlotAnalog, 1, 1)) {
    delete axis;
    TraceFree(variable);
    return false;
  }
  axis->rangeMode = kRangeAuto;
  from->linkedPlots[kGoalResultSlot] = nullptr;
  w->plots[w->currentPlot]->linkedPlots[kGoalResultSlot] = result;
  return true;
}

}  // namespace

void GoalResultShow(const char* name, double value, int restoring) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount || !w->plots[w->currentPlot]) return;
  Plot* result = w->plots[w->currentPlot]->linkedPlots[kGoalResultSlot];
  if (!result || !result->yAxes[0]) return;
  bool added = false;
  if (InUse(*w, w->currentPlot)) {
    if (!restoring) {
      if (!AddPlotFor(w, result)) return;
      added = true;
    }
  } else if (!restoring) {
    // A restore has just set the plot up as its display has it: its axes,
    // ranges and titles stay.
    Reset(w->plots[w->currentPlot]);
  }
  const int index = w->currentPlot;
  Plot* p = w->plots[index];
  PlotAxis& y = *p->yAxes[0];
  const PlotAxis& source = *result->yAxes[0];
  int firstCopy = y.traceCount;
  for (int t = 0; t < source.traceCount && y.traceCount < y.traceSlots; ++t) {
    PlotTrace* copy = TraceCopy(source.traces[t]);
    if (!copy) break;
    // The shown copies carry the evaluated expression, so that a display
    // of the window keeps the evaluation, not its argument traces.
    std::free(copy->evalExpression);
    copy->evalExpression = name && *name ? StrDup(name) : nullptr;
    y.traces[y.traceCount++] = copy;
  }
  if (y.rangeMode == kRangeNone) y.rangeMode = kRangeAuto;
  PlotAxisAutoScale(index, 0, 1);
  PlotComputeAxisLayout(p->xAxis, &p->xVariable, p->xVariable, p->xAxis->logScale);

  // The marks and the result are the program's labels, not the user's: a
  // display keeps the evaluation, which makes them again when restored.
  for (int t = firstCopy; t < y.traceCount; ++t) {
    const PlotTrace& trace = *y.traces[t];
    for (int m = 0; m < trace.markCount; ++m)
      LabelMarkPoint(trace.marks[m].x, trace.marks[m].y, 0, 4, trace.marks[m].label, 0);
  }
  char text[512];
  std::snprintf(text, sizeof text, "%s = %g", name ? name : "", value);
  const PlotAxis& x = *p->xAxis;
  const double middle = AxisDeviceToWorld(x, (x.deviceStart + x.deviceEnd) / 2.0);
  const double top = AxisDeviceToWorld(y, p->analogTop - 2.0 * w->device->charHeight);
  LabelAddText(middle, top, index, 0, text, 0);

  if (restoring || !p->window) return;
  if (added) {
    PlotRedrawAll();
  } else {
    PlotEraseArea(index);
    PlotDraw(1, index, p->digitalMode);
  }
}
