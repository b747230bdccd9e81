// The geometry kernel's edge cases, each family as one table. Expected
// values are worked by hand from the shapes' coordinates (noted per row
// where the reasoning is not plain).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/geometry/shapes.h"
#include "common/numbers.h"

namespace kernel_test {

constexpr double kNear = 1e-9;

PCBSegShape Seg(double x1, double y1, double x2, double y2, double width = 0.0, int style = PCB_SEG_END_IGNORED) {
  PCBSegShape s;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.width = width;
  s.endStyle = style;
  return s;
}
PCBSegShape Round(double x1, double y1, double x2, double y2, double w) {
  return Seg(x1, y1, x2, y2, w, PCB_SEG_END_ROUND);
}
PCBSegShape Flat(double x1, double y1, double x2, double y2, double w) {
  return Seg(x1, y1, x2, y2, w, PCB_SEG_END_FLAT);
}

TEST(BoardDirectionAngle, QuadrantsAndAxes) {
  struct Row {
    double x, y, angle;
  };
  const Row rows[] = {{-1, 0, 180}, {0, -1, 270}, {1, -1, 315}, {1, 1, 45},   {0, 1, 90},
                      {-1, 1, 135}, {-1, -1, 225}, {1, 0, 0},   {0, 0, 0},    {2, 1, 26.565051177077990}};
  const PCBPoint origin;
  for (const Row& r : rows) {
    const PCBPoint q = {r.x, r.y};
    EXPECT_NEAR(r.angle, DirectionAngle(&origin, &q), 1e-8) << r.x << "," << r.y;
  }
}

TEST(BoardLineLineIntersect, Codes) {
  struct Row {
    PCBSegShape a, b;
    int code;
    double x, y;  // the point written (codes 0 and 1)
  };
  const Row rows[] = {
      {Seg(0, 0, 0, 0), Seg(0, 0, 1, 1), -2, 0, 0},   // no length
      {Seg(0, 0, 1, 1), Seg(0, 1, 1, 2), -1, 0, 0},   // parallel
      {Seg(0, 0, 0, 1), Seg(1, 0, 1, 1), -1, 0, 0},   // both vertical
      {Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), 1, 1, 1},    // crossing inside both
      {Seg(0, 0, 1, 1), Seg(3, 0, 4, -1), 0, 1.5, 1.5},  // lines cross beyond both
      {Seg(1, -1, 1, 1), Seg(0, 0, 2, 1), 1, 1, 0.5},  // only A vertical
      {Seg(0, 0, 2, 1), Seg(1, -1, 1, 1), 1, 1, 0.5},  // only B vertical
  };
  for (const Row& r : rows) {
    PCBPoint p = {-7, -7};
    EXPECT_EQ(r.code, LineLineIntersect(&r.a, &r.b, &p));
    if (r.code >= 0) {
      EXPECT_NEAR(r.x, p.x, kNear);
      EXPECT_NEAR(r.y, p.y, kNear);
    } else {
      EXPECT_EQ(-7, p.x);  // nothing written
    }
  }
}

TEST(BoardLineSegIntersect, CrossingsEndsAndParallels) {
  struct Row {
    const char* what;
    PCBSegShape a, b;
    int crosses;
    double x, y;
  };
  const Row rows[] = {
      {"overlap along one line is no crossing", Seg(0, 0, 2, 0), Seg(1, 0, 3, 0), 0, 0, 0},
      {"end to end", Seg(0, 0, 1, 1), Seg(1, 1, 2, 0), 1, 1, 1},
      // B crosses y = 0 at x = 1 + 2e-7: t = 1.0000002 snaps to 1.
      {"within 1e-6 of an end snaps onto it", Seg(0, 0, 1, 0), Seg(1 + 7e-7, -1, 1 - 3e-7, 1), 1, 1, 0},
      {"crossing", Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), 1, 1, 1},
      {"boxes apart", Seg(0, 0, 1, 1), Seg(2, 0, 3, 1), 0, 0, 0},
      {"boxes meet, segments do not", Seg(0, 0, 2, 2), Seg(2, 0, 1.5, 0.4), 0, 0, 0},
  };
  for (const Row& r : rows) {
    PCBPoint p;
    EXPECT_EQ(r.crosses, LineSegIntersect(&r.a, &r.b, &p)) << r.what;
    if (r.crosses) {
      EXPECT_NEAR(r.x, p.x, kNear) << r.what;
      EXPECT_NEAR(r.y, p.y, kNear) << r.what;
    }
  }
}

TEST(BoardSegSegCollinearOverlap, SharedStretchAndItsPoint) {
  struct Row {
    const char* what;
    PCBSegShape a, b;
    int result;
    double x, y;
  };
  const Row rows[] = {
      {"A's first end shared", Seg(0, 0, 2, 0), Seg(3, 0, 0, 0), 1, 0, 0},
      {"A's second end shared", Seg(0, 0, 2, 0), Seg(2, 0, 3, 0), 1, 2, 0},
      {"B inside A", Seg(0, 0, 4, 0), Seg(3, 0, 1, 0), 1, 3, 0},
      {"A inside B", Seg(1, 1, 2, 2), Seg(0, 0, 3, 3), 1, 1, 1},
      {"B's first end within A", Seg(0, 0, 2, 0), Seg(1, 0, 3, 0), 1, 1, 0},
      {"B's second end within A", Seg(2, 0, 0, 0), Seg(3, 0, 1, 0), 1, 1, 0},
      {"not on A's line", Seg(0, 0, 2, 0), Seg(1, 0.1, 3, 0.1), 0, 0, 0},
      {"one line, apart", Seg(0, 0, 1, 0), Seg(2, 0, 3, 0), 0, 0, 0},
  };
  for (const Row& r : rows) {
    PCBPoint p = {-7, -7};
    EXPECT_EQ(r.result, SegSegCollinearOverlap(&r.a, &r.b, nullptr)) << r.what;
    EXPECT_EQ(r.result, SegSegCollinearOverlap(&r.a, &r.b, &p)) << r.what;
    if (r.result) {
      EXPECT_EQ(r.x, p.x) << r.what;
      EXPECT_EQ(r.y, p.y) << r.what;
    }
  }
  // Two thin segments along one line: no crossing, but a shared stretch.
  const PCBSegShape a = Seg(0, 0, 2, 2), b = Seg(1, 1, 3, 3);
  EXPECT_EQ(0, LineSegIntersect(&a, &b, nullptr));
  EXPECT_EQ(1, SegSegCollinearOverlap(&a, &b, nullptr));
}

TEST(BoardSegSegContact, CrossingAndCollinearCodes) {
  struct Row {
    const char* what;
    PCBSegShape a, b;
    int mode, code;
  };
  const Row rows[] = {
      // A plus sign: the crossing (0, 0) is inside both, no end in the other's box.
      {"plain crossing", Seg(-1, 0, 1, 0), Seg(0, -1, 0, 1), 0, 44},
      // Every end lies in the other's box (both boxes are 0..2 by 0..2).
      {"crossing diagonals", Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), 0, 33},
      {"lines cross outside", Seg(0, 0, 1, 1), Seg(3, 0, 4, -1), 0, 0},
      // B's first end (1, 1) is in A's box; A's second end (2, 2) in B's box (1..3 by -1..1? no: 1..3, 1..-1).
      {"T junction", Seg(0, 0, 2, 0), Seg(1, 0, 1, 2), 0, 1},
      {"parallel in crossing mode", Seg(0, 0, 2, 0), Seg(1, 0, 3, 0), 0, 0},
      // A (0,0)-(2,0), B (1,0)-(3,0): B's first end in A's box (1), A's second end in B's box (20).
      {"collinear overlap", Seg(0, 0, 2, 0), Seg(1, 0, 3, 0), 1, 21},
      {"collinear apart", Seg(0, 0, 1, 0), Seg(2, 0, 3, 0), 1, 0},
      {"parallel apart", Seg(0, 0, 2, 0), Seg(0, 1, 2, 1), 1, 0},
      {"crossing in collinear mode", Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), 1, 0},
  };
  for (const Row& r : rows) {
    PCBPoint p;
    EXPECT_EQ(r.code, SegSegContact(&r.a, &r.b, r.mode, &p)) << r.what;
  }
  const PCBSegShape a = Seg(0, 0, 2, 2), b = Seg(0, 2, 2, 0);
  EXPECT_EQ(0, SegSegContact(&a, &b, 0, nullptr));  // crossing mode needs the point
}

