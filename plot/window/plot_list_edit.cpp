// The plot list of the current window: add, delete, separate.
#include "plot/window/plot_list_edit.h"

#include <cassert>
#include <cstdlib>
#include <new>

#include "plot/model/labels.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"

namespace {

// Character rows the existing plots need, 2 more each for kind 2.
int RowsNeeded(int kind) {
  PlotWindowData* w = CurrentPlotData();
  int rows = 0;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    rows += (p && p->startsGroup ? 5 : 3) + (kind == kPlotBoth ? 2 : 0);
  }
  return rows;
}

int RowsFree() {
  PlotWindowData* w = CurrentPlotData();
  const PlotDevice& d = *w->device;
  return (d.height - (w->topRows + 3) * d.charHeight) / d.charHeight;
}

// Unless printing, the scroll bars of every plot placed for the layout.
void LayOutScrollBars() {
  PlotWindowData* w = CurrentPlotData();
  const PlotCanvas* c = CurrentCanvas();
  if (c && c->isPrint && c->hdc) return;
  for (int i = 0; i < w->plotCount; ++i) {
    PlotWindow* window = w->plots[i] ? w->plots[i]->window : nullptr;
    if (window && window->scrollObjects[i]) window->scrollObjects[i]->Layout();
  }
}

void EraseAll() {
  PlotWindowData* w = CurrentPlotData();
  for (int i = 0; i < w->plotCount; ++i) PlotEraseArea(i);
}

// Own copies of the x axis and x variable for plot p; false when storage
// ran out (p keeps the shared ones).
bool GiveOwnXAxis(Plot* p) {
  auto* axis = new (std::nothrow) PlotAxis(p->xAxis);
  PlotTrace* variable = TraceCopy(p->xVariable);
  if (!axis || !variable) {
    delete axis;
    TraceFree(variable);
    return false;
  }
  p->xAxis = axis;
  p->xVariable = variable;
  p->startsGroup = 1;
  return true;
}

}  // namespace

int PlotWindowAddPlot(PlotAxis* xAxis, PlotTrace* xVariable, int redraw, int kind, int create, int startsGroup) {
  PlotWindowData* w = CurrentPlotData();
  const int needed = RowsNeeded(kind) + (kind == kPlotBoth ? 5 : 3);
  if (w->plotCount >= kMaxPlots || RowsFree() < needed) return 0;
  if (!create) return 1;
  PlotAxis* axis = xAxis;
  PlotTrace* variable = xVariable;
  bool copies = false;
  if (xAxis && xAxis->xMode == kXModeHistogram) {
    axis = new (std::nothrow) PlotAxis(xAxis);
    variable = TraceCopy(xVariable);
    char* empty = static_cast<char*>(std::calloc(1, 1));
    if (!axis || !variable || !empty) {
      delete axis;
      TraceFree(variable);
      std::free(empty);
      return 0;
    }
    std::free(variable->text);
    variable->text = empty;
    startsGroup = 1;
    copies = true;
  }
  Plot* made = PlotCreate(axis, variable, kind, startsGroup, 0, "", 0);
  if (!made) {
    if (copies) {
      delete axis;
      TraceFree(variable);
    }
    return 0;
  }
  Plot* current = w->plots[w->currentPlot];
  // The new plot keeps what the current plot keeps of an x axis it gave
  // up, as its own copy (each plot frees its linked plots); without
  // storage for it, nothing.
  if (current && current->linkedPlots[0]) made->linkedPlots[0] = PlotXAxisHolderCopy(*current->linkedPlots[0]);
  int slot = w->currentPlot + 1;
  while (slot < w->plotCount && w->plots[slot] && current && w->plots[slot]->xAxis == current->xAxis) ++slot;
  for (int i = w->plotCount; i > slot; --i) w->plots[i] = w->plots[i - 1];
  w->plots[slot] = made;
  ++w->plotCount;
  w->currentPlot = static_cast<std::int16_t>(slot);
  LabelsInsertPlot(slot, -1);
  if (made->window) made->window->AddScrollObject(w->plotCount - 1);
  PlotWindowLayout();
  LayOutScrollBars();
  EraseAll();
  if (redraw) PlotInvalidateFirstWindow();
  return 1;
}

void PlotDeleteCurrent(int redraw) {
  PlotWindowData* w = CurrentPlotData();
  assert(w->plotCount > 1);  // a window keeps one plot; the view frees the last
  const int index = w->currentPlot;
  // The plot's labels go while it is still there: a label tool on it ends
  // and its rubber band is taken off the screen, both drawn inverted, so
  // before the erase (after it they would be drawn back).
  LabelsDeletePlot(index, -1, 1);
  if (redraw) EraseAll();
  Plot* p = w->plots[index];
  Plot* next = index + 1 < w->plotCount ? w->plots[index + 1] : nullptr;
  if (p->startsGroup && next && !next->startsGroup) next->startsGroup = 1;
  PlotFree(p);
  for (int i = index; i + 1 < w->plotCount; ++i) w->plots[i] = w->plots[i + 1];
  w->plots[w->plotCount - 1] = nullptr;
  --w->plotCount;
  w->currentPlot = static_cast<std::int16_t>(w->plotCount - 1);
  w->labelPlot = w->currentPlot;
  PlotWindowLayout();
  if (redraw) PlotDrawAll();
}

int PlotSeparateX(int kind, int doIt) {
  PlotWindowData* w = CurrentPlotData();
  if (RowsFree() < RowsNeeded(kind) + 2) return 0;
  if (!doIt) return 1;
  const int index = w->currentPlot;
  Plot* p = w->plots[index];
  if (!p->startsGroup) {
    int first = 0, last = 0;
    PlotGetGroup(index, &first, &last);
    if (!GiveOwnXAxis(p)) return 0;
    for (int i = index; i < last; ++i) w->plots[i] = w->plots[i + 1];
    w->plots[last] = p;
    w->currentPlot = static_cast<std::int16_t>(last);
  } else if (index + 1 < w->plotCount && w->plots[index + 1] && !w->plots[index + 1]->startsGroup) {
    if (!GiveOwnXAxis(w->plots[index + 1])) return 0;
  } else {
    return 1;
  }
  PlotWindowLayout();
  PlotInvalidateFirstWindow();
  return 1;
}
