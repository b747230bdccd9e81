// The two measurement cursors of a plot window: switching them on and off,
// following presses, drags and keys, drawing their marks in invert mode
// (drawing a mark twice removes it) and filling the window's read-out
// entry. How a cursor follows an analog trace is model/cursor_tracking.
#include "plot/window/cursors.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "common/numbers.h"
#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/texts/cursor_value_text.h"
#include "plot/window/cursor_marks.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/digital_cursors.h"
#include "plot/window/page_printer.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_part_at_point.h"
#include "plot/window/plot_window.h"

// Stands in the x and y texts of the difference line when the two cursors' plots share no x
// variable, so that no number is shown for unlike quantities.
const char* const kNoDifferenceText = "---------";

namespace {

constexpr int kDefaultDigits = 5;
// Distance of an arrow key while it repeats, against 1 for a single press: points along an analog
// trace, or device units when the cursor is on none.
constexpr int kRepeatStep = 10;
// Screen line styles: cursor 1 dotted (one on, one off), cursor 2 dashed
// (one on, three off).
constexpr int kLinePattern[2][2] = {{1, 1}, {1, 3}};

using InvertLevel = CursorInvertLevel;
using ActiveOnly = CursorActiveOnly;

// The window's records current for an event, the previous ones back after.
class RecordsCurrent {
 public:
  // The copy in saved_ keeps the slot's pointer but not what the slot holds, so the context is
  // saved separately before MakeRecordsCurrent can replace it.
  explicit RecordsCurrent(PlotWindow& window) : saved_(g_plotCurrent) {
    if (g_plotCurrent.viewerContextSlot) savedContext_ = *g_plotCurrent.viewerContextSlot;
    window.MakeRecordsCurrent();
  }
  // Runs on every return path of an event method, early returns included, so the window whose
  // records were current before the event finds them again.
  ~RecordsCurrent() {
    g_plotCurrent.windowData = saved_.windowData;
    g_plotCurrent.cursors = saved_.cursors;
    if (g_plotCurrent.viewerContextSlot) *g_plotCurrent.viewerContextSlot = savedContext_;
  }
  RecordsCurrent(const RecordsCurrent&) = delete;
  RecordsCurrent& operator=(const RecordsCurrent&) = delete;

 private:
  PlotEngineCurrent saved_;
  void* savedContext_ = nullptr;
};

// Answers null for an index outside the window's plots, -1 included, so callers can pass a
// cursor's plot index unchecked and test the result.
Plot* PlotAt(const PlotWindowData* w, int index) {
  if (!w || index < 0 || index >= w->plotCount) return nullptr;
  return w->plots[index];
}

// A vertical or horizontal cursor line in the style of the cursor: point by
// point on the screen, with the dotted or dashed pen on a printer.
void MarkLine(PlotCanvas* canvas, int x1, int y1, int x2, int y2, int cursor) {
  if (!canvas) return;
  if (canvas->isPrint) {
    const PlotDevice& d = CurrentDevice();
    const int offset = cursor == 0 ? 0 : 1;  // the print canvas picks its dotted pen for offsets <= 0
    // Device y counts upwards here and downwards on the page, hence the flip: with originY 0 and
    // height 100, y 0 goes to 99 and y 99 to 0. The larger y therefore gives the upper end and is
    // passed first.
    if (x1 == x2)
      canvas->DashedVLine(x1 + d.originX, d.originY + d.height - std::max(y1, y2) - 1,
                          d.originY + d.height - std::min(y1, y2) - 1, offset, kLinePattern[cursor]);
    else
      canvas->DashedHLine(std::min(x1, x2) + d.originX, std::max(x1, x2) + d.originX, d.originY + d.height - y1 - 1,
                          offset, kLinePattern[cursor]);
    return;
  }
  const int on = kLinePattern[cursor][0], off = kLinePattern[cursor][1];
  const bool vertical = x1 == x2;
  // Starting at the smaller end whatever the order of the arguments puts the points of a repeated
  // line on the same places, which invert mode needs to remove it.
  const int from = vertical ? std::min(y1, y2) : std::min(x1, x2);
  const int to = vertical ? std::max(y1, y2) : std::max(x1, x2);
  // For cursor 2 from 10 to 17 the points are 10 and 14: one is set, three are skipped, and the
  // next, 18, is past the end. Both ends are inclusive.
  for (int p = from; p <= to;) {
    for (int k = 0; k < on && p <= to; ++k, ++p) {
      // A line one unit long sets exactly one point, in the draw mode.
      if (vertical) PlotLine(x1, p, x1 + 1, p);
      else PlotLine(p, y1, p + 1, y1);
    }
    p += off;
  }
}

int DigitsOf(const CDisplayOptions* options) {
  return options ? options->cursorNDigits.m_value : kDefaultDigits;
}

// Maps the two flags to the read-out's line modes: analog alone 0 + 1 - 1 = 0, digital alone 2 + 0
// - 1 = 1, both 2 + 1 - 1 = 2. With neither the result is -1.
int LineModeOf(const CursorRecord& c) {
  return 2 * static_cast<int>(c.digitalOn != 0) + static_cast<int>(c.analogOn != 0) - 1;
}

// While a page prints, the marks stand for the values of its cursor block:
// a page set up without the block shows no marks either.
bool PageShowsNoCursors(const PlotCanvas* printCanvas) {
  return printCanvas && printCanvas->hdc && g_pagePrinter && !g_pagePrinter->CursorInfoPrinted();
}

}  // namespace

