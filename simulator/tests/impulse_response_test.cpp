// Impulse responses of lossy lines and frequency-domain sources.
//
// How expected values were obtained:
// - the scaled Bessel functions and the closed-form line responses against
//   the same formulas evaluated independently with std::cyl_bessel_i in
//   double precision (the module uses polynomial approximations with a
//   relative error below 5e-7 (Abramowitz and Stegun: 1.6e-7 and 2.2e-7 of the polynomials, whose values are near 0.4) and stores float32 samples);
// - the line responses' areas against the transfer functions at s = 0:
//   integral of h_Y = sqrt((a-b)/(a+b)) - 1, of h_P = exp(-TD sqrt(a^2 -
//   b^2)) - exp(-a TD), of h_YP = sqrt((a-b)/(a+b)) exp(-TD sqrt(a^2-b^2)) -
//   exp(-a TD) (a, b the attenuation and difference rates);
// - the numerical response of 1/(1 + s tau) against exp(-t/tau)/tau;
// - sample counts and ceilings by hand from their definitions (noted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/transient.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace impulse_response_test {

namespace {

// A run with the tables and options of a circuit but no circuit: the
// transient settings are set by each test.
class ImpulseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    dir_.write("work/i.cir", "* impulse\n.END\n");
    ASSERT_EQ(RunSetup("i.cir", "i.out"), 0);
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    OptionsReset();
    SymtabInit();
    ParamsInit();
    AnalysisRecordsReset();
    TranCtxReset();
  }
  void TearDown() override {
    ImpulseReleaseAll();
    for (ExpRecord* e : held_) ExpRelease(e);
    ListingCaptureSet(nullptr);
    CircuitFree();
    EXPECT_EQ(RunTeardown(), 0) << "blocks not freed";
    AnalysisRecordsReset();
    TranCtxReset();
  }
  ExpRecord* Laplace(const std::string& text) {
    ExpRecord* e = ExpEncode(("{" + text + "}").c_str(), kExpFlagsLaplace, nullptr, nullptr, nullptr);
    EXPECT_NE(e, nullptr) << text;
    if (e) held_.push_back(e);
    return e;
  }
  static void Transient(double printStep, double finalTime, double ceiling = 0) {
    gAnalyses.tran.set = 1;
    gAnalyses.tran.printStep = printStep;
    gAnalyses.tran.finalTime = finalTime;
    gAnalyses.tran.stepCeiling = ceiling;
  }
  static double Sample(const ConvRecord* r, int k) { return ConvResponse(r, k); }

  kstv::testing::TestDir dir_;
  std::string listing_;
  std::vector<ExpRecord*> held_;
};

TEST(ImpulseBessel, ScaledFunctionsMatchTheLibrary) {
  for (double x : {0.0, 0.3, 1.0, 3.7, 3.8, 10.0, 50.0, 300.0}) {
    for (double a : {0.0, -x, -0.5 * x - 1}) {
      const double i0 = std::cyl_bessel_i(0.0, x) * std::exp(a);
      const double i1 = std::cyl_bessel_i(1.0, x) * std::exp(a);
      EXPECT_NEAR(BesselI0Scaled(x, a), i0, 5e-7 * std::fabs(i0) + 1e-300) << x << " " << a;
      EXPECT_NEAR(BesselI1Scaled(x, a), i1, 5e-7 * std::fabs(i1) + 1e-300) << x << " " << a;
      EXPECT_NEAR(BesselI1Scaled(-x, a), -i1, 5e-7 * std::fabs(i1) + 1e-300) << "I1 is odd";
      EXPECT_NEAR(BesselI0Scaled(-x, a), i0, 5e-7 * std::fabs(i0) + 1e-300) << "I0 is even";
    }
  }
  // e^(-x) I0(x) for x = 2000 neither overflows nor vanishes.
  EXPECT_NEAR(BesselI0Scaled(2000, -2000), 1 / std::sqrt(2 * M_PI * 2000), 1e-6);
}

