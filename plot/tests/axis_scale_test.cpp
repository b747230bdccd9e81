// Tick values and nice scales, worked by hand from the tick and scaling
// rules (each case notes the arithmetic).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/model/axis_ticks.h"
#include "plot/model/nice_scale.h"
#include "plot/model/plot_records.h"

namespace {
namespace axis_scale_test {

// An axis that lives as long as the test program.
const PlotAxis& Ranged(double lo, double hi, int divisions, int log, double mantissa = 1) {
  auto* made = new PlotAxis(nullptr);
  PlotAxis& a = *made;
  a.rangeMode = kRangeAuto;
  a.worldStart = a.rangeMin = lo;
  a.worldEnd = a.rangeMax = hi;
  a.divisions = divisions;
  a.logScale = static_cast<std::int16_t>(log);
  a.stepMantissa = mantissa;
  a.deviceStart = 0;
  a.deviceEnd = 600;
  return a;
}

std::vector<double> Ticks(const PlotAxis& a) {
  std::vector<double> v;
  for (int i = 0; i <= a.divisions; ++i) v.push_back(AxisTickValue(a, i));
  return v;
}

TEST(AxisTicks, LinearAndLogarithmicTickValues) {
  struct Case {
    const char* name;
    const PlotAxis& axis;
    std::vector<double> ticks;
  } cases[] = {
      {"linear 0..10 / 5", Ranged(0, 10, 5, 0, 2), {0, 2, 4, 6, 8, 10}},
      // 3 decades, 1 division each: 10^i.
      {"log 1..1000 / 3", Ranged(1, 1000, 3, 1), {1, 10, 100, 1000}},
      // 2 per decade: the odd ticks are 3 times the decade.
      {"log 1..1000 / 6", Ranged(1, 1000, 6, 1), {1, 3, 10, 30, 100, 300, 1000}},
      // One decade of 9: |base| * (i + 1).
      {"log 1..10 / 9", Ranged(1, 10, 9, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // 5 per decade: 2k times the decade.
      {"log 1..100 / 10", Ranged(1, 100, 10, 1), {1, 2, 4, 6, 8, 10, 20, 40, 60, 80, 100}},
  };
  for (const Case& c : cases) {
    std::vector<double> got = Ticks(c.axis);
    ASSERT_EQ(got.size(), c.ticks.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.ticks[i], 1e-9 * c.ticks[i] + 1e-12) << c.name << " tick " << i;
  }
  // No divisions: one tick, in the middle.
  const PlotAxis& none = Ranged(0, 10, 0, 0);
  EXPECT_NEAR(AxisTickValue(none, 0), 5, 1e-12);
  EXPECT_EQ(AxisTickPositionRaw(none, 0), 300);
  // Positions on the log axis of six divisions: 10 is a third of the way.
  const PlotAxis& six = Ranged(1, 1000, 6, 1);
  EXPECT_EQ(AxisTickPosition(six, 2), 200);
  EXPECT_EQ(AxisTickPosition(six, 6), 600);
}

struct Scale {
  const char* name;
  int log;
  double a, b;
  int wanted;
  double low, high;
  int divisions;
  double mantissa;
};

TEST(NiceScaleTest, WorkedCases) {
  const Scale cases[] = {
      // k from 2 to 6 for 4 wanted: k = 2 takes step 0.5 (0..1, waste 0.26);
      // k = 5 with step 0.2 wastes as little and is nearer 4: 0..1 / 5.
      {"0.13..0.87 / 4", 0, 0.13, 0.87, 4, 0, 1, 5, 2},
      // k = 5 to 12: k = 8 with step 50 fits -200..200 exactly (waste 40).
      {"-180..180 / 8", 0, -180, 180, 8, -200, 200, 8, 5},
      {"0..10 / 5", 0, 0, 10, 5, 0, 10, 5, 2},
      // Falling inputs give falling ends.
      {"10..0 / 5", 0, 10, 0, 5, 10, 0, 5, 2},
      // 5..5 widens to 2.5 - 1e-6 .. 7.5 + 1e-6; k = 6 with step 1 gives 2..8
      // and wins over k = 3 (step 2, same waste) by being nearer 5.
      {"5..5 / 5", 0, 5, 5, 5, 2, 8, 6, 10},
      // One division over 0: two divisions of 10 fit, reported as one.
      {"-3..7 / 1", 0, -3, 7, 1, -10, 10, 1, 10},
      // 3 decades: 2/3 * 3 = 2 < 10, 1.5 * 3 < 10, 7.5 * 3 >= 10: 6 divisions.
      {"log 1..1000 / 10", 1, 1, 1000, 10, 1, 1000, 6, std::sqrt(10.0)},
      // 20..50: one decade 10..100 of 90, 9 divisions.
      {"log 20..50 / 4", 1, 20, 50, 4, 10, 100, 9, std::pow(10.0, 1.0 / 9)},
      {"log -0.001..-1 / 3", 1, -0.001, -1, 3, -0.001, -1, 3, 10},
      // 0.5..0.7: 10^floor(-0.30) = 0.1 .. 10^ceil(-0.15) = 1, one decade of
      // 0.9 = 9 steps of 0.1.
      {"log 0.5..0.7 / 4", 1, 0.5, 0.7, 4, 0.1, 1, 9, std::pow(10.0, 1.0 / 9)},
  };
  for (const Scale& c : cases) {
    double low = 0, high = 0, mantissa = 0;
    std::int32_t divisions = 0;
    AxisNiceScale(c.log, c.a, c.b, c.wanted, &low, &high, &divisions, &mantissa);
    EXPECT_NEAR(low, c.low, 1e-9 * std::fabs(c.low) + 1e-12) << c.name;
    EXPECT_NEAR(high, c.high, 1e-9 * std::fabs(c.high) + 1e-12) << c.name;
    EXPECT_EQ(divisions, c.divisions) << c.name;
    EXPECT_NEAR(mantissa, c.mantissa, 1e-9) << c.name;
  }
  // 0..0 widens to -1e-6..1e-6 and keeps those ends.
  double low, high, mantissa;
  std::int32_t divisions;
  AxisNiceScale(0, 0, 0, 4, &low, &high, &divisions, &mantissa);
  EXPECT_NEAR(low, -1e-6, 1e-15);
  EXPECT_NEAR(high, 1e-6, 1e-15);
  EXPECT_EQ(divisions, 4);
}

}  // namespace axis_scale_test
}  // namespace
