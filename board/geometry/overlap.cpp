// Overlap tests of circles, thin and thick segments and outlines. Each
// stops at the first contact it finds, in a fixed order, so the contact
// point it reports is the one of that first contact.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/geometry/tolerance.h"

using namespace pcb_geometry;

namespace {

PCBCircleShape EndCircle(const PCBPoint& end, double radius) { return {end.x, end.y, radius}; }

// The end circles, caps and long edges of a thick segment.
struct ThickParts {
  PCBSegShape edge1, edge2;
  PCBSegShape cap1, cap2;  // cap 1 across end 1, cap 2 across end 2
  PCBCircleShape circle1, circle2;

  explicit ThickParts(const PCBSegShape& s) {
    SegOutlineEdges(&s, &edge1, &edge2);
    cap2 = Thin(End2(edge1), End1(edge2));
    cap1 = Thin(End1(edge1), End2(edge2));
    circle1 = EndCircle(End1(s), s.width / 2.0);
    circle2 = EndCircle(End2(s), s.width / 2.0);
  }
};

// The ends of `ends` (by its style) against the long edges of `edges`.
int EndsAgainstEdges(const PCBSegShape& endsSeg, const ThickParts& ends, const ThickParts& edges, PCBPoint* point) {
  const PCBSegShape* targets[2] = {&edges.edge1, &edges.edge2};
  if (endsSeg.endStyle == PCB_SEG_END_ROUND) {
    for (const PCBCircleShape* c : {&ends.circle1, &ends.circle2}) {
      for (const PCBSegShape* e : targets) {
        if (int r = CircleSegOverlap(c, e, point)) return r;
      }
    }
  } else if (endsSeg.endStyle == PCB_SEG_END_FLAT) {
    for (const PCBSegShape* cap : {&ends.cap2, &ends.cap1}) {
      for (const PCBSegShape* e : targets) {
        if (LineSegIntersect(cap, e, point)) return PCB_OVERLAP_CROSSING;
      }
    }
  }
  return PCB_OVERLAP_APART;
}

// Each end circle of a rounded segment against both caps of a flat one.
int CirclesAgainstCaps(const ThickParts& round, const ThickParts& flat, PCBPoint* point) {
  for (const PCBCircleShape* c : {&round.circle1, &round.circle2}) {
    for (const PCBSegShape* cap : {&flat.cap2, &flat.cap1}) {
      if (int r = CircleSegOverlap(c, cap, point)) return r;
    }
  }
  return PCB_OVERLAP_APART;
}

int EndsAgainstEnds(const PCBSegShape& a, const ThickParts& pa, const PCBSegShape& b, const ThickParts& pb,
                    PCBPoint* point) {
  const bool roundA = a.endStyle == PCB_SEG_END_ROUND, roundB = b.endStyle == PCB_SEG_END_ROUND;
  if (roundA && roundB) {
    for (const PCBCircleShape* ca : {&pa.circle1, &pa.circle2}) {
      for (const PCBCircleShape* cb : {&pb.circle1, &pb.circle2}) {
        if (int r = CircleCircleOverlap(ca, cb, point)) return r;
      }
    }
    return PCB_OVERLAP_APART;
  }
  if (roundA) return CirclesAgainstCaps(pa, pb, point);
  if (roundB) return CirclesAgainstCaps(pb, pa, point);
  for (const PCBSegShape* ca : {&pa.cap2, &pa.cap1}) {
    for (const PCBSegShape* cb : {&pb.cap2, &pb.cap1}) {
      if (LineSegIntersect(ca, cb, point)) return PCB_OVERLAP_CROSSING;
    }
  }
  return PCB_OVERLAP_APART;
}

// How far beyond the boxes of two segments' centre lines, grown by their
// half widths, any of the tests below can still see a contact: the
// squared-distance comparisons take 1e-6 on squares, which reaches 1e-3
// for circles of no radius; the box and vertex tests reach 1e-5.
constexpr double kContactReach = 2e-3;

// A box that holds every part of a thick segment (edges, caps, end
// circles): centre, unit axes u and v, half sizes along them. An oblique
// segment's box lies along it, half a width beyond its ends and to each
// side. A segment within the tolerance of an axis has its outline built as
// if it lay exactly along the axis, so its box is the upright box of its
// ends grown by half the width.
struct PartsBox {
  double cx, cy, ux, uy, vx, vy, along, across;

