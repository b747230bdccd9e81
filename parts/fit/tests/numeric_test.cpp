#include "parts/fit/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "parts/fit/tests/fit_reference.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "plot/model/plot_records.h"

namespace {

// The same functions as numeric_reference.py's, with their derivatives.
struct RootCase {
  const char* name;
  double (*f)(double);
  double (*df)(double);
  double x1, x2;
};
const RootCase kRoots[] = {
    {"tanh_half", [](double x) { return std::tanh(x) - 0.5; },
     [](double x) { return 1.0 / (std::cosh(x) * std::cosh(x)); }, -20, 20},
    {"cubic", [](double x) { return x * x * x - 2 * x - 5; }, [](double x) { return 3 * x * x - 2; }, 2, 3},
    {"cos_minus_x", [](double x) { return std::cos(x) - x; }, [](double x) { return -std::sin(x) - 1; }, 0, 1},
    {"exp_ten", [](double x) { return std::exp(x) - 10; }, [](double x) { return std::exp(x); }, 0, 5},
};

std::vector<std::string> RootLines() {
  std::vector<std::string> lines;
  for (const RootCase& c : kRoots)
    lines.push_back(std::string("root ") + c.name + " " + std::to_string(c.x1) + " " + std::to_string(c.x2));
  return lines;
}

class Numerics : public ::testing::Test {
 protected:
  void SetUp() override { KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("scipy"), "python3-scipy"); }
};

TEST_F(Numerics, BrentRootsAgreeWithScipy) {
  const std::vector<double> expected = ReferenceNumbers(RootLines());
  ASSERT_EQ(expected.size(), std::size(kRoots));
  for (size_t i = 0; i < std::size(kRoots); ++i) {
    const RootCase& c = kRoots[i];
    EXPECT_NEAR(ZBRENT(c.f, c.x1, c.x2, 1e-6), expected[i], 1e-6) << c.name;
  }
  // 0.5493 is atanh(0.5) = ln(3)/2.
  EXPECT_NEAR(ZBRENT(kRoots[0].f, -20, 20, 1e-6), 0.5 * std::log(3.0), 1e-6);
}

TEST_F(Numerics, SafeNewtonRootsAgreeWithScipy) {
  const std::vector<double> expected = ReferenceNumbers(RootLines());
  ASSERT_EQ(expected.size(), std::size(kRoots));
  for (size_t i = 0; i < std::size(kRoots); ++i) {
    const RootCase& c = kRoots[i];
    const auto funcd = [&c](double x, double* f, double* df) {
      *f = c.f(x);
      *df = c.df(x);
    };
    EXPECT_NEAR(rtsafe(funcd, c.x1, c.x2, 1e-10), expected[i], 1e-9) << c.name;
    // The bracket given the other way round finds the same root.
    EXPECT_NEAR(rtsafe(funcd, c.x2, c.x1, 1e-10), expected[i], 1e-9) << c.name;
  }
}

TEST(NumericRoots, AnUnbracketedRootGivesMinusOne) {
  const auto square = [](double x) { return x * x + 1; };
  EXPECT_EQ(ZBRENT(square, -1, 1, 1e-6), -1.0);
  const auto funcd = [](double x, double* f, double* df) {
    *f = x * x + 1;
    *df = 2 * x;
  };
  EXPECT_EQ(rtsafe(funcd, -1, 1, 1e-6), -1.0);
  // A root at an end is not bracketed for the safe Newton (product 0).
  EXPECT_EQ(rtsafe([](double x, double* f, double* df) { *f = x; *df = 1; }, 0, 1, 1e-6), -1.0);
}

TEST(NumericRoots, BrentWarnsWhenItsIterationsRunOut) {
  // A step at 0 with tolerance 0: the bracket shrinks around 0 but never
  // below 6e-8 of its end, so the 100 iterations run out.
  kstv::testdriver::ClearMessageBoxLog();
  const double x = ZBRENT([](double v) { return v > 0 ? 1.0 : -1.0; }, -1, std::sqrt(2.0), 0);
  EXPECT_LT(std::fabs(x), 1e-6);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Maximum number of iterations exceeded in ZBRENT"), std::string::npos);
}

TEST(NumericRoots, AtanhByRoot) {
  struct Case {
    double a, expected;
  } cases[] = {{1, 0}, {-1, 0}, {1.5, 0}, {0, 0}, {0.5, std::atanh(0.5)}, {-0.9, std::atanh(-0.9)},
               {0.999999, std::atanh(0.999999)}};
  for (const Case& c : cases) EXPECT_NEAR(atanhByRoot(c.a), c.expected, 1e-6) << c.a;
}

