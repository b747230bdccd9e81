// Cursors on digital traces: placing, stepping, the value column, and the
// plot window's digital cursor operations.
#include "plot/window/digital_cursors.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "plot/commands/command_file.h"
#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/digital_cursor_steps.h"
#include "plot/model/digital_rows.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/digital_drawing.h"
#include "plot/render/primitives.h"
#include "plot/render/text_cells.h"
#include "plot/window/cursor_marks.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/zoom_tools.h"

namespace {

// Places the two measurement cursors on digital traces, moves them and shows the trace values
// beside the names. A cursor's record ties its world x to a digital plot and an analog plot;
// deviceX is kept in the analog plot's pixels, so moves made on the digital axis are converted
// when the two plots differ. DigitalCursorsOn resets the traces, starts both records and attaches
// them; later trace changes pass through DigitalCursorNextTrace, which scrolls if needed and
// attaches again. Lines and boxes are drawn inverted, so the PlotWindow operations draw them once
// at the old place, change the record, then draw them at the new one.
constexpr int kDrawCopy = 0;

// Answers null for a missing window, an index out of range or an empty slot, so a plot index from
// a cursor record can be passed in untested.
Plot* PlotAt(int index) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || index < 0 || index >= w->plotCount) return nullptr;
  return w->plots[index];
}

// Neither the cursor set nor the index is checked: the cursors must exist and cursor must be 0 or
// 1.
CursorRecord& Record(int cursor) { return g_plotCurrent.cursors->cursors[cursor]; }

DigitalTrace* TraceAt(const Plot* p, int index) {
  if (!p || !p->digital || index < 0 || index >= p->digital->traceCount) return nullptr;
  return p->digital->traces[index];
}

// True also promises an x axis, which callers then use without a test of their own.
bool HasDigitalTraces(const Plot* p) { return p && p->digital && p->xAxis && p->digital->traceCount > 0; }

// The direction that moves the device x up on axis.
int RisingDirection(const PlotAxis& axis) { return axis.worldEnd < axis.worldStart ? -1 : 1; }

// Device y of a trace's row, -1 when the row is not shown.
int RowY(const DigitalArea& area, int trace) {
  int y = 0;
  return DigitalTraceY(area, trace, &y) == 0 ? y : -1;
}

// Width in characters of the name column of plots on x axis.
int NameColumnChars(const PlotAxis& xAxis) {
  const int cw = std::max(CurrentDevice().charWidth, 1);
  // With the axis starting at 120 and characters 8 wide, 120 / 8 - 4 gives 11 columns; a larger
  // digitalNameSize takes precedence.
  return std::max<int>(xAxis.digitalNameSize, xAxis.deviceStart / cw - 4);
}

// Plots whose value cells follow cursor 1: those sharing its digital plot's
// x variable.
template <typename Each>
void ForValuePlots(Each each) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || !g_plotCurrent.cursors) return;
  // Cursor 1 is record 0; its digital plot decides which plots take part, whichever cursor is
  // active.
  const int anchor = Record(0).digitalPlot;
  for (int q = 0; q < w->plotCount; ++q) {
    Plot* p = w->plots[q];
    if (HasDigitalTraces(p) && PlotsShareXVariable(q, anchor)) each(q, *p);
  }
}

}  // namespace

int CursorSetDeviceX(int from, int direction, int step, int cursor, std::int32_t* deviceX, double* x) {
  CursorRecord& c = Record(cursor);
  const Plot* dp = PlotAt(c.digitalPlot);
  if (!dp || !dp->xAxis) return 0;
  const PlotAxis& axis = *dp->xAxis;
  // On a falling axis, direction +1 with step 5 goes from device 200 to 195, where the world value
  // is larger.
  direction *= RisingDirection(axis);
  const int to = step != 0 ? std::clamp(from + step * direction, axis.deviceStart, axis.deviceEnd)
                           : (direction > 0 ? axis.deviceEnd : axis.deviceStart);
  *x = AxisDeviceToWorld(axis, to);
  *deviceX = to;
  const Plot* ap = PlotAt(c.analogPlot);
  // Only the device x is converted; x stays the value read from the digital plot's axis.
  if (c.analogPlot != c.digitalPlot && ap && ap->xAxis) *deviceX = AxisWorldToDeviceInt(*ap->xAxis, *x, 0);
  // Compared on the digital plot's axis, before any conversion, so a mere difference between the
  // two plots' pixels does not count as a move.
  return to != from ? 1 : 0;
}