TEST(BoardPointSegDistance, FootOrNearerEnd) {
  struct Row {
    double px, py;
    PCBSegShape s;
    double distance;
  };
  const Row rows[] = {
      {1, 1, Seg(0, 0, 2, 0), 1},                    // horizontal, foot inside
      {3, 1, Seg(0, 0, 2, 0), std::sqrt(2.0)},       // beyond the end
      {1, 5, Seg(-1, 0, -1, 4), std::sqrt(5.0)},     // vertical, beyond the top
      {2, 0, Seg(-1, 0, -1, 4), 3},                  // vertical, foot inside
      {0, 2, Seg(0, 0, 2, 2), std::sqrt(2.0)},       // slanted, foot (1, 1)
      {-1, -1, Seg(0, 0, 2, 2), std::sqrt(2.0)},     // slanted, nearer end
      {3, 4, Seg(0, 0, 0, 0), 5},                    // no length
  };
  for (const Row& r : rows) {
    const PCBPoint p = {r.px, r.py};
    EXPECT_NEAR(r.distance, PointSegDistance(&p, &r.s), kNear) << r.px << "," << r.py;
  }
}

TEST(BoardPointArcDistance, WholeCircleCounts) {
  PCBArcShape arc;
  arc.r = 1;
  arc.startAngle = 0;
  arc.endAngle = 90;
  struct Row {
    double x, y, distance;
  };
  // (-1, 0) and (0, -1) lie on the missing three quarters of the circle.
  const Row rows[] = {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {-2, 0, 1}, {0, 0, 1}, {0, 0.5, 0.5}};
  for (const Row& r : rows) {
    const PCBPoint p = {r.x, r.y};
    EXPECT_NEAR(r.distance, PointArcDistance(&p, &arc), kNear) << r.x << "," << r.y;
  }
}

TEST(BoardSegOutline, EdgesCornersAndInside) {
  PCBSegShape e1, e2;
  // Width 0: the centre line both ways.
  const PCBSegShape thin = Seg(0, 0, 1, 2);
  SegOutlineEdges(&thin, &e1, &e2);
  EXPECT_EQ(0, e1.x1);
  EXPECT_EQ(2, e1.y2);
  EXPECT_EQ(1, e2.x1);
  EXPECT_EQ(0, e2.y2);
  struct Row {
    PCBSegShape s;
    double e1[4], e2[4];
  };
  const double k = 0.5 / std::sqrt(2.0);
  const Row rows[] = {
      {Flat(0, 0, 0, 2, 1), {-0.5, 0, -0.5, 2}, {0.5, 2, 0.5, 0}},  // vertical
      {Flat(0, 0, 2, 0, 1), {0, -0.5, 2, -0.5}, {2, 0.5, 0, 0.5}},  // horizontal
      // slope 1: perpendicular slope -1, offset (k, -k)
      {Flat(0, 0, 1, 1, 1), {-k, k, 1 - k, 1 + k}, {1 + k, 1 - k, k, -k}},
  };
  for (const Row& r : rows) {
    SegOutlineEdges(&r.s, &e1, &e2);
    EXPECT_NEAR(r.e1[0], e1.x1, kNear);
    EXPECT_NEAR(r.e1[1], e1.y1, kNear);
    EXPECT_NEAR(r.e1[2], e1.x2, kNear);
    EXPECT_NEAR(r.e1[3], e1.y2, kNear);
    EXPECT_NEAR(r.e2[0], e2.x1, kNear);
    EXPECT_NEAR(r.e2[1], e2.y1, kNear);
    EXPECT_NEAR(r.e2[2], e2.x2, kNear);
    EXPECT_NEAR(r.e2[3], e2.y2, kNear);
  }
  // End corners: vertical, horizontal, slanted.
  PCBPoint minus, plus;
  const PCBPoint end = {1, 1};
  const PCBSegShape v = Seg(1, 0, 1, 1), h = Seg(0, 1, 1, 1), s = Seg(0, 0, 1, 1);
  EXPECT_EQ(1, SegEndCorners(&v, &end, 0.5, &minus, &plus));
  EXPECT_EQ(0.5, minus.x);
  EXPECT_EQ(1.5, plus.x);
  SegEndCorners(&h, &end, 0.5, &minus, &plus);
  EXPECT_EQ(0.5, minus.y);
  EXPECT_EQ(1.5, plus.y);
  SegEndCorners(&s, &end, 0.5, &minus, &plus);
  EXPECT_NEAR(1 - k, minus.x, kNear);
  EXPECT_NEAR(1 + k, minus.y, kNear);
  EXPECT_EQ(0, SegEndCorners(&s, &end, 0.5, nullptr, &plus));

  const PCBSegShape body = Flat(0, 0, 4, 0, 2);
  SegOutlineEdges(&body, &e1, &e2);
  struct Inside {
    double x, y;
    int inside;
  };
  const Inside points[] = {{2, 0, 1}, {2, 0.99, 1}, {2, 1.01, 0}, {4, 1, 1} /* a corner */, {-0.1, 0, 0}, {5, 0, 0}};
  for (const Inside& p : points) {
    const PCBPoint q = {p.x, p.y};
    EXPECT_EQ(p.inside, PointInSegOutline(&q, &e1, &e2)) << p.x << "," << p.y;
  }
  const PCBSegShape inner = Flat(1, 0, 3, 0, 1), across = Flat(2, -2, 2, 2, 0.5);
  EXPECT_TRUE(SegInsideSeg(&inner, &body));
  EXPECT_FALSE(SegInsideSeg(&body, &inner));
  EXPECT_FALSE(SegInsideSeg(&across, &body));
}

