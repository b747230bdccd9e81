// Page geometry: the worked examples by hand, then random integer cases
// whose answers come from Python (shapely, exact fractions, an atan2 sweep)
// through geometry_cases.py.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/geometry.h"

namespace {

struct TransformCase {
  CSchPoint p;
  CSchPoint origin;
  int dx, dy, angle, mirror;
  int result;
  CSchPoint expected;
};

TEST(SchGeometry, TransformByTable) {
  // Worked by hand from the rotation formulas: rotation first, mirror
  // about the origin's vertical second, offset last.
  const TransformCase cases[] = {
      {{10, 0}, {0, 0}, 0, 0, 900, 0, 0, {0, -10}},
      {{10, 0}, {0, 0}, 0, 0, 2700, 0, 0, {0, 10}},
      {{10, 0}, {0, 0}, 0, 0, 1800, 0, 0, {-10, 0}},
      {{10, 0}, {0, 0}, 0, 0, 0, 1, 0, {-10, 0}},
      {{10, 0}, {0, 0}, 0, 0, 3600 + 900, 0, 0, {0, -10}},
      {{10, 0}, {0, 0}, 0, 0, 450, 0, 0, {0, 0}},      // not a quarter turn
      {{15, 5}, {10, 10}, 3, 4, 900, 1, 0, {18, 9}},   // (5,5) rotated -> (5,5); mirrored -> (15,5); +(3,4)
      {{32767, 0}, {0, 0}, 1, 0, 0, 0, 1, {32767, 0}},  // x 32768 refused, point unchanged
      {{0, 0}, {0, 0}, 0, 32768, 0, 0, 1, {0, 0}},
      {{0, 0}, {0, 0}, -40000, -5, 0, 0, 0, {-40000, -5}},  // no lower limit
  };
  for (const TransformCase& c : cases) {
    CSchPoint p = c.p;
    EXPECT_EQ(c.result, p.Transform(&c.origin, c.dx, c.dy, c.angle, c.mirror)) << c.angle;
    EXPECT_EQ(c.expected, p) << "(" << c.p.x << "," << c.p.y << ") angle " << c.angle << " mirror " << c.mirror
                             << " got (" << p.x << "," << p.y << ")";
  }
}

TEST(SchGeometry, RectangleDistancesByHand) {
  const CSchRect r(0, 0, 100, 100);
  struct {
    CSchPoint p;
    int edge, centre;
  } cases[] = {
      {{10, 50}, 10, 40},   // inside, 10 from the left edge: not 0
      {{50, 50}, 50, 0},
      {{-3, 50}, 3, 53},    // outside in x only
      {{50, 120}, 20, 70},  // outside in y only
      {{103, 104}, 5, 76},  // past a corner: IntDistance(3, 4); centre IntDistance(53, 54) = 75.67 -> 76
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.edge, r.DistanceTo(&c.p)) << c.p.x << "," << c.p.y;
    EXPECT_EQ(c.centre, r.CentreDistance(&c.p)) << c.p.x << "," << c.p.y;
  }
  // Corners in any order give the same answers.
  const CSchRect flipped(100, 100, 0, 0);
  const CSchPoint p(10, 50);
  EXPECT_EQ(10, flipped.DistanceTo(&p));
}

TEST(SchGeometry, RectangleUnionInflateAndStrictInside) {
  CSchRect empty;
  const CSchRect r(5, 5, 1, 1);
  empty.Union(&r);
  EXPECT_EQ(CSchRect(1, 1, 5, 5), empty);
  CSchRect a(0, 0, 10, 10);
  const CSchRect b(20, -5, 15, 3);
  a.Union(&b);
  EXPECT_EQ(CSchRect(0, -5, 20, 10), a);
  CSchRect c(10, 10, 0, 0);
  c.Inflate(2);
  EXPECT_EQ(CSchRect(-2, -2, 12, 12), c);
  const CSchRect outer(0, 0, 10, 10);
  const CSchRect inner(1, 1, 9, 9);
  const CSchRect touching(0, 1, 9, 9);
  EXPECT_EQ(1, inner.IsStrictlyInside(&outer));
  EXPECT_EQ(0, touching.IsStrictlyInside(&outer));
}

