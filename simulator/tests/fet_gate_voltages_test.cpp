// The gate-junction voltages the junction FET and GaAsFET loads share
// (devices/fet_gate_voltages.h): the voltages each load mode starts from,
// the predictor's first step, the currents the last linearisation predicts
// in either mode, the bypass tolerances and what the limiting reports.
// Expected values are worked by hand from the rules the header states; the
// device tests check the same rules through whole loads.
#include <gtest/gtest.h>

#include "simulator/analyses/integration.h"
#include "simulator/devices/fet_gate_voltages.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"

namespace {
namespace fet_gate_voltages_test {

constexpr int kGate = 2, kDrain = 3, kSource = 4;

class GateVoltageChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSolution_ = PrevSolution;
    PrevSolution = solution_;
    savedDelta_ = gTranCtx.DELTA;
    savedDeltaOld_ = gTranCtx.DELTAOLD[1];
    // Steps of 2 ns after 1 ns: the predictor extrapolates twice the last change.
    gTranCtx.DELTA = 2e-9;
    gTranCtx.DELTAOLD[1] = 1e-9;
  }
  void TearDown() override {
    PrevSolution = savedSolution_;
    gTranCtx.DELTA = savedDelta_;
    gTranCtx.DELTAOLD[1] = savedDeltaOld_;
  }
  GateVoltageSources From(int mode, bool off, bool fromIc, double sign, const ParamValue* ic) const {
    return {mode, off, fromIc, sign, kGate, kDrain, kSource, ic, {-0.8, -3.0}, {-1.0, -2.0}};
  }
  // Gate 1.5 V, drain 4 V, source 0.5 V: vgs 1 V, vgd -2.5 V.
  double solution_[5] = {0, 0, 1.5, 4.0, 0.5};

 private:
  double* savedSolution_ = nullptr;
  double savedDelta_ = 0.0, savedDeltaOld_ = 0.0;
};

TEST_F(GateVoltageChoiceTest, EachLoadModeStartsFromItsOwnVoltages) {
  const ParamValue ic[2] = {{2.0, nullptr}, {-1.0, nullptr}};  // IC=VDS,VGS = 2, -1
  const ParamValue noIc[2] = {{NOT_GIVEN, nullptr}, {NOT_GIVEN, nullptr}};
  struct Case {
    const char* what;
    int mode;
    bool off, fromIc;
    double sign;
    const ParamValue* ic;
    double vgs, vgd;
    bool iterating;
  };
  const Case cases[] = {
      {"small signal: the solution", LOAD_SMALL_SIGNAL, false, false, 1, ic, 1.0, -2.5, false},
      {"small signal, p-channel", LOAD_SMALL_SIGNAL, false, false, -1, ic, -1.0, 2.5, false},
      {"continuation: the last point", LOAD_TRAN_INIT, false, false, 1, ic, -0.8, -3.0, false},
      {"node-sets held, OFF: 0 V", LOAD_FIX, true, false, 1, ic, 0.0, 0.0, false},
      {"node-sets held: an iterate", LOAD_FIX, false, false, 1, ic, 1.0, -2.5, true},
      {"first iteration: -1 V", LOAD_JUNCTION, false, false, 1, ic, -1.0, -1.0, false},
      {"first iteration, OFF: 0 V", LOAD_JUNCTION, true, false, 1, ic, 0.0, 0.0, false},
      // VGS and VGS - VDS, times the sign; the initial conditions win over OFF.
      {"initial conditions", LOAD_JUNCTION, false, true, 1, ic, -1.0, -3.0, false},
      {"initial conditions, p-channel", LOAD_JUNCTION, false, true, -1, ic, 1.0, 3.0, false},
      {"initial conditions, OFF", LOAD_JUNCTION, true, true, 1, ic, -1.0, -3.0, false},
      {"initial conditions not given", LOAD_JUNCTION, false, true, 1, noIc, 0.0, 0.0, false},
      // -0.8 + 2 (-0.8 + 1) and -3 + 2 (-3 + 2).
      {"predictor", LOAD_PREDICT, false, false, 1, ic, -0.4, -5.0, true},
      {"iteration", LOAD_FLOAT, false, false, 1, ic, 1.0, -2.5, true},
      {"iteration, OFF", LOAD_FLOAT, true, false, 1, ic, 1.0, -2.5, true},
  };
  for (const Case& c : cases) {
    const GateVoltageChoice got = ChooseGateVoltages(From(c.mode, c.off, c.fromIc, c.sign, c.ic));
    EXPECT_NEAR(got.v.vgs, c.vgs, 1e-15) << c.what;
    EXPECT_NEAR(got.v.vgd, c.vgd, 1e-15) << c.what;
    EXPECT_EQ(got.iterating, c.iterating) << c.what;
  }
}

TEST_F(GateVoltageChoiceTest, TheFirstPredictedStepRepeatsTheLastPoint) {
  gTranCtx.DELTAOLD[1] = 0.0;  // no step before this one
  const ParamValue ic[2] = {{0.0, nullptr}, {0.0, nullptr}};
  const GateVoltageChoice got = ChooseGateVoltages(From(LOAD_PREDICT, false, false, 1, ic));
  EXPECT_EQ(got.v.vgs, -0.8);
  EXPECT_EQ(got.v.vgd, -3.0);
}

