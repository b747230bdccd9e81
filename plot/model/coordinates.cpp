// World and device coordinates of the plot axes.
#include "plot/model/coordinates.h"

#include <cmath>

#include "common/numbers.h"
#include "plot/model/plot_records.h"

namespace {

constexpr double kLogOfNothing = 1e30;   // stands for the logarithm of a value <= 0
constexpr double kSegmentLimit = 32767;  // what the drawing layer draws

bool IsLog(const PlotAxis& a) { return a.logScale == 1; }

// The axis's ends in the space the mapping is linear in, and the device
// units per unit of that space (0 for an empty range).
struct AxisFrame {
  double a, b, h;
  bool mirrored;
};

AxisFrame FrameOf(const PlotAxis& axis) {
  AxisFrame f{axis.worldStart, axis.worldEnd, 0, false};
  if (IsLog(axis)) {
    f.mirrored = axis.worldStart < 0;
    f.a = f.mirrored ? Ln(-axis.worldStart) : Ln(axis.worldStart);
    f.b = f.mirrored ? Ln(-axis.worldEnd) : Ln(axis.worldEnd);
  }
  if (f.a != f.b) f.h = (axis.deviceStart - axis.deviceEnd) / (f.a - f.b);
  return f;
}

// A world value mapped without the end test and without clamping; on a
// logarithmic axis a value that is not positive (after mirroring) becomes
// the marker of the side it belongs to.
double MapOne(const PlotAxis& axis, const AxisFrame& f, double v) {
  double u = v;
  if (IsLog(axis)) {
    if (f.mirrored) v = -v;
    if (v <= 0) return std::fabs(axis.worldEnd) > std::fabs(axis.worldStart) ? -kLogOfNothing : kLogOfNothing;
    u = Ln(v);
  }
  return axis.deviceStart + (u - f.a) * f.h;
}

double RoundLimited(double v) {
  double r = std::floor(v + 0.5);
  if (r > kSegmentLimit || std::isnan(r)) return r > kSegmentLimit ? kSegmentLimit : -kSegmentLimit;
  if (r < -kSegmentLimit) return -kSegmentLimit;
  return r;
}

bool Invalid(const PlotAxis& axis, double v) {
  if (!IsLog(axis)) return false;
  bool positiveEnd = axis.worldStart > 0 || axis.worldEnd > 0;
  bool negativeEnd = axis.worldStart < 0 || axis.worldEnd < 0;
  return (positiveEnd && v <= 0) || (negativeEnd && v >= 0);
}

double Replacement(const PlotAxis& axis) {
  return std::fabs(axis.worldEnd) < std::fabs(axis.worldStart) ? axis.worldEnd : axis.worldStart;
}

// Moves end (x, y), invalid in x, y or both, with the other end (ox, oy).
void MoveEndDevice(double* x, double* y, double ox, double oy, bool badX, bool badY, double X, double Y,
                   const PlotAxis& xAxis, const PlotAxis& yAxis) {
  if (badX && badY) {
    *x = X;
    *y = Y;
    return;
  }
  if (badX) {
    double yn = *y + (oy - *y) / (ox - *x) * (X - *x);
    double dxP = AxisWorldToDevice(xAxis, X, 0), dyP = AxisWorldToDevice(yAxis, yn, 0);
    double dxQ = AxisWorldToDevice(xAxis, ox, 0), dyQ = AxisWorldToDevice(yAxis, oy, 0);
    double dyEnd = AxisWorldToDevice(yAxis, *y, 0);
    double dx = dyQ == dyP ? dxP : dxQ + (dxQ - dxP) / (dyQ - dyP) * (dyEnd - dyQ);
    *x = AxisDeviceToWorld(xAxis, dx);
    return;
  }
  double xn = *x + (ox - *x) / (oy - *y) * (Y - *y);
  double dxP = AxisWorldToDevice(xAxis, xn, 0), dyP = AxisWorldToDevice(yAxis, Y, 0);
  double dxQ = AxisWorldToDevice(xAxis, ox, 0), dyQ = AxisWorldToDevice(yAxis, oy, 0);
  double dxEnd = AxisWorldToDevice(xAxis, *x, 0);
  double dy = dxQ == dxP ? dyP : dyQ + (dyQ - dyP) / (dxQ - dxP) * (dxEnd - dxQ);
  *y = AxisDeviceToWorld(yAxis, dy);
}

void MoveEndWorld(double* x, double* y, double ox, double oy, bool badX, bool badY, double X, double Y) {
  if (badX && badY) {
    *x = X;
    *y = Y;
  } else if (badX) {
    *y = *y + (oy - *y) / (ox - *x) * (X - *x);
    *x = X;
  } else {
    *x = *x + (ox - *x) / (oy - *y) * (Y - *y);
    *y = Y;
  }
}

template <class Move>
int AdjustSegment(double* x1, double* y1, double* x2, double* y2, const PlotAxis& xAxis, const PlotAxis& yAxis,
                  Move move) {
  bool bad[4];
  double X, Y;
  LogSegmentFindInvalid(*x1, *y1, *x2, *y2, xAxis, yAxis, bad, &X, &Y);
  bool first = bad[0] || bad[1], second = bad[2] || bad[3];
  if (first == second) return 0;  // both invalid (left to the markers) or neither
  if (first) {
    move(x1, y1, *x2, *y2, bad[0], bad[1], X, Y);
    return 1;
  }
  move(x2, y2, *x1, *y1, bad[2], bad[3], X, Y);
  return 2;
}

}  // namespace

