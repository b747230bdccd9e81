// Making, freeing and grouping the plots of the current window.
#include <cstdlib>
#include <new>
#include <strings.h>

#include "plot/model/plot_host.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"

namespace {

// Frees what PlotCreate made for a plot that could not be completed.
void FreeHalfMade(Plot* plot, bool windowMadeHere) {
  // Members the creation never reached are read here too, so this relies on PlotAlloc handing out
  // cleared memory. The x axis and x variable are left alone: after a failed PlotCreate they still
  // belong to the caller.
  delete plot->digital;
  delete plot->yAxes[0];
  if (windowMadeHere) delete plot->window;
  ViewHistoryFree(plot->viewHistory);
  std::free(plot);
}

// Visits the plots of the current window and their linked plots.
template <class Visit>
void ForEachWindowPlot(Visit visit) {
  // The window data is used unchecked, so callers test it first. A plot held in two slots is
  // visited twice, which PlotFree relies on to detect sharing.
  PlotWindowData* w = CurrentPlotData();
  for (int i = 0; i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    if (!p) continue;
    visit(p);
    for (Plot* linked : p->linkedPlots)
      if (linked) visit(linked);
  }
}

}  // namespace

// Each stage runs only while ok holds, and a failure at any point ends in one cleanup and message.
// On success the plot holds xAxis and xVariable themselves, not copies; it is not entered in the
// window's plot list here. With noWindow set it gets neither a window nor a view history.
Plot* PlotCreate(PlotAxis* xAxis, PlotTrace* xVariable, int kind, int startsGroup, int noWindow, const char* title,
                 int windowArgument) {
  PlotWindowData* w = CurrentPlotData();
  auto* plot = static_cast<Plot*>(PlotAlloc(sizeof(Plot)));
  bool windowMadeHere = false;
  bool ok = plot != nullptr;
  if (ok) {
    plot->xAxis = xAxis;
    plot->xVariable = xVariable;
    plot->yAxisCount = 1;
    plot->currentYAxis = 0;
    plot->yAxes[0] = new (std::nothrow) PlotAxis(nullptr);
    ok = plot->yAxes[0] != nullptr;
  }
  if (ok) {
    PlotAxis& y = *plot->yAxes[0];
    y.rangeMode = kRangeNone;
    y.savedRangeMode = kRangeAuto;
    plot->yAxisX[0] = xAxis ? xAxis->deviceStart : 0;
    plot->digitalMode = kind == kPlotDigitalOnly ? 1 : 0;
    plot->startsGroup = static_cast<std::int16_t>(noWindow ? 0 : startsGroup);
    if (kind != kPlotAnalog) {
      plot->digital = new (std::nothrow) DigitalArea(nullptr);
      ok = plot->digital && plot->digital->ok();
    }
  }
  if (ok) {
    int slots = w ? w->maxTracesPerAxis : 0;
    PlotAxis& y = *plot->yAxes[0];
    // At least one pointer is requested even for zero slots, so that a null result can only mean
    // lack of memory; traceSlots still records the real count.
    y.traces = static_cast<PlotTrace**>(PlotAlloc(sizeof(PlotTrace*) * static_cast<std::size_t>(slots > 0 ? slots : 1)));
    y.traceSlots = slots;
    ok = y.traces != nullptr;
  }
  if (ok && !noWindow) {
    if (w && w->plotCount > 0 && w->plots[0]) {
      // Plots of one window share the window object of plot 0; only the first plot asks the host
      // for one.
      plot->window = w->plots[0]->window;
    } else {
      plot->window = Host().PlotWindowForView(title, windowArgument);
      // Set before creationFailed is tested, so a window object whose creation failed is deleted
      // in the cleanup as well.
      windowMadeHere = plot->window != nullptr;
      ok = plot->window && !plot->window->creationFailed;
    }
    if (ok) {
      plot->viewHistory = ViewHistoryNew();
      ok = plot->viewHistory != nullptr;
    }
  }
  if (!ok) {
    if (plot) FreeHalfMade(plot, windowMadeHere);
    ShowMessage(GetErrorText(kTextNoPlotMemory));
    return nullptr;
  }
  return plot;
}

Plot* PlotXAxisHolderCopy(const Plot& source) {
  auto* axis = new (std::nothrow) PlotAxis(source.xAxis);
  PlotTrace* variable = TraceCopy(source.xVariable);
  Plot* holder = axis && variable ? PlotCreate(axis, variable, kPlotAnalog, 1, 1, "", 0) : nullptr;
  if (!holder) {
    // PlotCreate does not free its arguments when it fails, so both copies are released here.
    delete axis;
    TraceFree(variable);
  }
  return holder;
}

