// Laying out the plots of a window.
//
// The rows of histogram statistics under a plot come from the histogram
// drawing, the room of the scroll bars from each plot's scroll object, the
// rows of a plot's digital part from its own layout.
#include "plot/model/plot_host.h"
#include "plot/window/window_layout.h"

#include <algorithm>

#include "plot/model/axis_layout.h"
#include "plot/model/digital_rows.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/histogram_drawing.h"
#include "plot/render/primitives.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/full_ranges.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"

namespace {

// The statistics rows of a plot as if its x axis were a histogram axis, with
// the plots not crowded: what decides whether the plots are crowded.
int StatsRowsAsHistogram(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  PlotAxis* x = w->plots[plotIndex] ? w->plots[plotIndex]->xAxis : nullptr;
  w->plotsCrowded = 0;
  if (!x) return 0;
  const std::int16_t mode = x->xMode;
  x->xMode = kXModeHistogram;
  const int rows = HistogramStatsRows(plotIndex);
  x->xMode = mode;
  return rows;
}

bool Printing() {
  const PlotCanvas* c = CurrentCanvas();
  return c && c->isPrint && c->hdc;
}

PlotScrollBars* ScrollObjectOf(int plotIndex) {
  const Plot* p = CurrentPlotData()->plots[plotIndex];
  return p && p->window ? p->window->scrollObjects[plotIndex] : nullptr;
}

}  // namespace

void PlotWindowLayout() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0) return;
  const PlotDevice& d = *w->device;
  const int ch = std::max(d.charHeight, 1);
  int groups = 0;
  for (int i = 0; i < w->plotCount; ++i)
    if (w->plots[i] && w->plots[i]->startsGroup) ++groups;
  int free = std::max(d.height / ch - 2 * groups - w->bottomRows - w->topRows, 0);
  w->plotsCrowded = (ch * (free / w->plotCount)) / ch - StatsRowsAsHistogram(0) < 3 ? 1 : 0;
  DigitalRowMetricsUpdate();
  const int band = ch * (free / w->plotCount);
  int base = ch * (w->topRows + w->bottomRows + 2);
  for (int i = 0; i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    if (!p) continue;
    p->left = 0;
    p->right = d.width - w->rightMarginChars * d.charWidth - 1;
    p->bottom = base + ch * HistogramStatsRows(i);
    p->top = band > 0 ? base + band - 1 : p->bottom;
    PlotScrollBars* bars = ScrollObjectOf(i);
    if (bars && !Printing()) bars->XBarNeeded();
    p->bottom += PlotXBarHeight(i);
    if (p->bottom > p->top) p->bottom = p->top;
    DigitalPartLayout(i);
    base += band;
    if (i + 1 < w->plotCount && w->plots[i + 1] && w->plots[i + 1]->startsGroup) base += 2 * ch;
  }
  for (int i = 0; i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    if (!p) continue;
    PlotScrollBars* bars = ScrollObjectOf(i);
    if (bars && !Printing()) {
      bars->VerticalBarsNeeded();
      p->right -= bars->VBarWidth();
    }
    PlotComputeFullRanges(i);
    PlotRelayoutOne(i);
  }
  PlotWindow* window = w->plots[w->currentPlot] ? w->plots[w->currentPlot]->window : nullptr;
  if (window) window->RefreshRubberBand();
}

int PlotXBarHeight(int plotIndex) {
  const PlotScrollBars* bars = ScrollObjectOf(plotIndex);
  return bars && !Printing() ? bars->XBarHeight() : 0;
}

void PlotRelayoutOne(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  DigitalPartLayout(plotIndex);
  switch (p->digitalMode) {
    case 0: p->analogTop = p->top; break;
    case 1: p->analogTop = p->bottom; break;
    default: p->analogTop = p->digital ? p->digital->rowAxis.deviceStart : p->top; break;
  }
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j]) PlotGroupAxisAutoScale(plotIndex, j, 0);
}