// The derivatives of numeric_reference.py's "ode" cases.
const std::map<std::string, double (*)(double, double)> kSlopes = {
    {"decay", [](double, double y) { return -2 * y; }},
    {"growth_x", [](double x, double y) { return x * y; }},
    {"constant", [](double, double) { return 1.0; }},
    {"logistic", [](double, double y) { return y * (1 - y); }},
};

TEST_F(Numerics, RungeKuttaAgreesWithScipy) {
  struct Case {
    const char* slope;
    double length, x0, y0;
  } cases[] = {{"decay", 1, 0, 1}, {"growth_x", 1.5, 0.5, 2}, {"logistic", 4, 0, 0.1}, {"constant", 2, 0, 0},
               {"decay", 0.01, 3, -4}};
  std::vector<std::string> lines;
  for (const Case& c : cases)
    lines.push_back(std::string("ode ") + c.slope + " " + std::to_string(c.length) + " " + std::to_string(c.x0) +
                    " " + std::to_string(c.y0));
  const std::vector<double> expected = ReferenceNumbers(lines);
  ASSERT_EQ(expected.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    double (*slope)(double, double) = kSlopes.at(c.slope);
    const double y = integrateRK([slope](double x, double v, bool*) { return slope(x, v); }, c.length, c.x0, c.y0);
    // The step control keeps each step's Euler-to-RK4 difference within 1 %
    // of y, so (h L)^2/2 <= 0.01 and the RK4 error per step is about
    // (h L)^5/120 < 5e-7 relative: 1e-4 of the value bounds a few dozen steps.
    EXPECT_NEAR(y, expected[i], 1e-4 * std::fabs(expected[i])) << c.slope;
  }
}

TEST(NumericIntegration, NoLengthAndTheEndFlag) {
  const auto slope = [](double, double, bool*) { return 1.0; };
  EXPECT_EQ(integrateRK(slope, 0, 1, 5), 5.0);
  EXPECT_EQ(integrateRK(slope, -1, 1, 5), 5.0);
  // Raising the end flag in the first step ends after it: one step of the
  // whole length (dy/dx = 1 is accepted at once).
  int calls = 0;
  const double y = integrateRK([&calls](double, double, bool* stop) {
    ++calls;
    *stop = true;
    return 1.0;
  }, 3, 0, 2);
  EXPECT_EQ(y, 5.0);
  EXPECT_EQ(calls, 4);
}

TEST_F(Numerics, ExponentialIntegralAgreesWithScipy) {
  const double xs[] = {-40, -5, -1.5, -1.0000001, -1, -0.3, -1e-20, 1e-20, 0.25, 1, 1.0000001, 2, 10, 50, 50.5, 200};
  std::vector<std::string> lines;
  char text[64];
  for (double x : xs) {
    std::snprintf(text, sizeof text, "expei %.17g", x);
    lines.push_back(text);
  }
  const std::vector<double> expected = ReferenceNumbers(lines);
  ASSERT_EQ(expected.size(), std::size(xs));
  for (size_t i = 0; i < std::size(xs); ++i) {
    // The 15-level continued fraction is within 3.4e-6 of e^-x Ei(x) just
    // below -1 (its slowest point), 2e-7 at -1.5 and 1e-12 at -5 (each
    // checked against scipy); the series are good to rounding.
    const double x = xs[i];
    const double tolerance = x < -1 && x > -2 ? 5e-6 : x < -1 ? 1e-10 : 1e-12;
    EXPECT_NEAR(expEi(x), expected[i], tolerance * std::fabs(expected[i])) << x;
  }
  EXPECT_EQ(expEi(0), 0.0);
}

