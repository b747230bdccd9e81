// Controlled sources E, F, G and H through whole jobs (RunOneCircuit), plus
// the polynomial and table evaluators on their own.
//
// Expected values are worked out by hand from each circuit (noted at each
// case): the controlling voltages come straight from independent sources and
// the outputs drive resistors, so the node voltages follow from Ohm's law.
// Bias point voltages are read from the listing's node voltage table (four
// decimals), AC and transient values from the solution at each point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <complex>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"

namespace {
namespace controlled_sources_test {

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

// The frequency-domain forms in bias points take the DC gain: a LAPLACE
// transfer its value at s = 0 (2/(1+s) gives 2), a FREQ table 10^(m/20) of
// its first row's magnitude m even when that row is not at 0 Hz (-6 dB at
// 10 Hz: 0.501187, whatever the row's phase). V1 = 10 V.
TEST_F(ControlledSourceJob, FrequencyFormsTakeTheirDcGainInTheBiasPoint) {
  const auto v = Op({"V1 1 0 10", "R1 1 0 1k", "E1 2 0 LAPLACE {V(1)} {2/(1+s)}", "R2 2 0 1k",
                     "E2 3 0 FREQ {V(1)} 10 -6 30 1k -20 -90", "R3 3 0 1k",
                     "G1 0 4 LAPLACE {V(1)/2} {1m/(1+s*1u)}", "R4 4 0 1k", ".OP"});
  EXPECT_NEAR(v.at("2"), 20.0, 1e-4);
  EXPECT_NEAR(v.at("3"), 10.0 * std::pow(10.0, -6.0 / 20.0), 1e-4);
  EXPECT_NEAR(v.at("4"), 5.0, 1e-4);
}

// In AC the gain is the transfer's complex value: the low-pass 1/(1+s tau)
// at f = 1/(2 pi tau) is 1/(1+j) for E, and for G into 1k through the
// 1 mS transconductance the same; the FREQ table is interpolated as the
// table lookup does: magnitude in dB linearly in log f, phase linearly in f
// (worked out below from the rows), the end rows held outside the table.
TEST_F(ControlledSourceJob, FrequencyFormsUseTheirTransferValueInAc) {
  constexpr double kTau = 1e-4;
  const double f0 = 1.0 / (2 * M_PI * kTau);
  ASSERT_EQ(Analyze({"V1 1 0 DC 0 AC 1", "E1 2 0 LAPLACE {V(1)} {1/(1+s*100u)}", "R2 2 0 1k",
                     "G1 0 3 LAPLACE {V(1)} {1m/(1+s*100u)}", "R3 3 0 1k",
                     "E2 4 0 FREQ {V(1)} 100 0 0 1k -6 -45 10k -20 -90", "R4 4 0 1k",
                     ".AC DEC 2 100 10k"},
                    {"2", "3", "4"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.ac.size(), 5u);
  struct Row {
    double f, db, deg;
  };
  const Row rows[] = {{100, 0, 0}, {1e3, -6, -45}, {1e4, -20, -90}};
  const auto table = [&rows](double f) {
    if (f <= rows[0].f) return std::polar(1.0, 0.0);
    for (int i = 0; i < 2; ++i)
      if (f <= rows[i + 1].f) {
        const double e = std::log(f / rows[i].f) / std::log(rows[i + 1].f / rows[i].f);
        const double db = (1 - e) * rows[i].db + e * rows[i + 1].db;
        const double deg = rows[i].deg + (rows[i + 1].deg - rows[i].deg) * (f - rows[i].f) / (rows[i + 1].f - rows[i].f);
        return std::polar(std::pow(10.0, db / 20), deg * M_PI / 180);
      }
    return std::polar(std::pow(10.0, -1.0), -M_PI / 2);
  };
  for (const auto& p : rec_.ac) {
    SCOPED_TRACE(p.f);
    const std::complex<double> lowPass = 1.0 / std::complex<double>(1.0, p.f / f0);
    EXPECT_NEAR(std::abs(p.v.at("2") - lowPass), 0, 1e-9);
    EXPECT_NEAR(std::abs(p.v.at("3") - lowPass), 0, 1e-9);
    EXPECT_NEAR(std::abs(p.v.at("4") - table(p.f)), 0, 1e-9);
  }
  // The tabulated rows themselves (points 1, 3 and 5 of the sweep).
  EXPECT_NEAR(std::abs(rec_.ac[2].v.at("4")), std::pow(10.0, -6.0 / 20), 1e-12);
  EXPECT_NEAR(std::arg(rec_.ac[2].v.at("4")) * 180 / M_PI, -45, 1e-9);
  EXPECT_NEAR(std::arg(rec_.ac[4].v.at("4")) * 180 / M_PI, -90, 1e-9);
}

// A CHEBYSHEV low-pass (pass band to 1 kHz with 1 dB ripple, 20 dB down
// from 2 kHz; order 3, odd, so the DC gain is 1): in AC its gain stays
// within the ripple in the pass band and below -20 dB in the stop band; the
// bias point takes the DC gain.
TEST_F(ControlledSourceJob, ChebyshevFilterInBiasPointAndAc) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 1 AC 1", "E1 2 0 CHEBYSHEV {V(1)} LP 1k 2k 1 20", "R2 2 0 1k", ".OP",
                     ".AC DEC 10 100 10k"},
                    {"2"}),
            0)
      << listing_;
  const auto tables = NodeVoltageTables(listing_);
  ASSERT_FALSE(tables.empty()) << listing_;
  EXPECT_NEAR(tables.front().at("2"), 1.0, 1e-4);
  ASSERT_EQ(rec_.ac.size(), 21u);
  for (const auto& p : rec_.ac) {
    const double db = 20 * std::log10(std::abs(p.v.at("2")));
    if (p.f <= 1e3 * 1.0001) {
      EXPECT_LE(db, 0.01) << p.f;
      EXPECT_GE(db, -1.01) << p.f;
    }
    if (p.f >= 2e3 * 0.9999) {
      EXPECT_LE(db, -19.99) << p.f;
    }
  }
}

