// Drawing analog traces: colours, passes, the thinned polyline, symbols
// along the trace and the marks of data and evaluation points.
#include "plot/render/trace_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/model/coordinates.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"

namespace {

// The two points marked last by the data-mark pass: a joint of two
// segments is marked once.
struct MarkMemory {
  bool firstSet = false, secondSet = false;
  std::int32_t first[2] = {0, 0};
  std::int32_t second[2] = {0, 0};
};
MarkMemory g_marks;

Plot* PlotAt(int index) {
  PlotWindowData* w = CurrentPlotData();
  return w && index >= 0 && index < w->plotCount ? w->plots[index] : nullptr;
}

bool Missing(double v) { return !(v <= kMissingLimit); }

// A square of points around (x, y); limited, when asked, to the x axis and
// the plot's first y axis.
void MarkSquare(const Plot& p, int x, int y, bool limited) {
  const int f = CurrentDevice().xPixelsPerInch > 180 ? 2 : 1;
  const PlotAxis& xa = *p.xAxis;
  const PlotAxis* ya = p.yAxes[0];
  for (int dy = -f; dy <= f; ++dy) {
    for (int dx = -f; dx <= f; ++dx) {
      int px = x + dx, py = y + dy;
      if (limited && (px < xa.deviceStart || px > xa.deviceEnd || !ya || py < ya->deviceStart || py > ya->deviceEnd))
        continue;
      PlotPoint(px, py, 1);
    }
  }
}

int TraceCountOnLargestAxis(const Plot& p, int* axesWithTraces) {
  int m = 0;
  *axesWithTraces = 0;
  for (int j = 0; j < p.yAxisCount; ++j) {
    if (!p.yAxes[j]) continue;
    m = std::max<int>(m, p.yAxes[j]->traceCount);
    if (p.yAxes[j]->traceCount > 0) ++*axesWithTraces;
  }
  return m;
}

}  // namespace

int TraceColorNumber(const Plot& plot, int position) {
  int axis = 0, onAxis = 0;
  const PlotTrace* t = PlotTraceAt(&plot, position, &axis, &onAxis);
  if (t && t->colorIndex >= 0) return t->colorIndex;
  switch (CurrentPlotData()->traceColorMode) {
    case 1:
    case 2: return onAxis + 1;
    case 3: return t ? Host().TraceDataFileNumber(t) : 0;
    default: return position + 1;
  }
}

bool TraceSymbolsAutomatic(int plotIndex, bool colorRepeated) {
  const Plot* p = PlotAt(plotIndex);
  PlotWindowData* w = CurrentPlotData();
  if (!p) return false;
  const int n = w->device->colorCount, T = PlotTraceTotal(p);
  int axesWithTraces = 0;
  const int m = TraceCountOnLargestAxis(*p, &axesWithTraces);
  switch (w->traceColorMode) {
    case 2:
      if (p->yAxisCount > 1) return m <= 5 && (axesWithTraces > 1 || n - 1 < m);
      return T > 1 && T <= 10 && n - 1 < T;
    case 1: return m <= 5 && (m > 1 || n - 1 < m);
    case 3: {
      int k = Host().PlotMaxTracesPerDataFile(p);
      return k > 1 && k <= 10;
    }
    default: {
      int limit = p->yAxisCount > 1 ? 5 : 10;
      return colorRepeated || (m <= limit && T > 1 && n - 1 < T);
    }
  }
}