// N = 2^(k+1), k = trunc(log2(1.004 n)), within 256 .. 65536.
TEST(ImpulseLine, SampleCounts) {
  const struct {
    long n;
    int N;
  } cases[] = {{1000, 1024},     // log2(1004) = 9.97
               {1020, 2048},     // log2(1024.08) just above 10
               {1019, 1024},     // 1023.08
               {0, 256},    {3, 256},         {254, 256},  // 255.02
               {255, 512},  // 256.02
               {300, 512},
               {40000, 65536}, {100000000, 65536}};
  for (const auto& c : cases) EXPECT_EQ(LineSampleCount(c.n), c.N) << c.n;
}

TEST(ImpulseKernels, NormalisedSymmetricKernels) {
  double k21[11], k41[41];
  SmoothKernel21(k21);
  SmoothKernel41(k41);
  double s21 = k21[0], s41 = k41[0];
  for (int i = 1; i <= 10; ++i) s21 += 2 * k21[i];
  for (int i = 1; i <= 40; ++i) s41 += 2 * k41[i];
  EXPECT_NEAR(s21, 1.0, 1e-12);
  EXPECT_NEAR(s41, 1.0, 1e-12);
  EXPECT_NEAR(k21[0], 0.4917, 5e-4);
  EXPECT_NEAR(k21[2], 0.0, 1e-12) << "sinc(pi) vanishes at even taps";
}

TEST_F(ImpulseTest, RecordsAreReusedCopiedAndZeroed) {
  ConvRecord* r = ImpulseAlloc(nullptr, 1024);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->length, 1024);
  EXPECT_EQ(r->capacity, 4);
  EXPECT_EQ(r->count, 0);
  EXPECT_EQ(r->baseInput, 0.0);
  r->dt = 2e-9;
  ConvSetResponse(r, 700, 3.0);
  r->blocks[2][kConvBlock + 700 % kConvBlock] = 7.0f;  // a history value
  // Reused in place: length set, dt and samples kept.
  EXPECT_EQ(ImpulseAlloc(r, 512), r);
  EXPECT_EQ(r->length, 512);
  EXPECT_EQ(ImpulseAlloc(r, 1024), r);
  EXPECT_EQ(r->dt, 2e-9);
  EXPECT_EQ(ConvResponse(r, 700), 3.0f);
  // A copy carries dt and both halves of every block.
  ConvRecord* c = ImpulseCopy(nullptr, r);
  EXPECT_NE(c, r);
  EXPECT_EQ(c->length, 1024);
  EXPECT_EQ(c->dt, 2e-9);
  EXPECT_EQ(ConvResponse(c, 700), 3.0f);
  EXPECT_EQ(c->blocks[2][kConvBlock + 700 % kConvBlock], 7.0f);
  // Too small: replaced by a new record.
  ConvRecord* z = ImpulseZero(c);
  EXPECT_EQ(z->length, 256);
  EXPECT_EQ(z->dt, 1.0);
  EXPECT_EQ(ConvResponse(z, 0), 0.0f);
  ConvRecord* big = ImpulseAlloc(z, 2048);
  EXPECT_EQ(big->capacity, 8);
  ImpulseFree(big);
  ImpulseFree(r);
  ImpulseFree(nullptr);
}

// A record whose trailing blocks were freed when its response was trimmed
// keeps its capacity; reusing it for the full count must give the blocks
// back before anything is written through them.
TEST_F(ImpulseTest, ReusedRecordGetsItsFreedBlocksBack) {
  ConvRecord* r = ImpulseAlloc(nullptr, 2048);
  MemFree(r->blocks[5]);
  r->blocks[5] = nullptr;
  MemFree(r->blocks[7]);
  r->blocks[7] = nullptr;
  r->length = 1280;
  ASSERT_EQ(ImpulseAlloc(r, 2048), r);
  for (int b = 0; b < 8; ++b) ASSERT_NE(r->blocks[b], nullptr) << b;
  for (int k = 0; k < 2 * kConvBlock; ++k) EXPECT_EQ(r->blocks[5][k], 0.0f);
  for (int k = 0; k < 2048; ++k) ConvSetResponse(r, k, k);
}