// Gives code outside this file's unnamed namespace the same line patterns, so marks drawn there
// match and cancel those drawn here.
void CursorMarkLine(PlotCanvas* canvas, int x1, int y1, int x2, int y2, int cursor) {
  MarkLine(canvas, x1, y1, x2, y2, cursor);
}

// Allows one unit beyond each end of the axis, the same margin to which CursorToDeviceX clamps a
// position. A cursor further out, as can happen on another plot with a different x range, gets no
// line there.
bool CursorLineShown(const PlotAxis& xa, int dx) { return dx >= xa.deviceStart - 1 && dx <= xa.deviceEnd + 1; }

// Reaches the window through the first plot of the current data, so it draws nothing when there is
// no plot or the plot has no window; the answer is 1 either way.
int CursorMarksOfPlot(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  Plot* first = PlotAt(w, 0);
  if (first && first->window) first->window->CursorMarksRedraw(plotIndex, 0);
  return 1;
}

// Detaches the cursors on this plot's analog traces. Clearing the value pointers makes CursorSetY
// return early instead of reading a trace the cursor has left; x and the plot index stay, so the
// cursor goes on along the x axis alone.
void CursorsLeaveAnalogTraces(int plotIndex) {
  CursorState* state = g_plotCurrent.cursors;
  if (!state) return;
  for (CursorRecord& c : state->cursors) {
    if (!c.analogOn || c.analogPlot != plotIndex) continue;
    c.analogOn = 0;
    c.xValues = nullptr;
    c.yValues = nullptr;
  }
}

// Call it after the traces have been inserted: the old counts are compared with the present ones
// to learn how many came in, and cursors at or behind the insertion point move on by that many to
// stay on their trace.
void CursorsShiftTraceIndexes(int plotIndex, int axis, int oldCount, int oldDigitalCount, int insertAt,
                              int digitalInsertAt) {
  PlotWindowData* w = CurrentPlotData();
  CursorState* state = g_plotCurrent.cursors;
  Plot* p = PlotAt(w, plotIndex);
  if (!p || !state || !w->cursorsOn || axis < 0 || axis >= p->yAxisCount || !p->yAxes[axis]) return;
  const int added = p->yAxes[axis]->traceCount - oldCount;
  const int digitalAdded = (p->digital ? p->digital->traceCount : 0) - oldDigitalCount;
  // A cursor counts its trace over all y axes of the plot: the insertion
  // point on the target axis counted the same way.
  int at = insertAt;
  // With 3 traces on axis 0 and an insertion at 1 on axis 1, the point is 3 + 1 = 4: a cursor on
  // trace 4 moves, one on trace 3 stays.
  for (int j = 0; j < axis; ++j)
    if (p->yAxes[j]) at += p->yAxes[j]->traceCount;
  for (int k = 0; k < 2; ++k) {
    CursorRecord& c = state->cursors[k];
    if (added > 0) {
      // A cursor that had no analog trace is handed to the plot that gained one; its index is not
      // shifted as well, since it did not count the old traces.
      if (!c.analogOn) CursorToAnalogTrace(c, k, plotIndex);
      else if (c.analogPlot == plotIndex && c.analogTrace >= at) c.analogTrace += added;
    }
    if (digitalAdded > 0 && c.digitalOn && c.digitalPlot == plotIndex && c.digitalTrace >= digitalInsertAt)
      c.digitalTrace += digitalAdded;
  }
}

