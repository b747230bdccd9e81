#include "simulator/devices/source_waveforms.h"

#include <cmath>

#include <gtest/gtest.h>

#include "simulator/reader/source_lines.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace source_waveforms_test {

namespace {

struct Out {
    double value;
    double bp;
};

Out Eval(double t, int type, const double* p, const PwlWindow* w = nullptr, WaveformEnv env = {}) {
    Out o{-999.0, kNoBreakpoint};
    SourceValue(t, type, p, 7.0, &o.value, &o.bp, w, env);
    return o;
}

// PULSE 0 1 td=1 tr=1 tf=1 pw=2 per=10. Expected values by hand: the rise
// spans 1..2, the top 2..4, the fall 4..5, low until 11, then it repeats.
TEST(Waveform, PulseValuesAndBreakpoints) {
    const double p[7] = {0, 1, 1, 1, 1, 2, 10};
    struct Case { double t, value, bp; } cases[] = {
        {0.5, 0.0, 1.0},    // before the delay: y1, corner at the delay
        {1.5, 0.5, 2.0},    // halfway up the rise
        {2.0, 1.0, 4.0},    // tau == tr exactly: already y2 (strict compare)
        {4.5, 0.5, 5.0},    // halfway down the fall
        {7.0, 0.0, 11.0},   // low: next corner is the next period
        {11.5, 0.5, 12.0},  // second period (starts at td + per = 11): rising
        {12.5, 1.0, 14.0},  // top of the second pulse, corner 11 + tr + pw
    };
    for (const auto& c : cases) {
        Out o = Eval(c.t, 1, p);
        EXPECT_DOUBLE_EQ(o.value, c.value) << "t=" << c.t;
        EXPECT_DOUBLE_EQ(o.bp, c.bp) << "t=" << c.t;
    }
}

TEST(Waveform, SinValues) {
    // vo=1 va=2 f=0.25 td=1: at t=2, tau=1 -> sin(pi/2) = 1 -> 3.
    const double p[6] = {1, 2, 0.25, 1, 0, 0};
    Out o = Eval(2.0, 2, p);
    EXPECT_NEAR(o.value, 3.0, 1e-12);
    EXPECT_EQ(o.bp, kNoBreakpoint);  // untouched
    EXPECT_DOUBLE_EQ(Eval(0.5, 2, p).value, 1.0);  // before the delay: vo + va*sin(0)
    // Phase 90 degrees before the delay: vo + va*sin(90 deg) = 3.
    const double ph[6] = {1, 2, 0.25, 1, 0, 90};
    EXPECT_NEAR(Eval(0.5, 2, ph).value, 3.0, 1e-12);
    // Damping theta=40 at tau=1: theta*tau > 35 so exactly the offset.
    const double damped[6] = {1, 2, 0.25, 1, 40, 90};
    EXPECT_EQ(Eval(2.0, 2, damped).value, 1.0);
    // Damping 1, phase 90, no delay: at t=2, sin(2*pi*0.25*2 + pi/2) =
    // sin(3*pi/2) = -1, times e^(-1*2).
    const double d1[6] = {0, 1, 0.25, 0, 1, 90};
    EXPECT_NEAR(Eval(2.0, 2, d1).value, -std::exp(-2.0), 1e-12);
}

TEST(Waveform, ExpValuesAndBreakpoints) {
    // y1=0 y2=1 td1=1 tau1=1 td2=3 tau2=2.
    const double p[6] = {0, 1, 1, 1, 3, 2};
    Out before = Eval(0.5, 3, p);
    EXPECT_DOUBLE_EQ(before.value, 0.0);
    EXPECT_DOUBLE_EQ(before.bp, 1.0);
    Out rising = Eval(2.0, 3, p);  // 1 - e^-1
    EXPECT_NEAR(rising.value, 1.0 - std::exp(-1.0), 1e-12);
    EXPECT_DOUBLE_EQ(rising.bp, 3.0);
    // After the fall delay: (1 - e^-4) - (1 - e^-1) = e^-1 - e^-4; no corner.
    Out falling = Eval(5.0, 3, p);
    EXPECT_NEAR(falling.value, std::exp(-1.0) - std::exp(-4.0), 1e-12);
    EXPECT_EQ(falling.bp, kNoBreakpoint);
}

TEST(Waveform, SffmValues) {
    // vo=0 va=1 fc=0.25 mdi=0: sin(2*pi*0.25*1) = 1.
    const double plain[5] = {0, 1, 0.25, 0, 1};
    EXPECT_NEAR(Eval(1.0, 4, plain).value, 1.0, 1e-12);
    // mdi=1 fs=0.25 at t=1: sin(pi/2 + sin(pi/2)) = sin(pi/2 + 1) = cos(1).
    const double fm[5] = {0.5, 1, 0.25, 1, 0.25};
    Out o = Eval(1.0, 4, fm);
    EXPECT_NEAR(o.value, 0.5 + std::cos(1.0), 1e-12);
    EXPECT_EQ(o.bp, kNoBreakpoint);
}

TEST(Waveform, PwlWindow) {
    // Points (1,0) (2,2), next at 4.
    PwlWindow w;
    w.t0 = 1; w.y0 = 0; w.p1Exists = 1; w.t1 = 2; w.y1 = 2; w.p2Exists = 1; w.t2 = 4; w.y2 = 2;
    WaveformEnv env;
    env.finalTime = 10;
    env.vntol = 1e-3;
    Out o = Eval(0.5, 6, nullptr, &w, env);
    EXPECT_DOUBLE_EQ(o.value, 0.0);  // holds the first value before it
    EXPECT_DOUBLE_EQ(o.bp, 1.0);     // and names it as corner
    o = Eval(1.5, 6, nullptr, &w, env);
    EXPECT_DOUBLE_EQ(o.value, 1.0);
    EXPECT_DOUBLE_EQ(o.bp, 2.0);
    o = Eval(2.0, 6, nullptr, &w, env);
    EXPECT_DOUBLE_EQ(o.value, 2.0);
    EXPECT_DOUBLE_EQ(o.bp, 4.0);
    // A step ending just past P1: the extrapolated 2 + 2*1e-4 is within
    // VNTOL of y1, so it snaps to y1.
    o = Eval(2.0001, 6, nullptr, &w, env);
    EXPECT_DOUBLE_EQ(o.value, 2.0);
    // Further past: the line through P0 and P1 (slope 2): 2 + 2*0.1.
    o = Eval(2.1, 6, nullptr, &w, env);
    EXPECT_NEAR(o.value, 2.2, 1e-12);
    // Last point: no P2 -> holds y1, no corner.
    w.p2Exists = 0;
    o = Eval(5.0, 6, nullptr, &w, env);
    EXPECT_DOUBLE_EQ(o.value, 2.0);
    EXPECT_EQ(o.bp, kNoBreakpoint);
    // Single point only: holds y0, corner at it while before it.
    PwlWindow one;
    one.t0 = 3; one.y0 = 5;
    o = Eval(1.0, 6, nullptr, &one, env);
    EXPECT_DOUBLE_EQ(o.value, 5.0);
    EXPECT_DOUBLE_EQ(o.bp, 3.0);
}

TEST(Waveform, NoneTakesDcValue) {
    Out o = Eval(3.0, 0, nullptr);
    EXPECT_DOUBLE_EQ(o.value, 7.0);
    EXPECT_EQ(o.bp, kNoBreakpoint);
}

// Zero periods, rise/fall times, time constants and coincident PWL points
// (defaults filled from a zero print step or final time) give finite values.
TEST(Waveform, ZeroTimesNeverDivideByZero) {
    const double pulse[7] = {0, 1, 0, 0, 0, 0, 0};
    for (double t : {0.0, 1e-9, 1.0}) {
        Out o = Eval(t, 1, pulse);
        EXPECT_TRUE(std::isfinite(o.value)) << t;
        EXPECT_EQ(o.value, 0.0) << t;  // zero width: straight back to y1
        EXPECT_TRUE(std::isfinite(o.bp)) ;
    }
    const double pulse2[7] = {0, 1, 0, 0, 0, 5, 0};  // zero rise, width 5, no period
    EXPECT_EQ(Eval(0.0, 1, pulse2).value, 1.0);
    Out late = Eval(9.0, 1, pulse2);
    EXPECT_EQ(late.value, 0.0);
    EXPECT_EQ(late.bp, kNoBreakpoint);

    const double exp0[6] = {0, 1, 1, 0, 2, 0};  // zero time constants: steps
    EXPECT_EQ(Eval(1.0, 3, exp0).value, 1.0);
    EXPECT_EQ(Eval(2.0, 3, exp0).value, 0.0);

    const double sin0[6] = {1, 2, 0, 0, 0, 0};  // zero frequency
    EXPECT_EQ(Eval(3.0, 2, sin0).value, 1.0);

    PwlWindow w;  // vertical step: P0 and P1 at the same time
    w.t0 = 1; w.y0 = 0; w.p1Exists = 1; w.t1 = 1; w.y1 = 3; w.p2Exists = 1; w.t2 = 2;
    for (double t : {0.5, 1.0, 1.5}) {
        Out o = Eval(t, 6, nullptr, &w);
        EXPECT_TRUE(std::isfinite(o.value)) << t;
    }
    EXPECT_EQ(Eval(1.0, 6, nullptr, &w).value, 3.0);
}

TEST(Waveform, DefaultsFillZeroCells) {
    double pulse[7] = {0, 1, 0, -0.0, 2e-9, 0, 0};
    FillSourceDefaults(1, pulse, 1e-9, 1e-6);
    EXPECT_EQ(pulse[3], 1e-9);  // -0.0 counts as not given
    EXPECT_EQ(pulse[4], 2e-9);  // given: kept
    EXPECT_EQ(pulse[5], 1e-6);
    EXPECT_EQ(pulse[6], 1e-6);
    EXPECT_EQ(pulse[0], 0.0);   // values are not times: never filled

    double sine[6] = {0, 1, 0, 0, 0, 0};
    FillSourceDefaults(2, sine, 1e-3, 1.0);
    EXPECT_DOUBLE_EQ(sine[2], 1000.0);  // 1/printStep, not 1/finalTime

    double ex[6] = {0, 1, 2e-6, 0, 0, 0};
    FillSourceDefaults(3, ex, 1e-6, 1e-3);
    EXPECT_EQ(ex[3], 1e-6);
    EXPECT_DOUBLE_EQ(ex[4], 3e-6);  // rise delay + printStep
    EXPECT_EQ(ex[5], 1e-6);

    double fm[5] = {0, 1, 0, 2, 0};
    FillSourceDefaults(4, fm, 1e-6, 1e-3);
    EXPECT_DOUBLE_EQ(fm[2], 1000.0);
    EXPECT_DOUBLE_EQ(fm[4], 1000.0);

    // Zero print step / final time: reciprocals are not formed.
    double s0[6] = {0, 1, 0, 0, 0, 0};
    FillSourceDefaults(2, s0, 0.0, 0.0);
    EXPECT_EQ(s0[2], 0.0);
    double f0[5] = {0, 1, 0, 0, 0};
    FillSourceDefaults(4, f0, 0.0, 0.0);
    EXPECT_EQ(f0[2], 0.0);
    EXPECT_EQ(f0[4], 0.0);
}

}  // namespace