// The table response of a FREQ source computed twice into one record (the
// recomputation of a sweep reuses FREQ records in place): the first run
// trims the record (half of its N samples kept, the blocks of the rest
// freed), the second writes all N samples again before trimming.
TEST_F(ImpulseTest, FreqResponseRecomputedIntoItsTrimmedRecord) {
  Transient(1e-6, 10e-3);
  // A flat 0 dB table with the phase of an 8 ms delay (-360 f 8m degrees):
  // the delay is near the span the first frequency step resolves, so the
  // sampling is coarsened once at most and N stays above 512.
  const double table[] = {10, 0, -28.8, 5e4, 0, -144000};
  ConvRecord* r = ImpulseFromTable(table, 6, nullptr, "E1");
  ASSERT_NE(r, nullptr);
  const int trimmed = r->length;
  std::vector<float> first(trimmed);
  for (int k = 0; k < trimmed; ++k) first[k] = ConvResponse(r, k);
  int freed = 0;
  for (int b = 0; b < r->capacity; ++b) freed += r->blocks[b] == nullptr;
  ASSERT_GT(freed, 0) << "N " << r->capacity * 256 << ", kept " << trimmed;
  ConvRecord* again = ImpulseFromTable(table, 6, r, "E1");
  EXPECT_EQ(again, r);
  ASSERT_EQ(again->length, trimmed);
  for (int k = 0; k < trimmed; ++k) ASSERT_EQ(ConvResponse(again, k), first[k]) << k;
  // The response is the delayed pulse: most of its area lies around 8 ms.
  // (The table holds its last row above 50 kHz, where the phase stops
  // turning, so part of the spectrum is not delayed: the area near 8 ms is
  // not the whole DC gain.)
  double area = 0, late = 0;
  for (int k = 0; k < trimmed; ++k) {
    area += ConvResponse(again, k) * again->dt;
    if (std::fabs(k * again->dt - 8e-3) < 0.2e-3) late += ConvResponse(again, k) * again->dt;
  }
  EXPECT_NEAR(area, 1.0, 0.1);
  EXPECT_NEAR(late, 1.0, 0.1);
}

// H = 1: the high-frequency limit takes all of it, the response is the
// Dirac 1/dt at t = 0.
TEST_F(ImpulseTest, ConstantTransferIsADirac) {
  Transient(1e-6, 1e-3);
  ConvRecord* r = ImpulseFromTransfer(Laplace("1"), nullptr, "E1");
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(Sample(r, 0) * r->dt, 1.0, 1e-6);
  for (int k = 1; k < r->length; ++k) ASSERT_NEAR(Sample(r, k) * r->dt, 0.0, 1e-9) << k;
}

