// Removing and undeleting traces, and the teardown of a view's plot state.
#include "zovad/app/trace_remove.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "common/msgbox.h"
#include "common/textops.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/digital_cursors.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/trace_selection.h"
#include "plot/model/labels.h"
#include "plot/window/window_layout.h"
#include "zovad/app/current_document.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_refs.h"
#include "zovad/app/viewer_document.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/context/viewer_context.h"

namespace {

constexpr int kDigitalSlot = 3;
constexpr char kHistogramName[] = "Histogram";
constexpr char kReferencedCaption[] = "Warning!";
constexpr char kReferencedText[] = "This trace is referenced by other traces.\nAll related traces will also be removed.";
constexpr char kSaveFailed[] = "Automatic display saving failed\n";

bool Named(const PlotTrace* t) { return t && t->text && t->text[0]; }

ViewerContext* Context() { return g_viewerContextSlot; }

// Appends a copy of text to the undelete slot; an allocation failure
// empties the whole buffer and stops the buffering of this command.
struct UndeleteWriter {
  bool failed = false;
  void Add(int plotIndex, int slot, const char* text) {
    ViewerContext* c = Context();
    if (failed || !c || plotIndex >= kUndeletePlots) return;
    char* copy = StrDup(text);
    const int n = c->undeleteCounts[plotIndex][slot];
    auto* grown = static_cast<char**>(std::realloc(c->undeleteTexts[plotIndex][slot], sizeof(char*) * (n + 1)));
    if (!copy || !grown) {
      std::free(copy);
      if (grown) c->undeleteTexts[plotIndex][slot] = grown;
      UndeleteBufferClear(c);
      failed = true;
      return;
    }
    grown[n] = copy;
    c->undeleteTexts[plotIndex][slot] = grown;
    c->undeleteCounts[plotIndex][slot] = n + 1;
  }
};
UndeleteWriter g_undelete;

void ClearBuffer() {
  g_undelete.failed = false;
  if (ViewerContext* c = Context()) UndeleteBufferClear(c);
}

// Number of the named trace at index k of the axis (1 for the first named).
int NumberAt(const PlotAxis& axis, int k) {
  int n = 0;
  for (int i = 0; i <= k; ++i)
    if (Named(axis.traces[i])) ++n;
  return n;
}

void FreeTraceAt(PlotAxis& axis, int k) {
  TraceFree(axis.traces[k]);
  for (int i = k; i + 1 < axis.traceCount; ++i) axis.traces[i] = axis.traces[i + 1];
  axis.traces[--axis.traceCount] = nullptr;
}

// Selects the unselected named traces behind selected ones that refer to
// them; false (with force 0, nothing changed) when there is one.
bool TakeDependants(PlotAxis& axis, int force) {
  for (int k = 0; k < axis.traceCount; ++k) {
    const PlotTrace* t = axis.traces[k];
    if (!Named(t) || !t->selected) continue;
    const int n = NumberAt(axis, k);
    for (int k2 = k + 1; k2 < axis.traceCount; ++k2) {
      PlotTrace* d = axis.traces[k2];
      if (!Named(d) || d->selected || !TraceRefFind(d->text, n, 0)) continue;
      if (!force) return false;
      d->selected = 1;
    }
  }
  return true;
}

// The buffered copy of a removed trace's text, its references renumbered to
// what Undelete will make of them: the remaining traces close up, the
// removed ones follow them in order.
std::string RenumberedForUndelete(const PlotAxis& axis, const char* text) {
  std::vector<int> newNumber(1, 0);
  int remaining = 0, removed = 0;
  for (int k = 0; k < axis.traceCount; ++k)
    if (Named(axis.traces[k]) && !axis.traces[k]->selected) ++remaining;
  int keptSoFar = 0;
  for (int k = 0; k < axis.traceCount; ++k) {
    if (!Named(axis.traces[k])) continue;
    newNumber.push_back(axis.traces[k]->selected ? remaining + ++removed : ++keptSoFar);
  }
  char* copy = StrDup(text);
  if (!copy) return text;
  std::uint64_t mask = 0;
  for (int o = 1; o < static_cast<int>(newNumber.size()); ++o)
    if (newNumber[o] != o) TraceRefRenumber(&copy, o, newNumber[o], &mask);
  std::string out = copy;
  std::free(copy);
  return out;
}

// Removes the selected named traces of the axis from the last to the first,
// each with the section siblings in front of it; true when any went.
bool RemoveSelectedOnAxis(PlotAxis& axis) {
  bool removed = false;
  for (int k = axis.traceCount - 1; k >= 0; --k) {
    if (k >= axis.traceCount) continue;
    PlotTrace* t = axis.traces[k];
    if (!Named(t) || !t->selected) continue;
    const int n = NumberAt(axis, k);
    for (int i = 0; i < axis.traceCount; ++i) {
      if (i == k) continue;
      TraceRefRenumber(&axis.traces[i]->text, n, -1, nullptr);
      TraceRefRenumber(&axis.traces[i]->label, n, -1, nullptr);
    }
    int first = k;
    while (first > 0 && !Named(axis.traces[first - 1])) --first;
    for (int i = k; i >= first; --i) FreeTraceAt(axis, i);
    k = first;
    removed = true;
  }
  if (axis.traceCount == 0) axis.unit = ' ';
  return removed;
}

bool RemoveSelectedDigital(int plotIndex) {
  Plot* p = CurrentPlotData()->plots[plotIndex];
  DigitalArea* area = p->digital;
  if (!area) return false;
  int kept = 0;
  bool removed = false;
  for (int d = 0; d < area->traceCount; ++d) {
    DigitalTrace* t = area->traces[d];
    if (t && t->selected) {
      g_undelete.Add(plotIndex, kDigitalSlot, t->definition ? t->definition : "");
      DigitalTraceFree(t);
      removed = true;
    } else {
      area->traces[kept++] = t;
    }
  }
  for (int d = kept; d < area->traceCount; ++d) area->traces[d] = nullptr;
  area->traceCount = kept;
  if (removed) DigitalAreaRenumber(plotIndex);
  return removed;
}

// Removes the selected labels of the window except those of the plots
// marked in keep, whose labels stay selected with their outlines; true
// when any label went.
bool RemoveSelectedLabels(const std::vector<bool>& keep) {
  PlotWindowData* w = CurrentPlotData();
  const auto kept = [&keep](const PlotLabel* l) {
    return l && l->plot >= 0 && static_cast<std::size_t>(l->plot) < keep.size() && keep[l->plot];
  };
  bool any = false;
  for (const PlotLabel* l = w->labels; l; l = l->next)
    if (l->selected && !kept(l)) any = true;
  if (!any) return false;
  // The kept selection is set aside while the rest goes.
  std::vector<PlotLabel*> held;
  for (PlotLabel* l = w->labels; l; l = l->next)
    if (l->selected && kept(l)) {
      l->selected = 0;
      held.push_back(l);
    }
  SelectionOutline* heldOutlines = nullptr;
  SelectionOutline** tail = &heldOutlines;
  for (SelectionOutline** link = &w->selectionList; *link;) {
    SelectionOutline* o = *link;
    if (!kept(o->label)) {
      link = &o->next;
      continue;
    }
    *link = o->next;
    o->next = nullptr;
    *tail = o;
    tail = &o->next;
  }
  LabelsDeleteSelected(0);
  for (PlotLabel* l : held) l->selected = 1;
  *tail = w->selectionList;
  w->selectionList = heldOutlines;
  return true;
}

// The removal marks of plot plotIndex, made on first need: the per-plot
// arrays for every plot position, the plot's trace counts, and one mark
// per analog and per digital trace, all 0. False when there is no room (the
// Delete command then has no marks to move the cursors by).
bool RemovalMarksMake(int plotIndex, std::int32_t** analog, std::int32_t** digital) {
  ViewerContext* c = Context();
  const Plot* p = CurrentPlotData()->plots[plotIndex];
  if (!c || plotIndex >= kUndeletePlots) return false;
  const auto perPlot = [](auto** field, std::size_t size) {
    if (!*field) *field = static_cast<std::remove_pointer_t<decltype(field)>>(std::calloc(kUndeletePlots, size));
    return *field != nullptr;
  };
  if (!perPlot(&c->removedAnalogMarks, sizeof(std::int32_t*)) || !perPlot(&c->removedDigitalMarks, sizeof(std::int32_t*)) ||
      !perPlot(&c->analogTraceCounts, sizeof(std::int32_t)) || !perPlot(&c->digitalTraceCounts, sizeof(std::int32_t)))
    return false;
  const int analogCount = PlotTraceTotal(p), digitalCount = p->digital ? p->digital->traceCount : 0;
  std::free(c->removedAnalogMarks[plotIndex]);
  std::free(c->removedDigitalMarks[plotIndex]);
  c->removedAnalogMarks[plotIndex] = static_cast<std::int32_t*>(std::calloc(analogCount + 1, sizeof(std::int32_t)));
  c->removedDigitalMarks[plotIndex] = static_cast<std::int32_t*>(std::calloc(digitalCount + 1, sizeof(std::int32_t)));
  c->analogTraceCounts[plotIndex] = c->removedAnalogMarks[plotIndex] ? analogCount : 0;
  c->digitalTraceCounts[plotIndex] = c->removedDigitalMarks[plotIndex] ? digitalCount : 0;
  *analog = c->removedAnalogMarks[plotIndex];
  *digital = c->removedDigitalMarks[plotIndex];
  return *analog && *digital;
}

bool AnySelected(const Plot& p) {
  for (int j = 0; j < p.yAxisCount; ++j)
    for (int k = 0; p.yAxes[j] && k < p.yAxes[j]->traceCount; ++k)
      if (Named(p.yAxes[j]->traces[k]) && p.yAxes[j]->traces[k]->selected) return true;
  for (int d = 0; p.digital && d < p.digital->traceCount; ++d)
    if (p.digital->traces[d] && p.digital->traces[d]->selected) return true;
  return false;
}

// Marks every analog trace that the removal of the selected traces takes,
// counted over the y axes in order: the selected named traces and the
// section siblings in front of each; and every selected digital trace.
void RemovalMarksSet(const Plot& p, std::int32_t* analog, std::int32_t* digital) {
  int position = 0;
  for (int j = 0; j < p.yAxisCount; ++j) {
    const PlotAxis* a = p.yAxes[j];
    if (!a) continue;
    for (int k = 0; k < a->traceCount; ++k, ++position) {
      int named = k;
      while (named < a->traceCount && !Named(a->traces[named])) ++named;
      analog[position] = named < a->traceCount && a->traces[named]->selected ? 1 : 0;
    }
  }
  for (int d = 0; p.digital && d < p.digital->traceCount; ++d)
    digital[d] = p.digital->traces[d] && p.digital->traces[d]->selected ? 1 : 0;
}

// The position a trace at position has after a removal by marks: its own
// among the remaining traces, or, when it was removed, that of the nearest
// remaining trace (the earlier one of two as near); -1 when none remains.
int PositionAfterRemoval(const std::int32_t* marks, int count, int position) {
  if (position < 0 || position >= count) return position;
  const auto remainingBefore = [&](int i) {
    int n = 0;
    for (int k = 0; k < i; ++k) n += marks[k] ? 0 : 1;
    return n;
  };
  for (int d = 0; d < count; ++d) {
    if (position - d >= 0 && !marks[position - d]) return remainingBefore(position - d);
    if (position + d < count && !marks[position + d]) return remainingBefore(position + d);
  }
  return -1;
}

// With neither cursor left on a trace the cursors are off, as when they
// are asked for with no trace to stand on; the window is drawn anew after
// the removal, so nothing needs erasing.
void CursorsOffWhenNoneStands() {
  PlotWindowData* w = CurrentPlotData();
  for (const CursorRecord& r : g_plotCurrent.cursors->cursors)
    if (r.analogOn || r.digitalOn) return;
  PlotWindow* window = w->plotCount > 0 && w->plots[0] ? w->plots[0]->window : nullptr;
  if (window) window->CursorCommand(2, 0);
  w->cursorsOn = 0;
}

// While the cursors are on: a cursor whose trace went moves to the nearest
// remaining trace of its plot, or is hidden when none remains; one whose
// trace stays follows it to its new position.
void CursorsOffRemovedTraces(const ViewerContext& c) {
  PlotWindowData* w = CurrentPlotData();
  CursorState* state = g_plotCurrent.cursors;
  if (!w || !state || !w->cursorsOn || !c.removedAnalogMarks || !c.removedDigitalMarks) return;
  for (int k = 0; k < 2; ++k) {
    CursorRecord& r = state->cursors[k];
    const int ap = r.analogPlot;
    if (r.analogOn && ap >= 0 && ap < kUndeletePlots && c.removedAnalogMarks[ap]) {
      const int to = PositionAfterRemoval(c.removedAnalogMarks[ap], c.analogTraceCounts[ap], r.analogTrace);
      if (to < 0) {
        r.analogOn = 0;
        r.xValues = nullptr;
        r.yValues = nullptr;
      } else if (to != r.analogTrace ||
                 (r.analogTrace < c.analogTraceCounts[ap] && c.removedAnalogMarks[ap][r.analogTrace])) {
        state->lastDeviceX = r.deviceX;
        CursorAttachTrace(to, k, kAttachAtX);
      }
    }
    const int dp = r.digitalPlot;
    if (r.digitalOn && dp >= 0 && dp < kUndeletePlots && c.removedDigitalMarks[dp]) {
      const int to = PositionAfterRemoval(c.removedDigitalMarks[dp], c.digitalTraceCounts[dp], r.digitalTrace);
      if (to < 0) r.digitalOn = 0;
      else if (to != r.digitalTrace ||
               (r.digitalTrace < c.digitalTraceCounts[dp] && c.removedDigitalMarks[dp][r.digitalTrace]))
        DigitalCursorAttach(to, k);
    }
  }
  CursorsOffWhenNoneStands();
}

// A removal on plot plotIndex without marks to move the cursors by (no
// room for them): the cursors on that plot are hidden.
void CursorsOffPlot(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  CursorState* state = g_plotCurrent.cursors;
  if (!w || !state || !w->cursorsOn) return;
  for (CursorRecord& r : state->cursors) {
    if (r.analogOn && r.analogPlot == plotIndex) {
      r.analogOn = 0;
      r.xValues = nullptr;
      r.yValues = nullptr;
    }
    if (r.digitalOn && r.digitalPlot == plotIndex) r.digitalOn = 0;
  }
  CursorsOffWhenNoneStands();
}

}  // namespace