TEST(BoardSegSegOverlap, EdgeCases) {
  struct Row {
    const char* what;
    PCBSegShape a, b;
    int result;
    double x, y;  // the contact point; NAN: not checked
  };
  const Row rows[] = {
      // End circles (1, 0) r 0.1 and (1.5, 0) r 0.4: centres 0.5 apart.
      {"rounded ends exactly touching", Round(0, 0, 1, 0, 0.2), Round(1.5, 0, 2, 0, 0.8), 3, 1.25, 0},
      // A's cap at x = 1 meets B's lower edge at its start (1, -0.1).
      {"flat ends end to end", Flat(0, 0, 1, 0, 0.2), Flat(1, 0, 2, 0, 0.2), 2, 1, -0.1},
      {"flat ends 5e-7 apart", Flat(0, 0, 1, 0, 0.2), Flat(1 + 5e-7, 0, 2, 0, 0.2), 0, NAN, NAN},
      {"flat inside flat", Flat(2, 0, 5, 0, 1), Flat(0, 0, 10, 0, 2), 2, 2, 0},
      {"flat around flat", Flat(0, 0, 10, 0, 2), Flat(2, 0, 5, 0, 1), 2, 2, 0},
      // A's end circles (1.05, 0) r 0.1 reach B's (0, 0) r 1 (1.05 < 1.1)
      // while A's edge ends (1.05, -0.1) lie outside it (1.1125 > 1).
      {"rounded inside rounded, end circles meet", Round(1.05, 0, 8.95, 0, 0.2), Round(0, 0, 10, 0, 2), 2, 0.525, 0},
      {"edges crossing", Flat(0, 0, 2, 2, 0.1), Flat(0, 2, 2, 0, 0.1), 2, NAN, NAN},
      {"apart", Round(0, 0, 1, 0, 0.2), Round(0, 1, 1, 1, 0.2), 0, NAN, NAN},
      // Style 0 ignores the ends: the round end circles would touch.
      {"ignored ends", Seg(0, 0, 1, 0, 0.2, 0), Seg(1.5, 0, 2, 0, 0.8, 0), 0, NAN, NAN},
      // Squares compared to 1e-6: ends of no width 5e-4 apart (2.5e-7 on the
      // square) touch, 3e-3 apart (9e-6) do not; the box test that passes
      // over far pairs must leave the first to the steps.
      {"no width, 5e-4 apart", Round(0, 0, 1, 0, 0), Round(1.0005, 0, 2, 0, 0), 3, 1.0005, 0},
      {"no width, 3e-3 apart", Round(0, 0, 1, 0, 0), Round(1.003, 0, 2, 0, 0), 0, NAN, NAN},
      // The same beside each other, slanted: 5e-4 apart across the slant;
      // the ends' squares differ from 0 by 2.5e-7, so they touch.
      {"no width, slanted, 5e-4 apart", Round(0, 0, 1, 1, 0),
       Round(5e-4 / std::sqrt(2.0), -5e-4 / std::sqrt(2.0), 1 + 5e-4 / std::sqrt(2.0), 1 - 5e-4 / std::sqrt(2.0), 0), 3,
       5e-4 / std::sqrt(2.0), -5e-4 / std::sqrt(2.0)},
      {"no width, slanted, 3e-3 apart", Round(0, 0, 1, 1, 0),
       Round(3e-3 / std::sqrt(2.0), -3e-3 / std::sqrt(2.0), 1 + 3e-3 / std::sqrt(2.0), 1 - 3e-3 / std::sqrt(2.0), 0), 0,
       NAN, NAN},
      // A crossing 9e-7 of A's length beyond its end is taken at the end
      // (t within 1e-6 of 1): 2.5e-3 beyond for a segment 2828 long.
      {"long segment, crossed just beyond its end", Seg(0, 0, 2000, 2000),
       Seg(2000.0018 - 1, 2000.0018 + 1, 2000.0018 + 1, 2000.0018 - 1), 2, 2000, 2000},
      // A flat end cap crossing the other's end circle.
      {"flat cap into end circle", Flat(0, 0, 1, 0, 0.2), Round(1.2, 0, 3, 0, 0.5), 2, NAN, NAN},
  };
  for (const Row& r : rows) {
    PCBPoint p;
    EXPECT_EQ(r.result, SegSegOverlap(&r.a, &r.b, &p)) << r.what;
    if (!std::isnan(r.x)) {
      EXPECT_NEAR(r.x, p.x, kNear) << r.what;
      EXPECT_NEAR(r.y, p.y, kNear) << r.what;
    }
  }
  const PCBSegShape a = Round(0, 0, 1, 0, 0.2);
  EXPECT_EQ(0, SegSegOverlap(&a, &a, nullptr));  // the point is required
}

TEST(BoardCircleOverlap, CircleCircleSegAndThickSeg) {
  struct CircleRow {
    PCBCircleShape a, b;
    int result;
  };
  const CircleRow circles[] = {{{0, 0, 1}, {2, 0, 1}, 3}, {{0, 0, 1}, {1.5, 0, 1}, 2},
                               {{0, 0, 1}, {2.1, 0, 1}, 0}, {{0, 0, -1}, {0, 0, 1}, 0}};
  for (const CircleRow& r : circles) {
    PCBPoint p;
    EXPECT_EQ(r.result, CircleCircleOverlap(&r.a, &r.b, &p)) << r.b.cx;
    if (r.result) {
      EXPECT_NEAR((r.a.cx + r.b.cx) / 2, p.x, kNear);
    }
  }
  struct SegRow {
    const char* what;
    PCBCircleShape c;
    PCBSegShape s;
    int result;
    double x, y;
  };
  const SegRow segs[] = {
      {"end 1 on the circle", {0, 0, 1}, Seg(1, 0, 3, 0), 3, 1, 0},
      {"end 2 on the circle", {0, 0, 1}, Seg(3, 0, 0, 1), 3, 0, 1},
      {"end 1 inside", {0, 0, 1}, Seg(0.5, 0, 3, 0), 2, 0.5, 0},
      {"end 2 inside", {0, 0, 1}, Seg(3, 0, 0, 0.5), 2, 0, 0.5},
      {"through, both ends outside", {0, 0, 1}, Seg(-2, 0.5, 2, 0.5), 2, 0, 0.5},
      {"tangent", {0, 0, 1}, Seg(-2, 1, 2, 1), 3, 0, 1},
      {"vertical tangent", {0, 0, 1}, Seg(1, -2, 1, 2), 3, 1, 0},
      // slope 1 line y = x - 2 sqrt(2)... at distance 2 from the centre
      {"slanted, line outside", {0, 0, 1}, Seg(0, -3, 3, 0), 0, 0, 0},
      // slope 1 through (0, 0): foot (0, 0)
      {"slanted, through the centre", {0, 0, 1}, Seg(-2, -2, 2, 2), 2, 0, 0},
      {"line meets, segment beside", {0, 0, 1}, Seg(2, 0.5, 4, 0.5), 0, 0, 0},
      {"negative radius", {0, 0, -1}, Seg(0, 0, 1, 0), 0, 0, 0},
      // -5e-7 is not below 0 within the tolerance: a point on the segment,
      // its squared radius equal to the foot's squared distance 0.
      {"radius within the tolerance below 0", {0.5, 0, -5e-7}, Seg(0, 0, 1, 0), 3, 0.5, 0},
      {"radius 2e-6 below 0", {0.5, 0, -2e-6}, Seg(0, 0, 1, 0), 0, 0, 0},
  };
  for (const SegRow& r : segs) {
    PCBPoint p = {-7, -7};
    EXPECT_EQ(r.result, CircleSegOverlap(&r.c, &r.s, &p)) << r.what;
    if (r.result) {
      EXPECT_NEAR(r.x, p.x, kNear) << r.what;
      EXPECT_NEAR(r.y, p.y, kNear) << r.what;
    }
  }
  struct ThickRow {
    const char* what;
    PCBCircleShape c;
    PCBSegShape s;
    int result;
  };
  const ThickRow thick[] = {
      {"centre inside the body", {2, 0, 0.1}, Flat(0, 0, 4, 0, 1), 2},
      {"crossing an edge", {2, 0.6, 0.2}, Flat(0, 0, 4, 0, 1), 2},
      {"touching an edge", {2, 1, 0.5}, Flat(0, 0, 4, 0, 1), 3},
      // Beyond end 2: the end circle (4, 0) r 0.5 reaches it, a flat cap at x = 4 does not.
      {"rounded end reaches", {4.7, 0, 0.3}, Round(0, 0, 4, 0, 1), 2},
      {"flat end does not", {4.7, 0, 0.3}, Flat(0, 0, 4, 0, 1), 0},
      {"flat cap crossed", {4.2, 0, 0.3}, Flat(0, 0, 4, 0, 1), 2},
      {"ignored ends", {4.7, 0, 0.3}, Seg(0, 0, 4, 0, 1, 0), 0},
      {"radius within the tolerance below 0", {2, 0, -5e-7}, Flat(0, 0, 4, 0, 1), 2},
      {"radius 2e-6 below 0", {2, 0, -2e-6}, Flat(0, 0, 4, 0, 1), 0},
  };
  for (const ThickRow& r : thick) {
    PCBPoint p;
    EXPECT_EQ(r.result, CircleThickSegOverlap(&r.c, &r.s, &p)) << r.what;
  }
}

