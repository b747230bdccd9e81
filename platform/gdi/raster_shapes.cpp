// Figures bounded by a box: rectangles, rounded rectangles, ellipses, arcs,
// chords and pies, and the region rectangle lists of the same shapes.
//
// The box's right and bottom edges are left out, so a figure lies on the
// pixels [l, r-1] x [t, b-1]. Ellipses are computed in doubled coordinates
// around the box's centre, which keeps them exactly symmetric.
#include <algorithm>
#include <cmath>

#include "platform/gdi/raster.h"
#include "platform/gdi/raster_impl.h"

namespace kstv::raster {

using namespace impl;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::int64_t ISqrt(__int128 v) {  // floor(sqrt(v)), v >= 0
  if (v <= 0) return 0;
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(v)));
  while (r > 0 && static_cast<__int128>(r) * r > v) --r;
  while (static_cast<__int128>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

// Box corners in order, and pulled in to +-2^26: far enough beyond any
// surface that nothing drawn changes in practice, near enough that sizes
// and their squares keep within range.
void Order(int& a, int& b) {
  constexpr int kLimit = 1 << 26;
  a = std::clamp(a, -kLimit, kLimit);
  b = std::clamp(b, -kLimit, kLimit);
  if (a > b) std::swap(a, b);
}

}  // namespace

namespace impl {

// Corner ellipses narrower and lower than this are worked out in 64-bit
// integers (ew^2 * eh^2 < 2^60), larger ones in 128 bits.
constexpr std::int64_t kSmallCorner = 1 << 15;

RoundRectShape::RoundRectShape(int l, int t, int r, int b, int ew, int eh) : l_(l), t_(t), r_(r), b_(b) {
  ew_ = std::clamp(ew, 0, std::max(0, r - l));
  eh_ = std::clamp(eh, 0, std::max(0, b - t));
  if (ew_ == 0 || eh_ == 0) ew_ = eh_ = 0;
}

namespace {

// How far the corner ellipse (ew x eh) pulls a row in, on the row whose
// doubled offset from the ellipse's centre is y2, or -1 when the row is
// outside it. In doubled offsets X2 has the parity of ew-1, and a pixel is
// in when (X2/ew)^2 + (Y2/eh)^2 <= 1: the inset comes from the largest such
// X2. Corners below kSmallCorner are worked out in 64 bits (every term stays
// below 2^62) and m is estimated in floating point, then made exact (it
// stays below 2^15).
int SmallCornerInset(std::int64_t ew, std::int64_t eh, std::int64_t y2) {
  const std::int64_t rhs = ew * ew * (eh * eh - y2 * y2);
  if (rhs < 0) return -1;
  const std::int64_t eh2 = eh * eh;
  auto m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(rhs)) / static_cast<double>(eh));
  while (m > 0 && m * m * eh2 > rhs) --m;
  while ((m + 1) * (m + 1) * eh2 <= rhs) ++m;
  if (((m - (ew - 1)) & 1) != 0) --m;
  if (m < 0) return -1;
  return static_cast<int>(((ew - 1) - m) / 2);
}

// The same in 128 bits for larger corners; out of line, so that the
// common rows need not make room for its registers.
[[gnu::noinline]] int LargeCornerInset(std::int64_t ew, std::int64_t eh, std::int64_t y2) {
  const __int128 rhs = static_cast<__int128>(ew * ew) * (eh * eh - y2 * y2);
  if (rhs < 0) return -1;
  std::int64_t m = ISqrt(rhs / (eh * eh));
  // Keep X2 = m with X2^2*eh^2 <= rhs exactly, then fix the parity.
  while (m > 0 && static_cast<__int128>(m) * m * eh * eh > rhs) --m;
  if (((m - (ew - 1)) & 1) != 0) --m;
  if (m < 0) return -1;
  return static_cast<int>(((ew - 1) - m) / 2);
}

}  // namespace

