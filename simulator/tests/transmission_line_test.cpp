// Transmission lines T: the delay history, one convolution term, and whole
// jobs (bias point, transient with reflections, an open line, a
// distortionless and a lossy line, UIC, AC of a quarter-wave line, the port
// currents) against the analytic values and the independent simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/output/output_points.h"
#include "simulator/output/device_currents.h"
#include "simulator/devices/convolution_history.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/ngspice_support.h"
#include "simulator/tests/node_tables.h"

namespace {
namespace transmission_line_test {

// --- interpolation in the history ---------------------------------------------------

TEST(LineHistory, InterpolationIsExactAtStoredPointsAndForQuadratics) {
  // Uneven times, newest first; y and z two quadratics in t, which the
  // three-point interpolation reproduces anywhere inside the span.
  auto fy = [](double t) { return 1 + 2 * t - 3 * t * t; };
  auto fz = [](double t) { return -0.5 + 0.25 * t + t * t; };
  const double times[] = {5.0, 4.2, 3.9, 2.5, 1.0, 0.0, -1.0};
  std::vector<LineHistEntry> e;
  for (double t : times) e.push_back({t, fy(t), fz(t)});
  const int n = static_cast<int>(e.size());
  double y = 0, z = 0;
  for (const LineHistEntry& p : e) {
    LineHistInterpolate(e.data(), n, p.time, &y, &z);
    EXPECT_DOUBLE_EQ(y, p.y) << p.time;
    EXPECT_DOUBLE_EQ(z, p.z) << p.time;
  }
  for (double td : {4.7, 4.0, 3.0, 0.3, -0.9}) {
    LineHistInterpolate(e.data(), n, td, &y, &z);
    EXPECT_NEAR(y, fy(td), 1e-12) << td;
    EXPECT_NEAR(z, fz(td), 1e-12) << td;
  }
}

// --- whole jobs ----------------------------------------------------------------------

// Records the two port currents of the first T line at every transient
// point besides the node voltages.
struct PortCurrents {
  double t, i1, i2;
};
std::vector<PortCurrents>* gCurrents = nullptr;

// The first T line as the transient saw it (the circuit is gone after the job).
struct LineSeen {
  int kind = -1;
  double z0 = 0, td = 0, k = 0;
};
LineSeen gLineSeen;

void OnPointWithCurrents(int kind, double x) {
  actest::OnPoint(kind, x);
  DeviceRec* t = GetHeads('T');
  if (kind == OUTPUT_TRANSIENT && t != nullptr) {
    auto* d = reinterpret_cast<TLineDevice*>(t);
    gLineSeen = {TlineKind(d), d->z0, d->td, d->k};
  }
  if (kind == OUTPUT_TRANSIENT && gCurrents != nullptr && t != nullptr)
    gCurrents->push_back({x, ITLine(t, 1), ITLine(t, 2)});
}

class TLineJob : public actest::AcJob {
 protected:
  void SetUp() override {
    AcJob::SetUp();
    gCurrents = &currents_;
    gOutputObserver.point = OnPointWithCurrents;
  }
  void TearDown() override {
    gCurrents = nullptr;
    AcJob::TearDown();
  }
  // The transient voltage of a node at time t, linear between the
  // recorded points (the test times sit on flat stretches of the waves).
  double At(const std::string& node, double t) const {
    for (size_t k = 1; k < rec_.tran.size(); ++k) {
      const auto& a = rec_.tran[k - 1];
      const auto& b = rec_.tran[k];
      if (b.f < t) continue;
      const double va = a.v.at(node).real(), vb = b.v.at(node).real();
      return b.f > a.f ? va + (vb - va) * (t - a.f) / (b.f - a.f) : vb;
    }
    return NAN;
  }
  std::vector<PortCurrents> currents_;
};

// The pulse rises 1 ns to 1.1 ns and falls 4.1 ns to 4.2 ns. With the 50
// ohm source matched to Z0 = 50, port 1 sees half the source; a load RL
// reflects with rho = (RL - 50) / (RL + 50); the reflection reaches port 1
// 2 TD after the edge and is absorbed there.
struct LineCase {
  const char* what;
  const char* load;
  double rho;
  const char* tran;
};

TEST_F(TLineJob, PulseOnMatchedAndMismatchedLines) {
  const double td = 2e-9;
  const LineCase cases[] = {
      {"matched", "50", 0.0, "tran 0.02n 12n"},
      {"mismatched", "150", 0.5, "tran 0.02n 12n 0 0.1n"},
      {"short-ish", "10", -2.0 / 3, "tran 0.02n 12n 0 0.1n"},
  };
  // The mismatched cases bound the step at 0.1 ns, the matched case runs on
  // the line's own bound.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    currents_.clear();
    const std::vector<std::string> net = {"V1 1 0 PULSE(0 1 1n 0.1n 0.1n 3n 20n)", "R1 1 2 50",
                                          "T1 2 0 3 0 Z0=50 TD=2n", std::string("R2 3 0 ") + c.load};
    std::vector<std::string> lines = net;
    lines.push_back(std::string(".") + c.tran);
    ASSERT_EQ(Analyze(lines, {"1", "2", "3"}), 0) << listing_;
    ASSERT_GT(rec_.tran.size(), 20u);
    // Before the wave arrives, the incident wave, the reflection, and the
    // quiet line after the reflection was absorbed.
    EXPECT_NEAR(At("3", 2.5e-9), 0.0, 1e-6);
    EXPECT_NEAR(At("2", 2.5e-9), 0.5, 1e-4);
    EXPECT_NEAR(At("3", 4.5e-9), 0.5 * (1 + c.rho), 1e-3);
    EXPECT_NEAR(At("2", 4.5e-9), 0.0, 1e-4);  // the source has fallen; no reflection yet
    EXPECT_NEAR(At("2", 6.5e-9), 0.5 * c.rho, 1e-3);
    EXPECT_NEAR(At("3", 8.5e-9), 0.0, 1e-3);
    EXPECT_NEAR(At("2", 10.5e-9), 0.0, 1e-3);
    // Every step is bounded by TD/2 (plus DELMIN).
    for (size_t k = 1; k < rec_.tran.size(); ++k)
      EXPECT_LE(rec_.tran[k].f - rec_.tran[k - 1].f, 0.5 * td * (1 + 1e-6)) << rec_.tran[k].f;
    // Port currents: into port 1 from the source resistor; into port 2
    // against the load's current.
    ASSERT_EQ(currents_.size(), rec_.tran.size());
    const double rl = std::stod(c.load);
    for (size_t k = 0; k < currents_.size(); ++k) {
      const auto& p = rec_.tran[k];
      const double v1 = p.v.at("1").real(), v2 = p.v.at("2").real(), v3 = p.v.at("3").real();
      EXPECT_NEAR(currents_[k].i1, (v1 - v2) / 50, 1e-9) << p.f;
      EXPECT_NEAR(currents_[k].i2, -v3 / rl, 1e-9) << p.f;
    }

    // The same netlist in the independent simulator.
    if (!kstv::testing::NgspiceAvailable()) continue;
    std::string theirs = "tline\n";
    for (const std::string& l : net) theirs += l + "\n";
    theirs += std::string(".control\nset numdgt=10\n") + c.tran + "\n";
    const double times[] = {2.5e-9, 4.5e-9, 6.5e-9, 8.5e-9};
    for (int k = 0; k < 4; ++k) {
      char at[32];
      std::snprintf(at, sizeof at, "%gn", times[k] * 1e9);
      theirs += "meas tran a" + std::to_string(k) + " find v(2) at=" + at + "\n";
      theirs += "meas tran b" + std::to_string(k) + " find v(3) at=" + at + "\n";
    }
    theirs += ".endc\n.end\n";
    const auto run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    for (int k = 0; k < 4; ++k) {
      const auto a = kstv::testing::NgspiceValue(run.output, "a" + std::to_string(k));
      const auto b = kstv::testing::NgspiceValue(run.output, "b" + std::to_string(k));
      ASSERT_TRUE(a && b) << run.output;
      EXPECT_NEAR(At("2", times[k]), *a, 1e-3) << times[k];
      EXPECT_NEAR(At("3", times[k]), *b, 1e-3) << times[k];
    }
  }
}

TEST_F(TLineJob, BiasPointTreatsTheLineAsAWire) {
  // DC: V(2) = V(3) = 150 / 200 of the source; the line carries 5 mA in at
  // port 1 and out at port 2.
  ASSERT_EQ(Analyze({"V1 1 0 DC 1 AC 1", "R1 1 2 50", "T1 2 0 3 0 Z0=50 TD=1n", "R2 3 0 150", ".OP", ".AC LIN 1 1k 1k"},
                    {"2", "3"}),
            0)
      << listing_;
  const auto tables = NodeVoltageTables(listing_);
  ASSERT_FALSE(tables.empty()) << listing_;
  EXPECT_NEAR(tables[0].at("2"), 0.75, 1e-4) << listing_;
  EXPECT_NEAR(tables[0].at("3"), 0.75, 1e-4) << listing_;
  ASSERT_EQ(rec_.ac.size(), 1u);
  // At 1 kHz the 1 ns line is a wire to within omega TD = 6e-6.
  EXPECT_NEAR(std::abs(rec_.ac[0].v.at("2")), 0.75, 1e-5);
  EXPECT_NEAR(std::abs(rec_.ac[0].v.at("3")), 0.75, 1e-5);
}

TEST_F(TLineJob, QuarterWaveLineTransformsTheLoad) {
  // TD = 1 ns: a quarter wave at 250 MHz, where the input impedance is
  // Z0^2 / RL = 25 ohm (real): V(2) = 25 / 75 and V(3) = -j Z0 I(2) ...
  // checked against the independent simulator; at 500 MHz (half wave) the
  // load appears unchanged: V(2) = 100 / 150 with V(3) = -V(2).
  const std::vector<std::string> net = {"V1 1 0 DC 0 AC 1", "R1 1 2 50", "T1 2 0 3 0 Z0=50 TD=1n", "R2 3 0 100"};
  std::vector<std::string> lines = net;
  lines.push_back(".AC LIN 2 250MEG 500MEG");
  ASSERT_EQ(Analyze(lines, {"2", "3"}), 0) << listing_;
  ASSERT_EQ(rec_.ac.size(), 2u);
  const std::complex<double> q2 = rec_.ac[0].v.at("2"), q3 = rec_.ac[0].v.at("3");
  EXPECT_NEAR(q2.real(), 1.0 / 3, 1e-9);
  EXPECT_NEAR(q2.imag(), 0.0, 1e-9);
  // Quarter wave: V3 = -j I1 Z0 ... with I1 = (1 - 1/3) / 50: V3 = -j 2/3.
  EXPECT_NEAR(q3.real(), 0.0, 1e-9);
  EXPECT_NEAR(q3.imag(), -2.0 / 3, 1e-9);
  const std::complex<double> h2 = rec_.ac[1].v.at("2"), h3 = rec_.ac[1].v.at("3");
  EXPECT_NEAR(h2.real(), 2.0 / 3, 1e-9);
  EXPECT_NEAR(h2.imag(), 0.0, 1e-9);
  EXPECT_NEAR(h3.real(), -2.0 / 3, 1e-9);
  EXPECT_NEAR(h3.imag(), 0.0, 1e-9);

  if (!kstv::testing::NgspiceAvailable()) return;
  const char* const freqs[] = {"250meg", "500meg"};
  for (int k = 0; k < 2; ++k) {
    std::string theirs = "tline ac\n";
    for (const std::string& l : net) theirs += l + "\n";
    theirs += std::string(".control\nset numdgt=10\nac lin 1 ") + freqs[k] + " " + freqs[k] +
              "\nprint vr(2) vi(2) vr(3) vi(3)\n.endc\n.end\n";
    const auto run = kstv::testing::RunNgspiceText("ng.cir", theirs);
    ASSERT_TRUE(run.started);
    const auto& p = rec_.ac[k];
    const char* const names[] = {"vr(2)", "vi(2)", "vr(3)", "vi(3)"};
    const double ours[] = {p.v.at("2").real(), p.v.at("2").imag(), p.v.at("3").real(), p.v.at("3").imag()};
    for (int n = 0; n < 4; ++n) {
      const auto v = kstv::testing::NgspiceValue(run.output, names[n]);
      ASSERT_TRUE(v) << run.output;
      EXPECT_NEAR(ours[n], *v, 1e-6) << freqs[k] << " " << names[n];
    }
  }
}

TEST_F(TLineJob, OpenLineDoublesTheStep) {
  // 50 ohm source into a 50 ohm line, far end open: the incident half step
  // doubles at the far end at TD; its reflection brings the near end to the
  // full step at 2 TD.
  ASSERT_EQ(Analyze({"V1 1 0 PULSE(0 1 1n 0.1n 0.1n 30n 60n)", "R1 1 2 50", "T1 2 0 3 0 Z0=50 TD=2n",
                     ".TRAN 0.02n 8n 0 0.1n"},
                    {"2", "3"}),
            0)
      << listing_;
  EXPECT_NEAR(At("3", 2.9e-9), 0.0, 1e-6);
  EXPECT_NEAR(At("2", 2.5e-9), 0.5, 1e-4);
  EXPECT_NEAR(At("3", 3.5e-9), 1.0, 1e-3);
  EXPECT_NEAR(At("2", 4.5e-9), 0.5, 1e-3);
  EXPECT_NEAR(At("2", 5.5e-9), 1.0, 1e-3);
  EXPECT_NEAR(At("3", 7.5e-9), 1.0, 1e-3);
}

TEST_F(TLineJob, DistortionlessLineOnlyAttenuates) {
  // R/L = G/C = 2e7 /s: a distortionless line (kind 1). Z0 = sqrt(L/C) = 50
  // at every frequency, TD = 5 ns, and the wave arrives attenuated by
  // exp(-(R/L + G/C)/2 * TD) = exp(-0.1) without changing its shape.
  ASSERT_EQ(Analyze({"V1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)", "RS 1 2 50",
                     "T1 2 0 3 0 R=5 L=250n G=2m C=100p LEN=1", "RL 3 0 50", ".TRAN 0.05n 12n 0 0.05n"},
                    {"2", "3"}),
            0)
      << listing_;
  EXPECT_EQ(gLineSeen.kind, kTlModeLowLoss);
  EXPECT_NEAR(gLineSeen.z0, 50.0, 1e-9);
  EXPECT_NEAR(gLineSeen.td, 5e-9, 1e-18);
  const double far = 0.5 * std::exp(-0.1);
  EXPECT_NEAR(At("3", 5.0e-9), 0.0, 1e-6);
  for (double time : {5.3e-9, 7e-9, 9e-9, 11.5e-9}) EXPECT_NEAR(At("3", time), far, 1e-4) << time;
  for (double time : {0.3e-9, 4e-9, 11.5e-9}) EXPECT_NEAR(At("2", time), 0.5, 1e-4) << time;
}

// The lossy line of the LTRA comparison: R = 5 ohm/m, L = 250 nH/m, C =
// 100 pF/m, LEN = 1 (TD = 5 ns, Z0 = 50, exp(-alpha TD) = exp(-0.05)): a
// convolution line (kind 2), its reference nodes either ground or node 9.
std::vector<std::string> LossyNet(bool floating, const char* tran) {
  if (!floating)
    return {"V1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)", "RS 1 2 50", "T1 2 0 3 0 R=5 L=250n G=0 C=100p LEN=1",
            "RL 3 0 50", tran};
  return {"V9 9 0 DC 2", "V1 1 9 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)", "RS 1 2 50",
          "T1 2 9 3 9 R=5 L=250n G=0 C=100p LEN=1", "RL 3 9 50", tran};
}

TEST_F(TLineJob, LossyLineAgainstTheIndependentSimulator) {
  ASSERT_EQ(Analyze(LossyNet(false, ".TRAN 0.05n 12n"), {"2", "3"}), 0) << listing_;
  EXPECT_EQ(gLineSeen.kind, kTlModeLossy);
  // The step settles to the DC divider through R LEN = 5 ohm.
  EXPECT_NEAR(At("3", 11.9e-9), 50.0 / 105, 2e-3);
  EXPECT_NEAR(At("2", 11.9e-9), 55.0 / 105, 2e-3);
  const double times[] = {2e-9, 4.5e-9, 5.5e-9, 6.5e-9, 8e-9, 9.5e-9, 11e-9};
  std::vector<double> v2, v3;
  for (double time : times) {
    v2.push_back(At("2", time));
    v3.push_back(At("3", time));
  }
  // With its reference nodes on node 9 (2 V from ground) the line gives the
  // same differences: the convolution stamps do not depend on the absolute
  // voltage of the far reference node.
  ASSERT_EQ(Analyze(LossyNet(true, ".TRAN 0.05n 12n"), {"2", "3", "9"}), 0) << listing_;
  for (size_t k = 0; k < std::size(times); ++k) {
    EXPECT_NEAR(At("2", times[k]) - 2.0, v2[k], 1e-6) << times[k];
    EXPECT_NEAR(At("3", times[k]) - 2.0, v3[k], 1e-6) << times[k];
  }

  if (!kstv::testing::NgspiceAvailable()) return;
  // The same line as the independent simulator's lossy line (LTRA). Both
  // discretise the convolution differently (here the responses are sampled
  // at 50 RELTOL TD, there the convolution is integrated over the accepted
  // points); they agree to a few 1e-4 of the 1 V step, and 2e-3 is asked.
  std::string theirs =
      "lossy\nV1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)\nRS 1 2 50\nO1 2 0 3 0 LMOD\n"
      ".model LMOD ltra R=5 L=250n G=0 C=100p LEN=1\nRL 3 0 50\n.control\nset numdgt=10\ntran 0.01n 12n\n";
  for (size_t k = 0; k < std::size(times); ++k) {
    char at[32];
    std::snprintf(at, sizeof at, "%gn", times[k] * 1e9);
    theirs += "meas tran a" + std::to_string(k) + " find v(2) at=" + at + "\n";
    theirs += "meas tran b" + std::to_string(k) + " find v(3) at=" + at + "\n";
  }
  theirs += ".endc\n.end\n";
  const auto run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  for (size_t k = 0; k < std::size(times); ++k) {
    const auto a = kstv::testing::NgspiceValue(run.output, "a" + std::to_string(k));
    const auto b = kstv::testing::NgspiceValue(run.output, "b" + std::to_string(k));
    ASSERT_TRUE(a && b) << run.output;
    EXPECT_NEAR(v2[k], *a, 2e-3) << times[k];
    EXPECT_NEAR(v3[k], *b, 2e-3) << times[k];
  }
}

TEST_F(TLineJob, FarEndRepeatsTheNearEndOneDelayLater) {
  // A matched ideal line with 0.1 ns edges: port 2 shows port 1's wave TD
  // = 1 ns later. Each corner of the wave leaving port 1 is a breakpoint
  // TD later, so the far end's edges are as sharp as the near end's: at
  // every print time V(3)(t) is V(2)(t - TD) within 1 % of the 0.5 V full
  // scale (both linear between the recorded points, as the listing prints).
  const double td = 1e-9;
  ASSERT_EQ(Analyze({"V1 1 0 PULSE(0 1 1n 0.1n 0.1n 2n 20n)", "R1 1 2 50", "T1 2 0 3 0 Z0=50 TD=1n", "R2 3 0 50",
                     ".TRAN 0.01n 12n"},
                    {"2", "3"}),
            0)
      << listing_;
  for (int k = 100; k <= 1200; ++k) {
    const double t = k * 1e-11;
    EXPECT_NEAR(At("3", t), At("2", t - td), 0.005) << t;
  }
  // The far end has points at the arrival of each corner (1, 1.1, 3.1 and
  // 3.2 ns at port 1).
  for (double corner : {1e-9, 1.1e-9, 3.1e-9, 3.2e-9}) {
    bool found = false;
    for (const auto& p : rec_.tran) found = found || std::fabs(p.f - (corner + td)) < 1e-15;
    EXPECT_TRUE(found) << corner + td;
  }
}

TEST_F(TLineJob, LossyLineEdgesAgainstTheIndependentSimulator) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  // The lossy line of the LTRA comparison above, now at every 0.05 ns print
  // time from 0 to 12 ns, through the edge that arrives at port 2 after TD
  // = 5 ns: within 1 % of the 1 V step. The independent simulator's points
  // do not land on the corners of the arriving edge; with its step bounded
  // at 2 ps it rounds them by less than 0.5 %.
  ASSERT_EQ(Analyze(LossyNet(false, ".TRAN 0.05n 12n"), {"2", "3"}), 0) << listing_;
  std::string theirs =
      "lossy\nV1 1 0 PULSE(0 1 0.1n 0.05n 0.05n 100n 200n)\nRS 1 2 50\nO1 2 0 3 0 LMOD\n"
      ".model LMOD ltra R=5 L=250n G=0 C=100p LEN=1\nRL 3 0 50\n.control\nset numdgt=10\ntran 0.01n 12n 0 0.002n\n"
      "linearize v(2) v(3)\nset width=200\nprint time v(2) v(3)\n.endc\n.end\n";
  const auto run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  const auto rows = kstv::testing::NgspiceTableRows(run.output, 3);
  ASSERT_GT(rows.size(), 1000u) << run.output;
  double worst = 0, worstAt = 0;
  for (size_t k = 0; k < rows.size(); k += 5) {  // every 0.05 ns
    const double t = rows[k][0];
    for (int port : {2, 3}) {
      const double e = std::fabs(At(std::to_string(port), t) - rows[k][port - 1]);
      if (e > worst) worst = e, worstAt = t;
    }
  }
  EXPECT_LE(worst, 0.01) << "at t = " << worstAt;
}

