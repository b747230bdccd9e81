// Adding traces to a plot.
#include "zovad/app/trace_add.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/textops.h"
#include "plot/model/axis_layout.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/cursors.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/digital_area_scroll.h"
#include "plot/window/full_ranges.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_selection_marker.h"
#include "plot/window/plot_window.h"
#include "plot/window/trace_selection.h"
#include "plot/window/window_layout.h"
#include "zovad/app/trace_refs.h"
#include "zovad/expression/trace_parse.h"

namespace {

constexpr char kTooManyTraces[] = "Only %d traces allowed per plot.  ";
constexpr char kRestIgnored[] = "Rest traces are ignored.";
constexpr char kAdditionalIgnored[] = "Additional traces will be ignored.";
constexpr char kWouldIncludeZero[] = "New trace (#%d) would make y-axis range (%g,%g) ";
constexpr char kIncludesZero[] = "which includes 0";

bool Named(const PlotTrace* t) { return t && t->text && t->text[0]; }

// The text of the named trace of parsed[i]'s section group (the first from
// i on with a text) copied into parsed[i] when it has none.
void TakeGroupText(PlotTrace* t, const std::vector<PlotTrace*>& parsed, int i, int count) {
  if (Named(t)) return;
  for (int k = i; k < count; ++k) {
    if (!Named(parsed[k])) continue;
    if (char* copy = StrDup(parsed[k]->text)) {
      std::free(t->text);
      t->text = copy;
    }
    return;
  }
}

// The name of the section group of the trace at parsed index i: its own
// text, else the next named one's.
std::string GroupText(const PlotTrace* t, const std::vector<PlotTrace*>& parsed, int i, int count) {
  if (Named(t)) return t->text;
  for (int k = i + 1; k < count; ++k)
    if (Named(parsed[k])) return parsed[k]->text;
  return "";
}

// After a trace of this call was taken back, the trace before it (one of
// this call's) takes the group's name when it has none, so that the group
// keeps a named member.
void PreviousTakesGroupText(PlotAxis& axis, int oldCount, const std::string& groupText) {
  PlotTrace* previous = axis.traceCount > oldCount ? axis.traces[axis.traceCount - 1] : nullptr;
  if (!previous || Named(previous) || groupText.empty()) return;
  if (char* copy = StrDup(groupText.c_str())) {
    std::free(previous->text);
    previous->text = copy;
  }
}

void FreeFrom(std::vector<PlotTrace*>& parsed, int from, int count) {
  for (int k = from; k < count; ++k) {
    TraceFree(parsed[k]);
    parsed[k] = nullptr;
  }
}

// Takes the last trace off axis again; an empty automatic axis has no range
// again (and, with resetScale, a linear scale).
void TakeBack(PlotAxis& axis, bool resetScale) {
  PlotTrace* t = axis.traces[--axis.traceCount];
  axis.traces[axis.traceCount] = nullptr;
  TraceFree(t);
  if (axis.traceCount == 0 && axis.rangeMode == kRangeAuto) {
    axis.rangeMode = kRangeNone;
    if (resetScale) axis.logScale = 0;
  }
}

// The named traces' numbers on axis: number of the trace at index k, 0 for
// a sibling.
int NumberAt(const PlotAxis& axis, int k) {
  if (!Named(axis.traces[k])) return 0;
  int n = 0;
  for (int i = 0; i <= k; ++i)
    if (Named(axis.traces[i])) ++n;
  return n;
}

// Moves the traces from oldCount on to insertAt and renumbers the
// references to the old named traces that moved behind them.
void MoveNewTraces(PlotAxis& axis, int oldCount, int insertAt) {
  const int added = axis.traceCount - oldCount;
  std::rotate(axis.traces + insertAt, axis.traces + oldCount, axis.traces + axis.traceCount);
  int newNamed = 0;
  for (int k = insertAt; k < insertAt + added; ++k)
    if (Named(axis.traces[k])) ++newNamed;
  if (newNamed == 0) return;
  std::vector<std::uint64_t> masks(static_cast<std::size_t>(axis.traceCount), 0);
  for (int k = axis.traceCount - 1; k >= insertAt + added; --k) {
    const int now = NumberAt(axis, k);
    if (now == 0) continue;
    for (int i = 0; i < axis.traceCount; ++i) {
      PlotTrace* t = axis.traces[i];
      if (!Named(t)) continue;
      std::uint64_t labelMask = masks[static_cast<std::size_t>(i)];
      TraceRefRenumber(&t->text, now - newNamed, now, &masks[static_cast<std::size_t>(i)]);
      TraceRefRenumber(&t->label, now - newNamed, now, &labelMask);
    }
  }
}

// Digital traces, in order, behind the plot's digital traces while it has
// room; the rest deleted after the message. New traces that a selected
// digital trace asked for are moved in front of it. Then the rows are
// numbered again and scrolled to the last new trace. The number stored;
// *moved when they went in front of others or the rows scrolled.
int StoreDigitalTraces(int plotIndex, std::vector<DigitalTrace*>& parsed, int count, int insertAt, int linkFlag,
                       bool* moved) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  *moved = false;
  if (count <= 0) return 0;
  if (!p->digital) {
    p->digital = new (std::nothrow) DigitalArea(nullptr);
    if (p->digital && !p->digital->ok()) {
      delete p->digital;
      p->digital = nullptr;
    }
  }
  DigitalArea* area = p->digital;
  const int limit = std::min(MaxDigitalTraces(), area ? area->traceSlots : 0);
  const int oldCount = area ? area->traceCount : 0;
  int stored = 0;
  for (int i = 0; i < count; ++i) {
    if (!area || area->traceCount >= limit) {
      char message[160];
      std::snprintf(message, sizeof message, kTooManyTraces, limit);
      ShowMessage((std::string(message) + kAdditionalIgnored).c_str());
      for (int k = i; k < count; ++k) DigitalTraceDelete(&parsed[static_cast<std::size_t>(k)]);
      break;
    }
    DigitalTrace* t = parsed[static_cast<std::size_t>(i)];
    parsed[static_cast<std::size_t>(i)] = nullptr;
    t->linkFlag = linkFlag;
    area->traces[area->traceCount++] = t;
    ++stored;
  }
  if (stored == 0) return 0;
  if (insertAt >= 0 && insertAt < oldCount) {
    std::rotate(area->traces + insertAt, area->traces + oldCount, area->traces + oldCount + stored);
    *moved = true;
  }
  DigitalAreaRenumber(plotIndex);
  const int last = (insertAt >= 0 && insertAt < oldCount ? insertAt : oldCount) + stored - 1;
  if (DigitalAreaScroll(plotIndex, kDigitalShowTrace, last) > 0) *moved = true;
  return stored;
}