  explicit PartsBox(const PCBSegShape& s) {
    const double h = std::fabs(s.width) / 2.0;
    cx = (s.x1 + s.x2) / 2.0;
    cy = (s.y1 + s.y2) / 2.0;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    if (Diff(s.x2, s.x1) == 0.0 || Diff(s.y2, s.y1) == 0.0) {
      ux = 1.0, uy = 0.0, vx = 0.0, vy = 1.0;
      along = std::fabs(dx) / 2.0 + h;
      across = std::fabs(dy) / 2.0 + h;
      return;
    }
    const double length = std::sqrt(dx * dx + dy * dy);
    ux = dx / length, uy = dy / length, vx = -uy, vy = ux;
    along = length / 2.0 + h;
    across = h;
  }
  // Half the extent of the box along the unit direction (nx, ny).
  double Radius(double nx, double ny) const {
    return std::fabs(nx * ux + ny * uy) * along + std::fabs(nx * vx + ny * vy) * across;
  }
};

// A crossing of two thin segments takes a parameter within 1e-6 of an end
// as the end itself, so it is seen up to 1e-6 of either's length beyond
// its end: long edges and wide caps reach that much farther.
double SnapReach(const PCBSegShape& s) {
  return 1e-6 * (std::fabs(s.x2 - s.x1) + std::fabs(s.y2 - s.y1) + std::fabs(s.width));
}

// True when the boxes of the parts of a and b lie farther apart than any
// test below can see a contact, along one of the boxes' axes.
bool FarApart(const PCBSegShape& a, const PCBSegShape& b) {
  const double beyond = kContactReach + SnapReach(a) + SnapReach(b);
  const double reach = std::fabs(a.width) / 2.0 + std::fabs(b.width) / 2.0 + beyond;
  const double aLeft = a.x1 < a.x2 ? a.x1 : a.x2, aRight = a.x1 < a.x2 ? a.x2 : a.x1;
  const double bLeft = b.x1 < b.x2 ? b.x1 : b.x2, bRight = b.x1 < b.x2 ? b.x2 : b.x1;
  if (aLeft - bRight > reach || bLeft - aRight > reach) return true;
  const double aBottom = a.y1 < a.y2 ? a.y1 : a.y2, aTop = a.y1 < a.y2 ? a.y2 : a.y1;
  const double bBottom = b.y1 < b.y2 ? b.y1 : b.y2, bTop = b.y1 < b.y2 ? b.y2 : b.y1;
  if (aBottom - bTop > reach || bBottom - aTop > reach) return true;
  const PartsBox boxA(a), boxB(b);
  const double gx = boxB.cx - boxA.cx, gy = boxB.cy - boxA.cy;
  const double axes[4][2] = {{boxA.ux, boxA.uy}, {boxA.vx, boxA.vy}, {boxB.ux, boxB.uy}, {boxB.vx, boxB.vy}};
  for (const auto& n : axes) {
    const double gap = std::fabs(n[0] * gx + n[1] * gy) - boxA.Radius(n[0], n[1]) - boxB.Radius(n[0], n[1]);
    if (gap > beyond) return true;
  }
  return false;
}

// The first points of the records: the outline's polygon.
std::vector<PCBPoint> OutlineRing(const PCBSegShape* outline, int count) {
  std::vector<PCBPoint> ring;
  ring.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ring.push_back(End1(outline[i]));
  return ring;
}

}  // namespace

int CircleCircleOverlap(const PCBCircleShape* a, const PCBCircleShape* b, PCBPoint* point) {
  if (a == nullptr || b == nullptr) return PCB_OVERLAP_APART;
  if (a->r < 0.0 || b->r < 0.0) return PCB_OVERLAP_APART;
  const double dx = b->cx - a->cx, dy = b->cy - a->cy;
  const double d2 = dx * dx + dy * dy;
  const double s2 = (a->r + b->r) * (a->r + b->r);
  if (Above(d2, s2)) return PCB_OVERLAP_APART;
  if (point != nullptr) *point = {(a->cx + b->cx) / 2.0, (a->cy + b->cy) / 2.0};
  return Equal(d2, s2) ? PCB_OVERLAP_TOUCHING : PCB_OVERLAP_CROSSING;
}

