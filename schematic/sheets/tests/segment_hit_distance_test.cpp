// Hit records rank a segment by its distance to the line itself: a point
// inside a diagonal segment's box but off the line is not at distance 0.
#include <gtest/gtest.h>

#include "schematic/sheets/wire.h"

namespace {

TEST(SegmentHitDistance, MeasuredToTheSegmentNotItsBox) {
  const CSchPoint a(0, 0);
  CWireConnPoint s(&a);
  s.SetEnd(CSchPoint(100, 100));
  const struct {
    CSchPoint p;
    int distance;
  } cases[] = {
      {CSchPoint(60, 40), 14},  // |60 - 40| / sqrt(2) = 14.14
      {CSchPoint(50, 50), 0},   // on the line
      {CSchPoint(0, 30), 21},   // 30 / sqrt(2) = 21.2
  };
  for (const auto& c : cases) EXPECT_EQ(c.distance, s.HitDistance(&c.p)) << c.p.x << "," << c.p.y;
  EXPECT_EQ(2147483647, s.HitDistance(nullptr));
}

}  // namespace