TEST_F(TLineJob, LossyLineKeepsItsLossesInAUicTransient) {
  // A transient with UIC solves no bias point, so no source stepping ever
  // sets the line's stepping factor: the line must start at full supplies
  // (k = 1), else its convolution terms vanish and the near end stays at
  // 0.5 instead of rising with the line's resistance. With everything at 0
  // at time 0 both runs are the same.
  ASSERT_EQ(Analyze(LossyNet(false, ".TRAN 0.05n 10n"), {"2", "3"}), 0) << listing_;
  const double times[] = {3e-9, 6e-9, 9e-9};
  std::vector<double> v2, v3;
  for (double time : times) {
    v2.push_back(At("2", time));
    v3.push_back(At("3", time));
  }
  EXPECT_GT(v2[2], 0.515);  // the rise the convolution gives
  ASSERT_EQ(Analyze(LossyNet(false, ".TRAN 0.05n 10n UIC"), {"2", "3"}), 0) << listing_;
  EXPECT_EQ(gLineSeen.k, 1.0);
  for (size_t k = 0; k < std::size(times); ++k) {
    EXPECT_NEAR(At("2", times[k]), v2[k], 1e-4) << times[k];
    EXPECT_NEAR(At("3", times[k]), v3[k], 1e-4) << times[k];
  }
}