bool HistogramAxis(const Plot& p) { return p.xAxis && p.xAxis->performance && p.xAxis->xMode == kXModeHistogram; }

// The counts the automatic symbol choice compares, before and after.
struct SymbolCounts {
  int before;          // l: the current y axis's traces before adding
  int after;           // v: the plot's analog traces after adding
  int largestBefore;   // largest y-axis count before adding
  int perFileBefore;   // PlotMaxTracesPerDataFile before adding
};

int LargestAxisCount(const Plot& p) {
  int largest = 0;
  for (int j = 0; j < p.yAxisCount; ++j) largest = std::max<int>(largest, p.yAxes[j]->traceCount);
  return largest;
}

// With automatic symbols: whether symbols are drawn (*fromOld: only on the
// traces from l on), by the trace colour mode; colorRepeated when two of
// the new traces got the same colour.
bool AutomaticSymbols(const Plot& p, const SymbolCounts& k, bool colorRepeated, bool* fromOld) {
  const PlotWindowData& w = *CurrentPlotData();
  const int c = w.device->colorCount - 1;
  const int largest = LargestAxisCount(p);
  const int l = k.before, v = k.after;
  bool s = false, n = false;
  switch (w.traceColorMode) {
    case 1: {  // YAXIS
      const int kCurrent = p.yAxes[p.currentYAxis]->traceCount - 1;
      s = largest <= 5 && (largest > 1 || c < largest);
      n = kCurrent > 5 || (kCurrent <= 1 && c >= kCurrent);
      break;
    }
    case 2:  // SEQUENTIAL
      if (p.yAxisCount > 1) {
        int withTraces = 0, m = p.yAxes[p.currentYAxis]->traceCount - 1;
        for (int j = 0; j < p.yAxisCount; ++j) {
          const int count = p.yAxes[j]->traceCount;
          if (j == p.currentYAxis ? count > 1 : count > 0) ++withTraces;
          if (j != p.currentYAxis) m = std::max(m, count);
        }
        int axesWithTraces = 0;
        for (int j = 0; j < p.yAxisCount; ++j) axesWithTraces += p.yAxes[j]->traceCount > 0 ? 1 : 0;
        s = largest <= 5 && (axesWithTraces > 1 || c < largest);
        n = m > 5 || (withTraces <= 1 && c >= m);
      } else {
        s = v > 1 && v <= 10 && c < v;
        n = s && l < 10 && c >= l;
      }
      break;
    case 3: {  // FILE
      const int after = Host().PlotMaxTracesPerDataFile(&p);
      s = after >= 2 && after <= 10;
      n = k.perFileBefore >= 2 && k.perFileBefore <= 10;
      break;
    }
    default: {  // NORMAL
      const int limit = p.yAxisCount > 1 ? 5 : 10;
      s = (limit >= largest && v > 1 && c < v) || colorRepeated;
      n = limit >= k.largestBefore && l > 1 && c < l;
      break;
    }
  }
  *fromOld = n;
  return s;
}