// Code 1 switches the cursors on, 0 and 2 switch them off, 3 and 4 toggle the lines of one cursor.
// The answer is 1 when the command was carried out or the cursors were already off, and 0 when it
// was refused or unknown.
int PlotWindow::CursorCommand(int code, int cursor) {
  assert(windowData && cursors);
  PlotWindowData& w = *windowData;
  if (code == 1) {
    if (!Host().MeasurementCursors()) return 0;
    Plot* plot = PlotAt(&w, w.currentPlot);
    if (!plot || !plot->xAxis) return 0;
    moveDirection = 1;
    activeCursor = 0;
    // 1 when world x grows to the right, -1 on a reversed axis. Later moves multiply by it to turn
    // a screen direction into a direction along x.
    axisDirection = plot->xAxis->worldEnd > plot->xAxis->worldStart ? 1 : -1;
    // A digital part takes both cursors on its first shown trace; an analog
    // trace of the plot then takes them too.
    const bool digital = DigitalCursorsOn();
    // Skips the analog search on a purely digital plot, and on one whose digital part already
    // holds the cursors while it has no analog trace. Without a digital hold the search must
    // succeed or the command is refused.
    if (plot->digitalMode != kPlotDigitalOnly && (!digital || PlotTraceTotal(plot) > 0)) {
      int trace = 0;
      if (CursorFindFirstTrace(&trace, 0, 2)) {
        for (int k = 0; k < 2; ++k) CursorAttachTrace(trace, k, kAttachFirst);
      } else if (!digital) {
        return 0;
      } else {
        for (CursorRecord& c : cursors->cursors) c.analogOn = 0;  // the digital trace alone
      }
    } else if (!digital) {
      return 0;
    }
    // One read-out serves all plot windows: the first to switch its cursors on makes it, later
    // ones add their entry to it.
    if (!g_cursorReadout) g_cursorReadout = CursorReadoutWindow::Create(Host().MainWindow(), options, Host().ReadoutLook());
    char prefix[4];
    PlotWindowLetterText(letter, prefix);
    // The entry has to exist before the texts are written, because DrawCursorReadout looks it up
    // by window and returns when there is none.
    if (g_cursorReadout->AddEntry(plot->digitalMode, prefix, this)) DrawCursorReadout(1);
    frozen = 0;
    // Must be set before the marks are drawn, as CursorMarksRedraw returns at once in mode 0;
    // cursorsDrawn likewise has to be 1 for the boxes and horizontal lines to appear.
    cursorMode = 1;
    cursorsDrawn = 1;
    CursorMarksRedraw(-1, 0);
    w.cursorsOn = 1;
    return 1;
  }
  if (code == 0 || code == 2) {
    if (cursorMode == 0) return 1;
    if (g_cursorReadout) {
      g_cursorReadout->RemoveEntry(this);
      // The window that removes the last entry also deletes the read-out and clears the global
      // pointer, which the other methods test before use.
      if (g_cursorReadout->entries.empty()) {
        delete g_cursorReadout;
        g_cursorReadout = nullptr;
      }
    }
    // Erasing means drawing once more in invert mode, so it has to come before cursorMode becomes
    // 0. Code 2 leaves the picture untouched.
    if (code == 0) CursorMarksRedraw(-1, 1);
    cursorMode = 0;
    cursorsDrawn = 0;
    w.cursorsOn = 0;
    return 1;
  }
  if ((code == 3 || code == 4) && (cursorMode == 1 || cursorMode == 3) && (cursor == 0 || cursor == 1)) {
    InvertLevel level(canvas);
    ActiveOnly only(*cursors, cursor);
    // A single pass removes the cursor's lines if they are on the screen and draws them if not, so
    // code 3 followed by code 4 brings them back. The mode set next records which of the two came
    // last.
    CursorLinesDraw(-1, 0);
    cursorMode = code == 3 ? 3 : 1;
    return 1;
  }
  return 0;
}

// SelectEntry comes first because SetTexts writes to whichever entry is current, and that may
// belong to another window. Answers 0 when there is no read-out or no entry for this window.
int PlotWindow::SetReadoutLine(int line, const char* x, const char* y, const char* value) {
  if (!g_cursorReadout || !g_cursorReadout->SelectEntry(this)) return 0;
  g_cursorReadout->SetTexts(line, x, y, value);
  return 1;
}