// 1/(1 + s tau) against exp(-t/tau)/tau: the sharp start is smeared over a
// few samples by the taper, so the comparison starts at 10 dt; the area is
// corrected to the DC gain 1.
TEST_F(ImpulseTest, FirstOrderLowPassResponse) {
  constexpr double tau = 1e-4;
  Transient(1e-6, 1e-3);
  ConvRecord* r = ImpulseFromTransfer(Laplace("1/(1+s*100u)"), nullptr, "E1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->length % kConvBlock, 0);
  EXPECT_GE(r->length * r->dt, 1e-3 * 0.99) << "the response spans the simulated time";
  double area = 0, worst = 0;
  for (int k = 0; k < r->length; ++k) {
    const double t = k * r->dt;
    area += Sample(r, k) * r->dt;
    if (k >= 10 && k < r->length - 3) worst = std::max(worst, std::fabs(Sample(r, k) - std::exp(-t / tau) / tau) * tau);
  }
  EXPECT_NEAR(area, 1.0, 2e-3);
  EXPECT_LT(worst, 0.01);
}

// The closed-form responses of a lossy line against the formulas with the
// library's Bessel functions, and their areas against the transfer values
// at s = 0.
TEST_F(ImpulseTest, AnalyticLineResponses) {
  Transient(1e-9, 20e-9);
  TLineRec t{};
  char name[] = "T1";
  t.head.name = name;
  // R = 10 ohm, L = 250 nH, G = 1 mS, C = 100 pF per unit, LEN 1: a = (4e7
  // + 1e7)/2, b = (4e7 - 1e7)/2, TD = 5 ns.
  const double R = 10, L = 250e-9, G = 1e-3, C = 100e-12;
  const double a = (R / L + G / C) / 2, b = (R / L - G / C) / 2, td = std::sqrt(L * C);
  t.cell[kTlAttRate].value = a;
  t.cell[kTlDiff].value = b;
  t.cell[kTlTD].value = td;
  ConvRecord* out[3] = {nullptr, nullptr, nullptr};
  LineImpulseAnalytic(&t, out);
  // u = 50 RELTOL TD = 0.25 ns; delta = min(1 ns, u); n = 80; N = 256.
  EXPECT_DOUBLE_EQ(gAnalyses.tran.stepCeiling, 50 * 1e-3 * td);
  EXPECT_DOUBLE_EQ(gTran->stepCeiling, 50 * 1e-3 * td);
  ASSERT_EQ(out[0]->length, 256);
  const double dt = 20e-9 / 256;
  EXPECT_DOUBLE_EQ(out[0]->dt, dt);
  const auto I = [](double nu, double x) {
    return x < 0 ? (nu == 0 ? std::cyl_bessel_i(nu, -x) : -std::cyl_bessel_i(nu, -x)) : std::cyl_bessel_i(nu, x);
  };
  double areas[3] = {0, 0, 0};
  for (int k = 0; k < 256 - 3; ++k) {
    const double tt = k * dt;
    const double e = std::exp(-a * tt);
    const double hy = b * e * (I(1, b * tt) - I(0, b * tt));
    double hp = 0, hyp = 0;
    if (tt >= td) {
      const double tau = std::sqrt(tt * tt - td * td);
      const double ratio = tau > 0 ? I(1, b * tau) / tau : b / 2;
      hp = b * td * e * ratio;
      hyp = b * e * (tt * ratio - I(0, b * tau));
    }
    const double scale = b;  // the responses are of the order of b
    EXPECT_NEAR(Sample(out[0], k), hy, 1e-6 * scale) << k;
    EXPECT_NEAR(Sample(out[1], k), hp, 1e-6 * scale) << k;
    EXPECT_NEAR(Sample(out[2], k), hyp, 1e-6 * scale) << k;
    for (int r = 0; r < 3; ++r) areas[r] += Sample(out[r], k) * dt;
  }
  for (int r = 0; r < 3; ++r)
    for (int k = 253; k < 256; ++k) EXPECT_EQ(Sample(out[r], k), 0.0f) << "the last three samples are 0";
  // The span 20 ns is 4 TD: with a = 2.5e7 /s the responses have decayed to
  // exp(-0.5) only, so the areas are compared with the transfer values over
  // the same span, worked out by a fine numerical integration of the same
  // closed forms (rectangle rule at dt against midpoint rule at dt/64).
  double fine[3] = {0, 0, 0};
  const int m = 64 * 253;
  for (int k = 0; k < m; ++k) {
    const double tt = (k + 0.5) * dt / 64;
    const double e = std::exp(-a * tt);
    fine[0] += b * e * (I(1, b * tt) - I(0, b * tt)) * dt / 64;
    if (tt >= td) {
      const double tau = std::sqrt(tt * tt - td * td);
      const double ratio = tau > 0 ? I(1, b * tau) / tau : b / 2;
      fine[1] += b * td * e * ratio * dt / 64;
      fine[2] += b * e * (tt * ratio - I(0, b * tau)) * dt / 64;
    }
  }
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(areas[r], fine[r], 0.05 * std::fabs(fine[r]) + 1e-4) << r;
}

// The admittance response integrates to H_Y(0) = sqrt((a-b)/(a+b)) - 1 over
// a span long enough for it to decay (40 time constants of 1/a).
TEST_F(ImpulseTest, AnalyticAdmittanceAreaIsItsDcValue) {
  const double R = 10, L = 250e-9, G = 1e-3, C = 100e-12;
  const double a = (R / L + G / C) / 2, b = (R / L - G / C) / 2, td = std::sqrt(L * C);
  Transient(1e-9, 40 / a);
  TLineRec t{};
  char name[] = "T1";
  t.head.name = name;
  t.cell[kTlAttRate].value = a;
  t.cell[kTlDiff].value = b;
  t.cell[kTlTD].value = td;
  ConvRecord* out[3] = {nullptr, nullptr, nullptr};
  LineImpulseAnalytic(&t, out);
  double area[3] = {0, 0, 0};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < out[r]->length; ++k) area[r] += Sample(out[r], k) * out[r]->dt;
  const double k0 = std::sqrt((a - b) / (a + b));
  const double through = std::exp(-td * std::sqrt(a * a - b * b)) - std::exp(-a * td);
  // The rectangle rule on a response that jumps at t = 0 (h_Y) and at TD
  // (h_P, h_YP) is off by half a sample of the jump: 1 % of these areas.
  EXPECT_NEAR(area[0], k0 - 1, 0.01 * std::fabs(k0 - 1));
  EXPECT_NEAR(area[1], through, 0.02 * std::fabs(through));
  EXPECT_NEAR(area[2], k0 * std::exp(-td * std::sqrt(a * a - b * b)) - std::exp(-a * td), 0.02 * std::fabs(through));
}

