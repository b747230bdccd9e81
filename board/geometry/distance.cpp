// Distances and directions between points, thin segments and arcs, and
// the crossing of two segments' lines by which a point's foot on a segment
// is found (kept here, with the box test, so that the distance inlines them).
#include <cmath>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

using namespace pcb_geometry;

namespace {

// How far the box of a segment is grown for the point-in-box test.
constexpr double kSegBoxMargin = 1e-5;
// The length of the probe line a point is dropped onto a segment with.
constexpr double kProbeLength = 2.0;

}  // namespace

double Distance(double x1, double y1, double x2, double y2) {
  // Board coordinates are inches: the squares can neither overflow nor
  // vanish, so the plain root does what hypot would, several times faster.
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double DirectionAngle(const PCBPoint* p, const PCBPoint* q) {
  if (p == nullptr || q == nullptr) return 0.0;
  const double dx = std::fabs(q->x - p->x);
  const double dy = std::fabs(q->y - p->y);
  if (Equal(dx, 0.0)) {
    if (Above(dy, 0.0)) return Below(p->y, q->y) ? 90.0 : 270.0;
    return 0.0;
  }
  // t: the angle to the x axis, 0 to 90.
  double t = 90.0 - std::atan(dx / dy) / kPCBDegreesToRadians;
  if (t < 0.0) t = 0.0;
  if (Below(q->x, p->x)) return Below(p->y, q->y) ? 180.0 - t : 180.0 + t;
  return Below(q->y, p->y) ? 360.0 - t : t;
}

int PointInSegBox(const PCBPoint* point, const PCBSegShape* seg) {
  if (point == nullptr || seg == nullptr) return 0;
  const double left = (seg->x1 < seg->x2 ? seg->x1 : seg->x2) - kSegBoxMargin;
  const double right = (seg->x1 < seg->x2 ? seg->x2 : seg->x1) + kSegBoxMargin;
  const double bottom = (seg->y1 < seg->y2 ? seg->y1 : seg->y2) - kSegBoxMargin;
  const double top = (seg->y1 < seg->y2 ? seg->y2 : seg->y1) + kSegBoxMargin;
  return point->x >= left && point->x <= right && point->y >= bottom && point->y <= top ? 1 : 0;
}

int LineLineIntersect(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point) {
  if (a == nullptr || b == nullptr) return 0;
  const double dxA = Diff(a->x2, a->x1), dyA = Diff(a->y2, a->y1);
  const double dxB = Diff(b->x2, b->x1), dyB = Diff(b->y2, b->y1);
  if ((dxA == 0.0 && dyA == 0.0) || (dxB == 0.0 && dyB == 0.0)) return -2;
  const bool verticalA = dxA == 0.0, verticalB = dxB == 0.0;
  const double mA = verticalA ? 0.0 : dyA / dxA, bA = verticalA ? 0.0 : a->y1 - a->x1 * mA;
  const double mB = verticalB ? 0.0 : dyB / dxB, bB = verticalB ? 0.0 : b->y1 - b->x1 * mB;
  PCBPoint p;
  if (!verticalA && !verticalB) {
    if (Equal(mA, mB)) return -1;
    p.x = (bB - bA) / (mA - mB);
    p.y = (bA * mB - bB * mA) / (mB - mA);
  } else if (verticalA && verticalB) {
    return -1;
  } else if (verticalA) {
    p.x = a->x1;
    p.y = a->x1 * mB + bB;
  } else {
    p.x = b->x1;
    p.y = b->x1 * mA + bA;
  }
  if (point != nullptr) *point = p;
  return PointInSegBox(&p, a) && PointInSegBox(&p, b) ? 1 : 0;
}

double PointSegDistance(const PCBPoint* point, const PCBSegShape* seg) {
  if (point == nullptr || seg == nullptr) return 0.0;
  const double dx = Diff(seg->x2, seg->x1);
  const double dy = Diff(seg->y2, seg->y1);
  // A probe line through the point, square to the segment.
  PCBSegShape probe;
  probe.x1 = point->x;
  probe.y1 = point->y;
  if (dy == 0.0) {
    probe.x2 = point->x;
    probe.y2 = point->y + kProbeLength;
  } else {
    probe.x2 = point->x + kProbeLength;
    probe.y2 = point->y;
    if (dx != 0.0) probe.y2 = point->y - kProbeLength * dx / dy;
  }
  // The foot; its code is not consulted: a foot outside the box falls back
  // to the nearer end.
  PCBPoint foot;
  LineLineIntersect(seg, &probe, &foot);
  if (PointInSegBox(&foot, seg)) return Distance(point->x, point->y, foot.x, foot.y);
  const double d1 = Distance(point->x, point->y, seg->x1, seg->y1);
  const double d2 = Distance(point->x, point->y, seg->x2, seg->y2);
  return d1 < d2 ? d1 : d2;
}

double PointArcDistance(const PCBPoint* point, const PCBArcShape* arc) {
  if (point == nullptr || arc == nullptr) return 0.0;
  return std::fabs(Distance(point->x, point->y, arc->cx, arc->cy) - arc->r);
}
