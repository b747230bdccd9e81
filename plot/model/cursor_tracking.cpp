// Cursor tracking on the analog traces of the current window.
#include "plot/model/cursor_tracking.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "common/numbers.h"
#include "plot/model/coordinates.h"
#include "plot/model/digital_cursor_steps.h"
#include "plot/model/histogram.h"
#include "plot/model/plot_records.h"
#include "plot/model/trace_crossings.h"
#include "plot/render/primitives.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/digital_cursors.h"

namespace {

constexpr double kIntLimit = 2147483647.0;
constexpr double kShortLimit = 32767.0;
constexpr double kLogZeroShare = 0.1;  // a 0 on a log axis stands at a tenth of the smaller end
constexpr int kNone = -1;

double RoundLimited(double v, double limit) {
  const double r = std::floor(v + 0.5);
  if (std::isnan(r) || r < -limit) return -limit;
  return r > limit ? limit : r;
}

int Clamp(double v, int lo, int hi) { return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi))); }

// The trace a cursor follows with its axes and value arrays.
struct Track {
  Plot* plot = nullptr;
  PlotAxis* xa = nullptr;
  PlotAxis* ya = nullptr;
  PlotTrace* trace = nullptr;
  int axisIndex = 0;
  const double* xs = nullptr;
  TraceValueBlock ys;
  int count = 0;
  CursorRecord* c = nullptr;

  bool Present(int i) const { return i >= 0 && i < count && xs[i] <= kMissingLimit && ys[i] <= kMissingLimit; }
  // The first present point from `from` on in direction dir within lo..hi,
  // kNone when there is none.
  int NextPresent(int from, int dir, int lo, int hi) const {
    for (int i = from; i >= lo && i <= hi; i += dir)
      if (Present(i)) return i;
    return kNone;
  }
  int Left() const { return xa->deviceStart; }
  int Right() const { return xa->deviceEnd; }
  int Bottom() const { return ya->deviceStart; }
  int Top() const { return ya->deviceEnd; }
};

// The value arrays of a trace on plot: the histogram's bin edges and shares
// on a histogram x axis, else the x variable's and the trace's values.
void TraceArrays(const Plot& plot, const PlotTrace& trace, const double** xs, TraceValueBlock* ys, int* count) {
  *xs = nullptr;
  *ys = nullptr;
  *count = 0;
  if (plot.xAxis && plot.xAxis->xMode == kXModeHistogram) {
    const Histogram* h = trace.histogram;
    if (!h || h->binEdges.empty() || h->binEdges.size() != h->binPercent.size()) return;
    *xs = h->binEdges.front().data();
    *ys = h->binPercent.front().data();
    *count = static_cast<int>(2 * h->binEdges.size());
    return;
  }
  if (!plot.xVariable || !plot.xVariable->values || !trace.values) return;
  *xs = plot.xVariable->values.Doubles();
  *ys = trace.values;
  *count = std::min(trace.pointCount, plot.xVariable->pointCount);
}

CursorRecord& Record(int cursor) {
  assert(g_plotCurrent.cursors && cursor >= 0 && cursor <= 1);
  return g_plotCurrent.cursors->cursors[cursor];
}

Plot* PlotAt(int index) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || index < 0 || index >= w->plotCount) return nullptr;
  return w->plots[index];
}

// The track of trace position `trace` on the cursor's analog plot; false
// when the plot or the trace does not exist.
bool MakeTrack(int trace, int cursor, Track* t) {
  t->c = &Record(cursor);
  t->plot = PlotAt(t->c->analogPlot);
  if (!t->plot || !t->plot->xAxis) return false;
  t->trace = PlotTraceAt(t->plot, trace, &t->axisIndex);
  if (!t->trace) return false;
  t->xa = t->plot->xAxis;
  t->ya = t->plot->yAxes[t->axisIndex];
  TraceArrays(*t->plot, *t->trace, &t->xs, &t->ys, &t->count);
  return true;
}

// The track the cursor is attached to (its own arrays and visible range).
bool CursorTrack(int trace, int cursor, Track* t) {
  if (!MakeTrack(trace, cursor, t)) return false;
  return t->count > 0;
}

struct DevicePoint {
  double x, y;
  bool operator==(const DevicePoint& o) const { return x == o.x && y == o.y; }
};

// Point i mapped to the device and rounded.
DevicePoint MapPoint(const Track& t, int i) {
  double x1, y1, x2, y2;
  MapWorldToDevice(t.xs[i], t.ys[i], t.xs[i], t.ys[i], *t.xa, *t.ya, &x1, &y1, &x2, &y2);
  return {RoundLimited(x1, kIntLimit), RoundLimited(y1, kIntLimit)};
}

bool WorldInside(const PlotAxis& a, double v) {
  const double lo = std::min(a.worldStart, a.worldEnd), hi = std::max(a.worldStart, a.worldEnd);
  return v >= lo && v <= hi;
}

// -1 before the x axis's start, +1 beyond its end, 0 inside (device x and
// world value both).
int SideOf(const Track& t, int i, bool fourierEnd) {
  const double v = t.xs[i];
  if (fourierEnd && t.xa->xMode == kXModeFourier && v > t.xa->fourierLimit) return 1;
  const double dx = RoundLimited(AxisWorldToDevice(*t.xa, v, 0), kIntLimit);
  if (dx < t.Left()) return -1;
  if (dx > t.Right()) return 1;
  if (WorldInside(*t.xa, v)) return 0;
  const bool forward = t.xa->worldEnd > t.xa->worldStart;
  return (forward ? v < t.xa->worldStart : v > t.xa->worldStart) ? -1 : 1;
}