void PlotSaveTraceTexts(int plotIndex, int axis) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  if (!p || p->digitalMode == kPlotDigitalOnly) return;
  const int from = axis < 0 ? 0 : axis, to = axis < 0 ? p->yAxisCount - 1 : axis;
  for (int j = from; j <= to; ++j) {
    PlotAxis* a = p->yAxes[j];
    if (!a) continue;
    for (int k = 0; k < a->traceCount; ++k) {
      if (Named(a->traces[k])) g_undelete.Add(plotIndex, j, a->traces[k]->text);
      TraceFree(a->traces[k]);
      a->traces[k] = nullptr;
    }
    a->traceCount = 0;
    a->unit = ' ';
  }
  if (p->xAxis && p->xAxis->xMode == kXModeHistogram && p->yAxes[0]->traceCount == 0 && p->xVariable) {
    if (char* name = StrDup(kHistogramName)) {
      std::free(p->xVariable->text);
      p->xVariable->text = name;
    }
  }
  if (p->digitalMode == kPlotBoth) {
    p->digitalMode = kPlotDigitalOnly;
    PlotWindowLayout();
  }
}

void PlotSaveDigitalTraceTexts(int plotIndex) {
  Plot* p = CurrentPlotData()->plots[plotIndex];
  if (!p || p->digitalMode == kPlotAnalog || !p->digital) return;
  DigitalArea& area = *p->digital;
  for (int d = 0; d < area.traceCount; ++d)
    if (area.traces[d]) g_undelete.Add(plotIndex, kDigitalSlot, area.traces[d]->definition ? area.traces[d]->definition : "");
  area.DeleteTraces();
  area.rowsTotal = area.totalRows = area.firstTrace = area.currentTrace = area.topRow = area.rowOffset = 0;
  p->digitalMode = kPlotAnalog;
  PlotWindowLayout();
}

