// The transient analysis and its truncation-error step estimate: whole jobs
// through RunOneCircuit with the time points observed as the output layer
// receives them, and the step estimate and the line-ceiling table alone.
//
// Expected waveforms are the analytic solutions of the circuits (noted at
// each test); one diode rectifier is compared with ngspice, an independent
// simulator, at the same time points, another with SciPy's solution of its
// differential equation, and a ring oscillator's period with ngspice run at
// tight tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/transient.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/device_circuit.h"
#include "simulator/devices/linear_work.h"
#include "simulator/tests/ngspice_support.h"
#include "platform/testing/testdir.h"

namespace {
namespace transient_test {

// One observed output point: its time and the solution vector then.
struct Point {
  double t;
  std::vector<double> x;
};
std::vector<Point>* gPoints = nullptr;
int gSections = 0;

void ObservePoint(int kind, double x) {
  if (kind != OUTPUT_TRANSIENT || gPoints == nullptr) return;
  gPoints->push_back({x, std::vector<double>(PrevSolution, PrevSolution + gVarCounts.matrixSize + 1)});
}
void ObserveSection(int kind) {
  if (kind == OUTPUT_TRANSIENT) ++gSections;
}

class TranJob : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    gPoints = &points_;
    gSections = 0;
    gOutputObserver.point = ObservePoint;
    gOutputObserver.section = ObserveSection;
  }
  void TearDown() override {
    gOutputObserver = OutputObserver();
    gPoints = nullptr;
    gPollShell = kWindowPollShell;
    PollStateReset();
    std::signal(SIGFPE, SIG_DFL);
    EncodedCircuitRunTest::TearDown();
  }
  // Runs one job; the node numbers are noted while the circuit still exists.
  int Analyze(const std::string& text) {
    points_.clear();
    nodes_.clear();
    OpenRun(text);
    listing_.clear();
    // Node names are read at the first point, while the circuit exists.
    int result = -1;
    Try([&] { result = RunOneCircuit(); });
    return result;
  }
  // Index of a user node, found by name at the time of the first point.
  static int NodeIndex(const std::string& name) {
    for (int k = 2; k <= gVarCounts.userNodes; ++k)
      if (name == NodeName(k)) return k;
    return -1;
  }
  // V(node) at every point.
  std::vector<double> Wave(int node) const {
    std::vector<double> v;
    for (const Point& p : points_) v.push_back(p.x.at(node));
    return v;
  }

  std::vector<Point> points_;
  std::map<std::string, int> nodes_;
};

// Node numbers of user nodes are the order of first appearance: the first
// node named on the device lines is 2, the next 3 (ground is 1).

// V(t) at time t by linear interpolation between the observed points.
double At(const std::vector<Point>& points, int node, double t) {
  for (size_t k = 1; k < points.size(); ++k)
    if (points[k].t >= t) {
      const Point& a = points[k - 1];
      const Point& b = points[k];
      const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0;
      return a.x.at(node) + f * (b.x.at(node) - a.x.at(node));
    }
  return points.back().x.at(node);
}

// The step control keeps every state's local error within TRTOL * RELTOL
// (7 * 0.001) of its size; the waveforms below stay well inside a
// tolerance of that order (RELTOL * TRTOL of full scale).
constexpr double kWaveTolerance = 7e-3;

TEST_F(TranJob, RcChargeFollowsTheExponential) {
  // V(2) = 1 - exp(-(t - t0)/tau), tau = R C = 1 ms, for a step at
  // t0 = 1 ms + 0.5 ns (a 1 ns rise acts as a step delayed by half of it).
  ASSERT_EQ(Analyze("rc\nV1 1 0 PULSE(0 1 1m 1n 1n 10 20)\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 6m\n.END\n"), 0)
      << listing_;
  ASSERT_GT(points_.size(), 20u) << listing_;
  EXPECT_EQ(gSections, 1);
  EXPECT_NE(listing_.find("INITIAL TRANSIENT SOLUTION"), std::string::npos) << listing_;
  EXPECT_DOUBLE_EQ(points_.front().t, 0.0);
  EXPECT_GE(points_.back().t, 6e-3);
  EXPECT_LT(points_.back().t, 6e-3 + 1e-13);
  EXPECT_EQ(gTran->acceptedPoints + 1, static_cast<int>(points_.size()));
  for (const Point& p : points_) {
    const double t = p.t - (1e-3 + 0.5e-9);
    const double want = t <= 0.0 ? 0.0 : 1.0 - std::exp(-t / 1e-3);
    EXPECT_NEAR(p.x[3], want, kWaveTolerance) << "t = " << p.t;
  }
  EXPECT_STREQ(GetStatusText(0), "Transient Analysis finished");
  // The time line is not written at every step, but it ends on the last
  // point's time.
  const std::string last = NumToText(points_.back().t, 0, 4);
  const std::string end = NumToText(6e-3, 0, 4);
  char want[96];
  std::snprintf(want, sizeof want, "  Time = %-10s End = %-10s", last.c_str(), end.c_str());
  EXPECT_STREQ(GetStatusText(1), want);
  // Nor is the step line (no window here), but it ends on the last step's
  // text: the step that reached the last point from the one before.
  const std::string step = NumToText(points_.back().t - points_[points_.size() - 2].t, 0, 4);
  std::snprintf(want, sizeof want, "Time step = %-10s", step.c_str());
  EXPECT_STREQ(GetStatusText(2), want);
}