int CircleSegOverlap(const PCBCircleShape* circle, const PCBSegShape* seg, PCBPoint* point) {
  if (circle == nullptr || seg == nullptr) return PCB_OVERLAP_APART;
  const PCBCircleShape& c = *circle;
  const PCBSegShape& s = *seg;
  // A radius within the tolerance below 0 is taken as a point.
  if (Below(c.r, 0.0)) return PCB_OVERLAP_APART;
  // Every contact below lies within sqrt(r^2 + 1e-6) <= |r| + 1e-3 of the
  // centre, at a point of the segment's box grown by 1e-6: boxes apart by
  // more answer 0 at once.
  const double reach = std::fabs(c.r) + 1e-3, grow = 1e-6;
  if ((s.x1 < s.x2 ? s.x1 : s.x2) - grow > c.cx + reach || (s.x1 < s.x2 ? s.x2 : s.x1) + grow < c.cx - reach ||
      (s.y1 < s.y2 ? s.y1 : s.y2) - grow > c.cy + reach || (s.y1 < s.y2 ? s.y2 : s.y1) + grow < c.cy - reach) {
    return PCB_OVERLAP_APART;
  }
  const double dx = Diff(s.x2, s.x1), dy = Diff(s.y2, s.y1);
  // The foot of the perpendicular from the centre onto the segment's line.
  PCBPoint foot;
  if (dx == 0.0) {
    foot = {s.x1, c.cy};
  } else if (dy == 0.0) {
    foot = {c.cx, s.y1};
  } else {
    const double m = dy / dx, b = s.y1 - s.x1 * m;
    foot.x = ((c.cy + c.cx / m) - b) / (m + 1.0 / m);
    foot.y = m * foot.x + b;
  }
  const double fx = foot.x - c.cx, fy = foot.y - c.cy;
  const double d2 = fx * fx + fy * fy;
  const double r2 = c.r * c.r;
  if (Above(d2, r2)) return PCB_OVERLAP_APART;  // the line passes outside

  const double e1x = s.x1 - c.cx, e1y = s.y1 - c.cy, e2x = s.x2 - c.cx, e2y = s.y2 - c.cy;
  const double e1 = e1x * e1x + e1y * e1y, e2 = e2x * e2x + e2y * e2y;
  if (Equal(r2, e1)) {
    if (point != nullptr) *point = End1(s);
    return PCB_OVERLAP_TOUCHING;
  }
  if (Equal(r2, e2)) {
    if (point != nullptr) *point = End2(s);
    return PCB_OVERLAP_TOUCHING;
  }
  if (Below(e1, r2)) {
    if (point != nullptr) *point = End1(s);
    return PCB_OVERLAP_CROSSING;
  }
  if (Below(e2, r2)) {
    if (point != nullptr) *point = End2(s);
    return PCB_OVERLAP_CROSSING;
  }
  // Both ends outside: the line must pass within the segment.
  const double left = s.x1 < s.x2 ? s.x1 : s.x2, right = s.x1 < s.x2 ? s.x2 : s.x1;
  const double bottom = s.y1 < s.y2 ? s.y1 : s.y2, top = s.y1 < s.y2 ? s.y2 : s.y1;
  if (Below(foot.x, left) || Above(foot.x, right) || Below(foot.y, bottom) || Above(foot.y, top)) {
    return PCB_OVERLAP_APART;
  }
  if (point != nullptr) *point = foot;
  return Equal(r2, d2) ? PCB_OVERLAP_TOUCHING : PCB_OVERLAP_CROSSING;
}

int CircleThickSegOverlap(const PCBCircleShape* circle, const PCBSegShape* seg, PCBPoint* point) {
  if (circle == nullptr || seg == nullptr) return PCB_OVERLAP_APART;
  if (Below(circle->r, 0.0)) return PCB_OVERLAP_APART;
  const PCBPoint centre = {circle->cx, circle->cy};
  const ThickParts parts(*seg);
  if (PointInSegOutline(&centre, &parts.edge1, &parts.edge2)) {
    if (point != nullptr) *point = centre;
    return PCB_OVERLAP_CROSSING;
  }
  if (int r = CircleSegOverlap(circle, &parts.edge1, point)) return r;
  if (int r = CircleSegOverlap(circle, &parts.edge2, point)) return r;
  if (seg->endStyle == PCB_SEG_END_ROUND) {
    if (int r = CircleCircleOverlap(circle, &parts.circle1, point)) return r;
    return CircleCircleOverlap(circle, &parts.circle2, point);
  }
  if (seg->endStyle == PCB_SEG_END_FLAT) {
    if (int r = CircleSegOverlap(circle, &parts.cap2, point)) return r;
    return CircleSegOverlap(circle, &parts.cap1, point);
  }
  return PCB_OVERLAP_APART;
}