// One scan of the visible range from one end of the trace (dir +1 from the
// start, -1 from the end): the index where the trace enters the x range.
int ScanVisible(const Track& t, int dir) {
  const int start = dir > 0 ? 0 : t.count - 1;
  int firstSide = 2, found = kNone;
  for (int i = start; i >= 0 && i < t.count; i += dir) {
    if (!t.Present(i)) continue;
    const int side = SideOf(t, i, dir < 0);
    if (firstSide == 2) firstSide = side;
    found = i;
    if (side == 0 || side != firstSide) break;
  }
  if (found == kNone) return dir > 0 ? 0 : std::max(t.count - 1, 0);
  const int before = found - dir;
  const bool fourierHalf = dir > 0 || t.xa->xMode != kXModeFourier || before < t.count / 2;
  if (t.Present(before) && SideOf(t, before, dir < 0) != 0 && fourierHalf) found = before;
  if (dir < 0 && found == t.count - 1)
    while (found > 0 && !t.Present(found)) --found;
  return found;
}

void VisibleRange(const Track& t, std::int32_t* first, std::int32_t* last) {
  *first = ScanVisible(t, 1);
  *last = ScanVisible(t, -1);
}

// xDirection over the visible part: 0 when the x values turn back.
int DirectionOf(const Track& t, int first, int last) {
  int d = 1;
  const int p0 = t.NextPresent(0, 1, 0, t.count - 1);
  if (p0 != kNone && t.count >= 2) {
    for (int i = p0 + 1; i < t.count; ++i)
      if (t.Present(i) && t.xs[i] != t.xs[p0]) {
        d = t.xs[i] > t.xs[p0] ? 1 : -1;
        break;
      }
  }
  int prev = kNone, cur = t.NextPresent(first, 1, first, last);
  while (cur != kNone) {
    const int next = t.NextPresent(cur + 1, 1, first, last);
    if (prev != kNone && next != kNone) {
      const double a = t.xs[prev], b = t.xs[cur], c = t.xs[next];
      if ((b > a && b > c) || (b < a && b < c)) return 0;
    }
    prev = cur;
    cur = next;
  }
  return d;
}

// The retrace test of a sweep restart for the segment from i to j.
bool IsRetrace(const Track& t, int i, int j, int dir, int first, int last) {
  if (!(first <= i - 2 && i + 2 <= last)) return false;
  if (!t.Present(i - dir)) return false;
  const int k = t.NextPresent(i + 2 * dir, dir, first, last);
  if (k == kNone) return false;
  const double b = t.xs[i - dir], xi = t.xs[i], xj = t.xs[j], a = t.xs[k];
  return (b < xi && xj < xi && xj < a) || (b > xi && xj > xi && xj > a);
}

// The state of one axis for SegmentEdgeState.
void AxisEdge(double p1, double p2, double walk, double lo, double hi, int* state, bool* partly) {
  *partly = false;
  if ((p1 < lo && p2 < lo) || (p1 > hi && p2 > hi) || (p2 < lo && walk == lo) || (p2 > hi && walk == hi)) {
    *state = 1;
  } else if ((p1 < lo && p2 > hi) || (p1 > hi && p2 < lo)) {
    *state = 2;
  } else {
    *state = 0;
    *partly = p1 < lo || p1 > hi || p2 < lo || p2 > hi;
  }
}

double Interpolate(double a, double b, double t) { return a + t * (b - a); }

// The world value on an axis at fraction t between two world values: on a
// logarithmic axis between the logarithms of the magnitudes, with the sign
// of the first.
double InterpolateOnAxis(const PlotAxis& axis, double w1, double w2, double t) {
  if (axis.logScale != 1) return Interpolate(w1, w2, t);
  const double r = Expn(Interpolate(Ln(std::fabs(w1)), Ln(std::fabs(w2)), t));
  return w1 < 0 ? -r : r;
}

// The fraction of v between w1 and w2 (on logarithms on a log axis); 0 for
// equal ends.
double FractionOnAxis(const PlotAxis& axis, double w1, double w2, double v) {
  double a = w1, b = w2, u = v;
  if (axis.logScale == 1) {
    a = Ln(std::fabs(w1));
    b = Ln(std::fabs(w2));
    u = Ln(std::fabs(v));
  }
  return a == b ? 0.0 : (u - a) / (b - a);
}

// Where a walk stands when it ends.
struct WalkEnd {
  double x, y;        // device point
  int i, j;           // segment: start and far end
  int endpoint;       // 0 inside a segment, -1 on the first visible point, +1 on the last
  SegmentEdgeState edges;
};

}  // namespace

double CursorAxisWorldAt(const PlotAxis& axis, double p) {
  const double span = axis.deviceEnd - axis.deviceStart;
  const double t = span == 0 ? 0.0 : (p - axis.deviceStart) / span;
  return InterpolateOnAxis(axis, axis.worldStart, axis.worldEnd, t);
}

SegmentEdgeState CursorSegmentEdgeState(double x1, double y1, double x2, double y2, double wx, double wy,
                                        double u1, double v1, double u2, double v2, const PlotAxis& xAxis,
                                        const PlotAxis& yAxis) {
  SegmentEdgeState s{};
  const double left = xAxis.deviceStart, right = xAxis.deviceEnd;
  const double bottom = yAxis.deviceStart, top = yAxis.deviceEnd;
  AxisEdge(x1, x2, wx, left, right, &s.xState, &s.xPartly);
  AxisEdge(y1, y2, wy, bottom, top, &s.yState, &s.yPartly);
  if (s.xState == 1 || s.yState == 1) {
    s.outside = true;
    return s;
  }
  if (s.yState == 2 || s.yPartly) {
    // Each end beyond the y range: where the segment crosses that end; the
    // walk position is outside when it lies at or beyond the edge and on the
    // outer side of the crossing.
    const double endY[2] = {y1, y2};
    for (int e = 0; e < 2 && x1 != x2; ++e) {
      const double py = endY[e];
      const bool below = py < bottom, above = py > top;
      if (!below && !above) continue;
      const double edgeWorld = below ? yAxis.worldStart : yAxis.worldEnd;
      const double t = v2 == v1 ? 0.0 : (edgeWorld - v1) / (v2 - v1);
      const double crossing = AxisWorldToDeviceInt(xAxis, Interpolate(u1, u2, t), 0);
      const bool atEdge = below ? wy <= bottom : wy >= top;
      const bool forward = x2 > x1;
      const bool outer = e == 0 ? (forward ? wx < crossing : wx > crossing) : (forward ? wx > crossing : wx < crossing);
      if (atEdge && outer) s.outside = true;
    }
  }
  if (s.xState == 2 || s.xPartly) {
    // Each end beyond the x range: the walk position right of the crossing
    // with that end of the range is marked (above it on a rising segment,
    // below it on a falling one).
    const double endX[2] = {x1, x2};
    for (int e = 0; e < 2 && u1 != u2; ++e) {
      const double px = endX[e];
      const bool leftOf = px < left, rightOf = px > right;
      if (!leftOf && !rightOf) continue;
      const double edgeWorld = leftOf ? xAxis.worldStart : xAxis.worldEnd;
      const double t = (edgeWorld - u1) / (u2 - u1);
      const double crossing = AxisWorldToDeviceInt(yAxis, Interpolate(v1, v2, t), 0);
      const bool rises = y2 > y1;
      if (rightOf && wx >= right && (rises ? wy > crossing : wy < crossing)) s.outside = true;
    }
  }
  return s;
}