TEST_F(TranJob, SeriesRlcRingsAsTheAnalyticSolution) {
  // Series R = 10, L = 1 mH, C = 1 uF driven by a 1 V step at
  // t0 = 0.1 ms + 0.5 ns: alpha = R/2L = 5000 /s, w0 = 1/sqrt(LC) = 31623
  // rad/s, wd = sqrt(w0^2 - alpha^2) = 31225 rad/s and
  // Vc = 1 - exp(-alpha t)(cos wd t + alpha/wd sin wd t).
  // The truncation estimate alone would allow about 27 us here (nine points
  // a period, charge tolerance RELTOL |q| / DELTA); with the 1 us ceiling
  // the trapezoidal rule's phase error after 1 ms is about
  // wd^3 h^2 T / 12 = 2.5 mrad, i.e. 1.5 mV on the 0.6 V swing.
  ASSERT_EQ(Analyze("rlc\nV1 1 0 PULSE(0 1 0.1m 1n 1n 10 20)\nR1 1 2 10\nL1 2 3 1m\nC1 3 0 1u\n"
                    ".TRAN 0.01m 1.1m 0 1u\n.END\n"),
            0)
      << listing_;
  ASSERT_GT(points_.size(), 500u) << listing_;
  const double alpha = 5000.0, w0 = 1.0 / std::sqrt(1e-3 * 1e-6);
  const double wd = std::sqrt(w0 * w0 - alpha * alpha);
  double peak = 0.0, worst = 0.0;
  for (const Point& p : points_) {
    const double t = p.t - (0.1e-3 + 0.5e-9);
    const double want =
        t <= 0.0 ? 0.0 : 1.0 - std::exp(-alpha * t) * (std::cos(wd * t) + alpha / wd * std::sin(wd * t));
    worst = std::max(worst, std::fabs(p.x[4] - want));
    peak = std::max(peak, p.x[4]);
  }
  EXPECT_LT(worst, 5e-3);
  // First overshoot: 1 + exp(-alpha pi/wd) = 1.6045.
  EXPECT_NEAR(peak, 1.0 + std::exp(-alpha * M_PI / wd), 2e-3);
  // The inductor current is C dVc/dt = C w0^2/wd exp(-alpha t) sin(wd t):
  // it peaks at t* = atan(wd/alpha)/wd with C w0 exp(-alpha t*) = 25.2 mA
  // (the branch unknown of L1 follows the three user nodes and V1's branch).
  double ipeak = 0.0;
  for (const Point& p : points_) ipeak = std::max(ipeak, std::fabs(p.x.back()));
  EXPECT_NEAR(ipeak, 1e-6 * w0 * std::exp(-alpha * std::atan(wd / alpha) / wd), 5e-3 * 25.2e-3);
}

TEST_F(TranJob, PulseCornersAreLandedOn) {
  // Corners at 0.1, 0.15, 0.35 and 0.4 ms (delay, end of rise, end of
  // width, end of fall). DELMIN = 1 ms / (0.001 * 1e15) = 1e-15 s; every
  // corner gets a point 2 DELMIN beyond it, where V(1) is the waveform's
  // value, and the step after it is at most a tenth of the way to the next
  // corner.
  ASSERT_EQ(Analyze("pulse\nV1 1 0 PULSE(0 1 0.1m 0.05m 0.05m 0.2m 1m)\nR1 1 2 1k\nC1 2 0 0.1u\n"
                    ".TRAN 0.01m 1m\n.END\n"),
            0)
      << listing_;
  EXPECT_DOUBLE_EQ(gTransientReport.delmin, 1e-15);
  const double corners[] = {0.1e-3, 0.15e-3, 0.35e-3, 0.4e-3, 1e-3};
  const double values[] = {0.0, 1.0, 1.0, 0.0, 0.0};
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(corners[c]);
    auto at = std::find_if(points_.begin(), points_.end(),
                           [&](const Point& p) { return p.t > corners[c]; });
    ASSERT_NE(at, points_.end());
    EXPECT_NEAR(at->t, corners[c] + 2e-15, 1e-18);
    EXPECT_NEAR(at->x[2], values[c], 1e-9);
    ASSERT_NE(at + 1, points_.end());
    EXPECT_LE((at + 1)->t - at->t, 0.1 * (corners[c + 1] - at->t) + 1e-18);
  }
}

TEST_F(TranJob, StepLimitsOfTheRun) {
  // TMAX: the step ceiling, else finalTime / 50; an eighth of the period of
  // a SIN source and then at most the print step; at most the print step
  // without energy-storage devices. DELMIN = finalTime / (RELTOL 1e15).
  // First step: a hundredth of min(first breakpoint, TMAX).
  struct Case {
    const char* what;
    const char* lines;
    double tmax, delmin, first;
  };
  const Case cases[] = {
      {"RC, no ceiling", "V1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 1m\n", 20e-6, 1e-15, 0.2e-6},
      {"RC, ceiling", "V1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 1m 0 5u\n", 5e-6, 1e-15, 0.05e-6},
      {"resistors only", "V1 1 0 DC 1\nR1 1 0 1k\n.TRAN 1u 1m\n", 1e-6, 1e-15, 0.01e-6},
      {"SIN 1 kHz", "V1 1 0 SIN(0 1 1k)\nR1 1 0 1k\nC1 1 0 1n\n.TRAN 0.5m 10m\n", 0.125e-3, 1e-14,
       1.25e-6},
      {"SIN 1 kHz, print step below an eighth of its period",
       "V1 1 0 SIN(0 1 1k)\nR1 1 0 1k\nC1 1 0 1n\n.TRAN 10u 10m\n", 10e-6, 1e-14, 0.1e-6},
      {"PULSE corner first", "V1 1 0 PULSE(0 1 1u 1u 1u 5u 10u)\nR1 1 2 1k\nC1 2 0 1n\n.TRAN 1u 20u\n",
       0.4e-6, 2e-17, 0.004e-6},
      {"RELTOL 0.01", "V1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 1m\n.OPTIONS RELTOL=0.01\n", 20e-6,
       1e-16, 0.2e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Analyze(std::string("limits\n") + c.lines + ".END\n"), 0) << listing_;
    EXPECT_NEAR(gTransientReport.tmax, c.tmax, c.tmax * 1e-12);
    EXPECT_NEAR(gTransientReport.delmin, c.delmin, c.delmin * 1e-12);
    EXPECT_NEAR(gTransientReport.firstStep, c.first, c.first * 1e-12);
    // No step is longer than TMAX: a step cut at a corner may end 2 DELMIN
    // beyond it, and the estimate's rounding to four mantissa digits may
    // raise a step by up to 1e-4 of itself.
    for (size_t k = 1; k < points_.size(); ++k)
      EXPECT_LE(points_[k].t - points_[k - 1].t, c.tmax * (1 + 1e-4) + 3 * c.delmin) << "t = " << points_[k].t;
    Finish();
  }
}