TEST(BoardOutlineOverlap, InsideCrossingApart) {
  // A square outline 0..4 of thin edges; each record starts at a vertex.
  const std::vector<PCBSegShape> square = {Round(0, 0, 4, 0, 0.02), Round(4, 0, 4, 4, 0.02),
                                           Round(4, 4, 0, 4, 0.02), Round(0, 4, 0, 0, 0.02)};
  const std::vector<PCBSegShape> small = {Round(1, 1, 2, 1, 0.02), Round(2, 1, 2, 2, 0.02),
                                          Round(2, 2, 1, 2, 0.02), Round(1, 2, 1, 1, 0.02)};
  const std::vector<PCBSegShape> far = {Round(10, 10, 11, 10, 0.02), Round(11, 10, 11, 11, 0.02),
                                        Round(11, 11, 10, 10, 0.02)};
  const int n = 4;
  struct PointRow {
    double x, y;
    int inside;
  };
  const PointRow points[] = {{2, 2, 1}, {5, 2, 0}, {0, 0, 1} /* a vertex */, {2, 4.5, 0}};
  for (const PointRow& r : points) {
    const PCBPoint p = {r.x, r.y};
    EXPECT_EQ(r.inside, PointInOutline(&p, square.data(), n)) << r.x << "," << r.y;
  }
  PCBPoint p;
  const PCBSegShape inside = Round(1, 1, 3, 3, 0.1), crossing = Round(2, 2, 6, 2, 0.1), apart = Round(6, 0, 7, 0, 0.1);
  EXPECT_EQ(1, SegOutlineOverlap(&inside, square.data(), n, &p));
  EXPECT_EQ(2, SegOutlineOverlap(&crossing, square.data(), n, &p));
  EXPECT_EQ(0, SegOutlineOverlap(&apart, square.data(), n, &p));
  EXPECT_EQ(6, p.x);  // end 1 of the segment
  // The outline's first vertex (0, 0) inside a wide segment's outline.
  const PCBSegShape wide = Flat(-1, 0.01, 1, 0.01, 0.5);
  EXPECT_EQ(2, SegOutlineOverlap(&wide, square.data(), n, &p));  // its edges cross first
  // A small outline under a wide segment: its own edge records lie inside
  // the segment, so the segment test of the records answers first.
  const std::vector<PCBSegShape> dot = {Round(0, 0, 0.1, 0, 0.01), Round(0.1, 0, 0.1, 0.1, 0.01),
                                        Round(0.1, 0.1, 0, 0, 0.01)};
  const PCBSegShape cover = Flat(-1, 0.05, 1, 0.05, 1);
  EXPECT_EQ(2, SegOutlineOverlap(&cover, dot.data(), 3, &p));
  // The segment inside: its first outline corner is the contact.
  EXPECT_EQ(1, SegOutlineOverlap(&inside, square.data(), n, &p));
  PCBSegShape e1, e2;
  SegOutlineEdges(&inside, &e1, &e2);
  EXPECT_EQ(e1.x1, p.x);
  EXPECT_EQ(e1.y1, p.y);

  const PCBCircleShape in = {2, 2, 0.5}, across = {4, 2, 0.5}, out = {6, 6, 0.5};
  EXPECT_EQ(1, CircleOutlineOverlap(&in, square.data(), n, &p));
  EXPECT_EQ(2, CircleOutlineOverlap(&across, square.data(), n, &p));
  EXPECT_EQ(0, CircleOutlineOverlap(&out, square.data(), n, &p));

  EXPECT_EQ(1, OutlineOutlineOverlap(small.data(), 4, square.data(), n, &p));
  EXPECT_EQ(0, OutlineOutlineOverlap(far.data(), 3, square.data(), n, &p));
  const std::vector<PCBSegShape> straddle = {Round(3, 1, 5, 1, 0.02), Round(5, 1, 5, 2, 0.02),
                                             Round(5, 2, 3, 2, 0.02), Round(3, 2, 3, 1, 0.02)};
  EXPECT_EQ(2, OutlineOutlineOverlap(straddle.data(), 4, square.data(), n, &p));
}

TEST(BoardClearance, SegSegSegCircleCircleCircle) {
  double d = -5;
  const PCBSegShape a = Round(0, 0, 1, 0, 0.2), b = Round(0, 1, 1, 1, 0.4);
  EXPECT_EQ(1, SegSegClearance(&a, &b, &d));
  EXPECT_NEAR(0.7, d, kNear);  // 1 - 0.1 - 0.2
  const PCBSegShape over = Round(0.5, -1, 0.5, 1, 0.2);
  EXPECT_EQ(1, SegSegClearance(&a, &over, &d));
  EXPECT_EQ(0, d);
  // Flat against flat: the nearest corners (1, 0.1) and (1.5, 0.3).
  const PCBSegShape f1 = Flat(0, 0, 1, 0, 0.2), f2 = Flat(1.5, 0.5, 3, 0.5, 0.4);
  EXPECT_EQ(1, SegSegClearance(&f1, &f2, &d));
  EXPECT_NEAR(std::hypot(0.5, 0.2), d, kNear);
  // Rounded against flat: end (0, 1) of the rounded one to the flat body's top (y 0.1), less 0.05.
  const PCBSegShape r1 = Round(0.5, 1, 0.5, 2, 0.1);
  EXPECT_EQ(1, SegSegClearance(&r1, &f1, &d));
  EXPECT_NEAR(0.85, d, kNear);
  EXPECT_EQ(1, SegSegClearance(&f1, &r1, &d));
  EXPECT_NEAR(0.85, d, kNear);
  // Nothing computed: width 0, end style 0; the output stays.
  d = 42;
  const PCBSegShape zeroWidth = Round(0, 1, 1, 1, 0), noEnds = Seg(0, 1, 1, 1, 0.4, 0);
  EXPECT_EQ(0, SegSegClearance(&a, &zeroWidth, &d));
  EXPECT_EQ(0, SegSegClearance(&noEnds, &a, &d));
  EXPECT_EQ(42, d);
  // A width within the tolerance of 0 is not above 0: nothing either.
  const PCBSegShape hairline = Round(0, 1, 1, 1, 5e-7), thin = Round(0, 1, 1, 1, 2e-6);
  EXPECT_EQ(0, SegSegClearance(&a, &hairline, &d));
  const PCBCircleShape pad = {0.5, 0, 0.2};
  EXPECT_EQ(0, SegCircleClearance(&hairline, &pad, &d));
  EXPECT_EQ(42, d);
  EXPECT_EQ(1, SegSegClearance(&a, &thin, &d));
  EXPECT_NEAR(0.9 - 1e-6, d, kNear);

  const PCBCircleShape c = {0.5, 1, 0.2}, onIt = {0.5, 0, 0.2};
  EXPECT_EQ(1, SegCircleClearance(&a, &c, &d));
  EXPECT_NEAR(0.7, d, kNear);  // 1 - 0.2 - 0.1
  EXPECT_EQ(1, SegCircleClearance(&f1, &c, &d));
  EXPECT_NEAR(0.7, d, kNear);  // top edge at 0.1: 0.9 - 0.2
  EXPECT_EQ(1, SegCircleClearance(&a, &onIt, &d));
  EXPECT_EQ(0, d);  // never below 0
  // ... by the tolerance: 5e-7 into the copper is not below 0 and stays,
  // 2e-6 into it is 0. The circle (0.5, 0.3) reaches y = 0.1 + 5e-7.
  const PCBCircleShape grazing = {0.5, 0.3, 0.2 + 5e-7}, into = {0.5, 0.3, 0.2 + 2e-6};
  EXPECT_EQ(1, SegCircleClearance(&a, &grazing, &d));
  EXPECT_NEAR(-5e-7, d, 1e-12);
  EXPECT_EQ(1, SegCircleClearance(&a, &into, &d));
  EXPECT_EQ(0, d);
  // A small pad wholly on a flat-ended trace overlaps it: no gap, although
  // its centre lies 0.1 from the long edges (0.1 - 0.02 would be a gap).
  struct OnFlat {
    const char* what;
    PCBSegShape s;
    PCBCircleShape c;
    double d;
  };
  const OnFlat onFlat[] = {
      {"centre on the centre line", f1, {0.5, 0, 0.02}, 0},
      {"centre near a corner, inside", f1, {0.99, 0.09, 0.005}, 0},
      {"slanted trace", Flat(0, 0, 1, 1, 0.3), {0.5, 0.5, 0.01}, 0},
      {"vertical trace", Flat(2, 0, 2, 1, 0.4), {2.1, 0.5, 0.05}, 0},
      // Just beyond the cap at x = 1: 0.01 - 0.005 apart.
      {"beyond the cap", f1, {1.01, 0, 0.005}, 0.005},
  };
  for (const OnFlat& r : onFlat) {
    d = -5;
    EXPECT_EQ(1, SegCircleClearance(&r.s, &r.c, &d)) << r.what;
    EXPECT_NEAR(r.d, d, kNear) << r.what;
  }
  d = 42;
  EXPECT_EQ(0, SegCircleClearance(&noEnds, &c, &d));
  EXPECT_EQ(42, d);

  const PCBCircleShape c1 = {0, 0, 1}, c2 = {1, 0, 1}, c3 = {3, 0, 0.5};
  EXPECT_EQ(1, CircleCircleClearance(&c1, &c2, &d));
  EXPECT_EQ(-1, d);  // overlapping circles: negative
  EXPECT_EQ(1, CircleCircleClearance(&c1, &c3, &d));
  EXPECT_EQ(1.5, d);
  // The output is optional: without it the answer still tells whether a
  // distance can be measured.
  EXPECT_EQ(1, SegSegClearance(&a, &b, nullptr));
  EXPECT_EQ(1, SegSegClearance(&f1, &r1, nullptr));
  EXPECT_EQ(0, SegSegClearance(&a, &zeroWidth, nullptr));
  EXPECT_EQ(1, SegCircleClearance(&f1, &c, nullptr));
  EXPECT_EQ(0, SegCircleClearance(&noEnds, &c, nullptr));
  EXPECT_EQ(1, CircleCircleClearance(&c1, &c2, nullptr));
}