void DrawPlotTraces(int plotIndex) {
  Plot* p = PlotAt(plotIndex);
  PlotWindowData* w = CurrentPlotData();
  if (!p || p->digitalMode == 1) return;
  const int T = PlotTraceTotal(p);
  const bool colored = w->device->colorCount > 1;
  bool repeated = false;
  for (int i = 0; i < T; ++i) {
    if (colored) {
      int c = TraceColorNumber(*p, i);
      for (int k = 0; k < i && !repeated; ++k) repeated = TraceColorNumber(*p, k) == c;
      PlotSetColor(c);
    }
    DrawTrace(kPassLine, plotIndex, i);
  }
  if (w->markDataPoints) {
    PlotSetColor(0);
    for (int i = 0; i < T; ++i) DrawTrace(kPassDataMarks, plotIndex, i);
  }
  if (w->displayEval) {
    PlotSetColor(0);
    for (int i = 0; i < T; ++i) DrawTrace(kPassEvalPoints, plotIndex, i);
  }
  if (w->traceSymbols == 2 || (w->traceSymbols == 1 && TraceSymbolsAutomatic(plotIndex, repeated))) {
    for (int i = 0; i < T; ++i) {
      PlotSetColor(TraceColorNumber(*p, i));
      DrawTrace(kPassSymbols, plotIndex, i);
    }
  }
  PlotSetColor(0);
}