void CursorWorldValues(double cx, double cy, double x1, double y1, double x2, double y2, double u1, double v1,
                       double u2, double v2, const SegmentEdgeState& edges, const PlotAxis& xAxis,
                       const PlotAxis& yAxis, double* worldX, double* worldY) {
  // Ends a logarithmic axis cannot show move onto the plot's edge; the
  // segment then runs from there.
  LogSegmentAdjustWorld(&u1, &v1, &u2, &v2, xAxis, yAxis);
  if (std::fabs(x2 - x1) < 1 && (std::fabs(y2 - y1) < 1 || (edges.xState == 1 && edges.yState == 1))) {
    *worldX = u2;
    *worldY = v2;
    return;
  }
  double t;
  if (std::fabs(y2 - y1) > std::fabs(x2 - x1))
    t = v1 == v2 ? 0.0 : FractionOnAxis(yAxis, v1, v2, CursorAxisWorldAt(yAxis, cy));
  else
    t = u1 == u2 ? 0.0 : FractionOnAxis(xAxis, u1, u2, CursorAxisWorldAt(xAxis, cx));
  *worldX = InterpolateOnAxis(xAxis, u1, u2, t);
  *worldY = InterpolateOnAxis(yAxis, v1, v2, t);
}

void CursorUpdateVisibleRange(int cursor) {
  CursorRecord& c = Record(cursor);
  Track t;
  if (!CursorTrack(c.analogTrace, cursor, &t)) return;
  VisibleRange(t, &c.firstVisible, &c.lastVisible);
}

namespace {

// The walk of CursorMoveAlongTrace.
class Walk {
 public:
  Walk(const Track& t, int dir, int steep) : t_(t), dir_(dir), steep_(steep) {
    first_ = t.c->firstVisible;
    last_ = t.c->lastVisible;
    right_ = ScreenRightwards();
  }

  // Runs the walk; false for no move.
  bool Run(int p, double x0, double y0, int distance, WalkEnd* end) {
    const int count = t_.count;
    if (dir_ > 0 && p >= count) return false;
    if (dir_ < 0 && p < 0) return false;
    X_ = x0;
    Y_ = y0;
    if (distance != 0 && (dir_ > 0 ? p >= last_ - 1 : p <= first_) && AtOrBeyondEnd(x0)) return false;
    bool pastEnd = false;
    int i;
    if (dir_ > 0) {
      i = std::min(p, last_);
      if (p >= last_ && distance != 0 && p < count - 1) {
        i = last_ - 1;
        pastEnd = true;
      }
    } else {
      i = std::min(p + 1, last_);
    }
    double D = distance;
    for (int guard = 0; guard <= 2 * count + 8; ++guard) {
      if (i + dir_ > last_ || pastEnd) {
        if (EndAtVisible(last_, +1, end)) return true;
        if (D == 0) i = last_ - 1;
        pastEnd = false;
      } else if (i + dir_ < first_) {
        if (EndAtVisible(first_, -1, end)) return true;
      }
      if (D != 0 && (i + dir_ < first_ || i + dir_ > last_)) return false;
      if (!t_.Present(i)) {
        i += dir_;
        continue;
      }
      int j = t_.NextPresent(i + dir_, dir_, first_, last_);
      if (j == kNone) return false;
      const bool retrace = IsRetrace(t_, i, j, dir_, first_, last_);
      DevicePoint P1 = MapPoint(t_, i), P2 = MapPoint(t_, j);
      while (P2 == P1) {
        // Points on the same device point: the walk goes on from the far end.
        if (j == (dir_ > 0 ? last_ : first_)) {
          EndOnPoint(j, dir_, end);
          return true;
        }
        i = j;
        j = t_.NextPresent(i + dir_, dir_, first_, last_);
        if (j == kNone) return false;
        P2 = MapPoint(t_, j);
      }
      const double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y;
      const double s = x1 == x2 ? 1e30 : (y2 - y1) / (x2 - x1);
      const SegmentEdgeState e =
          CursorSegmentEdgeState(x1, y1, x2, y2, X_, Y_, t_.xs[i], t_.ys[i], t_.xs[j], t_.ys[j], *t_.xa, *t_.ya);
      if (retrace) {
        X_ = x2;
        Y_ = y2;
        i = j;
        continue;
      }
      if (D == 0 || (dir_ < 0 && i <= first_)) {
        PlaceAtFarEnd(x1, y1, x2, y2, s, i, j, e, end);
        return true;
      }
      if (e.xState == 1 && e.yState == 1) {
        X_ = (x1 >= t_.Left() && x2 >= t_.Left()) ? t_.Right() : t_.Left();
        Y_ = (y1 < t_.Bottom() || y2 < t_.Bottom()) ? t_.Bottom() : t_.Top();
        i = j;
        continue;
      }
      const Segment seg{i, j, x1, y1, x2, y2, s, e};
      const bool done = MeasureAlongX(e, s, y2, D, x2) ? StepAlongX(seg, &D, end) : StepAlongY(seg, &D, end);
      if (done) return true;
      i = j;
    }
    return false;
  }

 private:
  // A segment of the walk: point indexes, device ends, slope, edge state.
  struct Segment {
    int i, j;
    double x1, y1, x2, y2, s;
    SegmentEdgeState e;
  };

