#include "parts/fit/fit_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "parts/fit/tests/fit_reference.h"
#include "platform/testing/tools.h"

namespace {

// Samples of a decay to fit a * exp(b t) to (numeric_reference.py fits the
// same points with curve_fit).
const double kT[] = {0, 1, 2, 3};
const double kY[] = {2, 0.74, 0.27, 0.1};

// RMS error of a * exp(b t); v = {a, b, scale} with the scale riding along
// as a fixed coordinate that multiplies the model.
double DecayError(double* v) {
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    const double d = v[2] * v[0] * std::exp(v[1] * kT[i]) - kY[i];
    sum += d * d;
  }
  return sum > 0 ? std::sqrt(sum / 4) : 0;
}

TEST(Simplex, FitsAsScipyDoes) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("scipy"), "python3-scipy");
  const std::vector<double> expected = ReferenceNumbers({"fit 0 2 1 0.74 2 0.27 3 0.1"});
  ASSERT_EQ(expected.size(), 2u);
  double v0[] = {1, -1, 1}, v1[] = {1.5, -1, 1}, v2[] = {1, -0.5, 1};
  double* vertices[] = {v0, v1, v2};
  // A tight stop so the comparison measures the minimiser, not the stop.
  const int tests = simplexFit(2, 1, DecayError, vertices, [](int iteration, double worst, double best) {
    return iteration > 5000 || (iteration > 10 && std::fabs(worst - best) < 1e-14) ? 1 : 0;
  });
  EXPECT_GT(tests, 10);
  EXPECT_NEAR(v0[0], expected[0], 1e-5);
  EXPECT_NEAR(v0[1], expected[1], 1e-5);
  EXPECT_EQ(v0[2], 1.0);
}

TEST(Simplex, ClampingObjectiveKeepsItsBoundsAndFixedValues) {
  // The extraction's convention: a coordinate past a bound is pulled back
  // to 1.001 lower / 0.999 upper and written into the vertex.
  const auto clamped = [](double* v) {
    if (v[0] < 1) v[0] = 1 * 1.001;
    if (v[0] > 5) v[0] = 5 * 0.999;
    v[1] = 0.25;  // fixed
    const double d = v[0] - 7;  // the free minimum lies past the upper bound
    const double e = v[1] - 3;
    return std::sqrt((d * d + e * e) / 2);
  };
  double v0[] = {2, 0.25}, v1[] = {3, 0.25};
  double* vertices[] = {v0, v1};
  simplexFit(1, 1, clamped, vertices, diodeStopTest);
  // The best inside the bounds is the upper bound itself; nothing past it
  // is ever kept.
  EXPECT_GE(v0[0], 5 * 0.999);
  EXPECT_LE(v0[0], 5.0);
  EXPECT_LE(v1[0], 5.0);
  EXPECT_EQ(v0[1], 0.25);
}

TEST(Simplex, StopAtTheFirstTestLeavesTheVertices) {
  int evaluations = 0;
  double v0[] = {3, 4}, v1[] = {1, 1}, v2[] = {0, 2};
  double* vertices[] = {v0, v1, v2};
  const int tests = simplexFit(2, 0, [&evaluations](double* v) { ++evaluations; return v[0] * v[0] + v[1] * v[1]; },
                               vertices, [](int, double, double) { return 1; });
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(evaluations, 3);
  // Vertex 1 was best: its coordinates are copied into vertex 0.
  EXPECT_EQ(v0[0], 1.0);
  EXPECT_EQ(v0[1], 1.0);
  EXPECT_EQ(v1[0], 1.0);
  EXPECT_EQ(v2[1], 2.0);
}

TEST(Simplex, TheDiodeStopTestBoundsTheIterations) {
  struct Case {
    const char* what;
    bool rising;
    int tests;
  } cases[] = {
      // A constant error agrees with itself: stopped at iteration 100.
      {"constant", false, 101},
      // An error that grows at every evaluation never settles: stopped once
      // the iteration count exceeds 10000.
      {"rising", true, 10002},
  };
  for (const Case& c : cases) {
    double counter = 1;
    double v0[] = {1, 1}, v1[] = {2, 1}, v2[] = {1, 2};
    double* vertices[] = {v0, v1, v2};
    const int tests = simplexFit(2, 0, [&](double*) { return c.rising ? counter += 1 : 1.0; }, vertices,
                                 diodeStopTest);
    EXPECT_EQ(tests, c.tests) << c.what;
  }
  struct Stop {
    int iteration;
    double worst, best;
    int expected;
  } stops[] = {{99, 1, 1, 0},     {100, 1, 1, 1},   {100, 2, 1, 0},      {100, 1e-3, 9e-6, 1},
               {500, 1.00005, 1, 1}, {500, 1.0002, 1, 0}, {10000, 2, 1, 0}, {10001, 2, 1, 1}};
  for (const Stop& s : stops)
    EXPECT_EQ(diodeStopTest(s.iteration, s.worst, s.best), s.expected) << s.iteration << " " << s.worst;
}