TEST_F(Numerics, TemperatureFormulasAgreeWithTheirDefinitions) {
  struct Case {
    const char* line;
    double value;
  };
  const Case cases[] = {
      {"vj 250 0.75", tempJunctionPotential(250, 0.75)},
      {"vj 400.15 1.1", tempJunctionPotential(400.15, 1.1)},
      {"cj 350 1e-12 0.7 0.333", tempJunctionCap(350, 1e-12, 0.7, 0.333)},
      {"cj 223.15 4e-11 0.5 0.5", tempJunctionCap(223.15, 4e-11, 0.5, 0.5)},
      {"is 398.15 1e-14 1.11 1 3", tempSatCurrent(398.15, 1e-14, 1.11, 1, 3)},
      {"is 248.15 2.5e-9 0.69 1.8 2", tempSatCurrent(248.15, 2.5e-9, 0.69, 1.8, 2)},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  const std::vector<double> expected = ReferenceNumbers(lines);
  ASSERT_EQ(expected.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(cases[i].value, expected[i], 1e-12 * std::fabs(expected[i])) << cases[i].line;
  // At the nominal temperature every value is its own.
  EXPECT_NEAR(tempJunctionPotential(TNOM, 0.8), 0.8, 1e-15);
  EXPECT_NEAR(tempJunctionCap(TNOM, 2e-12, 0.8, 0.4), 2e-12, 1e-26);
  EXPECT_NEAR(tempSatCurrent(TNOM, 1e-14, 1.11, 1, 3), 1e-14, 1e-28);
}

TEST(NumericText, ParseValue) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"10p", 1e-11},  {"2meg", 2e6},    {"20dB", 10},     {"20db", 10},     {"1MEG", 1e6},   {"1m", 1e-3},
      {"1Mil", 1e-3},  {"3.3k", 3.3e3},  {"4n", 4e-9},     {"5u", 5e-6},     {"6f", 6e-15},   {"2G", 2e9},
      {"1t", 1e12},    {".3333", 0.3333}, {"-1.5e-3", -1.5e-3}, {"12V", 12}, {"7", 7},        {"0dB", 1},
      {"-3dB", 1},     {"601dB", 1},     {"600dB", 1e30},  {"2D", 2},       {"abc", -1},     {"", -1},
      {"nan", -1},     {"1e400", -1},    {"10pF", 1e-11},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseValue(c.text), c.expected) << c.text;
  EXPECT_EQ(parseValue(nullptr), -1.0);
}

TEST(NumericText, AxisUnitLetter) {
  struct Case {
    const char* name;
    char expected;
  } cases[] = {{"Ifwd", 'A'}, {"Vrev", 'V'}, {"Cj", 'F'}, {"Time", 's'}, {"time", 's'}, {"T", 's'},
               {"Frequency", 'h'}, {"f", 'h'}, {"Phase", '\xB0'}, {"phase margin", '\xB0'},
               {"Pd", 'x'}, {"", 'x'}, {"hFE", 'x'}};
  for (const Case& c : cases) EXPECT_EQ(axisUnitLetter(c.name), c.expected) << c.name;
  EXPECT_EQ(axisUnitLetter(nullptr), 'x');
}

}  // namespace

namespace {

void SetAxis(PlotAxis& axis, double worldStart, double worldEnd, int deviceStart, int deviceEnd, int log, int mode) {
  axis.worldStart = worldStart;
  axis.worldEnd = worldEnd;
  axis.deviceStart = deviceStart;
  axis.deviceEnd = deviceEnd;
  axis.logScale = static_cast<std::int16_t>(log);
  axis.rangeMode = static_cast<std::int16_t>(mode);
}

TEST(PlotPoints, MapPointToDevice) {
  // x: 0..10 onto 100..600 (50 per unit); y: 1..1000 logarithmic onto
  // 400..100 (100 per decade). Expected points worked by hand.
  struct Case {
    double x, y;
    int mode;
    bool mirrored;
    bool mapped;
    int dx, dy;
  } cases[] = {
      {5, 10, kRangeManual, false, true, 350, 300},
      {0.31, 1000, kRangeManual, false, true, 116, 100},        // 115.5 rounds up
      {12, 10, kRangeManual, false, false, 0, 0},               // past the x span
      {12, 10, kRangeAuto, false, true, 700, 300},               // auto-scaled: kept
      {-2.046, 10, kRangeAuto, false, true, -2, 300},            // -2.3 to the nearest
      {2.5, 0, kRangeManual, false, false, 0, 0},                // log of nothing
      {2.5, 0, kRangeAuto, false, true, 225, 32767},             // held to the limit
      {1e6, 10, kRangeAuto, false, true, 32767, 300},
      {5, -10, kRangeManual, true, true, 350, 300},              // a mirrored axis
  };
  for (const Case& c : cases) {
    PlotAxis x(nullptr), y(nullptr);
    SetAxis(x, 0, 10, 100, 600, 0, c.mode);
    if (c.mirrored)
      SetAxis(y, -1, -1000, 400, 100, 1, c.mode);
    else
      SetAxis(y, 1, 1000, 400, 100, 1, c.mode);
    int dx = 0, dy = 0;
    ASSERT_EQ(mapPointToDevice(c.x, c.y, x, y, &dx, &dy), c.mapped) << c.x << " " << c.y;
    EXPECT_EQ(dx, c.dx) << c.x << " " << c.y;
    EXPECT_EQ(dy, c.dy) << c.x << " " << c.y;
  }
  // One axis fixed is enough to refuse.
  PlotAxis x(nullptr), y(nullptr);
  SetAxis(x, 0, 10, 100, 600, 0, kRangeAuto);
  SetAxis(y, 1, 1000, 400, 100, 1, kRangeManual);
  EXPECT_FALSE(mapPointToDevice(12, 10, x, y, nullptr, nullptr));
}

}  // namespace