TEST_F(TranJob, InitialConditionsWithoutBiasPoint) {
  // UIC and SKIPBP both skip the bias point: C1 starts at its IC of 1 V and
  // discharges through R1: V(1) = exp(-t / 1 ms). Nothing was solved at
  // time 0, so the first stored point is the first accepted one.
  for (const char* keyword : {"UIC", "SKIPBP"}) {
    SCOPED_TRACE(keyword);
    ASSERT_EQ(Analyze(std::string("uic\nC1 1 0 1u IC=1\nR1 1 0 1k\n.TRAN 0.1m 3m ") + keyword + "\n.END\n"), 0)
        << listing_;
    ASSERT_GT(points_.size(), 10u) << listing_;
    EXPECT_EQ(listing_.find("INITIAL TRANSIENT SOLUTION"), std::string::npos);
    EXPECT_GT(points_.front().t, 0.0);
    EXPECT_EQ(gTran->acceptedPoints, static_cast<int>(points_.size()));
    for (const Point& p : points_) EXPECT_NEAR(p.x[2], std::exp(-p.t / 1e-3), kWaveTolerance) << p.t;
    Finish();
  }
}

TEST_F(TranJob, NothingIsStoredBeforeTheNoPrintDelay) {
  // Delay 1 ms: a breakpoint at 1 ms + DELMIN (DELMIN = 2 ms * 1e-12),
  // landed on 2 DELMIN beyond it: the first stored point.
  ASSERT_EQ(Analyze("delay\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 2m 1m\n.END\n"), 0) << listing_;
  ASSERT_FALSE(points_.empty()) << listing_;
  EXPECT_NEAR(points_.front().t, 1e-3 + 3 * 2e-15, 1e-18);
  for (const Point& p : points_) EXPECT_GE(p.t, 1e-3);
  EXPECT_GE(points_.back().t, 2e-3);
}

TEST_F(TranJob, FailuresEndTheAnalysisWithTheirReport) {
  // ITL1 = 1 with UIC: every attempt at the first point stops after one
  // iteration, the step shrinks by 8 per try until it is below DELMIN.
  // ITL5 = 20: the RC charge needs at least two iterations per point.
  // CPTIME: a run of 1e5 steps outlasts the millisecond tick of the clock.
  struct Case {
    const char* what;
    const char* options;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no convergence", ".OPTIONS ITL1=1\n.TRAN 0.1m 1m UIC\n",
       {"ERROR -- Convergence problem in transient analysis at Time = ",
        "         Time step = ", ", minimum allowable step size =  1.0000E-15\n",
        "\n\n\n  Last node voltages tried were:\n\n"}},
      {"ITL5", ".OPTIONS ITL5=20\n.TRAN 0.1m 1m\n",
       {"Transient Analysis iterations exceed limit of 20 at time = ",
        "\nThis limit may be overridden by using the ITL5 on the .OPTION statement"}},
      {"CPTIME", ".OPTIONS CPTIME=1e-9\n.TRAN 0.1m 1m 0 0.01u\n",
       {"CPU Time limit exceeded in Transient Analysis at time = "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Analyze(std::string("fail\nV1 1 0 PULSE(0 1 0 1u 1u 1 2)\nR1 1 2 1k\nC1 2 0 1u IC=0\n") + c.options + ".END\n");
    for (const std::string& text : c.texts) EXPECT_NE(listing_.find(text), std::string::npos) << text << "\n" << listing_;
    EXPECT_STREQ(GetStatusText(1), "Unable to finish Transient Analysis");
    EXPECT_STREQ(GetStatusText(2), "See output file for details");
    EXPECT_EQ(gTransientReport.outcome, 1);
    Finish();
  }
}

TEST_F(TranJob, TheEarlierOfTwoEqualDevicesLimitsTheStep) {
  // Two identical RC branches (tau 0.1 us): both capacitors ask for the
  // same step; C1, first in list order, is reported. The run ends 0.6 us
  // after the last corner, while the charges still change fast enough for
  // the estimate to limit the step. The limiting device is a record of the
  // circuit, freed when the job ends: its name is noted at every point, and
  // the last point follows the last estimate.
  static std::optional<std::string> limiting;
  limiting.reset();
  gOutputObserver.point = [](int kind, double x) {
    ObservePoint(kind, x);
    if (kind != OUTPUT_TRANSIENT) return;
    const DeviceRec* device = gTransientReport.limiting;
    if (device == nullptr)
      limiting.reset();
    else
      limiting = device->name != nullptr ? device->name : "";
  };
  ASSERT_EQ(Analyze("two\nV1 1 0 PULSE(0 1 0 1u 1u 50u 100u)\nR1 1 2 1k\nC1 2 0 100p\nR2 1 3 1k\nC2 3 0 100p\n"
                    ".TRAN 1u 52.6u\n.END\n"),
            0)
      << listing_;
  ASSERT_TRUE(limiting.has_value());
  EXPECT_STRCASEEQ(limiting->c_str(), "C1");
}

TEST_F(TranJob, HalfWaveRectifierAgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  // Both simulators run the same netlist with the same 2 us step ceiling;
  // V(2) is compared every 0.1 ms within 0.1 % of the 5 V full scale
  // (linear interpolation between our points adds at most
  // 5 V (2 pi 1 kHz 2 us)^2 / 8 = 0.1 mV).
  const std::string body =
      "V1 1 0 SIN(0 5 1k)\nD1 1 2 DMOD\nR1 2 0 1k\nC1 2 0 0.1u\n"
      ".MODEL DMOD D(IS=1e-14 RS=1 CJO=2p TT=1n)\n";
  ASSERT_EQ(Analyze("rectifier\n" + body + ".TRAN 10u 3m 0 2u\n.END\n"), 0) << listing_;
  std::string theirs = "rectifier\n" + body + ".control\ntran 10u 3m 0 2u\n";
  std::vector<double> times;
  for (int k = 1; k < 30; ++k) times.push_back(k * 0.1e-3);
  for (size_t k = 0; k < times.size(); ++k)
    theirs += "meas tran m" + std::to_string(k) + " find v(2) at=" + std::to_string(times[k]) + "\n";
  theirs += ".endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  for (size_t k = 0; k < times.size(); ++k) {
    std::optional<double> want = kstv::testing::NgspiceValue(run.output, "m" + std::to_string(k));
    ASSERT_TRUE(want.has_value()) << k << "\n" << run.output;
    EXPECT_NEAR(At(points_, 3, times[k]), *want, 5e-3) << "t = " << times[k];
  }
}