// A LAPLACE low-pass 1/(1 + s tau) driven by a step gives the RC step
// response 1 - exp(-t/tau). The step rises in 1 us (tau / 1000). The
// numerical impulse response is sampled at dt = 1/(N df) with df =
// 1/(4.08 tfinal), N between 512 and 8192 (RELTOL 1e-3): here dt is a few
// us, so the response's jump to 1/tau at t = 0 is smeared over a few dt by
// the spectrum's taper, an error of the order of dt/tau (below 1 %) which
// the folding of the negative-time part back over the span turns into a
// slight excess; the convolution itself is exact to the grid (see the
// convolution history's tests). Seen: 0.33 % at most; allowed: 1 % of full
// scale, and 0.2 % for the end value (the area is the DC gain).
TEST_F(ControlledSourceJob, LaplaceLowPassGivesTheRcStepResponse) {
  constexpr double kTau = 1e-3;
  ASSERT_EQ(Analyze({"V1 1 0 PWL 0 0 1u 1", "E1 2 0 LAPLACE {V(1)} {1/(1+s*1m)}", "R2 2 0 1k",
                     "G1 0 3 LAPLACE {V(1)} {1m/(1+s*1m)}", "R3 3 0 1k", ".TRAN 20u 5m"},
                    {"1", "2", "3"}),
            0)
      << listing_;
  ASSERT_GT(rec_.tran.size(), 100u);
  double worst = 0;
  for (const auto& p : rec_.tran) {
    const double expected = p.f > 0 ? 1 - std::exp(-p.f / kTau) : 0.0;
    worst = std::max(worst, std::fabs(p.v.at("2").real() - expected));
    EXPECT_NEAR(p.v.at("3").real(), p.v.at("2").real(), 1e-6) << p.f;
  }
  EXPECT_LT(worst, 0.01);
  EXPECT_NEAR(rec_.tran.back().v.at("2").real(), 1 - std::exp(-5.0), 0.002);
  std::printf("LAPLACE step response: largest deviation %.3g\n", worst);
}