  // The distance counted along x on seg: true when the cursor stops in it
  // (*end set), false when the walk goes on from its far end with *D less.
  bool StepAlongX(const Segment& g, double* D, WalkEnd* end) {
    const double reach = std::fabs(g.x2 - X_);
    if (reach < *D && (g.j == first_ || g.j == last_)) {
      PlaceAtFarEnd(g.x1, g.y1, g.x2, g.y2, g.s, g.i, g.j, g.e, end);
      return true;
    }
    if (reach < *D) {
      const bool reachesEnd = (g.x2 < X_ && X_ - *D <= t_.Left()) || (g.x2 > X_ && X_ + *D >= t_.Right());
      *D -= reach;
      if (reach != 0) {
        if (!(g.e.yState != 0 && !reachesEnd)) Y_ = g.y2;
        X_ = g.x2;
      }
      return false;
    }
    double x = g.x2 > g.x1 ? X_ + *D : X_ - *D;
    x = std::clamp(x, static_cast<double>(t_.Left()), static_cast<double>(t_.Right()));
    double y;
    if (g.e.yState == 1) y = g.y1 >= t_.Top() ? t_.Top() : t_.Bottom();
    else y = RoundLimited(g.y1 + (x - g.x1) * g.s, kShortLimit);
    *end = WalkEnd{x, y, g.i, g.j, 0, g.e};
    return true;
  }

  // The same with the distance counted along y.
  bool StepAlongY(const Segment& g, double* D, WalkEnd* end) {
    const double reach = std::fabs(g.y2 - Y_);
    if (reach < *D && (g.j == first_ || g.j == last_)) {
      PlaceAtFarEnd(g.x1, g.y1, g.x2, g.y2, g.s, g.i, g.j, g.e, end);
      return true;
    }
    if (reach < *D) {
      if (Y_ > g.y2 && Y_ - *D <= t_.Bottom()) *D -= Y_ - t_.Bottom();
      else if (Y_ < g.y2 && Y_ + *D >= t_.Top()) *D -= t_.Top() - Y_;
      else *D -= reach;
      X_ = g.x2;
      Y_ = g.y2;
      return false;
    }
    const double y = g.y2 > g.y1 ? Y_ + *D : Y_ - *D;
    double x;
    if (g.e.xState != 0) x = g.x1 < t_.Right() ? t_.Left() : t_.Right();
    else if (g.x1 == g.x2 || g.y1 == g.y2) x = g.x1;
    else x = RoundLimited(g.x1 + (y - g.y1) / g.s, kShortLimit);
    *end = WalkEnd{x, y, g.i, g.j, 0, g.e};
    return true;
  }

  bool ScreenRightwards() const {
    const double span = t_.xa->worldEnd - t_.xa->worldStart;
    if (t_.count < 2) return true;
    if (dir_ > 0) {
      const int k = std::max(last_, 1);
      return span * (t_.xs[k] - t_.xs[k - 1]) >= 0;
    }
    const int k = std::min(first_, t_.count - 2);
    return span * (t_.xs[k + 1] - t_.xs[k]) <= 0;
  }
  bool AtOrBeyondEnd(double x) const { return right_ ? x >= t_.Right() : x <= t_.Left(); }
  bool BeyondEnd(double x) const { return right_ ? x > t_.Right() : x < t_.Left(); }

  // The walk ends on the first (side -1) or last (+1) visible point unless
  // that lies beyond the end of the x range in the walking direction.
  bool EndAtVisible(int k, int side, WalkEnd* end) {
    if (!t_.Present(k)) return false;
    const DevicePoint P = MapPoint(t_, k);
    if (BeyondEnd(P.x)) return false;
    EndOnPoint(k, side, end);
    return true;
  }

  // The walk ends on visible end k, held within the plot.
  void EndOnPoint(int k, int side, WalkEnd* end) {
    const DevicePoint P = MapPoint(t_, k);
    const double x = std::clamp(P.x, static_cast<double>(t_.Left()), static_cast<double>(t_.Right()));
    const double y = std::clamp(P.y, static_cast<double>(t_.Bottom()), static_cast<double>(t_.Top()));
    const int other = t_.NextPresent(k - dir_, -dir_, first_, last_);
    *end = WalkEnd{x, y, other == kNone ? k : other, k, side, SegmentEdgeState{}};
  }

  void PlaceAtFarEnd(double x1, double y1, double x2, double y2, double s, int i, int j,
                     const SegmentEdgeState& e, WalkEnd* end) {
    double x = std::clamp(x2, static_cast<double>(t_.Left()), static_cast<double>(t_.Right()));
    double y = y2;
    if (x != x2) y = std::trunc(y1 + (x - x1) * s);
    y = std::clamp(y, static_cast<double>(t_.Bottom()), static_cast<double>(t_.Top()));
    int endpoint = 0;
    if (x == x2 && y == y2) endpoint = j == last_ ? 1 : j == first_ ? -1 : 0;
    *end = WalkEnd{x, y, i, j, endpoint, e};
  }

  // Whether the distance is counted along x on this segment.
  bool MeasureAlongX(const SegmentEdgeState& e, double s, double y2, double D, double x2) const {
    if (e.yState == 1 || steep_ == 0 || (e.yState == 2 && std::fabs(s) <= 1)) return true;
    if ((e.yState == 2 || (e.yPartly && e.xState != 1)) && e.outside) return true;
    const double moved = y2 > Y_ ? Y_ + D : Y_ - D;
    if (std::fabs(s) > 1 && moved >= t_.Bottom() && moved <= t_.Top()) return false;
    const bool notAtEnd = (x2 <= X_ && X_ > t_.Left()) || (x2 >= X_ && X_ < t_.Right());
    return e.xState == 0 && notAtEnd;
  }

  const Track& t_;
  int dir_, steep_;
  int first_, last_;
  bool right_;
  double X_ = 0, Y_ = 0;
};

}  // namespace