RowRange RoundRectShape::At(int y) const {
  if (y < t_ || y >= b_ || l_ >= r_) return RowRange{1, 0};
  int inset = 0;
  if (eh_ > 0) {
    const int k = std::min(y - t_, (b_ - 1) - y);  // row of the corner ellipse, mirrored below
    if (k < (eh_ + 1) / 2) {
      const std::int64_t ew = ew_, eh = eh_, y2 = 2 * k - (eh - 1);
      inset = ew < kSmallCorner && eh < kSmallCorner ? SmallCornerInset(ew, eh, y2) : LargeCornerInset(ew, eh, y2);
      if (inset < 0) return RowRange{1, 0};
    }
  }
  return RowRange{l_ + inset, (r_ - 1) - inset};
}

}  // namespace impl

namespace {

// Which way the dash pattern runs round a closed figure: by angle about the
// centre, counterclockwise on screen from `startAngle`.
double ScreenAngle(double x2, double y2, double cx2, double cy2) {
  double a = std::atan2(-(y2 - cy2), x2 - cx2);
  return a < 0 ? a + 2 * kPi : a;
}

double Sweep(double from, double to) {  // counterclockwise distance in [0, 2pi)
  double d = std::fmod(to - from, 2 * kPi);
  return d < 0 ? d + 2 * kPi : d;
}

void ApplyDashByAngle(std::vector<OutlinePixel>& px, int penStyle, double cx2, double cy2, double startAngle,
                      bool ccw) {
  if (!IsStyled(penStyle)) return;
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(px.size());
  for (std::size_t i = 0; i < px.size(); ++i) {
    double a = ScreenAngle(2.0 * px[i].x, 2.0 * px[i].y, cx2, cy2);
    order.emplace_back(ccw ? Sweep(startAngle, a) : Sweep(a, startAngle), i);
  }
  std::sort(order.begin(), order.end());
  std::vector<OutlinePixel> sorted;
  sorted.reserve(px.size());
  for (auto& o : order) sorted.push_back(px[o.second]);
  // Reuse the line walker's pattern: a straight run of n pixels of this style.
  std::vector<OutlinePixel> dashes;
  LineStyleState style;
  RECT run{0, 0, static_cast<LONG>(sorted.size()), 1};
  LinePixels(0, 0, static_cast<int>(sorted.size()), 0, penStyle, &style, dashes, run);
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i].on = dashes[i].on;
  px.swap(sorted);
}

// The box a figure of this pen is centred on: PS_INSIDEFRAME pulls a wide
// pen inside the box.
struct PenInset {
  int a;  // how far a wide pen reaches out on the left and top
  int c;  // ... on the right and bottom
};
PenInset WideReach(const Pen& pen) {
  int w = std::max(1, pen.width);
  return PenInset{w / 2, (w - 1) / 2};
}

// Calls f(y, lo, in0, in1, hi) for each row y of a shape between rows
// [y0, y1): the row's pixels [lo, hi), cut to one pixel beyond the columns
// of `bounds`, hold the interior [in0, in1), which the rows above and below
// cover too (none when in0 >= in1), and the cosmetic outline around it.
// Each row is worked out once: it is the row below one row and above the
// next.
template <class F>
void ForShapeRows(const RoundRectShape& s, int y0, int y1, const RECT& bounds, F&& f) {
  if (y0 >= y1) return;
  // A shape's rows mirror about its middle: row y is row t + b-1 - y. The
  // first kKept rows from the top are kept as they are worked out and read
  // back for their mirrors, which the walk down reaches later.
  constexpr int kKept = 256;
  RowRange kept[kKept];
  const int top = s.Top(), mirror = s.Top() + s.Bottom() - 1, first = y0 - 1;
  auto rowAt = [&](int y) {
    const int m = mirror - y;
    if (m < y && m >= first && m >= top && m - top < kKept) return kept[m - top];
    const RowRange r = s.At(y);
    if (y >= top && y - top < kKept) kept[y - top] = r;
    return r;
  };
  RowRange up = rowAt(y0 - 1), row = rowAt(y0);
  for (int y = y0; y < y1; ++y) {
    const RowRange down = rowAt(y + 1);
    if (!row.Empty()) {
      const int lo = std::max<int>(row.x0, bounds.left - 1), hi = std::min<int>(row.x1, bounds.right) + 1;
      if (up.Empty() || down.Empty()) {
        f(y, lo, 0, 0, hi);
      } else {
        // Inclusive, as rows are.
        const int in0 = std::max(std::max(row.x0 + 1, up.x0), down.x0);
        const int in1 = std::min(std::min(row.x1 - 1, up.x1), down.x1);
        f(y, lo, in0, in1 + 1, hi);
      }
    }
    up = row;
    row = down;
  }
}