TEST(BoardRectAndArc, NearRectEndPointsInsideRect) {
  const PCBRect r = {0, 1, 1, 0};
  struct NearRow {
    PCBRect o;
    double margin;
    int near;
  };
  const NearRow nears[] = {{{1.5, 1, 2, 0}, 0.5, 1}, {{1.5, 1, 2, 0}, 0.4, 0}, {{0.2, 0.8, 0.8, 0.2}, 0, 1},
                           {{0, 3, 1, 2}, 1, 1},     {{0, 3, 1, 2}, 0.9, 0}};
  for (const NearRow& n : nears) EXPECT_EQ(n.near, r.NearRect(&n.o, n.margin)) << n.o.left << " " << n.margin;

  PCBArcShape arc;
  arc.cx = 1;
  arc.cy = 2;
  arc.r = 3;
  arc.startAngle = 0;
  arc.endAngle = 360;
  PCBPoint s, e;
  arc.EndPoints(&s, &e);
  EXPECT_EQ(4, e.x);  // exactly (cx + r, cy)
  EXPECT_EQ(2, e.y);
  EXPECT_EQ(4, s.x);
  EXPECT_EQ(2, s.y);
  arc.EndPoints(nullptr, nullptr);
  arc.startAngle = 90;
  arc.endAngle = 180;
  arc.EndPoints(&s, &e);
  EXPECT_NEAR(1, s.x, kNear);
  EXPECT_NEAR(5, s.y, kNear);
  EXPECT_NEAR(-2, e.x, kNear);
  EXPECT_NEAR(2, e.y, kNear);
  EXPECT_EQ(90, arc.Sweep());
  arc.startAngle = 270;
  arc.endAngle = 45;
  EXPECT_EQ(135, arc.Sweep());
  arc.endAngle = 270;
  EXPECT_EQ(360, arc.Sweep());
  // Angles 5e-7 apart are equal within the tolerance: a whole circle too,
  // whichever is the larger; 2e-6 apart they are not.
  arc.endAngle = 270 + 5e-7;
  EXPECT_NEAR(360, arc.Sweep(), 1e-6);
  arc.endAngle = 270 - 5e-7;
  EXPECT_NEAR(360, arc.Sweep(), 1e-6);
  arc.endAngle = 270 + 2e-6;
  EXPECT_NEAR(2e-6, arc.Sweep(), 1e-9);
  // So the whole circle must lie in the box, not only the start.
  PCBArcShape dot;
  dot.r = 1;
  dot.startAngle = 10;
  dot.endAngle = 10 + 5e-7;
  const PCBRect nearStart = {0.9, 0.2, 1.0, 0.1};
  EXPECT_EQ(0, dot.InsideRect(&nearStart));
  dot.endAngle = 10 + 2e-6;
  EXPECT_EQ(1, dot.InsideRect(&nearStart));

  // The upper half of the unit circle about the origin. Degrees become
  // radians by the board's factor 0.01745329252, a little above pi / 180:
  // the point at 180 degrees lies 1e-11 below the axis, so the boxes reach
  // a little below it.
  PCBArcShape half;
  half.r = 1;
  half.startAngle = 0;
  half.endAngle = 180;
  struct InsideRow {
    PCBRect box;
    int inside;
  };
  const InsideRow boxes[] = {
      {{-1, 1, 1, -0.01}, 1},     // around it, the top and sides on the edges
      {{-1, 0.99, 1, -0.01}, 0},  // the top (0, 1) sticks out
      {{-1, 1, 0.99, -0.01}, 0},  // the start (1, 0) sticks out
      {{-0.99, 1, 1, -0.01}, 0},  // the end (-1, 0) sticks out
      // The points at 45 and 135 lie at 0.707 up; a box cut at 0.95 misses the
      // middle point (0, 1) only.
      {{-1, 0.95, 1, -1}, 0},
  };
  for (const InsideRow& b : boxes) EXPECT_EQ(b.inside, half.InsideRect(&b.box)) << b.box.top << " " << b.box.right;
  // Only five points count: the arc's top between 45 and 90 degrees is not
  // examined. A quarter arc from 0 to 90 tests 0, 90, 45, 22.5 and 67.5.
  PCBArcShape quarter;
  quarter.r = 1;
  quarter.endAngle = 90;
  const PCBRect box = {-0.01, 1, 1, 0};
  EXPECT_EQ(1, quarter.InsideRect(&box));
  // Only the five points count: an arc from 0 to 270 is sampled at 0, 270,
  // 135, 67.5 and 202.5 degrees, whose leftmost x is cos 202.5 = -0.924; a
  // box from x = -0.93 leaves out the arc's own point (-1, 0) at 180 and
  // still holds the arc.
  PCBArcShape wide;
  wide.r = 1;
  wide.endAngle = 270;
  const PCBRect cut = {-0.93, 1.01, 1.01, -1.01};
  EXPECT_EQ(1, wide.InsideRect(&cut));
  const PCBRect tighter = {-0.92, 1.01, 1.01, -1.01};
  EXPECT_EQ(0, wide.InsideRect(&tighter));
}

TEST(BoardOffsetSideways, VerticalLeftHorizontalUp) {
  struct Row {
    const char* what;
    PCBSegShape s;
    double d;
    double x1, y1, x2, y2;
  };
  const double k = 1 / std::sqrt(2.0);
  const Row rows[] = {
      {"vertical up goes left", Seg(1, 0, 1, 2), 0.5, 0.5, 0, 0.5, 2},
      {"vertical down goes left", Seg(1, 2, 1, 0), 0.5, 0.5, 2, 0.5, 0},
      {"horizontal goes up", Seg(0, 1, 2, 1), 0.5, 0, 1.5, 2, 1.5},
      {"right to left is put in order first", Seg(2, 1, 0, 1), 0.5, 0, 1.5, 2, 1.5},
      // slope 1: q = -1, theta = -45: move (-k, k)
      {"slope 1", Seg(0, 0, 1, 1), 1, -k, k, 1 - k, 1 + k},
      // slope -1: q = 1, theta = 45: move (-k, -k)
      {"slope -1", Seg(0, 1, 1, 0), 1, -k, 1 - k, 1 - k, -k},
  };
  for (const Row& r : rows) {
    PCBSegShape s = r.s;
    s.OffsetSideways(r.d);
    EXPECT_NEAR(r.x1, s.x1, kNear) << r.what;
    EXPECT_NEAR(r.y1, s.y1, kNear) << r.what;
    EXPECT_NEAR(r.x2, s.x2, kNear) << r.what;
    EXPECT_NEAR(r.y2, s.y2, kNear) << r.what;
  }
}

