// Controlled sources E, F, G and H through whole jobs (AnalyzeCircuit), plus
// the polynomial and table evaluators on their own.
//
// Expected values are worked out by hand from each circuit (noted at each
// case): the controlling voltages come straight from independent sources and
// the outputs drive resistors, so the node voltages follow from Ohm's law.
// Bias point voltages are read from the listing's node voltage table (four
// decimals), AC and transient values from the solution at each point.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "simulator/SP4/ctlsrc.h"
#include "simulator/SP4/integ.h"
#include "simulator/SP4/load.h"
#include "simulator/tests/acjob.h"
#include "simulator/tests/nodetables.h"

namespace {

using actest::AcJob;

class ControlledSourceJob : public AcJob {
 protected:
  // Bias point voltages of the job (the first node voltage table).
  std::map<std::string, double> Op(const std::vector<std::string>& lines) {
    EXPECT_EQ(Analyze(lines), 0) << listing_;
    const auto tables = NodeVoltageTables(listing_);
    EXPECT_FALSE(tables.empty()) << listing_;
    return tables.empty() ? std::map<std::string, double>() : tables.front();
  }
};

TEST(PolyEval, CoefficientOrderAndDerivatives) {
  // POLY(2) 0 1 1 0 1: p3 is x1^2 (zero), p4 is x1*x2.
  {
    const double x[2] = {2.0, 3.0}, c[] = {0, 1, 1, 0, 1};
    double d[2];
    EXPECT_DOUBLE_EQ(PolyEval(x, 2, c, 5, d), 2 + 3 + 6);
    EXPECT_DOUBLE_EQ(d[0], 1 + 3);  // 1 + x2
    EXPECT_DOUBLE_EQ(d[1], 1 + 2);  // 1 + x1
  }
  // One input, Horner: 1 + 2x + 3x^2 at x = 2 is 17, slope 2 + 6x = 14.
  {
    const double x[1] = {2.0}, c[] = {1, 2, 3};
    double d[1];
    EXPECT_DOUBLE_EQ(PolyEval(x, 1, c, 3, d), 17);
    EXPECT_DOUBLE_EQ(d[0], 14);
  }
  // Three inputs, all of degree 2 (x1^2 x1x2 x1x3 x2^2 x2x3 x3^2 = p4..p9)
  // and the first two of degree 3 (x1^3, x1^2 x2 = p10, p11): the extra
  // coefficients use only the first terms of the next degree.
  {
    const double x[3] = {2.0, 3.0, 5.0};
    const double c[] = {1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 100, 1000};
    double d[3];
    // 1 + 10*x2^2 + 100*x1^3 + 1000*x1^2*x2 = 1 + 90 + 800 + 12000
    EXPECT_DOUBLE_EQ(PolyEval(x, 3, c, 12, d), 12891);
    EXPECT_DOUBLE_EQ(d[0], 300 * 4 + 2000 * 2 * 3);  // 300 x1^2 + 2000 x1 x2
    EXPECT_DOUBLE_EQ(d[1], 20 * 3 + 1000 * 4);       // 20 x2 + 1000 x1^2
    EXPECT_DOUBLE_EQ(d[2], 0);
  }
}

TEST(TableLookup, InterpolatesAndHoldsTheEnds) {
  const double t[] = {0, 0, 1, 10, 2, 15};
  double slope;
  int seg;
  EXPECT_DOUBLE_EQ(TableLookup(t, 3, 1.5, &slope, &seg), 12.5);
  EXPECT_DOUBLE_EQ(slope, 5);
  EXPECT_DOUBLE_EQ(TableLookup(t, 3, 0.5, &slope, &seg), 5);
  EXPECT_DOUBLE_EQ(slope, 10);
  EXPECT_DOUBLE_EQ(TableLookup(t, 3, 7, &slope, &seg), 15);
  EXPECT_DOUBLE_EQ(slope, 0);
  EXPECT_DOUBLE_EQ(TableLookup(t, 3, -1, &slope, &seg), 0);
  EXPECT_DOUBLE_EQ(slope, 0);
}

TEST(CtlValue, InitialisationModes) {
  gTran->DELTA = 1.0;
  gTran->DELTAOLD[1] = 2.0;
  double ring[4] = {};
  ring[CurStateSlot & 3] = 5;         // r0
  ring[(CurStateSlot + 3) & 3] = 4;   // r1
  ring[(CurStateSlot + 2) & 3] = 2;   // r2
  struct Case { int mode; double value; int notConverged; } cases[] = {
      {LOAD_JUNCTION, 0, 1}, {LOAD_SMALL_SIGNAL, 5, 1}, {LOAD_TRAN_INIT, 4, 1},
      {LOAD_PREDICT, 4 + 1.0 * (4 - 2) / 2.0, 0}, {LOAD_FLOAT, 7, 0}, {LOAD_FIX, 7, 0}};
  for (const Case& c : cases) {
    const CtlInputValue v = CtlValue(c.mode, 7.0, ring, 1);
    EXPECT_DOUBLE_EQ(v.value, c.value) << c.mode;
    EXPECT_EQ(v.notConverged, c.notConverged) << c.mode;
  }
  EXPECT_EQ(CtlValue(LOAD_FLOAT, 7.0, ring, 1).withinTol, 0);
}

TEST_F(ControlledSourceJob, LinearGainOfEachKind) {
  // V1 = 0.5 V controls E (gain 10) and G (2 mS into 1k: the current leaves
  // node 3 through the source, so V(3) = -0.5 * 2m * 1k = -1 V). VS senses
  // the 1 mA of 1 V over 1k: F (gain 3) pushes 3 mA into node 5 over 1k,
  // H (500 ohm) gives 0.5 V.
  const auto v = Op({"V1 1 0 0.5", "E1 2 0 1 0 10", "RE 2 0 1k", "G1 3 0 1 0 2m", "RG 3 0 1k",
                     "V2 4 0 1", "VS 4 6 0", "R6 6 0 1k", "F1 0 5 VS 3", "RF 5 0 1k", "H1 7 0 VS 500",
                     "RH 7 0 1k", ".OP"});
  EXPECT_NEAR(v.at("2"), 5.0, 1e-4);
  EXPECT_NEAR(v.at("3"), -1.0, 1e-4);
  EXPECT_NEAR(v.at("5"), 3.0, 1e-4);
  EXPECT_NEAR(v.at("7"), 0.5, 1e-4);
}

TEST_F(ControlledSourceJob, PolynomialForms) {
  // x1 = V(1) = 2, x2 = V(2) = 3.
  struct Case {
    const char* line;
    double expected;  // V(3)
  } cases[] = {
      {"E1 3 0 POLY(2) 1 0 2 0 0 1 1 0 1", 2 + 3 + 2 * 3},          // x1 + x2 + x1 x2
      {"E1 3 0 POLY(1) 1 0 1 2 3", 1 + 2 * 2 + 3 * 4},              // 1 + 2x + 3x^2
      {"E1 3 0 POLY(2) 1 0 2 0 0 0 0 0 0 0 1", 8},                  // p6 = x1^3 only
      {"G1 0 3 POLY(2) 1 0 2 0 0 1m 1m 0 1m", (2 + 3 + 6) * 1e-3 * 1e3},  // into 1k
  };
  for (const Case& c : cases) {
    const auto v = Op({"V1 1 0 2", "V2 2 0 3", c.line, "R3 3 0 1k", ".OP"});
    ASSERT_TRUE(v.count("3")) << c.line;
    EXPECT_NEAR(v.at("3"), c.expected, 1e-4) << c.line;
  }
  // F and H with two controlling currents: 1 mA through VA and 2 mA through
  // VB (each over 1k); H = 0 + 1000 iA + 1000 iB + 1e6 iA iB = 1 + 2 + 2.
  const auto v = Op({"V1 1 0 1", "VA 1 2 0", "RA 2 0 1k", "V2 4 0 2", "VB 4 5 0", "RB 5 0 1k",
                     "H1 3 0 POLY(2) VA VB 0 1k 1k 0 1MEG", "R3 3 0 1k", "F1 0 6 POLY(2) VA VB 0 1 1",
                     "R6 6 0 1k", ".OP"});
  EXPECT_NEAR(v.at("3"), 5.0, 1e-4);
  EXPECT_NEAR(v.at("6"), 3.0, 1e-4);  // (1 mA + 2 mA) over 1k
}

TEST_F(ControlledSourceJob, ValueAndTableForms) {
  // VALUE: V(1) * V(2) + 1 = 7; with a current: 1000 * I(VS) = 1 (1 mA).
  // TABLE of V(1) = 2 between (1,10) and (3,20): 15; beyond the last point: 20.
  const auto v = Op({"V1 1 0 2", "V2 2 0 3", "E1 3 0 VALUE={V(1)*V(2)+1}", "R3 3 0 1k", "V4 4 0 1",
                     "VS 4 5 0", "R5 5 0 1k", "E2 6 0 VALUE={1000*I(VS)}", "R6 6 0 1k",
                     "E3 7 0 TABLE {V(1)} 0,0 1,10 3,20", "R7 7 0 1k", "E4 8 0 TABLE {V(1)*2} 0,0 1,10 3,20",
                     "R8 8 0 1k", "G1 0 9 VALUE={V(1)*V(1)*1m}", "R9 9 0 1k", ".OP"});
  EXPECT_NEAR(v.at("3"), 7.0, 1e-4);
  EXPECT_NEAR(v.at("6"), 1.0, 1e-4);
  EXPECT_NEAR(v.at("7"), 15.0, 1e-4);
  EXPECT_NEAR(v.at("8"), 20.0, 1e-4);
  EXPECT_NEAR(v.at("9"), 4.0, 1e-4);
}

TEST_F(ControlledSourceJob, NonlinearSourceInAFeedbackLoopConverges) {
  // V(2) = V(2)^2 / 10 + 1 has the root 5 - sqrt(15) (the stable one near
  // the start 0); E drives node 2 from its own voltage through VALUE.
  const auto v = Op({"E1 2 0 VALUE={V(2)*V(2)/10+1}", "R2 2 0 1k", ".OP"});
  EXPECT_NEAR(v.at("2"), 5.0 - std::sqrt(15.0), 1e-4);
}

TEST_F(ControlledSourceJob, AcGainsAtTheBiasPoint) {
  // Small-signal gains: E linear 10; VALUE V(1)^2 at V(1) = 3 has slope 6,
  // which the expression evaluator gives as a forward difference with the
  // step h = 3 * RELTOL + VNTOL = 3.001e-3, i.e. 6 + h; G 1 mS into 1k gives
  // 1. The AC input is 1 V, so the outputs are real.
  ASSERT_EQ(Analyze({"V1 1 0 DC 3 AC 1", "E1 2 0 1 0 10", "R2 2 0 1k", "E2 3 0 VALUE={V(1)*V(1)}", "R3 3 0 1k",
                     "G1 0 4 1 0 1m", "R4 4 0 1k", ".AC LIN 1 1k 1k"},
                    {"2", "3", "4"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.ac.size(), 1u);
  EXPECT_NEAR(std::abs(rec_.ac[0].v["2"] - std::complex<double>(10, 0)), 0, 1e-9);
  EXPECT_NEAR(std::abs(rec_.ac[0].v["3"] - std::complex<double>(6 + 3.001e-3, 0)), 0, 1e-9);
  EXPECT_NEAR(std::abs(rec_.ac[0].v["4"] - std::complex<double>(1, 0)), 0, 1e-9);
}

TEST_F(ControlledSourceJob, TransientFollowsTheControllingWave) {
  // A ramp from 0 to 1 V over 1 ms; E squares it through POLY(1) 0 0 1.
  ASSERT_EQ(Analyze({"V1 1 0 PWL 0 0 1m 1", "E1 2 0 POLY(1) 1 0 0 0 1", "R2 2 0 1k", ".TRAN 0.1m 1m"},
                    {"1", "2"}),
            0)
      << listing_;
  ASSERT_GT(rec_.tran.size(), 5u);
  for (const auto& p : rec_.tran) {
    const double x = p.v.at("1").real();
    EXPECT_NEAR(p.v.at("2").real(), x * x, 1e-6) << p.f;
  }
  EXPECT_NEAR(rec_.tran.back().v.at("2").real(), 1.0, 1e-6);
}

TEST_F(ControlledSourceJob, UnsupportedFormsAreRefusedWithoutAResult) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"E1 2 0 LAPLACE {V(1)} {1/(1+s)}", "E1: LAPLACE, FREQ and CHEBYSHEV controlled sources are not yet available"},
      {"G1 2 0 FREQ {V(1)} 0 0 0 1k -3 -45", "G1: LAPLACE, FREQ and CHEBYSHEV controlled sources are not yet available"},
  };
  for (const Case& c : cases) {
    Analyze({"V1 1 0 1", "R1 1 0 1k", c.line, "R2 2 0 1k", ".OP"});
    EXPECT_NE(listing_.find(c.message), std::string::npos) << listing_;
    EXPECT_TRUE(NodeVoltageTables(listing_).empty()) << c.line;
  }
}

}  // namespace