// The step ceiling: unset (0) it becomes 50 RELTOL TD (TD = 1 ns, RELTOL
// 1e-3: 50 ps); a smaller one given by the user stays.
TEST_F(ImpulseTest, LineLowersTheStepCeiling) {
  for (double given : {0.0, 10e-12, 80e-12}) {
    SCOPED_TRACE(given);
    Transient(1e-9, 10e-9, given);
    TLineRec t{};
    char name[] = "T1";
    t.head.name = name;
    t.cell[kTlAttRate].value = 1e6;
    t.cell[kTlDiff].value = 5e5;
    t.cell[kTlTD].value = 1e-9;
    ConvRecord* out[3] = {nullptr, nullptr, nullptr};
    LineImpulseAnalytic(&t, out);
    const double expected = given == 0 || given > 50e-12 ? 50e-12 : given;
    EXPECT_NEAR(gAnalyses.tran.stepCeiling, expected, 1e-24);
    // delta = min(h, u) with h = min(print step, ceiling): n = 10 ns / delta.
    const double delta = std::min(std::min(1e-9, given > 0 ? given : 1e-9), 50e-12);
    EXPECT_EQ(out[0]->length, LineSampleCount(static_cast<long>(10e-9 / delta)));
    for (ConvRecord* r : out) ImpulseFree(r);
  }
}

TEST_F(ImpulseTest, TransferEquality) {
  ExpRecord* a = Laplace("1/(1+s*1m)");
  ExpRecord* b = Laplace("1/(1+s*1m)");
  ExpRecord* c = Laplace("1/(1+s*2m)");
  ExpRecord* d = Laplace("1/(1+s)");
  EXPECT_EQ(TransferEqual(a, b, 1), 1);
  EXPECT_EQ(TransferEqual(a, c, 1), 0) << "different constant";
  EXPECT_EQ(TransferEqual(a, d, 1), 0) << "different code";
  EXPECT_EQ(TransferEqual(a, b, 0), 0) << "sharing off";
  EXPECT_EQ(TransferEqual(a, nullptr, 1), 0);
}

TEST_F(ImpulseTest, SharingFollowsTheSweeps) {
  EXPECT_EQ(ImpulseSharingAllowed(), 1);
  gAnalyses.dc.set = 1;
  gAnalyses.dc.sweeps = 1;
  gAnalyses.dc.sweep[0].type = 1;
  gAnalyses.dc.sweep[0].varKind = kSweepSource;
  EXPECT_EQ(ImpulseSharingAllowed(), 1) << "a source sweep changes no transfer";
  gAnalyses.dc.sweep[0].varKind = kSweepTemperature;
  EXPECT_EQ(ImpulseSharingAllowed(), 0);
  AnalysisRecordsReset();
  gAnalyses.step.set = 1;
  gAnalyses.step.sweep.type = 4;
  gAnalyses.step.sweep.varKind = kSweepGlobalParam;
  EXPECT_EQ(ImpulseSharingAllowed(), 0);
}

// Whole circuits read and checked: the checks compute the DC gains and,
// with a transient request, the responses.
class ImpulseCircuit : public EncodedCircuitRunTest {
 protected:
  void FreeRun() override {
    ImpulseReleaseAll();
    EncodedCircuitRunTest::FreeRun();
  }
  DeviceRec* Find(int letter, const char* name) {
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
      if (std::strcmp(d->name, name) == 0) return d;
    ADD_FAILURE() << name;
    return nullptr;
  }
  void ReadAndCheck(const std::vector<std::string>& lines) {
    ASSERT_EQ(Read(CircuitText("impulse", lines)), 0) << listing_;
    ASSERT_TRUE(TryCheck(0, 0, 0)) << listing_;
  }
};