TEST(SchGeometry, NearestOutlinePoint) {
  const CSchRect r(0, 0, 100, 50);
  struct {
    CSchPoint p, out;
  } cases[] = {
      {{10, 20}, {0, 20}},     // left edge (10) nearer than top (20)
      {{40, 45}, {40, 50}},    // bottom edge nearer
      {{-5, 20}, {0, 20}},     // outside in x
      {{40, -7}, {40, 0}},     // outside in y
      {{120, 70}, {100, 50}},  // past a corner
  };
  for (const auto& c : cases) {
    CSchPoint out;
    r.NearestOutlinePoint(&c.p, &out);
    EXPECT_EQ(c.out, out) << c.p.x << "," << c.p.y << " got " << out.x << "," << out.y;
  }
}

TEST(SchGeometry, SegmentsByHand) {
  const CSchRect diagonal(0, 0, 10, 10);
  const CSchRect vertical(5, 0, 5, 10);
  CSchPoint out;
  // Nearest points: the foot (7, 7) of (10, 4) on the diagonal; an end.
  const CSchPoint q(10, 4);
  diagonal.SegmentNearestPoint(&q, &out);
  EXPECT_EQ(CSchPoint(7, 7), out);
  const CSchPoint beyond(20, 30);
  diagonal.SegmentNearestPoint(&beyond, &out);
  EXPECT_EQ(CSchPoint(10, 10), out);
  // Containment: on the line inside the box only.
  const CSchPoint on(4, 4), off(4, 5), past(11, 11);
  EXPECT_EQ(1, diagonal.SegmentContains(&on));
  EXPECT_EQ(0, diagonal.SegmentContains(&off));
  EXPECT_EQ(0, diagonal.SegmentContains(&past));
  // Crossings: the two diagonals of a square meet at its centre; a segment
  // whose end lies on the other answers that end; parallels never meet.
  const CSchRect other(0, 10, 10, 0);
  ASSERT_EQ(1, diagonal.SegmentIntersect(&other, &out));
  EXPECT_EQ(CSchPoint(5, 5), out);
  const CSchRect tee(0, 5, 5, 5);
  ASSERT_EQ(1, vertical.SegmentIntersect(&tee, &out));
  EXPECT_EQ(CSchPoint(5, 5), out);
  const CSchRect parallel(1, 0, 11, 10);
  EXPECT_EQ(0, diagonal.SegmentIntersect(&parallel, &out));
  const CSchRect dot(3, 3, 3, 3);
  ASSERT_EQ(1, dot.SegmentIntersect(&diagonal, &out));
  EXPECT_EQ(CSchPoint(3, 3), out);
  const CSchRect farDot(3, 4, 3, 4);
  EXPECT_EQ(0, farDot.SegmentIntersect(&diagonal, &out));
  EXPECT_EQ(2147483647.0L, vertical.Slope());
  EXPECT_EQ(1.0L, diagonal.Slope());
}

TEST(SchGeometry, PolygonVertexAndDegenerateCases) {
  // A diamond whose left and right vertices lie on the ray's line: the ray
  // from the centre leaves through the right vertex, shared by two edges,
  // which must count once.
  const CSchPoint diamond[] = {{0, 10}, {10, 0}, {20, 10}, {10, 20}};
  CSchPolygon poly(diamond, 4);
  const CSchPoint centre(10, 10), corner(1, 1), vertex(20, 10), edge(5, 5);
  EXPECT_EQ(1, poly.Contains(&centre));
  EXPECT_EQ(0, poly.Contains(&corner));
  EXPECT_EQ(1, poly.Contains(&vertex));
  EXPECT_EQ(1, poly.Contains(&edge));
  // A notch whose tip (14, 10) lies on the ray from (4, 10) with both its
  // edges below: the outline touches the ray there without crossing it, so
  // the tip must count twice or not at all (once would put the point
  // outside).
  const CSchPoint notched[] = {{0, 0}, {20, 0}, {20, 20}, {14, 10}, {0, 20}};
  CSchPolygon notch(notched, 5);
  const CSchPoint left(4, 10), underNotch(14, 15);
  EXPECT_EQ(1, notch.Contains(&left));
  EXPECT_EQ(0, notch.Contains(&underNotch));
  CSchPolygon none(nullptr, 0);
  EXPECT_EQ(0, none.Contains(&centre));
  const CSchPoint single[] = {{3, 4}};
  CSchPolygon one(single, 1);
  const CSchPoint same(3, 4);
  EXPECT_EQ(1, one.Contains(&same));
  EXPECT_EQ(0, one.Contains(&centre));
  CSchRect bounds;
  poly.GetBounds(&bounds);
  EXPECT_EQ(CSchRect(0, 0, 20, 20), bounds);
}