TEST_F(TLineJob, LossyLineInAcIsTheTelegrapherTwoPort) {
  // R = 5, L = 250n, G = 1m, C = 100p per metre, LEN = 1; 50 ohm source and
  // load. By the chain matrix of a uniform line: gamma = sqrt((R + jwL)(G +
  // jwC)), Zc = sqrt((R + jwL)/(G + jwC)), A = D = cosh(gamma), B = Zc
  // sinh(gamma), C = sinh(gamma)/Zc; with the load current I2 = V2/RL and
  // 1 = V1 + RS I1: V2 = 1/(A + B/RL + RS (C + D/RL)), V1 = (A + B/RL) V2.
  ASSERT_EQ(Analyze({"V1 1 0 DC 0 AC 1", "RS 1 2 50", "T1 2 0 3 0 R=5 L=250n G=1m C=100p LEN=1", "RL 3 0 50",
                     ".AC LIN 3 10MEG 210MEG"},
                    {"2", "3"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.ac.size(), 3u);
  using C = std::complex<double>;
  for (const auto& p : rec_.ac) {
    const double w = 2 * M_PI * p.f;
    const C z(5, w * 250e-9), y(1e-3, w * 100e-12);
    const C gamma = std::sqrt(z * y), zc = std::sqrt(z / y);
    const C a = std::cosh(gamma), b = zc * std::sinh(gamma), c = std::sinh(gamma) / zc;
    const C v3 = 1.0 / (a + b / 50.0 + 50.0 * (c + a / 50.0));
    const C v2 = (a + b / 50.0) * v3;
    EXPECT_NEAR(std::abs(p.v.at("3") - v3), 0.0, 1e-9) << p.f;
    EXPECT_NEAR(std::abs(p.v.at("2") - v2), 0.0, 1e-9) << p.f;
  }
}

TEST(LossyLineTerm, BiasPointAndTransientValues) {
  // One convolution term by hand: x = 0.02 (G0 of 50 ohm), input 3 V.
  const double savedReltol = gOptions.reltol, savedAbstol = gOptions.abstol;
  gOptions.reltol = 1e-3;
  gOptions.abstol = 1e-12;
  ConvRecord r{};
  r.baseInput = 0.04;
  r.baseOutput = 0.5;
  r.constPart = 0.25;
  r.inputCoef = 0.1;
  double ring[4] = {3.0, 3.0, 3.0, 3.0};
  double last = 0.06 * 0.7, out = 0, coef = 0, u = 0;
  // Bias point: the record keeps the quantity x u itself; out = x u dc.
  int n = ConvTerm(SOLVE_BIAS, LOAD_FLOAT, 3.0, 0.02, &r, ring, 0.7, false, &last, &out, &coef, &u);
  EXPECT_EQ(n, 0);
  EXPECT_DOUBLE_EQ(r.input, 0.06);
  EXPECT_DOUBLE_EQ(out, 0.06 * 0.7);
  EXPECT_DOUBLE_EQ(coef, 0.02 * 0.7);
  EXPECT_DOUBLE_EQ(last, out);
  // Transient point: input = x u - base; out = input * inputCoef + base
  // output + constant part; the coefficient is x times inputCoef. The
  // output moved from the last one by more than x times the input change:
  // not converged.
  n = ConvTerm(SOLVE_TRAN_POINT, LOAD_FLOAT, 3.0, 0.02, &r, ring, 0.7, false, &last, &out, &coef, &u);
  EXPECT_DOUBLE_EQ(r.input, 0.06 - 0.04);
  EXPECT_DOUBLE_EQ(out, 0.02 * 0.1 + 0.5 + 0.25);
  EXPECT_DOUBLE_EQ(coef, 0.02 * 0.1);
  EXPECT_EQ(n, 1);
  // The same again: converged.
  n = ConvTerm(SOLVE_TRAN_POINT, LOAD_FLOAT, 3.0, 0.02, &r, ring, 0.7, false, &last, &out, &coef, &u);
  EXPECT_EQ(n, 0);
  gOptions.reltol = savedReltol;
  gOptions.abstol = savedAbstol;
}

}  // namespace transmission_line_test
}  // namespace