double AxisWorldToDevice(const PlotAxis& axis, double v, int clamp) {
  if (v == axis.worldStart) return axis.deviceStart;
  if (v == axis.worldEnd) return axis.deviceEnd;
  AxisFrame f = FrameOf(axis);
  double u = v;
  if (IsLog(axis)) {
    if (f.mirrored) v = -v;
    u = v > 0 ? Ln(v) : -kLogOfNothing;
  }
  double d = axis.deviceStart + (u - f.a) * f.h;
  if (clamp) {
    if (d < axis.deviceStart) d = axis.deviceStart;
    if (d > axis.deviceEnd) d = axis.deviceEnd;
  }
  return d;
}

std::int32_t AxisWorldToDeviceInt(const PlotAxis& axis, double v, int clamp) {
  return DeviceRound(AxisWorldToDevice(axis, v, clamp));
}

LinearAxisMap::LinearAxisMap(const PlotAxis& axis)
    : worldStart_(axis.worldStart),
      worldEnd_(axis.worldEnd),
      deviceStart_(axis.deviceStart),
      deviceEnd_(axis.deviceEnd),
      h_(FrameOf(axis).h),
      perUnit_(1 / h_) {}

// ToDeviceInt never falls as the value rises (each step of its arithmetic
// keeps the order, and so does the rounding), so a value beyond v that still
// maps to c vouches for all between. The unit's edge is estimated, taken a
// hair inside (a part in 10^12 of the values, far below a unit at any
// sensible scale) and checked; the two end values, which map by a test of
// their own, are kept out of the interval.
double LinearAxisMap::UnitEnd(double v, std::int32_t c) const {
  if (!(h_ > 0) || ToDeviceInt(v) != c) return v;
  double end = worldStart_ + (c + 0.5 - deviceStart_) * perUnit_;
  end -= (std::fabs(end) + std::fabs(worldStart_)) * 1e-12;
  if (!(end > v) || !std::isfinite(end) || ToDeviceInt(end) != c) return v;
  const bool holdsAnEnd = (worldStart_ > v && worldStart_ <= end) || (worldEnd_ > v && worldEnd_ <= end);
  return holdsAnEnd ? v : end;
}

double LinearAxisMap::UnitStart(double v, std::int32_t c) const {
  if (!(h_ > 0) || ToDeviceInt(v) != c) return v;
  double start = worldStart_ + (c - 0.5 - deviceStart_) * perUnit_;
  start += (std::fabs(start) + std::fabs(worldStart_)) * 1e-12;
  if (!(start < v) || !std::isfinite(start) || ToDeviceInt(start) != c) return v;
  const bool holdsAnEnd = (worldStart_ < v && worldStart_ >= start) || (worldEnd_ < v && worldEnd_ >= start);
  return holdsAnEnd ? v : start;
}

