// Random shapes and placements against independent answers: shapely for
// overlaps and exact distances, numpy 3x3 matrices for placements. The test
// writes the cases, runs geometry_reference.py with Debian's Python and
// compares its answers with the kernel's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/geometry/placement.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace reference_test {

// Each test draws seeded random cases, writes them as text lines tagged with a letter and an
// index, and hands the whole batch to the script in one run. The answers come back in a map keyed
// by the same tag and index, and a second loop replays each stored case through the kernel and
// compares. The shapes are therefore kept in vectors beside the text, in the same order. Numbers
// travel as decimal text with enough digits to be read back exactly, so the comparison does not
// measure the printing.
constexpr int kSegmentPairs = 10000;
constexpr int kPoints = 2000;
constexpr int kPlacements = 2000;
// Pairs this near to touching (by the exact clearance) are left out of the
// overlap comparison: the tolerance of one micro-inch decides them, and
// shapely's round caps are polygons 64 segments a quarter.
constexpr double kNearTouching = 1e-3;

// Seventeen significant digits bring a double back bit for bit; the six of a plain "%g" would
// swamp the 1e-9 comparisons. The longest finite result, such as -1.2345678901234567e-300, has 24
// characters, so the buffer has room to spare.
std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The engine is seeded once, so a case depends on the draws before it: adding, removing or
// reordering a draw changes the cases that follow in that test.
class Cases {
 public:
  explicit Cases(unsigned seed) : rng_(seed) {}
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
  // The distribution includes both bounds, hence n - 1; n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A segment in the 2-inch square: now and then vertical or horizontal, as
  // traces mostly are.
  PCBSegShape Segment() {
    PCBSegShape s;
    // All four coordinates are drawn again when the ends come closer than 0.01, which snapping one
    // axis can cause. Callers rely on this: the circle test divides by the segment's length.
    do {
      s.x1 = Uniform(0, 2);
      s.y1 = Uniform(0, 2);
      s.x2 = Uniform(0, 2);
      s.y2 = Uniform(0, 2);
      const int kind = Pick(10);
      // Kind 0 gives a vertical and kind 1 a horizontal segment, about one in ten each.
      if (kind == 0) s.x2 = s.x1;
      if (kind == 1) s.y2 = s.y1;
    } while (std::hypot(s.x2 - s.x1, s.y2 - s.y1) < 0.01);
    s.width = Uniform(0.01, 0.5);
    s.endStyle = Pick(2) ? PCB_SEG_END_ROUND : PCB_SEG_END_FLAT;
    return s;
  }

  PCBPlacement Placement() {
    PCBPlacement p;
    p.orgx = Uniform(-3, 3);
    p.orgy = Uniform(-3, 3);
    p.dx = Uniform(-3, 3);
    p.dy = Uniform(-3, 3);
    // About a quarter of the placements turn by exactly 0, 90, 180 or 270 degrees; the others go
    // up to two full turns either way, so angles outside 0 to 360 are covered too.
    p.a = Pick(4) == 0 ? 90.0 * Pick(4) : Uniform(-720, 720);
    // The scale stays above zero, so no shape collapses to a point.
    p.s = Uniform(0.2, 4);
    p.m = Pick(2);
    return p;
  }

 private:
  std::mt19937_64 rng_;
};

// The script reads its fields by position, so the order here, with the end style last as a number,
// is part of the format.
std::string Fields(const PCBSegShape& s) {
  return Num(s.x1) + " " + Num(s.y1) + " " + Num(s.x2) + " " + Num(s.y2) + " " + Num(s.width) + " " +
         std::to_string(s.endStyle);
}
// The flag isf is not sent; Placement() leaves it at its default.
std::string Fields(const PCBPlacement& p) {
  return Num(p.orgx) + " " + Num(p.orgy) + " " + Num(p.dx) + " " + Num(p.dy) + " " + Num(p.a) + " " + Num(p.s) +
         " " + std::to_string(p.m);
}