// The last linearisation: 1 mA drain and -1 nA gate current, gm 2 mS,
// gds 10 uS, ggs 1 pS, ggd 2 pS.
FetLinearisation Last(double vgs, double vgd) { return {{vgs, vgd}, 1e-3, -1e-9, 2e-3, 1e-5, 1e-12, 2e-12}; }

TEST(PredictFetCurrents, TransconductanceFollowsTheMode) {
  // Normal mode (vgd < vgs): steps dvgs 0.1, dvgd -0.2, dvds 0.3.
  // cd = 1e-3 + 2e-3 0.1 + 1e-5 0.3 - 2e-12 (-0.2); cg = -1e-9 + 1e-12 0.1 + 2e-12 (-0.2).
  FetCurrents got = PredictFetCurrents(Last(-1.0, -6.0), {-0.9, -6.2});
  EXPECT_NEAR(got.cd, 1.2030000004e-3, 1e-18);
  EXPECT_NEAR(got.cg, -1.0003e-9, 1e-21);
  // Inverted mode (vgd > vgs): gm acts through dvgd; steps dvgs -0.2, dvgd 0.1, dvds -0.3.
  // cd = 1e-3 + 2e-3 0.1 + 1e-5 (-0.3) - 2e-12 0.1; cg = -1e-9 + 1e-12 (-0.2) + 2e-12 0.1.
  got = PredictFetCurrents(Last(-6.0, -1.0), {-6.2, -0.9});
  EXPECT_NEAR(got.cd, 1.1969999998e-3, 1e-18);
  EXPECT_NEAR(got.cg, -1e-9, 1e-21);
}

TEST(FetStepNegligible, EachToleranceCounts) {
  const double saved[3] = {gOptions.abstol, gOptions.reltol, gOptions.vntol};
  gOptions.abstol = 1e-12;
  gOptions.reltol = 1e-3;
  gOptions.vntol = 1e-6;
  // Voltage tolerance about -1 V: 1e-6 + 1e-3; drain current tolerance about
  // 1 mA: 1e-12 + 1e-6; gate current tolerance about 1 nA: 1e-12 + 1e-12.
  struct Case {
    const char* what;
    FetLinearisation last;
    GateVoltages v;
    bool negligible;
  };
  const FetLinearisation noGain = {{-1.0, -6.0}, 1e-3, -1e-9, 0.0, 0.0, 0.0, 0.0};
  FetLinearisation gateLeak = Last(-1.0, -6.0);
  gateLeak.ggs = 1e-6;
  const Case cases[] = {
      {"no step", Last(-1.0, -6.0), {-1.0, -6.0}, true},
      {"small step: drain current moves 2e-7", Last(-1.0, -6.0), {-1.0 + 1e-4, -6.0}, true},
      {"drain current moves 2e-6", Last(-1.0, -6.0), {-1.0 + 1e-3, -6.0}, false},
      {"gate-source voltage moves 2e-3", noGain, {-1.0 + 2e-3, -6.0}, false},
      {"gate-drain voltage moves 1e-2", noGain, {-1.0, -6.0 + 1e-2}, false},
      {"gate current moves 1e-10", gateLeak, {-1.0 + 1e-4, -6.0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FetStepNegligible(c.last, c.v, PredictFetCurrents(c.last, c.v)), c.negligible) << c.what;
  // The convergence test after an evaluation: currents within the tolerance
  // of the prediction, or not.
  const FetCurrents predicted{1e-3, -1e-9};
  EXPECT_FALSE(FetCurrentsMoved(predicted, 1e-3 + 5e-7, -1e-9));
  EXPECT_TRUE(FetCurrentsMoved(predicted, 1e-3 + 2e-6, -1e-9));
  EXPECT_TRUE(FetCurrentsMoved(predicted, 1e-3, -1e-9 + 1e-11));
  gOptions.abstol = saved[0];
  gOptions.reltol = saved[1];
  gOptions.vntol = saved[2];
}

TEST(LimitGateVoltages, ReportsOnlyWhatTheJunctionRuleCut) {
  // The junction rule cuts a gate-source step from -1 V to 2 V to
  // 0.026 ln(2 / 0.026) (the FET rule cuts only above VTO + 4 = 2 V).
  GateVoltages v{2.0, -6.0};
  EXPECT_TRUE(LimitGateVoltages(&v, {-1.0, -6.0}, 0.026, 0.6, -2.0));
  EXPECT_NEAR(v.vgs, 0.11291295396, 1e-10);  // 0.026 x 4.342805921
  EXPECT_EQ(v.vgd, -6.0);
  // Below the critical voltage only the FET rule acts: a fall of 10 V from
  // 0 V with VTO = 1 stops at -4 V, and no cut is reported.
  v = {-10.0, -10.0};
  EXPECT_FALSE(LimitGateVoltages(&v, {0.0, 0.0}, 0.026, 0.6, 1.0));
  EXPECT_EQ(v.vgs, -4.0);
  EXPECT_EQ(v.vgd, -4.0);
}

}  // namespace fet_gate_voltages_test
}  // namespace