double AxisDeviceToWorld(const PlotAxis& axis, double p) {
  if (std::fabs(p - axis.deviceStart) < 1) return axis.worldStart;
  if (std::fabs(p - axis.deviceEnd) < 1) return axis.worldEnd;
  if (axis.deviceStart == axis.deviceEnd) return axis.worldStart;
  double span = axis.deviceStart - axis.deviceEnd;
  if (!IsLog(axis)) return axis.worldEnd + (axis.worldStart - axis.worldEnd) / span * (p - axis.deviceEnd);
  double lb = Ln(std::fabs(axis.worldEnd)), la = Ln(std::fabs(axis.worldStart));
  double r = Expn(lb + (la - lb) / span * (p - axis.deviceEnd));
  return axis.worldStart < 0 ? -r : r;
}

void MapWorldToDevice(double x1, double y1, double x2, double y2, const PlotAxis& xAxis, const PlotAxis& yAxis,
                      double* dx1, double* dy1, double* dx2, double* dy2) {
  LogSegmentAdjustDevice(&x1, &y1, &x2, &y2, xAxis, yAxis);
  AxisFrame fx = FrameOf(xAxis), fy = FrameOf(yAxis);
  *dx1 = MapOne(xAxis, fx, x1);
  *dy1 = MapOne(yAxis, fy, y1);
  *dx2 = MapOne(xAxis, fx, x2);
  *dy2 = MapOne(yAxis, fy, y2);
}

int ClipSegmentToPlot(double x1, double y1, double x2, double y2, const PlotAxis& xAxis, const PlotAxis& yAxis,
                      std::int32_t* cx1, std::int32_t* cy1, std::int32_t* cx2, std::int32_t* cy2) {
  double dx1, dy1, dx2, dy2;
  MapWorldToDevice(x1, y1, x2, y2, xAxis, yAxis, &dx1, &dy1, &dx2, &dy2);
  const double L = xAxis.deviceStart, R = xAxis.deviceEnd, B = yAxis.deviceStart, T = yAxis.deviceEnd;
  double m;
  if (dx1 == dx2 && dy1 == dy2)
    m = 1.0;
  else if (dy1 == dy2)
    m = 1e-6;
  else if (dx1 == dx2)
    m = 1e6;
  else
    m = (dy1 - dy2) / (dx1 - dx2);

  bool clipX = xAxis.rangeMode != kRangeAuto, clipY = yAxis.rangeMode != kRangeAuto;
  bool spansX = (dx1 < L && dx2 > R) || (dx2 < L && dx1 > R);
  bool spansY = (dy1 < B && dy2 > T) || (dy2 < B && dy1 > T);
  if ((clipX || clipY) && (spansX || spansY)) {
    double yL = RoundLimited((L - dx1) * m + dy1), yR = RoundLimited((R - dx1) * m + dy1);
    double xB = RoundLimited((B - dy1) / m + dx1), xT = RoundLimited((T - dy1) / m + dx1);
    // A segment parallel to an axis has no slope of its own: the stand-in
    // slope would tilt it by one unit per million, which over a zoomed-in
    // range moves its crossings into the plot by many units (or into a
    // plot it passes beside). It meets the edges across it at its own
    // coordinate and the edges along it nowhere but on them, where those
    // crossings are the same points.
    if (dx1 == dx2) {
      xB = xT = RoundLimited(dx1);
      yL = yR = std::nan("");
    } else if (dy1 == dy2) {
      yL = yR = RoundLimited(dy1);
      xB = xT = std::nan("");
    }
    double ends[2][2];
    int taken = 0;
    auto take = [&](double x, double y) {
      if (taken < 2) {
        ends[taken][0] = x;
        ends[taken][1] = y;
        ++taken;
      }
    };
    if (B <= yL && yL <= T) take(L, yL);
    if (B <= yR && yR <= T) take(R, yR);
    if (L <= xB && xB <= R) take(xB, B);
    if (L <= xT && xT <= R) take(xT, T);
    if (taken < 2) return 0;
    *cx1 = static_cast<std::int32_t>(ends[0][0]);
    *cy1 = static_cast<std::int32_t>(ends[0][1]);
    *cx2 = static_cast<std::int32_t>(ends[1][0]);
    *cy2 = static_cast<std::int32_t>(ends[1][1]);
    return 1;
  }

  if (clipX) {
    if (dx1 < L) {
      if (dx2 < L) return 0;
      dy1 = dx2 == L ? dy2 : (L - dx2) * m + dy2;
      dx1 = L;
    }
    if (dx1 > R) {
      if (dx2 > R) return 0;
      dy1 = dx2 == R ? dy2 : (R - dx2) * m + dy2;
      dx1 = R;
    }
    if (dx2 < L) {
      if (dx1 < L) return 0;
      dy2 = dx1 == L ? dy1 : (L - dx1) * m + dy1;
      dx2 = L;
    }
    if (dx2 > R) {
      if (dx1 > R) return 0;
      dy2 = dx1 == R ? dy1 : (R - dx1) * m + dy1;
      dx2 = R;
    }
  }
  if (clipY) {
    if (dy1 < B) {
      if (dy2 < B) return 0;
      dx1 = dy2 == B ? dx2 : (B - dy2) / m + dx2;
      dy1 = B;
    }
    if (dy1 > T) {
      if (dy2 > T) return 0;
      dx1 = dy2 == T ? dx2 : (T - dy2) / m + dx2;
      dy1 = T;
    }
    if (dy2 < B) {
      if (dy1 < B) return 0;
      dx2 = dy1 == B ? dx1 : (B - dy1) / m + dx1;
      dy2 = B;
    }
    if (dy2 > T) {
      if (dy1 > T) return 0;
      dx2 = dy1 == T ? dx1 : (T - dy1) / m + dx1;
      dy2 = T;
    }
  }
  *cx1 = static_cast<std::int32_t>(RoundLimited(dx1));
  *cy1 = static_cast<std::int32_t>(RoundLimited(dy1));
  *cx2 = static_cast<std::int32_t>(RoundLimited(dx2));
  *cy2 = static_cast<std::int32_t>(RoundLimited(dy2));
  return 1;
}

