// Charge integration services: coefficients, companion helpers, accessors,
// the guarded exponential and logarithm, and the evaluator's views.
#include "simulator/analyses/integration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulator/program/run_record.h"
#include "simulator/reader/analysis_statements.h"

namespace {
namespace integration_test {

class Integ : public ::testing::Test {
 protected:
  void SetUp() override {
    TranCtxReset();
    for (double* c : {IntCoef, GearCoef, GearInvCoef})
      for (int k = 0; k < 4; ++k) c[k] = 0.0;
    TranCoefficients = TranCoefficientsRecord{};
  }
  void TearDown() override { SetUp(); }

  static void Step(double h, double h1, int order, int method) {
    gTran->DELTA = h;
    gTran->DELTAOLD[0] = h;
    gTran->DELTAOLD[1] = h1;
    SetIntegCoefs(order, method);
  }
};

// The derivative formulas on the numbers worked out beside each case.
TEST_F(Integ, DerivativeOfAStateByOrderAndMethod) {
  struct Case {
    const char* what;
    int order, method;
    double h1, x0, x1, x2, d1, expected;
  } cases[] = {
      // (2e-12 - 1e-12) / 1e-9 = 1e-3, whatever x2 and d1.
      {"backward Euler", 1, INTEG_TRAPEZOIDAL, 1e-9, 2e-12, 1e-12, 7.0, 9.0, 1e-3},
      {"backward Euler, method ignored", 1, INTEG_GEAR, 3e-9, 2e-12, 1e-12, -7.0, 9.0, 1e-3},
      // 2/h (x0 - x1) - d1 = 2e-3 - 5e-4.
      {"trapezoidal", 2, INTEG_TRAPEZOIDAL, 1e-9, 2e-12, 1e-12, 0.0, 5e-4, 1.5e-3},
      // Gear with h = h1: (3 x0 - 4 x1 + x2) / (2h) = (6e-12 - 4e-12 + 0) / 2e-9.
      {"gear equal steps", 2, INTEG_GEAR, 1e-9, 2e-12, 1e-12, 0.0, 5e-4, 1e-3},
  };
  for (const Case& c : cases) {
    Step(1e-9, c.h1, c.order, c.method);
    EXPECT_NEAR(DcurDt(c.x0, c.x1, c.x2, c.d1), c.expected, 1e-15) << c.what;
  }
}

TEST_F(Integ, GearCoefficientsAndTheirInverse) {
  const double h = 1e-9;
  Step(h, h, 2, INTEG_GEAR);
  EXPECT_DOUBLE_EQ(IntCoef[0], 3.0 / (2.0 * h));
  EXPECT_DOUBLE_EQ(IntCoef[1], -2.0 / h);
  EXPECT_DOUBLE_EQ(IntCoef[2], 1.0 / (2.0 * h));
  EXPECT_EQ(IntCoef[3], 0.0);
  EXPECT_DOUBLE_EQ(GearInvCoef[0], 2.0 * h / 3.0);
  EXPECT_DOUBLE_EQ(GearInvCoef[1], 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(GearInvCoef[2], -1.0 / 3.0);
  EXPECT_TRUE(std::signbit(GearInvCoef[3]));  // -0.0

  // Unequal steps h = 1, h1 = 2: g0 = 4/3, g1 = -3/2, g2 = 1/6; the Gear
  // coefficients are kept also when the step runs trapezoidal.
  Step(1.0, 2.0, 2, INTEG_TRAPEZOIDAL);
  EXPECT_DOUBLE_EQ(GearCoef[0], 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(GearCoef[1], -1.5);
  EXPECT_DOUBLE_EQ(GearCoef[2], 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(IntCoef[0], 2.0);
  EXPECT_DOUBLE_EQ(IntCoef[1], -2.0);
  EXPECT_EQ(IntCoef[3], -1.0);
}

TEST_F(Integ, CompanionHelpersUseTheFirstCoefficient) {
  Step(1e-9, 1e-9, 1, INTEG_GEAR);  // ag0 = 1e9
  EXPECT_NEAR(IEq(1e-3, 2e-12), -1e-3, 1e-18);
  EXPECT_DOUBLE_EQ(GEq(1e-12), 1e-3);
}

// A state x(t) = t^2 sampled at equal steps: the second-order backward
// difference is exact for it, and the evaluator's DDT (b) and SDT (a) views
// must reproduce the same derivative and its inverse.
TEST_F(Integ, EvaluatorViewsFollowTheGearCoefficients) {
  const double h = 0.5;
  Step(h, h, 2, INTEG_GEAR);
  const double t = 2.0, x0 = t * t, x1 = (t - h) * (t - h), x2 = (t - 2 * h) * (t - 2 * h);
  const double* b = TranCoefficients.b;
  // DDT: y = b0 x + b1 y1 + b2 x2 + b3 x1 (y1 the previous output, unused).
  EXPECT_NEAR(b[0] * x0 + b[1] * 123.0 + b[2] * x2 + b[3] * x1, 2.0 * t, 1e-12);
  // SDT inverts it: with input y' = 2t the output is x(n) from its history.
  const double* a = TranCoefficients.a;
  EXPECT_NEAR(a[0] * (2.0 * t) + a[1] * x1 + a[2] * x2 + a[3] * 999.0, x0, 1e-12);
}

TEST_F(Integ, TransientTimeIsOneFieldSeenTwice) {
  gTran->TIME = 2.5e-6;
  EXPECT_EQ(TranTime.time, 2.5e-6);
  TranTime.time = 1e-3;
  EXPECT_EQ(gTran->TIME, 1e-3);
  TranTime = TranTimeRecord{};
  EXPECT_EQ(gTran->TIME, 0.0);
}

TEST_F(Integ, AccessorsReadTheTransientRecord) {
  gTran->NOSOLV = 1;
  gTran->DELTA = 2e-9;
  gTran->DELTAOLD[0] = 2e-9;
  gTran->DELTAOLD[1] = 5e-9;  // the previous step, never the present one
  EXPECT_EQ(GetNOSOLV(), 1);
  EXPECT_EQ(GetDELTA(), 2e-9);
  EXPECT_EQ(GetDELTAOLD(), 5e-9);
}

TEST_F(Integ, StateSlotWrapsAfterThree) {
  CurStateSlot = 2;
  AdvanceStateSlot();
  EXPECT_EQ(CurStateSlot, 3);
  AdvanceStateSlot();
  EXPECT_EQ(CurStateSlot, 0);
}

TEST(IntegMath, ExponentialAndLogarithmLimits) {
  const double e705 = 1.505253833063194e306;  // e^705 to 16 digits; 6.643397797997952e-307 below is e^-705
  EXPECT_EQ(Expn(706.0), e705);
  EXPECT_NEAR(Expn(705.0) / e705, 1.0, 1e-14);
  EXPECT_EQ(Expn(-706.0), 0.0);
  EXPECT_NEAR(Expn(1.0), std::exp(1.0), 1e-15);
  struct Case {
    double x, expected;
  } logs[] = {{0.0, -705.0}, {-1.0, -705.0}, {1.0, 0.0}, {1e-310, -705.0}};
  for (const Case& c : logs) EXPECT_EQ(Ln(c.x), c.expected) << c.x;
  EXPECT_NEAR(Ln(6.643397797997952e-307), -705.0, 1e-9);
}

TEST(IntegRequest, TakesTheTransientStatement) {
  TranCtxReset();
  EXPECT_EQ(gTran->circuitTempC, 27.0f);
  EXPECT_EQ(gTran->fourierHarmonics, 9);
  AnalysisRecordsReset();
  gAnalyses.tran.set = 1;
  gAnalyses.tran.skipBias = 1;
  gAnalyses.tran.printStep = 1e-6;
  gAnalyses.tran.finalTime = 1e-3;
  gAnalyses.tran.stepCeiling = 2e-6;
  TranCtxTakeRequest();
  EXPECT_EQ(gTran->requested, 1);
  EXPECT_EQ(GetNOSOLV(), 1);
  EXPECT_EQ(gTran->printStep, 1e-6);
  EXPECT_EQ(gTran->finalTime, 1e-3);
  EXPECT_EQ(gTran->stepCeiling, 2e-6);
  EXPECT_EQ(gTran->opInfo, 0);
  AnalysisRecordsReset();
  TranCtxReset();
}

}  // namespace integration_test
}  // namespace