TEST(BoardVertexRing, InsideOutsideVertexAndTurnedRay) {
  // A concave ring: a square 0..4 with a notch down to (2, 2) from the top.
  const PCBPoint ring[] = {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 2}, {1, 4}, {0, 4}};
  struct Row {
    double x, y;
    int inside;
  };
  const Row rows[] = {
      {1, 1, 1}, {2, 3, 0} /* in the notch */, {0.5, 3.5, 1}, {5, 1, 0},
      {1, 2, 1} /* the ray along +x meets the vertex (2, 2) */,
      {2, 2.000001, 1} /* within 1e-5 of a vertex */, {-1, 0, 0} /* the ray runs along an edge */,
  };
  for (const Row& r : rows) {
    const PCBPoint p = {r.x, r.y};
    EXPECT_EQ(r.inside, PointInVertexRing(&p, ring, 7)) << r.x << "," << r.y;
  }
  const PCBPoint p = {0.1, 0.1};
  EXPECT_EQ(0, PointInVertexRing(&p, ring, 2));  // fewer than three vertices
}

}  // namespace kernel_test

namespace kernel_clearance_test {

// The clearance as its steps read, every distance measured: the kernel
// measures only those that can still be the least, and must give exactly
// this.
double EveryDistance(const PCBSegShape& a, const PCBSegShape& b) {
  PCBPoint contact;
  if (SegSegOverlap(&a, &b, &contact) != 0) return 0.0;
  auto ring = [](const PCBSegShape& s, PCBPoint* c) {
    const PCBPoint e1 = {s.x1, s.y1}, e2 = {s.x2, s.y2};
    SegEndCorners(&s, &e1, s.width / 2, &c[0], &c[1]);
    SegEndCorners(&s, &e2, s.width / 2, &c[3], &c[2]);
  };
  auto edge = [](const PCBPoint* c, int k) {
    PCBSegShape e;
    e.x1 = c[k].x;
    e.y1 = c[k].y;
    e.x2 = c[(k + 1) % 4].x;
    e.y2 = c[(k + 1) % 4].y;
    return e;
  };
  const PCBPoint a1 = {a.x1, a.y1}, a2 = {a.x2, a.y2}, b1 = {b.x1, b.y1}, b2 = {b.x2, b.y2};
  if (a.endStyle == PCB_SEG_END_ROUND && b.endStyle == PCB_SEG_END_ROUND) {
    const double m = std::fmin(std::fmin(PointSegDistance(&a1, &b), PointSegDistance(&a2, &b)),
                               std::fmin(PointSegDistance(&b1, &a), PointSegDistance(&b2, &a)));
    return m - b.width / 2 - a.width / 2;
  }
  if (a.endStyle == PCB_SEG_END_FLAT && b.endStyle == PCB_SEG_END_FLAT) {
    PCBPoint ca[4], cb[4];
    ring(a, ca);
    ring(b, cb);
    double m = 1e6;
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 4; ++k) {
        const PCBSegShape eb = edge(cb, k), ea = edge(ca, k);
        m = std::fmin(m, PointSegDistance(&ca[i], &eb));
        m = std::fmin(m, PointSegDistance(&cb[i], &ea));
      }
    }
    return m;
  }
  const PCBSegShape& r = a.endStyle == PCB_SEG_END_ROUND ? a : b;
  const PCBSegShape& f = a.endStyle == PCB_SEG_END_ROUND ? b : a;
  PCBPoint cf[4];
  ring(f, cf);
  const PCBPoint r1 = {r.x1, r.y1}, r2 = {r.x2, r.y2};
  double m = 1e6;
  for (int k = 0; k < 4; ++k) {
    const PCBSegShape ek = edge(cf, k);
    m = std::fmin(m, PointSegDistance(&cf[k], &r));
    m = std::fmin(m, PointSegDistance(&r1, &ek));
    m = std::fmin(m, PointSegDistance(&r2, &ek));
  }
  return m - r.width / 2;
}

TEST(BoardClearance, EqualsEveryDistanceMeasured) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> where(0.0, 2.0), width(0.001, 0.5);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    PCBSegShape s[2];
    for (PCBSegShape& x : s) {
      x.x1 = where(rng);
      x.y1 = where(rng);
      x.x2 = where(rng);
      x.y2 = where(rng);
      // Now and then along an axis, or very short.
      if (i % 7 == 0) x.x2 = x.x1;
      if (i % 11 == 0) x.y2 = x.y1 + 1e-7;
      if (i % 13 == 0) x.x2 = x.x1 + 3e-6;
      x.width = width(rng);
      x.endStyle = rng() % 2 ? PCB_SEG_END_ROUND : PCB_SEG_END_FLAT;
    }
    double d = -1;
    ASSERT_EQ(1, SegSegClearance(&s[0], &s[1], &d));
    EXPECT_EQ(EveryDistance(s[0], s[1]), d) << "pair " << i;
    compared += d > 0;
  }
  EXPECT_GT(compared, 5000);
  // Near ties, which random pairs hardly ever give: a corner or end of a
  // just beyond a corner k of b's flat ring, off the edge k-(k+1) by gap
  // along its outward normal and up to 1e-5 beyond k along it. The exact
  // distances to both edges at k, and from k to a, are all |c - k|, while
  // the kernel's distance to the edge is the gap (its foot lies within the
  // box grown by 1e-5): the least must not be passed over.
  int ties = 0;
  for (int i = 0; i < 20000; ++i) {
    PCBSegShape b;
    b.x1 = where(rng);
    b.y1 = where(rng);
    b.x2 = where(rng);
    b.y2 = where(rng);
    b.width = width(rng);
    b.endStyle = PCB_SEG_END_FLAT;
    PCBPoint ring[4];
    const PCBPoint e1 = {b.x1, b.y1}, e2 = {b.x2, b.y2};
    SegEndCorners(&b, &e1, b.width / 2, &ring[0], &ring[1]);
    SegEndCorners(&b, &e2, b.width / 2, &ring[3], &ring[2]);
    const int k = static_cast<int>(rng() % 4);
    const PCBPoint corner = ring[k], next = ring[(k + 1) % 4];
    const double len = std::hypot(corner.x - next.x, corner.y - next.y);
    if (len < 1e-3) continue;
    const double ux = (corner.x - next.x) / len, uy = (corner.y - next.y) / len;  // beyond k
    // The outward normal: away from the ring's middle.
    const double mx = (ring[0].x + ring[2].x) / 2, my = (ring[0].y + ring[2].y) / 2;
    double nx = -uy, ny = ux;
    if ((corner.x - mx) * nx + (corner.y - my) * ny < 0) nx = -nx, ny = -ny;
    // Gaps down to 1e-5, where the kernel's distance falls short of the
    // exact one by up to a third of it.
    const double gap = i % 2 ? std::uniform_real_distribution<double>(0.001, 0.3)(rng)
                             : std::pow(10.0, std::uniform_real_distribution<double>(-5, -3)(rng));
    const double beyond = std::uniform_real_distribution<double>(0.0, 9e-6)(rng);
    const double cx = corner.x + nx * gap + ux * beyond, cy = corner.y + ny * gap + uy * beyond;
    const double length = std::uniform_real_distribution<double>(0.01, 1.0)(rng);
    PCBSegShape a;
    if (rng() % 2) {
      // Rounded, its end 1 at c, running away along the normal; no wider
      // than the gap keeps its end circle off b (and above 1e-6, a width).
      a.width = std::fmax(2e-6, std::uniform_real_distribution<double>(0.0, gap)(rng));
      a.endStyle = PCB_SEG_END_ROUND;
      a.x1 = cx;
      a.y1 = cy;
    } else {
      // Flat, running along the normal with its corner at c.
      a.width = std::uniform_real_distribution<double>(0.001, 0.3)(rng);
      a.endStyle = PCB_SEG_END_FLAT;
      a.x1 = cx + ux * a.width / 2;
      a.y1 = cy + uy * a.width / 2;
    }
    a.x2 = a.x1 + nx * length;
    a.y2 = a.y1 + ny * length;
    double d = -1;
    ASSERT_EQ(1, SegSegClearance(&a, &b, &d));
    EXPECT_EQ(EveryDistance(a, b), d) << "tie " << i;
    double back = -1;
    ASSERT_EQ(1, SegSegClearance(&b, &a, &back));
    EXPECT_EQ(EveryDistance(b, a), back) << "tie " << i;
    ties += d > 0;
  }
  EXPECT_GT(ties, 15000);
  // The segment-to-circle clearance likewise: a flat segment's four edges.
  int inside = 0;
  for (int i = 0; i < 5000; ++i) {
    PCBSegShape s;
    s.x1 = where(rng);
    s.y1 = where(rng);
    s.x2 = where(rng);
    s.y2 = where(rng);
    s.width = width(rng);
    s.endStyle = PCB_SEG_END_FLAT;
    const PCBCircleShape c = {where(rng), where(rng), width(rng)};
    PCBPoint ring[4];
    const PCBPoint e1 = {s.x1, s.y1}, e2 = {s.x2, s.y2};
    SegEndCorners(&s, &e1, s.width / 2, &ring[0], &ring[1]);
    SegEndCorners(&s, &e2, s.width / 2, &ring[3], &ring[2]);
    const PCBPoint centre = {c.cx, c.cy};
    double m = 1e6;
    for (int k = 0; k < 4; ++k) {
      PCBSegShape e;
      e.x1 = ring[k].x;
      e.y1 = ring[k].y;
      e.x2 = ring[(k + 1) % 4].x;
      e.y2 = ring[(k + 1) % 4].y;
      m = std::fmin(m, PointSegDistance(&centre, &e));
    }
    // A centre on the copper (by its place along and across the centre
    // line) is no gap at all.
    const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double ux = (s.x2 - s.x1) / length, uy = (s.y2 - s.y1) / length;
    const double along = (c.cx - s.x1) * ux + (c.cy - s.y1) * uy;
    const double across = (c.cx - s.x1) * -uy + (c.cy - s.y1) * ux;
    const bool onCopper = along > 1e-9 && along < length - 1e-9 && std::fabs(across) < s.width / 2 - 1e-9;
    inside += onCopper;
    double d = -1;
    ASSERT_EQ(1, SegCircleClearance(&s, &c, &d));
    EXPECT_EQ(onCopper || m - c.r < 0 ? 0.0 : m - c.r, d) << "circle " << i;
  }
  EXPECT_GT(inside, 100);
}

}  // namespace kernel_clearance_test