// The LAPLACE low-pass against its circuit equivalent in ngspice: an RC of
// the same time constant (1k, 0.5 uF: 0.5 ms) driven by the same 1 ms pulse;
// compared every 0.1 ms within 0.5 % of the 1 V full scale (the numerical
// response's smearing of its start over a few samples, see above; our points
// are interpolated linearly, which adds at most 1 V (20 us / 0.5 ms)^2 / 8 =
// 0.2 mV).
TEST_F(ControlledSourceJob, LaplaceLowPassMatchesAnRcInNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string pulse = "V1 1 0 PULSE(0 1 0.5m 1u 1u 1m 3m)";
  ASSERT_EQ(Analyze({pulse, "E1 2 0 LAPLACE {V(1)} {1/(1+s*0.5m)}", "R2 2 0 1k", ".TRAN 20u 3m"}, {"2"}), 0)
      << listing_;
  ASSERT_GT(rec_.tran.size(), 50u);
  std::string theirs = "rc\n" + pulse + "\nR1 1 2 1k\nC1 2 0 0.5u\n.control\ntran 20u 3m 0 20u\n";
  std::vector<double> times;
  for (int k = 1; k < 30; ++k) times.push_back(k * 0.1e-3);
  for (size_t k = 0; k < times.size(); ++k)
    theirs += "meas tran m" + std::to_string(k) + " find v(2) at=" + std::to_string(times[k]) + "\n";
  theirs += ".endc\n.end\n";
  const kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  const auto ours = [this](double t) {
    for (size_t i = 1; i < rec_.tran.size(); ++i) {
      const auto& a = rec_.tran[i - 1];
      const auto& b = rec_.tran[i];
      if (b.f >= t) return a.v.at("2").real() + (b.v.at("2").real() - a.v.at("2").real()) * (t - a.f) / (b.f - a.f);
    }
    return rec_.tran.back().v.at("2").real();
  };
  for (size_t k = 0; k < times.size(); ++k) {
    const std::optional<double> want = kstv::testing::NgspiceValue(run.output, "m" + std::to_string(k));
    ASSERT_TRUE(want.has_value()) << k << "\n" << run.output;
    EXPECT_NEAR(ours(times[k]), *want, 5e-3) << "t = " << times[k];
  }
}

// A .STEP of a global parameter that the transfer function reads: the
// responses are computed again for every step (the sweep stepping frees and
// recomputes them), so each run follows its own time constant. Run k ends at
// 1 - exp(-2 ms / tau_k): 0.8647 for 1 ms, 0.6321 for 2 ms. Seen: 0.43 and
// 0.33 % high (the part of the response's smeared start that falls before
// t = 0 is folded back spread over the whole span); allowed: 0.6 %.
TEST_F(ControlledSourceJob, ParameterStepRecomputesTheResponses) {
  ASSERT_EQ(Analyze({".PARAM TAU=1m", "V1 1 0 PWL 0 0 1u 1", "E1 2 0 LAPLACE {V(1)} {1/(1+s*TAU)}", "R2 2 0 1k",
                     ".STEP PARAM TAU LIST 1m 2m", ".TRAN 20u 2m"},
                    {"2"}),
            0)
      << listing_;
  std::vector<double> ends;
  for (size_t i = 0; i < rec_.tran.size(); ++i)
    if (i + 1 == rec_.tran.size() || rec_.tran[i + 1].f < rec_.tran[i].f) ends.push_back(rec_.tran[i].v.at("2").real());
  ASSERT_EQ(ends.size(), 2u) << listing_;
  EXPECT_NEAR(ends[0], 1 - std::exp(-2.0), 0.006);
  EXPECT_NEAR(ends[1], 1 - std::exp(-1.0), 0.006);
}

// A transfer whose delay (10 ms) is longer than the response span wraps to
// negative times: the response is kept, with the warnings of the percentage
// and of the delay the source should have.
TEST_F(ControlledSourceJob, NonCausalTransferIsWarnedAbout) {
  ASSERT_EQ(Analyze({"V1 1 0 PWL 0 0 1u 1", "E1 2 0 LAPLACE {V(1)} {exp(-s*10m)}", "R2 2 0 1k", ".TRAN 20u 1m"}, {"2"}),
            0)
      << listing_;
  EXPECT_TRUE(Has("percent of E1 impulse response is non-causal.")) << listing_;
  EXPECT_TRUE(Has("It should be delayed by at least")) << listing_;
}

}  // namespace controlled_sources_test
}  // namespace