int DigitalCursorsStart(int* firstTrace) {
  PlotWindowData* w = CurrentPlotData();
  const int current = w->currentPlot;
  const Plot* p = PlotAt(current);
  if (!p || !p->xAxis) return 0;
  for (int k = 0; k < 2; ++k) {
    CursorRecord& c = Record(k);
    c.analogPlot = c.digitalPlot = current;
    c.deviceX = p->xAxis->deviceStart;
    c.x = AxisDeviceToWorld(*p->xAxis, c.deviceX);
    c.digitalOn = 1;
    c.analogOn = 0;
    if (p->digitalMode == kPlotDigitalOnly) CursorToAnalogTrace(c, k, current);
  }
  *firstTrace = p->digital ? std::max(p->digital->firstTrace, 0) : 0;
  return 0;
}

bool DigitalCursorsOn() {
  const PlotWindowData* w = CurrentPlotData();
  Plot* p = w ? PlotAt(w->currentPlot) : nullptr;
  if (!p || p->digitalMode == 0 || !HasDigitalTraces(p)) return false;
  // Cleared before the cursors start, so neither record keeps y values from an earlier analog
  // trace.
  for (CursorRecord& c : g_plotCurrent.cursors->cursors) c.yValues = nullptr;
  for (int i = 0; i < p->digital->traceCount; ++i) {
    DigitalTrace* t = p->digital->traces[i];
    // This is the trace's own place, used for the value column; the cursors keep theirs in
    // eventIterator. The place and its block go back together.
    DigitalPlaceFirst(t->position);
    t->positionBlock = t->firstBlock;
  }
  int first = 0;
  DigitalCursorsStart(&first);
  // Attaching reads the plot and x that DigitalCursorsStart has just stored, so it has to come
  // after it.
  for (int k = 0; k < 2; ++k) DigitalCursorAttach(first, k);
  return true;
}

void DigitalCursorAttach(int trace, int cursor) {
  CursorRecord& c = Record(cursor);
  c.digitalTrace = trace;
  // A cursor without an analog trace takes its digital plot as analog plot too, so both sides then
  // use one axis.
  if (!c.analogOn) c.analogPlot = c.digitalPlot;
  const Plot* dp = PlotAt(c.digitalPlot);
  if (!dp || !dp->xAxis) return;
  c.xValues = dp->xVariable ? dp->xVariable->values.Doubles() : nullptr;
  c.digitalY = dp->digital ? RowY(*dp->digital, trace) : -1;
  const PlotAxis& axis = *dp->xAxis;
  // The cursor's device x on the digital plot's own axis.
  const int from = c.analogPlot == c.digitalPlot ? c.deviceX : AxisWorldToDeviceInt(axis, c.x, 0);
  // A cursor beyond the axis is first held to one unit outside it; CursorSetDeviceX then holds it
  // to the axis ends themselves.
  const int at = std::max(axis.deviceStart - 1, std::min(axis.deviceEnd + 1, from));
  // Asked for towards the rising device x, so that a falling axis places
  // the cursor at its device x too.
  CursorSetDeviceX(0, RisingDirection(axis), at, cursor, &c.deviceX, &c.x);
  // Without a trace at this index, the place stays at the first event instead of keeping one from
  // the previous trace.
  DigitalPlaceFirst(c.eventIterator);
  if (const DigitalTrace* t = TraceAt(dp, trace)) DigitalPlaceLocate(c.x, *t, c.eventIterator);
}

int DigitalCursorStep(int trace, int direction, int count, int cursor, std::int32_t* deviceX, double* x,
                      std::int32_t* iterator) {
  const CursorRecord& c = Record(cursor);
  const Plot* dp = PlotAt(c.digitalPlot);
  const DigitalTrace* t = TraceAt(dp, trace);
  if (!t || !dp->xAxis) return 0;
  std::int32_t place[4];
  // The step works on a copy of the four-part place, so a step that fails leaves the caller's
  // iterator as it was, along with x and deviceX.
  std::copy(iterator, iterator + 4, place);
  double to = *x;
  std::int32_t dx = 0;
  if (!DigitalTraceStep(*t, *dp->xAxis, direction, count, *x, place, &to, &dx)) return 0;
  const Plot* ap = PlotAt(c.analogPlot);
  if (c.analogPlot != c.digitalPlot && ap && ap->xAxis) dx = AxisWorldToDeviceInt(*ap->xAxis, to, 0);
  *x = to;
  *deviceX = dx;
  std::copy(place, place + 4, iterator);
  return 1;
}