namespace {

// Program (1,0) (2,2) (4,2) (5,1); the window starts on the first three and
// moves once the simulation has accepted a time at or past P1. Times scaled
// by 2 and values by 10 as the scale factors say.
TEST(Waveform, PwlAdvanceStepsThroughTheProgram) {
    PwlEntry prog[5];
    const double pts[4][2] = {{1, 0}, {2, 2}, {4, 2}, {5, 1}};
    for (int i = 0; i < 4; ++i) {
        prog[i].command = PWL_TIME_POINT;
        prog[i].time = pts[i][0];
        prog[i].value = pts[i][1];
    }
    prog[4].command = PWL_TERMINATOR;
    PwlRunState state;
    // Prime: the first three points, the way the transient start fills them.
    PwlWindow w;
    ASSERT_EQ(PwlNextPoint(&state, prog, 2, 0), 0);
    w.t0 = state.slot[2].time * 2; w.y0 = state.slot[2].value * 10;
    ASSERT_EQ(PwlNextPoint(&state, prog, 2, 0), 0);
    w.p1Exists = 1; w.t1 = state.slot[2].time * 2; w.y1 = state.slot[2].value * 10;
    ASSERT_EQ(PwlNextPoint(&state, prog, 2, 0), 0);
    w.p2Exists = 1; w.t2 = state.slot[2].time * 2; w.y2 = state.slot[2].value * 10;

    PwlAdvance(&w, &state, prog, 3.9, 2, 10);  // P1 at 4 not yet accepted
    EXPECT_DOUBLE_EQ(w.t1, 4.0);
    PwlAdvance(&w, &state, prog, 4.0, 2, 10);
    EXPECT_DOUBLE_EQ(w.t0, 4.0);
    EXPECT_DOUBLE_EQ(w.y0, 20.0);
    EXPECT_DOUBLE_EQ(w.t1, 8.0);
    EXPECT_EQ(w.p2Exists, 1);
    EXPECT_DOUBLE_EQ(w.t2, 10.0);
    EXPECT_DOUBLE_EQ(w.y2, 10.0);
    PwlAdvance(&w, &state, prog, 8.0, 2, 10);
    EXPECT_DOUBLE_EQ(w.t1, 10.0);
    EXPECT_EQ(w.p2Exists, 0);  // program ended
    PwlAdvance(&w, &state, prog, 20.0, 2, 10);  // nothing more to move
    EXPECT_DOUBLE_EQ(w.t1, 10.0);
    Out o = Eval(12.0, 6, nullptr, &w);
    EXPECT_DOUBLE_EQ(o.value, 10.0);  // after the last point: holds it
}

}  // namespace