// With all 0 just the active cursor's line is formatted again, so activeCursor must be set before
// the call. The difference line is rebuilt each time, since a move of either cursor changes it.
void PlotWindow::DrawCursorReadout(int all) {
  if (!g_cursorReadout || !g_cursorReadout->SelectEntry(this)) return;
  const CursorRecord& c1 = cursors->cursors[0];
  const CursorRecord& c2 = cursors->cursors[1];
  const int difference = PlotsShareXVariable(c1.analogPlot, c2.analogPlot);
  g_cursorReadout->SetLineModes(LineModeOf(c1), LineModeOf(c2), difference);
  const int digits = DigitsOf(options);
  char x[kCursorValueTextRoom], y[kCursorValueTextRoom];
  for (int k = 0; k < 2; ++k) {
    if (activeCursor != k && !all) continue;
    const CursorRecord& c = cursors->cursors[k];
    FormatCursorValue(c.x, digits, x);
    FormatCursorValue(c.y, digits, y);
    // Stays empty for a cursor on no digital trace, which clears a value text left from an earlier
    // trace.
    char value[kDigitalValueTextRoom] = "";
    if (c.digitalOn) DigitalValueAtCursor(c.x, c.digitalTrace, c.digitalPlot, value, sizeof value);
    SetReadoutLine(k, x, y, value);
    // Keeps the active cursor's values in the window too, even when both lines are being
    // formatted.
    if (activeCursor == k) readout = CursorReadoutValues{c.x, c.y, c.yAxisIndex};
  }
  if (difference) {
    // Cursor 1 less cursor 2, with its sign: x values 3 and 5 show -2.
    FormatCursorValue(c1.x - c2.x, digits, x);
    FormatCursorValue(c1.y - c2.y, digits, y);
    SetReadoutLine(2, x, y, "");
  } else {
    SetReadoutLine(2, kNoDifferenceText, kNoDifferenceText, "");
  }
  g_cursorReadout->Refresh();
}

// Frames a trace symbol centred at x, y. With characters 8 wide and 16 high, the box around 100,
// 50 runs from 93 to 107 and from 42 to 58.
void PlotWindow::CursorSymbolBox(int x, int y, int cursor) {
  const PlotDevice& d = CurrentDevice();
  const int left = x - (d.charWidth - 1), right = x + (d.charWidth - 1);
  const int bottom = y - d.charHeight / 2, top = y + d.charHeight / 2;
  MarkLine(canvas, left, bottom, right, bottom, cursor);
  MarkLine(canvas, left, top, right, top, cursor);
  MarkLine(canvas, left, bottom, left, top, cursor);
  MarkLine(canvas, right, bottom, right, top, cursor);
}

// Draws the lines of the cursors marked active, on one plot or, with plot -1, on each plot sharing
// the x variable. Callers that move a cursor call it before the change to remove the old lines and
// after it to draw the new; the cursor's record must still hold the old position at the first
// call.
void PlotWindow::CursorLinesDraw(int plot, int clearValues) {
  if (cursorMode == 0 || !windowData) return;
  // A print canvas that holds no device context cannot draw.
  if (printCanvas && !printCanvas->hdc) return;
  if (PageShowsNoCursors(printCanvas)) return;
  PlotWindowData& w = *windowData;
  for (int k = 0; k < 2; ++k) {
    const CursorRecord& c = cursors->cursors[k];
    if (!c.active || !PlotAt(&w, c.analogPlot)) continue;
    int first = 0, last = 0;
    PlotGetGroup(c.analogPlot, &first, &last);
    for (int q = 0; q < w.plotCount; ++q) {
      if ((plot >= 0 && q != plot) || !PlotsShareXVariable(q, c.analogPlot)) continue;
      const Plot& p = *w.plots[q];
      const PlotAxis& xa = *p.xAxis;
      // Plots in the cursor's own group take its device x as it stands; a plot outside the group
      // may have another scale, so the world x is converted on that plot's axis.
      const int dx = q >= first && q <= last ? c.deviceX : AxisWorldToDeviceInt(xa, c.x, 0);
      if (!CursorLineShown(xa, dx)) continue;
      if (p.digitalMode != kPlotDigitalOnly) {
        const PlotAxis& ya = *p.yAxes[p.currentYAxis];
        MarkLine(canvas, dx, ya.deviceStart, dx, ya.deviceEnd, k);
        // The horizontal line marks the cursor's y, which has a meaning just on the plot and trace
        // it follows, while the vertical line crosses the other plots as well.
        if (q == c.analogPlot && cursorsDrawn && c.analogOn)
          MarkLine(canvas, xa.deviceStart, c.deviceY, xa.deviceEnd, c.deviceY, k);
      }
      if (p.digital && p.digital->traceCount > 0)
        MarkLine(canvas, dx, p.digital->rowAxis.deviceStart, dx, p.digital->rowAxis.deviceEnd, k);
    }
  }
  // The digital values follow cursor 1 alone, whichever cursor is being drawn.
  const Plot* digitalPlot = PlotAt(&w, cursors->cursors[0].digitalPlot);
  if (digitalPlot && digitalPlot->digital && digitalPlot->digital->traceCount > 0) {
    if (clearValues) DigitalValuesClear();
    else DigitalValuesShow(cursors->cursors[0].x);
  }
}

void PlotWindow::CursorLinesToggle() {
  InvertLevel level(canvas);
  CursorLinesDraw(-1, 0);
}