// Runs the reference script on the cases; its answer lines by "kind n".
std::map<std::string, std::vector<double>> Answers(const std::string& cases) {
  kstv::testing::TestDir t;
  t.write("work/cases.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/board/geometry/tests/geometry_reference.py";
  std::string out;
  const int rc = kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/cases.txt")}, &out, true);
  // This function returns a value, so gtest's fatal ASSERT macros cannot be used here. After a
  // failed run the tests stop at the first case that has no answer.
  EXPECT_EQ(0, rc) << out.substr(0, 2000);
  std::map<std::string, std::vector<double>> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind, n;
    in >> kind >> n;
    std::vector<double> values;
    double v = 0;
    while (in >> v) values.push_back(v);
    // A line "O 17 1 -0.02" is stored under "O 17" as {1, -0.02}. Values end at the first word
    // that is not a number, and a repeated key keeps its last line.
    answers[kind + " " + n] = values;
  }
  return answers;
}

class BoardGeometryReference : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body.
  void SetUp() override {
    // The test command installs both; without them these checks cannot run,
    // which is a broken set-up, not a pass.
    ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
    ASSERT_TRUE(kstv::testing::PythonHasModule("numpy")) << "python3-numpy is not installed";
  }
};

TEST_F(BoardGeometryReference, ThickSegmentPairsAgainstShapely) {
  Cases gen(20261230);
  std::vector<std::pair<PCBSegShape, PCBSegShape>> pairs;
  std::string cases;
  for (int i = 0; i < kSegmentPairs; ++i) {
    // The two Segment() calls may run in either order. The text is made from the stored pair, so
    // script and kernel still see the same first and second segment.
    pairs.emplace_back(gen.Segment(), gen.Segment());
    cases += "O " + std::to_string(i) + " " + Fields(pairs.back().first) + " " + Fields(pairs.back().second) + "\n";
  }
  const auto answers = Answers(cases);
  int compared = 0, overlapping = 0, skipped = 0, wrongOverlap = 0, wrongClearance = 0;
  for (int i = 0; i < kSegmentPairs; ++i) {
    const auto it = answers.find("O " + std::to_string(i));
    ASSERT_NE(answers.end(), it) << "no answer for pair " << i;
    ASSERT_EQ(2u, it->second.size());
    const bool intersects = it->second[0] != 0;
    const double exact = it->second[1];
    // The exact clearance is signed, negative for overlapping shapes. A pair at 0.0004 or -0.0004
    // is skipped, and its clearance goes unchecked as well; one at -0.02 is compared.
    if (std::fabs(exact) < kNearTouching) {
      ++skipped;
      continue;
    }
    ++compared;
    const PCBSegShape& a = pairs[i].first;
    const PCBSegShape& b = pairs[i].second;
    PCBPoint p;
    const int overlap = SegSegOverlap(&a, &b, &p);
    if (intersects) ++overlapping;
    // The counter rises only on a mismatch, because && stops early. Ten pairs are printed in full,
    // and the check after the loop still gives the total.
    if ((overlap != 0) != intersects && ++wrongOverlap <= 10) {
      ADD_FAILURE() << "pair " << i << ": overlap " << overlap << ", shapely " << intersects << "\n  "
                    << Fields(a) << "\n  " << Fields(b);
    }
    // No expected clearance is negative, so a call that leaves d untouched cannot pass.
    double d = -1;
    ASSERT_EQ(1, SegSegClearance(&a, &b, &d));
    // The kernel reports 0 for overlapping shapes, so an exact -0.02 is expected as 0.
    const double expected = exact < 0 ? 0.0 : exact;
    if (std::fabs(d - expected) > 1e-8 && ++wrongClearance <= 10) {
      ADD_FAILURE() << "pair " << i << ": clearance " << Num(d) << ", exact " << Num(expected) << "\n  "
                    << Fields(a) << "\n  " << Fields(b);
    }
  }
  EXPECT_EQ(0, wrongOverlap);
  EXPECT_EQ(0, wrongClearance);
  // The random pairs must exercise both answers and skip only a few.
  EXPECT_GT(overlapping, compared / 5);
  EXPECT_LT(overlapping, compared * 4 / 5);
  // Fewer than 200 of the 10000 pairs may be skipped.
  EXPECT_LT(skipped, kSegmentPairs / 50);
}

