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
#include "plot/render/draw_hooks.h"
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

// Whether DrawTrace may run its loop for clean stretches of points (tests
// turn it off to hold that loop to the general one).
bool g_fastThinning = true;

Plot* PlotAt(int index) {
  PlotWindowData* w = CurrentPlotData();
  return w && index >= 0 && index < w->plotCount ? w->plots[index] : nullptr;
}

bool Missing(double v) { return !(v <= kMissingLimit); }

// Whether the points from..n-1 are all present with x never falling from
// xFrom on, and no segment between two of them or from (lx, ly) to one of
// them runs from below the device rows bottom..top to above them: then
// none of those segments spans the plot vertically. Written without
// branches, as one scan.
template <class V>
bool RestBesidePlot(const double* xs, const V* ys, int from, int n, double xFrom, double lx, double ly,
                    const LinearAxisMap& yMap, double bottom, double top) {
  bool clean = !Missing(lx) && !Missing(ly);
  double previous = xFrom, low = ly, high = ly;
  for (int i = from; i < n; ++i) {
    const double x = xs[i], y = ys[i];
    clean &= (previous <= x) & (x <= kMissingLimit) & (y <= kMissingLimit);
    previous = x;
    low = y < low ? y : low;
    high = high < y ? y : high;
  }
  if (!clean) return false;
  const double a = yMap.SegmentEnd(low), b = yMap.SegmentEnd(high);
  return !(std::min(a, b) < bottom && std::max(a, b) > top);
}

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

template <class V>
void DrawPoints(int pass, int plotIndex, int position, Plot* p, PlotTrace* t, int axisIndex, const V* ys);

}  // namespace

TraceStyleRule::~TraceStyleRule() = default;

int SchemeColorNumber(const Plot& plot, int position, int scheme) {
  int axis = 0, onAxis = 0;
  PlotTraceAt(&plot, position, &axis, &onAxis);
  if (scheme == kColorSchemeMatchAxis || scheme == kColorSchemeSequentialPerAxis) return onAxis + 1;
  return position + 1;
}

bool SchemeSymbolsAutomatic(const Plot& plot, int scheme, int colorCount) {
  const int n = colorCount, T = PlotTraceTotal(&plot);
  int axesWithTraces = 0;
  const int m = TraceCountOnLargestAxis(plot, &axesWithTraces);
  switch (scheme) {
    case kColorSchemeSequentialPerAxis:
      if (plot.yAxisCount > 1) return m <= 5 && (axesWithTraces > 1 || n - 1 < m);
      return T > 1 && T <= 10 && n - 1 < T;
    case kColorSchemeMatchAxis: return m <= 5 && (m > 1 || n - 1 < m);
    case kColorSchemeNormal: {
      int limit = plot.yAxisCount > 1 ? 5 : 10;
      return m <= limit && T > 1 && n - 1 < T;
    }
    default: return false;
  }
}

int TraceColorNumber(const Plot& plot, int position) {
  const int scheme = CurrentPlotData()->traceColorMode;
  PlotHost* host = GetPlotHost();
  if (const TraceStyleRule* rule = host ? host->TraceStyle() : nullptr) return rule->ColorNumber(plot, position, scheme);
  const PlotTrace* t = PlotTraceAt(&plot, position);
  if (t && t->colorIndex >= 0) return t->colorIndex;
  if (scheme == kColorSchemeByDataFile) return t ? Host().TraceDataFileNumber(t) : 0;
  return SchemeColorNumber(plot, position, scheme);
}

bool TraceSymbolsAutomatic(int plotIndex, bool colorRepeated) {
  const Plot* p = PlotAt(plotIndex);
  PlotWindowData* w = CurrentPlotData();
  if (!p) return false;
  switch (w->traceColorMode) {
    case kColorSchemeByDataFile: {
      int k = Host().PlotMaxTracesPerDataFile(p);
      return k > 1 && k <= 10;
    }
    case kColorSchemeMatchAxis:
    case kColorSchemeSequentialPerAxis: return SchemeSymbolsAutomatic(*p, w->traceColorMode, w->device->colorCount);
    default: return colorRepeated || SchemeSymbolsAutomatic(*p, kColorSchemeNormal, w->device->colorCount);
  }
}