// Recomputes the device positions from the world values before drawing, so the marks fit axes
// whose scale or size has changed. The drawing is the same for erase 0 and 1; erase decides
// whether the digital values are cleared or shown.
void PlotWindow::CursorMarksRedraw(int plot, int erase) {
  if (cursorMode == 0 || !windowData || PageShowsNoCursors(printCanvas)) return;
  PlotWindowData& w = *windowData;
  InvertLevel level(canvas);
  for (CursorRecord& c : cursors->cursors) {
    const Plot* p = PlotAt(&w, c.analogPlot);
    if (!p) continue;
    c.deviceX = AxisWorldToDeviceInt(*p->xAxis, c.x, 0);
    const PlotAxis* ya = c.analogOn ? p->yAxes[c.yAxisIndex] : nullptr;
    // A y outside the axis range is held at the nearer end, which keeps the horizontal line within
    // the plot.
    if (ya) c.deviceY = std::clamp(AxisWorldToDeviceInt(*ya, c.y, 0), ya->deviceStart, ya->deviceEnd);
  }
  const CursorRecord& active = cursors->cursors[activeCursor];
  readout = CursorReadoutValues{active.x, active.y, active.yAxisIndex};
  // Here 2 stands for both cursors, where 0 or 1 picks one.
  ActiveOnly both(*cursors, 2);
  CursorLinesDraw(plot, erase);
  if (!cursorsDrawn) return;
  for (int k = 0; k < 2; ++k) {
    const CursorRecord& c = cursors->cursors[k];
    const Plot* p = PlotAt(&w, c.analogPlot);
    // Histogram plots get the lines but no boxes, neither around a symbol nor around a digital
    // name.
    if (!p || p->xAxis->xMode == kXModeHistogram) continue;
    if (c.digitalOn && (plot < 0 || plot == c.digitalPlot)) CursorDigitalNameBox(k, c.digitalTrace);
    if (!c.analogOn) continue;
    if (plot >= 0 && plot != c.analogPlot) continue;
    if (const PlotTrace* t = PlotTraceAt(p, c.analogTrace)) CursorSymbolBox(t->symbolX, t->symbolY, k);
  }
}

// Moves a cursor to a device x and updates its world values. On an analog trace the global
// function of the same name does the following, with y to help it; the marks are not redrawn here,
// so callers wrap the call in two line drawings.
void PlotWindow::CursorToDeviceX(int x, int y, int digitalMode, int cursor) {
  (void)digitalMode;
  CursorRecord& c = cursors->cursors[cursor];
  const Plot* p = PlotAt(windowData, c.analogPlot);
  if (!p) return;
  const PlotAxis& xa = *p->xAxis;
  x = std::clamp(x, xa.deviceStart - 1, xa.deviceEnd + 1);
  const int old = c.deviceX;
  if (c.analogOn) {
    ::CursorToDeviceX(c.analogTrace, cursor, x, y, &c.pointIndex, &c.deviceX, &c.deviceY, &c.x, &c.y);
  } else {
    // A cursor on no analog trace moves along the x axis alone.
    c.deviceX = std::clamp(x, xa.deviceStart, xa.deviceEnd);
    c.x = AxisDeviceToWorld(xa, c.deviceX);
  }
  // 1 means towards larger world x: a step to the right on a reversed axis gives 1 * -1 = -1. A
  // move that ends on the same device x leaves the earlier direction in force.
  if (c.deviceX != old) moveDirection = (c.deviceX > old ? 1 : -1) * axisDirection;
}

// Gives the cursor an exact world x and finds y on the line between the trace point it stands on
// and the next valid one. It relies on pointIndex being set already, so CursorToDeviceX is called
// first.
void PlotWindow::CursorSetY(double x, int cursor) {
  CursorRecord& c = cursors->cursors[cursor];
  c.x = x;
  const Plot* p = PlotAt(windowData, c.analogPlot);
  if (!c.yValues || !c.xValues || !p) return;
  const double* xs = c.xValues;
  const TraceValueBlock& ys = c.yValues;
  const int i = c.pointIndex;
  if (i < 0 || i > c.lastVisible) return;
  int k = i + 1;
  while (k <= c.lastVisible && (xs[k] > kMissingLimit || ys[k] > kMissingLimit)) ++k;
  // No valid point follows within the visible range, so there is nothing to interpolate to and the
  // point's own y is taken.
  if (k > c.lastVisible) {
    c.y = ys[i];
    return;
  }
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[c.yAxisIndex];
  const bool logX = xa.logScale == 1, logY = ya.logScale == 1;
  // On a logarithmic axis the interpolation runs in logarithms, to match the straight line seen on
  // the screen: between x 1 and 100, x 10 lies halfway, t = 0.5.
  const double u1 = logX ? Ln(std::fabs(xs[i])) : xs[i];
  const double u2 = logX ? Ln(std::fabs(xs[k])) : xs[k];
  const double u = logX ? Ln(std::fabs(x)) : x;
  // On a vertical segment the division below would be by zero; y is then read back from the
  // cursor's screen position.
  if (u1 == u2) {
    c.y = AxisDeviceToWorld(ya, c.deviceY);
    return;
  }
  const double t = (u - u1) / (u2 - u1);
  // With y values 1 and 100 and t = 0.5 this gives 10, where the linear branch would give 50.5.
  if (logY) {
    const double l1 = Ln(std::fabs(ys[i])), l2 = Ln(std::fabs(ys[k]));
    c.y = Expn(l1 + t * (l2 - l1));
  } else {
    c.y = ys[i] + t * (ys[k] - ys[i]);
  }
}

