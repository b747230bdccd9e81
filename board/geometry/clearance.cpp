// Clearances: the free distance between two pieces of copper, edge to
// edge, as the rule check compares it with the required clearance.
#include <cmath>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

using namespace pcb_geometry;

namespace {

// The corner ring of a flat-ended segment: minus and plus corners of end 1,
// then plus and minus corners of end 2.
struct CornerRing {
  PCBPoint corner[4];

  explicit CornerRing(const PCBSegShape& s) {
    const PCBPoint e1 = End1(s), e2 = End2(s);
    const double h = s.width / 2.0;
    SegEndCorners(&s, &e1, h, &corner[0], &corner[1]);
    SegEndCorners(&s, &e2, h, &corner[3], &corner[2]);
  }
  // Edge k runs from corner k to the next, the last back to the first.
  PCBSegShape Edge(int k) const { return Thin(corner[k], corner[(k + 1) % 4]); }
};

bool Measurable(const PCBSegShape& s) { return s.width > 0.0 && s.endStyle != PCB_SEG_END_IGNORED; }

// Least distance from the corners of `from` to the edges of `to`.
double CornersToEdges(const CornerRing& from, const CornerRing& to, double least) {
  for (const PCBPoint& c : from.corner) {
    for (int k = 0; k < 4; ++k) {
      const PCBSegShape edge = to.Edge(k);
      least = std::fmin(least, PointSegDistance(&c, &edge));
    }
  }
  return least;
}

// Rounded segment r against flat segment f: the gap between r's centre
// line and f's rectangle.
double RoundToFlat(const PCBSegShape& r, const PCBSegShape& f) {
  const CornerRing ring(f);
  const PCBPoint r1 = End1(r), r2 = End2(r);
  double least = kPCBGeomNoDistance;
  for (int k = 0; k < 4; ++k) {
    const PCBSegShape edge = ring.Edge(k);
    least = std::fmin(least, PointSegDistance(&ring.corner[k], &r));
    least = std::fmin(least, PointSegDistance(&r1, &edge));
    least = std::fmin(least, PointSegDistance(&r2, &edge));
  }
  return least - r.width / 2.0;
}

}  // namespace

int SegSegClearance(const PCBSegShape* a, const PCBSegShape* b, double* distance) {
  if (a == nullptr || b == nullptr || distance == nullptr) return 0;
  if (!Measurable(*a) || !Measurable(*b)) return 0;
  PCBPoint contact;
  if (SegSegOverlap(a, b, &contact) != PCB_OVERLAP_APART) {
    *distance = 0.0;
    return 1;
  }
  const bool roundA = a->endStyle == PCB_SEG_END_ROUND, roundB = b->endStyle == PCB_SEG_END_ROUND;
  if (roundA && roundB) {
    const PCBPoint a1 = End1(*a), a2 = End2(*a), b1 = End1(*b), b2 = End2(*b);
    const double m = std::fmin(std::fmin(PointSegDistance(&a1, b), PointSegDistance(&a2, b)),
                               std::fmin(PointSegDistance(&b1, a), PointSegDistance(&b2, a)));
    *distance = m - b->width / 2.0 - a->width / 2.0;
  } else if (!roundA && !roundB) {
    const CornerRing ringA(*a), ringB(*b);
    *distance = CornersToEdges(ringB, ringA, CornersToEdges(ringA, ringB, kPCBGeomNoDistance));
  } else if (roundA) {
    *distance = RoundToFlat(*a, *b);
  } else {
    *distance = RoundToFlat(*b, *a);
  }
  return 1;
}

int SegCircleClearance(const PCBSegShape* seg, const PCBCircleShape* circle, double* distance) {
  if (seg == nullptr || circle == nullptr || distance == nullptr) return 0;
  if (!Measurable(*seg)) return 0;
  const PCBPoint centre = {circle->cx, circle->cy};
  double v = 0.0;
  if (seg->endStyle == PCB_SEG_END_ROUND) {
    v = PointSegDistance(&centre, seg) - circle->r - seg->width / 2.0;
  } else {
    const CornerRing ring(*seg);
    double least = kPCBGeomNoDistance;
    for (int k = 0; k < 4; ++k) {
      const PCBSegShape edge = ring.Edge(k);
      least = std::fmin(least, PointSegDistance(&centre, &edge));
    }
    v = least - circle->r;
  }
  *distance = v < 0.0 ? 0.0 : v;
  return 1;
}

int CircleCircleClearance(const PCBCircleShape* a, const PCBCircleShape* b, double* distance) {
  if (a == nullptr || b == nullptr || distance == nullptr) return 0;
  *distance = Distance(a->cx, a->cy, b->cx, b->cy) - b->r - a->r;
  return 1;
}