// Equal LAPLACE transfers share one computation: the second E and a G with
// no equal G before it copy the first E's response (their own records,
// equal samples); a different transfer computes its own. FREQ sources share
// with an equal table.
TEST_F(ImpulseCircuit, EqualTransfersShareTheirResponse) {
  ReadAndCheck({"V1 1 0 1", "R1 1 0 1k", "E1 2 0 LAPLACE {V(1)} {1/(1+s*1m)}", "R2 2 0 1k",
                "E2 3 0 LAPLACE {V(1)} {1/(1+s*1m)}", "R3 3 0 1k", "G1 0 4 LAPLACE {V(1)} {1/(1+s*1m)}",
                "R4 4 0 1k", "G2 0 5 LAPLACE {V(1)} {1/(1+s*3m)}", "R5 5 0 1k",
                "E3 6 0 FREQ {V(1)} 0 0 0 1k -3 -45", "R6 6 0 1k", "G3 0 7 FREQ {V(1)} 0 0 0 1k -3 -45",
                "R7 7 0 1k", ".TRAN 10u 2m"});
  EXPECT_EQ(ImpulseResponsesPresent, 1);
  ConvRecord* e1 = CtlSourceResponse(Find('E', "E1"), 'E');
  ConvRecord* e2 = CtlSourceResponse(Find('E', "E2"), 'E');
  ConvRecord* g1 = CtlSourceResponse(Find('G', "G1"), 'G');
  ConvRecord* g2 = CtlSourceResponse(Find('G', "G2"), 'G');
  ConvRecord* e3 = CtlSourceResponse(Find('E', "E3"), 'E');
  ConvRecord* g3 = CtlSourceResponse(Find('G', "G3"), 'G');
  ASSERT_TRUE(e1 && e2 && g1 && g2 && e3 && g3);
  EXPECT_NE(e1, e2);
  EXPECT_NE(e1, g1);
  for (ConvRecord* copy : {e2, g1}) {
    ASSERT_EQ(copy->length, e1->length);
    EXPECT_EQ(copy->dt, e1->dt);
    for (int k = 0; k < e1->length; ++k) ASSERT_EQ(ConvResponse(copy, k), ConvResponse(e1, k)) << k;
  }
  EXPECT_NE(ConvResponse(g2, 5), ConvResponse(e1, 5)) << "a different transfer";
  ASSERT_EQ(g3->length, e3->length);
  for (int k = 0; k < e3->length; ++k) ASSERT_EQ(ConvResponse(g3, k), ConvResponse(e3, k)) << k;
  EXPECT_NEAR(CtlSourceDcGain(Find('E', "E1"), 'E'), 1.0, 1e-9);  // divisions regularised by 100 PIVTOL
  EXPECT_DOUBLE_EQ(CtlSourceDcGain(Find('E', "E3"), 'E'), 1.0);
  EXPECT_EQ(ConvListCount(), 6);
  // The transient's step ceiling comes down to 10 response steps of the
  // finest response.
  double finest = 1.0;
  for (ConvRecord* r : {e1, e2, g1, g2, e3, g3}) finest = std::min(finest, r->dt);
  double tmax = 1.0;
  LowerStepCeilingForResponses(&tmax);
  EXPECT_DOUBLE_EQ(tmax, 10 * finest);
}

// Without a transient only the DC gains are made; FREQ sources alone do not
// ask the sweeps for a recomputation.
TEST_F(ImpulseCircuit, DcGainsWithoutATransient) {
  ReadAndCheck({"V1 1 0 1", "R1 1 0 1k", "E1 2 0 FREQ {V(1)} 10 -6 30 1k -20 -90", "R2 2 0 1k", ".OP"});
  DeviceRec* e1 = Find('E', "E1");
  EXPECT_EQ(CtlSourceResponse(e1, 'E'), nullptr);
  EXPECT_NEAR(CtlSourceDcGain(e1, 'E'), std::pow(10.0, -6.0 / 20.0), 1e-15);
  EXPECT_EQ(ImpulseResponsesPresent, 0);
  EXPECT_EQ(ConvListCount(), 0);
}