// The rectifier below as an ordinary differential equation, C dv/dt =
// i(vin - v) - v/R with vin = 10 sin(2 pi 1 kHz t), i(vd) the current through
// the diode's RS and junction (with GMIN across it): i = IS (exp((vd - i
// RS)/VT) - 1) + GMIN (vd - i RS), solved for i at each evaluation. SciPy
// integrates it at tight tolerances and prints v at the times given as
// arguments (ascending, the last one the end). IS is the single-precision
// value the model keeps; VT = kT/q at 27 C. The junction's charges (CJO 2
// pF, TT 1 ns at most 0.3 A) are left out: they move the 10 uF capacitor
// by less than 1e-4 V.
const char* const kRectifierOde = R"PY(
import sys
import numpy as np
from scipy.integrate import solve_ivp
from scipy.optimize import brentq
IS = float(np.float32(1e-14))
VT = 8.617086918058125e-05 * 300.15
C, R, RS, GMIN, F, A = 10e-6, 1e3, 1.0, 1e-12, 1e3, 10.0
def diode(vd):
    g = lambda i: IS * np.expm1((vd - i * RS) / VT) + GMIN * (vd - i * RS) - i
    return brentq(g, min(0.0, vd / RS) - 1e-9, max(0.0, vd / RS) + 1e-9, xtol=1e-15, rtol=1e-14)
def f(t, y):
    return [(diode(A * np.sin(2 * np.pi * F * t) - y[0]) - y[0] / R) / C]
ts = [float(x) for x in sys.argv[1:]]
s = solve_ivp(f, (0, ts[-1]), [0.0], method='LSODA', rtol=1e-10, atol=1e-12, t_eval=ts, max_step=2e-6)
print(' '.join(repr(float(v)) for v in s.y[0]))
)PY";

TEST_F(TranJob, SmoothingRectifierFollowsTheExactSolution) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("scipy"), "SciPy (python3-scipy)");
  // A half-wave rectifier into 10 uF || 1 kohm, with the default step
  // ceiling: the capacitor follows the sine's peaks and then sags. The
  // values at the print times (linear between our points, as the listing
  // prints them) stay within 0.2 % of the waveform's full scale of the
  // exact curve, also at the corners where the diode starts to conduct.
  ASSERT_EQ(Analyze("rectifier\nV1 1 0 SIN(0 10 1k)\nD1 1 2 DMOD\nC1 2 0 10u\nR1 2 0 1k\n"
                    ".MODEL DMOD D(IS=1e-14 RS=1 CJO=2p TT=1n)\n.TRAN 10u 5m\n.END\n"),
            0)
      << listing_;
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kRectifierOde};
  std::vector<double> times;
  for (int k = 0; k <= 500; ++k) {
    times.push_back(k * 1e-5);
    char t[32];
    std::snprintf(t, sizeof t, "%.17g", times.back());
    args.push_back(t);
  }
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture(args, &out), 0) << out;
  std::istringstream in(out);
  std::vector<double> exact;
  for (double v; in >> v;) exact.push_back(v);
  ASSERT_EQ(exact.size(), times.size()) << out;
  const double scale = *std::max_element(exact.begin(), exact.end()) - *std::min_element(exact.begin(), exact.end());
  double worst = 0, worstAt = 0;
  for (size_t k = 0; k < times.size(); ++k) {
    const double e = std::fabs(At(points_, 3, times[k]) - exact[k]);
    if (e > worst) worst = e, worstAt = times[k];
  }
  EXPECT_LE(worst, 2e-3 * scale) << "at t = " << worstAt;
}

