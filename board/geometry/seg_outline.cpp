// The outline of a thick segment: its two long edges, the corners of its
// flat ends, whether a point or another segment lies inside it, and the
// sideways move of a segment.
#include <cmath>
#include <utility>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

using namespace pcb_geometry;

namespace {

// The limits the sideways move puts on a vertical or horizontal slope.
constexpr double kSteepSlope = 1e38;

PCBSegShape WithEnds(const PCBSegShape& s, double x1, double y1, double x2, double y2) {
  PCBSegShape e = s;
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
  return e;
}

}  // namespace

// The edges run in opposite directions, edge1 from end 1 to end 2 and edge2 back again. Taken in
// order, their four end points therefore walk around the outline, which PointInSegOutline relies
// on. Both edges keep the width and end style of seg.
void SegOutlineEdges(const PCBSegShape* seg, PCBSegShape* edge1, PCBSegShape* edge2) {
  if (seg == nullptr || edge1 == nullptr || edge2 == nullptr) return;
  const PCBSegShape& s = *seg;
  const double h = s.width / 2.0;
  if (s.width == 0.0) {
    *edge1 = s;
    *edge2 = WithEnds(s, s.x2, s.y2, s.x1, s.y1);
    return;
  }
  const double dx = Diff(s.x2, s.x1), dy = Diff(s.y2, s.y1);
  if (dx == 0.0) {
    *edge1 = WithEnds(s, s.x1 - h, s.y1, s.x2 - h, s.y2);
    *edge2 = WithEnds(s, s.x2 + h, s.y2, s.x1 + h, s.y1);
  } else if (dy == 0.0) {
    *edge1 = WithEnds(s, s.x1, s.y1 - h, s.x2, s.y2 - h);
    *edge2 = WithEnds(s, s.x2, s.y2 + h, s.x1, s.y1 + h);
  } else {
    // Both differences are non-zero here, so the division is defined. For (0, 0)-(1, 1) of width
    // 1, p is -1, ox is 0.354 and oy is -0.354, so edge1 starts at (-0.354, 0.354).
    const double p = -dx / dy;  // slope of the perpendicular
    const double ox = h / std::sqrt(p * p + 1.0), oy = ox * p;
    *edge1 = WithEnds(s, s.x1 - ox, s.y1 - oy, s.x2 - ox, s.y2 - oy);
    *edge2 = WithEnds(s, s.x2 + ox, s.y2 + oy, s.x1 + ox, s.y1 + oy);
  }
}

// Only the direction comes from seg; its own width is not read. With a positive halfWidth,
// cornerMinus has the smaller x, or the smaller y on a horizontal segment. A segment without
// length takes the vertical branch.
int SegEndCorners(const PCBSegShape* seg, const PCBPoint* endPoint, double halfWidth, PCBPoint* cornerMinus,
                  PCBPoint* cornerPlus) {
  if (seg == nullptr || endPoint == nullptr || cornerMinus == nullptr || cornerPlus == nullptr) return 0;
  const PCBPoint& e = *endPoint;
  const double h = halfWidth;
  if (std::fabs(seg->x1 - seg->x2) <= kPCBGeomTolerance) {
    *cornerMinus = {e.x - h, e.y};
    *cornerPlus = {e.x + h, e.y};
  } else if (std::fabs(seg->y1 - seg->y2) <= kPCBGeomTolerance) {
    *cornerMinus = {e.x, e.y - h};
    *cornerPlus = {e.x, e.y + h};
  } else {
    const double p = -(seg->x1 - seg->x2) / (seg->y1 - seg->y2);
    const double o = h / std::sqrt(p * p + 1.0);
    *cornerMinus = {e.x - o, e.y - o * p};
    *cornerPlus = {e.x + o, e.y + o * p};
  }
  return 1;
}

int PointInSegOutline(const PCBPoint* point, const PCBSegShape* edge1, const PCBSegShape* edge2) {
  if (point == nullptr || edge1 == nullptr || edge2 == nullptr) return 0;
  const PCBPoint ring[4] = {End1(*edge1), End2(*edge1), End1(*edge2), End2(*edge2)};
  return PointInVertexRing(point, ring, 4);
}

bool pcb_geometry::EdgesInsideEdges(const PCBSegShape& a1, const PCBSegShape& a2, const PCBSegShape& b1,
                                    const PCBSegShape& b2) {
  // The box of b's outline, grown by the reach of the ring test's vertices:
  // a corner beyond it can be neither inside nor on a vertex.
  const double reach = 1e-5;
  const double left = std::fmin(std::fmin(b1.x1, b1.x2), std::fmin(b2.x1, b2.x2)) - reach;
  const double right = std::fmax(std::fmax(b1.x1, b1.x2), std::fmax(b2.x1, b2.x2)) + reach;
  const double bottom = std::fmin(std::fmin(b1.y1, b1.y2), std::fmin(b2.y1, b2.y2)) - reach;
  const double top = std::fmax(std::fmax(b1.y1, b1.y2), std::fmax(b2.y1, b2.y2)) + reach;
  const PCBPoint corners[4] = {End1(a1), End2(a1), End1(a2), End2(a2)};
  for (const PCBPoint& c : corners) {
    if (c.x < left || c.x > right || c.y < bottom || c.y > top) return false;
  }
  // The outline of b is a rectangle, hence convex, so testing the four corners of a covers
  // everything between them.
  for (const PCBPoint& c : corners) {
    if (!PointInSegOutline(&c, &b1, &b2)) return false;
  }
  return true;
}

// End styles play no part: the half circles of rounded ends are left out on both segments.
bool SegInsideSeg(const PCBSegShape* a, const PCBSegShape* b) {
  if (a == nullptr || b == nullptr) return false;
  PCBSegShape a1, a2, b1, b2;
  SegOutlineEdges(a, &a1, &a2);
  SegOutlineEdges(b, &b1, &b2);
  return EdgesInsideEdges(a1, a2, b1, b2);
}

void PCBSegShape::OffsetSideways(double d) {
  // The exchange stays in the record, so a caller may find its ends 1 and 2 swapped afterwards.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  double m = 0.0;
  if (x2 - x1 == 0.0) {
    m = y2 - y1 <= 0.0 ? -kSteepSlope : kSteepSlope;
  } else {
    m = (y2 - y1) / (x2 - x1);
  }
  // The perpendicular's slope. A horizontal segment gets -1e38, whose arctangent is practically
  // -90 degrees, so a positive d moves it up.
  const double q = m == 0.0 ? -kSteepSlope : -1.0 / m;
  const double theta = std::atan(q);
  // The arctangent lies within 90 degrees of 0, so the cosine is not negative and a positive d
  // never moves right. Slope 1 with d = 1 gives (-0.707, 0.707).
  const double mx = -d * std::cos(theta), my = -d * std::sin(theta);
  x1 += mx;
  y1 += my;
  x2 += mx;
  y2 += my;
}