// The pixels of a shape between rows [y0, y1): the cosmetic outline as
// runs (at most one each side of the interior) and the interior inside it,
// both row by row, left to right, one interior span a row (so already
// normalized).
void ShapeOutline(const RoundRectShape& s, int y0, int y1, const RECT& bounds, Spans& outline, Spans& interior) {
  if (y0 >= y1) return;
  const std::size_t rows = static_cast<std::size_t>(y1 - y0);
  outline.reserve(outline.size() + 2 * rows);
  interior.reserve(interior.size() + rows);
  ForShapeRows(s, y0, y1, bounds, [&](int y, int lo, int in0, int in1, int hi) {
    if (in0 >= in1) {
      if (lo < hi) outline.push_back(Span{y, lo, hi});
      return;
    }
    const int leftEnd = std::min(hi, in0), rightStart = std::max(lo, in1);
    if (lo < leftEnd) outline.push_back(Span{y, lo, leftEnd});
    if (rightStart < hi) outline.push_back(Span{y, rightStart, hi});
    interior.push_back(Span{y, in0, in1});
  });
}

// The pixels of outline runs, in order.
std::vector<OutlinePixel> RunPixels(const Spans& runs) {
  std::vector<OutlinePixel> px;
  std::size_t n = 0;
  for (const Span& r : runs) n += static_cast<std::size_t>(r.x1 - r.x0);
  px.reserve(n);
  for (const Span& r : runs)
    for (int x = r.x0; x < r.x1; ++x) px.push_back(OutlinePixel{x, r.y, true});
  return px;
}

// The shape's rows [y0, y1) as spans, cut to the columns of `bounds`.
void ShapeSpans(const RoundRectShape& s, int y0, int y1, const RECT& bounds, Spans& out) {
  for (int y = y0; y < y1; ++y) {
    RowRange r = s.At(y);
    int a = std::max<int>(r.x0, bounds.left), b = std::min<int>(r.x1 + 1, bounds.right);
    if (!r.Empty() && a < b) out.push_back(Span{y, a, b});
  }
}

// Outer minus inner shape: the ring a wide pen paints on a box figure.
Spans WideRing(int l, int t, int r, int b, int ew, int eh, const Pen& pen, const RECT& bounds) {
  int y0 = bounds.top, y1 = bounds.bottom;
  int w = pen.width;
  PenInset reach = WideReach(pen);
  int ia = w - reach.a, ic = w - reach.c;
  RoundRectShape outer(l - reach.a, t - reach.a, r + reach.c, b + reach.c, ew == 0 ? 0 : ew + reach.a + reach.c,
                       eh == 0 ? 0 : eh + reach.a + reach.c);
  RoundRectShape inner(l + ia, t + ia, r - ic, b - ic, std::max(0, ew - ia - ic), std::max(0, eh - ia - ic));
  Spans o, in;
  ShapeSpans(outer, y0, y1, bounds, o);
  ShapeSpans(inner, y0, y1, bounds, in);
  return SubtractSpans(o, in);
}