int DigitalCursorNextTrace(int cursor, int step, int trace) {
  CursorRecord& c = Record(cursor);
  if (!PlotAt(c.digitalPlot)) return 0;
  if (!PlotsShareXVariable(c.digitalPlot, c.analogPlot)) CursorToAnalogTrace(c, cursor, c.digitalPlot);
  Plot* dp = PlotAt(c.digitalPlot);
  if (!HasDigitalTraces(dp)) return 0;
  DigitalArea& area = *dp->digital;
  // Step 2 makes trace an absolute index; any other step is added to the current trace and trace
  // is ignored.
  const int next = step == 2 ? trace : c.digitalTrace + step;
  // There is no wrapping round: stepping past the first or last trace changes nothing. The 0
  // returned here is also the answer for a move without scrolling, so it does not tell whether the
  // cursor moved.
  if (next < 0 || next >= area.traceCount) return 0;
  int scrolled = 0;
  if (RowY(area, next) < 0 && DigitalAreaScroll(c.digitalPlot, kDigitalShowTrace, next) > 0) {
    scrolled = 1;
    // The rows are drawn again without the cursor marks over them.
    PlotWindowData& w = *CurrentPlotData();
    const std::int16_t on = w.cursorsOn;
    // The flag is put back after the redraw, since the callers draw the marks themselves.
    w.cursorsOn = 0;
    // The erase takes whatever lies over the rows too: the part's frame, the
    // x axis's tick labels, grid dots, labels, a zoom band. What it took is
    // drawn again as a whole drawing of the plot draws it, kept inside the
    // erased area, and in copy mode although the callers draw the cursor
    // lines inverted meanwhile.
    PlotCanvas* canvasNow = CurrentCanvas();
    if (canvasNow) canvasNow->BeginPaint(nullptr);  // one context for the clip
    const int previousMode = canvasNow ? canvasNow->SetDrawMode(0) : 0;
    DigitalPartErase(c.digitalPlot);
    int bottom = 0, top = 0;
    DigitalPartSpan(c.digitalPlot, &bottom, &top);
    HDC dc = canvasNow ? canvasNow->hdc : nullptr;
    const int saved = dc ? SaveDC(dc) : 0;
    if (saved) {
      const PlotDevice& d = CurrentDevice();
      // Plot device y grows upwards and GDI y downwards, and the clip rectangle leaves out its
      // right and bottom edges. With originY 0, height 400, top 300 and bottom 200 the limits are
      // 99 and 200, which keeps rows 99 to 199, both ends of the span included.
      IntersectClipRect(dc, dp->left + d.originX, d.originY + d.height - top - 1, dp->right + d.originX + 1,
                        d.originY + d.height - bottom);
    }
    PlotDrawContents(1, c.digitalPlot, 2);
    RubberBandMarksFor(c.digitalPlot);
    if (saved) RestoreDC(dc, saved);
    if (canvasNow) {
      canvasNow->SetDrawMode(previousMode);
      canvasNow->EndPaint(0);
    }
    w.cursorsOn = on;
    CursorRecord& other = Record(1 - cursor);
    // The scroll moved the rows under the other cursor as well, so its stored y is taken again, -1
    // if its row is now hidden.
    if (other.digitalPlot == c.digitalPlot) other.digitalY = RowY(area, other.digitalTrace);
  }
  if (step == 2) c.digitalOn = 1;
  DigitalCursorAttach(next, cursor);
  return scrolled;
}

void DigitalValueAtCursor(double x, int traceIndex, int plotIndex, char* buffer, std::size_t room) {
  // Written before any check, so the caller must give room for at least one character, even for a
  // trace that does not exist.
  buffer[0] = '\0';
  DigitalTrace* t = TraceAt(PlotAt(plotIndex), traceIndex);
  if (!t) return;
  DigitalTraceLocate(x, t);
  DigitalPlaceText(*t, t->position, buffer, room);
}

