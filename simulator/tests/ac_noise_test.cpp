// The AC sweep through whole jobs (RunOneCircuit): the points handed to the
// output are observed through gOutputObserver with the complex node voltages
// of each point. Magnitude (VM, VDB), phase (VP) and the real and imaginary
// parts (VR, VI) are formed from them as an output variable would. Expected
// values: the RC low-pass and the series RLC band-pass from their transfer
// functions (worked out in each test); the diode circuit from ngspice, an
// independent simulator, on the same netlist; point counts from the sweep
// definitions (LIN n: n points; DEC/OCT n over d decades/octaves: n d + 1).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/tests/ac_job.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace ac_noise_test {

using actest::AcJob;
using Cx = std::complex<double>;

double Db(Cx v) { return 20.0 * std::log10(std::abs(v)); }
double PhaseDeg(Cx v) { return std::arg(v) * 180.0 / M_PI; }

class AcSweepJob : public AcJob {};

TEST_F(AcSweepJob, RcLowPassFollowsItsTransferFunction) {
  // H = 1 / (1 + j w R C), R = 1k, C = 1u: corner at 1/(2 pi R C) = 159.155 Hz.
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC DEC 10 10 100k"}, {"2"}), 0) << listing_;
  ASSERT_EQ(rec_.ac.size(), 41u) << listing_;  // 4 decades of 10 points, plus the start
  EXPECT_EQ(rec_.acSections, 1);
  for (size_t i = 0; i < rec_.ac.size(); ++i) {
    const double f = rec_.ac[i].f;
    EXPECT_NEAR(f, 10.0 * std::pow(10.0, i / 10.0), 1e-9 * f);
    const Cx h = 1.0 / Cx(1.0, 2 * M_PI * f * 1e3 * 1e-6);
    const Cx v = rec_.ac[i].v["2"];
    EXPECT_NEAR(v.real(), h.real(), 1e-9) << f;  // VR
    EXPECT_NEAR(v.imag(), h.imag(), 1e-9) << f;  // VI
    EXPECT_NEAR(std::abs(v), std::abs(h), 1e-9) << f;  // VM
    EXPECT_NEAR(PhaseDeg(v), PhaseDeg(h), 1e-7) << f;  // VP
  }
  // At the corner: -3.0103 dB and -45 degrees.
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC LIN 1 159.15494309189535 159.15494309189535"},
                    {"2"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.ac.size(), 1u);
  EXPECT_NEAR(Db(rec_.ac[0].v["2"]), -10.0 * std::log10(2.0), 1e-9);  // VDB
  EXPECT_NEAR(PhaseDeg(rec_.ac[0].v["2"]), -45.0, 1e-7);
}

TEST_F(AcSweepJob, RlcBandPassFollowsItsTransferFunction) {
  // Series L = 10 mH, C = 1 uF, output across R = 100: H = R / (R + j w L +
  // 1/(j w C)); centre 1/(2 pi sqrt(L C)) = 1591.55 Hz with H = 1 there.
  ASSERT_EQ(Analyze({"V1 1 0 AC 2 90", "L1 1 2 10m", "C1 2 3 1u", "R1 3 0 100", ".AC OCT 4 100 25.6k"}, {"3"}),
            0)
      << listing_;
  ASSERT_EQ(rec_.ac.size(), 33u) << listing_;  // 8 octaves of 4 points, plus the start
  double peak = 0, peakF = 0;
  for (const actest::AcPoint& p : rec_.ac) {
    const double w = 2 * M_PI * p.f;
    const Cx h = 100.0 / Cx(100.0, w * 10e-3 - 1.0 / (w * 1e-6));
    const Cx want = h * Cx(0.0, 2.0);  // source 2 V at 90 degrees
    const Cx v = p.v.at("3");
    EXPECT_NEAR(v.real(), want.real(), 1e-9 * (1 + std::abs(want))) << p.f;
    EXPECT_NEAR(v.imag(), want.imag(), 1e-9 * (1 + std::abs(want))) << p.f;
    if (std::abs(v) > peak) peak = std::abs(v), peakF = p.f;
  }
  EXPECT_NEAR(peakF, 1600.0, 1e-6);  // the swept point nearest the centre
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "L1 1 2 10m", "C1 2 3 1u", "R1 3 0 100",
                     ".AC LIN 1 1591.5494309189535 1591.5494309189535"},
                    {"3"}),
            0);
  ASSERT_EQ(rec_.ac.size(), 1u);
  EXPECT_NEAR(std::abs(rec_.ac[0].v["3"]), 1.0, 1e-9);
  EXPECT_NEAR(PhaseDeg(rec_.ac[0].v["3"]), 0.0, 1e-6);
}

