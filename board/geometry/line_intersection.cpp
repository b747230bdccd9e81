// Where thin segments and their lines cross, meet end to end or share a
// stretch of one line.
#include <cmath>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

using namespace pcb_geometry;

namespace {

// The extent of a segment along one axis. The range tests below assume low <= high, so build one
// through Ordered.
struct Range {
  double low;
  double high;
};

Range Ordered(double a, double b) { return a <= b ? Range{a, b} : Range{b, a}; }

// A parameter within the tolerance of 1 becomes 1, else one within it of 0
// becomes 0, so that segments meeting end to end cross at the shared end.
double Snapped(double t) {
  // The tolerance applies to a fraction of the segment's length, so the snap distance grows with
  // it: on a 10 inch segment it is 1e-5 inch.
  if (Equal(t, 1.0)) return 1.0;
  if (Equal(t, 0.0)) return 0.0;
  return t;
}

bool SamePoint(const PCBPoint& p, const PCBPoint& q) { return Equal(p.x, q.x) && Equal(p.y, q.y); }

// Tolerantly: inner's range lies within outer's.
bool RangeInside(const Range& inner, const Range& outer) {
  return NotBelow(inner.low, outer.low) && NotAbove(inner.high, outer.high);
}

// Tolerantly: the ranges meet.
bool RangesMeet(const Range& a, const Range& b) { return NotBelow(a.high, b.low) && NotAbove(a.low, b.high); }

}  // namespace

int LineSegIntersect(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point) {
  if (a == nullptr || b == nullptr) return 0;
  // Boxes first, without tolerance.
  const Range axA = Ordered(a->x1, a->x2), axB = Ordered(b->x1, b->x2);
  // Strict comparisons let boxes that merely share an edge go on to the exact test.
  if (axA.high < axB.low || axB.high < axA.low) return 0;
  const Range ayA = Ordered(a->y1, a->y2), ayB = Ordered(b->y1, b->y2);
  if (ayA.high < ayB.low || ayB.high < ayA.low) return 0;

  // The cross product of the two directions. It is also 0 when either segment has no length, so
  // the divisions below need no separate check.
  const double den = Diff((a->x2 - a->x1) * (b->y2 - b->y1), (a->y2 - a->y1) * (b->x2 - b->x1));
  if (den == 0.0) return 0;  // parallel, even when they overlap along one line
  // t is the fraction along a, u the fraction along b. For a (0,0)-(2,0) and b (1,-1)-(1,1), den
  // is 4 and both come to 0.5, which gives the point (1,0).
  const double t = Snapped(((a->y1 - b->y1) * (b->x2 - b->x1) - (a->x1 - b->x1) * (b->y2 - b->y1)) / den);
  const double u = Snapped(((a->x2 - a->x1) * (a->y1 - b->y1) - (a->x1 - b->x1) * (a->y2 - a->y1)) / den);
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return 0;
  if (point != nullptr) {
    point->x = a->x1 + t * (a->x2 - a->x1);
    point->y = a->y1 + t * (a->y2 - a->y1);
  }
  return 1;
}

int SegSegCollinearOverlap(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point) {
  if (a == nullptr || b == nullptr) return 0;
  const PCBPoint ends[2] = {End1(*b), End2(*b)};
  for (const PCBPoint& q : ends) {
    // Equal products mean that q lies on a's line; both ends of b must pass.
    if (!Equal((q.x - a->x1) * (a->y2 - a->y1), (q.y - a->y1) * (a->x2 - a->x1))) return 0;
  }
  const Range axA = Ordered(a->x1, a->x2), axB = Ordered(b->x1, b->x2);
  const Range ayA = Ordered(a->y1, a->y2), ayB = Ordered(b->y1, b->y2);
  if (!RangesMeet(axA, axB) || !RangesMeet(ayA, ayB)) return 0;
  if (point == nullptr) return 1;

  // Coinciding ends are looked for first, so segments that only meet end to end report that joint.
  // Containment comes next and reports the first end of the inner segment.
  const PCBPoint a1 = End1(*a), a2 = End2(*a), b1 = End1(*b), b2 = End2(*b);
  if (SamePoint(a1, b1) || SamePoint(a1, b2)) {
    *point = a1;
  } else if (SamePoint(a2, b1) || SamePoint(a2, b2)) {
    *point = a2;
  } else if (RangeInside(axB, axA) && RangeInside(ayB, ayA)) {
    *point = b1;
  } else if (RangeInside(axA, axB) && RangeInside(ayA, ayB)) {
    *point = a1;
  } else if (NotAbove(a->x1, b->x1) && NotAbove(b->x1, a->x2)) {
    *point = b1;
  } else {
    *point = b2;
  }
  return 1;
}

int SegSegContact(const PCBSegShape* a, const PCBSegShape* b, int collinearMode, PCBPoint* point) {
  if (a == nullptr || b == nullptr) return 0;
  if (collinearMode == 0 && point == nullptr) return 0;
  PCBPoint crossing;
  const int r = LineLineIntersect(a, b, &crossing);
  if (collinearMode == 0) {
    // This also drops the negative codes, for which crossing was never written.
    if (r < 1) return 0;
    *point = crossing;
  } else {
    // Only parallel or degenerate pairs are examined.
    if (r >= 0) return 0;
    const PCBPoint a1 = End1(*a), a2 = End2(*a), b1 = End1(*b), b2 = End2(*b);
    // Parallel segments that meet have an end of one on the other, so four end distances suffice.
    // The caller's point is not written in this mode.
    const bool touches = Equal(PointSegDistance(&a1, b), 0.0) || Equal(PointSegDistance(&b1, a), 0.0) ||
                         Equal(PointSegDistance(&a2, b), 0.0) || Equal(PointSegDistance(&b2, a), 0.0);
    if (!touches) return 0;
  }
  const PCBPoint a1 = End1(*a), a2 = End2(*a), b1 = End1(*b), b2 = End2(*b);
  int code = 0;
  // The tens digit is for a's ends, the units digit for b's: a (0,0)-(4,0) with b (2,0)-(6,0)
  // gives 1 + 20 = 21. Boxes are tested, not the lines, so an oblique segment can count an end
  // that lies off it.
  if (PointInSegBox(&b1, a)) code += 1;
  if (PointInSegBox(&b2, a)) code += 2;
  if (PointInSegBox(&a1, b)) code += 10;
  if (PointInSegBox(&a2, b)) code += 20;
  // The sums above reach 33 at most, so 44 cannot be mistaken for one, and a crossing never
  // answers 0.
  if (collinearMode == 0 && code == 0) code = 44;
  return code;
}