void DrawBoxFigure(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b, int ew,
                   int eh, bool ellipse) {
  if (!st.surface.Valid()) return;
  Order(l, r);
  Order(t, b);
  RECT bounds = DrawBounds(st);
  if (bounds.left >= bounds.right) return;
  auto cornerW = [&](int L, int R) { return ellipse ? R - L : ew; };
  auto cornerH = [&](int T, int B) { return ellipse ? B - T : eh; };
  int y0 = bounds.top, y1 = bounds.bottom;
  if ((pen.style & 0xF) == 5) {
    // No outline: the figure is one pixel smaller in width and height.
    RoundRectShape s(l, t, r - 1, b - 1, cornerW(l, r - 1), cornerH(t, b - 1));
    Spans fill;
    ShapeSpans(s, y0, y1, bounds, fill);
    DrawFigure(st, pen, brush, std::move(fill), {}, {});
    return;
  }
  if (IsWide(pen)) {
    if ((pen.style & 0xF) == 6) {  // PS_INSIDEFRAME: the stroke's outer edge on the box
      PenInset reach = WideReach(pen);
      l += reach.a;
      t += reach.a;
      r -= reach.c;
      b -= reach.c;
      if (l >= r || t >= b) return;
    }
    RoundRectShape s(l, t, r, b, cornerW(l, r), cornerH(t, b));
    Spans fill;
    ShapeSpans(s, y0, y1, bounds, fill);
    Spans ring;
    if (!ellipse && (ew == 0 || eh == 0)) {
      // A plain rectangle is the closed path through its border pixels,
      // stroked with the pen's joins (round unless the pen says otherwise).
      POINT path[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
      ring = WideStroke(path, 4, true, pen, bounds);
    } else {
      ring = WideRing(l, t, r, b, cornerW(l, r), cornerH(t, b), pen, bounds);
      Normalize(ring);
    }
    DrawFigure(st, pen, brush, std::move(fill), {}, ring);
    return;
  }
  RoundRectShape s(l, t, r, b, cornerW(l, r), cornerH(t, b));
  const bool copied = st.rop2 == 13 && !IsStyled(pen.style);
  const bool fill = !BrushInk(st, brush).Null();
  if (copied && (brush.style == 0 || !fill) && (st.clip.all || st.clip.count == 1)) {
    // The common case: copied ink, a pen without gaps, a solid brush or
    // none, and a clip of at most one rectangle, which is then the drawable
    // box. Each row's outline runs and interior are painted as the row is
    // worked out; they share no pixel, so the order is free.
    const Pixel penColor = TargetPixel(st, pen.color), brushColor = TargetPixel(st, brush.color);
    Pixel* const pixels = st.surface.pixels;
    const std::ptrdiff_t stride = st.surface.stride;
    const int boxLeft = bounds.left, boxRight = bounds.right;
    ForShapeRows(s, std::max(y0, t), std::min(y1, b), bounds, [&](int y, int lo, int in0, int in1, int hi) {
      Pixel* const row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
      auto paint = [&](int a, int e, Pixel v) {
        a = std::max(a, boxLeft);
        e = std::min(e, boxRight);
        if (a < e) FillPixels(row + a, e - a, v);
      };
      if (in0 >= in1) {
        paint(lo, hi, penColor);
        return;
      }
      paint(lo, in0, penColor);
      if (fill) paint(in0, in1, brushColor);
      paint(in1, hi, penColor);
    });
    return;
  }
  Spans runs, interior;
  ShapeOutline(s, std::max(y0, t), std::min(y1, b), bounds, runs, interior);
  if (copied) {
    // DrawFigure's road for copied ink and a pen without gaps, with the
    // outline painted run by run rather than pixel by pixel: the interior
    // and the outline share no pixel, so the order is free.
    if (fill) PaintSpansBrush(st, interior, brush, st.rop2);
    PaintSpansColor(st, runs, TargetPixel(st, pen.color), st.rop2);
    return;
  }
  std::vector<OutlinePixel> outline = RunPixels(runs);
  ApplyDashByAngle(outline, pen.style, l + r - 1, t + b - 1, 0.0, true);
  DrawFigure(st, pen, brush, std::move(interior), std::move(outline), {});
}

// --- arcs -----------------------------------------------------------------------

struct ArcGeometry {
  double cx2, cy2;          // doubled centre
  double startA, endA;      // screen angles of the start and end rays
  bool ccw;
  double sweep;             // the arc's angular extent, (0, 2pi]
  // The sector as two rays from the centre, counterclockwise on screen from
  // `fromX, fromY` to `toX, toY` (y upwards), so that a pixel is tested by
  // cross products instead of its angle: rays through pixel centres have
  // whole doubled coordinates, so the products are exact.
  double fromX, fromY, toX, toY;
  bool full;    // the whole ellipse
  bool reflex;  // the sector is wider than a half turn
  // Whether the pixel centre with doubled coordinates (x2, y2) lies in the
  // arc's sector, its bounding rays included.
  bool Contains(double x2, double y2) const {
    if (full) return true;
    double px = x2 - cx2, py = -(y2 - cy2);
    if (px == 0 && py == 0) px = 1;  // the centre counts as angle 0
    auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
    if (reflex) return !(cross(toX, toY, px, py) > 0 && cross(px, py, fromX, fromY) > 0);
    return cross(fromX, fromY, px, py) >= 0 && cross(px, py, toX, toY) >= 0;
  }
};

ArcGeometry MakeArc(int l, int t, int r, int b, int xs, int ys, int xe, int ye, int dir) {
  ArcGeometry g;
  g.cx2 = l + r - 1;
  g.cy2 = t + b - 1;
  g.startA = ScreenAngle(2.0 * xs, 2.0 * ys, g.cx2, g.cy2);
  g.endA = ScreenAngle(2.0 * xe, 2.0 * ye, g.cx2, g.cy2);
  g.ccw = dir != 2;
  g.sweep = g.ccw ? Sweep(g.startA, g.endA) : Sweep(g.endA, g.startA);
  if (g.sweep <= 0) g.sweep = 2 * kPi;  // same rays: the whole ellipse
  // The rays as vectors; one through the centre itself points at angle 0,
  // as the angle of such a ray is.
  double sx = 2.0 * xs - g.cx2, sy = -(2.0 * ys - g.cy2);
  double ex = 2.0 * xe - g.cx2, ey = -(2.0 * ye - g.cy2);
  if (sx == 0 && sy == 0) sx = 1;
  if (ex == 0 && ey == 0) ex = 1;
  if (g.ccw) {
    g.fromX = sx, g.fromY = sy, g.toX = ex, g.toY = ey;
  } else {
    g.fromX = ex, g.fromY = ey, g.toX = sx, g.toY = sy;
  }
  g.full = g.sweep >= 2 * kPi;
  g.reflex = g.sweep > kPi;
  return g;
}

// Where a ray at `angle` from the centre meets the ellipse through the pixel
// centres of the box.
POINT PointOnEllipse(int l, int t, int r, int b, double angle) {
  double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
  double rx = (r - l - 1) / 2.0, ry = (b - t - 1) / 2.0;
  double dx = std::cos(angle), dy = -std::sin(angle);
  double k = 0;
  double q = (rx > 0 ? dx * dx / (rx * rx) : (dx != 0 ? 1e300 : 0)) + (ry > 0 ? dy * dy / (ry * ry) : (dy != 0 ? 1e300 : 0));
  if (q > 0 && q < 1e299) k = 1.0 / std::sqrt(q);
  return POINT{static_cast<LONG>(std::lround(cx + k * dx)), static_cast<LONG>(std::lround(cy + k * dy))};
}

enum class ArcKind { kArc, kChord, kPie };

void DrawArcFigure(const DrawState& st, const Pen& pen, const Brush* brush, int l, int t, int r, int b, int xs,
                   int ys, int xe, int ye, ArcKind kind) {
  if (!st.surface.Valid()) return;
  Order(l, r);
  Order(t, b);
  RECT bounds = DrawBounds(st);
  if (bounds.left >= bounds.right || l >= r || t >= b) return;
  bool nullPen = (pen.style & 0xF) == 5;
  if (nullPen && kind == ArcKind::kArc) return;
  int fr = nullPen ? r - 1 : r, fb = nullPen ? b - 1 : b;  // null pen: one pixel smaller
  ArcGeometry g = MakeArc(l, t, fr, fb, xs, ys, xe, ye, st.arcDirection);
  POINT ps = PointOnEllipse(l, t, fr, fb, g.startA);
  POINT pe = PointOnEllipse(l, t, fr, fb, g.ccw ? g.startA + g.sweep : g.startA - g.sweep);
  POINT pc{static_cast<LONG>(std::floor(g.cx2 / 2.0)), static_cast<LONG>(std::floor(g.cy2 / 2.0))};
  int y0 = bounds.top, y1 = bounds.bottom;

  // The filled part of the ellipse.
  Spans fill;
  if (kind != ArcKind::kArc && brush != nullptr) {
    RoundRectShape s(l, t, fr, fb, fr - l, fb - t);
    Spans all;
    ShapeSpans(s, y0, y1, bounds, all);
    bool fullTurn = g.sweep >= 2 * kPi - 1e-12;
    double mid = g.ccw ? g.startA + g.sweep / 2 : g.startA - g.sweep / 2;
    POINT pm = PointOnEllipse(l, t, fr, fb, mid);
    double ex = pe.x - ps.x, ey = pe.y - ps.y;
    double sideM = ex * (pm.y - ps.y) - ey * (pm.x - ps.x);
    for (const Span& sp : all) {
      int run = sp.x0;
      for (int x = sp.x0; x <= sp.x1; ++x) {
        bool in = false;
        if (x < sp.x1) {
          if (fullTurn) {
            in = true;
          } else if (kind == ArcKind::kPie) {
            in = (2 * x == g.cx2 && 2 * sp.y == g.cy2) || g.Contains(2.0 * x, 2.0 * sp.y);
          } else {
            double side = ex * (sp.y - ps.y) - ey * (x - ps.x);
            in = side * sideM >= 0;
          }
        }
        if (!in) {
          if (run < x) fill.push_back(Span{sp.y, run, x});
          run = x + 1;
        }
      }
    }
  }
  if (nullPen) {
    DrawFigure(st, pen, *brush, std::move(fill), {}, {});
    return;
  }

  if (IsWide(pen)) {
    Spans ring = WideRing(l, t, r, b, r - l, b - t, pen, bounds);
    Normalize(ring);
    Spans stroke;
    for (const Span& sp : ring) {
      int run = sp.x0;
      for (int x = sp.x0; x <= sp.x1; ++x) {
        bool in = x < sp.x1 && g.Contains(2.0 * x, 2.0 * sp.y);
        if (!in) {
          if (run < x) stroke.push_back(Span{sp.y, run, x});
          run = x + 1;
        }
      }
    }
    if (kind == ArcKind::kChord) {
      POINT pts[2] = {pe, ps};
      Spans one = WideStroke(pts, 2, false, pen, bounds);
      stroke.insert(stroke.end(), one.begin(), one.end());
    } else if (kind == ArcKind::kPie) {
      POINT pts[3] = {pe, pc, ps};
      Spans one = WideStroke(pts, 3, false, pen, bounds);
      stroke.insert(stroke.end(), one.begin(), one.end());
    } else if ((pen.style & 0xF00) == 0x000) {
      // An open arc ends in the round caps of its pen, as a line does.
      for (const POINT& end : {ps, pe}) {
        Spans cap = WideStroke(&end, 1, false, pen, bounds);
        stroke.insert(stroke.end(), cap.begin(), cap.end());
      }
    }
    Normalize(stroke);
    if (kind == ArcKind::kArc)
      PaintSpansColor(st, stroke, TargetPixel(st, pen.color), st.rop2);
    else
      DrawFigure(st, pen, *brush, std::move(fill), {}, stroke);
    return;
  }

  RoundRectShape s(l, t, r, b, r - l, b - t);
  Spans runs, unused;
  ShapeOutline(s, std::max(y0, t), std::min(y1, b), bounds, runs, unused);
  std::vector<OutlinePixel> outline;
  for (const OutlinePixel& p : RunPixels(runs))
    if (g.Contains(2.0 * p.x, 2.0 * p.y)) outline.push_back(p);
  ApplyDashByAngle(outline, pen.style, g.cx2, g.cy2, g.startA, g.ccw);
  if (kind == ArcKind::kChord) {
    LineStyleState style;
    LinePixels(pe.x, pe.y, ps.x, ps.y, pen.style, &style, outline, bounds);
  } else if (kind == ArcKind::kPie) {
    LineStyleState style;
    LinePixels(pe.x, pe.y, pc.x, pc.y, pen.style, &style, outline, bounds);
    LinePixels(pc.x, pc.y, ps.x, ps.y, pen.style, &style, outline, bounds);
  }
  if (kind == ArcKind::kArc) {
    DedupeOutline(outline);
    PaintOutline(st, outline, TargetPixel(st, pen.color));
    return;
  }
  DrawFigure(st, pen, *brush, std::move(fill), std::move(outline), {});
}

}  // namespace