// Finds the first trace whose symbol lies under x, y and moves the cursor to it. A negative cursor
// makes it a pure hit test that fills the three results and changes nothing; they are left unset
// when 0 is answered.
int PlotWindow::CursorAttachBySymbol(int x, int y, int cursor, int* trace, int* plot, int* axis) {
  PlotWindowData& w = *windowData;
  const PlotDevice& d = *w.device;
  for (int q = 0; q < w.plotCount; ++q) {
    const Plot& p = *w.plots[q];
    if (p.xAxis->xMode == kXModeHistogram || p.digitalMode == kPlotDigitalOnly) continue;
    for (int position = 0; position < PlotTraceTotal(&p); ++position) {
      int a = 0;
      const PlotTrace* t = PlotTraceAt(&p, position, &a);
      // With characters 8 wide and 16 high, a hit is within 9 units sideways and 8 units up or
      // down of the symbol's centre.
      if (!t || std::abs(x - t->symbolX) > d.charWidth + 1 || std::abs(y - t->symbolY) > d.charHeight / 2) continue;
      *trace = position;
      *plot = q;
      *axis = a;
      if (cursor < 0) return 1;
      CursorRecord& c = cursors->cursors[cursor];
      InvertLevel level(canvas);
      ActiveOnly only(*cursors, cursor);
      const Plot* old = PlotAt(&w, c.analogPlot);
      const PlotTrace* oldTrace = old && c.analogOn ? PlotTraceAt(old, c.analogTrace) : nullptr;
      // The old box and lines have to go while the record still names the old trace and position;
      // after the attachment they could no longer be found.
      if (oldTrace && cursorsDrawn) CursorSymbolBox(oldTrace->symbolX, oldTrace->symbolY, cursor);
      CursorLinesDraw(-1, 0);
      cursors->lastDeviceX = c.deviceX;
      cursors->lastDeviceY = c.deviceY;
      // Plot and flag are set before the attachment because it is given just a trace position,
      // which counts within the cursor's plot.
      c.analogPlot = q;
      c.analogOn = 1;
      CursorAttachTrace(position, cursor, kAttachAtX);
      CursorLinesDraw(-1, 0);
      if (cursorsDrawn) CursorSymbolBox(t->symbolX, t->symbolY, cursor);
      return 1;
    }
  }
  return 0;
}

// With attach 0 the cursor moves to the mouse; otherwise it changes to the trace whose symbol or
// digital name is hit, analog symbols being tried first. A miss leaves the read-out as it was,
// though the cursor has become the active one.
void PlotWindow::CursorToMouse(int x, int y, int cursor, int attach) {
  CursorRecord& c = cursors->cursors[cursor];
  c.active = 1;
  activeCursor = static_cast<std::int16_t>(cursor);
  if (!attach) {
    InvertLevel level(canvas);
    ActiveOnly only(*cursors, cursor);
    CursorLinesDraw(-1, 0);
    const Plot* p = PlotAt(windowData, c.analogPlot);
    CursorToDeviceX(x, y, p ? p->digitalMode : 0, cursor);
    CursorLinesDraw(-1, 0);
  } else {
    int trace, plot, axis;
    if (!CursorAttachBySymbol(x, y, cursor, &trace, &plot, &axis) && !CursorAttachDigital(x, y, cursor, &trace, &plot))
      return;
  }
  DrawCursorReadout(0);
}