// The traces l..v-1 drawn one by one, then their marks, the symbols and
// the legend.
void DrawNewTraces(int plotIndex, const SymbolCounts& counts) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  const int from = counts.before, to = counts.after;
  const bool colored = w->device->colorCount > 1;
  bool repeated = false;
  for (int i = from; i < to; ++i) {
    if (colored) {
      const int c = TraceColorNumber(*p, i);
      for (int k = from; k < i && !repeated; ++k) repeated = TraceColorNumber(*p, k) == c;
      PlotSetColor(c);
    }
    DrawTrace(kPassLine, plotIndex, i);
  }
  if (w->markDataPoints) {
    PlotSetColor(0);
    for (int i = from; i < to; ++i) DrawTrace(kPassDataMarks, plotIndex, i);
  }
  bool fromOld = false;
  const bool symbols = w->traceSymbols == 2 ||
                       (w->traceSymbols == 1 && AutomaticSymbols(*p, counts, repeated, &fromOld));
  if (symbols) {
    for (int i = fromOld && w->traceSymbols == 1 ? from : 0; i < to; ++i) {
      PlotSetColor(TraceColorNumber(*p, i));
      DrawTrace(kPassSymbols, plotIndex, i);
    }
  }
  PlotSetColor(0);
  DrawTraceLegend(1, plotIndex);
}

// PlotMarkSelection on the plot window's canvas, prepared for the call
// when it has no device context.
void MarkSelectionOnCanvas(const Plot& p, int plotIndex, int on) {
  PlotCanvas* canvas = p.window ? p.window->canvas : nullptr;
  if (!canvas) return;
  PlotCanvas::AutoLevel level(canvas);
  PlotMarkSelection(plotIndex, on);
}

}  // namespace

int TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag) {
  // The layout and the drawing below ask the range of the x variable and
  // of each trace several times; each array is scanned once.
  const TraceRangesOnce rangesOnce;
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w->plots[plotIndex];
  int selPlot = 0, selAxis = 0, selFirst = 0, digitalIndex = -1, selCount = 0;
  int axisIndex = p->currentYAxis;
  PlotAxis* target = p->yAxes[axisIndex];
  int insertAt = target->traceCount;
  if (FindSelectedTraces(plotIndex, &selPlot, &selAxis, &selFirst, &digitalIndex, &selCount) > 0 && selAxis < 3 &&
      p->yAxes[selAxis]) {
    axisIndex = selAxis;
    target = p->yAxes[selAxis];
    insertAt = selFirst;
  }
  int oldCount = target->traceCount;
  int total = PlotTraceTotal(p);
  SymbolCounts symbolCounts{p->yAxes[p->currentYAxis]->traceCount, 0, LargestAxisCount(*p),
                            Host().PlotMaxTracesPerDataFile(p)};
  const int limit = w->maxTracesPerAxis;

  std::vector<PlotTrace*> parsed(static_cast<std::size_t>(std::max(limit, MaxTracesPerAxis())));
  std::vector<DigitalTrace*> parsedDigital(static_cast<std::size_t>(MaxDigitalTraces()));
  int count = 0, digitalCount = 0;
  if (TraceExprParse(&count, parsed.data(), &digitalCount, parsedDigital.data(), text, traceLimit, 1, 1) != 1)
    return -1;
  const int oldDigitalCount = p->digital ? p->digital->traceCount : 0;
  const bool digitalBefore = oldDigitalCount > 0;
  const int digitalInsertAt = digitalIndex >= 0 && selPlot == plotIndex ? digitalIndex : oldDigitalCount;
  bool digitalMoved = false;
  const int digitalStored =
      StoreDigitalTraces(plotIndex, parsedDigital, digitalCount, digitalInsertAt, linkFlag, &digitalMoved);

  const bool histogram = HistogramAxis(*p);
  bool refused = false;
  for (int i = 0; i < count; ++i) {
    PlotTrace* t = parsed[i];
    if (histogram) {
      if (i == 0) {
        // The cursors let go of the traces freed here and take the new
        // ones at the end.
        CursorsLeaveAnalogTraces(plotIndex);
        for (int k = 0; k < target->traceCount; ++k) {
          TraceFree(target->traces[k]);
          target->traces[k] = nullptr;
        }
        total -= target->traceCount;
        target->traceCount = 0;
        oldCount = insertAt = 0;
      }
      if (i >= 2) {
        FreeFrom(parsed, i, count);
        break;
      }
    }
    if (total + 1 == limit) TakeGroupText(t, parsed, i, count);
    if (total >= limit) {
      char message[160];
      std::snprintf(message, sizeof message, kTooManyTraces, limit);
      std::string shown = std::string(message) + kRestIgnored;
      ShowMessage(shown.c_str());
      FreeFrom(parsed, i, count);
      break;
    }
    t->linkFlag = static_cast<std::int16_t>(linkFlag);
    target->traces[target->traceCount++] = t;
    parsed[i] = nullptr;
    ++total;
    if (target->rangeMode == kRangeNone) target->rangeMode = kRangeAuto;
    double min = 0, max = 0;
    if (!Host().PlotAxisGetDataRange(p, target, 0, &min, &max)) {
      const std::string groupText = GroupText(t, parsed, i, count);
      TakeBack(*target, true);
      --total;
      PreviousTakesGroupText(*target, oldCount, groupText);
      FreeFrom(parsed, i + 1, count);
      break;
    }
    if (target->logScale && min * max <= 0) {
      const std::string groupText = GroupText(t, parsed, i, count);
      TakeBack(*target, false);
      PreviousTakesGroupText(*target, oldCount, groupText);
      char message[200];
      std::snprintf(message, sizeof message, kWouldIncludeZero, total, min, max);
      ShowMessage((std::string(message) + kIncludesZero).c_str());
      --total;
      FreeFrom(parsed, i + 1, count);
      if (i == 0) {
        if (digitalStored == 0) return -1;
        // The digital traces of the text are in the plot already: they are
        // laid out and drawn as on success, and the call still answers -1.
        refused = true;
      }
      break;
    }
  }
  if (insertAt < oldCount && target->traceCount > oldCount) MoveNewTraces(*target, oldCount, insertAt);

  bool changed = false;
  const bool hasDigital = p->digital && p->digital->traceCount > 0;
  const bool hasAnalog = PlotTraceTotal(p) > 0;
  if (p->digitalMode == kPlotAnalog && hasDigital) {
    p->digitalMode = hasAnalog ? kPlotBoth : kPlotDigitalOnly;
    PlotWindowLayout();
    changed = true;
  } else if (p->digitalMode == kPlotDigitalOnly && hasAnalog) {
    // The current plot's marker moves from its digital-only place to the
    // y axis when the plot becomes analog-only.
    const bool moveMarker = !hasDigital && plotIndex == w->currentPlot;
    if (moveMarker) MarkSelectionOnCanvas(*p, plotIndex, 0);
    p->digitalMode = hasDigital ? kPlotBoth : kPlotAnalog;
    PlotWindowLayout();
    if (moveMarker) MarkSelectionOnCanvas(*p, plotIndex, 1);
    changed = true;
  } else {
    for (int j = 0; j < p->yAxisCount; ++j)
      if (PlotAxisAutoScale(plotIndex, j, 0)) changed = true;
    PlotWindowLayout();
    if (drawMode == 0) PlotRelayoutRange(plotIndex, plotIndex);
  }
  // The cursors follow their traces before anything is drawn, so that a
  // redraw puts their marks on the traces they follow. Any insertion can
  // move the traces a cursor counts on (one y axis's new traces move those
  // of the axes behind it), so this runs whatever the plot held before.
  CursorsShiftTraceIndexes(plotIndex, axisIndex, oldCount, oldDigitalCount, insertAt, digitalInsertAt);
  if (drawMode != 0 && p->window && p->window->canvas) {
    PlotCanvas::AutoLevel level(p->window->canvas);
    const bool manyNow = target->traceCount > 10 && oldCount <= 10 && oldCount > w->device->colorCount - 1 &&
                         w->traceSymbols == 1;
    const bool digitalFirst = p->digitalMode == kPlotDigitalOnly && !digitalBefore && digitalStored > 0;
    if (drawMode == 2 || histogram || changed || manyNow || digitalFirst || digitalMoved) {
      PlotRedrawGroupOf(plotIndex);
    } else {
      if (digitalStored > 0) DigitalRedrawFrom(plotIndex, oldDigitalCount);
      symbolCounts.after = PlotTraceTotal(p);
      DrawNewTraces(plotIndex, symbolCounts);
    }
  }
  // The full ranges bound zooming out, panning and the scroll bars: they
  // take in the new traces.
  PlotComputeFullRanges(plotIndex);
  return refused ? -1 : 0;
}