TEST(SchGeometry, BoxTests) {
  const CSchRect box(10, 10, 0, 0);  // corners in any order
  EXPECT_TRUE(CBox::Contains(box, CSchPoint(0, 10)));
  EXPECT_FALSE(CBox::Contains(box, CSchPoint(11, 5)));
  EXPECT_TRUE(CBox::IsOnEdge(box, CSchPoint(10, 4)));
  EXPECT_FALSE(CBox::IsOnEdge(box, CSchPoint(5, 5)));
  EXPECT_FALSE(CBox::IsOnEdge(box, CSchPoint(12, 10)));
  CSchRect out;
  ASSERT_EQ(1, CBox::Intersect(box, CSchRect(5, 8, 20, 30), &out));
  EXPECT_EQ(CSchRect(5, 8, 10, 10), out);
  EXPECT_EQ(0, CBox::Intersect(box, CSchRect(11, 0, 20, 5), &out));
}

TEST(SchGeometry, CircleAndArcByHand) {
  int cx = 0, cy = 0, r = 0;
  CircleFrom3Points({0, 0}, {2, 0}, {0, 2}, &cx, &cy, &r);
  EXPECT_EQ(1, cx);
  EXPECT_EQ(1, cy);
  EXPECT_EQ(1, r);  // IntDistance(-1, -1) = 1.41 -> 1
  CircleFrom3Points({0, 0}, {5, 5}, {10, 10}, &cx, &cy, &r);  // collinear
  EXPECT_EQ(5, cx);
  EXPECT_EQ(5, cy);
  EXPECT_EQ(0, r);
  // Coordinates whose squares overflow 32 bits.
  CircleFrom3Points({-30000, 0}, {0, 30000}, {30000, 0}, &cx, &cy, &r);
  EXPECT_EQ(0, cx);
  EXPECT_EQ(0, cy);
  EXPECT_EQ(30000, r);
  // Sweep parameters east, north, west, south on a circle of radius 10.
  EXPECT_EQ(0, ArcSweepParameter({10, 0}, 0, 0, 10));
  EXPECT_EQ(999, ArcSweepParameter({0, -10}, 0, 0, 10));
  EXPECT_EQ(1999, ArcSweepParameter({-10, 0}, 0, 0, 10));
  EXPECT_EQ(2999, ArcSweepParameter({0, 10}, 0, 0, 10));
  // The arc from (0, 10) counter-clockwise to (0, -10) passes (10, 0), not
  // (-10, 0).
  int d = -1;
  EXPECT_EQ(1, OnArc({0, 10}, {10, 0}, {0, -10}, {10, 0}, 0, &d));
  EXPECT_EQ(0, d);
  EXPECT_EQ(0, OnArc({0, 10}, {-10, 0}, {0, -10}, {-10, 0}, 2, nullptr));
  EXPECT_EQ(1, OnArc({0, 10}, {-10, 0}, {0, -10}, {10, 0}, 2, nullptr));
  // Within tolerance of the circle but off the sweep: no.
  EXPECT_EQ(0, OnArc({10, 0}, {0, -10}, {-10, 0}, {0, 11}, 2, nullptr));
  // Start and end at different points with the same sweep parameter: the
  // long way round when the end lies right of the start above the centre,
  // else only the start itself.
  CircleFrom3Points({-4000, -3000}, {5000, 0}, {-3999, -3002}, &cx, &cy, &r);
  ASSERT_EQ(ArcSweepParameter({-4000, -3000}, cx, cy, r), ArcSweepParameter({-3999, -3002}, cx, cy, r));
  const CSchPoint bottom(cx, cy + r);
  EXPECT_EQ(1, OnArc({-4000, -3000}, {5000, 0}, {-3999, -3002}, bottom, 3, nullptr));
  CircleFrom3Points({-3999, -3002}, {5000, 0}, {-4000, -3000}, &cx, &cy, &r);
  ASSERT_EQ(ArcSweepParameter({-4000, -3000}, cx, cy, r), ArcSweepParameter({-3999, -3002}, cx, cy, r));
  EXPECT_EQ(0, OnArc({-3999, -3002}, {5000, 0}, {-4000, -3000}, bottom, 3, nullptr));
  // Three collinear points: the straight segment from start to end.
  EXPECT_TRUE(IsStraightArc({0, 0}, {5, 5}, {10, 10}));
  EXPECT_EQ(1, OnArc({0, 0}, {5, 5}, {10, 10}, {6, 5}, 1, &d));
  EXPECT_EQ(0, d);  // |(-10)(10-6) - (-10)(10-5)| / 14 = 10 / 14 = 0
  EXPECT_EQ(0, OnArc({0, 0}, {5, 5}, {10, 10}, {12, 12}, 1, nullptr));
}