int CursorMoveAlongTrace(int trace, std::int32_t* pointIndex, int x0, int y0, int direction, int distance,
                         int cursor, std::int32_t* deviceX, std::int32_t* deviceY, double* worldX, double* worldY,
                         int steep) {
  assert(direction == 1 || direction == -1);
  Track t;
  if (!CursorTrack(trace, cursor, &t)) return 0;
  WalkEnd end{};
  Walk walk(t, direction, steep);
  if (!walk.Run(*pointIndex, x0, y0, distance, &end)) return 0;
  const int first = t.c->firstVisible, last = t.c->lastVisible;
  int i = end.i, far = end.j;
  double wx, wy;
  if (end.endpoint != 0) {
    wx = t.xs[far];
    wy = t.ys[far];
  } else {
    DevicePoint P1 = MapPoint(t, i), P2 = MapPoint(t, far);
    const bool onVertex = (end.x == P1.x && end.y == P1.y) || (end.x == P2.x && end.y == P2.y);
    SegmentEdgeState edges = end.edges;
    if (onVertex && P1.x != P2.x) {
      // On a point of the trace: the segment beside it that the x value
      // belongs to (its lower index p) takes over from the walked one.
      const std::int32_t lower = direction > 0 ? i : far;
      std::int32_t p = lower;
      double xw = t.xs[far], yw = t.ys[far];
      CursorFindSegment(trace, direction, cursor, static_cast<int>(end.x), static_cast<int>(end.y), &p, &xw, &yw);
      const int upper = p == lower ? kNone : t.NextPresent(p + 1, 1, first, last);
      if (upper != kNone && p >= first) {
        i = direction > 0 ? p : upper;
        far = direction > 0 ? upper : p;
        P1 = MapPoint(t, i);
        P2 = MapPoint(t, far);
        edges = CursorSegmentEdgeState(P1.x, P1.y, P2.x, P2.y, end.x, end.y, t.xs[i], t.ys[i], t.xs[far], t.ys[far],
                                       *t.xa, *t.ya);
      }
    }
    // A cursor on a far end at the x value of a visible end reads that
    // point's own values; everywhere else the values of its device
    // position on the segment.
    const bool atVisibleEndX = t.xs[far] == t.xs[first] || t.xs[far] == t.xs[last];
    if (onVertex && (end.x == P2.x && end.y == P2.y) && atVisibleEndX &&
        PointInAxisRanges(*t.xa, *t.ya, t.xs[far], t.ys[far])) {
      wx = t.xs[far];
      wy = t.ys[far];
    } else {
      CursorWorldValues(end.x, end.y, P1.x, P1.y, P2.x, P2.y, t.xs[i], t.ys[i], t.xs[far], t.ys[far], edges,
                        *t.xa, *t.ya, &wx, &wy);
    }
  }
  const int dx = Clamp(end.x, t.Left(), t.Right());
  const int dy = Clamp(end.y, t.Bottom(), t.Top());
  int index;
  if (end.endpoint < 0) index = first;
  else if (end.endpoint > 0) index = last;
  else if (direction > 0) index = wx == t.xs[far] ? far : i;
  else index = far;
  if (index < 0) index = first;
  if (index > last) index = last;
  if (index == *pointIndex && dx == x0 && dy == y0) return 0;
  *pointIndex = index;
  *deviceX = dx;
  *deviceY = dy;
  *worldX = wx;
  *worldY = wy;
  return 1;
}

void CursorFindSegment(int trace, int s, int cursor, int x, int y, std::int32_t* pointIndex, double* worldX,
                       double* worldY) {
  Track t;
  if (!CursorTrack(trace, cursor, &t)) return;
  const int first = t.c->firstVisible, last = t.c->lastVisible;
  const double T = CursorAxisWorldAt(*t.xa, x);
  int p = *pointIndex;
  double xw = *worldX;
  const int a = t.NextPresent(p + s, s, 0, t.count - 1);
  if (a == kNone) return;
  const int b = t.NextPresent(a + 1, 1, 0, t.count - 1);
  const int c = t.NextPresent(a - 1, -1, 0, t.count - 1);
  double r;
  if (a >= last) r = t.xs[last];
  else if (b != kNone && b < first) r = t.xs[first];
  else r = b != kNone ? t.xs[b] : t.xs[last];
  int d;
  if (std::fabs(T - r) < std::fabs(T - xw)) d = 1;
  else if (c != kNone && c >= first && c <= last && std::fabs(T - t.xs[c]) < std::fabs(T - xw)) d = -1;
  else return;
  int saved = p;
  // j and k from point `from`; false (j and k unchanged) when either is
  // missing or they do not move on.
  auto takeFrom = [&](int from, int* j, int* k) {
    const int nj = t.NextPresent(from + s, s, 0, t.count - 1);
    const int nk = nj == kNone ? kNone : t.NextPresent(nj + d, d, 0, t.count - 1);
    if (nj == kNone || nk == kNone || nj == from || nk == nj) return false;
    *j = nj;
    *k = nk;
    return true;
  };
  p = t.NextPresent(p + d, d, 0, t.count - 1);
  int j = kNone, k = kNone;
  if (p == kNone || !takeFrom(p, &j, &k)) {
    *pointIndex = saved;
    return;
  }
  for (int guard = 0; guard <= t.count; ++guard) {
    if (!(j >= first && j <= last && k >= first && k <= last)) break;
    double dx1, dy1, dx2, dy2;
    MapWorldToDevice(t.xs[j], t.ys[j], xw, *worldY, *t.xa, *t.ya, &dx1, &dy1, &dx2, &dy2);
    const double jy = RoundLimited(dy1, kIntLimit);
    if (jy >= t.Bottom() && jy <= t.Top() && jy != y) {
      *pointIndex = saved;
      *worldY = t.ys[j];
      return;
    }
    xw = t.xs[j];
    *worldX = xw;
    if (std::fabs(T - xw) == 0 || std::fabs(T - xw) < std::fabs(T - t.xs[k])) {
      *worldY = t.ys[j];
      *pointIndex = p;
      return;
    }
    saved = p;
    const int next = t.NextPresent(p + d, d, 0, t.count - 1);
    if (next == kNone || !takeFrom(next, &j, &k)) {
      *pointIndex = saved;
      *worldY = t.ys[j];
      return;
    }
    p = next;
  }
  *pointIndex = saved;
  if (j != kNone) *worldY = t.ys[j];
}