// --- the sources of a circuit ------------------------------------------------------

namespace {

class SourceEval : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    TranCtxReset();
    LastAcceptedTime = 0.0;
  }
  void TearDown() override {
    EncodedCircuitRunTest::TearDown();
    TranCtxReset();
    LastAcceptedTime = 0.0;
  }
  void ReadSources(const std::string& statements) {
    ASSERT_EQ(ReadTitled("sources", statements), 0) << listing_;
    TranCtxTakeRequest();
  }
  static SourceRec* Source(int letter, const char* name) {
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
      if (NamesEqualNoCase(d->name, name)) return reinterpret_cast<SourceRec*>(d);
    return nullptr;
  }
  static double Value(int letter, const char* name) { return SourcePresentValue(Source(letter, name)); }
};

TEST_F(SourceEval, BiasKindsTakeTheDcValueEvenWithAWaveform) {
  ReadSources("V1 1 0 DC 2 PULSE(0 5 0 1u 1u 1u 4u)\nI1 1 0 3m SIN(0 1 1k)\nR1 1 0 1k\n.TRAN 1u 10u");
  gTran->TIME = 2e-6;  // inside the pulse: not looked at
  for (int kind : {SOLVE_BIAS, SOLVE_DC_SWEEP}) {
    EXPECT_EQ(EvaluateSources(kind, 0), kNoBreakpoint);
    EXPECT_EQ(Value('V', "V1"), 2.0);
    EXPECT_EQ(Value('I', "I1"), 3e-3);
  }
  // At the transient point the waveform speaks: top of the pulse, next
  // corner at tr + pw = 2u.
  gTran->TIME = 1.5e-6;
  EXPECT_DOUBLE_EQ(EvaluateSources(SOLVE_TRAN_POINT, 0), 2e-6);
  EXPECT_EQ(Value('V', "V1"), 5.0);
}

