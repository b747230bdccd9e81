// Selecting traces by their legend names, marking the selected names and
// finding the selected traces of the current window.
#include "plot/window/trace_selection.h"

#include <cstring>

#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/digital_row_drawing.h"
#include "plot/render/primitives.h"
#include "plot/window/window_layout.h"

namespace {

// A section sibling: its text or its label is there but empty.
bool Sibling(const PlotTrace* t) { return (t->text && !t->text[0]) || (t->label && !t->label[0]); }

// An empty label falls back to text, so LegendNameAt still has a name to measure for a trace whose
// label is there but blank.
const char* ShownName(const PlotTrace* t) { return t->label && t->label[0] ? t->label : t->text; }

// The colour every mark is drawn with.
constexpr int kMarkColor = 2;

// Null stands for no window, an index out of range or an empty slot, so one test is enough for the
// caller. TraceNameMark takes out the digital axis number 3 before it calls here.
const PlotAxis* AxisOf(int plotIndex, int axisIndex) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return nullptr;
  const Plot* p = w->plots[plotIndex];
  return axisIndex >= 0 && axisIndex < p->yAxisCount ? p->yAxes[axisIndex] : nullptr;
}

// Sets the trace at k and the siblings directly before it.
void SetRun(PlotAxis& axis, int k, int selected) {
  axis.traces[k]->selected = static_cast<std::int16_t>(selected);
  // Walks back until a trace that is no sibling, which belongs to the run before. With names at 3
  // and 6 and siblings at 4 and 5, a call for 6 sets 6, 5 and 4 and leaves 3 alone.
  for (int i = k - 1; i >= 0 && Sibling(axis.traces[i]); --i) axis.traces[i]->selected = static_cast<std::int16_t>(selected);
}

}  // namespace

void TraceSelectionLog(int mode, int plotIndex, int axisIndex, const char* name) {
  TextOutFile* log = g_playback.commandLog;
  if (!log) return;
  log->Printf("%s", mode == kTraceShiftSelect ? "Trace Shift_Select\n" : "Trace Select\n");
  log->Printf("Plot %d\n", plotIndex + 1);
  if (axisIndex == 3) log->Printf("Y_Axis Digital\n");
  else log->Printf("Y_Axis %d\n", axisIndex + 1);
  // A null name still writes its line, so each entry keeps four lines. Numbers are written from
  // one: plot index 0 and axis index 1 give "Plot 1" and "Y_Axis 2".
  log->Printf("%s\n", name ? name : "");
}

namespace {

// The analog trace of plot p whose legend name lies under (x, y), first in
// axis and trace order.
bool LegendNameAt(const Plot* p, const PlotDevice& d, int x, int y, int* axisIndex, int* traceIndex) {
  for (int j = 0; p && j < p->yAxisCount; ++j) {
    const PlotAxis* a = p->yAxes[j];
    for (int k = 0; a && k < a->traceCount; ++k) {
      const PlotTrace* t = a->traces[k];
      if (!t || (!t->text && !t->label)) continue;
      const char* name = ShownName(t);
      const int length = name ? static_cast<int>(std::strlen(name)) : 0;
      // The box is as wide as the name's characters and centred on legendY, edges included. With
      // charWidth 8, charHeight 16 and a five-character name at legendX 100, it spans x 100 to 140
      // and y within 8 of legendY.
      if (x < t->legendX || x > t->legendX + length * d.charWidth) continue;
      if (y < t->legendY - d.charHeight / 2 || y > t->legendY + d.charHeight / 2) continue;
      *axisIndex = j;
      *traceIndex = k;
      return true;
    }
  }
  return false;
}

// The digital trace of plot p whose first row lies under y, when x lies in
// the name column left of the x axis.
bool DigitalNameAt(const Plot* p, const PlotDevice& d, int x, int y, int* traceIndex) {
  if (!p || !p->digital || p->digital->traceCount <= 0 || !p->xAxis) return false;
  // With charWidth 8 and an x axis starting at 100, x from 8 to 84 counts as the name column.
  if (x < d.charWidth || x > p->xAxis->deviceStart - 2 * d.charWidth) return false;
  int trace = 0, row = 0;
  // Any answer but 0 is taken as no row under y. A trace's later rows are turned away too, so only
  // its first row can be clicked.
  if (DigitalAreaRowAt(*p->digital, y, &trace, &row) != 0 || row != 0) return false;
  if (trace < 0 || trace >= p->digital->traceCount || !p->digital->traces[trace]) return false;
  *traceIndex = trace;
  return true;
}

}  // namespace