// A sweep's recomputation: LAPLACE records are freed and made anew, the
// FREQ record is reused in place (its trimmed blocks given back first).
TEST_F(ImpulseCircuit, RecomputationReusesFreqRecords) {
  ReadAndCheck({"V1 1 0 1", "R1 1 0 1k", "E1 2 0 LAPLACE {V(1)} {1/(1+s*1m)}", "R2 2 0 1k",
                "E2 3 0 FREQ {V(1)} 0 0 0 1k -3 -45 10k -20 -84 100k -40 -89", "R3 3 0 1k", ".TRAN 1u 1m"});
  DeviceRec* e1 = Find('E', "E1");
  DeviceRec* e2 = Find('E', "E2");
  ConvRecord* freq = CtlSourceResponse(e2, 'E');
  ASSERT_NE(freq, nullptr);
  const int length = freq->length;
  const float sample = ConvResponse(freq, 3);
  ImpulseFreeAll();
  EXPECT_EQ(CtlSourceResponse(e1, 'E'), nullptr);
  EXPECT_EQ(CtlSourceResponse(e2, 'E'), freq);
  EXPECT_EQ(ConvListCount(), 0);
  ImpulseComputeAll();
  EXPECT_NE(CtlSourceResponse(e1, 'E'), nullptr);
  EXPECT_EQ(CtlSourceResponse(e2, 'E'), freq);
  EXPECT_EQ(freq->length, length);
  EXPECT_EQ(ConvResponse(freq, 3), sample);
  EXPECT_EQ(ConvListCount(), 2);
}

}  // namespace

namespace {

// The element summary (option LIST) of frequency-domain sources: the span
// and resolution of the computed response (1/dt and 1/(dt N)/2 of the
// record), and for CHEBYSHEV the stage coefficients, six to a stage.
TEST_F(ImpulseCircuit, SummaryShowsTheResponseAndTheStages) {
  ReadAndCheck({".OPTIONS LIST", "V1 1 0 1", "R1 1 0 1k", "E1 2 0 LAPLACE {V(1)} {1/(1+s*1m)}", "R2 2 0 1k",
                "E2 3 0 CHEBYSHEV {V(1)} LP 1k 2k 1 20", "R3 3 0 1k", ".TRAN 10u 2m"});
  const ConvRecord* r = CtlSourceResponse(Find('E', "E1"), 'E');
  ASSERT_NE(r, nullptr);
  char line[200];
  std::snprintf(line, sizeof line, "LAPLACE              (1)\n Maximum frequency = %g,   Frequency resolution = %g",
                1.0 / r->dt, 1.0 / (r->dt * r->length) / 2);
  EXPECT_TRUE(Has(line)) << line << "\n" << listing_;
  EXPECT_TRUE(Has("\n Stage: (  N2*S^2  +    N1*S   +     N0   )/(  D2*S^2  +    D1*S   +     D0   )\n     1: "))
      << listing_;
  // A 1 dB, 20 dB low-pass of selectivity 2 has order 3 (acosh(sqrt(99 /
  // (10^0.1 - 1))) / acosh(2) = 2.78): a second-order and a first-order
  // stage.
  EXPECT_TRUE(Has("\n     2: 0.000000E00 0.000000E00 ")) << listing_;
  EXPECT_FALSE(Has("\n     3: ")) << listing_;
}

}  // namespace