// A five-stage ring oscillator of level-1 inverters with junction and
// overlap capacitances and 20 fF on every stage.
const char* const kRingOscillator =
    "M9 1 5 vdd vdd PM L=1u W=4u\nM10 1 5 0 0 NM L=1u W=2u\n"
    "M1 2 1 vdd vdd PM L=1u W=4u\nM2 2 1 0 0 NM L=1u W=2u\n"
    "M3 3 2 vdd vdd PM L=1u W=4u\nM4 3 2 0 0 NM L=1u W=2u\n"
    "M5 4 3 vdd vdd PM L=1u W=4u\nM6 4 3 0 0 NM L=1u W=2u\n"
    "M7 5 4 vdd vdd PM L=1u W=4u\nM8 5 4 0 0 NM L=1u W=2u\n"
    "C1 1 0 20f\nC2 2 0 20f\nC3 3 0 20f\nC4 4 0 20f\nC5 5 0 20f\nVDD vdd 0 DC 5\n"
    ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=60u GAMMA=0.4 LAMBDA=0.02 CGSO=0.2n CGDO=0.2n CBD=5f CBS=5f)\n"
    ".MODEL PM PMOS(LEVEL=1 VTO=-0.8 KP=25u GAMMA=0.4 LAMBDA=0.02 CGSO=0.2n CGDO=0.2n CBD=5f CBS=5f)\n"
    ".IC V(1)=0\n";

TEST_F(TranJob, RingOscillatorPeriodAgreesWithATightReference) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  // Our run with the default tolerances against ngspice with tolerances a
  // thousand times tighter: the mean period over the 3rd to 23rd rising
  // crossing of 2.5 V at node 1 agrees within 3 %. (The default TRTOL of 7
  // lets every step carry seven times the error the tolerances name, and
  // the lag adds up period after period: ours comes out 2.7 % long, and
  // ngspice at its own default tolerances 1.4 % long.)
  ASSERT_EQ(Analyze(std::string("ring oscillator\n") + kRingOscillator + ".TRAN 0.1n 40n\n.END\n"), 0) << listing_;
  std::vector<double> rises;  // node 1 is the first node named: index 2
  for (size_t k = 1; k < points_.size(); ++k) {
    const double a = points_[k - 1].x.at(2), b = points_[k].x.at(2);
    if (a < 2.5 && b >= 2.5)
      rises.push_back(points_[k - 1].t + (2.5 - a) * (points_[k].t - points_[k - 1].t) / (b - a));
  }
  ASSERT_GE(rises.size(), 23u);
  const double ours = (rises[22] - rises[2]) / 20;
  const std::string theirs = std::string("ring oscillator\n") + kRingOscillator +
                             ".options reltol=1e-6 abstol=1e-15 vntol=1e-9 chgtol=1e-18\n.control\n"
                             "tran 0.1n 40n\nmeas tran span TRIG v(1) VAL=2.5 RISE=3 TARG v(1) VAL=2.5 RISE=23\n"
                             ".endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ring.cir", theirs, 120);
  ASSERT_TRUE(run.started);
  const std::optional<double> span = kstv::testing::NgspiceValue(run.output, "span");
  ASSERT_TRUE(span.has_value()) << run.output;
  EXPECT_NEAR(ours, *span / 20, 0.03 * *span / 20);
}

std::vector<StepDecision>* gDecisions = nullptr;
void WatchDecision(const StepDecision& d) { gDecisions->push_back(d); }

TEST_F(TranJob, TheStepWatcherSeesEveryAttemptAndWhatFollowedIt) {
  // The ring oscillator's first 10 ns reject steps by the estimate and
  // repeat trapezoidal steps with Gear. Every pass of the time loop is one
  // decision; an accepted one is the next output point, and the next
  // attempt starts from the last accepted point with the step the decision
  // named.
  std::vector<StepDecision> decisions;
  gDecisions = &decisions;
  gStepDecisionObserver = WatchDecision;
  const int result = Analyze(std::string("ring oscillator\n") + kRingOscillator + ".TRAN 0.1n 10n\n.END\n");
  gStepDecisionObserver = nullptr;
  gDecisions = nullptr;
  ASSERT_EQ(result, 0) << listing_;
  ASSERT_EQ(static_cast<int>(decisions.size()), gTransientReport.steps);
  ASSERT_GE(points_.size(), 2u);
  size_t point = 1;  // the point at time 0 is no decision
  int rejected = 0, repeated = 0;
  double accepted = 0.0;  // time of the last accepted point
  for (size_t k = 0; k < decisions.size(); ++k) {
    const StepDecision& d = decisions[k];
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(d.time, accepted + d.step);
    if (k + 1 < decisions.size()) {
      EXPECT_EQ(decisions[k + 1].step, d.next);
    }
    switch (d.outcome) {
      case STEP_ACCEPTED:
        ASSERT_LT(point, points_.size());
        EXPECT_EQ(points_[point++].t, d.time);
        accepted = d.time;
        break;
      case STEP_REJECTED:
        ++rejected;
        EXPECT_LT(d.estimate, 0.9 * d.step);
        EXPECT_EQ(d.next, d.estimate);
        break;
      case STEP_REPEATED_GEAR:
        ++repeated;
        EXPECT_EQ(d.method, INTEG_TRAPEZOIDAL);
        EXPECT_EQ(decisions.at(k + 1).method, INTEG_GEAR);
        break;
      default:
        ADD_FAILURE() << "outcome " << d.outcome;
    }
  }
  EXPECT_EQ(point, points_.size());
  EXPECT_GT(rejected, 0);
  EXPECT_GT(repeated, 0);
}

// --- the step estimate alone --------------------------------------------------------

class StepEstimate : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionsReset();
    TranCtxReset();
    gTran->DELTA = 1e-6;
    for (double& h : gTran->DELTAOLD) h = 1e-6;
  }
  void TearDown() override {
    OptionsReset();
    TranCtxReset();
  }
};