// Looks at legend names only, so unlike TraceSelectCommand it never reports a digital trace. On a
// miss the three results stay as the caller left them.
int TraceAtPoint(int x, int y, int* plotIndex, int* axisIndex, int* traceIndex) {
  PlotWindowData* w = CurrentPlotData();
  const PlotDevice& d = *w->device;
  for (int i = 0; i < w->plotCount; ++i) {
    if (!LegendNameAt(w->plots[i], d, x, y, axisIndex, traceIndex)) continue;
    *plotIndex = i;
    return 1;
  }
  return 0;
}

void TraceNameMark(int on, int plotIndex, int axisIndex, int traceIndex, int color) {
  if (axisIndex == 3) {
    DigitalTraceNameDraw(plotIndex, traceIndex, on, color);
    return;
  }
  const PlotAxis* a = AxisOf(plotIndex, axisIndex);
  if (!a || traceIndex < 0 || traceIndex >= a->traceCount || !a->traces[traceIndex]) return;
  const PlotTrace* t = a->traces[traceIndex];
  // The name as the legend shows it.
  const char* name = t->label ? t->label : t->text;
  // A sibling with an empty label stops here, so a selected run is marked by its named trace
  // alone. TraceMarksRedraw relies on this, as it passes siblings on unfiltered.
  if (!name || !name[0]) return;
  // Nothing is erased: a mark goes away because the same name is drawn over it at the same place
  // in colour 7.
  PlotText(name, t->legendX, t->legendY, 3, 0, on == 1 ? color : 7);
}

void TraceMarksRedraw(int plotIndex, int digital) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return;
  const Plot* p = w->plots[plotIndex];
  // The two tests overlap on purpose: 0 draws the analog names, 1 the digital ones, and any other
  // value, such as -1, both.
  if (digital != 1)
    for (int j = 0; j < p->yAxisCount; ++j)
      for (int k = 0; p->yAxes[j] && k < p->yAxes[j]->traceCount; ++k) {
        const PlotTrace* t = p->yAxes[j]->traces[k];
        if (t && t->selected && (t->text || t->label)) TraceNameMark(1, plotIndex, j, k, kMarkColor);
      }
  if (digital != 0) DigitalTraceMarksRedraw(plotIndex);
}

void ClearTraceSelection() {
  PlotWindowData* w = CurrentPlotData();
  for (int i = 0; i < w->plotCount; ++i) {
    Plot* p = w->plots[i];
    for (int j = 0; p && j < p->yAxisCount; ++j)
      for (int k = 0; p->yAxes[j] && k < p->yAxes[j]->traceCount; ++k) {
        PlotTrace* t = p->yAxes[j]->traces[k];
        if (!t || !t->selected) continue;
        t->selected = 0;
        // A run's mark is its named trace's name.
        if (!Sibling(t)) TraceNameMark(0, i, j, k, kMarkColor);
      }
    if (p && p->digital)
      for (int d = 0; d < p->digital->traceCount; ++d) {
        DigitalTrace* t = p->digital->traces[d];
        if (!t || !t->selected) continue;
        t->selected = 0;
        TraceNameMark(0, i, 3, d, kMarkColor);
      }
  }
}

int TraceSelectCommand(int mode, int hitKind, int x, int y, int plotIndex, int axisIndex, int traceIndex) {
  // Clearing comes before the hit is looked up and toggled. The toggles below therefore find the
  // flag at 0 in mode kTraceSelect, and clicking a trace that was already selected leaves it
  // selected instead of turning it off.
  if (mode == kTraceSelect || mode == kTraceClearAll) ClearTraceSelection();
  if (mode == kTraceClearAll) return 1;
  PlotWindowData* w = CurrentPlotData();
  if (hitKind == 1) {
    // Plot by plot: a legend name first, then the plot's digital name
    // column; the first plot with a hit wins.
    bool hit = false;
    // For hitKind 1 the index arguments are overwritten by the search. The loop tests hit before
    // it enters the next plot, so plotIndex stays at the plot that was hit.
    for (int i = 0; i < w->plotCount && !hit; ++i) {
      const Plot* candidate = w->plots[i];
      plotIndex = i;
      if (LegendNameAt(candidate, *w->device, x, y, &axisIndex, &traceIndex)) hit = true;
      else if (DigitalNameAt(candidate, *w->device, x, y, &traceIndex)) {
        axisIndex = 3;
        hit = true;
      }
    }
    // A click on no name writes no log entry, but in mode kTraceSelect the old selection is
    // already gone by now.
    if (!hit) return 0;
  }
  // For hitKind 2 the indexes are used as given, without a range check, so the caller must pass a
  // plot, axis and trace that exist.
  Plot* p = w->plots[plotIndex];
  const char* name = nullptr;
  if (axisIndex == 3) {
    DigitalTrace* t = p->digital ? p->digital->traces[traceIndex] : nullptr;
    if (!t) return 0;
    t->selected = !t->selected;
    name = t->displayName;
    TraceNameMark(t->selected, plotIndex, 3, traceIndex, kMarkColor);
  } else {
    PlotAxis& a = *p->yAxes[axisIndex];
    PlotTrace* t = a.traces[traceIndex];
    const int selected = t->selected ? 0 : (mode == 5 ? 0 : 1);
    // The new state is taken from the clicked trace and given to its whole run, so siblings that
    // differed from it end up equal to it.
    SetRun(a, traceIndex, selected);
    // The log gets text even where the legend shows a label, so the logged name can differ from
    // the one that was clicked.
    name = t->text;
    TraceNameMark(t->selected, plotIndex, axisIndex, traceIndex, kMarkColor);
  }
  TraceSelectionLog(mode, plotIndex, axisIndex, name);
  return hitKind == 1 && axisIndex == 3 ? 3 : 1;
}

