// Drawing analog stimuli, fitting a plot's time axis to its stimuli and
// deleting a plot's selected stimuli.
#include "tivak/view/stim_plot_ops.h"

#include <algorithm>
#include <vector>

#include "plot/model/coordinates.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/trace_drawing.h"
#include "tivak/model/stim_object.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"

namespace {

// Display flag bits of a stimulus trace.
constexpr std::int16_t kTraceDrawn = 0x01;
constexpr std::int16_t kTraceQuiet = 0x10;

// Null without current window data, for p outside 0 to kMaxPlots - 1, and for a slot that holds no
// plot, so callers test just the result.
Plot* PlotOf(int p) {
  PlotWindowData* w = CurrentPlotData();
  return w && p >= 0 && p < kMaxPlots ? w->plots[p] : nullptr;
}

stimWindowState* StateOfWindow() { return stimWindowState::ofRecords(CurrentPlotData()); }

// The edit on top of the window's stack when it works on index of plot p
// in kind's way: it ends when it works on that one, and follows the one it
// works on when that moves down.
void FollowRemoval(StimEditStack& edits, int p, int kind, int index) {
  StimEditObject* top = edits.top();
  // Only the top edit is looked at; edits below it keep their index.
  if (!top || top->plotIndex != p || top->kind != kind) return;
  // EndCurrent destroys the object top points to, so top must not be used after it. With the edit
  // on index 4, removing 4 ends it, removing 2 moves it to 3, and removing 6 leaves it.
  if (top->traceIndex == index)
    edits.EndCurrent(false);
  else if (top->traceIndex > index)
    top->setTraceIndex(top->traceIndex - 1);
}

}  // namespace

void drawStimulusTrace(int mode, int p, int trace) {
  stimWindowState* state = StateOfWindow();
  Plot* plot = PlotOf(p);
  if (!state || !state->drawing || !plot || !plot->xAxis || plot->yAxisCount < 1 || !plot->yAxes[0]) return;
  stimBase* stimulus = state->analogAt(p, trace);
  PlotTrace* t = PlotTraceAt(plot, trace);
  if (!stimulus || !t || !(t->displayFlags & kTraceDrawn)) return;
  if (!stimulus->check((t->displayFlags & kTraceQuiet) ? 0 : 1)) return;

  // The symbols along the trace start where the engine's own trace drawing
  // starts them for this trace.
  PlotWindowData* w = CurrentPlotData();
  const int n = plot->yAxes[0]->traceCount;
  // Earlier traces start further along: with 4 traces and a spacing of 2, trace 0 starts at 1.9,
  // trace 1 at 1.4 and trace 3 at 0.4.
  double offset = n > 0 ? static_cast<double>(n - trace) / n * w->symbolSpacingInches - 0.1 : -0.1;
  // This changes the axis itself and stays in force after the drawing.
  if (plot->yAxes[0]->rangeMode == kRangeNone) plot->yAxes[0]->rangeMode = kRangeAuto;

  // The check reported what it found; the walk itself stays quiet.
  stimMessageScope quiet(0);
  const PlotAxis& xa = *plot->xAxis;
  const double xEnd = xa.worldEnd;
  double lastX = 0, lastY = 0, nextEvent = 0;
  bool first = true;
  for (int d = xa.deviceStart; d < xa.deviceEnd; ++d) {
    double x = AxisDeviceToWorld(xa, d);
    // The pending event is used only when it lies measurably after the last sample. Otherwise x
    // stays the time of column d, and the walk goes on one column at a time.
    if (nextEvent > lastX && !sameTime(nextEvent, lastX)) {
      // Jumping to the event's column skips the columns between, while x takes the exact event
      // time instead of the column's rounded one, which keeps corners sharp.
      d = AxisWorldToDeviceInt(xa, nextEvent, 0);
      x = nextEvent;
    }
    double y = 0, next = 0;
    if (!stimulus->evaluate(x, &y, &next)) break;
    // With xEnd 10 and a next event at 25, the following sample is aimed at 10, so the last
    // segment does not run past the axis.
    if (next > xEnd) next = xEnd;
    if (!first) DrawTraceSegment(mode, lastX, lastY, x, y, p, trace, &offset);
    first = false;
    lastX = x;
    lastY = y;
    nextEvent = next;
  }
}

