// Redraw order of the plots of the current window.
#include "plot/model/plot_host.h"
#include "plot/window/plot_redraw.h"

#include "plot/model/axis_layout.h"
#include "plot/model/plot_records.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/label_drawing.h"
#include "plot/render/canvas.h"
#include "plot/render/digital_drawing.h"
#include "plot/render/histogram_drawing.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/cursors.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/trace_selection.h"
#include "plot/window/zoom_tools.h"

namespace {

// True only when the canvas is a print canvas that already holds a device context; drawing then
// leaves the scroll bars alone.
bool Printing() {
  PlotCanvas* c = CurrentCanvas();
  return c && c->isPrint && c->hdc;
}

// Two different values of 1 meet here: part 1 asks for the digital rows only, and digitalMode 1 is
// a plot that has no analog area. Either one suppresses traces, selection marker and trace marks.
bool AnalogShown(const Plot& p, int part) { return part != 1 && p.digitalMode != 1; }

// Does nothing for an empty slot or a plot that shares its leader's x axis, so callers may run it
// over a whole range of slots and each group is still laid out once.
void LayoutGroupAt(int plotIndex) {
  Plot* p = CurrentPlotData()->plots[plotIndex];
  if (p && p->startsGroup) PlotGroupAxisLayout(p->xAxis, &p->xVariable, p->xVariable, p->xAxis ? p->xAxis->logScale : 0);
}

// The scroll bars of a plot placed and shown for its geometry.
void DrawScrollBars(int plotIndex) {
  const Plot* p = CurrentPlotData()->plots[plotIndex];
  PlotScrollBars* bars = p && p->window ? p->window->scrollObjects[plotIndex] : nullptr;
  if (bars) bars->Layout();
}

// A shown rubber band takes its limits again from its plot.
void RefreshBandOfWindow() {
  const Plot* p = CurrentPlotData()->plots[0];
  if (p && p->window) p->window->RefreshRubberBand();
}

}  // namespace

int PlotDraw(int selectionMark, int plotIndex, int part) {
  if (!CurrentPlotData()->plots[plotIndex]) return 0;
  PlotDrawContents(selectionMark, plotIndex, part);
  // The cursor marks first, the zoom band over them.
  const int drawn = CursorMarksOfPlot(plotIndex);
  RubberBandMarksFor(plotIndex);
  return drawn;
}

void PlotDrawContents(int selectionMark, int plotIndex, int part) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  if (!p) return;
  int placed = 0;
  DrawXAxis(1, plotIndex, &placed, part);
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j]) DrawYAxis(1, plotIndex, j, &placed, part);
  if (HistogramStatsRows(plotIndex) > 0) HistogramStatsDraw(plotIndex, nullptr, 0);
  if (AnalogShown(*p, part)) {
    // Drawn before the traces, so that they lie over the marker. With a single plot there is
    // nothing to tell apart and no marker appears.
    if (selectionMark && w->plotCount > 1 && w->currentPlot == plotIndex) PlotMarkSelection(plotIndex, 1);
    DrawPlotTraces(plotIndex);
  }
  if (part != 0 && p->digital) DigitalPartDraw(plotIndex);
  PlotSetColor(0);
  LabelsRedrawPlot(plotIndex);
  if (AnalogShown(*p, part)) TraceMarksRedraw(plotIndex, 0);
}

void PlotDrawAll() {
  PlotWindowData* w = CurrentPlotData();
  PlotSetColor(0);
  for (int i = 0; i < w->plotCount; ++i) {
    if (!Printing()) DrawScrollBars(i);
    PlotDraw(1, i, 2);
  }
}

// Every group is laid out before anything is drawn: the rubber band takes its limits from the new
// layout, and the drawing that follows uses it too.
void PlotRedrawAll() {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  PlotClearWindow();
  for (int i = 0; i < w->plotCount; ++i) LayoutGroupAt(i);
  RefreshBandOfWindow();
  PlotDrawAll();
}

// Both ends are inclusive. Nothing is drawn here, so the caller still has to repaint.
void PlotRelayoutRange(int first, int last) {
  for (int i = first; i <= last; ++i) LayoutGroupAt(i);
  RefreshBandOfWindow();
}

int PlotGroupRescale(int plotIndex) {
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  // Only the leader's slot triggers a layout, so the group's first index is passed and not
  // plotIndex.
  LayoutGroupAt(first);
  RefreshBandOfWindow();
  int result = 0;
  for (int i = first; i <= last; ++i) {
    PlotEraseArea(i);
    if (!Printing()) DrawScrollBars(i);
    result = PlotDraw(1, i, 2);
  }
  return result;
}

unsigned PlotRedrawGroupOf(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  int first = 0, last = 0;
  PlotGetGroup(plotIndex, &first, &last);
  // Remembers where the group's x axes started before the layout below. If the start was 60 and
  // wider y labels push it to 68, the comparison fails and the whole group is redrawn.
  int largestStart = -2147483647;
  for (int i = first; i <= last; ++i)
    if (w->plots[i] && w->plots[i]->xAxis && w->plots[i]->xAxis->deviceStart > largestStart)
      largestStart = w->plots[i]->xAxis->deviceStart;
  Plot* p = w->plots[plotIndex];
  if (p->startsGroup) LayoutGroupAt(plotIndex);
  RefreshBandOfWindow();
  if (p->xAxis && p->xAxis->deviceStart == largestStart) {
    if (!Printing()) DrawScrollBars(plotIndex);
    PlotEraseArea(plotIndex);
    PlotDraw(1, plotIndex, 2);
    // One bit per slot: plot 2 alone gives 4, a redrawn group of plots 1 and 2 gives 6.
    return 1u << plotIndex;
  }
  unsigned drawn = 0;
  if (!Printing())
    for (int i = first; i <= last; ++i) DrawScrollBars(i);
  for (int i = first; i <= last; ++i) {
    PlotEraseArea(i);
    PlotDraw(1, i, 2);
    drawn |= 1u << i;
  }
  return drawn;
}

void PlotEraseArea(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  const Plot* p = w->plots[plotIndex];
  const PlotDevice& d = *w->device;
  const int ch = d.charHeight;
  // The statistics box of a histogram plot lies below its lower edge.
  int bottom = p->bottom - ch * HistogramStatsRows(plotIndex);
  // Device y grows upwards, so subtracting extends the band downwards over the leader's label
  // rows. With bottom 100, character height 16 and no statistics rows, the erase starts at 66.
  if (p->startsGroup) bottom -= 2 * ch + 2;
  // The last plot in the list also clears everything above it, up to the window's top row.
  const int top = plotIndex == w->plotCount - 1 ? d.height - 1 : p->top;
  PlotEraseRect(bottom, p->left, d.width - 1, top);
}

void PlotEraseRect(int bottom, int left, int right, int top) {
  PlotCanvas* c = CurrentCanvas();
  if (!c) return;
  const PlotDevice& d = CurrentDevice();
  // Turns upward device y into downward canvas rows, which is why top is passed before bottom.
  // With height 400 and origin 0, top 399 becomes row 0 and bottom 66 becomes row 333.
  c->FillBackground(left + d.originX, d.originY + d.height - top - 1, right + d.originX,
                    d.originY + d.height - bottom - 1);
}

void PlotInvalidateFirstWindow() {
  if (!g_plotWindowList.SelectFirst()) return;
  g_plotWindowList.Head()->Invalidate();
}
