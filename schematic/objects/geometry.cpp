// Integer geometry of schematic pages (see geometry.h).
#include "schematic/objects/geometry.h"

#include <algorithm>
#include <cstdlib>

#include "common/numbers.h"

namespace {

using Wide = long long;

// Callers widen an operand to 64 bits before subtracting, so the difference of two 32-bit
// coordinates fits and its absolute value does too.
Wide Abs(Wide v) { return v < 0 ? -v : v; }

// a / b rounded to the nearest integer, halves away from zero.
Wide DivideRounded(__int128 num, __int128 den) {
  // Rounds on magnitudes and puts the sign back last, so both signs round alike: 7 / 2 becomes (7
  // + 1) / 2 = 4 and -7 / 2 becomes -4. den must not be 0; the callers rule that out first.
  __int128 n = num < 0 ? -num : num;
  __int128 d = den < 0 ? -den : den;
  __int128 q = (n + d / 2) / d;
  return static_cast<Wide>(((num < 0) != (den < 0)) ? -q : q);
}

// Takes the limits in either order and includes both, which lets the rectangle and segment tests
// below work on corners that were never normalised.
bool InRange(Wide v, Wide a, Wide b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// Side of v relative to the line through p with direction d: the sign of
// the cross product.
Wide Cross(Wide ax, Wide ay, Wide bx, Wide by) { return ax * by - ay * bx; }

}  // namespace

// ---------------------------------------------------------------- points

int CSchPoint::Transform(const CSchPoint* origin, int dx, int dy, int angle, int mirror) {
  // A null origin means the page origin (0, 0).
  const Wide ox = origin ? origin->x : 0;
  const Wide oy = origin ? origin->y : 0;
  Wide nx = 0;
  Wide ny = 0;
  // Whole turns drop out, so 3600 acts as 0. The remainder keeps the sign of the angle, so -900
  // matches no case and is not taken as 2700.
  switch (angle % 3600) {
    case 0:
      nx = x;
      ny = y;
      break;
    case 900:
      // y grows downwards, so this is the counter-clockwise quarter turn: (10, 0) about (0, 0)
      // becomes (0, -10), which is above the origin on the page.
      nx = ox + (y - oy);
      ny = oy + (ox - x);
      break;
    case 1800:
      nx = 2 * ox - x;
      ny = 2 * oy - y;
      break;
    case 2700:
      nx = ox - (y - oy);
      ny = oy - (ox - x);
      break;
    default:  // only quarter turns are meaningful
      break;
  }
  // Mirroring comes after the rotation and before the move; in another order the same arguments
  // would put the point elsewhere.
  if (mirror) nx = 2 * ox - nx;
  nx += dx;
  ny += dy;
  // Tested on the 64-bit results before x and y are written, so a refused transform leaves the
  // point as it was.
  if (nx > kSchCoordinateLimit || ny > kSchCoordinateLimit) return 1;
  x = static_cast<std::int32_t>(nx);
  y = static_cast<std::int32_t>(ny);
  return 0;
}

int CSchPoint::DistanceTo(const CSchPoint* p) const {
  const int dx = p->x - x;
  const int dy = p->y - y;
  if (dy == 0) return std::abs(dx);
  if (dx == 0) return std::abs(dy);
  return IntDistance(dx, dy);
}

// ------------------------------------------------------------ rectangles

void CSchRect::Normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

void CSchRect::Inflate(int n) {
  // The corners must be in order first; with left greater than right the lines below would shrink
  // the rectangle instead of growing it.
  Normalize();
  left -= n;
  top -= n;
  right += n;
  bottom += n;
}

void CSchRect::Union(const CSchRect* r) {
  // Working on a normalised copy leaves the caller's rectangle alone and keeps the result right
  // even when r is this rectangle.
  CSchRect other = *r;
  other.Normalize();
  if (IsEmpty()) {
    *this = other;
    return;
  }
  Normalize();
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

int CSchRect::IsStrictlyInside(const CSchRect* r) const {
  CSchRect self = *this;
  CSchRect outer = *r;
  self.Normalize();
  outer.Normalize();
  // All four comparisons are strict, so a shared edge, and therefore an equal rectangle, gives 0.
  return outer.left < self.left && self.right < outer.right && outer.top < self.top && self.bottom < outer.bottom;
}

int CSchRect::DistanceTo(const CSchPoint* p) const {
  // ex and ey are the distances to the nearer vertical and the nearer horizontal edge line. Which
  // of them counts depends on where p lies. For the box (0, 0)-(10, 10), the point (3, 5) is
  // inside and gives min(3, 5) = 3, (13, 5) gives ex = 3, and (13, 14) lies off a corner and gives
  // IntDistance(3, 4).
  const int ex = static_cast<int>(std::min(Abs(Wide{p->x} - left), Abs(Wide{p->x} - right)));
  const int ey = static_cast<int>(std::min(Abs(Wide{p->y} - top), Abs(Wide{p->y} - bottom)));
  const bool inX = InRange(p->x, left, right);
  const bool inY = InRange(p->y, top, bottom);
  if (!inX && !inY) return IntDistance(ex, ey);
  if (!inY) return ey;
  if (!inX) return ex;
  return std::min(ex, ey);
}

int CSchRect::CentreDistance(const CSchPoint* p) const {
  // Half the width is added to the smaller side, so corner order does not matter and an odd width
  // truncates: sides 0 and 5 give the centre 2.
  const Wide mx = std::min(left, right) + Abs(Wide{right} - left) / 2;
  const Wide my = std::min(top, bottom) + Abs(Wide{bottom} - top) / 2;
  const int cx = static_cast<int>(Abs(p->x - mx));
  const int cy = static_cast<int>(Abs(p->y - my));
  if (cx == 0) return cy;
  if (cy == 0) return cx;
  return IntDistance(cx, cy);
}

void CSchRect::NearestOutlinePoint(const CSchPoint* p, CSchPoint* out) const {
  // On a tie the left edge wins over the right one, and the top edge over the bottom one.
  const int xe = Abs(Wide{p->x} - left) <= Abs(Wide{p->x} - right) ? left : right;
  const int ye = Abs(Wide{p->y} - top) <= Abs(Wide{p->y} - bottom) ? top : bottom;
  const bool inX = InRange(p->x, left, right);
  const bool inY = InRange(p->y, top, bottom);
  if (inY) {
    // Beside the box, p slides horizontally onto the nearer vertical edge. Inside it, the closer
    // of the two candidate edges is taken, the vertical one on a tie: (3, 5) in (0, 0)-(10, 10)
    // gives (0, 5).
    if (!inX || Abs(Wide{p->x} - xe) <= Abs(Wide{p->y} - ye))
      *out = CSchPoint(xe, p->y);
    else
      *out = CSchPoint(p->x, ye);
  } else {
    *out = inX ? CSchPoint(p->x, ye) : CSchPoint(xe, ye);
  }
}

// --------------------------------------------------- rectangles as segments

namespace {

// The nearer of the segment's end points to p (the first on a tie).
CSchPoint NearerEnd(const CSchRect& s, const CSchPoint& p) {
  const CSchPoint a = s.TopLeft();
  const CSchPoint b = s.BottomRight();
  return a.DistanceTo(&p) <= b.DistanceTo(&p) ? a : b;
}

// Position of the foot of the perpendicular from p: dot / len2 along the
// segment; strictly inside when 0 < dot < len2.
void FootParameter(const CSchRect& s, const CSchPoint& p, Wide* dot, Wide* len2) {
  // For the segment (0, 0)-(4, 2) and p = (1, 3), dot is 1 * 4 + 3 * 2 = 10 and len2 is 16 + 4 =
  // 20, so the foot lies halfway along. Leaving the ratio undivided keeps the callers' inside test
  // exact.
  const Wide dx = Wide{s.right} - s.left;
  const Wide dy = Wide{s.bottom} - s.top;
  *dot = (Wide{p.x} - s.left) * dx + (Wide{p.y} - s.top) * dy;
  *len2 = dx * dx + dy * dy;
}

}  // namespace

int CSchRect::SegmentDistance(const CSchPoint* p) const {
  const CSchPoint a = TopLeft();
  const CSchPoint b = BottomRight();
  // A segment of no length has no direction to project on and is measured as a point.
  if (a == b) return a.DistanceTo(p);
  if (left == right) {
    if (InRange(p->y, top, bottom)) return static_cast<int>(Abs(Wide{p->x} - left));
    return NearerEnd(*this, *p).DistanceTo(p);
  }
  if (top == bottom) {
    if (InRange(p->x, left, right)) return static_cast<int>(Abs(Wide{p->y} - top));
    return NearerEnd(*this, *p).DistanceTo(p);
  }
  Wide dot = 0;
  Wide len2 = 0;
  FootParameter(*this, *p, &dot, &len2);
  // The distance to the line holds only while the foot falls between the ends; beyond them the
  // nearer end decides.
  if (dot > 0 && dot < len2) {
    // Line A x + B y + C = 0 through both ends.
    const Wide A = Wide{bottom} - top;
    const Wide B = Wide{left} - right;
    const Wide C = -(A * left + B * top);
    // Both differences are nonzero here, because vertical and horizontal segments have returned
    // above, so the length can be divided by. The quotient is truncated.
    const Wide length = IntDistance(right - left, bottom - top);
    return static_cast<int>(Abs(A * p->x + B * p->y + C) / length);
  }
  return NearerEnd(*this, *p).DistanceTo(p);
}

void CSchRect::SegmentNearestPoint(const CSchPoint* p, CSchPoint* out) const {
  const CSchPoint a = TopLeft();
  if (a == BottomRight()) {
    *out = a;
    return;
  }
  if (left == right) {
    *out = InRange(p->y, top, bottom) ? CSchPoint(left, p->y) : NearerEnd(*this, *p);
    return;
  }
  if (top == bottom) {
    *out = InRange(p->x, left, right) ? CSchPoint(p->x, top) : NearerEnd(*this, *p);
    return;
  }
  Wide dot = 0;
  Wide len2 = 0;
  FootParameter(*this, *p, &dot, &len2);
  // The foot is start + (end - start) * dot / len2, each coordinate rounded to the nearest unit.
  // With dot 10 and len2 20 on (0, 0)-(4, 2) that is (2, 1). The product is formed in 128 bits
  // because dot already holds products of coordinate differences.
  if (dot > 0 && dot < len2) {
    *out = CSchPoint(static_cast<int>(left + DivideRounded(static_cast<__int128>(Wide{right} - left) * dot, len2)),
                     static_cast<int>(top + DivideRounded(static_cast<__int128>(Wide{bottom} - top) * dot, len2)));
    return;
  }
  *out = NearerEnd(*this, *p);
}

int CSchRect::SegmentContains(const CSchPoint* p) const {
  // This case also covers a segment of no length: top equals bottom and the x range is one value,
  // so only the point itself matches.
  if (top == bottom) return p->y == top && InRange(p->x, left, right);
  if (left == right) return p->x == left && InRange(p->y, top, bottom);
  if (!InRange(p->x, left, right) || !InRange(p->y, top, bottom)) return 0;
  // Equal slopes compared by cross-multiplying, without a division or rounding: only points
  // exactly on the line pass.
  return (Wide{bottom} - top) * (Wide{p->x} - left) == (Wide{p->y} - top) * (Wide{right} - left);
}

int CSchRect::SegmentIntersect(const CSchRect* other, CSchPoint* out) const {
  const CSchPoint a1 = TopLeft();
  const CSchPoint a2 = BottomRight();
  const CSchPoint b1 = other->TopLeft();
  const CSchPoint b2 = other->BottomRight();
  // A point meets a segment only by lying on it.
  if (a1 == a2) {
    if (!other->SegmentContains(&a1)) return 0;
    *out = a1;
    return 1;
  }
  if (b1 == b2) {
    if (!SegmentContains(&b1)) return 0;
    *out = b1;
    return 1;
  }
  const Wide dax = Wide{a2.x} - a1.x;
  const Wide day = Wide{a2.y} - a1.y;
  const Wide dbx = Wide{b2.x} - b1.x;
  const Wide dby = Wide{b2.y} - b1.y;
  // Zero when the directions are parallel. Both segments have a length by now, so zero cannot come
  // from a missing direction.
  const Wide denom = Cross(dax, day, dbx, dby);
  // Sides of each end relative to the other segment's line.
  const Wide s1 = Cross(dax, day, Wide{b1.x} - a1.x, Wide{b1.y} - a1.y);
  const Wide s2 = Cross(dax, day, Wide{b2.x} - a1.x, Wide{b2.y} - a1.y);
  const Wide t1 = Cross(dbx, dby, Wide{a1.x} - b1.x, Wide{a1.y} - b1.y);
  const Wide t2 = Cross(dbx, dby, Wide{a2.x} - b1.x, Wide{a2.y} - b1.y);
  if (denom == 0 && s1 != 0) return 0;  // parallel, on different lines
  // A proper crossing needs the ends of each segment strictly on opposite sides of the other's
  // line. An end lying on a line gives a zero and is left to the loops below.
  if (denom != 0 && ((s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0)) && ((t1 < 0 && t2 > 0) || (t1 > 0 && t2 < 0))) {
    // Lines a x + b y = c of both segments; the crossing by Cramer's rule.
    const __int128 pa = day, pb = -dax, pc = static_cast<__int128>(day) * a1.x - static_cast<__int128>(dax) * a1.y;
    const __int128 qa = dby, qb = -dbx, qc = static_cast<__int128>(dby) * b1.x - static_cast<__int128>(dbx) * b1.y;
    // Multiplied out, det equals denom, which is nonzero in this branch. The divisions below
    // truncate towards zero: (0, 0)-(4, 4) and (0, 3)-(3, 0) cross at (1.5, 1.5) and give (1, 1).
    const __int128 det = pa * qb - qa * pb;
    out->x = static_cast<std::int32_t>((qb * pc - pb * qc) / det);
    out->y = static_cast<std::int32_t>((pa * qc - qa * pc) / det);
    return 1;
  }
  // What remains is touching ends and overlap on one line. The first end found on the other
  // segment is reported, this segment's ends before the other's: (0, 0)-(10, 0) and (4, 0)-(20, 0)
  // give (10, 0). Without a meeting, *out stays untouched.
  for (const CSchPoint& p : {a1, a2}) {
    if (other->SegmentContains(&p)) {
      *out = p;
      return 1;
    }
  }
  for (const CSchPoint& p : {b1, b2}) {
    if (SegmentContains(&p)) {
      *out = p;
      return 1;
    }
  }
  return 0;
}

long double CSchRect::Slope() const {
  // Stands in for an infinite slope and avoids dividing by zero; a segment of no length gets it
  // too.
  if (right == left) return 2147483647.0L;
  return static_cast<long double>(Wide{bottom} - top) / static_cast<long double>(Wide{right} - left);
}

// -------------------------------------------------------------- polygons

CSchPolygon::CSchPolygon(const CSchPoint* points, int count) {
  // A null pointer or a count below 1 leaves the polygon empty, which GetBounds and Contains both
  // handle.
  if (points && count > 0) m_points.assign(points, points + count);
}

void CSchPolygon::GetBounds(CSchRect* out) const {
  if (m_points.empty()) {
    *out = CSchRect();
    return;
  }
  // Starting from the first point instead of a zero rectangle keeps (0, 0) out of the bounds
  // unless the points reach it.
  CSchRect r(m_points[0], m_points[0]);
  for (const CSchPoint& p : m_points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  *out = r;
}

int CSchPolygon::Contains(const CSchPoint* p) const {
  const int n = GetCount();
  if (n == 0) return 0;
  if (n == 1) return m_points[0] == *p;
  CSchRect bounds;
  GetBounds(&bounds);
  // Besides saving work, this guarantees that p is not right of the bounds, so rx below is at
  // least 1 and the ray has a direction.
  if (!CBox::Contains(bounds, *p)) return 0;
  // A point on the outline is inside (edges included).
  for (int i = 0; i < n; ++i) {
    const CSchRect edge(m_points[i], m_points[(i + 1) % n]);
    if (edge.SegmentContains(p)) return 1;
  }
  // Ray from p to a point right of the polygon, level with its middle. A
  // vertex on the ray's line belongs to the side with positive cross
  // product or to the other side (half-open), so that a vertex where the
  // outline crosses the ray counts once and one where it only touches the
  // ray counts twice or not at all.
  const Wide rx = Wide{bounds.right} + 1 - p->x;
  // The ray's target lies one unit right of the bounds, so no edge reaches past it and the
  // crossings need no upper limit on u.
  const Wide ry = (Wide{bounds.top} + bounds.bottom) / 2 - p->y;
  int crossings = 0;
  for (int i = 0; i < n; ++i) {
    const CSchPoint& a = m_points[i];
    const CSchPoint& b = m_points[(i + 1) % n];
    const Wide sa = Cross(rx, ry, Wide{a.x} - p->x, Wide{a.y} - p->y);
    const Wide sb = Cross(rx, ry, Wide{b.x} - p->x, Wide{b.y} - p->y);
    // Both ends on the same side means no crossing. For the square (0, 0)-(4, 4) and p = (1, 1),
    // the ray is (4, 1) and the right edge has sides -7 and 9, so it goes on to the test below.
    if ((sa > 0) == (sb > 0)) continue;
    // The edge crosses the ray's line; count it when the crossing lies
    // ahead of p: u = cross(a - p, b - a) / cross(r, b - a) >= 0.
    const Wide ex = Wide{b.x} - a.x;
    const Wide ey = Wide{b.y} - a.y;
    const Wide num = Cross(Wide{a.x} - p->x, Wide{a.y} - p->y, ex, ey);
    const Wide den = Cross(rx, ry, ex, ey);
    if (den == 0) continue;
    // Compares signs in place of dividing. In the square above, the right edge has num 12 and den
    // 16, so u = 0.75 and it counts; the left edge has num 4 and den -16, lies behind p and does
    // not. One crossing is odd, so p is inside.
    if ((num >= 0) == (den > 0) || num == 0) ++crossings;
  }
  return crossings % 2;
}

// -------------------------------------------------------------- box tests

bool CBox::Contains(const CSchRect& box, const CSchPoint& p) {
  return InRange(p.x, box.left, box.right) && InRange(p.y, box.top, box.bottom);
}

int CBox::Intersect(const CSchRect& a, const CSchRect& b, CSchRect* out) {
  CSchRect na = a;
  CSchRect nb = b;
  na.Normalize();
  nb.Normalize();
  const CSchRect overlap(std::max(na.left, nb.left), std::max(na.top, nb.top), std::min(na.right, nb.right),
                         std::min(na.bottom, nb.bottom));
  // Strict comparisons let boxes that share just an edge or a corner overlap, with a result of
  // zero width or height. *out is not written when 0 is returned.
  if (overlap.left > overlap.right || overlap.top > overlap.bottom) return 0;
  if (out) *out = overlap;
  return 1;
}

bool CBox::IsOnEdge(const CSchRect& box, const CSchPoint& p) {
  // Needed first, since a point can be level with an edge and still lie beyond its ends.
  if (!Contains(box, p)) return false;
  return p.x == box.left || p.x == box.right || p.y == box.top || p.y == box.bottom;
}

// ------------------------------------------------------------------ arcs

void CircleFrom3Points(const CSchPoint& p1, const CSchPoint& p2, const CSchPoint& p3, int* cx, int* cy,
                       int* radius) {
  using W = __int128;  // squared coordinates of a full 32-bit range fit
  const W x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  // Equal distance from the centre to p1 and p2, and to p2 and p3, gives two linear equations: A x
  // + B y = E and C x + D y = F. The squares of x and y cancel out.
  const W A = 2 * (x1 - x2);
  const W B = 2 * (y1 - y2);
  const W C = 2 * (x2 - x3);
  const W D = 2 * (y2 - y3);
  const W E = x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2;
  const W F = x2 * x2 + y2 * y2 - x3 * x3 - y3 * y3;
  const W den = 2 * (B * C - A * D);
  // Also reached when two of the points coincide, since that makes the equations dependent.
  if (den == 0) {  // collinear
    *cx = p2.x;
    *cy = p2.y;
    *radius = 0;
    return;
  }
  // Cramer's rule; the factor 2 here matches the one in den. For (4, 0), (2, 2), (0, 0): den =
  // -64, x = -128 / -64 = 2 and y = 0, so the centre is (2, 0).
  const Wide x = DivideRounded((F * B - E * D) * 2, den);
  const Wide y = DivideRounded((E * C - F * A) * 2, den);
  *cx = static_cast<int>(x);
  *cy = static_cast<int>(y);
  *radius = IntDistance(static_cast<int>(p1.x - x), static_cast<int>(p1.y - y));
}

int ArcSweepParameter(const CSchPoint& p, int cx, int cy, int r) {
  // Keeps the divisions below from dividing by zero.
  if (r <= 0) return 0;
  const Wide px = p.x;
  const Wide py = p.y;
  // The parameter follows the height above or below the centre, not the angle, but it still grows
  // steadily through each quarter. With radius 100 about (0, 0), (71, -71) gives 710, (-71, -71)
  // gives 1290, (-71, 71) gives 2710 and (71, 71) gives 3290. The caps keep a point on or slightly
  // past the circle's top, west or bottom in the quarter it was matched to: the top itself gives
  // 999.
  if (px >= cx && py <= cy) return static_cast<int>(std::min<Wide>((cy - py) * 1000 / r, 999));
  if (px <= cx && py <= cy) return static_cast<int>(std::min<Wide>((py - cy) * 1000 / r + 2000, 1999));
  if (px <= cx && py >= cy) return static_cast<int>(std::min<Wide>((py - cy) * 1000 / r + 2000, 2999));
  return static_cast<int>((cy - py) * 1000 / r + 4000);
}

int SegmentHit(const CSchPoint& a, const CSchPoint& b, const CSchPoint& p, int tolerance, int* distance) {
  CSchRect box(a, b);
  // Inflate also puts the corners in order. For horizontal and vertical segments this box is the
  // whole tolerance test, so they need no check of d afterwards.
  box.Inflate(tolerance);
  if (!CBox::Contains(box, p)) return 0;
  Wide d = 0;
  if (a.x == b.x) {
    d = Abs(Wide{p.x} - a.x);
  } else if (a.y == b.y) {
    d = Abs(Wide{p.y} - a.y);
  } else {
    const Wide x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    // Twice the area of the triangle a, b, p divided by the length of a-b gives the height of p
    // over the line, truncated.
    d = Abs((y1 - y2) * (x2 - p.x) - (x1 - x2) * (y2 - p.y)) / IntDistance(b.x - a.x, b.y - a.y);
    if (d > tolerance) return 0;
  }
  if (distance) *distance = static_cast<int>(d);
  return 1;
}

bool IsStraightArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end) {
  if (middle == start || middle == end) return true;
  // Cross-multiplied slopes, exact in integers. Equal start and end points make both sides zero
  // and so count as straight as well.
  return (Wide{end.y} - start.y) * (Wide{middle.x} - start.x) == (Wide{end.x} - start.x) * (Wide{middle.y} - start.y);
}

int OnArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end, const CSchPoint& p, int tolerance,
          int* distance) {
  // Must come before the circle is computed, because such points have no circle and would yield
  // radius 0.
  if (IsStraightArc(start, middle, end)) return SegmentHit(start, end, p, tolerance, distance);
  int cx = 0;
  int cy = 0;
  int r = 0;
  CircleFrom3Points(start, middle, end, &cx, &cy, &r);
  const Wide reach = Wide{r} + tolerance;
  if (!InRange(p.x, cx - reach, cx + reach) || !InRange(p.y, cy - reach, cy + reach)) return 0;
  // How far p lies off the circle, inwards or outwards; this is the value returned in *distance.
  const int m = std::abs(IntDistance(p.x - cx, p.y - cy) - r);
  if (m > tolerance) return 0;
  // The middle point has served its purpose in fixing the circle. From here the arc is taken to
  // run counter-clockwise from start to end.
  const int s = ArcSweepParameter(start, cx, cy, r);
  const int e = ArcSweepParameter(end, cx, cy, r);
  const int q = ArcSweepParameter(p, cx, cy, r);
  bool on = false;
  if (s < e) {
    on = s <= q && q <= e;
  } else if (e < s) {
    // The arc passes east, where the parameter wraps to 0: from 3500 to 500 it holds both 3900 and
    // 200.
    on = q >= s || q <= e;
  } else {
    // Start and end at the same sweep: the point itself, or the whole
    // circle when the arc goes the long way round.
    const Wide x1 = start.x, y1 = start.y, x3 = end.x, y3 = end.y;
    // Counter-clockwise travel runs leftwards above the centre, rightwards below it, up at the
    // east point and down at the west point. An end lying against that direction from the start
    // can only be reached by going nearly all the way round, so every p on the circle counts.
    on = q == s || (x3 > x1 && y1 < cy) || (x3 < x1 && y1 > cy) || (y3 > y1 && x1 == Wide{cx} + r) ||
         (y3 < y1 && x1 == Wide{cx} - r);
  }
  if (!on) return 0;
  if (distance) *distance = m;
  return 1;
}
