// The convolution history of impulse-response devices, driven directly:
// a hand-made sampled response, the input written as a device load would
// write it, TIME moved as the transient driver moves it (evaluate at the
// point, then update once the point is accepted).
//
// How expected values were obtained:
// - an exponential impulse response h(tau) = exp(-tau/T)/T, sampled as the
//   mean of h over each sample interval, R[k] = (exp(-k a) - exp(-(k+1) a))/dt
//   with a = dt/T, convolved with a step, a ramp and a sine; the analytic
//   convolutions are y = 1 - exp(-t/T) (unit step), r(t) = t - T(1 -
//   exp(-t/T)) (unit-slope ramp) and (sin wt - wT cos wt + wT exp(-t/T)) /
//   (1 + (wT)^2) (sine). The history models the input as linear between
//   points, so the step is the ramp from 0 to 1 over the first step:
//   (r(t) - r(t - t1)) / t1;
// - the edge cases by hand from the history's definition (noted at each).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "simulator/devices/convolution_history.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/transient.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/analysis_statements.h"

namespace {
namespace convolution_history_test {

class ConvTest : public ::testing::Test {
 protected:
  void SetUp() override { TranCtxReset(); }
  void TearDown() override {
    ImpulseFree(rec_);
    ConvListClear();
    TranCtxReset();
  }
  // A fresh record of whole blocks for at least `samples` samples.
  void Make(int samples, double dt) {
    ImpulseFree(rec_);
    rec_ = ImpulseAlloc(nullptr, (samples + kConvBlock - 1) / kConvBlock * kConvBlock);
    ASSERT_NE(rec_, nullptr);
    rec_->dt = dt;
  }
  // The exponential response of time constant tau.
  void Exponential(double tau) {
    const double a = rec_->dt / tau;
    for (int k = 0; k < rec_->length; ++k) ConvSetResponse(rec_, k, (std::exp(-k * a) - std::exp(-(k + 1) * a)) / rec_->dt);
  }
  // Output at time t for the input deviation x (the point is not accepted).
  double Output(double t, double x) {
    gTran->TIME = t;
    rec_->input = x;
    EXPECT_EQ(ConvEvaluate(rec_), 0);
    return rec_->baseOutput + rec_->constPart + rec_->inputCoef * rec_->input;
  }
  // Evaluates at t and accepts the point.
  double Step(double t, double x) {
    const double y = Output(t, x);
    ConvUpdate(rec_);
    return y;
  }

