// The shared steps of the zoom and pan commands.
#include "plot/model/plot_host.h"
#include "plot/window/view_change.h"

#include <cstdio>

#include "plot/model/axis_layout.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/view_history.h"
#include "plot/window/window_layout.h"

const char kTextCantZoomIn[] = "Can't Zoom in any further";
// This text and those below are formats for ShowRangeMessage and must keep exactly two %g places,
// the low value first.
const char kTextCantIncreaseX[] = "Y range values (%g,%g) include 0.  Can't increase X range";
const char kTextCantAutoLogX[] = "X range values (%g,%g) include 0.  Can't auto_range Log X";
const char kTextCantAutoX[] = "Y range values (%g,%g) include 0.  Can't auto_range X";
const char kTextCantAutoLogY[] = "Y range values (%g,%g) include 0.  Can't auto_range Log Y";

void AxisSetUserRange(PlotAxis& axis, double low, double high) {
  axis.userMin = low;
  axis.userMax = high;
  axis.userUnit = axis.unit;
  axis.rangeMode = kRangeManual;
}

// The sign of userMax picks the side of zero. With userMax 100 a value of -5 becomes
// kLogNearestZero; with userMax -1 a value of 3 becomes -kLogNearestZero. The stored limit is
// read, so calling AxisSetUserRange first can change the answer.
double LogLimitPull(const PlotAxis& axis, double value) {
  if (!axis.logScale) return value;
  if (axis.userMax > 0) return value < kLogNearestZero ? kLogNearestZero : value;
  return value > -kLogNearestZero ? -kLogNearestZero : value;
}

void ShowRangeMessage(const char* text, double low, double high) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, text, low, high);
  ShowMessage(buffer);
}

int GroupXLayout(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  Plot* leader = w->plots[first];
  // The group's first plot supplies the x axis and variable, whichever plot was asked for.
  return PlotGroupAxisLayout(leader->xAxis, &leader->xVariable, leader->xVariable, leader->xAxis->logScale);
}

void RescaleYAxes(int plotIndex, bool all) {
  PlotWindowData* w = CurrentPlotData();
  int first = plotIndex, last = plotIndex;
  if (all) PlotGetGroup(plotIndex, &first, &last);
  for (int i = first; i <= last; ++i) {
    const Plot* p = w->plots[i];
    if (!p || p->digitalMode == kPlotDigitalOnly) continue;
    for (int j = 0; j < p->yAxisCount; ++j) PlotGroupAxisAutoScale(i, j, 1);
  }
}

// The x layout runs before any y axis is rescaled, and its answer 1 widens the rescaling from this
// plot to the whole group. An x change covers a y change made with it. With no change, the group's
// last history entry is dropped and nothing is redrawn.
int ViewChangeFinish(int plotIndex, bool xChanged, bool yChanged) {
  if (xChanged)
    RescaleYAxes(plotIndex, GroupXLayout(plotIndex) == 1);
  else if (yChanged)
    RescaleYAxes(plotIndex, false);
  if (!xChanged && !yChanged) {
    ViewHistoryDropLastOfGroup(plotIndex);
    return 0;
  }
  PlotWindowLayout();
  ViewChangeRedraw(plotIndex);
  return 1;
}

int ViewChangeRedraw(int plotIndex) {
  // The cursors' visible point ranges follow the new x range first.
  if (PlotWindow* window = CurrentPlotData()->plots[plotIndex]->window) window->CursorsRefreshRanges();
  return PlotGroupRescale(plotIndex);
}