namespace {

// The segment that brackets world x T on a trace whose x values run one
// way (bisection on x times the direction); its lower index.
int BracketMonotonic(const Track& t, double T, int first, int last) {
  const int dir = t.c->xDirection;
  int lo = t.NextPresent(first, 1, first, last), hi = t.NextPresent(last, -1, first, last);
  if (lo == kNone || hi == kNone || lo == hi) return lo;
  if (T * dir <= t.xs[lo] * dir) return lo;
  if (T * dir >= t.xs[hi] * dir) return t.NextPresent(hi - 1, -1, first, last);
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if (!t.Present(mid)) {
      // A missing midpoint moves towards the nearer end of the interval.
      const int step = mid - lo < hi - mid ? -1 : 1;
      while (mid > lo && mid < hi && !t.Present(mid)) mid += step;
      if (mid == lo || mid == hi) break;
    }
    if (t.xs[mid] * dir <= T * dir) lo = mid;
    else hi = mid;
  }
  return lo;
}

struct Candidate {
  int i, j;
  double y;
  bool onPoint;
};

// The world value of a 0 at a segment end on a logarithmic axis: a tenth of
// the axis end of smaller magnitude, with that end's sign.
double LogZero(const PlotAxis& a, double v) {
  if (a.logScale != 1 || v != 0) return v;
  const double end = std::fabs(a.worldEnd) < std::fabs(a.worldStart) ? a.worldEnd : a.worldStart;
  return kLogZeroShare * end;
}

// The crossing indexes of the traces the cursors stand on, most recent
// last. An attachment drops the index of its trace's arrays, so that an
// index never outlives the values it was made from; one made over other
// arrays or another count is made again.
struct HeldIndex {
  std::unique_ptr<CrossingIndex> index;
};
constexpr std::size_t kHeldIndexes = 4;
std::vector<HeldIndex>& HeldIndexes() {
  static std::vector<HeldIndex> held;
  return held;
}

void DropCrossingIndex(const double* xs, const TraceValueBlock& ys) {
  auto& held = HeldIndexes();
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const HeldIndex& h) { return h.index->Over(xs, ys); }),
             held.end());
}