int SegSegOverlap(const PCBSegShape* a, const PCBSegShape* b, PCBPoint* point) {
  if (a == nullptr || b == nullptr || point == nullptr) return PCB_OVERLAP_APART;
  // Every step below would answer 0 for shapes this far apart.
  if (FarApart(*a, *b)) return PCB_OVERLAP_APART;
  const ThickParts pa(*a), pb(*b);
  // 1. The long edges crossing.
  for (const PCBSegShape* ea : {&pa.edge1, &pa.edge2}) {
    for (const PCBSegShape* eb : {&pb.edge1, &pb.edge2}) {
      if (LineSegIntersect(ea, eb, point)) return PCB_OVERLAP_CROSSING;
    }
  }
  // 2, 3. Each one's ends against the other's edges.
  if (int r = EndsAgainstEdges(*a, pa, pb, point)) return r;
  if (int r = EndsAgainstEdges(*b, pb, pa, point)) return r;
  // 4. Ends against ends.
  if (a->endStyle != PCB_SEG_END_IGNORED && b->endStyle != PCB_SEG_END_IGNORED) {
    if (int r = EndsAgainstEnds(*a, pa, *b, pb, point)) return r;
  }
  // 5. One wholly inside the other.
  if (EdgesInsideEdges(pa.edge1, pa.edge2, pb.edge1, pb.edge2)) {
    *point = End1(*a);
    return PCB_OVERLAP_CROSSING;
  }
  if (EdgesInsideEdges(pb.edge1, pb.edge2, pa.edge1, pa.edge2)) {
    *point = End1(*b);
    return PCB_OVERLAP_CROSSING;
  }
  return PCB_OVERLAP_APART;
}

int PointInOutline(const PCBPoint* point, const PCBSegShape* outline, int count) {
  if (point == nullptr || outline == nullptr || count < 3) return 0;
  const std::vector<PCBPoint> ring = OutlineRing(outline, count);
  return PointInVertexRing(point, ring.data(), count);
}

int SegOutlineOverlap(const PCBSegShape* seg, const PCBSegShape* outline, int count, PCBPoint* point) {
  if (seg == nullptr || outline == nullptr) return PCB_OVERLAP_APART;
  PCBPoint contact;
  for (int i = 0; i < count; ++i) {
    if (int r = SegSegOverlap(seg, &outline[i], &contact)) {
      if (point != nullptr) *point = contact;
      return r;
    }
  }
  PCBSegShape e1, e2;
  SegOutlineEdges(seg, &e1, &e2);
  if (count > 0) {
    const PCBPoint first = End1(outline[0]);
    if (PointInSegOutline(&first, &e1, &e2)) {
      if (point != nullptr) *point = first;
      return PCB_OVERLAP_INSIDE;
    }
  }
  const PCBPoint corner = End1(e1);
  if (PointInOutline(&corner, outline, count)) {
    if (point != nullptr) *point = corner;
    return PCB_OVERLAP_INSIDE;
  }
  if (point != nullptr) *point = End1(*seg);
  return PCB_OVERLAP_APART;
}

int CircleOutlineOverlap(const PCBCircleShape* circle, const PCBSegShape* outline, int count, PCBPoint* point) {
  if (circle == nullptr || outline == nullptr) return PCB_OVERLAP_APART;
  for (int i = 0; i < count; ++i) {
    if (CircleSegOverlap(circle, &outline[i], point)) return PCB_OVERLAP_CROSSING;
  }
  const PCBPoint centre = {circle->cx, circle->cy};
  if (point != nullptr) *point = centre;
  return PointInOutline(&centre, outline, count) ? PCB_OVERLAP_INSIDE : PCB_OVERLAP_APART;
}

int OutlineOutlineOverlap(const PCBSegShape* a, int countA, const PCBSegShape* b, int countB, PCBPoint* point) {
  if (a == nullptr || b == nullptr) return PCB_OVERLAP_APART;
  bool inside = false;
  for (int i = 0; i < countA; ++i) {
    const int r = SegOutlineOverlap(&a[i], b, countB, point);
    if (r == PCB_OVERLAP_INSIDE) {
      inside = true;
    } else if (r != PCB_OVERLAP_APART) {
      return r;
    }
  }
  return inside ? PCB_OVERLAP_INSIDE : PCB_OVERLAP_APART;
}