void DeleteAllCommand() {
  PlotWindowData* w = CurrentPlotData();
  ClearBuffer();
  const int i = w->currentPlot;
  if (i < 0 || i >= w->plotCount || !w->plots[i]) return;
  PlotSaveTraceTexts(i, -1);
  PlotSaveDigitalTraceTexts(i);
  if (w->plots[0] && w->plots[0]->window) PlotInvalidateFirstWindow();
}

void UndeleteBufferRestore() {
  ViewerContext* c = Context();
  PlotWindowData* w = CurrentPlotData();
  if (!c || !w) return;
  for (int i = 0; i < w->plotCount && i < kUndeletePlots; ++i) {
    Plot* p = w->plots[i];
    const int digitalTexts = c->undeleteCounts[i][kDigitalSlot];
    const std::int16_t currentAxis = p->currentYAxis;
    for (int j = 0; j < p->yAxisCount && j < kMaxYAxes; ++j) {
      const int n = c->undeleteCounts[i][j];
      if (n == 0) continue;
      char** texts = c->undeleteTexts[i][j];
      p->currentYAxis = static_cast<std::int16_t>(j);
      bool references = false;
      std::string joined;
      for (int k = 0; k < n; ++k) {
        if (std::strchr(texts[k], '#')) references = true;
        joined += (k ? " " : "") + std::string(texts[k]);
      }
      if (!references) {
        TraceAdd(i, joined.c_str(), digitalTexts == 0 ? 1 : 0, 0, 0);
      } else {
        for (int k = 0; k < n; ++k) TraceAdd(i, texts[k], k + 1 == n && digitalTexts == 0 ? 2 : 0, 0, 0);
      }
    }
    p->currentYAxis = currentAxis;
    char** digital = c->undeleteTexts[i][kDigitalSlot];
    for (int k = 0; k < digitalTexts; ++k) TraceAdd(i, digital[k], k + 1 == digitalTexts ? 1 : 0, 0, 0);
  }
  UndeleteBufferClear(c);
}