void LogSegmentFindInvalid(double x1, double y1, double x2, double y2, const PlotAxis& xAxis,
                           const PlotAxis& yAxis, bool invalid[4], double* replaceX, double* replaceY) {
  invalid[0] = Invalid(xAxis, x1);
  invalid[1] = Invalid(yAxis, y1);
  invalid[2] = Invalid(xAxis, x2);
  invalid[3] = Invalid(yAxis, y2);
  *replaceX = Replacement(xAxis);
  *replaceY = Replacement(yAxis);
}

int LogSegmentAdjustDevice(double* x1, double* y1, double* x2, double* y2, const PlotAxis& xAxis,
                           const PlotAxis& yAxis) {
  return AdjustSegment(x1, y1, x2, y2, xAxis, yAxis,
                       [&](double* x, double* y, double ox, double oy, bool bx, bool by, double X, double Y) {
                         MoveEndDevice(x, y, ox, oy, bx, by, X, Y, xAxis, yAxis);
                       });
}

int LogSegmentAdjustWorld(double* x1, double* y1, double* x2, double* y2, const PlotAxis& xAxis,
                          const PlotAxis& yAxis) {
  return AdjustSegment(x1, y1, x2, y2, xAxis, yAxis, MoveEndWorld);
}

int PointInAxisRanges(const PlotAxis& xAxis, const PlotAxis& yAxis, double x, double y) {
  auto inside = [](const PlotAxis& a, double v) {
    if (a.worldStart > a.worldEnd) return a.worldEnd <= v && v <= a.worldStart;
    return a.worldStart <= v && v <= a.worldEnd;  // false for a value that is not a number
  };
  return inside(xAxis, x) && inside(yAxis, y) ? 1 : 0;
}