  ConvRecord* rec_ = nullptr;
};

TEST_F(ConvTest, AllocationRoundsUpToWholeBlocks) {
  Make(300, 1e-6);
  EXPECT_EQ(rec_->length, 512);
  EXPECT_EQ(rec_->capacity, 2);
  EXPECT_EQ(rec_->dt, 1e-6);
  for (int k : {0, 255, 256, 511}) EXPECT_EQ(ConvResponse(rec_, k), 0.0f);
  ConvSetResponse(rec_, 257, 2.5);
  EXPECT_EQ(ConvResponse(rec_, 257), 2.5f);
  EXPECT_EQ(ConvHistory(rec_, 257), 0.0f) << "the history half is apart from the response half";
}

// Right after the reset the output is baseOutput plus R[0] dt times the
// input deviation; the bias-point input becomes the base.
TEST_F(ConvTest, ResetStartsFromTheBiasPoint) {
  Make(256, 1e-3);
  for (int k = 0; k < 256; ++k) ConvSetResponse(rec_, k, 1.0 + k);
  // An earlier run left a history behind.
  rec_->input = 0.0;
  ConvReset(rec_, 1.0);
  for (int i = 1; i <= 5; ++i) Step(i * 1e-3, 3.0);
  ASSERT_NE(ConvHistory(rec_, 2), 0.0f);

  rec_->input = 2.5;  // the device's bias-point input
  ConvReset(rec_, 4.0);
  EXPECT_EQ(rec_->baseInput, 2.5);
  EXPECT_EQ(rec_->baseOutput, 10.0);
  EXPECT_EQ(rec_->input, 0.0);
  EXPECT_EQ(rec_->count, 0);
  EXPECT_EQ(rec_->prevTime, 0.0);
  EXPECT_EQ(rec_->constPart, 0.0);
  EXPECT_DOUBLE_EQ(rec_->inputCoef, 1.0 * 1e-3);
  for (int j = 0; j < 256; ++j) ASSERT_EQ(ConvHistory(rec_, j), 0.0f) << j;
}

// A point inside the present interval adds only the trapezoid of the last
// step: inputs 2 at 0.2 dt and 6 at 0.5 dt give H[0] = (0 + 2) 0.2 dt / 2 +
// (2 + 6) 0.3 dt / 2 = 1.4 dt. Evaluated there, with only R[0] = 1:
// constPart = R0 (H[-1] + H[0] + prevInput (t - prevTime)/2) and inputCoef =
// R0 (t - prevTime)/2.
TEST_F(ConvTest, PointsInsideTheIntervalAddTrapezoids) {
  const double dt = 1e-3;
  Make(256, dt);
  ConvSetResponse(rec_, 0, 1.0);
  ConvReset(rec_, 0.0);
  Step(0.2 * dt, 2.0);
  Step(0.5 * dt, 6.0);
  EXPECT_EQ(rec_->count, 0);
  EXPECT_NEAR(ConvHistory(rec_, 0), 1.4 * dt, 1e-7 * dt);
  EXPECT_EQ(ConvHistory(rec_, 1), 0.0f);
  Output(0.8 * dt, 1.0);
  EXPECT_NEAR(rec_->constPart, 1.4 * dt + 6.0 * 0.3 * dt / 2, 1e-7 * dt);
  EXPECT_NEAR(rec_->inputCoef, 0.3 * dt / 2, 1e-12 * dt);
  // Past the end of the interval: 1.25 dt at input 6 closes interval 0 with
  // the rest 6 x 0.5 dt and opens interval 1 with 6 x 0.25 dt.
  Step(1.25 * dt, 6.0);
  EXPECT_EQ(rec_->count, 1);
  EXPECT_NEAR(ConvHistory(rec_, 0), 4.4 * dt, 1e-6 * dt);
  EXPECT_NEAR(ConvHistory(rec_, 1), 1.5 * dt, 1e-6 * dt);
  EXPECT_DOUBLE_EQ(rec_->intervalStart, dt);
}

// A constant deviation c held long fills every interval with c dt, and the
// output settles at baseOutput + c dt (R[0] + ... + R[N-4]): the last three
// samples are not used. The response here is arbitrary (not decaying), so
// every sample counts; checked at and between grid points, after the ring
// has wrapped several times.
TEST_F(ConvTest, HeldInputGivesTheResponseSum) {
  const double dt = 1e-6;
  Make(512, dt);
  double sum = 0;
  for (int k = 0; k < 512; ++k) {
    const double r = 1.0 + 0.5 * std::sin(0.1 * k);
    ConvSetResponse(rec_, k, r);
    if (k <= 512 - 4) sum += ConvResponse(rec_, k);
  }
  rec_->input = 1.0;
  ConvReset(rec_, 2.0);
  const double c = 0.75;
  double t = 0;
  Step(1e-3 * dt, c);
  for (t = 1e-3 * dt; t < 1700 * dt;) {
    t += 3.7 * dt;
    Step(t, c);
  }
  EXPECT_GT(rec_->count, 3 * 512);
  for (int j = rec_->count - 500; j < rec_->count; ++j) ASSERT_NEAR(ConvHistory(rec_, j), c * dt, 1e-6 * c * dt) << j;
  for (double at : {0.0, 0.3, 0.999}) {
    const double y = Output(std::floor(t / dt + 1) * dt + at * dt, c);
    EXPECT_NEAR(y, 2.0 + c * dt * sum, 1e-6 * c * dt * sum) << "fraction " << at;
  }
}

// A step of 15 grid intervals right after the reset is evaluated with K = 10
// (o = 5): with only R[0] = 1 and the input rising linearly from 0 to x over
// [0, 15 dt], y = (1 - o) I[9] + I[10] with I[9] = dt x 9.5/15 (midpoint of
// [9 dt, 10 dt]) and I[10] = 5 dt x 12.5/15 (the rest up to t), so y = dt x
// (-4 x 9.5 + 5 x 12.5)/15 = dt x 24.5/15. Without the cap (K = 15, o = 0)
// it would be I[14] + I[15] = dt x 14.5/15.
TEST_F(ConvTest, LongStepsLookAtMostTenIntervalsAhead) {
  const double dt = 1e-3;
  Make(256, dt);
  ConvSetResponse(rec_, 0, 1.0);
  ConvReset(rec_, 0.0);
  Output(15 * dt, 1.0);
  EXPECT_NEAR(rec_->constPart, 0.0, 1e-15);
  EXPECT_NEAR(rec_->inputCoef, dt * 24.5 / 15, 1e-12);
}

struct Input {
  const char* what;
  std::function<double(double)> x;          // input at t
  std::function<double(double)> y;          // analytic convolution at t
  double end;                               // in time constants
  double tolerance;                         // of the output's scale 1
};

// Exponential response (T = 1 ms, 50 samples per T, 1024 samples = 20.48 T)
// against the analytic convolutions, at irregular steps of 0.05 to 4.4 grid
// intervals; the sine runs long enough for the ring to wrap three times.
// Seen: step 7e-5, ramp 8e-5 (the grid: interpolation between intervals,
// samples as interval means), sine 9e-4, which is the input taken as a
// chord over steps of up to 4.4 intervals (0.18 rad of the sine): halving
// every step gives 2.3e-4, a quarter. The tolerances are about twice that.
TEST_F(ConvTest, ExponentialResponseMatchesAnalyticConvolutions) {
  constexpr double T = 1e-3;
  constexpr double dt = T / 50;
  const double steps[] = {0.37 * dt, 1.3 * dt, 2.9 * dt, 0.05 * dt, 4.4 * dt, 0.8 * dt};
  const double t1 = steps[0];
  const auto ramp = [](double t) { return t > 0 ? t - T * (1 - std::exp(-t / T)) : 0.0; };
  constexpr double w = 2.0 / T;
  const std::vector<Input> inputs = {
      {"step", [&](double t) { return std::min(t / t1, 1.0); }, [&](double t) { return (ramp(t) - ramp(t - t1)) / t1; },
       8, 2e-4},
      {"ramp", [](double t) { return t / T; }, [&](double t) { return ramp(t) / T; }, 8, 2e-4},
      {"sine", [](double t) { return std::sin(w * t); },
       [](double t) {
         const double wt = w * T;
         return (std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / T)) / (1 + wt * wt);
       },
       65, 1.5e-3},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.what);
    Make(1024, dt);
    Exponential(T);
    rec_->input = 0.0;
    ConvReset(rec_, 1.0);
    double t = 0, worst = 0;
    int points = 0;
    for (int i = 0; t < in.end * T; ++i) {
      t += steps[i % 6];
      const double got = Step(t, in.x(t));
      worst = std::max(worst, std::fabs(got - in.y(t)));
      ++points;
    }
    EXPECT_LT(worst, in.tolerance) << points << " points";
    if (in.end > 60) {
      EXPECT_GT(rec_->count, 3 * 1024);
    }
  }
}