TEST_F(StepEstimate, FirstOrderConstantSlopeGivesTheToleranceOverAbstol) {
  // dd2 = 0: the limit is TRTOL tol / ABSTOL with tol = max(tolD, tolQ):
  // tolD = 0.5 RELTOL max|d| + ABSTOL = 5e-7 + 1e-12; the charge's
  // tolerance RELTOL max(|q0|, |q1|, CHGTOL) = 3e-12 C over that limit of
  // 3.5e6 s is far below tolD. So TRTOL tolD / ABSTOL = 3500007.
  const double q[4] = {3e-9, 2e-9, 1e-9, 0.0};
  const double d[4] = {1e-3, 1e-3, 1e-3, 1e-3};
  int ringing = 0;
  EXPECT_NEAR(StateStepLimit(1, q, d, gOptions.abstol, &ringing), 3500007.0, 1e-6);
  EXPECT_EQ(ringing, 0);
}

TEST_F(StepEstimate, AStepLengthenedToTheLimitIsAcceptedOnTheSameWaveform) {
  // A 0.1 pC charge with a small smooth change on it (a quadratic for the
  // first-order rule, a cubic for the second-order one, whose divided
  // differences do not depend on the steps), so that its tolerance is the
  // charge's, RELTOL 1e-13 C, not its derivative's; RELTOL = 1e-6 keeps the
  // change, and so the charge, all but constant. Three steps of h = 10 ps
  // end at time h; the limit v found there lengthens the step, and the point
  // at h + v, on the same waveform, must allow at least 0.9 v, or the driver
  // refuses the step it was just told to take. Worked out: with the charge's
  // tolerance over the step just solved, TRTOL RELTOL 1e-13 / h / (0.5 c)
  // for the quadratic gives v = 1.5 h and then h again (refused, and the same
  // again at every point); sqrt(TRTOL RELTOL 1e-13 / h / (0.08333 dd3)) with
  // dd3 = 0.75 c for the cubic (the middle step counted twice) gives v =
  // 1.6 h and then 1.24 h (refused).
  gOptions.reltol = 1e-6;
  const double h = 1e-11;
  struct Case {
    int order;
    double c;  // coefficient of t^2 (order 1) or t^3 (order 2)
  } cases[] = {{1, 7 * 1e-6 * 1e-13 / (0.75 * h * h)}, {2, 7 * 1e-6 * 1e-13 / (0.0625 * 2.56 * h * h * h)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const int n = c.order + 1;  // the power of the change
    auto q = [&](double t) { return 1e-13 + c.c * std::pow(t, n); };
    auto d = [&](double t) { return n * c.c * std::pow(t, n - 1); };
    // The state k points back from the point at `at`, the steps before it.
    auto limit = [&](double at, const double steps[3]) {
      gTran->DELTA = steps[0];
      for (int k = 0; k < 3; ++k) gTran->DELTAOLD[k] = steps[k];
      double qs[4], ds[4], t = at;
      for (int k = 0; k < 4; ++k) {
        qs[k] = q(t);
        ds[k] = d(t);
        if (k < 3) t -= steps[k];
      }
      int ringing = 0;
      const double v = StateStepLimit(c.order, qs, ds, gOptions.abstol, &ringing);
      EXPECT_EQ(ringing, 0);
      return v;
    };
    const double equal[3] = {h, h, h};
    const double v = limit(h, equal);
    EXPECT_GT(v, 1.1 * h);  // the step is lengthened
    const double lengthened[3] = {v, h, h};
    EXPECT_GE(limit(h + v, lengthened), 0.9 * v);
  }
}

TEST_F(StepEstimate, RingingShortensTheLimitAndCounts) {
  // q = 4, 2, 1, 0 nC over 1 us steps: dd2 = 500, dd2old = 0, the third
  // difference with the middle step counted twice dd3 = 500 / 4e-6 =
  // 1.25e8, the same for every case. With |d| <= 1e-3 the charge's
  // tolerance RELTOL * 4e-9 sets the limit (tolD = 5e-7 alone would allow
  // less), so the limit differs from the steady case only by the ringing
  // factor.
  // The last case has no sign change, but its derivative's second
  // difference |((1e-3 - 5e-2) - (5e-2 - 1e-3)) / 1e-6 / 2e-6| = 4.9e10 is
  // large next to the third difference: 30 * 1.25e8 < 0.25 * 4.9e10.
  const double q[4] = {4e-9, 2e-9, 1e-9, 0.0};
  struct Case {
    const char* what;
    double d[4];
    bool rings;
    double ratio;  // limit / steady limit; 0: not compared (other tolerance)
  };
  const Case cases[] = {
      {"steady derivative", {1e-3, 1e-3, 1e-3, 1e-3}, false, 1.0},
      {"sign alternates twice", {1e-3, -1e-3, 1e-3, 0}, true, 1 / 1.633},  // the shrink of a ringing limit
      {"one sign change only", {1e-3, -1e-3, -1e-3, 0}, false, 1.0},
      {"alternating but below ten tolD", {1e-20, -1e-20, 1e-20, 0}, false, 1.0},
      {"third difference tiny next to the derivative's", {1e-3, 5e-2, 1e-3, 0}, true, 0.0},
  };
  int ringing = 0;
  const double steady = StateStepLimit(2, q, cases[0].d, gOptions.abstol, &ringing);
  // The step v whose charge tolerance keeps its error, TRTOL RELTOL 4e-9 / v
  // = 0.08333 |dd3| v^2: v = cbrt(7 * 4e-12 / (0.08333 * 1.25e8)) =
  // 1.3904e-6 (tolD would give sqrt(7 * 5e-7 / (0.08333 * 1.25e8)) =
  // 5.80e-7), whatever method solved the step.
  EXPECT_NEAR(steady, 1.3904e-6, 1e-10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int r = 0;
    const double v = StateStepLimit(2, q, c.d, gOptions.abstol, &r);
    EXPECT_EQ(r, c.rings ? 1 : 0);
    if (c.ratio != 0.0) {
      EXPECT_NEAR(v / steady, c.ratio, 1e-12);
    }
  }
}

TEST_F(StepEstimate, ResultIsRoundedToFourMantissaDigits) {
  // m = f 2^e with 0.5 <= f < 1: f = 0.623456789 keeps 0.6235.
  EXPECT_DOUBLE_EQ(RoundStep(std::ldexp(0.623456789, -10)), std::ldexp(0.6235, -10));
  EXPECT_DOUBLE_EQ(RoundStep(std::ldexp(0.623449, 5)), std::ldexp(0.6234, 5));
  EXPECT_DOUBLE_EQ(RoundStep(std::ldexp(0.99996, 3)), std::ldexp(1.0, 3));
  EXPECT_DOUBLE_EQ(RoundStep(0.5), 0.5);
  // Without energy-storage devices the bound comes back rounded, with no
  // limiting device; order 2 reports the trapezoidal rule.
  DeviceRec* limiting = reinterpret_cast<DeviceRec*>(this);
  int method = -1;
  EXPECT_DOUBLE_EQ(EstimateStep(1, std::ldexp(0.623456789, -20), &method, &limiting), std::ldexp(0.6235, -20));
  EXPECT_EQ(limiting, nullptr);
  EXPECT_EQ(method, -1);
  EstimateStep(2, 1e-6, &method, &limiting);
  EXPECT_EQ(method, INTEG_TRAPEZOIDAL);
}

// The estimate over a circuit's capacitors agrees with the state rule
// applied state by state (whose values the tests above work out by hand):
// the smallest limit, rounded; the first device that reaches it; Gear when
// any state rang. The histories mix states that stayed exactly zero, a
// ringing state whose limit stays far above the minimum, and a ringing state
// met after that one whose shortened limit sets the minimum, so every short
// way through the estimate is taken.
class StepEstimateOverCapacitors : public DeviceCircuitTest<'C', CapacitorWork> {
 protected:
  StepEstimateOverCapacitors() : DeviceCircuitTest("step estimate") {}
  void TearDown() override {
    CurStateSlot = 0;
    TranCtxReset();
    DeviceCircuitTest::TearDown();
  }
  // Writes q[k], d[k] (k points back) into the capacitor's history.
  static void SetHistory(CapacitorWork* c, const double q[4], const double d[4]) {
    for (int k = 0; k < 4; ++k) {
      CapacitorSlot& slot = c->state[(CurStateSlot - k + 8) & 3];
      slot.q = q[k];
      slot.i = d[k];
    }
  }
};

TEST_F(StepEstimateOverCapacitors, AgreesWithTheRuleAppliedStateByState) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nC1 2 0 1n\nC2 2 0 1n\nC3 2 0 1n\nC4 2 0 1n\nC5 2 0 1n\nC6 2 0 1n\n"
              ".TRAN 1u 10u");
  TranCtxReset();
  gTran->DELTA = 1e-6;
  for (double& h : gTran->DELTAOLD) h = 1e-6;
  CurStateSlot = 1;
  struct History {
    const char* name;
    double q[4], d[4];
  };
  // Limits (order 2): C2 1.39e-6; C3 rings but stays near 1.1e-5; C4 rings,
  // 1.39e-6 shortened to 0.85e-6; C5 rings far above; C1 and C6 are zero.
  const History histories[] = {
      {"C1", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"C2", {4e-9, 2e-9, 1e-9, 0}, {1e-3, 1e-3, 1e-3, 1e-3}},
      {"C3", {4e-12, 2e-12, 1e-12, 0}, {1e-3, -1e-3, 1e-3, 0}},
      {"C4", {8e-9, 4e-9, 2e-9, 0}, {1e-3, -1e-3, 1e-3, 0}},
      {"C5", {4e-12, 2e-12, 1e-12, 0}, {1e-3, -1e-3, 1e-3, 0}},
      {"C6", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const History& h : histories) {
    CapacitorWork* c = Device(h.name);
    ASSERT_NE(c, nullptr);
    SetHistory(c, h.q, h.d);
  }
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    double best = 1.0;
    const char* first = nullptr;
    int rang = 0;
    for (const History& h : histories) {
      const double v = StateStepLimit(order, h.q, h.d, gOptions.abstol, &rang);
      if (v < best) {
        best = v;
        first = h.name;
      }
    }
    // The step just solved by either method, at either order: the same
    // rule judges it.
    for (int solved : {INTEG_TRAPEZOIDAL, INTEG_GEAR})
      for (int solvedOrder : {1, 2}) {
        SCOPED_TRACE(solved == INTEG_GEAR ? "after a Gear step" : "after a trapezoidal step");
        SCOPED_TRACE(solvedOrder);
        gTran->order = solvedOrder;
        int method = solved;
        DeviceRec* limiting = nullptr;
        EXPECT_EQ(EstimateStep(order, 1.0, &method, &limiting), RoundStep(best));
        ASSERT_NE(limiting, nullptr);
        EXPECT_STREQ(limiting->name, first);
        EXPECT_EQ(method, order == 2 ? (rang > 0 ? INTEG_GEAR : INTEG_TRAPEZOIDAL) : solved);
      }
  }
}