// The index of the track's arrays, made when missing; null when no storage
// is left for one (the crossings are then searched one by one).
const CrossingIndex* CrossingIndexOf(const Track& t) {
  auto& held = HeldIndexes();
  for (std::size_t k = 0; k < held.size(); ++k) {
    if (!held[k].index->Describes(t.xs, t.ys, t.count)) continue;
    std::rotate(held.begin() + static_cast<std::ptrdiff_t>(k), held.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                held.end());
    return held.back().index.get();
  }
  DropCrossingIndex(t.xs, t.ys);
  try {
    auto index = std::make_unique<CrossingIndex>(t.xs, t.ys, t.count);
    if (held.size() >= kHeldIndexes) held.erase(held.begin());
    held.push_back(HeldIndex{std::move(index)});
    return held.back().index.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The segment crossing device x X whose device y lies nearest Y, over every
// visible segment of a trace that turns back in x. Any number of crossings
// is searched; the first of equally near ones wins.
bool NearestCrossing(const Track& t, double T, int X, int Y, int first, int last, Candidate* best) {
  bool found = false;
  double previousY = 0;
  bool havePrevious = false;
  auto visit = [&](int i, int j) {
    if (IsRetrace(t, i, j, 1, first, last)) return;
    const double a = t.xs[i], b = t.xs[j];
    double dx1, dy1, dx2, dy2;
    MapWorldToDevice(LogZero(*t.xa, a), LogZero(*t.ya, t.ys[i]), LogZero(*t.xa, b), LogZero(*t.ya, t.ys[j]),
                     *t.xa, *t.ya, &dx1, &dy1, &dx2, &dy2);
    const double r1 = RoundLimited(dx1, kIntLimit), r2 = RoundLimited(dx2, kIntLimit);
    double y;
    if (r1 == r2) y = RoundLimited(dy1, kIntLimit);
    else y = std::trunc(dy1 + (dy2 - dy1) / (dx2 - dx1) * (X - dx1));
    if (!(havePrevious && y == previousY)) {
      const bool onPoint = r1 == r2 || X == r1 || X == r2;
      if (!found || std::fabs(y - Y) < std::fabs(best->y - Y)) *best = Candidate{i, j, y, onPoint};
      found = true;
    }
    previousY = y;
    havePrevious = true;
  };
  if (const CrossingIndex* index = CrossingIndexOf(t))
    index->ForEach(T, first, last, visit);
  else
    trace_crossings::ForEachLinear(t.xs, t.ys, t.count, T, first, last, visit);
  return found;
}

}  // namespace

void CursorToDeviceX(int trace, int cursor, int X, int Y, std::int32_t* pointIndex, std::int32_t* deviceX,
                     std::int32_t* deviceY, double* worldX, double* worldY) {
  Track t;
  if (!CursorTrack(trace, cursor, &t)) return;
  const int first = t.c->firstVisible, last = t.c->lastVisible;
  const double T = CursorAxisWorldAt(*t.xa, X);
  const int lo = t.NextPresent(first, 1, first, last);
  if (lo == kNone) return;
  const int hi = t.NextPresent(lo + 1, 1, first, last);
  int i = lo, j = hi;
  double cy = 0;
  bool onPoint = false;
  if (hi == kNone) {
    // A single present value: the cursor stands on it.
    const DevicePoint P = MapPoint(t, lo);
    *pointIndex = lo;
    *deviceX = Clamp(P.x, t.Left(), t.Right());
    *deviceY = Clamp(P.y, t.Bottom(), t.Top());
    *worldX = t.xs[lo];
    *worldY = t.ys[lo];
    return;
  }
  if (t.c->xDirection != 0) {
    i = BracketMonotonic(t, T, first, last);
    j = t.NextPresent(i + 1, 1, first, last);
    if (j == kNone) {
      j = i;
      i = t.NextPresent(j - 1, -1, first, last);
    }
  } else {
    Candidate best{};
    if (NearestCrossing(t, T, X, Y, first, last, &best)) {
      i = best.i;
      j = best.j;
      cy = best.y;
      onPoint = best.onPoint;
    } else {
      // No segment crosses x: the visible end whose x is nearer.
      const int end = std::fabs(t.xs[hi == kNone ? lo : t.NextPresent(last, -1, first, last)] - T) <
                              std::fabs(t.xs[lo] - T)
                          ? t.NextPresent(last, -1, first, last)
                          : lo;
      const DevicePoint P = MapPoint(t, end);
      *pointIndex = end;
      *deviceX = Clamp(P.x, t.Left(), t.Right());
      *deviceY = Clamp(P.y, t.Bottom(), t.Top());
      *worldX = t.xs[end];
      *worldY = t.ys[end];
      return;
    }
  }
  double dx1, dy1, dx2, dy2;
  MapWorldToDevice(t.xs[i], t.ys[i], t.xs[j], t.ys[j], *t.xa, *t.ya, &dx1, &dy1, &dx2, &dy2);
  if (t.c->xDirection != 0) {
    cy = dx1 == dx2 ? RoundLimited(dy1, kIntLimit) : RoundLimited(dy1 + (dy2 - dy1) / (dx2 - dx1) * (X - dx1), kIntLimit);
    onPoint = X == RoundLimited(dx1, kIntLimit) || X == RoundLimited(dx2, kIntLimit);
  }
  std::int32_t p = i;
  double wx, wy;
  const SegmentEdgeState e = CursorSegmentEdgeState(dx1, dy1, dx2, dy2, X, cy, t.xs[i], t.ys[i], t.xs[j], t.ys[j],
                                                    *t.xa, *t.ya);
  CursorWorldValues(X, cy, dx1, dy1, dx2, dy2, t.xs[i], t.ys[i], t.xs[j], t.ys[j], e, *t.xa, *t.ya, &wx, &wy);
  if (onPoint && dx1 != dx2) {
    double xw = wx, yw = wy;
    CursorFindSegment(trace, 1, cursor, X, static_cast<int>(cy), &p, &xw, &yw);
  }
  *pointIndex = p;
  *deviceX = Clamp(X, t.Left(), t.Right());
  *deviceY = Clamp(cy, t.Bottom(), t.Top());
  *worldX = wx;
  *worldY = wy;
}

namespace {

// The device point of visible end k limited to the plot.
DevicePoint LimitedPoint(const Track& t, int k) {
  const DevicePoint P = MapPoint(t, k);
  return {std::clamp(P.x, static_cast<double>(t.Left()), static_cast<double>(t.Right())),
          std::clamp(P.y, static_cast<double>(t.Bottom()), static_cast<double>(t.Top()))};
}

// The digital side of a cursor attached to an analog trace: a plot sharing
// the analog plot's x variable that has a digital part, or none. true when
// the cursor went to a digital part's first visible trace.
bool DigitalSideFor(CursorRecord& c) {
  PlotWindowData* w = CurrentPlotData();
  if (c.digitalPlot >= 0 && PlotsShareXVariable(c.digitalPlot, c.analogPlot)) return false;
  const Plot* own = PlotAt(c.analogPlot);
  int found = -1;
  if (own && own->digital) found = c.analogPlot;
  for (int k = 0; found < 0 && w && k < w->plotCount; ++k)
    if (k != c.analogPlot && w->plots[k]->digital && PlotsShareXVariable(k, c.analogPlot)) found = k;
  if (found < 0) {
    c.digitalOn = 0;
    c.digitalPlot = c.analogPlot;
    return false;
  }
  c.digitalPlot = found;
  c.digitalTrace = PlotAt(found)->digital->firstTrace;
  return true;
}

// The cursor's own place in its digital trace: from the first event,
// located at the cursor's x (the trace's place stays).
void DigitalPlaceAtCursor(CursorRecord& c) {
  const Plot* p = PlotAt(c.digitalPlot);
  const DigitalArea* area = p ? p->digital : nullptr;
  if (!area || c.digitalTrace < 0 || c.digitalTrace >= area->traceCount || !area->traces[c.digitalTrace]) return;
  DigitalPlaceFirst(c.eventIterator);
  DigitalPlaceLocate(c.x, *area->traces[c.digitalTrace], c.eventIterator);
}

// Attaches cursor to analog trace trace (see CursorAttachTrace) once its
// digital side is settled.
void AttachToAnalogTrace(CursorRecord& c, int trace, int cursor, int mode);

}  // namespace

void CursorAttachTrace(int trace, int cursor, int mode) {
  CursorRecord& c = Record(cursor);
  c.analogTrace = trace;
  const bool newDigitalTrace = DigitalSideFor(c);
  AttachToAnalogTrace(c, trace, cursor, mode);
  // A cursor that went to a digital trace stands on the event in force at
  // its new x.
  if (newDigitalTrace) DigitalPlaceAtCursor(c);
}

namespace {

void AttachToAnalogTrace(CursorRecord& c, int trace, int cursor, int mode) {
  Track t;
  if (!MakeTrack(trace, cursor, &t)) return;
  c.yAxisIndex = t.axisIndex;
  c.xValues = const_cast<double*>(t.xs);
  c.yValues = t.ys;
  DropCrossingIndex(t.xs, t.ys);
  if (t.count <= 0) return;
  VisibleRange(t, &c.firstVisible, &c.lastVisible);
  c.xDirection = DirectionOf(t, c.firstVisible, c.lastVisible);
  const int aim = g_plotCurrent.cursors->lastDeviceX;
  if (mode == kAttachAtX) {
    CursorToDeviceX(trace, cursor, aim, c.deviceY, &c.pointIndex, &c.deviceX, &c.deviceY, &c.x, &c.y);
    return;
  }
  const DevicePoint F = LimitedPoint(t, c.firstVisible), L = LimitedPoint(t, c.lastVisible);
  int start, dir, distance;
  DevicePoint from;
  if (mode == kAttachFirst || aim == F.x || c.xDirection == 0) {
    start = c.firstVisible, dir = -1, distance = 0, from = F;
  } else if (aim == L.x) {
    start = c.lastVisible, dir = 1, distance = 0, from = L;
  } else if (F.x >= aim) {
    start = c.firstVisible, dir = -1, distance = 0, from = F;
  } else if (aim < L.x) {
    start = c.firstVisible, dir = 1, distance = static_cast<int>(aim - F.x), from = F;
  } else {
    start = c.lastVisible, dir = 1, distance = 0, from = L;
  }
  // The cursor stands at its start point first, so that a walk that does
  // not move leaves it there.
  c.pointIndex = start;
  c.deviceX = static_cast<int>(from.x);
  c.deviceY = static_cast<int>(from.y);
  c.x = t.xs[start];
  c.y = t.ys[start];
  std::int32_t p = start;
  CursorMoveAlongTrace(trace, &p, c.deviceX, c.deviceY, dir, distance, cursor, &c.deviceX, &c.deviceY, &c.x, &c.y,
                       0);
  c.pointIndex = p;
}

bool HasPresentValue(const Plot& plot, const PlotTrace& trace) {
  const double* xs;
  TraceValueBlock ys;
  int n;
  TraceArrays(plot, trace, &xs, &ys, &n);
  for (int i = 0; i < n; ++i)
    if (xs[i] <= kMissingLimit && ys[i] <= kMissingLimit) return true;
  return false;
}

// 1 when the trace has a segment that the plot shows, starting at a present
// point inside the x axis's device ends.
bool HasVisibleSegment(const Plot& plot, const PlotTrace& trace, const PlotAxis& yAxis) {
  const double* xs;
  TraceValueBlock ys;
  int n;
  TraceArrays(plot, trace, &xs, &ys, &n);
  auto present = [&](int i) { return xs[i] <= kMissingLimit && ys[i] <= kMissingLimit; };
  for (int i = 0; i + 1 < n; ++i) {
    if (!present(i)) continue;
    int j = i + 1;
    while (j < n && !present(j)) ++j;
    if (j >= n) break;
    std::int32_t cx1, cy1, cx2, cy2;
    if (ClipSegmentToPlot(xs[i], ys[i], xs[j], ys[j], *plot.xAxis, yAxis, &cx1, &cy1, &cx2, &cy2) &&
        cx1 >= plot.xAxis->deviceStart && cx1 <= plot.xAxis->deviceEnd)
      return true;
    i = j - 1;
  }
  return false;
}

}  // namespace

int CursorFindFirstTrace(int* trace, int keep, int cursor) {
  (void)keep;
  PlotWindowData* w = CurrentPlotData();
  assert(w && g_plotCurrent.cursors);
  Plot* plot = PlotAt(w->currentPlot);
  for (int k = 0; k < 2; ++k) {
    if (cursor != 2 && cursor != k) continue;
    CursorRecord& c = Record(k);
    c.analogPlot = w->currentPlot;
    c.analogOn = plot && plot->digitalMode != kPlotDigitalOnly ? 1 : 0;
    DigitalSideFor(c);
  }
  const int total = plot ? PlotTraceTotal(plot) : 0;
  for (int position = 0; position < total; ++position) {
    int axis = 0;
    const PlotTrace* tr = PlotTraceAt(plot, position, &axis);
    if (tr && plot->xAxis && HasVisibleSegment(*plot, *tr, *plot->yAxes[axis])) {
      *trace = position;
      return 1;
    }
  }
  ShowMessage(GetErrorText(kTextNoValidTrace));
  w->cursorsOn = 0;
  return 0;
}

int CursorNextTrace(int cursor, int step, int trace, int digital) {
  // Over the digital traces the digital cursor steps (which first put a
  // cursor on a plot that does not share the x variable onto an analog
  // trace) answer whether a row was scrolled into view.
  if (digital) return DigitalCursorNextTrace(cursor, step, trace);
  CursorRecord& c = Record(cursor);
  // A cursor on a digital trace of a plot with another x variable takes an
  // analog trace there first; the step starts from it.
  if (c.digitalOn && !PlotsShareXVariable(c.digitalPlot, c.analogPlot)) CursorToAnalogTrace(c, cursor, c.digitalPlot);
  Plot* plot = PlotAt(c.analogPlot);
  if (!plot || plot->digitalMode == kPlotDigitalOnly) return 0;
  if (step == 2) {
    CursorAttachTrace(trace, cursor, kAttachAtX);
    return 0;
  }
  const int total = PlotTraceTotal(plot);
  int position = c.analogTrace;
  for (int tries = 0; tries < total; ++tries) {
    position += step;
    if (position < 0) position = total - 1;
    if (position >= total) position = 0;
    const PlotTrace* tr = PlotTraceAt(plot, position);
    if (tr && HasPresentValue(*plot, *tr)) {
      g_plotCurrent.cursors->lastDeviceX = c.deviceX;
      CursorAttachTrace(position, cursor, kAttachAtX);
      return 0;
    }
  }
  return 0;
}

void CursorToAnalogTrace(CursorRecord& record, int cursor, int plot) {
  PlotWindowData* w = CurrentPlotData();
  assert(w);
  auto tryPlot = [&](int k) {
    Plot* p = PlotAt(k);
    if (!p || p->digitalMode == kPlotDigitalOnly) return false;
    for (int position = 0; position < PlotTraceTotal(p); ++position) {
      int axis = 0;
      const PlotTrace* tr = PlotTraceAt(p, position, &axis);
      if (tr && p->xAxis && HasVisibleSegment(*p, *tr, *p->yAxes[axis])) {
        record.analogPlot = k;
        record.analogOn = 1;
        g_plotCurrent.cursors->lastDeviceX = record.deviceX;
        CursorAttachTrace(position, cursor, kAttachAtX);
        return true;
      }
    }
    return false;
  };
  if (tryPlot(plot)) return;
  for (int k = 0; k < w->plotCount; ++k)
    if (k != plot && PlotsShareXVariable(k, plot) && tryPlot(k)) return;
  record.analogOn = 0;
  record.analogPlot = record.digitalPlot;
}
