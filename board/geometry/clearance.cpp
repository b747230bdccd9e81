// Clearances: the free distance between two pieces of copper, edge to
// edge, as the rule check compares it with the required clearance.
#include <cmath>
#include <limits>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

using namespace pcb_geometry;

namespace {

// How far the kernel's point-to-segment distance can fall short of the
// exact one: its foot may lie up to 1e-5 beyond the segment's box, and a
// segment within 1e-6 of vertical or horizontal is taken as exactly so.
constexpr double kDistanceSlack = 1e-4;

// A segment made ready for many distance questions: its direction and the
// inverse of its squared length.
struct Target {
  PCBSegShape seg;
  double ux, uy, inverse;

  explicit Target(const PCBSegShape& s) : seg(s), ux(s.x2 - s.x1), uy(s.y2 - s.y1) {
    const double length2 = ux * ux + uy * uy;
    inverse = length2 > 0.0 ? 1.0 / length2 : 0.0;
  }
};

// The point-to-segment distances a clearance takes the least of. The
// exact distance of each, less the slack, bounds the kernel's distance from
// below, so once the nearest by the exact distance is measured, a pair that
// far away cannot give less and is not measured at all: those distances
// are the costly part of the clearances.
class Candidates {
 public:
  void Add(const PCBPoint& p, const Target& s) {
    const double wx = p.x - s.seg.x1, wy = p.y - s.seg.y1;
    double t = (wx * s.ux + wy * s.uy) * s.inverse;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double gx = wx - t * s.ux, gy = wy - t * s.uy;
    m_pairs[m_count++] = {&p, &s, gx * gx + gy * gy};
  }
  // The least of least and every pair's distance by PointSegDistance.
  double Least(double least) const {
    int first = 0;
    for (int i = 1; i < m_count; ++i) {
      if (m_pairs[i].exact2 < m_pairs[first].exact2) first = i;
    }
    least = Measure(least, first);
    for (int i = 0; i < m_count; ++i) {
      const double bound = least + kDistanceSlack;
      if (i != first && m_pairs[i].exact2 < bound * bound) least = Measure(least, i);
    }
    return least;
  }

 private:
  struct Pair {
    const PCBPoint* point;
    const Target* target;
    double exact2;  // the exact squared distance
  };
  double Measure(double least, int i) const {
    const double d = PointSegDistance(m_pairs[i].point, &m_pairs[i].target->seg);
    return d < least ? d : least;
  }

  Pair m_pairs[32];
  int m_count = 0;
};

// The corner ring of a flat-ended segment: minus and plus corners of end 1,
// then plus and minus corners of end 2; edge k runs from corner k to the
// next, the last back to the first.
struct CornerRing {
  PCBPoint corner[4];
  Target edge[4] = {Target(PCBSegShape()), Target(PCBSegShape()), Target(PCBSegShape()), Target(PCBSegShape())};

  explicit CornerRing(const PCBSegShape& s) {
    const PCBPoint e1 = End1(s), e2 = End2(s);
    const double h = s.width / 2.0;
    SegEndCorners(&s, &e1, h, &corner[0], &corner[1]);
    SegEndCorners(&s, &e2, h, &corner[3], &corner[2]);
    for (int k = 0; k < 4; ++k) edge[k] = Target(Thin(corner[k], corner[(k + 1) % 4]));
  }
};

// A width within the tolerance of 0 is no width.
bool Measurable(const PCBSegShape& s) { return Above(s.width, 0.0) && s.endStyle != PCB_SEG_END_IGNORED; }

// The distances from the corners of `from` to the edges of `to`.
void CornersToEdges(const CornerRing& from, const CornerRing& to, Candidates* pairs) {
  for (const PCBPoint& c : from.corner) {
    for (const Target& edge : to.edge) pairs->Add(c, edge);
  }
}

// Rounded segment r against flat segment f: the gap between r's centre
// line and f's rectangle.
double RoundToFlat(const PCBSegShape& r, const PCBSegShape& f) {
  const CornerRing ring(f);
  const Target line(r);
  const PCBPoint r1 = End1(r), r2 = End2(r);
  Candidates pairs;
  for (int k = 0; k < 4; ++k) {
    pairs.Add(ring.corner[k], line);
    pairs.Add(r1, ring.edge[k]);
    pairs.Add(r2, ring.edge[k]);
  }
  return pairs.Least(kPCBGeomNoDistance) - r.width / 2.0;
}

}  // namespace

int SegSegClearance(const PCBSegShape* a, const PCBSegShape* b, double* distance) {
  if (a == nullptr || b == nullptr) return 0;
  if (!Measurable(*a) || !Measurable(*b)) return 0;
  // The output is optional: the answer still says whether it is measurable.
  double unused = 0.0;
  if (distance == nullptr) distance = &unused;
  PCBPoint contact;
  if (SegSegOverlap(a, b, &contact) != PCB_OVERLAP_APART) {
    *distance = 0.0;
    return 1;
  }
  const bool roundA = a->endStyle == PCB_SEG_END_ROUND, roundB = b->endStyle == PCB_SEG_END_ROUND;
  if (roundA && roundB) {
    const PCBPoint a1 = End1(*a), a2 = End2(*a), b1 = End1(*b), b2 = End2(*b);
    const Target ta(*a), tb(*b);
    Candidates pairs;
    pairs.Add(a1, tb);
    pairs.Add(a2, tb);
    pairs.Add(b1, ta);
    pairs.Add(b2, ta);
    *distance = pairs.Least(std::numeric_limits<double>::infinity()) - b->width / 2.0 - a->width / 2.0;
  } else if (!roundA && !roundB) {
    const CornerRing ringA(*a), ringB(*b);
    Candidates pairs;
    CornersToEdges(ringA, ringB, &pairs);
    CornersToEdges(ringB, ringA, &pairs);
    *distance = pairs.Least(kPCBGeomNoDistance);
  } else if (roundA) {
    *distance = RoundToFlat(*a, *b);
  } else {
    *distance = RoundToFlat(*b, *a);
  }
  return 1;
}

int SegCircleClearance(const PCBSegShape* seg, const PCBCircleShape* circle, double* distance) {
  if (seg == nullptr || circle == nullptr) return 0;
  if (!Measurable(*seg)) return 0;
  double unused = 0.0;
  if (distance == nullptr) distance = &unused;
  const PCBPoint centre = {circle->cx, circle->cy};
  double v = 0.0;
  if (seg->endStyle == PCB_SEG_END_ROUND) {
    v = PointSegDistance(&centre, seg) - circle->r - seg->width / 2.0;
  } else {
    const CornerRing ring(*seg);
    if (PointInVertexRing(&centre, ring.corner, 4)) {
      // The centre on the copper: the ring edges' distance would measure
      // into the segment and report a gap where the two overlap.
      v = 0.0;
    } else {
      Candidates pairs;
      for (const Target& edge : ring.edge) pairs.Add(centre, edge);
      v = pairs.Least(kPCBGeomNoDistance) - circle->r;
    }
  }
  *distance = Below(v, 0.0) ? 0.0 : v;
  return 1;
}

int CircleCircleClearance(const PCBCircleShape* a, const PCBCircleShape* b, double* distance) {
  if (a == nullptr || b == nullptr) return 0;
  if (distance != nullptr) *distance = Distance(a->cx, a->cy, b->cx, b->cy) - b->r - a->r;
  return 1;
}