TEST_F(BoardGeometryReference, SegmentCircleClearanceAgainstShapely) {
  Cases gen(104);
  std::vector<std::pair<PCBSegShape, PCBCircleShape>> cases;
  std::string text;
  for (int i = 0; i < kPoints; ++i) {
    const PCBSegShape s = gen.Segment();
    PCBCircleShape c = {gen.Uniform(-0.5, 2.5), gen.Uniform(-0.5, 2.5), gen.Uniform(0.001, 0.3)};
    if (i % 2 == 0) {
      // Half of the circles near or on the segment: a point along it, moved
      // sideways by up to the width.
      const double t = gen.Uniform(-0.2, 1.2), side = gen.Uniform(-s.width, s.width);
      const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
      // The sideways step follows the segment's direction turned by 90 degrees. For (0,0) to (2,0)
      // with t = 0.25 and side = 0.1, the centre is (0.5, 0.1). A t below 0 or above 1 puts it
      // beyond an end.
      c.cx = s.x1 + t * (s.x2 - s.x1) - side * (s.y2 - s.y1) / length;
      c.cy = s.y1 + t * (s.y2 - s.y1) + side * (s.x2 - s.x1) / length;
      // The width is at least 0.01, so the upper bound is at least 0.0025 and stays above the
      // lower one.
      c.r = gen.Uniform(0.001, s.width / 4);
    }
    cases.emplace_back(s, c);
    text += "K " + std::to_string(i) + " " + Fields(s) + " " + Num(c.cx) + " " + Num(c.cy) + " " + Num(c.r) + "\n";
  }
  const auto answers = Answers(text);
  int onCopper = 0, apart = 0;
  for (int i = 0; i < kPoints; ++i) {
    const auto it = answers.find("K " + std::to_string(i));
    ASSERT_NE(answers.end(), it);
    ASSERT_EQ(1u, it->second.size());
    const double exact = it->second[0];
    const double expected = exact < 0 ? 0.0 : exact;
    double d = -1;
    ASSERT_EQ(1, SegCircleClearance(&cases[i].first, &cases[i].second, &d));
    EXPECT_NEAR(expected, d, 1e-8) << "case " << i << ": " << Fields(cases[i].first) << " circle "
                                   << Num(cases[i].second.cx) << " " << Num(cases[i].second.cy) << " "
                                   << Num(cases[i].second.r);
    // A circle whose centre lies on the flat copper, by shapely's distance.
    onCopper += cases[i].first.endStyle == PCB_SEG_END_FLAT && exact + cases[i].second.r == 0.0;
    apart += exact > 0;
  }
  // More than 100 centres on flat copper and more than 400 circles clear of it, so neither branch
  // of the clearance goes untested.
  EXPECT_GT(onCopper, kPoints / 20);
  EXPECT_GT(apart, kPoints / 5);
}

TEST_F(BoardGeometryReference, PointsAgainstShapelyAndNumpy) {
  Cases gen(7);
  std::vector<std::pair<PCBPoint, PCBSegShape>> cases;
  std::string text;
  for (int i = 0; i < kPoints; ++i) {
    const PCBPoint p = {gen.Uniform(-1, 3), gen.Uniform(-1, 3)};
    cases.emplace_back(p, gen.Segment());
    const PCBSegShape& s = cases.back().second;
    // Width and end style are left out: the distance is to the centre line.
    text += "D " + std::to_string(i) + " " + Num(p.x) + " " + Num(p.y) + " " + Num(s.x1) + " " + Num(s.y1) + " " +
            Num(s.x2) + " " + Num(s.y2) + "\n";
  }
  const auto answers = Answers(text);
  for (int i = 0; i < kPoints; ++i) {
    const auto it = answers.find("D " + std::to_string(i));
    ASSERT_NE(answers.end(), it);
    const PCBPoint& p = cases[i].first;
    const PCBSegShape& s = cases[i].second;
    EXPECT_NEAR(it->second[0], PointSegDistance(&p, &s), 1e-8) << "point " << i;
    const PCBPoint end = {s.x1, s.y1};
    // The wrap below moves the angle a full turn towards the expected one: 359.99999995 against
    // 0.00000002 becomes -0.00000005, within the tolerance.
    double angle = DirectionAngle(&p, &end), expected = it->second[1];
    // 359.9999... and 0 are the same direction.
    if (std::fabs(angle - expected) > 180) angle += angle < expected ? 360 : -360;
    EXPECT_NEAR(expected, angle, 1e-7) << "direction " << i;
  }
}

