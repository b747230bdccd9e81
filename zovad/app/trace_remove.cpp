// Removing and undeleting traces, and the teardown of a view's plot state.
#include "zovad/app/trace_remove.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/textops.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "plot/window/digital_cursors.h"
#include "plot/window/label_selection.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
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

// The traces of the cursors' plots before a deletion, by address (only
// compared, never followed), so that afterwards each cursor keeps its
// trace when it survived, or else takes the nearest remaining trace of
// its plot, or lets go of that side when none remains.
class CursorPlaces {
 public:
  CursorPlaces() {
    PlotWindowData* w = CurrentPlotData();
    CursorState* state = g_plotCurrent.cursors;
    if (!w || !state || !w->cursorsOn) return;
    for (int k = 0; k < 2; ++k) {
      const CursorRecord& c = state->cursors[k];
      if (c.analogOn && PlotOf(c.analogPlot)) analog_[k] = AnalogAddresses(PlotOf(c.analogPlot));
      if (c.digitalOn && PlotOf(c.digitalPlot)) digital_[k] = DigitalAddresses(PlotOf(c.digitalPlot));
    }
  }

  void Restore() const {
    PlotWindowData* w = CurrentPlotData();
    CursorState* state = g_plotCurrent.cursors;
    if (!w || !state || !w->cursorsOn) return;
    bool anyLeft = false;
    for (int k = 0; k < 2; ++k) {
      CursorRecord& c = state->cursors[k];
      if (c.analogOn && !analog_[k].empty()) {
        const std::vector<std::uintptr_t> now = AnalogAddresses(PlotOf(c.analogPlot));
        const int to = Follow(analog_[k], now, c.analogTrace);
        if (to == kNoneLeft) {
          c.analogOn = 0;
          c.xValues = c.yValues = nullptr;
        } else if (to >= 0 && now[to] == analog_[k][c.analogTrace]) {
          c.analogTrace = to;  // the same trace: its values did not move
        } else if (to >= 0) {
          state->lastDeviceX = c.deviceX;
          CursorAttachTrace(to, k, kAttachAtX);
        }
      }
      if (c.digitalOn && !digital_[k].empty()) {
        const std::vector<std::uintptr_t> now = DigitalAddresses(PlotOf(c.digitalPlot));
        const int to = Follow(digital_[k], now, c.digitalTrace);
        if (to == kNoneLeft) c.digitalOn = 0;
        else if (to >= 0 && now[to] == digital_[k][c.digitalTrace]) c.digitalTrace = to;
        else if (to >= 0) DigitalCursorAttach(to, k);
      }
      anyLeft = anyLeft || c.analogOn || c.digitalOn;
    }
    if (anyLeft) return;
    // Nothing left to stand on: the cursors are hidden.
    PlotWindow* window = w->plotCount > 0 && w->plots[0] ? w->plots[0]->window : nullptr;
    if (window) window->CursorCommand(2, 0);
    w->cursorsOn = 0;
  }

 private:
  static Plot* PlotOf(int index) {
    PlotWindowData* w = CurrentPlotData();
    return index >= 0 && index < w->plotCount ? w->plots[index] : nullptr;
  }
  static std::vector<std::uintptr_t> AnalogAddresses(const Plot* p) {
    std::vector<std::uintptr_t> out;
    for (int i = 0; p && i < PlotTraceTotal(p); ++i) out.push_back(reinterpret_cast<std::uintptr_t>(PlotTraceAt(p, i)));
    return out;
  }
  static std::vector<std::uintptr_t> DigitalAddresses(const Plot* p) {
    std::vector<std::uintptr_t> out;
    for (int i = 0; p && p->digital && i < p->digital->traceCount; ++i)
      out.push_back(reinterpret_cast<std::uintptr_t>(p->digital->traces[i]));
    return out;
  }
  static constexpr int kNoneLeft = -1;
  static constexpr int kUnknown = -2;
  // The position in now of the trace at position at of before, or of the
  // nearest one that remains (the first survivor behind it, else the last
  // one); kNoneLeft when none remains, kUnknown when at was no position.
  static int Follow(const std::vector<std::uintptr_t>& before, const std::vector<std::uintptr_t>& now, int at) {
    if (at < 0 || at >= static_cast<int>(before.size())) return kUnknown;
    if (now.empty()) return kNoneLeft;
    int survivorsBefore = 0;
    for (int i = 0; i <= at; ++i) {
      const auto found = std::find(now.begin(), now.end(), before[i]);
      if (found == now.end()) continue;
      if (i == at) return static_cast<int>(found - now.begin());
      ++survivorsBefore;
    }
    return std::min(survivorsBefore, static_cast<int>(now.size()) - 1);
  }
  std::vector<std::uintptr_t> analog_[2], digital_[2];
};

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
  }
  UndeleteBufferClear(c);
}

int PlotRemoveSelectedTraces(int plotIndex, int force) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j] && !TakeDependants(*p->yAxes[j], 0) && !force) return -1;
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j]) TakeDependants(*p->yAxes[j], 1);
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
  PlotWindowLayout();
  return 0;
}

int DeleteCommand() {
  PlotWindowData* w = CurrentPlotData();
  ClearBuffer();
  const CursorPlaces cursors;
  bool refused = false, removed = false;
  // The plots whose selection stays because their traces were kept.
  std::vector<bool> keep(static_cast<std::size_t>(std::max<int>(w->plotCount, 0)), false);
  for (int i = 0; i < w->plotCount; ++i) {
    const int r = PlotRemoveSelectedTraces(i, 0);
    keep[i] = r == -1;
    refused = refused || r == -1;
    removed = removed || r == 0;
  }
  if (refused && Host().MessageBoxOkCancel(kReferencedCaption, kReferencedText, nullptr, 1) == MSGBOX_OK) {
    for (int i = 0; i < w->plotCount; ++i)
      if (keep[i]) {
        keep[i] = false;
        if (PlotRemoveSelectedTraces(i, 1) == 0) removed = true;
      }
  }
  if (RemoveSelectedLabels(keep)) removed = true;
  if (removed) cursors.Restore();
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