// The transient bias point is the first evaluation of a transient: the
// defaults (rise, fall, width, period from the print step and final time,
// SIN frequency 1/printStep) must already be in place there, not filled
// after it. Without them this PULSE would have a zero rise and period.
TEST_F(SourceEval, TransientDefaultsAreInPlaceAtTheBiasPoint) {
  ReadSources("V1 1 0 PULSE(0 5)\nV2 2 0 SIN(1 2)\nR1 1 0 1k\nR2 2 0 1k\n.TRAN 1u 10u");
  gTran->TIME = 0.0;
  const double bp = EvaluateSources(SOLVE_TRAN_BIAS, 0);
  const double* pulse = SourceTranValues(Source('V', "V1"));
  EXPECT_EQ(pulse[3], gTran->printStep);  // rise
  EXPECT_EQ(pulse[4], gTran->printStep);  // fall
  EXPECT_EQ(pulse[5], gTran->finalTime);  // width
  EXPECT_EQ(pulse[6], gTran->finalTime);  // period
  EXPECT_EQ(SourceTranValues(Source('V', "V2"))[2], 1e6);  // 1/printStep
  EXPECT_EQ(Value('V', "V1"), 0.0);
  EXPECT_DOUBLE_EQ(bp, 1e-6);  // the end of the rise
  EXPECT_EQ(Value('V', "V2"), 1.0);
  // Halfway up the rise at the first point; the values stay put when the
  // driver asks for the defaults again at time 0.
  gTran->TIME = 0.5e-6;
  EXPECT_DOUBLE_EQ(EvaluateSources(SOLVE_TRAN_POINT, 1), 1e-6);
  EXPECT_DOUBLE_EQ(Value('V', "V1"), 2.5);
  EXPECT_EQ(pulse[6], gTran->finalTime);
}