void DrawTrace(int pass, int plotIndex, int position) {
  Plot* p = PlotAt(plotIndex);
  if (!p || !p->xAxis || !p->xVariable) return;
  int axisIndex = 0;
  PlotTrace* t = PlotTraceAt(p, position, &axisIndex);
  if (!t) return;
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[axisIndex];
  PlotWindowData* w = CurrentPlotData();
  const PlotDevice& dev = CurrentDevice();

  if (pass == kPassEvalPoints) {
    for (int k = 0; t->marks && k < t->markCount && k < kMaxTraceMarks; ++k) {
      std::int32_t x1, y1, x2, y2;
      if (ClipSegmentToPlot(t->marks[k].x, t->marks[k].y, t->marks[k].x, t->marks[k].y, xa, ya, &x1, &y1, &x2, &y2))
        MarkSquare(*p, x1, y1, true);
    }
    return;
  }
  if ((pass == kPassSymbols || pass == kPassDataMarks) && xa.xMode == kXModeHistogram) return;
  if (pass == kPassLine && t->histogram) {
    Host().HistogramDraw(plotIndex, position);
    return;
  }
  if (t->kind != 1 && t->kind != 3) return;
  if (!t->values) {
    ShowMessage(GetErrorText(kTextNoTraceMemory));
    return;
  }
  const double* xs = p->xVariable->values;
  const double* ys = t->values;
  const int n = xs ? std::min(p->xVariable->pointCount, t->pointCount) : 0;
  auto present = [&](int i) { return !Missing(xs[i]) && !Missing(ys[i]); };

  int first = 0;
  while (first < n && !present(first)) ++first;
  if (first >= n) {
    char message[200];
    std::snprintf(message, sizeof message, GetErrorText(kTextNoValidPoints), position, plotIndex);
    ShowMessage(message);
    return;
  }
  int second = first + 1;
  while (second < n && !present(second)) ++second;
  if (second >= n) {
    // A single point: a short bar with a tick, its symbol beside it.
    if (!PointInAxisRanges(xa, ya, xs[first], ys[first])) return;
    int X = AxisWorldToDeviceInt(xa, xs[first], 0), Y = AxisWorldToDeviceInt(ya, ys[first], 0);
    int cw = dev.charWidth;
    if (pass == kPassLine) {
      PlotLine(X - cw, Y, X + cw, Y);
      PlotLine(X, Y, X, Y + cw / 2);
    } else if (pass == kPassSymbols) {
      int sx = X - 2 * cw - 1 > xa.deviceStart ? X - cw - cw / 2 - 1 : X + cw + cw / 2 + 1;
      DrawTraceSymbol(sx, Y, plotIndex, position);
    } else if (pass == kPassDataMarks) {
      MarkSquare(*p, X, Y, false);
    }
    return;
  }

  const int T = PlotTraceTotal(p);
  double accumulator = static_cast<double>(T - position) / T * w->symbolSpacingInches - 0.1;
  const std::int32_t* toggles = t->penToggles;
  int toggleAt = 0;
  std::int32_t toggle = toggles ? toggles[0] : kPenToggleEnd;
  const int startColor = w->currentColor;
  const bool fourier = xa.xMode == kXModeFourier;
  const bool thin = pass != kPassDataMarks && xa.logScale == 0 && ya.logScale == 0;

  double Lx = xs[first], Ly = ys[first];
  double Px = Lx;
  int restartDirection = 0;  // 0: no sweep restart seen yet

  // Device columns and rows of the points the thinning compares, each
  // worked out when a test first needs it (the mapping depends on the
  // value alone); the last drawn point's are kept between iterations, and
  // the next point's become the current point's when it is the next one.
  int lCol = 0, lRow = 0;
  bool lColKnown = false, lRowKnown = false;
  int nIndex = -1, nCol = 0, nRow = 0;
  bool nColKnown = false, nRowKnown = false;
  // Thinning runs on linear axes only.
  const LinearAxisMap xMap(xa), yMap(ya);
  auto column = [&](double x, int* col, bool* known) {
    if (!*known) {
      *col = xMap.ToDeviceInt(x);
      *known = true;
    }
    return *col;
  };
  auto row = [&](double y, int* r, bool* known) {
    if (!*known) {
      *r = yMap.ToDeviceInt(y);
      *known = true;
    }
    return *r;
  };

  // A segment wholly left or right of a clipped linear x axis is one that
  // ClipSegmentToPlot refuses (unless it spans the y axis, whose clipping
  // goes another way): it is passed over here with the same effect, the
  // data-mark memory cleared, without mapping its ends twice.
  const bool clipX = thin && xa.rangeMode != kRangeAuto;
  const double frameL = xa.deviceStart, frameR = xa.deviceEnd, frameB = ya.deviceStart, frameT = ya.deviceEnd;
  auto segment = [&](double x1, double y1, double x2, double y2) {
    if (clipX) {
      const double dx1 = xMap.SegmentEnd(x1), dx2 = xMap.SegmentEnd(x2);
      if ((dx1 < frameL && dx2 < frameL) || (dx1 > frameR && dx2 > frameR)) {
        const double dy1 = yMap.SegmentEnd(y1), dy2 = yMap.SegmentEnd(y2);
        if (!((dy1 < frameB && dy2 > frameT) || (dy2 < frameB && dy1 > frameT))) {
          g_marks = MarkMemory{};
          return;
        }
      }
    }
    DrawTraceSegment(pass, x1, y1, x2, y2, plotIndex, position, &accumulator);
  };

  // The first present point after the last one looked at, once known: the
  // next point to look at, with no need to test the points before it again.
  int nextPresent = -1;
  for (int i = first + 1; i < n; ++i) {
    int skipped = 0;
    if (nextPresent >= i) {
      skipped = nextPresent - i;
      i = nextPresent;
    } else {
      while (i < n && !present(i)) {
        ++i;
        ++skipped;
      }
    }
    if (i >= n) break;
    const double Cx = xs[i], Cy = ys[i];
    while (toggle < i) {
      PlotSetColor(w->currentColor ^ startColor);
      toggle = toggles[++toggleAt];
    }
    int next = i + 1;
    while (next < n && !present(next)) ++next;
    nextPresent = next;
    const bool noneLeft = next >= n;
    if (i == n - 1 || (noneLeft && Cx != Lx) || (fourier && Cx >= xa.fourierLimit * 0.9999)) {
      segment(Lx, Ly, Cx, Cy);
      break;
    }
    if (noneLeft) break;

    if (i > 1 && i < n - 1 && i - skipped - 2 >= 0) {
      double A = xs[i - skipped - 2], B = Px, D = xs[i + 1];
      bool turns = (A < B && Cx < B && Cx < D) || (B < A && B < Cx && D < Cx);
      if (turns) {
        int direction = Cx > B ? 1 : -1;
        if (restartDirection == 0) restartDirection = direction;
        if (direction == restartDirection) {
          Lx = Cx;
          Ly = Cy;
          lColKnown = lRowKnown = false;
          Px = Cx;
          continue;
        }
      }
    }

    int cCol = 0, cRow = 0;
    bool cColKnown = false, cRowKnown = false;
    if (thin && toggle != i && next == i + 1) {
      const double Nx = xs[i + 1], Ny = ys[i + 1];
      if (nIndex == i) {
        cCol = nCol;
        cRow = nRow;
        cColKnown = nColKnown;
        cRowKnown = nRowKnown;
      }
      nIndex = i + 1;
      nColKnown = nRowKnown = false;
      // C is skipped when L, C and N lie in one device column with y
      // running one way, or in one row with x running one way, or on one
      // line. The tests run in that order and each asks only for what it
      // compares: in dense data the column test decides most points, so
      // rows and the two divisions of the line test are seldom needed. The
      // answer is the same whatever the order.
      const bool monotonicY = (Ly <= Cy && Cy <= Ny) || (Ly >= Cy && Cy >= Ny);
      const bool monotonicX = (Lx <= Cx && Cx <= Nx) || (Lx >= Cx && Cx >= Nx);
      bool skip = monotonicY && column(Lx, &lCol, &lColKnown) == column(Cx, &cCol, &cColKnown) &&
                  cCol == column(Nx, &nCol, &nColKnown);
      if (!skip)
        skip = monotonicX && row(Ly, &lRow, &lRowKnown) == row(Cy, &cRow, &cRowKnown) &&
               cRow == row(Ny, &nRow, &nRowKnown);
      if (!skip) skip = (Lx - Cx) * (Cx - Nx) > 0 && (Cy - Ny) / (Cx - Nx) == (Ly - Cy) / (Lx - Cx);
      if (skip) {
        Px = Cx;
        continue;
      }
    }
    segment(Lx, Ly, Cx, Cy);
    Lx = Cx;
    Ly = Cy;
    lCol = cCol;
    lRow = cRow;
    lColKnown = cColKnown;
    lRowKnown = cRowKnown;
    Px = Cx;
  }
}