namespace {

// The line steps of the checks: an RLGC line gets the lossy set-up, its DC
// values and six responses (port 2 copies of port 1); an identical second
// line copies the first one's responses; a line given by a TRN model takes
// its values from the model; a line longer than the simulation gets zero
// responses and the warning.
TEST_F(ImpulseCircuit, LossyLinesGetTheirResponses) {
  // R = 10, L = 250n, G = 1m, C = 100p, LEN = 1: TD = 5 ns, a = 2.5e7,
  // b = 1.5e7. H_Y(0) = sqrt((a-b)/(a+b)) - 1 = 0.5 - 1.
  ReadAndCheck({"V1 1 0 1", "R1 1 0 1k", "T1 1 0 2 0 R=10 L=250n G=1m C=100p LEN=1", "R2 2 0 50",
                "T2 3 0 4 0 R=10 L=250n G=1m C=100p LEN=1", "R3 3 0 50", "R4 4 0 50",
                "T3 5 0 6 0 TLOSSY LEN=1", "R5 5 0 50", "R6 6 0 50",
                ".MODEL TLOSSY TRN R=10 L=250n G=1m C=100p",
                "T4 7 0 8 0 R=10 L=250n G=1m C=100p LEN=100", "R7 7 0 50", "R8 8 0 50", ".TRAN 0.1n 100n"});
  EXPECT_EQ(ImpulseResponsesPresent, 1);
  const auto line = [this](const char* name) { return reinterpret_cast<TLineRec*>(Find('T', name)); };
  for (const char* name : {"T1", "T2", "T3", "T4"}) {
    SCOPED_TRACE(name);
    TLineRec* t = line(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mode, kTlModeLossy);
    auto* r = static_cast<LineResponses*>(t->response);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->dc[0], -0.5, 1e-7);  // the model's values are single precision
    for (int k = 0; k < 6; ++k) ASSERT_NE(r->rec[k], nullptr) << k;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(r->rec[k + 3]->length, r->rec[k]->length);
      ASSERT_NE(r->rec[k + 3], r->rec[k]);
      for (int j = 0; j < r->rec[k]->length; ++j) ASSERT_EQ(ConvResponse(r->rec[k + 3], j), ConvResponse(r->rec[k], j));
    }
  }
  auto* r1 = static_cast<LineResponses*>(line("T1")->response);
  auto* r2 = static_cast<LineResponses*>(line("T2")->response);
  auto* r3 = static_cast<LineResponses*>(line("T3")->response);
  auto* r4 = static_cast<LineResponses*>(line("T4")->response);
  EXPECT_NEAR(line("T1")->cell[kTlTD].value, 5e-9, 1e-18);
  EXPECT_NEAR(line("T3")->cell[kTlTD].value, 5e-9, 1e-15) << "the model's values (single precision)";
  // T2 is T1's copy; T3's model values are single precision, so it is not
  // equal and computes its own, nearly the same.
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < r1->rec[k]->length; ++j) {
      ASSERT_EQ(ConvResponse(r2->rec[k], j), ConvResponse(r1->rec[k], j));
      ASSERT_NEAR(ConvResponse(r3->rec[k], j), ConvResponse(r1->rec[k], j), 1e-5 * 1.5e7);
    }
  // T1's h_Y at t = 0 is b (I1(0) - I0(0)) = -b.
  EXPECT_NEAR(ConvResponse(r1->rec[0], 0), -1.5e7, 1.5e7 * 1e-6);
  // T4: TD = 500 ns > 100 ns.
  EXPECT_TRUE(Has("T4 delay of 5e-07 sec is longer than simulation.")) << listing_;
  EXPECT_EQ(r4->rec[0]->length, 256);
  EXPECT_EQ(r4->rec[0]->dt, 1.0);
  EXPECT_EQ(ConvResponse(r4->rec[1], 0), 0.0f);
  EXPECT_EQ(ConvListCount(), 24);
  // The closed form of h_Y against the numerical inverse of the line's own
  // transfer function H_Y(s) = sqrt((s+a-b)/(s+a+b)) - 1 (the expression the
  // lossy set-up built): equal within 0.3 % of b away from the jump at t = 0
  // (seen: 0.16 %, a constant offset, which is the numerical response's
  // negative-time part folded back evenly over its span).
  ConvRecord* numeric = ImpulseFromTransfer(line("T1")->reflection, nullptr, "check");
  const ConvRecord* exact = r1->rec[0];
  const double span = std::min(numeric->length * numeric->dt, exact->length * exact->dt) * 0.9;
  for (double t = 0.2 * span; t < span; t += 0.05 * span) {
    const auto at = [t](const ConvRecord* c) {
      const int k = static_cast<int>(t / c->dt);
      const double f = t / c->dt - k;
      return (1 - f) * ConvResponse(c, k) + f * ConvResponse(c, k + 1);
    };
    EXPECT_NEAR(at(numeric), at(exact), 0.003 * 1.5e7) << t;
  }
  // The lines lowered the step ceiling to 50 RELTOL TD = 0.25 ns.
  EXPECT_NEAR(gAnalyses.tran.stepCeiling, 0.25e-9, 1e-21);
}

}  // namespace

}  // namespace impulse_response_test
}  // namespace