TEST_F(BoardGeometryReference, PlacementsAgainstNumpyMatrices) {
  Cases gen(11);
  std::vector<PCBPlacement> points, arcs, inners, outers;
  std::vector<PCBPoint> where;
  std::vector<PCBArcShape> shapes;
  std::string text;
  for (int i = 0; i < kPlacements; ++i) {
    points.push_back(gen.Placement());
    where.push_back({gen.Uniform(-5, 5), gen.Uniform(-5, 5)});
    text += "T " + std::to_string(i) + " " + Fields(points.back()) + " " + Num(where.back().x) + " " +
            Num(where.back().y) + "\n";

    arcs.push_back(gen.Placement());
    PCBArcShape arc;
    arc.cx = gen.Uniform(-2, 2);
    arc.cy = gen.Uniform(-2, 2);
    arc.r = gen.Uniform(0.1, 2);
    arc.startAngle = gen.Uniform(0, 360);
    // The end may be smaller than the start; such an arc runs through 0 degrees.
    arc.endAngle = gen.Uniform(0, 360);
    arc.width = gen.Uniform(0.01, 0.1);
    shapes.push_back(arc);
    text += "A " + std::to_string(i) + " " + Fields(arcs.back()) + " " + Num(arc.cx) + " " + Num(arc.cy) + " " +
            Num(arc.r) + " " + Num(arc.startAngle) + " " + Num(arc.endAngle) + "\n";

    inners.push_back(gen.Placement());
    outers.push_back(gen.Placement());
    text += "C " + std::to_string(i) + " " + Fields(inners.back()) + " " + Fields(outers.back()) + " " +
            Num(where.back().x) + " " + Num(where.back().y) + "\n";
  }
  const auto answers = Answers(text);
  for (int i = 0; i < kPlacements; ++i) {
    const auto t = answers.find("T " + std::to_string(i));
    ASSERT_NE(answers.end(), t);
    // Transform works in place, so a copy is moved; where[i] is needed again for the composed
    // placement.
    PCBPoint q = where[i];
    q.Transform(&points[i]);
    EXPECT_NEAR(t->second[0], q.x, 1e-9) << "point " << i;
    EXPECT_NEAR(t->second[1], q.y, 1e-9) << "point " << i;

    const auto a = answers.find("A " + std::to_string(i));
    ASSERT_NE(answers.end(), a);
    PCBArcShape arc = shapes[i];
    // Taken before Transform overwrites the angles: moving, scaling, turning or mirroring must not
    // change how far the arc sweeps.
    const double sweep = arc.Sweep();
    arc.Transform(&arcs[i]);
    EXPECT_NEAR(a->second[0], arc.cx, 1e-9) << "arc " << i;
    EXPECT_NEAR(a->second[1], arc.cy, 1e-9) << "arc " << i;
    EXPECT_NEAR(a->second[2], arc.r, 1e-9) << "arc " << i;
    EXPECT_GE(arc.startAngle, 0.0);
    EXPECT_LT(arc.startAngle, 360.0);
    EXPECT_GE(arc.endAngle, 0.0);
    // The range is half open, so a full turn must come back as 0, not 360.
    EXPECT_LT(arc.endAngle, 360.0);
    EXPECT_NEAR(sweep, arc.Sweep(), 1e-7) << "arc " << i;
    PCBPoint s, e;
    arc.EndPoints(&s, &e);
    EXPECT_NEAR(a->second[3], s.x, 1e-8) << "arc start " << i;
    EXPECT_NEAR(a->second[4], s.y, 1e-8) << "arc start " << i;
    EXPECT_NEAR(a->second[5], e.x, 1e-8) << "arc end " << i;
    EXPECT_NEAR(a->second[6], e.y, 1e-8) << "arc end " << i;

    const auto c = answers.find("C " + std::to_string(i));
    ASSERT_NE(answers.end(), c);
    PCBPlacement composed;
    // The composed placement, applied once, must land where the script puts the point for the
    // inner and outer pair. The two roles cannot be swapped, since turns and offsets do not
    // commute.
    inners[i].Compose(&outers[i], &composed);
    PCBPoint r = where[i];
    r.Transform(&composed);
    EXPECT_NEAR(c->second[0], r.x, 1e-8) << "compose " << i;
    EXPECT_NEAR(c->second[1], r.y, 1e-8) << "compose " << i;
  }
}

}  // namespace reference_test