// ConvInit and ConvUpdateAll serve every registered record, each reset with
// its own DC gain; the transient driver calls them directly.
TEST_F(ConvTest, RegisteredRecordsAreResetAndUpdatedTogether) {
  ConvRecord* otherRec = ImpulseAlloc(nullptr, 256);
  otherRec->dt = 1e-3;
  ConvRecord& other = *otherRec;
  Make(256, 1e-3);
  ConvSetResponse(rec_, 0, 1.0);
  ConvSetResponse(&other, 0, 1.0);
  rec_->input = 2.0;
  other.input = 3.0;
  ConvRegister(rec_, 5.0);
  ConvRegister(&other, -1.0);
  EXPECT_EQ(ConvListCount(), 2);
  ConvInit();
  EXPECT_EQ(rec_->baseOutput, 10.0);
  EXPECT_EQ(other.baseOutput, -3.0);
  rec_->input = 1.0;
  other.input = 2.0;
  gTran->TIME = 0.5e-3;
  ConvUpdateAll();
  EXPECT_NEAR(ConvHistory(rec_, 0), 0.25e-3, 1e-10);
  EXPECT_NEAR(ConvHistory(&other, 0), 0.5e-3, 1e-10);
  ConvListClear();
  EXPECT_EQ(ConvListCount(), 0);
  ImpulseFree(otherRec);
}

// The TABLE form: the input expression 2 x0 + 3 x1 at (0.5, 0.25) is 1.75,
// between the pairs (1, 10) and (2, 30): output 25, slope 20, so the
// partial derivatives become 40 and 60 and the segment found is pair 1.
// Past the last pair the output holds and the derivatives vanish.
TEST(TableSource, InterpolatesAndScalesThePartials) {
  OptionsReset();  // the expression's derivatives step by RELTOL and VNTOL
  const double coefficients[] = {2.0, 3.0};
  ExpRecord* expr = ExpLinear(2, coefficients);
  ASSERT_NE(expr, nullptr);
  const double table[] = {0, 0, 1, 10, 2, 30, 4, 30};
  double values[] = {0.5, 0.25};
  double partials[2] = {};
  int segment = kTableNoHint;
  EXPECT_NEAR(TableSourceEval(table, 4, expr, 2, values, partials, &segment), 25.0, 1e-12);
  EXPECT_NEAR(partials[0], 40.0, 1e-6);
  EXPECT_NEAR(partials[1], 60.0, 1e-6);
  EXPECT_EQ(segment, 1);
  EXPECT_EQ(values[0], 0.5);
  // From the remembered segment, below the table.
  values[0] = -1.0;
  EXPECT_DOUBLE_EQ(TableSourceEval(table, 4, expr, 2, values, partials, &segment), 0.0);
  EXPECT_EQ(partials[0], 0.0);
  values[0] = 3.0;
  EXPECT_DOUBLE_EQ(TableSourceEval(table, 4, expr, 2, values, partials, &segment), 30.0);
  EXPECT_EQ(partials[0], 0.0);
  EXPECT_EQ(partials[1], 0.0);
  ExpRelease(expr);
}

}  // namespace convolution_history_test
}  // namespace