// x0^2 + x1^2 = 2.5, x0 x1 = 0.75 (as numeric_reference.py's "newton"); f
// is the negated residual.
void Circle(double** j, double* f, const double* x) {
  f[0] = -(x[0] * x[0] + x[1] * x[1] - 2.5);
  f[1] = -(x[0] * x[1] - 0.75);
  j[0][0] = 2 * x[0];
  j[0][1] = 2 * x[1];
  j[1][0] = x[1];
  j[1][1] = x[0];
}

TEST(Newton, SolvesAsScipyDoes) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("scipy"), "python3-scipy");
  const std::vector<double> expected = ReferenceNumbers({"newton"});
  ASSERT_EQ(expected.size(), 2u);
  double x[] = {1.2, 0.8};
  newtonSolve solver;
  solver.setup(50, x, 2, 1e-12, 1e-12);
  solver.setCallback(Circle);
  const int stopped = solver.solve();
  EXPECT_LT(stopped, 50);
  EXPECT_NEAR(x[0], expected[0], 1e-9);
  EXPECT_NEAR(x[1], expected[1], 1e-9);
  EXPECT_NEAR(solver.bestValue(0), expected[0], 1e-6);
  EXPECT_EQ(solver.bestValue(2), 0.0);
  EXPECT_EQ(solver.bestValue(-1), 0.0);
}

TEST(Newton, ASingularJacobianKeepsTheStart) {
  double x[] = {0.7, 0.4};
  newtonSolve solver;
  solver.setup(20, x, 2, 1e-9, 1e-9);
  solver.setCallback([](double** j, double* f, const double*) {
    f[0] = 1;
    f[1] = 2;
    j[0][0] = j[0][1] = 0;  // a zero row
    j[1][0] = j[1][1] = 1;
  });
  EXPECT_EQ(solver.solve(), 0);
  EXPECT_EQ(x[0], 0.7);
  EXPECT_EQ(x[1], 0.4);
  EXPECT_EQ(solver.bestValue(0), 0.7);
  EXPECT_EQ(solver.bestValue(1), 0.4);
  EXPECT_EQ(solver.bestSumSq, 5.0);
}

TEST(Newton, StepsAreLimited) {
  struct Case {
    double start, root, after;
  } cases[] = {
      // At 0 a step of 1 is cut to 1e-5.
      {0, 1, 1e-5},
      // At 1 the step of 2 is cut to 1.5 |x|.
      {1, 3, 2.5},
      // A step that stays within 1.5 |x| is taken whole.
      {1, 2, 2},
  };
  for (const Case& c : cases) {
    double x[] = {c.start};
    newtonSolve solver;
    solver.setup(1, x, 1, 0, 0);
    const double root = c.root;
    solver.setCallback([root](double** j, double* f, const double* v) {
      f[0] = -(v[0] - root);
      j[0][0] = 1;
    });
    EXPECT_EQ(solver.solve(), 1) << c.start;
    EXPECT_DOUBLE_EQ(x[0], c.after) << c.start;
    EXPECT_NEAR(solver.errX, std::fabs(c.root - c.start), 1e-15) << c.start;
  }
}

TEST(Newton, TheFirstTwoUnknownsAreFoldedBackIntoRange) {
  // One step from (1, 1) to the far targets; the fold-back then maps each
  // unknown by the formula of its side (values worked by hand).
  struct Case {
    double target0, target1, after0, after1;
  } cases[] = {
      {-0.5, 2, -0.5 * 7.6e-5 + 0.857, 2},           // x0 <= 0
      {2.5, 2.5, 2.5, 2.5},                           // both inside
      {2, -1e12, 2, -0.5},                            // the step cut to 1.5: x1 = -0.5 stays
  };
  for (const Case& c : cases) {
    double x[] = {1, 1};
    newtonSolve solver;
    solver.setup(1, x, 2, -1, -1);
    solver.setCallback([&c](double** j, double* f, const double* v) {
      f[0] = c.target0 - v[0];
      f[1] = c.target1 - v[1];
      j[0][0] = j[1][1] = 1;
      j[0][1] = j[1][0] = 0;
    });
    solver.solve();
    EXPECT_DOUBLE_EQ(x[0], c.after0) << c.target0;
    EXPECT_DOUBLE_EQ(x[1], c.after1) << c.target1;
  }
  // x0 > 3 and x1 <= -300 start outside: from (5, -400) a zero step keeps
  // them, then x0 = 5 * 8.6e-11 - 2.58e-10, x1 = -400 * 6e-11 + 0.1.
  double x[] = {5, -400};
  newtonSolve solver;
  solver.setup(1, x, 2, -1, -1);
  solver.setCallback([](double** j, double* f, const double*) {
    f[0] = f[1] = 0;
    j[0][0] = j[1][1] = 1;
    j[0][1] = j[1][0] = 0;
  });
  // errF 0 <= tolF -1 is false and errX 0 <= -1 too, so the fold runs.
  solver.solve();
  EXPECT_DOUBLE_EQ(x[0], 5 * 8.6e-11 - 2.58e-10);
  EXPECT_DOUBLE_EQ(x[1], -400 * 6e-11 + 0.1);
}

}  // namespace