int PlotRemoveSelectedTraces(int plotIndex, int force) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  std::int32_t *analogMarks = nullptr, *digitalMarks = nullptr;
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j] && !TakeDependants(*p->yAxes[j], 0) && !force) {
      RemovalMarksMake(plotIndex, &analogMarks, &digitalMarks);  // all 0: nothing of this plot goes
      return -1;
    }
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j]) TakeDependants(*p->yAxes[j], 1);
  // A plot with nothing selected keeps the marks of an earlier call of the
  // same command (the forced round after a question comes to every plot).
  if (AnySelected(*p)) {
    if (RemovalMarksMake(plotIndex, &analogMarks, &digitalMarks))
      RemovalMarksSet(*p, analogMarks, digitalMarks);
    else
      CursorsOffPlot(plotIndex);
  }
  bool removed = false;
  for (int j = 0; j < p->yAxisCount; ++j) {
    PlotAxis* a = p->yAxes[j];
    if (!a) continue;
    for (int k = 0; k < a->traceCount; ++k)
      if (Named(a->traces[k]) && a->traces[k]->selected)
        g_undelete.Add(plotIndex, j, RenumberedForUndelete(*a, a->traces[k]->text).c_str());
    if (RemoveSelectedOnAxis(*a)) removed = true;
  }
  if (RemoveSelectedDigital(plotIndex)) removed = true;
  if (!removed) return -2;
  PlotUpdateAfterTraceRemoval(plotIndex);
  PlotWindowLayout();
  return 0;
}