std::string TraceTextsFilterInvalid(std::string* list, int* invalidCount) {
  std::string invalid, kept;
  *invalidCount = 0;
  std::string& s = *list;
  std::replace(s.begin(), s.end(), '\t', ' ');
  std::size_t i = 0;
  while (i < s.size()) {
    bool quoted = false;
    std::size_t end = i;
    for (; end < s.size(); ++end) {
      if (s[end] == '"') quoted = !quoted;
      if (!quoted && (s[end] == ' ' || s[end] == '!')) break;
    }
    const std::string piece = s.substr(i, end - i);
    const std::string separator = end < s.size() ? s.substr(end, 1) : "";
    if (!piece.empty()) {
      std::vector<PlotTrace*> made;
      std::vector<DigitalTrace*> madeDigital;
      const int ok = TraceExprParseOne(piece.c_str(), &made, &madeDigital, 0, 0);
      for (PlotTrace* t : made) TraceFree(t);
      for (DigitalTrace* t : madeDigital) DigitalTraceFree(t);
      if (ok == 1) {
        kept += piece + separator;
      } else {
        invalid += " " + piece;
        ++*invalidCount;
      }
    } else {
      kept += separator;
    }
    i = end + 1;
  }
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '!')) kept.pop_back();
  s = kept;
  return invalid;
}