// The estimate visits only the letters with rows; a row set or cleared
// after an estimate counts at the next one. The resistors, which have no
// row, are given a capacitor-like state that changes faster than C1's.
CapacitorSlot gSteepSlots[4];
int SteepStatesForAnyDevice(DeviceRec*, IntegratedStates* out) {
  out->slots = reinterpret_cast<const char*>(gSteepSlots);
  out->slotBytes = static_cast<int>(sizeof(CapacitorSlot));
  out->count = 1;
  out->offsets[0] = static_cast<int>(offsetof(CapacitorSlot, q) / sizeof(double));
  out->fluxTolerance = 0;
  return 1;
}

TEST_F(StepEstimateOverCapacitors, ARowSetAfterAnEstimateCountsAtTheNextOne) {
  ReadChecked("V1 1 0 1\nR1 1 2 1k\nC1 2 0 1n\n.TRAN 1u 10u");
  TranCtxReset();
  gTran->DELTA = 1e-6;
  for (double& h : gTran->DELTAOLD) h = 1e-6;
  CurStateSlot = 1;
  const double q[4] = {4e-9, 2e-9, 1e-9, 0}, steepQ[4] = {16e-9, 4e-9, 1e-9, 0}, d[4] = {1e-3, 1e-3, 1e-3, 1e-3};
  SetHistory(Device("C1"), q, d);
  for (int k = 0; k < 4; ++k) {
    CapacitorSlot& slot = gSteepSlots[(CurStateSlot - k + 8) & 3];
    slot.q = steepQ[k];
    slot.i = d[k];
  }
  int rang = 0;
  const double limited = RoundStep(StateStepLimit(1, q, d, gOptions.abstol, &rang));
  const double steep = RoundStep(StateStepLimit(1, steepQ, d, gOptions.abstol, &rang));
  ASSERT_LT(limited, RoundStep(1.0));
  ASSERT_LT(steep, limited);
  const IntegratedStatesFn capacitorRow = IntegratedStatesOf('C');
  ASSERT_NE(capacitorRow, nullptr);
  DeviceRec* limiting = nullptr;
  EXPECT_EQ(EstimateStep(1, 1.0, nullptr, &limiting), limited);
  EXPECT_STREQ(limiting != nullptr ? limiting->name : nullptr, "C1");
  struct Case {
    int letter;  // whose row is set, as written
    IntegratedStatesFn fn;
    double step;
    const char* limiting;
  };
  const Case cases[] = {{'r', SteepStatesForAnyDevice, steep, "R1"},
                        {'C', nullptr, steep, "R1"},
                        {'R', nullptr, RoundStep(1.0), nullptr},
                        {'C', capacitorRow, limited, "C1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetIntegratedStates(c.letter, c.fn), 1);
    EXPECT_EQ(IntegratedStatesOf(c.letter), c.fn);
    limiting = nullptr;
    // A letter left out of the estimate stops the test here.
    ASSERT_EQ(EstimateStep(1, 1.0, nullptr, &limiting), c.step) << char(c.letter);
    EXPECT_STREQ(limiting != nullptr ? limiting->name : nullptr, c.limiting) << char(c.letter);
  }
  // Any other letter is refused and changes nothing.
  EXPECT_EQ(SetIntegratedStates('@', SteepStatesForAnyDevice), 0);
  EXPECT_EQ(IntegratedStatesOf('@'), nullptr);
  EXPECT_EQ(EstimateStep(1, 1.0, nullptr, &limiting), limited);
  EXPECT_STREQ(limiting != nullptr ? limiting->name : nullptr, "C1");
}

// --- transmission-line ceilings ------------------------------------------------------

TEST(LineCeilings, TableKeepsTheSmallestCeilingsOnePerRecord) {
  LineStepRecord a{"TA", 1e-9, 1.0}, b{"TB", 1e-9, 1.0}, c{"TC", 1e-9, 1.0}, d{"TD", 1e-9, 1.0},
      e{"TE", 1e-9, 1.0};
  struct Step {
    const LineStepRecord* line;
    double ceiling;
    std::vector<std::pair<const LineStepRecord*, double>> table;  // after the call
  };
  const std::vector<Step> steps = {
      {&a, 5, {{&a, 5}}},
      {&b, 3, {{&b, 3}, {&a, 5}}},
      {&c, 4, {{&b, 3}, {&c, 4}, {&a, 5}}},
      {&d, 1, {{&d, 1}, {&b, 3}, {&c, 4}, {&a, 5}}},
      {&e, 10, {{&d, 1}, {&b, 3}, {&c, 4}, {&a, 5}}},      // i = 4: ignored
      {&a, 2, {{&d, 1}, {&a, 2}, {&b, 3}, {&c, 4}}},       // moves forward
      {&b, 0.5, {{&b, 0.5}, {&d, 1}, {&a, 2}, {&c, 4}}},
      {&d, 3, {{&b, 0.5}, {&d, 1}, {&a, 2}, {&c, 4}}},     // i = 3: ignored
      {&a, 1.5, {{&b, 0.5}, {&d, 1}, {&a, 1.5}, {&c, 4}}}, // at i = 2 itself: replaced
      {&d, 0.8, {{&b, 0.5}, {&d, 0.8}, {&a, 1.5}, {&c, 4}}},
      {&a, 1.7, {{&b, 0.5}, {&d, 0.8}, {&a, 1.5}, {&c, 4}}}, // already before i = 3
      {&c, 0.1, {{&c, 0.1}, {&b, 0.5}, {&d, 0.8}, {&a, 1.5}}},
  };
  LineCeilingsReset();
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(k);
    RecordLineCeiling(steps[k].line, steps[k].ceiling);
    ASSERT_EQ(gLineCeilings.count, static_cast<int>(steps[k].table.size()));
    for (size_t j = 0; j < steps[k].table.size(); ++j) {
      EXPECT_EQ(gLineCeilings.line[j], steps[k].table[j].first) << j;
      EXPECT_EQ(gLineCeilings.ceiling[j], steps[k].table[j].second) << j;
    }
  }
  ShowLineStepStatistics(5);
  EXPECT_STREQ(GetStatusText(2), "50% of time steps set by TC");
  LineCeilingsReset();
}

}  // namespace transient_test
}  // namespace