// When the mouse is over another plot, its x is read on that plot's axis and carried to the
// cursor's own as a world value: a quarter of the way along an axis from 0 to 10 is 2.5, wherever
// 2.5 lies on the other.
void PlotWindow::CursorDragTo(int x, int y, int cursor, int plot) {
  CursorRecord& c = cursors->cursors[cursor];
  const Plot* own = PlotAt(windowData, c.analogPlot);
  const Plot* under = PlotAt(windowData, plot);
  if (!own || !under) return;
  if (plot == c.analogPlot) {
    CursorToDeviceX(std::clamp(x, own->xAxis->deviceStart - 1, own->xAxis->deviceEnd + 1), y, own->digitalMode,
                    cursor);
    return;
  }
  const PlotAxis& xa = *under->xAxis;
  double world = AxisDeviceToWorld(xa, x);
  // The ends are ordered first because a reversed axis has worldStart above worldEnd, and
  // std::clamp needs its lower bound first.
  world = std::clamp(world, std::min(xa.worldStart, xa.worldEnd), std::max(xa.worldStart, xa.worldEnd));
  // The cursor's own device y is passed, as the mouse's y belongs to the other plot. This step
  // picks the trace point; CursorSetY then replaces the rounded x with the exact one.
  CursorToDeviceX(AxisWorldToDeviceInt(*own->xAxis, world, 0), c.deviceY, own->digitalMode, cursor);
  CursorSetY(world, cursor);
}

// Starts a drag and answers 1, or 0 when the cursors are off or frozen or the plot pressed has a
// different x variable. The drag flag set here is what makes CursorsFollowMouse move this cursor.
int PlotWindow::CursorMousePress(int x, int y, int cursor, int plot) {
  if (cursorMode == 0 || frozen) return 0;
  const RecordsCurrent current(*this);
  CursorRecord& c = cursors->cursors[cursor];
  if (!PlotsShareXVariable(plot, c.analogPlot)) return 0;
  activeCursor = static_cast<std::int16_t>(cursor);
  {
    InvertLevel level(canvas);
    ActiveOnly only(*cursors, cursor);
    CursorLinesDraw(-1, 0);
    CursorDragTo(x, y, cursor, plot);
    CursorLinesDraw(-1, 0);
  }
  c.active = 1;
  g_plotMouse.cursorDrag[cursor] = 1;
  DrawCursorReadout(0);
  return 1;
}

void PlotWindow::CursorsFollowMouse(int x, int y) {
  if (cursorMode == 0 || frozen) return;
  const RecordsCurrent current(*this);
  // 2 when both cursors are dragged, 0 for the first alone, else 1. With none dragged, nothing
  // moves and the two drawings of cursor 2's lines cancel.
  const int dragged = g_plotMouse.cursorDrag[0] ? (g_plotMouse.cursorDrag[1] ? 2 : 0) : 1;
  // Over no plot (beyond the axes, on a legend) a cursor stays on its own
  // plot, held at the ends of its x axis.
  int plot = -1, part = -1;
  const bool over = PlotPartAtPoint(x, y, &plot, &part) != 0;
  {
    InvertLevel level(canvas);
    ActiveOnly only(*cursors, dragged);
    CursorLinesDraw(-1, 0);
    for (int k = 0; k < 2; ++k)
      if (g_plotMouse.cursorDrag[k]) {
        const int target = over && PlotsShareXVariable(plot, cursors->cursors[k].analogPlot)
                               ? plot
                               : cursors->cursors[k].analogPlot;
        CursorDragTo(x, y, k, target);
      }
    CursorLinesDraw(-1, 0);
  }
  DrawCursorReadout(0);
}

// Moves a cursor by step, or to an end of its range with Home and End, which ignore step. On an
// analog trace it walks the points, otherwise it moves in device units within the x axis.
void PlotWindow::CursorKeyMove(unsigned key, int step, int cursor) {
  CursorRecord& c = cursors->cursors[cursor];
  const Plot* p = PlotAt(windowData, c.analogPlot);
  if (!p) return;
  {
    InvertLevel level(canvas);
    ActiveOnly only(*cursors, cursor);
    CursorLinesDraw(-1, 0);
    const bool home = key == VK_HOME, end = key == VK_END;
    if (c.analogOn) {
      std::int32_t index = c.pointIndex;
      int dir;
      int distance = step;
      if (home || end) {
        index = home ? c.firstVisible : c.lastVisible;
        dir = home ? -1 : 1;
        distance = 0;
        moveDirection = home ? 1 : -1;
      } else {
        // Left and Right are screen directions: the index direction follows
        // the order of the x values and of the axis.
        const int order = c.xDirection != 0 ? c.xDirection : 1;
        // Right on a trace whose x values fall, with a normal axis, gives 1 * -1 * 1 = -1: the
        // index goes down so that the cursor moves right.
        dir = (key == VK_RIGHT ? 1 : -1) * order * axisDirection;
        moveDirection = dir;
      }
      // The index goes in as the starting point and comes back as the point reached, to be stored
      // in the record afterwards.
      CursorMoveAlongTrace(c.analogTrace, &index, c.deviceX, c.deviceY, dir, distance, cursor, &c.deviceX,
                           &c.deviceY, &c.x, &c.y, 1);
      c.pointIndex = index;
    } else {
      const PlotAxis& xa = *p->xAxis;
      int x = home ? xa.deviceStart : end ? xa.deviceEnd : c.deviceX + (key == VK_RIGHT ? step : -step);
      c.deviceX = std::clamp(x, xa.deviceStart, xa.deviceEnd);
      c.x = AxisDeviceToWorld(xa, c.deviceX);
      moveDirection = home ? 1 : end ? -1 : (key == VK_RIGHT ? 1 : -1) * axisDirection;
    }
    CursorLinesDraw(-1, 0);
  }
  DrawCursorReadout(0);
}

