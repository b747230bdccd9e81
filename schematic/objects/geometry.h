// Integer geometry of schematic pages: points and rectangles in schematic
// units (y grows downwards), the transform every rotation, mirror and move of
// a placed object goes through, the pick distances, segment tests, the
// point-in-polygon test, the circle through three points and the arc test
// built on it. All arithmetic is integer; the one square root is IntDistance
// (common/numbers.h).
#pragma once

#include <cstdint>
#include <vector>

// Coordinates above this are refused by CSchPoint::Transform.
constexpr int kSchCoordinateLimit = 0x7fff;

struct CSchPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  CSchPoint() = default;
  CSchPoint(int px, int py) : x(px), y(py) {}

  // Rotates about *origin by angle (tenths of a degree: 0, 900, 1800, 2700,
  // counter-clockwise as seen on the page; any other quarter-less angle gives
  // (0, 0)), then mirrors about the vertical through the origin when mirror
  // is nonzero, then adds (dx, dy). 1, with the point unchanged, when a
  // result coordinate would exceed kSchCoordinateLimit; 0 when done.
  int Transform(const CSchPoint* origin, int dx, int dy, int angle, int mirror);
  int Equal(const CSchPoint* p) const { return x == p->x && y == p->y; }
  // |dx| on a horizontal, |dy| on a vertical, else IntDistance.
  int DistanceTo(const CSchPoint* p) const;

  friend bool operator==(const CSchPoint& a, const CSchPoint& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const CSchPoint& a, const CSchPoint& b) { return !(a == b); }
};

// A rectangle whose corners may come in any order (Normalize orders them);
// also used as the segment from (left, top) to (right, bottom). All zero
// means "empty" to Union.
struct CSchRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  CSchRect() = default;
  CSchRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  CSchRect(const CSchPoint& a, const CSchPoint& b) : left(a.x), top(a.y), right(b.x), bottom(b.y) {}

  bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  CSchPoint TopLeft() const { return CSchPoint(left, top); }
  CSchPoint BottomRight() const { return CSchPoint(right, bottom); }
  // Moves by (dx, dy); coordinates saturate at the int range.
  void Offset(int dx, int dy) {
    left = Saturate(static_cast<long long>(left) + dx);
    right = Saturate(static_cast<long long>(right) + dx);
    top = Saturate(static_cast<long long>(top) + dy);
    bottom = Saturate(static_cast<long long>(bottom) + dy);
  }
  static std::int32_t Saturate(long long v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
  }

  void Normalize();
  // Normalises, then grows by n on every side (saturating at the int range).
  void Inflate(int n);
  // Grows to cover *r (both normalised); an empty rectangle takes *r.
  void Union(const CSchRect* r);
  // 1 when this rectangle lies strictly inside *r (normalised copies).
  int IsStrictlyInside(const CSchRect* r) const;
  // Distance to the nearest edge from inside (edges included), to the
  // nearest corner or edge from outside.
  int DistanceTo(const CSchPoint* p) const;
  // Distance to the centre (halves truncated).
  int CentreDistance(const CSchPoint* p) const;
  void NearestOutlinePoint(const CSchPoint* p, CSchPoint* out) const;

  // As the segment (left, top)-(right, bottom).
  int SegmentDistance(const CSchPoint* p) const;
  void SegmentNearestPoint(const CSchPoint* p, CSchPoint* out) const;
  int SegmentContains(const CSchPoint* p) const;
  // 1 and the meeting point in *out when the two segments meet, else 0.
  int SegmentIntersect(const CSchRect* other, CSchPoint* out) const;
  // (bottom - top) / (right - left); 2147483647 for a vertical segment.
  long double Slope() const;

  friend bool operator==(const CSchRect& a, const CSchRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const CSchRect& a, const CSchRect& b) { return !(a == b); }
};

class CSchPolygon {
 public:
  CSchPolygon(const CSchPoint* points, int count);

  int GetCount() const { return static_cast<int>(m_points.size()); }
  const CSchPoint* GetPoints() const { return m_points.data(); }
  // Smallest and largest x and y of the points (all zero when empty).
  void GetBounds(CSchRect* out) const;
  // Even-odd ray test; the closing edge counts, a vertex shared by two
  // edges counts once.
  int Contains(const CSchPoint* p) const;

 private:
  std::vector<CSchPoint> m_points;
};

// Box tests of the application shell: corners in any order, edges included.
struct CBox {
  static bool Contains(const CSchRect& box, const CSchPoint& p);
  // 0 when the boxes do not overlap (touching edges overlap); else 1 and the
  // overlap, normalised, in *out (out may be null).
  static int Intersect(const CSchRect& a, const CSchRect& b, CSchRect* out);
  // The point lies on the border of the box.
  static bool IsOnEdge(const CSchRect& box, const CSchPoint& p);
};

// The circle through three points, in integers (64-bit intermediates):
// centre rounded half away from zero, radius by IntDistance from p1.
// Collinear points give the centre p2 and radius 0.
void CircleFrom3Points(const CSchPoint& p1, const CSchPoint& p2, const CSchPoint& p3, int* cx, int* cy,
                       int* radius);

// Sweep parameter of p about the centre (cx, cy) with radius r: 0..4000,
// growing counter-clockwise as seen on the page (east 0, north 1000, west
// 2000, south 3000), integer division. r must be above 0.
int ArcSweepParameter(const CSchPoint& p, int cx, int cy, int r);

// The segment part of a line hit test: the point lies in the segment's
// bounding box grown by tolerance (edges included) and, for a sloped
// segment, its perpendicular distance (integer division by the IntDistance
// length) is not above tolerance. 1 and the distance in *distance (may be
// null) on a hit; a horizontal or vertical segment takes |dy| or |dx|.
int SegmentHit(const CSchPoint& a, const CSchPoint& b, const CSchPoint& p, int tolerance, int* distance);

// The arc from start through middle to end (counter-clockwise): 1 when p
// lies within tolerance of it, with the distance from the circle in
// *distance (may be null). Straight arcs (middle equal to an end, or three
// collinear points) answer as the segment start-end (SegmentHit).
int OnArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end, const CSchPoint& p,
          int tolerance, int* distance);
// The straight case of OnArc.
bool IsStraightArc(const CSchPoint& start, const CSchPoint& middle, const CSchPoint& end);