void DrawTraceSegment(int pass, double x1, double y1, double x2, double y2, int plotIndex, int position,
                      double* accumulator) {
  Plot* p = PlotAt(plotIndex);
  if (!p) return;
  int axisIndex = 0;
  if (!PlotTraceAt(p, position, &axisIndex)) return;
  if (pass != kPassDataMarks) g_marks = MarkMemory{};
  std::int32_t a, b, c, d;
  if (!ClipSegmentToPlot(x1, y1, x2, y2, *p->xAxis, *p->yAxes[axisIndex], &a, &b, &c, &d)) return;
  if (a == c && b == d) return;
  PlotWindowData* w = CurrentPlotData();
  const PlotDevice& dev = CurrentDevice();
  switch (pass) {
    case kPassLine: PlotLine(a, b, c, d); break;
    case kPassSymbols: {
      double ix = (c - a) / dev.xPixelsPerInch, iy = (d - b) / dev.yPixelsPerInch;
      double length = std::sqrt(ix * ix + iy * iy);
      *accumulator += length;
      const double spacing = w->symbolSpacingInches;
      while (spacing > 0 && *accumulator > spacing) {
        double back = (*accumulator - spacing) / length;
        int sx = static_cast<int>(std::lround(c - back * (c - a)));
        int sy = static_cast<int>(std::lround(d - back * (d - b)));
        DrawTraceSymbol(sx, sy, plotIndex, position);
        *accumulator -= spacing;
      }
      break;
    }
    case kPassDataMarks: {
      auto mark = [&](std::int32_t x, std::int32_t y, bool firstEnd) {
        if (g_marks.firstSet && g_marks.first[0] == x && g_marks.first[1] == y) return;
        if (g_marks.secondSet && g_marks.second[0] == x && g_marks.second[1] == y) return;
        if (firstEnd) {
          g_marks.first[0] = x;
          g_marks.first[1] = y;
          g_marks.firstSet = true;
        } else {
          g_marks.second[0] = x;
          g_marks.second[1] = y;
          g_marks.secondSet = true;
        }
        MarkSquare(*p, x, y, true);
      };
      mark(a, b, true);
      mark(c, d, false);
      break;
    }
    default: break;
  }
}