TEST(SchGeometry, SegmentHitByHand) {
  int d = -1;
  EXPECT_EQ(1, SegmentHit({0, 0}, {0, 100}, {3, 50}, 3, &d));
  EXPECT_EQ(3, d);
  EXPECT_EQ(0, SegmentHit({0, 0}, {0, 100}, {4, 50}, 3, &d));
  EXPECT_EQ(1, SegmentHit({0, 0}, {0, 100}, {2, 103}, 3, &d));  // beyond the end, inside the grown box
  EXPECT_EQ(2, d);
  EXPECT_EQ(1, SegmentHit({0, 0}, {30, 40}, {4, 2}, 3, &d));  // |(-40)(26) - (-30)(38)| / 50 = 100 / 50
  EXPECT_EQ(2, d);
}

// The random cases of geometry_cases.py, checked against the product.
TEST(SchGeometry, RandomCasesAgainstPython) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("shapely"), "python3-shapely");
  std::string out;
  const std::string script = std::string(KSTV_SCH_TEST_DIR) + "/objects/tests/geometry_cases.py";
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, "20261218", "400"}, &out, true)) << out;
  std::istringstream lines(out);
  std::string line;
  int counts[4] = {0, 0, 0, 0};
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "P") {
      int n = 0;
      in >> n;
      std::vector<CSchPoint> pts(static_cast<size_t>(n));
      for (CSchPoint& p : pts) in >> p.x >> p.y;
      CSchPoint p;
      int covers = 0;
      in >> p.x >> p.y >> covers;
      CSchPolygon poly(pts.data(), n);
      EXPECT_EQ(covers, poly.Contains(&p)) << line;
      ++counts[0];
    } else if (kind == "S") {
      CSchRect s;
      CSchPoint p;
      double d = 0;
      in >> s.left >> s.top >> s.right >> s.bottom >> p.x >> p.y >> d;
      // One unit for the integer division, and what dividing by a length
      // rounded to whole units (at most half a unit off) adds: d / 2 / length.
      const double length = std::hypot(double(s.right) - s.left, double(s.bottom) - s.top);
      EXPECT_LE(std::fabs(s.SegmentDistance(&p) - d), 1.0 + d / 2 / length) << line;
      ++counts[1];
    } else if (kind == "C") {
      CSchPoint a, b, c;
      int ex = 0, ey = 0;
      in >> a.x >> a.y >> b.x >> b.y >> c.x >> c.y >> ex >> ey;
      int cx = 0, cy = 0, r = 0;
      CircleFrom3Points(a, b, c, &cx, &cy, &r);
      EXPECT_EQ(ex, cx) << line;
      EXPECT_EQ(ey, cy) << line;
      ++counts[2];
    } else if (kind == "A") {
      CSchPoint s, m, e, p;
      int on = 0;
      in >> s.x >> s.y >> m.x >> m.y >> e.x >> e.y >> p.x >> p.y >> on;
      // Tolerance 3 covers the rounding of the points and of the centre.
      EXPECT_EQ(on, OnArc(s, m, e, p, 3, nullptr)) << line;
      ++counts[3];
    }
  }
  EXPECT_EQ(400, counts[0]);
  EXPECT_EQ(400, counts[1]);
  EXPECT_EQ(400, counts[2]);
  EXPECT_EQ(400, counts[3]);
}

}  // namespace