// The x axis and x variable may be shared, so they go only with their last holder. With two plots
// on one axis, freeing the first finds 2 holders against 1 occurrence and keeps the axis; once
// that slot is cleared, freeing the second finds 1 and 1 and deletes it. A holder outside the
// window counts 0 and 0, so its own are deleted too.
void PlotFree(Plot* plot) {
  PlotWindowData* w = CurrentPlotData();
  if (!plot || !w) return;
  for (Plot*& linked : plot->linkedPlots) {
    if (!linked) continue;
    PlotFree(linked);
    linked = nullptr;
  }
  int axisHolders = 0, occurrences = 0, variableHolders = 0;
  ForEachWindowPlot([&](Plot* p) {
    if (p == plot) ++occurrences;
    if (plot->xAxis && p->xAxis == plot->xAxis) ++axisHolders;
    if (plot->xVariable && p->xVariable == plot->xVariable) ++variableHolders;
  });
  if (occurrences > 1) return;
  if (plot->xAxis && axisHolders == occurrences) delete plot->xAxis;
  if (plot->xVariable && variableHolders == occurrences) TraceFree(plot->xVariable);
  plot->xAxis = nullptr;
  plot->xVariable = nullptr;
  delete plot->digital;
  plot->digital = nullptr;
  for (int j = 0; j < plot->yAxisCount && j < kMaxYAxes; ++j) {
    delete plot->yAxes[j];
    plot->yAxes[j] = nullptr;
    std::free(plot->yAxisTitles[j]);
    plot->yAxisTitles[j] = nullptr;
  }
  // The window object goes with the last plot of its window; otherwise the
  // window gives up the scroll object of its last plot slot.
  if (plot->window && occurrences == 1 && w->plotCount == 1)
    delete plot->window;
  else if (plot->window && occurrences == 1)
    plot->window->ReleaseScrollObject(w->plotCount - 1);
  ViewHistoryFree(plot->viewHistory);
  std::free(plot);
}

void PlotWindowReset() {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  // Runs backwards and lowers plotCount only after each free, because PlotFree releases the scroll
  // object of slot plotCount - 1. With three plots that is slot 2, then slot 1. The count is never
  // 1 during these calls, so the window object survives.
  for (int i = w->plotCount - 1; i >= 1; --i) {
    PlotFree(w->plots[i]);
    w->plots[i] = nullptr;
    --w->plotCount;
  }
  Plot* p = w->plots[0];
  if (p) {
    for (int j = 1; j < p->yAxisCount && j < kMaxYAxes; ++j) {
      delete p->yAxes[j];
      p->yAxes[j] = nullptr;
    }
    if (PlotAxis* y = p->yAxes[0]) {
      for (int k = 0; k < y->traceSlots; ++k) {
        TraceFree(y->traces[k]);
        y->traces[k] = nullptr;
      }
      y->traceCount = 0;
    }
    // Must run before yAxisCount drops to 1, or the titles of the higher axes would be missed.
    for (int j = 0; j < p->yAxisCount && j < kMaxYAxes; ++j) {
      std::free(p->yAxisTitles[j]);
      p->yAxisTitles[j] = nullptr;
    }
    p->yAxisCount = 1;
    p->currentYAxis = 0;
    if (p->digitalMode != 0 && p->digital) p->digital->DeleteTraces();
  }
  w->plotCount = 1;
  w->currentPlot = 0;
}

// A group runs from a plot with startsGroup set up to the next such plot. With flags 1, 0, 0, 1,
// index 1 gives 0 to 2 and index 3 gives 3 to 3. An empty slot also ends the search.
void PlotGetGroup(int index, int* first, int* last) {
  PlotWindowData* w = CurrentPlotData();
  int f = index, l = index;
  while (f > 0 && w->plots[f] && !w->plots[f]->startsGroup) --f;
  while (l + 1 < w->plotCount && w->plots[l + 1] && !w->plots[l + 1]->startsGroup) ++l;
  *first = f;
  *last = l;
}

int PlotsShareXVariable(int a, int b) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || a < 0 || b < 0 || a >= w->plotCount || b >= w->plotCount) return 0;
  const PlotTrace* ta = w->plots[a] ? w->plots[a]->xVariable : nullptr;
  const PlotTrace* tb = w->plots[b] ? w->plots[b]->xVariable : nullptr;
  if (!ta || !tb) return 0;
  // Two variables without text match each other, but one without text never matches one that has
  // it.
  if (!ta->text || !tb->text) return ta->text == tb->text ? 1 : 0;
  return strcasecmp(ta->text, tb->text) == 0 ? 1 : 0;
}

// Compares pointers, unlike PlotsShareXVariable, so a separate copy with equal text is not
// counted; linked plots are.
int PlotCountXVariableUsers(const PlotTrace* trace) {
  if (!CurrentPlotData()) return 0;
  int n = 0;
  ForEachWindowPlot([&](Plot* p) {
    if (p->xVariable == trace) ++n;
  });
  return n;
}