void PlotWindow::CursorNextAnalogTrace(int cursor, int direction) {
  CursorRecord& c = cursors->cursors[cursor];
  InvertLevel level(canvas);
  ActiveOnly only(*cursors, cursor);
  // Looks the trace up at each call, so the first call removes the box of the trace being left and
  // the second draws that of the new one.
  auto symbolBox = [&] {
    const Plot* p = PlotAt(windowData, c.analogPlot);
    const PlotTrace* t = p && c.analogOn ? PlotTraceAt(p, c.analogTrace) : nullptr;
    if (t && cursorsDrawn) CursorSymbolBox(t->symbolX, t->symbolY, cursor);
  };
  symbolBox();
  CursorLinesDraw(-1, 0);
  CursorNextTrace(cursor, direction, 0, 0);
  CursorLinesDraw(-1, 0);
  symbolBox();
}

// Shift picks cursor 2. The answer is 1 for a key that belongs to the cursors, even when it moved
// nothing, and 0 when the cursors are off or frozen or the key is another.
int PlotWindow::CursorKeyDown(unsigned key, int shift, int ctrl, int repeat) {
  if (cursorMode == 0 || frozen) return 0;
  const RecordsCurrent current(*this);
  const int k = shift ? 1 : 0;
  CursorRecord& c = cursors->cursors[k];
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      activeCursor = static_cast<std::int16_t>(k);
      // Ctrl with Left or Right changes the analog trace; a cursor on none just moves along the x
      // axis as without Ctrl.
      if (ctrl && c.analogOn) {
        CursorNextAnalogTrace(k, key == VK_LEFT ? -1 : 1);
        DrawCursorReadout(0);
      } else {
        CursorKeyMove(key, repeat ? kRepeatStep : 1, k);
      }
      return 1;
    case VK_UP:
    case VK_DOWN:
      // Ctrl steps a cursor on a digital trace over the digital traces; the
      // active cursor stays as it was.
      if (ctrl && c.digitalOn) {
        CursorNextDigitalTrace(k, key == VK_UP ? -1 : 1);
        // Both lines are formatted because the cursor just stepped need not be the active one,
        // whose line is all that 0 would renew.
        DrawCursorReadout(1);
      }
      return 1;
    case VK_HOME:
    case VK_END:
      activeCursor = static_cast<std::int16_t>(k);
      CursorKeyMove(key, 0, k);
      return 1;
    default:
      return 0;
  }
}

// Places both cursors at given world x values. Each goes through its device position to find the
// trace point, and CursorSetY then restores the exact x that the rounding to device units lost.
void PlotWindow::SetCursorXs(double x1, double x2) {
  const double xs[2] = {x1, x2};
  InvertLevel level(canvas);
  ActiveOnly both(*cursors, 2);
  CursorLinesDraw(-1, 0);
  for (int k = 1; k >= 0; --k) {
    CursorRecord& c = cursors->cursors[k];
    const Plot* p = PlotAt(windowData, c.analogPlot);
    if (!p) continue;
    CursorToDeviceX(AxisWorldToDeviceInt(*p->xAxis, xs[k], 0), c.deviceY, p->digitalMode, k);
    if (c.analogOn) CursorSetY(xs[k], k);
  }
  CursorLinesDraw(-1, 0);
  DrawCursorReadout(1);
}

// Cursors on no analog trace are passed over, as the visible range is one of trace points.
void PlotWindow::CursorsRefreshRanges() {
  if (cursorMode == 0) return;
  for (int k = 0; k < 2; ++k)
    if (cursors->cursors[k].analogOn) CursorUpdateVisibleRange(k);
}

// Freezing stops presses, drags and keys, whose methods test the flag; SetCursorXs does not test
// it and moves the cursors all the same.
void PlotWindow::ToggleFrozen() {
  if (cursorMode == 0) return;
  frozen = frozen ? 0 : 1;
  if (g_cursorReadout && g_cursorReadout->SelectEntry(this)) g_cursorReadout->Refresh();
}