// Without .TRAN values to take defaults from, the zero times stay zero and
// the evaluation must still give finite values.
TEST_F(SourceEval, ZeroPeriodsWithoutDefaultsStayFinite) {
  ReadSources("V1 1 0 PULSE(0 5)\nV2 2 0 SIN(1 2)\nV3 3 0 EXP(0 1)\nR1 1 0 1k\nR2 2 0 1k\nR3 3 0 1k");
  for (double t : {0.0, 1e-6}) {
    gTran->TIME = t;
    EvaluateSources(SOLVE_TRAN_POINT, 1);
    for (const char* name : {"V1", "V2", "V3"}) EXPECT_TRUE(std::isfinite(Value('V', name))) << name << " " << t;
  }
}

// PWL points (1u, 1) (2u, 3) (4u, 3) scaled by the source's factors where
// given: before the first point the first value and that point as corner,
// then along the segment with the next point as corner.
TEST_F(SourceEval, PwlFollowsItsPointsAndScales) {
  ReadSources("V1 1 0 PWL(1u 1 2u 3 4u 3)\nV2 2 0 PWL TIME_SCALE_FACTOR=2 VALUE_SCALE_FACTOR=10 (1u 1 2u 3)\n"
              "R1 1 0 1k\nR2 2 0 1k\n.TRAN 1u 10u");
  struct Step {
    double time, accepted, v1, v2, bp;
  } steps[] = {
      {0.0, 0.0, 1.0, 10.0, 1e-6},
      {1e-6, 0.0, 1.0, 10.0, 2e-6},
      {1.5e-6, 1e-6, 2.0, 10.0, 2e-6},
      {2e-6, 1.5e-6, 3.0, 10.0, 4e-6},  // V2 starts its segment (2u,10)-(4u,30)
      {3e-6, 2e-6, 3.0, 20.0, 4e-6},
      {5e-6, 4e-6, 3.0, 30.0, kNoBreakpoint},
  };
  for (const Step& s : steps) {
    gTran->TIME = s.time;
    LastAcceptedTime = s.accepted;
    const double bp = EvaluateSources(SOLVE_TRAN_POINT, s.time == 0.0 ? 1 : 0);
    EXPECT_NEAR(Value('V', "V1"), s.v1, 1e-12) << s.time;
    EXPECT_NEAR(Value('V', "V2"), s.v2, 1e-12) << s.time;
    EXPECT_NEAR(bp, s.bp, 1e-18) << s.time;
  }
}

// A program that does not start with a program command is a fault of the
// program layout: a fatal error with a dialog that names the code.
TEST_F(SourceEval, InvalidPwlProgramEndsTheRun) {
  struct Case {
    std::int32_t code;
    const char* message;
  } cases[] = {{PWL_TERMINATOR, "Invalid PWL Type Code Terminator"}, {42, "Invalid PWL Type Code 42"}};
  for (const Case& c : cases) {
    ReadSources("V1 1 0 PWL(1u 1 2u 3)\nR1 1 0 1k\n.TRAN 1u 10u");
    SourcePwlProgram(Source('V', "V1"))[0].command = c.code;
    aborted_ = false;
    EXPECT_FALSE(Try([] { EvaluateSources(SOLVE_TRAN_BIAS, 1); }));
    EXPECT_TRUE(Has(c.message)) << listing_;
    Finish();
  }
}

TEST_F(SourceEval, SourceFactorScalesSourcesAndInitialValues) {
  ReadSources("V1 1 0 4\nI1 1 0 2m\nR1 1 0 1k\n.IC V(1)=3\n.NODESET V(1)=2");
  gOptions.gmin = 1e-12;
  SetSourceFactor(SOLVE_BIAS, 1e-5);
  EXPECT_DOUBLE_EQ(Value('V', "V1"), 4e-5);
  EXPECT_DOUBLE_EQ(Value('I', "I1"), 2e-8);
  EXPECT_DOUBLE_EQ(SourceSteppingG(Source('I', "I1")), 1e-12 * 1e10);
  EXPECT_DOUBLE_EQ(gIcLists.ic->Entries()[0].value, 3e-5);
  EXPECT_DOUBLE_EQ(gIcLists.nodeset->Entries()[0].value, 2e-5);
  SetSourceFactor(SOLVE_BIAS, 1.0);  // back to the given values
  EXPECT_EQ(Value('V', "V1"), 4.0);
  EXPECT_EQ(gIcLists.ic->Entries()[0].value, 3.0);
  EXPECT_DOUBLE_EQ(SourceSteppingG(Source('I', "I1")), 1e-12);
}

}  // namespace

}  // namespace source_waveforms_test
}  // namespace