namespace kernel_overlap_steps_test {

// The overlap tests as their steps read, without the box tests by which
// the kernel passes over far shapes: the kernel must answer exactly this,
// code and contact point, for every pair.
double Diff(double a, double b) { return DiffBeyondTolerance(a, b, 1e-6); }

PCBSegShape Thin(double x1, double y1, double x2, double y2) {
  PCBSegShape s;
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  return s;
}

int StepsCircleSeg(const PCBCircleShape& c, const PCBSegShape& s, PCBPoint* p) {
  if (Diff(c.r, 0) < 0) return 0;
  const double dx = Diff(s.x2, s.x1), dy = Diff(s.y2, s.y1);
  PCBPoint f;
  if (dx == 0) {
    f = {s.x1, c.cy};
  } else if (dy == 0) {
    f = {c.cx, s.y1};
  } else {
    const double m = dy / dx, b = s.y1 - s.x1 * m;
    f.x = ((c.cy + c.cx / m) - b) / (m + 1.0 / m);
    f.y = m * f.x + b;
  }
  const double d2 = (f.x - c.cx) * (f.x - c.cx) + (f.y - c.cy) * (f.y - c.cy);
  const double r2 = c.r * c.r;
  if (Diff(d2, r2) > 0) return 0;
  const double e1 = (s.x1 - c.cx) * (s.x1 - c.cx) + (s.y1 - c.cy) * (s.y1 - c.cy);
  const double e2 = (s.x2 - c.cx) * (s.x2 - c.cx) + (s.y2 - c.cy) * (s.y2 - c.cy);
  if (Diff(r2, e1) == 0) return *p = {s.x1, s.y1}, 3;
  if (Diff(r2, e2) == 0) return *p = {s.x2, s.y2}, 3;
  if (Diff(e1, r2) < 0) return *p = {s.x1, s.y1}, 2;
  if (Diff(e2, r2) < 0) return *p = {s.x2, s.y2}, 2;
  if (Diff(f.x, std::fmin(s.x1, s.x2)) < 0 || Diff(f.x, std::fmax(s.x1, s.x2)) > 0 ||
      Diff(f.y, std::fmin(s.y1, s.y2)) < 0 || Diff(f.y, std::fmax(s.y1, s.y2)) > 0) {
    return 0;
  }
  *p = f;
  return Diff(r2, d2) == 0 ? 3 : 2;
}

struct Parts {
  PCBSegShape e1, e2, cap1, cap2;
  PCBCircleShape c1, c2;
  explicit Parts(const PCBSegShape& s) {
    SegOutlineEdges(&s, &e1, &e2);
    cap2 = Thin(e1.x2, e1.y2, e2.x1, e2.y1);
    cap1 = Thin(e1.x1, e1.y1, e2.x2, e2.y2);
    c1 = {s.x1, s.y1, s.width / 2};
    c2 = {s.x2, s.y2, s.width / 2};
  }
};

bool StepsInside(const Parts& a, const Parts& b) {
  const PCBPoint corners[4] = {{a.e1.x1, a.e1.y1}, {a.e1.x2, a.e1.y2}, {a.e2.x1, a.e2.y1}, {a.e2.x2, a.e2.y2}};
  for (const PCBPoint& c : corners) {
    if (!PointInSegOutline(&c, &b.e1, &b.e2)) return false;
  }
  return true;
}

int StepsEndsToEdges(int style, const Parts& ends, const Parts& edges, PCBPoint* p) {
  const PCBSegShape* targets[2] = {&edges.e1, &edges.e2};
  if (style == 1) {
    for (const PCBCircleShape* c : {&ends.c1, &ends.c2}) {
      for (const PCBSegShape* e : targets) {
        if (int r = StepsCircleSeg(*c, *e, p)) return r;
      }
    }
  } else if (style == 2) {
    for (const PCBSegShape* cap : {&ends.cap2, &ends.cap1}) {
      for (const PCBSegShape* e : targets) {
        if (LineSegIntersect(cap, e, p)) return 2;
      }
    }
  }
  return 0;
}

int StepsSegSeg(const PCBSegShape& a, const PCBSegShape& b, PCBPoint* p) {
  const Parts pa(a), pb(b);
  for (const PCBSegShape* ea : {&pa.e1, &pa.e2}) {
    for (const PCBSegShape* eb : {&pb.e1, &pb.e2}) {
      if (LineSegIntersect(ea, eb, p)) return 2;
    }
  }
  if (int r = StepsEndsToEdges(a.endStyle, pa, pb, p)) return r;
  if (int r = StepsEndsToEdges(b.endStyle, pb, pa, p)) return r;
  if (a.endStyle != 0 && b.endStyle != 0) {
    if (a.endStyle == 1 && b.endStyle == 1) {
      for (const PCBCircleShape* ca : {&pa.c1, &pa.c2}) {
        for (const PCBCircleShape* cb : {&pb.c1, &pb.c2}) {
          if (int r = CircleCircleOverlap(ca, cb, p)) return r;
        }
      }
    } else if (a.endStyle == 1 || b.endStyle == 1) {
      const Parts& round = a.endStyle == 1 ? pa : pb;
      const Parts& flat = a.endStyle == 1 ? pb : pa;
      for (const PCBCircleShape* c : {&round.c1, &round.c2}) {
        for (const PCBSegShape* cap : {&flat.cap2, &flat.cap1}) {
          if (int r = StepsCircleSeg(*c, *cap, p)) return r;
        }
      }
    } else {
      for (const PCBSegShape* ca : {&pa.cap2, &pa.cap1}) {
        for (const PCBSegShape* cb : {&pb.cap2, &pb.cap1}) {
          if (LineSegIntersect(ca, cb, p)) return 2;
        }
      }
    }
  }
  if (StepsInside(pa, pb)) return *p = {a.x1, a.y1}, 2;
  if (StepsInside(pb, pa)) return *p = {b.x1, b.y1}, 2;
  return 0;
}

// Pairs placed at the edge of what the tolerant steps can see: side by
// side, end to end and across, a gap drawn from values about the reach of
// the tolerance (squares compared to 1e-6 see 1e-3 for ends of no width),
// widths down to none, along an axis or within the tolerance of one, and
// long segments crossing just beyond an end.
class NearPairs {
 public:
  explicit NearPairs(unsigned seed) : rng_(seed) {}
  double U(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  double Gap() {
    static const double gaps[] = {0,      1e-7,   -1e-7,    5e-7,    9.9e-7, 1.1e-6, 1e-5,   5e-4,   9.99e-4,
                                  1e-3,   1.001e-3, 1.5e-3, 1.99e-3, 2e-3,   2.01e-3, 2.5e-3, 3e-3, -1e-3};
    return Pick(3) == 0 ? U(-3e-3, 4e-3) : gaps[Pick(static_cast<int>(std::size(gaps)))];
  }
  double Width() {
    static const double widths[] = {0, 0, 1e-7, 2e-6, 0.001, 0.01, 0.2};
    return Pick(2) ? widths[Pick(static_cast<int>(std::size(widths)))] : U(0, 0.3);
  }
  PCBSegShape Segment(double x, double y, double length, double angle, double width) {
    PCBSegShape s = Thin(x, y, x + length * std::cos(angle), y + length * std::sin(angle));
    switch (Pick(6)) {
      case 0: s.x2 = s.x1; break;         // vertical
      case 1: s.y2 = s.y1; break;         // horizontal
      case 2: s.x2 = s.x1 + 5e-7; break;  // vertical within the tolerance
      case 3: s.y2 = s.y1 + 2e-6; break;  // just beyond it
      default: break;
    }
    s.width = width;
    s.endStyle = Pick(5) == 0 ? 0 : 1 + Pick(2);
    return s;
  }
  void Pair(PCBSegShape* a, PCBSegShape* b) {
    const double angle = U(0, 6.3);
    *a = Segment(U(-1, 1), U(-1, 1), Pick(8) == 0 ? 0 : U(0, 2), angle, Width());
    const double ha = std::fabs(a->width) / 2, wb = Width(), g = Gap();
    const double ux = a->x2 - a->x1, uy = a->y2 - a->y1, len = std::hypot(ux, uy);
    const double nx = len > 0 ? -uy / len : 0, ny = len > 0 ? ux / len : 1;
    switch (Pick(4)) {
      case 0: {  // side by side, parallel or nearly so
        const double off = ha + wb / 2 + g, t = U(-0.5, 1.5);
        *b = Segment(a->x1 + t * ux + off * nx, a->y1 + t * uy + off * ny, U(0, 2), angle + U(-1e-3, 1e-3), wb);
        break;
      }
      case 1: {  // beyond end 2, in any direction
        const double dir = U(0, 6.3), off = ha + wb / 2 + g;
        *b = Segment(a->x2 + off * std::cos(dir), a->y2 + off * std::sin(dir), U(0, 2), dir + U(-1.5, 1.5), wb);
        break;
      }
      case 2: {  // across the line just beyond end 2, long ones included
        const double scale = Pick(3) == 0 ? 1500 : 1;
        *a = Segment(a->x1 * scale, a->y1 * scale, U(0.5, 2) * scale, angle, a->width);
        a->endStyle = Pick(2) ? 0 : 2;
        const double ax = a->x2 - a->x1, ay = a->y2 - a->y1;
        const double t = 1 + U(-2e-6, 2e-6), half = U(0.01, 1);
        const double cx = a->x1 + t * ax, cy = a->y1 + t * ay, k = half / std::hypot(ax, ay);
        *b = Thin(cx + k * ay, cy - k * ax, cx - k * ay, cy + k * ax);
        b->width = Pick(2) ? 0 : wb;
        b->endStyle = Pick(3);
        break;
      }
      default:  // anywhere in a small square
        *b = Segment(a->x1 + U(-0.02, 0.02), a->y1 + U(-0.02, 0.02), U(0, 0.02), U(0, 6.3), wb);
        break;
    }
  }

 private:
  std::mt19937_64 rng_;
};

TEST(BoardSegSegOverlap, EqualsTheStepsWithoutBoxTests) {
  NearPairs gen(104);
  int touching = 0, crossing = 0, apart = 0;
  for (int i = 0; i < 200000; ++i) {
    PCBSegShape a, b;
    gen.Pair(&a, &b);
    PCBPoint p = {-7, -7}, q = {-7, -7};
    const int steps = StepsSegSeg(a, b, &p);
    ASSERT_EQ(steps, SegSegOverlap(&a, &b, &q)) << "pair " << i << " a " << a.x1 << " " << a.y1 << " " << a.x2
                                                 << " " << a.y2 << " w " << a.width << " style " << a.endStyle
                                                 << " b " << b.x1 << " " << b.y1 << " " << b.x2 << " " << b.y2
                                                 << " w " << b.width << " style " << b.endStyle;
    ASSERT_EQ(p.x, q.x) << "pair " << i;
    ASSERT_EQ(p.y, q.y) << "pair " << i;
    touching += steps == 3;
    crossing += steps == 2;
    apart += steps == 0;
  }
  // Both sides of the reach are exercised.
  EXPECT_GT(touching, 1000);
  EXPECT_GT(crossing, 20000);
  EXPECT_GT(apart, 20000);
}

TEST(BoardCircleOverlap, SegmentEqualsTheStepsWithoutBoxTests) {
  NearPairs gen(1041);
  int met = 0;
  for (int i = 0; i < 100000; ++i) {
    PCBSegShape a, b;
    gen.Pair(&a, &b);
    // A circle about b's first end, its radius reaching about to a (by the
    // exact distance), or of no radius or one within the tolerance of 0.
    const double ux = a.x2 - a.x1, uy = a.y2 - a.y1, l2 = ux * ux + uy * uy;
    double t = l2 > 0 ? ((b.x1 - a.x1) * ux + (b.y1 - a.y1) * uy) / l2 : 0;
    t = std::fmin(1, std::fmax(0, t));
    const double exact = std::hypot(b.x1 - a.x1 - t * ux, b.y1 - a.y1 - t * uy);
    const double r = gen.Pick(4) == 0 ? gen.U(-2e-6, 2e-6) : std::fmax(0, exact - gen.Gap());
    const PCBCircleShape c = {b.x1, b.y1, r};
    PCBPoint p = {-7, -7}, q = {-7, -7};
    const int steps = StepsCircleSeg(c, a, &p);
    ASSERT_EQ(steps, CircleSegOverlap(&c, &a, &q)) << "case " << i;
    ASSERT_EQ(p.x, q.x) << "case " << i;
    ASSERT_EQ(p.y, q.y) << "case " << i;
    met += steps != 0;
  }
  EXPECT_GT(met, 5000);
}

}  // namespace kernel_overlap_steps_test