void DigitalValueCellDraw(double x, int traceIndex, DigitalTrace* trace, int plotIndex, int draw) {
  const Plot* p = PlotAt(plotIndex);
  if (!p || !p->digital || !p->xAxis || !trace) return;
  const int y = RowY(*p->digital, traceIndex);
  if (y < 0) return;
  const PlotDevice& d = CurrentDevice();
  // The cell starts one column past the name box: with 11 name columns of width 8 it lies at 104,
  // while the box ends at 98.
  const int cellX = std::max(d.charWidth, 1) * (NameColumnChars(*p->xAxis) + 2);
  // The cell is written over, not inverted, whatever the drawing around it.
  PlotCanvas* canvas = CurrentCanvas();
  const int mode = canvas ? canvas->SetDrawMode(kDrawCopy) : kDrawCopy;
  // Clearing happens with or without draw, so a new character never lies over an old one.
  ClearTextCells(cellX, y, 3, 0, 0, 1);
  if (draw) {
    char text[kDigitalValueTextRoom] = " ";
    int color = 7;  // a blank
    // Locating moves the trace's own place to x. When it answers non-zero, the text stays the
    // single blank set above and the cell looks empty.
    if (!DigitalTraceLocate(x, trace)) {
      if (trace->kind != 0) {
        DigitalPlaceText(*trace, trace->position, text, sizeof text);
        const std::int32_t kind = DigitalPlaceState(*trace, trace->position);
        color = kind == 2 ? 2 : kind == 5 ? 3 : 1;
        // The column has room for one character, so a longer value text such as "3F" is shown as
        // "*".
        if (std::strlen(text) > 1) std::strcpy(text, "*");
      } else {
        const std::int32_t state =
            DigitalPlaceState(*trace, trace->position) & (CurrentPlotData()->hiliteErrorStates ? 15 : 7);
        text[0] = "01XRFZ??"[state & 7];
        color = DigitalStateColor(state);
      }
    }
    PlotText(text, cellX, y, 3, 0, color);
  }
  if (canvas) canvas->SetDrawMode(mode);
}

void DigitalValuesShow(double x) {
  ForValuePlots([x](int q, Plot& p) {
    const char* name = p.xVariable ? p.xVariable->text : nullptr;
    if (p.xAxis->xMode == kXModeFourier || !name || strcasecmp(name, "Time") != 0) return;
    // Traces before firstTrace are scrolled off, and the cell drawing itself skips those whose row
    // is not shown.
    for (int i = std::max(p.digital->firstTrace, 0); i < p.digital->traceCount; ++i)
      DigitalValueCellDraw(x, i, p.digital->traces[i], q, 1);
  });
}

void DigitalValuesClear() {
  ForValuePlots([](int q, Plot& p) {
    // Starts at trace 0 and does not ask for a Time variable as showing does, so it covers at
    // least the cells that DigitalValuesShow writes. The x of 0 is not read when draw is 0.
    for (int i = 0; i < p.digital->traceCount; ++i) DigitalValueCellDraw(0, i, p.digital->traces[i], q, 0);
  });
}

// --- the plot window's operations on digital cursors ---

void PlotWindow::CursorDigitalNameBox(int cursor, int trace) {
  const CursorRecord& c = cursors->cursors[cursor];
  const Plot* p = PlotAt(c.digitalPlot);
  if (!p || !p->digital || !p->xAxis) return;
  const int y = RowY(*p->digital, trace);
  if (y < 0) return;
  const PlotDevice& d = CurrentDevice();
  const int left = d.charWidth - 2;
  const int right = d.charWidth * (NameColumnChars(*p->xAxis) + 1) + 2;
  const int bottom = y - d.charHeight / 2, top = y + d.charHeight / 2;
  CursorMarkLine(canvas, left, bottom, right, bottom, cursor);
  CursorMarkLine(canvas, left, top, right, top, cursor);
  CursorMarkLine(canvas, left, bottom, left, top, cursor);
  CursorMarkLine(canvas, right, bottom, right, top, cursor);
}

int PlotWindow::CursorAttachDigital(int x, int y, int cursor, int* trace, int* plot) {
  PlotWindowData& w = *windowData;
  const PlotDevice& d = *w.device;
  const int halfRow = DigitalRowHeight() / 2;
  for (int q = 0; q < w.plotCount; ++q) {
    const Plot* p = w.plots[q];
    if (!HasDigitalTraces(p) || p->digitalMode == 0) continue;
    // Only the name column, left of the axis start, answers to a press.
    if (x < d.charWidth / 2 || x > p->xAxis->deviceStart) continue;
    const DigitalArea& area = *p->digital;
    for (int i = std::max(area.firstTrace, 0); i < area.traceCount; ++i) {
      int ty = 0;
      const int where = DigitalTraceY(area, i, &ty);
      // A negative answer skips to the next trace, a positive one ends the search in this plot.
      if (where < 0) continue;
      if (where > 0) break;
      if (std::abs(y - ty) > halfRow) continue;
      *trace = i;
      *plot = q;
      // A negative cursor asks just which trace lies there: trace and plot are filled in and no
      // cursor moves.
      if (cursor < 0) return 1;
      CursorRecord& c = cursors->cursors[cursor];
      CursorInvertLevel level(canvas);
      CursorActiveOnly only(*cursors, cursor);
      // The record is captured by reference, so the same call erases the boxes at the old trace
      // and, after the move, draws them at the new one.
      auto boxes = [&] {
        if (!cursorsDrawn) return;
        if (c.digitalOn) CursorDigitalNameBox(cursor, c.digitalTrace);
        const Plot* ap = PlotAt(c.analogPlot);
        if (const PlotTrace* t = ap && c.analogOn ? PlotTraceAt(ap, c.analogTrace) : nullptr)
          CursorSymbolBox(t->symbolX, t->symbolY, cursor);
      };
      boxes();
      CursorLinesDraw(-1, 0);
      // The old device position is saved while the record still holds it, before the move below
      // overwrites it.
      cursors->lastDeviceX = c.deviceX;
      cursors->lastDeviceY = c.deviceY;
      c.digitalPlot = q;
      DigitalCursorNextTrace(cursor, 2, i);
      CursorLinesDraw(-1, 0);
      boxes();
      return 1;
    }
  }
  return 0;
}