TEST_F(AcSweepJob, StatisticsCountThePoints) {
  // The "AC and NOISE" figures of the job statistics: the last point number
  // of the nominal run, and the sweep's seconds.
  gJobFigures = JobFigures();
  ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC DEC 10 10 100k"}), 0) << listing_;
  EXPECT_EQ(gJobFigures.acPoints, 41);
  EXPECT_GE(gJobFigures.acSeconds, 0.0);
  EXPECT_EQ(gAcState.point, 41);
}

TEST_F(AcSweepJob, PointCountsOfTheSweepKinds) {
  struct Case {
    const char* ac;
    size_t points;
    double first, last;
  };
  const Case cases[] = {
      {".AC LIN 5 100 500", 5, 100, 500},     // step 100 Hz
      {".AC LIN 1 100 100", 1, 100, 100},     // a single point: only the start
      {".AC DEC 1 100 100", 1, 100, 100},     // start = stop
      {".AC DEC 5 1 1MEG", 31, 1, 1e6},       // 6 decades
      {".AC OCT 3 100 800", 10, 100, 800},    // 3 octaves
      {".AC DEC 10 1 2", 5, 1, std::pow(10.0, 0.4)},  // runs on to the first point past the stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ac);
    ASSERT_EQ(Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "R2 2 0 1k", c.ac}, {"2"}), 0) << listing_;
    ASSERT_EQ(rec_.ac.size(), c.points) << listing_;
    EXPECT_NEAR(rec_.ac.front().f, c.first, 1e-9 * c.first);
    EXPECT_NEAR(rec_.ac.back().f, c.last, 1e-9 * c.last);
    for (const actest::AcPoint& p : rec_.ac) EXPECT_NEAR(p.v.at("2").real(), 0.5, 1e-12);
  }
}

TEST_F(AcSweepJob, NoAcSourceSkipsTheSweepWithAWarning) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 1", "R1 1 2 1k", "R2 2 0 1k", ".AC DEC 10 1 1k"}), 0) << listing_;
  EXPECT_TRUE(rec_.ac.empty());
  EXPECT_EQ(rec_.acSections, 0);
  EXPECT_NE(listing_.find("WARNING -- No AC sources -- AC Sweep ignored"), std::string::npos) << listing_;
}

TEST_F(AcSweepJob, NoiseSweepsWithoutAcSources) {
  ASSERT_EQ(Analyze({"V1 1 0 DC 1", "R1 1 2 1k", "R2 2 0 1k", ".AC LIN 3 1k 3k", ".NOISE V(2) V1"}), 0)
      << listing_;
  EXPECT_EQ(rec_.ac.size(), 3u);
  EXPECT_EQ(rec_.noise.size(), 3u);
  EXPECT_EQ(listing_.find("No AC sources"), std::string::npos) << listing_;
}

TEST_F(AcSweepJob, TerminateStopsAfterThePresentPoint) {
  rec_.terminateAt = 3;
  Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC DEC 10 10 100k"}, {"2"});
  EXPECT_EQ(rec_.ac.size(), 3u);
  EXPECT_EQ(rec_.acSections, 1);
}

TEST_F(AcSweepJob, TransientAfterTheSweepIsUnchanged) {
  // The sweep overwrites the matrix values and the solution vectors with
  // complex ones; the transient that follows must start from its own load
  // and give the same points as without the sweep.
  const std::vector<std::string> circuit = {"V1 1 0 DC 0.2 AC 1 PULSE(0 2 0.1m 0.1m 0.1m 1m 3m)", "R1 1 2 1k",
                                            "D1 2 3 DX", "C1 3 0 100n", "R2 3 0 2k",
                                            ".MODEL DX D(IS=1e-14 RS=10 CJO=5p TT=10n)", ".TRAN 20u 3m"};
  ASSERT_EQ(Analyze(circuit, {"3"}), 0) << listing_;
  const std::vector<actest::AcPoint> alone = rec_.tran;
  ASSERT_GT(alone.size(), 50u);
  std::vector<std::string> withAc = circuit;
  withAc.push_back(".AC DEC 5 10 10MEG");
  ASSERT_EQ(Analyze(withAc, {"3"}), 0) << listing_;
  EXPECT_EQ(rec_.ac.size(), 31u);
  ASSERT_EQ(rec_.tran.size(), alone.size());
  for (size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(rec_.tran[i].f, alone[i].f) << i;
    EXPECT_NEAR(rec_.tran[i].v["3"].real(), alone[i].v.at("3").real(), 1e-12) << "t = " << alone[i].f;
  }
}