void fitTimeAxis(int p) {
  Plot* plot = PlotOf(p);
  stimWindowState* state = StateOfWindow();
  if (!plot || !plot->xAxis || !plot->xVariable || !state) return;
  PlotAxis& xa = *plot->xAxis;
  PlotTrace& xv = *plot->xVariable;
  // Without points there is nothing to fit: the cached range becomes the user range and the range
  // mode is left alone.
  if (xv.pointCount <= 0) {
    xa.userMin = xv.cachedMin;
    xa.userMax = xv.cachedMax;
    return;
  }
  const std::int16_t xMode = xa.rangeMode;
  // Automatic ranging holds while the new range is set and the y data is measured; fitX puts the
  // saved mode back.
  xa.rangeMode = kRangeAuto;
  auto setRange = [&](double max) {
    xv.cachedMin = xa.userMin = 0;
    xv.cachedMax = xa.userMax = max;
  };
  double max = 0;
  bool any = false;
  const int onFirstAxis = plot->yAxisCount > 0 && plot->yAxes[0] ? plot->yAxes[0]->traceCount : 0;
  for (int i = 0; i < onFirstAxis; ++i) {
    if (stimBase* s = state->analogAt(p, i)) {
      const double end = s->endTime();
      // The first stimulus replaces the initial 0 instead of competing with it. Since max and any
      // carry over to the digital rows, analog ends of 5 and 8 and a row ending at 12 give 0 to
      // 12.
      max = any ? std::max(max, end) : end;
      any = true;
    }
  }
  if (any) setRange(max);
  if (plot->digital && plot->digital->traceCount > 0) {
    layoutDigitalRows(p);
    const std::vector<stimRowEntry>& rows = state->plot(p).digital;
    // The row table and the digital area may differ in length, so the loop stops at the shorter
    // one.
    for (int i = 0; i < plot->digital->traceCount && i < static_cast<int>(rows.size()); ++i) {
      if (stimBase* s = rows[static_cast<std::size_t>(i)].stimulus) {
        const double end = s->endTime();
        max = any ? std::max(max, end) : end;
        any = true;
      }
    }
    if (any) setRange(max);
  }

  auto fitX = [&]() {
    xa.rangeMode = xMode;
    double lo = 0, hi = 0;
    // When the host reports no range, the axis keeps its previous rangeMin and rangeMax.
    if (Host().TraceGetRange(&xv, 1, &lo, &hi, &xa, &xv)) {
      xa.rangeMin = lo;
      xa.rangeMax = hi;
    }
  };
  if (plot->digitalMode == kPlotDigitalOnly) {
    fitX();
    return;
  }
  std::int16_t yModes[kMaxYAxes] = {};
  for (int j = 0; j < plot->yAxisCount; ++j) {
    PlotAxis* a = plot->yAxes[j];
    if (!a) continue;
    yModes[j] = a->rangeMode;
    a->rangeMode = kRangeAuto;
    // Measured in automatic mode, the full data range lands in the axis's user limits.
    Host().PlotAxisGetDataRange(plot, a, 0, &a->userMin, &a->userMax);
  }
  fitX();
  for (int j = 0; j < plot->yAxisCount; ++j) {
    PlotAxis* a = plot->yAxes[j];
    // With both modes automatic, a second query would repeat the first, and the axis already has
    // its saved mode.
    if (!a || (yModes[j] == kRangeAuto && xMode == kRangeAuto)) continue;
    a->rangeMode = yModes[j];
    double scratchLow = 0, scratchHigh = 0;
    // The query runs again under the restored modes; its results go to scratch variables so that
    // the user limits from the first pass survive.
    Host().PlotAxisGetDataRange(plot, a, 0, &scratchLow, &scratchHigh);
  }
}

std::int16_t deleteSelectedStimuli(int p) {
  Plot* plot = PlotOf(p);
  stimWindowState* state = StateOfWindow();
  if (!plot || !state) return -2;
  StimEditStack& edits = state->edits;
  // Finished edits go first, so that the one FollowRemoval finds on top is still in progress.
  edits.CloseFinished();

  // Counted before anything is removed, because the selection flags go with the traces.
  int selectedTraces = 0, selectedRows = 0;
  for (int j = 0; j < plot->yAxisCount; ++j)
    for (int k = 0; plot->yAxes[j] && k < plot->yAxes[j]->traceCount; ++k)
      if (plot->yAxes[j]->traces[k] && plot->yAxes[j]->traces[k]->selected) ++selectedTraces;
  DigitalArea* area = plot->digital;
  for (int i = 0; area && i < area->traceCount; ++i)
    if (area->traces[i] && area->traces[i]->selected) ++selectedRows;

  std::vector<stimBase*>& table = state->plot(p).analog;
  // From the last axis back, so that the positions of the traces still to
  // look at stay as they are.
  for (int j = plot->yAxisCount - 1; j >= 0; --j) {
    PlotAxis* a = plot->yAxes[j];
    if (!a) continue;
    int base = 0;
    // Table positions run on across the axes: with 3 traces on the first axis, trace 1 of the
    // second is position 4.
    for (int b = 0; b < j; ++b) base += plot->yAxes[b] ? plot->yAxes[b]->traceCount : 0;
    for (int k = a->traceCount - 1; k >= 0; --k) {
      PlotTrace* t = a->traces[k];
      if (!t || !t->selected || !t->text || !t->text[0]) continue;
      const int position = base + k;
      // Called before the trace is freed, so an edit on it is destroyed while its trace still
      // exists.
      FollowRemoval(edits, p, kStimEditAnalogTrace, position);
      TraceFree(t);
      for (int m = k; m + 1 < a->traceCount; ++m) a->traces[m] = a->traces[m + 1];
      a->traces[a->traceCount - 1] = nullptr;
      --a->traceCount;
      if (position < static_cast<int>(table.size())) {
        // Erasing shifts later stimuli down in step with the trace array, and the null added at
        // the end keeps the table's length.
        table.erase(table.begin() + position);
        table.push_back(nullptr);
      }
    }
  }

  std::vector<stimRowEntry>& rows = state->plot(p).digital;
  // Going backwards, a removal shifts only rows already looked at. Without a digital area i starts
  // at -1 and the loop does not run.
  for (int i = area ? area->traceCount - 1 : -1; i >= 0; --i) {
    if (!area->traces[i] || !area->traces[i]->selected) continue;
    FollowRemoval(edits, p, kStimEditDigitalRow, i);
    StimDigitalEntryDestroy(&area->traces[i]);
    for (int m = i; m + 1 < area->traceCount; ++m) area->traces[m] = area->traces[m + 1];
    area->traces[area->traceCount - 1] = nullptr;
    --area->traceCount;
    if (i < static_cast<int>(rows.size())) {
      rows.erase(rows.begin() + i);
      stimRowEntry freed;
      // The replacement entry at the end has no stimulus, and its repeat display is switched off.
      freed.flags &= ~kStimRowShowRepeats;
      rows.push_back(freed);
    }
  }
  if (selectedRows > 0) layoutDigitalRows(p);
  return selectedTraces == 0 && selectedRows == 0 ? -2 : 0;
}