void Rectangle(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b) {
  DrawBoxFigure(st, pen, brush, l, t, r, b, 0, 0, false);
}

void RoundRect(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b,
               int ellipseWidth, int ellipseHeight) {
  DrawBoxFigure(st, pen, brush, l, t, r, b, std::abs(ellipseWidth), std::abs(ellipseHeight), false);
}

void Ellipse(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b) {
  DrawBoxFigure(st, pen, brush, l, t, r, b, 0, 0, true);
}

void Arc(const DrawState& st, const Pen& pen, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DrawArcFigure(st, pen, nullptr, l, t, r, b, xs, ys, xe, ye, ArcKind::kArc);
}

void Chord(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b, int xs, int ys,
           int xe, int ye) {
  DrawArcFigure(st, pen, &brush, l, t, r, b, xs, ys, xe, ye, ArcKind::kChord);
}

void Pie(const DrawState& st, const Pen& pen, const Brush& brush, int l, int t, int r, int b, int xs, int ys,
         int xe, int ye) {
  DrawArcFigure(st, pen, &brush, l, t, r, b, xs, ys, xe, ye, ArcKind::kPie);
}

void ArcEndpoints(int l, int t, int r, int b, int xs, int ys, int xe, int ye, int arcDirection, POINT* start,
                  POINT* end) {
  Order(l, r);
  Order(t, b);
  ArcGeometry g = MakeArc(l, t, r, b, xs, ys, xe, ye, arcDirection);
  if (start) *start = PointOnEllipse(l, t, r, b, g.startA);
  if (end) *end = PointOnEllipse(l, t, r, b, g.ccw ? g.startA + g.sweep : g.startA - g.sweep);
}

std::vector<RECT> RoundRectRects(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight) {
  Order(l, r);
  Order(t, b);
  RoundRectShape s(l, t, r, b, std::abs(ellipseWidth), std::abs(ellipseHeight));
  RECT big = UnboundedRect();
  Spans sp;
  ShapeSpans(s, std::max<int>(t, big.top), std::min<int>(b, big.bottom), big, sp);
  return SpansToRects(sp);
}

std::vector<RECT> EllipseRects(int l, int t, int r, int b) {
  Order(l, r);
  Order(t, b);
  return RoundRectRects(l, t, r, b, r - l, b - t);
}

}  // namespace kstv::raster