int DeleteCommand() {
  PlotWindowData* w = CurrentPlotData();
  ClearBuffer();
  bool refused = false, removed = false;
  // The plots whose selection stays because their traces were kept.
  std::vector<bool> keep(static_cast<std::size_t>(std::max<int>(w->plotCount, 0)), false);
  for (int i = 0; i < w->plotCount; ++i) {
    const int r = PlotRemoveSelectedTraces(i, 0);
    keep[i] = r == -1;
    refused = refused || r == -1;
    removed = removed || r == 0;
  }
  if (refused) {
    // The traces this round took are freed already and the window may be
    // painted while the question waits: the cursors leave them first. The
    // forced round marks only what it takes itself.
    ViewerContext* c = Context();
    if (removed && c) {
      CursorsOffRemovedTraces(*c);
      RemovalMarksFree(c);
    }
    if (Host().MessageBoxOkCancel(kReferencedCaption, kReferencedText, nullptr, 1) == MSGBOX_OK) {
      for (int i = 0; i < w->plotCount; ++i)
        if (PlotRemoveSelectedTraces(i, 1) == 0) removed = true;
      keep.assign(keep.size(), false);
    }
  }
  if (RemoveSelectedLabels(keep)) removed = true;
  if (ViewerContext* c = Context()) {
    if (removed) CursorsOffRemovedTraces(*c);
    RemovalMarksFree(c);
  }
  if (removed && w->plots[0] && w->plots[0]->window) PlotInvalidateFirstWindow();
  return removed ? 1 : 0;
}

void ViewerStateFree() {
  PlotWindowData* w = CurrentPlotData();
  if (!w) return;
  PlotWindow* window = w->plotCount > 0 && w->plots[0] ? w->plots[0]->window : nullptr;
  if (window) window->MakeCurrent();
  if (SaveLastSession() < 0) ShowMessage(kSaveFailed);
  if (window) window->CursorsRelease();
  int first = 0, last = 0;
  if (w->plotCount > 0) {
    PlotGetGroup(w->currentPlot, &first, &last);
    for (int i = first; i <= last; ++i)
      if (w->plots[i] && w->plots[i]->viewHistory) w->plots[i]->viewHistory->count = 0;
  }
  LabelsDeletePlot(-1, -1, 0);
  PlotWindowReset();
  if (w->plotCount > 0) PlotFree(w->plots[0]);
  w->plots[0] = nullptr;
  w->plotCount = 0;
  if (ViewerContext* c = Context()) {
    ViewerContextDelete(c);
    g_viewerContextSlot = nullptr;
  }
  CursorState* cursors = g_plotCurrent.cursors;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  delete cursors;
  delete w;
  if (g_plotWindowList.Count() > 0) g_plotWindowList.SelectFirst();
}