TEST_F(AcSweepJob, CpuTimeLimitStopsTheSweep) {
  // A limit the job has passed before its first frequency: the error, no
  // point, and the section closed again. The job's clock counts whole
  // milliseconds, so the job is made to have started a second ago when the
  // sweep opens its section.
  rec_.atAcSection = [] { g_job->jobStartSeconds = ElapsedSeconds(0) - 1.0; };
  Analyze({"V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 1u", ".AC DEC 10 10 100k", ".OPTIONS CPTIME=0.5"}, {"2"});
  EXPECT_TRUE(rec_.ac.empty());
  EXPECT_NE(listing_.find("CPU Time limit exceeded in AC analysis at time = "), std::string::npos) << listing_;
  EXPECT_STREQ(GetStatusText(1), "Unable to finish AC Analysis");
}

TEST_F(AcSweepJob, ComplexArithmetic) {
  const AcComplex s = cadd(1, 2, 3, -5);
  EXPECT_EQ(s.re, 4);
  EXPECT_EQ(s.im, -3);
  const AcComplex n = cadi(1, 2, 3, -5);
  EXPECT_EQ(n.re, -4);
  EXPECT_EQ(n.im, 3);
  const AcComplex d = csub(1, 2, 3, -5);
  EXPECT_EQ(d.re, -2);
  EXPECT_EQ(d.im, 7);
  const AcComplex p = cmul(1, 2, 3, -5);  // (1+2j)(3-5j) = 3 - 5j + 6j + 10 = 13 + j
  EXPECT_EQ(p.re, 13);
  EXPECT_EQ(p.im, 1);
  const AcComplex j = cdiv(3, 4, 0, 1);  // (3+4j)/j = 4 - 3j
  EXPECT_EQ(j.re, 4);
  EXPECT_EQ(j.im, -3);
  // Both branches of Smith's method against the plain quotient.
  for (const Cx& b : {Cx(2, 0.5), Cx(0.5, -2), Cx(-1e200, 3e199), Cx(1e-200, -4e-200)}) {
    const AcComplex q = cdiv(1.5, -2.5, b.real(), b.imag());
    const Cx want = Cx(1.5, -2.5) / b;
    EXPECT_NEAR(q.re, want.real(), 1e-14 * std::abs(want)) << b;
    EXPECT_NEAR(q.im, want.imag(), 1e-14 * std::abs(want)) << b;
  }
  const AcComplex c = cpair(7, -8);
  EXPECT_EQ(c.re, 7);
  EXPECT_EQ(c.im, -8);
}

// A diode biased at about 0.65 V with its junction capacitance, transit
// time and series resistance, driven through 10k: V(2) against ngspice's
// .AC within 0.1 % of its magnitude at every point.
TEST_F(AcSweepJob, DiodeCircuitAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::vector<std::string> circuit = {"V1 1 0 DC 5 AC 1", "R1 1 2 10k", "D1 2 0 DX", "C1 2 3 10n",
                                            "R2 3 0 1k", ".MODEL DX D(IS=1e-14 N=1.1 RS=20 CJO=20p VJ=0.7 M=0.4 TT=50n)"};
  std::vector<std::string> ours = circuit;
  ours.push_back(".AC DEC 5 1k 100MEG");
  ASSERT_EQ(Analyze(ours, {"2", "3"}), 0) << listing_;
  ASSERT_EQ(rec_.ac.size(), 26u) << listing_;

  std::string theirs = "diode ac\n";
  for (const std::string& l : circuit) theirs += l + "\n";
  theirs += ".control\nset numdgt=10\nac dec 5 1k 100meg\nprint vr(2) vi(2)\nprint vr(3) vi(3)\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  // ngspice prints the four vectors as two tables of two (its page width):
  // V(2) for every frequency, then V(3).
  const std::vector<std::vector<double>> rows = kstv::testing::NgspiceTableRows(run.output, 3);
  ASSERT_EQ(rows.size(), 52u) << run.output;
  std::vector<std::vector<double>> want;
  for (size_t i = 0; i < 26; ++i)
    want.push_back({rows[i][0], rows[i][1], rows[i][2], rows[26 + i][1], rows[26 + i][2]});
  for (size_t i = 0; i < want.size(); ++i) {
    const actest::AcPoint& p = rec_.ac[i];
    EXPECT_NEAR(p.f, want[i][0], 1e-6 * want[i][0]);
    const Cx v2(want[i][1], want[i][2]), v3(want[i][3], want[i][4]);
    EXPECT_LT(std::abs(p.v.at("2") - v2), 1e-3 * std::abs(v2)) << "f = " << p.f << " V(2) " << p.v.at("2") << " vs " << v2;
    EXPECT_LT(std::abs(p.v.at("3") - v3), 1e-3 * std::abs(v3)) << "f = " << p.f << " V(3) " << p.v.at("3") << " vs " << v3;
  }
}

}  // namespace ac_noise_test
}  // namespace