bool TraceSymbolsShown(int plotIndex) {
  const Plot* p = PlotAt(plotIndex);
  const PlotWindowData* w = CurrentPlotData();
  if (!p || !w) return false;
  if (w->traceSymbols == 2) return true;
  if (w->traceSymbols != 1) return false;
  PlotHost* host = GetPlotHost();
  if (const TraceStyleRule* rule = host ? host->TraceStyle() : nullptr)
    return rule->SymbolsAutomatic(*p, w->traceColorMode, w->device->colorCount);
  bool repeated = false;
  const int T = PlotTraceTotal(p);
  if (w->device->colorCount > 1)
    for (int i = 0; i < T && !repeated; ++i)
      for (int k = 0; k < i && !repeated; ++k) repeated = TraceColorNumber(*p, k) == TraceColorNumber(*p, i);
  return TraceSymbolsAutomatic(plotIndex, repeated);
}

void DrawPlotTraces(int plotIndex) {
  Plot* p = PlotAt(plotIndex);
  PlotWindowData* w = CurrentPlotData();
  if (!p || p->digitalMode == 1) return;
  const int T = PlotTraceTotal(p);
  const bool colored = w->device->colorCount > 1;
  for (int i = 0; i < T; ++i) {
    if (colored) PlotSetColor(TraceColorNumber(*p, i));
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
  if (TraceSymbolsShown(plotIndex)) {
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
  if (PlotAnalogTraceRoutine routine = PlotAnalogTraceHook()) {
    routine(pass, plotIndex, position);
    return;
  }
  int axisIndex = 0;
  PlotTrace* t = PlotTraceAt(p, position, &axisIndex);
  if (!t) return;
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[axisIndex];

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
  // The x variable's values are doubles; a trace's may be floats, drawn by
  // a loop of their own.
  t->values.Visit([&](const auto* ys) { DrawPoints(pass, plotIndex, position, p, t, axisIndex, ys); });
}

namespace {

template <class V>
void DrawPoints(int pass, int plotIndex, int position, Plot* p, PlotTrace* t, int axisIndex, const V* ys) {
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[axisIndex];
  PlotWindowData* w = CurrentPlotData();
  const PlotDevice& dev = CurrentDevice();
  const double* xs = p->xVariable->values.Doubles();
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

  // The thinning of point i (present, as is the next point i + 1, no pen
  // toggle at i): C is skipped when L, C and N lie in one device column
  // with y running one way, or in one row with x running one way, or on
  // one line; otherwise the segment L-C is drawn and C becomes L. The tests
  // run in that order and each asks only for what it compares: in dense
  // data the column test decides most points, so rows and the two
  // divisions of the line test are seldom needed. The answer is the same
  // whatever the order.
  auto thinStep = [&](int i, double Cx, double Cy) {
    int cCol = 0, cRow = 0;
    bool cColKnown = false, cRowKnown = false;
    const double Nx = xs[i + 1], Ny = ys[i + 1];
    if (nIndex == i) {
      cCol = nCol;
      cRow = nRow;
      cColKnown = nColKnown;
      cRowKnown = nRowKnown;
    }
    nIndex = i + 1;
    nColKnown = nRowKnown = false;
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
      return;
    }
    segment(Lx, Ly, Cx, Cy);
    Lx = Cx;
    Ly = Cy;
    lCol = cCol;
    lRow = cRow;
    lColKnown = cColKnown;
    lRowKnown = cRowKnown;
    Px = Cx;
  };

  // Dense data runs mostly clean: a point and the next one both present, x
  // never falling, no pen toggles. Over such points the general loop below
  // finds no missing values to step over, no sweep restart and no toggle,
  // so this loop does the thinning alone and hands the first point that is
  // not clean (and the last point) to the general loop, whose state (L, the
  // previous x) it has kept. Once L lies beyond the right end of a clipped
  // x axis and the rest of the trace is clean too, every segment still to
  // come lies wholly right of the plot and spans it nowhere from below to
  // above: the general loop would pass over all of them, so the pass ends
  // here with the same effect.
  int start = first + 1;
  if (thin && !toggles && g_fastThinning) {
    // The same tests as thinStep, on copies held in registers; the device
    // column of every point is worked out once (as the next point's), rows
    // and the line test only where the column test does not decide.
    const bool rightwards = clipX && xMap.Rising();
    const double fourierEnd = fourier ? xa.fourierLimit * 0.9999 : 0;
    double lx = Lx, ly = Ly, px = Px;
    int lcol = xMap.ToDeviceInt(lx);
    bool ended = false, restLookedAt = false;
    // The rest is looked at once, when L first lies right of the plot.
    auto beyondRight = [&](int from, double xFrom) {
      if (restLookedAt || !rightwards || !(xMap.SegmentEnd(lx) > frameR)) return false;
      restLookedAt = true;
      return RestBesidePlot(xs, ys, from, n, xFrom, lx, ly, yMap, frameB, frameT);
    };
    if (start < n - 1 && beyondRight(start, px)) {
      ended = true;
    } else {
      // While L and C share a column: the largest x that is surely in it
      // too (below every x otherwise); while they share a row, the y values
      // surely in it (an empty interval otherwise). The column and row
      // tests of most points are then a comparison or two. A unit's bounds
      // are kept for the next time the same unit comes up.
      constexpr double kNone = HUGE_VAL;
      double columnEnd = -kNone, rowLow = kNone, rowHigh = -kNone;
      std::int32_t boundColumn = 0, boundRow = 0;
      double boundColumnEnd = -kNone, boundRowLow = kNone, boundRowHigh = -kNone;
      const bool quick = !fourier && xMap.Rising() && yMap.Rising();
      auto columnBound = [&](double x, std::int32_t c) {
        if (boundColumnEnd == -kNone || boundColumn != c || x > boundColumnEnd) {
          boundColumn = c;
          boundColumnEnd = xMap.UnitEnd(x, c);
        }
        return boundColumnEnd;
      };
      auto rowBounds = [&](double y, std::int32_t r) {
        if (boundRowLow == kNone || boundRow != r || y < boundRowLow || y > boundRowHigh) {
          boundRow = r;
          boundRowLow = yMap.UnitStart(y, r);
          boundRowHigh = yMap.UnitEnd(y, r);
        }
        rowLow = boundRowLow;
        rowHigh = boundRowHigh;
      };
      for (; start < n - 1; ++start) {
        const double cx = xs[start], cy = ys[start];
        const double nx = xs[start + 1], ny = ys[start + 1];
        // C present and not before the previous point were checked as the
        // previous point's N. With N in C's column and L's and y running
        // one way, or N in C's row and L's (x runs one way), C goes.
        if (cx <= nx && nx <= kMissingLimit && ny <= kMissingLimit) {
          const bool inRow = rowLow <= ny && ny <= rowHigh;
          if (nx <= columnEnd && ((ly <= cy && cy <= ny) || (ly >= cy && cy >= ny))) {
            px = cx;
            if (!inRow) {
              rowLow = kNone;
              rowHigh = -kNone;
            }
            continue;
          }
          if (inRow) {
            px = cx;
            continue;
          }
        }
        if (Missing(cy) || Missing(ny) || Missing(nx) || !(px <= cx && cx <= nx)) break;
        if (fourier && cx >= fourierEnd) break;
        // The shortcuts above may have moved C on by rows: its column anew.
        const int ccol = xMap.ToDeviceInt(cx);
        const int ncol = xMap.ToDeviceInt(nx);
        const bool monotonicY = (ly <= cy && cy <= ny) || (ly >= cy && cy >= ny);
        bool skip = monotonicY && lcol == ccol && ccol == ncol;
        const int nrow = yMap.ToDeviceInt(ny);
        if (!skip) {
          const bool monotonicX = (lx <= cx && cx <= nx) || (lx >= cx && cx >= nx);
          if (monotonicX) {
            const int crow = yMap.ToDeviceInt(cy);
            skip = yMap.ToDeviceInt(ly) == crow && crow == nrow;
          }
          if (!skip) skip = (lx - cx) * (cx - nx) > 0 && (cy - ny) / (cx - nx) == (ly - cy) / (lx - cx);
        }
        px = cx;
        if (!skip) {
          segment(lx, ly, cx, cy);
          lx = cx;
          ly = cy;
          lcol = ccol;
          if (beyondRight(start + 1, cx)) {
            ended = true;
            break;
          }
        }
        // N becomes C: the bounds of its column and row, where L shares them.
        columnEnd = -kNone;
        rowLow = kNone;
        rowHigh = -kNone;
        if (quick && lcol == ncol) columnEnd = columnBound(nx, ncol);
        if (quick && yMap.ToDeviceInt(ly) == nrow) rowBounds(ny, nrow);
      }
    }
    if (ended) {
      // The general loop would have passed over the rest, each segment
      // clearing the data-mark memory.
      g_marks = MarkMemory{};
      return;
    }
    Lx = lx;
    Ly = ly;
    Px = px;
    lColKnown = lRowKnown = false;
  }

  // The first present point after the last one looked at, once known: the
  // next point to look at, with no need to test the points before it again.
  int nextPresent = -1;
  for (int i = start; i < n; ++i) {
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

    if (thin && toggle != i && next == i + 1) {
      thinStep(i, Cx, Cy);
      continue;
    }
    segment(Lx, Ly, Cx, Cy);
    Lx = Cx;
    Ly = Cy;
    lColKnown = lRowKnown = false;
    Px = Cx;
  }
}

}  // namespace

void SetFastTraceThinning(bool on) { g_fastThinning = on; }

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