// When nothing is selected, only digitalIndex is written; the caller must look at the returned
// number before it reads the other results.
int FindSelectedTraces(int plotIndex, int* plot, int* axis, int* firstTrace, int* digitalIndex, int* count) {
  PlotWindowData* w = CurrentPlotData();
  int items = 0;
  *digitalIndex = -1;
  const int from = plotIndex < 0 ? 0 : plotIndex;
  const int to = plotIndex < 0 ? w->plotCount - 1 : plotIndex;
  for (int i = from; i <= to; ++i) {
    const Plot* p = w->plots[i];
    if (!p) continue;
    for (int j = 0; j < p->yAxisCount; ++j) {
      const PlotAxis* a = p->yAxes[j];
      if (!a) continue;
      int runStart = -1;
      for (int k = 0; k < a->traceCount; ++k) {
        const PlotTrace* t = a->traces[k];
        // Remembers the first selected trace of the run, which may be a sibling. With siblings at
        // 1 and 2 and a name at 3, all selected, runStart is 1 and the count becomes 3 - 1 + 1 =
        // 3, reported as one item.
        if (t->selected && runStart < 0) runStart = k;
        if (Sibling(t)) continue;  // a section sibling: the run goes on
        // The named trace decides for its run: if it is not selected, selected siblings before it
        // are not counted, and runStart is reset for the next run.
        if (t->selected) {
          if (items++ == 0) {
            *plot = i;
            *axis = j;
            *firstTrace = runStart;
            *count = k - runStart + 1;
          }
        }
        runStart = -1;
      }
    }
    if (!p->digital) continue;
    for (int d = 0; d < p->digital->traceCount; ++d) {
      if (!p->digital->traces[d] || !p->digital->traces[d]->selected) continue;
      if (items++ == 0) {
        *axis = 3;
        *firstTrace = d;
        *count = 1;
      }
      // This also sets the plot when the digital trace is the very first item. After an analog
      // first item it replaces that item's plot, while axis, firstTrace and count still describe
      // the analog run.
      if (*digitalIndex < 0) {
        *digitalIndex = d;
        *plot = i;
      }
    }
  }
  return items;
}

void PlotUpdateAfterTraceRemoval(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return;
  Plot* p = w->plots[plotIndex];
  bool analog = false;
  for (int j = 0; j < p->yAxisCount; ++j)
    if (p->yAxes[j] && p->yAxes[j]->traceCount > 0) analog = true;
  const bool digital = p->digital && p->digital->traceCount > 0;
  p->digitalMode = static_cast<std::int16_t>(!digital ? kPlotAnalog : analog ? kPlotBoth : kPlotDigitalOnly);
  // Only automatic axes without traces are reset; a manual range is kept even when its axis is
  // empty. The layout comes last because it has to see the new mode, ranges and label widths.
  for (int j = 0; j < p->yAxisCount && !w->labels; ++j) {
    PlotAxis* a = p->yAxes[j];
    if (!a || a->rangeMode != kRangeAuto || a->traceCount > 0) continue;
    a->rangeMode = kRangeNone;
    a->worldStart = a->rangeMin = 1e-6;
    a->worldEnd = a->rangeMax = 1.0;
    a->labelWidth = 0;
  }
  PlotRelayoutOne(plotIndex);
}
