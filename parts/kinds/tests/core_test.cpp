#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "parts/kinds/core.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {

// Each test starts from the core's defaults in the work copy
// (MS 1e6, A 1000, C 0.2, K 500).
class CoreEquations : public ::testing::Test {
 protected:
  void SetUp() override {
    coreResetTable();
    workCopy().reset();
    ASSERT_TRUE(workCopy().refresh(coreParamTable, CORE_PARAM_COUNT));
  }
  void TearDown() override { workCopy().reset(); }
  static void Set(int index, double value) { workCopy().params[index].value = value; }
};

std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

struct Move {
  double m1, h1, h2;  // m1 as a share of MS
};

// Moves on both sides of zero field, rising and falling, from the virgin
// state, from states above and below the anhysteretic curve, and through
// zero field.
const std::vector<Move> kMoves = {
    {0, 0, 3000},       {0, 0, 150},          {0.2, 0, 3000},      {0.6, 5000, 1000},
    {0.6, 5000, 0},     {0.6, 5000, -5000},   {-0.6, -5000, 5000}, {-0.2, -100, -4000},
    {0.3, 200, 4000},   {0.8, 8000, 7000},    {0.1, 4000, 100},    {0.45, 800, 20000},
    {-0.3, 3000, -200}, {0, 0, -2500},        {0.5, 1000, 1000},
};

TEST_F(CoreEquations, IrreversibleMagnetizationEqualsAnIntegrationOfItsSlope) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("scipy")) << "python3-scipy is not installed";
  struct Values {
    double ms, a, k;
  };
  const std::vector<Values> sets = {{1e6, 1000, 500}, {1.6e6, 30, 20}, {5e5, 2000, 3000}};
  kstv::testing::TestDir t;
  std::string cases;
  std::vector<double> ours;
  for (const Values& v : sets) {
    Set(CORE_MS, v.ms);
    Set(CORE_A, v.a);
    Set(CORE_K, v.k);
    for (const Move& mv : kMoves) {
      double slope = 0;
      ours.push_back(coreIrreversible(mv.m1 * v.ms, mv.h1, mv.h2, &slope));
      cases += Num(v.ms) + " " + Num(v.a) + " " + Num(v.k) + " " + Num(mv.m1 * v.ms) + " " + Num(mv.h1) + " " +
               Num(mv.h2) + "\n";
    }
  }
  t.write("cases.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/parts/kinds/tests/core_reference.py";
  std::string out;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("cases.txt")}, &out, true))
      << out.substr(0, 2000);
  std::istringstream lines(out);
  for (size_t i = 0; i < ours.size(); ++i) {
    double expected = 0;
    ASSERT_TRUE(lines >> expected) << "reference stopped at case " << i;
    // The exponential integral's 15-level continued fraction is good to a few
    // parts in a million near -1, which bounds the agreement.
    const double scale = sets[i / kMoves.size()].ms;
    EXPECT_NEAR(expected, ours[i], 1e-5 * scale) << "case " << i;
  }
}

TEST_F(CoreEquations, SlopeIsTheRightHandSideOfTheEquationAtTheEnd) {
  // dM/dH = (Man - M) / (d K) where the walls move; 0 where they do not.
  double slope = 0;
  const double m2 = coreIrreversible(0, 0, 3000, &slope);
  const double man = 1e6 * 3000 / 4000.0;
  EXPECT_NEAR((man - m2) / 500, slope, 1e-9 * std::fabs(slope));
  // From above the anhysteretic curve a rising field moves nothing.
  slope = 7;
  EXPECT_EQ(6e5, coreIrreversible(6e5, 100, 200, &slope));
  EXPECT_EQ(0, slope);
  // No move at all keeps the slope given.
  slope = 7;
  EXPECT_EQ(3e5, coreIrreversible(3e5, 400, 400, &slope));
  EXPECT_EQ(7, slope);
}

TEST_F(CoreEquations, IrreversibleMagnetizationIsOdd) {
  for (const Move& mv : kMoves) {
    double s1 = 0, s2 = 0;
    const double up = coreIrreversible(mv.m1 * 1e6, mv.h1, mv.h2, &s1);
    const double down = coreIrreversible(-mv.m1 * 1e6, -mv.h1, -mv.h2, &s2);
    EXPECT_NEAR(-up, down, 1e-9 * 1e6) << mv.m1 << " " << mv.h1 << " " << mv.h2;
    EXPECT_NEAR(s1, s2, 1e-9 * std::fabs(s1) + 1e-12);
  }
}

TEST_F(CoreEquations, WithoutPinningTheMagnetizationIsAnhysteretic) {
  Set(CORE_K, 0);
  // Man = MS H / (A + |H|), dMan/dH = MS A / (A + |H|)^2, by hand.
  const struct {
    double h, man, slope;
  } table[] = {{0, 0, 1000}, {1000, 5e5, 250}, {-3000, -7.5e5, 62.5}, {9000, 9e5, 10}};
  for (const auto& row : table) {
    double slope = 0;
    EXPECT_DOUBLE_EQ(row.man, coreIrreversible(123, 55, row.h, &slope)) << row.h;
    EXPECT_DOUBLE_EQ(row.slope, slope) << row.h;
    EXPECT_DOUBLE_EQ(row.man, coreAnhysteretic(row.h, &slope));
    EXPECT_DOUBLE_EQ(row.slope, slope);
  }
}

TEST(CoreLoop, FieldRunsTheVirginCurveAndTheLoopEndingAtThePeak) {
  // j: 0 -> 0, 50 -> half way up, 100 -> peak, 200 -> 0, 300 -> -peak,
  // 400 -> 0, 500 -> +peak exactly.
  const double hpk = 1.7;
  const struct {
    int j;
    double h;
  } table[] = {{0, 0},        {50, 0.85},   {99, 1.683}, {100, 1.7}, {150, 0.85}, {199, 0.017},
               {200, 0},      {250, -0.85}, {300, -1.7}, {350, -0.85}, {400, 0},  {450, 0.85}};
  for (const auto& row : table) EXPECT_NEAR(row.h, coreLoopField(row.j, hpk), 1e-12) << row.j;
  EXPECT_EQ(hpk, coreLoopField(500, hpk));
}

}  // namespace