void PlotWindow::CursorDigitalLines(int plot, int which) {
  const Plot* p = PlotAt(plot);
  if (!HasDigitalTraces(p)) return;
  const PlotAxis& xa = *p->xAxis;
  for (int k = 0; k < 2; ++k) {
    const CursorRecord& c = cursors->cursors[k];
    if ((which != 2 && which != k) || !PlotsShareXVariable(plot, c.analogPlot)) continue;
    // The stored deviceX belongs to the analog plot, so the line's place on this plot is worked
    // out again from world x.
    const int dx = AxisWorldToDeviceInt(xa, c.x, 0);
    if (CursorLineShown(xa, dx))
      CursorMarkLine(canvas, dx, p->digital->rowAxis.deviceStart, dx, p->digital->rowAxis.deviceEnd, k);
    if (cursorsDrawn && c.digitalOn && c.digitalPlot == plot) CursorDigitalNameBox(k, c.digitalTrace);
  }
}

void PlotWindow::CursorNextDigitalTrace(int cursor, int direction) {
  CursorRecord& c = cursors->cursors[cursor];
  if (!c.digitalOn) return;
  CursorInvertLevel level(canvas);
  CursorActiveOnly only(*cursors, cursor);
  // The box and lines are drawn over themselves first, while the record still names the old trace;
  // changing the trace before this would leave the old marks on the screen.
  if (cursorsDrawn) CursorDigitalNameBox(cursor, c.digitalTrace);
  CursorLinesDraw(-1, 0);
  // The other cursor's marks over rows drawn again come back.
  if (DigitalCursorNextTrace(cursor, direction, 0)) CursorDigitalLines(c.digitalPlot, 1 - cursor);
  CursorLinesDraw(-1, 0);
  if (cursorsDrawn) CursorDigitalNameBox(cursor, c.digitalTrace);
}

int PlotWindow::CursorStepTransition(int direction) {
  if (cursorMode == 0 || !windowData || !cursors) return 0;
  const int k = activeCursor;
  CursorRecord& c = cursors->cursors[k];
  // Logged before the trace is looked up, so the command is recorded even when the cursor then has
  // nothing to step along.
  if (TextOutFile* log = g_playback.commandLog) log->Printf("%s", direction > 0 ? "Tools Cursor_Next\n" : "Tools Cursor_Previous\n");
  const DigitalTrace* t = c.digitalOn ? TraceAt(PlotAt(c.digitalPlot), c.digitalTrace) : nullptr;
  if (!t) return 0;
  // The cursor may have been moved since its place was last located.
  DigitalPlaceLocate(c.x, *t, c.eventIterator);
  int moved = 0;
  {
    CursorInvertLevel level(canvas);
    CursorActiveOnly only(*cursors, k);
    CursorLinesDraw(-1, 0);
    // The step writes to copies, since the record must keep the old position until the analog side
    // has been worked out from dx and its old y.
    std::int32_t dx = c.deviceX;
    double x = c.x;
    moved = DigitalCursorStep(c.digitalTrace, direction, 1, k, &dx, &x, c.eventIterator);
    if (moved) {
      if (c.analogOn) {
        // The analog side follows: its segment under the new device x, then
        // its y at the event's x exactly.
        double ignored = 0;
        ::CursorToDeviceX(c.analogTrace, k, dx, c.deviceY, &c.pointIndex, &c.deviceX, &c.deviceY, &ignored, &c.y);
        CursorSetY(x, k);
      }
      // Stored after the analog update, which may have set deviceX from its own segment; the
      // event's exact x and device x are the ones that stay.
      c.x = x;
      c.deviceX = dx;
      moveDirection = direction;  // in world x, as every move sets it
    }
    CursorLinesDraw(-1, 0);
  }
  DrawCursorReadout(0);
  return moved;
}
